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
