// Level 1 of the house played through the real program on its own scene (GamePlayLevel1): the
// opening cutscene hands over to the objective panel with game time stopped, the tutorial
// indications show on the way from the street, and the player walks in through the front door
// while it stands open behind the neighbour, who patrols throughout; a second start offers the
// cutscene's skip; and waiting at the steps for the door to open gets the player caught.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/scenarios/DriveClient.h"

namespace hh::test {
namespace {

using nlohmann::json;

constexpr const char* kObjective = "Get inside the house and avoid Getting caught.";
constexpr const char* kDescription = "Levels/Level1/Tutorial/Description";
constexpr const char* kHintDescription = "Levels/Level1/Tutorial/HintDescription";

class Level1 : public DriveClient {
public:
    // Loads level 1's scene; `seenBefore` stores that the cutscene has been watched once already.
    void Load(bool seenBefore) {
        Ok({{"cmd", "prefs.set"}, {"key", "level"}, {"value", 1}});
        if (seenBefore) Ok({{"cmd", "prefs.set"}, {"key", "Level1CutScene"}, {"value", 1}});
        Ok({{"cmd", "load"}, {"scene", "GamePlayLevel1"}});
        Ok({{"cmd", "step"}, {"frames", 2}});
    }
    // Skips the cutscene and presses OK: the level runs, the player on the street.
    void SkipAndStart() {
        ASSERT_TRUE(Click("Cutscene/Screen/SkipButton"));
        Ok({{"cmd", "step"}});
        ASSERT_TRUE(Click("GameUI/ObjectivePanel/OkButton"));
        Ok({{"cmd", "step"}});
    }
    double TimeScale() { return Ok({{"cmd", "time"}})["timeScale"].get<double>(); }
    std::string Shown(const std::string& description) {
        return Active(description) ? Get(description + "/Text", "UIText", "text").get<std::string>() : "";
    }
    // Waits, a tenth of a second at a time, until the neighbour has come back from the yard and
    // gone in through the front door (he starts inside and walks out first).
    void WaitForHimToGoIn() {
        bool wasOutside = false;
        for (double t = 0; t < 60; t += 0.1) {
            const double z = Neighbour()[2].get<double>();
            wasOutside = wasOutside || z < -0.5;
            if (wasOutside && z > 1) return;
            ASSERT_FALSE(Over()) << "the level ended while waiting for him";
            Advance(0.1);
        }
        FAIL() << "he never went back in";
    }
};

TEST(HouseLevel1, TheCutsceneHandsOverToTheObjectiveWithTimeStopped) {
    Level1 game;
    game.Load(false);
    // The first viewing cannot be skipped, and counts as seen from its start.
    EXPECT_EQ(game.Pref("Level1CutScene"), 1);
    EXPECT_FALSE(game.Active("Cutscene/Screen/SkipButton"));
    EXPECT_TRUE(game.Active("Cutscene/Screen/Background"));
    EXPECT_TRUE(game.Active("Cutscene/Room"));
    EXPECT_FALSE(game.Active("GameUI/ObjectivePanel"));
    EXPECT_FALSE(game.Active("Player"));

    // After the walk to the window the viewer looks north, down into the yard at the stand-in.
    game.Advance(20);
    EXPECT_FALSE(game.Active("Cutscene/Screen/Background"));
    EXPECT_TRUE(game.Active("Cutscene/Room/NeighbourStandIn"));
    const json viewer = game.Get("Cutscene/Room/Facing/Viewer", "Transform", "position");
    EXPECT_NEAR(viewer[2].get<double>(), -24.55, 0.15);
    EXPECT_NEAR(game.Get("Cutscene/Room/Facing/Viewer", "Transform", "euler")[1].get<double>(), 0, 1);
    EXPECT_FALSE(game.Get("Cutscene/Room/Subtitles/Panel/Line", "UIText", "text").get<std::string>().empty());

    game.Advance(11);
    EXPECT_TRUE(game.Active("GameUI/ObjectivePanel"));
    EXPECT_EQ(game.TimeScale(), 0);
    EXPECT_FALSE(game.Active("Cutscene"));
    EXPECT_FALSE(game.Active("Cutscene/Room"));
    EXPECT_TRUE(game.Active("Player"));
    EXPECT_FALSE(game.Active("Neighbour"));
    // Typed in real time while the game stands still.
    game.Advance(4);
    EXPECT_EQ(game.Get("GameUI/ObjectivePanel/ObjectiveText", "UIText", "text"), kObjective);

    EXPECT_TRUE(game.Click("GameUI/ObjectivePanel/OkButton"));
    game.Ok({{"cmd", "step"}});
    EXPECT_EQ(game.TimeScale(), 1);
    EXPECT_TRUE(game.Active("Levels/Level1"));
    EXPECT_TRUE(game.Active("Neighbour"));
}

TEST(HouseLevel1, SeenBeforeTheCutsceneCanBeSkippedWithoutAFade) {
    Level1 game;
    game.Load(true);
    EXPECT_TRUE(game.Active("Cutscene/Screen/SkipButton"));
    game.Advance(8);
    EXPECT_TRUE(game.Click("Cutscene/Screen/SkipButton"));
    game.Ok({{"cmd", "step"}});
    EXPECT_TRUE(game.Active("GameUI/ObjectivePanel"));
    EXPECT_EQ(game.TimeScale(), 0);
    EXPECT_FALSE(game.Active("Cutscene"));
    EXPECT_FALSE(game.Active("Cutscene/Room"));
    EXPECT_TRUE(game.Active("Player"));
    EXPECT_TRUE(game.Ok({{"cmd", "find"}, {"name", "CutsceneFade(Clone)"}})["paths"].empty());
}

// The way a careful player wins: from the street through the gate to a spot in the yard out of his
// reach, where he watches the neighbour come out, go round the yard and back in; then runs in
// behind him while the door stands open, reaching the hall once he has gone on into the kitchen.
TEST(HouseLevel1, WalkingInBehindHimWhileTheDoorStandsOpenCompletesTheLevel) {
    Level1 game;
    game.Load(true);
    game.SkipAndStart();
    EXPECT_EQ(game.Shown(kDescription), "Swipe to look around.");

    ASSERT_TRUE(game.WalkTo(0, -12.9));
    EXPECT_EQ(game.Shown(kHintDescription), "Press this button to take hints.");
    EXPECT_EQ(game.Get("GameUI/Controls/HintButton", "TweenScale", "enabled"), true);

    ASSERT_TRUE(game.WalkTo(0, -11));
    game.Advance(0.2);
    EXPECT_EQ(game.Shown(kDescription), "Observe the movement of door.");
    EXPECT_FALSE(game.Active("GameUI/Controls/Joystick"));
    EXPECT_FALSE(game.Active("GameUI/Controls/RunButton"));

    game.WaitForHimToGoIn();
    EXPECT_TRUE(game.Active("GameUI/Controls/Joystick"));
    ASSERT_TRUE(game.WalkTo(0, -4, 10, 0.4, true));
    EXPECT_EQ(game.Shown(kDescription), "Enter quickly when the door is open.");
    EXPECT_EQ(game.Get("GameUI/Controls/RunButton", "TweenScale", "enabled"), true);
    game.WalkTo(0, 4, 10, 0.4, true);

    ASSERT_EQ(game.Get("GameManager", "ScriptManager", "levelcomplete"), true) << game.Where();
    EXPECT_NE(game.Get("GameManager", "ScriptManager", "levelfailed"), true);
    game.Advance(1.5);
    EXPECT_TRUE(game.Active("GameUI/LevelCompletePanel"));
}

TEST(HouseLevel1, WaitingAtTheStepsForTheDoorToOpenGetsThePlayerCaught) {
    Level1 game;
    game.Load(true);
    game.SkipAndStart();
    ASSERT_TRUE(game.WalkTo(1, -3, 20, 0.4, true));
    for (double t = 0; t < 15 && !game.Over(); t += 0.1) game.Advance(0.1);
    ASSERT_EQ(game.Get("Neighbour", "NeighbourController", "caught"), true) << game.Where();
    game.Advance(1.2);
    EXPECT_TRUE(game.Active("GameUI/LevelFailedPanel"));
    EXPECT_FALSE(game.Active("GameUI/LevelCompletePanel"));
}

}  // namespace
}  // namespace hh::test
