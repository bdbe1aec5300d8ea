// The house's screens (GameUI in content/scenes/GamePlay.json) pressed through the real program's
// drive protocol: the pause button stops the game's clock and resume starts it again, the hint
// button opens and closes the level's hint, and each button of the result panels loads the scene
// it should, when it should.

#include <gtest/gtest.h>

#include <string>

#include "tests/scenarios/DriveClient.h"

namespace hh::test {
namespace {

using nlohmann::json;

class Drive : public DriveClient {
public:
    json Time() { return Ok({{"cmd", "time"}}); }
    std::string SceneName() { return Ok({{"cmd", "scene"}})["scene"].get<std::string>(); }
};

TEST(HouseUi, PauseStopsTheClockAndResumeStartsItAgain) {
    Drive game;
    game.StartLevel(2);
    ASSERT_TRUE(game.Click("GameUI/Controls/PauseButton"));
    EXPECT_EQ(game.Time()["timeScale"], 0.0);
    EXPECT_TRUE(game.Active("GameUI/PausePanel"));
    EXPECT_FALSE(game.Active("GameUI/Controls"));

    const double pausedAt = game.Time()["time"].get<double>();
    game.Advance(1);
    EXPECT_DOUBLE_EQ(game.Time()["time"].get<double>(), pausedAt) << "the game's clock ran while paused";

    ASSERT_TRUE(game.Click("GameUI/PausePanel/ResumeButton"));
    EXPECT_EQ(game.Time()["timeScale"], 1.0);
    EXPECT_FALSE(game.Active("GameUI/PausePanel"));
    EXPECT_TRUE(game.Active("GameUI/Controls/Joystick"));
    EXPECT_TRUE(game.Active("GameUI/Map"));
    game.Advance(1);
    EXPECT_NEAR(game.Time()["time"].get<double>(), pausedAt + 1, 0.05);
}

// The help is offered as level 1's scene starts, while its opening plays: it must draw over the
// opening's caption screen and subtitles, and the pause panel's buttons still reach it.
TEST(HouseUi, TheSettingsAndHelpDrawOverTheOpeningAndOpenFromThePause) {
    Drive game;
    game.Ok({{"cmd", "load"}, {"scene", "GamePlayLevel1"}});
    game.Ok({{"cmd", "step"}});
    const int settings = game.Get("SettingsUI", "Canvas", "sortingOrder").get<int>();
    for (const char* below : {"GameUI", "Cutscene/Screen", "Cutscene/Room/Subtitles"})
        EXPECT_GT(settings, game.Get(below, "Canvas", "sortingOrder").get<int>()) << below;
    EXPECT_LT(settings, game.Get("QuitApp", "Canvas", "sortingOrder").get<int>());

    game.StartLevel(2);
    ASSERT_TRUE(game.Click("GameUI/Controls/PauseButton"));
    ASSERT_TRUE(game.Click("GameUI/PausePanel/ControlsButton"));
    EXPECT_TRUE(game.Active("SettingsUI/Settings/ControlsHelp"));
    ASSERT_TRUE(game.Click("SettingsUI/Settings/ControlsHelp/Box/OkButton"));
    ASSERT_TRUE(game.Click("GameUI/PausePanel/SettingsButton"));
    EXPECT_TRUE(game.Active("SettingsUI/Settings/SettingsPanel"));
}

TEST(HouseUi, TheHintButtonOpensAndClosesTheLevelsHint) {
    Drive game;
    game.StartLevel(5);
    EXPECT_FALSE(game.Active("GameUI/HintPopup"));
    ASSERT_TRUE(game.Click("GameUI/Controls/HintButton"));
    EXPECT_TRUE(game.Active("GameUI/HintPopup"));
    EXPECT_EQ(game.Get("GameUI/HintPopup/HintText", "UIText", "text"), "find pieces of map");
    ASSERT_TRUE(game.Click("GameUI/Controls/HintButton"));
    EXPECT_FALSE(game.Active("GameUI/HintPopup"));
}

// The story panel over the controls: nothing under it is pressed, by pointer or key, and the
// result panel that follows closes it. Then the keys play the result panel as its buttons would.
TEST(HouseUi, APanelOwnsTheScreenAndKeysPressOnlyWhatShows) {
    Drive game;
    game.StartLevel(2);
    game.Ok({{"cmd", "set"},
             {"path", "Player"},
             {"type", "Transform"},
             {"field", "position"},
             {"value", {-3.8, 1, 4.4}}});
    game.Advance(0.5);
    ASSERT_TRUE(game.Active("GameUI/Controls/InteractButton"));
    game.Ok({{"cmd", "key"}, {"key", "E"}, {"action", "tap"}});
    game.Advance(0.5);
    ASSERT_TRUE(game.Active("GameUI/StoryPanels/PicturesPanel"));
    EXPECT_FALSE(game.Click("GameUI/Controls/PauseButton")) << "the pause button shows through the pictures";
    game.Ok({{"cmd", "key"}, {"key", "P"}, {"action", "tap"}});
    game.Advance(0.2);
    EXPECT_FALSE(game.Active("GameUI/PausePanel")) << "its key does no more than its button";

    game.Ok({{"cmd", "key"}, {"key", "Return"}, {"action", "tap"}});  // the pictures' OK
    game.Advance(2);
    EXPECT_TRUE(game.Active("GameUI/LevelCompletePanel"));
    EXPECT_FALSE(game.Active("GameUI/StoryPanels/PicturesPanel")) << "the result closes the story panel";
    game.Ok({{"cmd", "key"}, {"key", "R"}, {"action", "tap"}});
    game.Advance(0.2);
    EXPECT_TRUE(game.Active("LoadingScreen/LoadingImage")) << "R restarts from the result panel";
}

// A button of a result panel and what it leads to.
struct ResultButton {
    const char* name;
    bool won;            // the level is completed (else failed) to bring up the panel
    const char* button;  // under the panel
    double loadSeconds;  // how long after the press the next scene is loaded
    const char* scene;   // what is loaded then
};

const ResultButton kResultButtons[] = {
    {"FailedRestart", false, "RestartButton", 5, "GamePlay"},
    {"FailedMenu", false, "MenuButton", 0, "MainMenu"},
    {"CompleteNextLevel", true, "NextLevelButton", 5, "LevelSelect"},
    {"CompleteRestart", true, "RestartButton", 5, "GamePlay"},
    {"CompleteMenu", true, "MenuButton", 0, "MainMenu"},
};

class HouseResultButtons : public ::testing::TestWithParam<ResultButton> {};

TEST_P(HouseResultButtons, LoadTheirScene) {
    const ResultButton& c = GetParam();
    const std::string panel = c.won ? "GameUI/LevelCompletePanel" : "GameUI/LevelFailedPanel";
    Drive game;
    game.StartLevel(3);
    game.Ok({{"cmd", "call"},
             {"path", "GameManager"},
             {"type", "ScriptManager"},
             {"op", c.won ? "LevelComplete" : "LevelFailed"}});
    game.Advance(1.5);
    ASSERT_TRUE(game.Active(panel));
    EXPECT_TRUE(game.Get(panel, "AudioSource", "isPlaying")) << "the panel's loop is silent";

    ASSERT_TRUE(game.Click(panel + "/" + c.button));
    if (c.loadSeconds > 0) {
        game.Advance(c.loadSeconds - 0.5);
        EXPECT_TRUE(game.Active("LoadingScreen/LoadingImage"));
        EXPECT_FALSE(game.Active("GameUI"));
    }
    game.Advance(1);
    EXPECT_EQ(game.SceneName(), c.scene);
    if (std::string(c.scene) == "GamePlay") {
        EXPECT_TRUE(game.Active("GameUI/ObjectivePanel")) << "the house did not start over";
        EXPECT_FALSE(game.Active("LoadingScreen/LoadingImage"));
    }
    EXPECT_EQ(game.Pref("level"), 3) << "a result button changed the chosen level";
}

INSTANTIATE_TEST_SUITE_P(House, HouseResultButtons, ::testing::ValuesIn(kResultButtons),
                         [](const ::testing::TestParamInfo<ResultButton>& info) { return info.param.name; });

}  // namespace
}  // namespace hh::test
