/*
 * Keeps the player's settings in Prefs and carries them into sound, mouse look and render scale.
 * Every value passes through Read, which falls back on DefaultOf and forces the result into the
 * setting's range. A button's Change or Toggle writes the new number, saves it and runs Apply,
 * which reads all settings again and ends in ShowValues, so effects and texts come from the same
 * stored numbers. The controls help has one extra piece of state, helpOpenedAtStart_, which links
 * its opening in Start to its closing.
 */
#include "game/gameplay/GameSettings.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Cursor.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Screen.h"
#include "engine/ui/UIText.h"
#include "kits/fps/MouseLook.h"

namespace hh {

namespace {

std::string Percent(int value) {
    return std::to_string(value) + " %";
}

std::string OnOff(int value) {
    return value ? "On" : "Off";
}

// A text the scene left unset is skipped, so a panel may show only some of the settings.
void SetText(const Ref<UIText>& text, const std::string& value) {
    if (UIText* t = text.Get()) t->text = value;
}

}  // namespace

void GameSettings::Describe(TypeInfo<GameSettings>& t) {
    t.Field("settingsPanel", &GameSettings::settingsPanel)
        .Field("controlsHelp", &GameSettings::controlsHelp)
        .Field("masterVolumeText", &GameSettings::masterVolumeText)
        .Field("musicVolumeText", &GameSettings::musicVolumeText)
        .Field("sensitivityText", &GameSettings::sensitivityText)
        .Field("invertLookText", &GameSettings::invertLookText)
        .Field("showHelpText", &GameSettings::showHelpText)
        .Field("renderScaleText", &GameSettings::renderScaleText)
        .Field("offerHelpAtStart", &GameSettings::offerHelpAtStart)
        .Op("OpenSettings", &GameSettings::OpenSettings)
        .Op("CloseSettings", &GameSettings::CloseSettings)
        .Op("OpenControlsHelp", &GameSettings::OpenControlsHelp)
        .Op("CloseControlsHelp", &GameSettings::CloseControlsHelp)
        .Op("MasterVolumeUp", &GameSettings::MasterVolumeUp)
        .Op("MasterVolumeDown", &GameSettings::MasterVolumeDown)
        .Op("MusicVolumeUp", &GameSettings::MusicVolumeUp)
        .Op("MusicVolumeDown", &GameSettings::MusicVolumeDown)
        .Op("SensitivityUp", &GameSettings::SensitivityUp)
        .Op("SensitivityDown", &GameSettings::SensitivityDown)
        .Op("ToggleInvertLook", &GameSettings::ToggleInvertLook)
        .Op("ToggleShowControlsHelp", &GameSettings::ToggleShowControlsHelp)
        .Op("RenderScaleUp", &GameSettings::RenderScaleUp)
        .Op("RenderScaleDown", &GameSettings::RenderScaleDown)
        .Op("Apply", &GameSettings::Apply);
}

// The build's number is consulted only when the setting names one and a runtime is current. For
// kRenderScale, with a range of 50 to 100, a build value of 30 gives 50 and a log line, while 80
// passes unchanged.
int GameSettings::DefaultOf(const Setting& setting) {
    if (setting.buildDefault.empty() || !Runtime::TryCurrent()) return setting.defaultValue;
    const Json* given = SceneManager::Instance().build().Setting(setting.buildDefault);
    if (!given) return setting.defaultValue;
    if (!given->is_number()) {
        Log("GameSettings: the build setting " + std::string(setting.buildDefault) +
            " is not a number, using " + std::to_string(setting.defaultValue));
        return setting.defaultValue;
    }
    const double value = given->get<double>();
    // Clamped while still a double, because converting a double beyond int's range is undefined.
    // NaN would pass through the clamp, hence the isfinite test first.
    const int fit = std::isfinite(value)
                        ? static_cast<int>(
                              std::clamp(std::round(value), double(setting.minimum), double(setting.maximum)))
                        : setting.defaultValue;
    if (fit != value) {
        Log("GameSettings: the build setting " + std::string(setting.buildDefault) + " " + given->dump() +
            " is out of range, using " + std::to_string(fit));
    }
    return fit;
}

// DefaultOf is worked out on every call, even when a value is stored. A stored sensitivity of 400
// comes back as 300 and is written back, so the next Read finds it in range and logs nothing.
int GameSettings::Read(const Setting& setting) {
    int stored = Prefs::GetInt(setting.key, DefaultOf(setting));
    int value = std::clamp(stored, setting.minimum, setting.maximum);
    if (value != stored) {
        Log("GameSettings: stored " + std::string(setting.key) + " " + std::to_string(stored) +
            " is out of range, using " + std::to_string(value));
        Prefs::SetInt(setting.key, value);
    }
    return value;
}

// Settings take effect before the help is considered. The flag records that the help was opened
// here and not by the player, which CloseControlsHelp needs to know.
void GameSettings::Start() {
    Apply();
    if (offerHelpAtStart && Cursor::onDesk() && Read(kShowControlsHelp)) {
        OpenControlsHelp();
        helpOpenedAtStart_ = true;
    }
}

// Safe to repeat, since each value is set outright from the store and not adjusted. Percentages
// become factors, so a sensitivity of 25 to 300 gives 0.25 to 3; dividing by 100.0f keeps the
// fraction that integer division would drop.
void GameSettings::Apply() {
    gameObject().runtime().Get<AudioSystem>().masterVolume = Read(kMasterVolume) / 100.0f;
    if (SceneObject* music = SceneObject::Find("SoundManager"))
        if (auto* source = music->GetComponent<AudioSource>())
            source->mixVolume = Read(kMusicVolume) / 100.0f;
    const float sensitivity = Read(kMouseSensitivity) / 100.0f;
    const bool invert = Read(kInvertLook) != 0;
    // Reaches the MouseLooks that exist at this moment, so Apply has to run again for ones created
    // later.
    for (MouseLook* look : gameObject().runtime().FindObjectsOfType<MouseLook>(true)) {
        look->sensitivityScale = sensitivity;
        look->invertY = invert;
    }
    Screen::SetRenderScale(Read(kRenderScale) / 100.0f);
    ShowValues();
}

void GameSettings::ShowValues() {
    SetText(masterVolumeText, Percent(Read(kMasterVolume)));
    SetText(musicVolumeText, Percent(Read(kMusicVolume)));
    SetText(sensitivityText, Percent(Read(kMouseSensitivity)));
    SetText(invertLookText, OnOff(Read(kInvertLook)));
    SetText(showHelpText, OnOff(Read(kShowControlsHelp)));
    SetText(renderScaleText, Percent(Read(kRenderScale)));
}

// `steps` is signed and counts button presses. The step is added to the current value, not to a
// fixed grid: a render scale of 75 goes up to 85, 95 and then 100, and from there down to 90. At a
// limit the value stays put but is still saved and applied.
void GameSettings::Change(const Setting& setting, int steps) {
    int value = std::clamp(Read(setting) + steps * setting.step, setting.minimum, setting.maximum);
    Prefs::SetInt(setting.key, value);
    Prefs::Save();
    Apply();
}

// Read has already forced the value to 0 or 1, so this flips it whatever was stored.
void GameSettings::Toggle(const Setting& setting) {
    Prefs::SetInt(setting.key, Read(setting) ? 0 : 1);
    Prefs::Save();
    Apply();
}

void GameSettings::OpenSettings() {
    // Refreshed before the panel appears, so it opens with the stored values.
    ShowValues();
    if (SceneObject* panel = settingsPanel.Get()) panel->SetActive(true);
}

void GameSettings::CloseSettings() {
    if (SceneObject* panel = settingsPanel.Get()) panel->SetActive(false);
}

void GameSettings::OpenControlsHelp() {
    if (SceneObject* help = controlsHelp.Get()) help->SetActive(true);
}

void GameSettings::CloseControlsHelp() {
    if (SceneObject* help = controlsHelp.Get()) help->SetActive(false);
    // Offered once: from now on the pause panel's Controls opens it.
    if (helpOpenedAtStart_) {
        helpOpenedAtStart_ = false;
        Prefs::SetInt(kShowControlsHelp.key, 0);
        Prefs::Save();
        ShowValues();
    }
}

}  // namespace hh
