// The settings template (templates/ui/SettingsPanel.json) in a small scene with a player's camera
// and the music object, driven through its panel's buttons as the player would.
#include "game/gameplay/GameSettings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Cursor.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Screen.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIText.h"
#include "kits/fps/MouseLook.h"
#include "kits/fps/RegisterKitFps.h"
#include "tests/game/gameplay/ObjectiveTestWorld.h"

namespace hh {
namespace {

// The tests find objects by these names, and the template's root appears as UI/Settings. The
// music's volume of 0.55 differs from any setting used below, so its own level cannot be mistaken
// for the mixed one.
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

// Nothing is loaded in a SetUp, because the settings are applied when the scene starts: a test
// first writes Prefs or the cursor state and then calls Load itself.
class GameSettingsTest : public ::testing::Test {
protected:
    // May be called again within a test to start the scene anew with whatever is stored by then. A
    // failed ASSERT leaves only this function, not the test that called it.
    void Load() {
        test::ObjectiveWorld::Register();
        RegisterKitFps(TypeRegistry::Instance());
        std::string error;
        ASSERT_TRUE(world.LoadSceneText(HH_CONTENT_DIR, kScene, error)) << error;
        world.Step(2);
    }
    // Finds inactive objects too, which the checks on closed panels need. A wrong path throws with
    // the path in the message, so the test fails there instead of following a null pointer.
    SceneObject& At(const std::string& path) {
        SceneObject* found = world.runtime().FindByPath(path);
        if (!found) throw std::runtime_error("no object at " + path);
        return *found;
    }
    // Clicks through the button itself, so the template's wiring is tested along with the handler,
    // then steps once before the caller reads the result.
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
    // Settings are stored as whole percentages and used as factors: 40 becomes a volume of 0.4,
    // 150 a sensitivity of 1.5 and 70 a render scale of 0.7.
    Prefs::SetInt(GameSettings::kKeyMasterVolume, 40);
    Prefs::SetInt(GameSettings::kKeyMusicVolume, 0);
    Prefs::SetInt(GameSettings::kKeyMouseSensitivity, 150);
    Prefs::SetInt(GameSettings::kKeyInvertLook, 1);
    Prefs::SetInt(GameSettings::kKeyRenderScale, 70);
    Load();
    EXPECT_FLOAT_EQ(Screen::renderScale(), 0.7f);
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
    // Values go to the nearer end of their range: 250 comes down to 100, a sensitivity of 0 goes
    // up to 25, and 7 for the on/off setting becomes 1.
    const Case cases[] = {
        {GameSettings::kKeyMasterVolume, 250, 100},  {GameSettings::kKeyMusicVolume, -5, 0},
        {GameSettings::kKeyMouseSensitivity, 0, 25}, {GameSettings::kKeyInvertLook, 7, 1},
        {GameSettings::kKeyRenderScale, 20, 50},
    };
    for (const Case& c : cases) Prefs::SetInt(c.key, c.stored);
    Load();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key));
        // The corrected value is written back to Prefs, so the next start finds it within range.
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
    // Steps are 10 each, so two presses from 100 give 80. Had the Up before them gone past the top
    // to 110, this would end at 90.
    Press(kBox + "MasterVolume/Down");
    Press(kBox + "MasterVolume/Down");
    EXPECT_EQ(Prefs::GetInt(GameSettings::kKeyMasterVolume), 80);
    EXPECT_EQ(Text(kBox + "MasterVolume/Value"), "80 %");
    EXPECT_FLOAT_EQ(world.runtime().Get<AudioSystem>().masterVolume, 0.8f);

    // The floor is the same 25 that a stored 0 is brought to, and further presses leave it there.
    for (int i = 0; i < 10; ++i) Press(kBox + "Sensitivity/Down");
    EXPECT_EQ(Prefs::GetInt(GameSettings::kKeyMouseSensitivity), 25) << "stops at its least";
    EXPECT_FLOAT_EQ(Look().sensitivityScale, 0.25f);

    // For an on/off setting the Value object is itself the button and its text sits in a Label
    // child, whereas for a stepped setting Value is the text between Up and Down.
    Press(kBox + "InvertLook/Value");
    EXPECT_TRUE(Look().invertY);
    EXPECT_EQ(Text(kBox + "InvertLook/Value/Label"), "On");
    Press(kBox + "ShowHelp/Value");
    // The stored 0 shows that the help setting was on before this first press.
    EXPECT_EQ(Prefs::GetInt(GameSettings::kKeyShowControlsHelp), 0);
    EXPECT_EQ(Text(kBox + "ShowHelp/Value/Label"), "Off");

