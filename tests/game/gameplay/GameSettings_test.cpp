// The settings template (templates/ui/SettingsPanel.json) in a small scene with a player's camera
// and the music object, driven through its panel's buttons as the player would.
#include "game/gameplay/GameSettings.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Cursor.h"
#include "engine/core/Prefs.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIText.h"
#include "kits/fps/MouseLook.h"
#include "kits/fps/RegisterKitFps.h"
#include "tests/game/gameplay/ObjectiveTestWorld.h"

namespace hh {
namespace {

constexpr const char* kScene = R"({
    "name": "SettingsTest",
    "objects": [
        {"name": "Player", "children": [{"name": "Camera", "components": [{"type": "MouseLook"}]}]},
        {"name": "SoundManager", "components": [{"type": "AudioSource", "fields": {"volume": 0.55}}]},
        {"name": "UI", "components": [{"type": "Canvas"}], "children": [
            {"template": "templates/ui/SettingsPanel.json"}
        ]}
    ]
})";

class GameSettingsTest : public ::testing::Test {
protected:
    void Load() {
        test::ObjectiveWorld::Register();
        RegisterKitFps(TypeRegistry::Instance());
        std::string error;
        ASSERT_TRUE(world.LoadSceneText(HH_CONTENT_DIR, kScene, error)) << error;
        world.Step(2);
    }
    SceneObject& At(const std::string& path) {
        SceneObject* found = world.runtime().FindByPath(path);
        if (!found) throw std::runtime_error("no object at " + path);
        return *found;
    }
    void Press(const std::string& path) {
        ASSERT_TRUE(At(path).GetComponent<UIButton>()->SimulateClick()) << path;
        world.Step();
    }
    std::string Text(const std::string& path) { return At(path).GetComponent<UIText>()->text; }
    MouseLook& Look() { return *At("Player/Camera").GetComponent<MouseLook>(); }

    test::World world;
};

const std::string kBox = "UI/Settings/SettingsPanel/Box/";

TEST_F(GameSettingsTest, TheStoredSettingsTakeEffectWhenTheSceneStarts) {
    Prefs::SetInt(GameSettings::kKeyMasterVolume, 40);
    Prefs::SetInt(GameSettings::kKeyMusicVolume, 0);
    Prefs::SetInt(GameSettings::kKeyMouseSensitivity, 150);
    Prefs::SetInt(GameSettings::kKeyInvertLook, 1);
    Load();
    EXPECT_FLOAT_EQ(world.runtime().Get<AudioSystem>().masterVolume, 0.4f);
    EXPECT_FLOAT_EQ(At("SoundManager").GetComponent<AudioSource>()->mixVolume, 0);
    EXPECT_FLOAT_EQ(At("SoundManager").GetComponent<AudioSource>()->volume, 0.55f)
        << "the music's own level is kept for when the setting comes back up";
    EXPECT_FLOAT_EQ(Look().sensitivityScale, 1.5f);
    EXPECT_TRUE(Look().invertY);
    EXPECT_FALSE(At("UI/Settings/ControlsHelp").activeSelf())
        << "no help offered where nobody has a keyboard";
}

TEST_F(GameSettingsTest, StoredValuesOutOfRangeAreBroughtBackAndStored) {
    struct Case {
        std::string_view key;
        int stored, used;
    };
    const Case cases[] = {
        {GameSettings::kKeyMasterVolume, 250, 100},
        {GameSettings::kKeyMusicVolume, -5, 0},
        {GameSettings::kKeyMouseSensitivity, 0, 25},
        {GameSettings::kKeyInvertLook, 7, 1},
    };
    for (const Case& c : cases) Prefs::SetInt(c.key, c.stored);
    Load();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key));
        EXPECT_EQ(Prefs::GetInt(c.key), c.used);
        EXPECT_TRUE(world.LogHas("GameSettings: stored " + std::string(c.key) + " " +
                                 std::to_string(c.stored) + " is out of range, using " +
                                 std::to_string(c.used)));
    }
}

TEST_F(GameSettingsTest, ThePanelsButtonsStepEachSettingWithinItsRangeAndStoreIt) {
    Load();
    At("UI/Settings").GetComponent<GameSettings>()->OpenSettings();
    world.Step();
    EXPECT_EQ(Text(kBox + "MasterVolume/Value"), "100 %");
    Press(kBox + "MasterVolume/Up");  // already at the top
    Press(kBox + "MasterVolume/Down");
    Press(kBox + "MasterVolume/Down");
    EXPECT_EQ(Prefs::GetInt(GameSettings::kKeyMasterVolume), 80);
    EXPECT_EQ(Text(kBox + "MasterVolume/Value"), "80 %");
    EXPECT_FLOAT_EQ(world.runtime().Get<AudioSystem>().masterVolume, 0.8f);

    for (int i = 0; i < 10; ++i) Press(kBox + "Sensitivity/Down");
    EXPECT_EQ(Prefs::GetInt(GameSettings::kKeyMouseSensitivity), 25) << "stops at its least";
    EXPECT_FLOAT_EQ(Look().sensitivityScale, 0.25f);

    Press(kBox + "InvertLook/Value");
    EXPECT_TRUE(Look().invertY);
    EXPECT_EQ(Text(kBox + "InvertLook/Value/Label"), "On");
    Press(kBox + "ShowHelp/Value");
    EXPECT_EQ(Prefs::GetInt(GameSettings::kKeyShowControlsHelp), 0);
    EXPECT_EQ(Text(kBox + "ShowHelp/Value/Label"), "Off");

    Press(kBox + "BackButton");
    EXPECT_FALSE(At("UI/Settings/SettingsPanel").activeSelf());
}

TEST_F(GameSettingsTest, AtADeskTheControlsHelpIsOfferedAtTheStartUntilClosedOnce) {
    Cursor::SetOnDesk(true);
    Load();
    EXPECT_TRUE(At("UI/Settings/ControlsHelp").activeSelf());
    Press("UI/Settings/ControlsHelp/Box/OkButton");
    EXPECT_FALSE(At("UI/Settings/ControlsHelp").activeSelf());
    EXPECT_EQ(Prefs::GetInt(GameSettings::kKeyShowControlsHelp), 0);

    Load();
    EXPECT_FALSE(At("UI/Settings/ControlsHelp").activeSelf()) << "offered once";
    // Opened from the pause panel it changes nothing stored.
    At("UI/Settings").GetComponent<GameSettings>()->OpenControlsHelp();
    Press("UI/Settings/ControlsHelp/Box/OkButton");
    EXPECT_EQ(Prefs::GetInt(GameSettings::kKeyShowControlsHelp), 0);
    // Turned back on in the settings, it is offered again.
    At("UI/Settings").GetComponent<GameSettings>()->ToggleShowControlsHelp();
    Load();
    EXPECT_TRUE(At("UI/Settings/ControlsHelp").activeSelf());
}

}  // namespace
}  // namespace hh
