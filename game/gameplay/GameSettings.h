#pragma once

#include <array>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace hh {

template <class T>
class TypeInfo;
class SceneObject;
class UIText;

// The player's settings and the two panels that show them: the settings panel (master and
// music volume, mouse sensitivity, inverted look, whether the controls help opens at the start,
// the render scale)
// and the controls help (the keys and the mouse). It sits on the always-active root of its
// template (templates/ui/SettingsPanel.json), so a scene that holds the template gets both
// panels and the settings applied when it starts: the master volume to the runtime's sound, the
// music volume to the "SoundManager" object's source, the sensitivity and inversion to every
// MouseLook, the render scale to the screen (Screen::SetRenderScale). On a computer (Cursor::onDesk) the
// controls help opens when the scene starts until the player has closed it once (or while he has turned
// "Controls help at start" back on).
//
// The settings live in the preferences store under keys of our own (kKey*). A stored value out of
// range is brought into range and stored back, with a log line.
class GameSettings : public Component {
public:
    static void Describe(TypeInfo<GameSettings>& t);

    static constexpr std::string_view kKeyMasterVolume = "settings.masterVolume";          // percent, 0..100
    static constexpr std::string_view kKeyMusicVolume = "settings.musicVolume";            // percent, 0..100
    static constexpr std::string_view kKeyMouseSensitivity = "settings.mouseSensitivity";  // percent
    static constexpr std::string_view kKeyInvertLook = "settings.invertLook";              // 0 or 1
    static constexpr std::string_view kKeyShowControlsHelp = "settings.showControlsHelp";  // 0 or 1
    static constexpr std::string_view kKeyRenderScale = "settings.renderScale";            // percent

    // One setting: its key, range, step of the panel's buttons and default; `buildDefault`, when
    // given, names a number in the build's settings (content/build.json) that replaces the default,
    // so that a build for phones can start below full size.
    struct Setting {
        std::string_view key;
        int minimum, maximum, step, defaultValue;
        std::string_view buildDefault;
    };
    static constexpr Setting kMasterVolume{kKeyMasterVolume, 0, 100, 10, 100, {}};
    static constexpr Setting kMusicVolume{kKeyMusicVolume, 0, 100, 10, 100, {}};
    static constexpr Setting kMouseSensitivity{kKeyMouseSensitivity, 25, 300, 25, 100, {}};
    static constexpr Setting kInvertLook{kKeyInvertLook, 0, 1, 1, 0, {}};
    static constexpr Setting kShowControlsHelp{kKeyShowControlsHelp, 0, 1, 1, 1, {}};
    static constexpr Setting kRenderScale{kKeyRenderScale, 50, 100, 10, 100, "graphics/renderScale"};

    // The stored value, brought into range (and stored so) when it is not.
    [[nodiscard]] static int Read(const Setting& setting);
    // The default: the build's, brought into range, else the setting's own.
    [[nodiscard]] static int DefaultOf(const Setting& setting);

    Ref<SceneObject> settingsPanel;
    Ref<SceneObject> controlsHelp;
    Ref<UIText> masterVolumeText;
    Ref<UIText> musicVolumeText;
    Ref<UIText> sensitivityText;
    Ref<UIText> invertLookText;
    Ref<UIText> showHelpText;
    Ref<UIText> renderScaleText;
    // Whether this scene offers the controls help at its start: the levels do; the menu, where
    // the keys do not apply yet, does not.
    bool offerHelpAtStart = true;

    void Start() override;

    void OpenSettings();
    void CloseSettings();
    void OpenControlsHelp();
    void CloseControlsHelp();
    void MasterVolumeUp() { Change(kMasterVolume, +1); }
    void MasterVolumeDown() { Change(kMasterVolume, -1); }
    void MusicVolumeUp() { Change(kMusicVolume, +1); }
    void MusicVolumeDown() { Change(kMusicVolume, -1); }
    void SensitivityUp() { Change(kMouseSensitivity, +1); }
    void SensitivityDown() { Change(kMouseSensitivity, -1); }
    void ToggleInvertLook() { Toggle(kInvertLook); }
    void ToggleShowControlsHelp() { Toggle(kShowControlsHelp); }
    void RenderScaleUp() { Change(kRenderScale, +1); }
    void RenderScaleDown() { Change(kRenderScale, -1); }

    // Puts the stored settings into effect and onto the panel's texts.
    void Apply();

private:
    void Change(const Setting& setting, int steps);
    void Toggle(const Setting& setting);
    void ShowValues();

    bool helpOpenedAtStart_ = false;
};

}  // namespace hh