    EXPECT_EQ(Text(kBox + "RenderScale/Value"), "100 %");
    Press(kBox + "RenderScale/Down");
    EXPECT_EQ(Prefs::GetInt(GameSettings::kKeyRenderScale), 90);
    EXPECT_EQ(Text(kBox + "RenderScale/Value"), "90 %");
    EXPECT_FLOAT_EQ(Screen::renderScale(), 0.9f);

    Press(kBox + "BackButton");
    EXPECT_FALSE(At("UI/Settings/SettingsPanel").activeSelf());
}

// A build for phones starts the render scale lower through content/build.json; what the player
// has chosen still wins.
TEST(GameSettingsBuildTest, TheBuildSettingsGiveTheRenderScalesDefault) {
    struct Case {
        const char* name;
        const char* graphics;
        int used;
        const char* logged;
    };
    // A usable number is taken as it is, one below the range is raised to 50, and text falls back
    // to 100. A null in the last column means that no log line is checked.
    const Case cases[] = {
        {"none", "{}", 100, nullptr},
        {"a phone's", R"({"renderScale": 70})", 70, nullptr},
        {"too low", R"({"renderScale": 20})", 50,
         "GameSettings: the build setting graphics/renderScale 20 is out of range, using 50"},
        {"not a number", R"({"renderScale": "half"})", 100,
         "GameSettings: the build setting graphics/renderScale is not a number, using 100"},
    };
    // The process id keeps test runs going on at the same time from writing into each other's
    // directory.
    const auto dir =
        std::filesystem::temp_directory_path() / ("hh-settings-build-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before Configure reads it.
        std::ofstream(dir / "build.json")
            << R"({"scenes": [], "settings": {"graphics": )" << c.graphics << "}}";
        test::World world;
        std::string error;
        // Configure has to come before DefaultOf, which takes the default from the build settings
        // read here. No scene is needed for that.
        ASSERT_TRUE(world.runtime().Get<SceneManager>().Configure(dir.string(), error)) << error;
        EXPECT_EQ(GameSettings::DefaultOf(GameSettings::kRenderScale), c.used);
        if (c.logged) {
            EXPECT_TRUE(world.LogHas(c.logged)) << ::testing::PrintToString(world.TakeLog());
        }
        // 80 differs from every default in the table, so reading it back shows that the stored
        // choice wins in each case.
        Prefs::SetInt(GameSettings::kKeyRenderScale, 80);
        EXPECT_EQ(GameSettings::Read(GameSettings::kRenderScale), 80);
    }
    std::filesystem::remove_all(dir);
}

TEST_F(GameSettingsTest, AtADeskTheControlsHelpIsOfferedAtTheStartUntilClosedOnce) {
    // Set before Load, since the scene decides at its start whether to offer the help. The first
    // test leaves it out and sees no help.
    Cursor::SetOnDesk(true);
    Load();
    EXPECT_TRUE(At("UI/Settings/ControlsHelp").activeSelf());
    Press("UI/Settings/ControlsHelp/Box/OkButton");
    EXPECT_FALSE(At("UI/Settings/ControlsHelp").activeSelf());
    // Closing the help offered at the start turns the setting off, and that is what keeps it
    // hidden after the next Load.
    EXPECT_EQ(Prefs::GetInt(GameSettings::kKeyShowControlsHelp), 0);

    Load();
    EXPECT_FALSE(At("UI/Settings/ControlsHelp").activeSelf()) << "offered once";
    // Opened from the pause panel it changes nothing stored.
    At("UI/Settings").GetComponent<GameSettings>()->OpenControlsHelp();
    Press("UI/Settings/ControlsHelp/Box/OkButton");
    EXPECT_EQ(Prefs::GetInt(GameSettings::kKeyShowControlsHelp), 0);
    // Turned back on in the settings, it is offered again.
    At("UI/Settings").GetComponent<GameSettings>()->ToggleShowControlsHelp();
    // The toggle changes the stored setting, and the offer itself is made at a scene start, hence
    // one more Load.
    Load();
    EXPECT_TRUE(At("UI/Settings/ControlsHelp").activeSelf());
}

}  // namespace
}  // namespace hh
