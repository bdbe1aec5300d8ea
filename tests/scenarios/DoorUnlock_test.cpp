// Doors and the opening cutscene played through the real program's drive protocol on the doors
// scene (content/scenes/DoorsTest.json): in level 4 the player walks up to the locked door,
// unlocks it with its button, passes through and reaches the final destination; in level 1 the
// opening cutscene plays, can be skipped from its second start, and leaves the objective panel up
// with time stopped.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/scenarios/DriveClient.h"

namespace hh::test {
namespace {

using nlohmann::json;

constexpr const char* kUnlockButton = "Doors/UnlockCanvas/UnlockButton";

class Drive : public DriveClient {
public:
    double Z(const std::string& path) { return Object(path)["position"][2].get<double>(); }
    // The object's yaw in -180..180 degrees.
    double Yaw(const std::string& path) {
        return std::remainder(Object(path)["euler"][1].get<double>(), 360.0);
    }
    void Walk(double forward) { Ok({{"cmd", "axis"}, {"name", "Vertical"}, {"value", forward}}); }
};

TEST(DoorUnlock, InLevelFourTheUnlockButtonOpensTheWayToTheFinalDestination) {
    Drive game;
    game.Ok({{"cmd", "prefs.set"}, {"key", "level"}, {"value", 4}});
    game.Ok({{"cmd", "prefs.set"}, {"key", "UnlockedLevels"}, {"value", 4}});
    game.Ok({{"cmd", "load"}, {"scene", "DoorsTest"}});
    game.Advance(0.5);
    EXPECT_FALSE(game.Active("Doors/OpeningCutscene")) << "the opening cutscene is level 1's";
    ASSERT_TRUE(game.Click("GameUI/ObjectivePanel/OkButton"));
    game.Advance(0.1);

    // Up to the door: the button shows as he steps into its volume, and the shut door stops him.
    game.Walk(1);
    for (int i = 0; i < 50 && !game.Active(kUnlockButton); ++i) game.Advance(0.1);
    ASSERT_TRUE(game.Active(kUnlockButton)) << "no unlock button by z = " << game.Z("Player");
    game.Advance(1.5);
    const double stopped = game.Z("Player");
    EXPECT_LT(stopped, 0) << "the shut door blocks the doorway";
    EXPECT_GT(stopped, -0.6);
    game.Walk(0);

    // The button: hidden at once, the door swings away from him in a second.
    ASSERT_TRUE(game.Click(kUnlockButton));
    EXPECT_FALSE(game.Active(kUnlockButton));
    EXPECT_EQ(game.Get("Doors/StudyDoor", "RotatorMovement", "isClosing"), true);
    game.Advance(1.2);
    EXPECT_NEAR(game.Yaw("Doors/StudyDoor"), -90, 2) << "swung away from him, north";

    // Through the doorway to the destination: the level is won.
    game.Walk(1);
    for (int i = 0; i < 100 && !game.Get("GameManager", "ScriptManager", "levelcomplete").get<bool>(); ++i)
        game.Advance(0.1);
    EXPECT_GT(game.Z("Player"), 4.5);
    ASSERT_EQ(game.Get("GameManager", "ScriptManager", "levelcomplete"), true);
    EXPECT_FALSE(game.Active("GameUI/LevelCompletePanel"));
    game.Advance(1.3);
    EXPECT_TRUE(game.Active("GameUI/LevelCompletePanel"));
    EXPECT_EQ(game.Pref("UnlockedLevels"), 5);

    // Meanwhile the door has swung back on its own.
    game.Advance(6);
    EXPECT_EQ(game.Get("Doors/StudyDoor", "RotatorMovement", "isClosing"), false);
    EXPECT_NEAR(game.Yaw("Doors/StudyDoor"), 0, 2);
}

TEST(DoorUnlock, TheOpeningCutsceneCanBeSkippedFromItsSecondStart) {
    Drive game;
    game.Ok({{"cmd", "prefs.set"}, {"key", "level"}, {"value", 1}});
    game.Ok({{"cmd", "load"}, {"scene", "DoorsTest"}});
    game.Advance(0.5);
    EXPECT_TRUE(game.Active("Doors/OpeningCutscene"));
    EXPECT_TRUE(game.Active("Doors/CutsceneCanvas/Background"));
    EXPECT_FALSE(game.Active("Doors/CutsceneCanvas/SkipButton")) << "the first viewing cannot be skipped";
    EXPECT_FALSE(game.Active("GameUI/ObjectivePanel"));
    EXPECT_FALSE(game.Active("GameUI/Controls"));
    EXPECT_EQ(game.Pref("Level1CutScene"), 1);

    // The second start offers the skip button; skipping brings up the objective with time stopped.
    game.Ok({{"cmd", "load"}, {"scene", "DoorsTest"}});
    game.Advance(8);
    ASSERT_TRUE(game.Active("Doors/CutsceneCanvas/SkipButton"));
    ASSERT_TRUE(game.Click("Doors/CutsceneCanvas/SkipButton"));
    game.Advance(0.1);
    EXPECT_FALSE(game.Active("Doors/OpeningCutscene"));
    EXPECT_FALSE(game.Active("Doors/CutsceneRoom"));
    EXPECT_TRUE(game.Active("GameUI/ObjectivePanel"));
    EXPECT_TRUE(game.Active("GameUI/Controls"));
    EXPECT_EQ(game.Ok({{"cmd", "time"}})["timeScale"], 0);
    game.Advance(3.5);
    EXPECT_EQ(game.Get("GameUI/ObjectivePanel/ObjectiveText", "UIText", "text"),
              "Get inside the house and avoid Getting caught.");
}

}  // namespace
}  // namespace hh::test
