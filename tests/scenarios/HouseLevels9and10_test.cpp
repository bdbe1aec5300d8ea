// Levels 9 and 10 of the house played on foot through `hushhouse drive`. Level 9, after the story
// cutscene in the car that opens it: the player waits in the hall while the neighbour looks into
// the study, slips in behind him once he is back in the dining room, and the phone on the desk
// starts the call that completes the level (hurrying in at once is caught). Level 10: after its
// opening cutscene the player follows Norah up from the cellar, through the study door she opens,
// along the corridor and the hall, out of the front door and to the gate.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/scenarios/DriveClient.h"

namespace hh::test {
namespace {

using Route = std::vector<std::pair<double, double>>;

class Story : public DriveClient {
public:
    // Walks the points in turn, stopping early when the level ends.
    bool Walk(const Route& route, double secondsEach = 20) {
        for (const auto& [x, z] : route) {
            // A level that ends as he walks into its point holds him still: that is arriving too.
            if (!WalkTo(x, z, secondsEach)) return Over();
            if (Over()) return true;
        }
        return true;
    }
    void Face(double yaw) {
        Ok({{"cmd", "set"},
            {"path", "Player"},
            {"type", "Transform"},
            {"field", "euler"},
            {"value", {0, yaw, 0}}});
    }
    double Yaw(const std::string& path) { return Get(path, "Transform", "euler")[1].get<double>(); }
    nlohmann::json Girl() { return Get("Levels/Level10/Girl", "Transform", "position"); }
};

// From the hall up the corridor to the study door; then in, round the desk's end, to the phone.
const Route kHallToStudyDoor = {{0, 6}, {0, 11.6}, {-2.2, 12}};
const Route kStudyDoorToDesk = {{-3.8, 12}, {-4.6, 11}, {-5, 10.3}};

TEST(HouseLevel9, WaitingForTheNeighbourToLeaveTheStudyThePhoneCallCompletesTheLevel) {
    Story game;
    game.StartLevel(9);
    // The story cutscene in the car has played before the objective: its set is gone and the
    // storm now strikes round the car.
    EXPECT_FALSE(game.Object("StoryCutscene").value("activeSelf", true));
    EXPECT_EQ(game.Get("Storm/Bolt", "myLighteningEffect", "playerObj"), "@StoryCutscene/Car");
    ASSERT_TRUE(game.WaitForNeighbour([](double x, double) { return x < -3.5; }))
        << "he looks into the study";
    ASSERT_TRUE(game.WaitForNeighbour([](double x, double) { return x > 4; })) << "and goes back east";

    ASSERT_TRUE(game.Walk(kHallToStudyDoor)) << game.Where();
    game.Face(270);
    ASSERT_TRUE(game.Click("GameUI/Controls/UnlockButton"));
    game.Advance(1.1);
    ASSERT_TRUE(game.Walk(kStudyDoorToDesk)) << game.Where();
    ASSERT_FALSE(game.Over()) << game.Where();

    // The call: the level's screens and the neighbour are gone, the phone lights up.
    game.Advance(0.5);
    ASSERT_TRUE(game.Active("Levels/Level9/PhoneCall"));
    EXPECT_TRUE(game.Active("Levels/Level9/PhoneCall/CallCanvas/CallScreen"));
    EXPECT_TRUE(game.Active("Levels/Level9/DeskPhone/Screen"));
    EXPECT_FALSE(game.Active("GameUI/Controls"));
    EXPECT_FALSE(game.Object("Neighbour").value("activeSelf", true));
    game.Advance(8);
    EXPECT_EQ(game.Get("Levels/Level9/PhoneCall/CallCanvas/Thoughts", "UIText", "text")
                  .get<std::string>()
                  .substr(0, 18),
              "You : This is her ");
    EXPECT_FALSE(game.Complete()) << "the call runs its 15 seconds";
    game.Advance(7);
    EXPECT_TRUE(game.Active("Levels/Level9/PhoneCall/NeighbourCopy")) << "he has come back";
    EXPECT_FALSE(game.Active("Levels/Level9/PhoneCall/CallCanvas/CallScreen"));
    game.ExpectCompletePanel();
    // A level with one after it offers the next, and says nothing of an ending.
    EXPECT_TRUE(game.Active("GameUI/LevelCompletePanel/NextLevelButton"));
    EXPECT_TRUE(game.Active("GameUI/LevelCompletePanel/Title"));
    EXPECT_FALSE(game.Active("GameUI/LevelCompletePanel/EndTitle"));
    EXPECT_FALSE(game.Active("GameUI/LevelCompletePanel/FinishButton"));
}

TEST(HouseLevel9, GoingStraightToTheStudyIsCaught) {
    Story game;
    game.StartLevel(9);
    game.Walk(kHallToStudyDoor, 10);
    game.Advance(8);
    EXPECT_TRUE(game.Failed()) << game.Where();
}

// Up the ramp behind her, along the study's north wall; through the door she has opened, down the
// corridor and the hall to the front door; out of it (unlocked) and through the gate.
const Route kCellarToStudy = {{-7.9, 9.4}, {-8, 15.3}, {-5.5, 15.3}};
const Route kStudyToFrontDoor = {{-4.8, 12}, {-1.5, 12}, {0, 11}, {0, 1.2}};
const Route kFrontDoorToGate = {{0, -1.5}, {0, -10}, {0, -13.6}};

TEST(HouseLevel10, AfterTheOpeningThePlayerFollowsNorahOutOfTheHouse) {
    Story game;
    game.StartLevel(10);
    EXPECT_TRUE(game.Active("Levels/Level10/Girl"));
    EXPECT_FALSE(game.Object("Neighbour").value("activeSelf", true)) << "the opening removed him";
    EXPECT_FALSE(
        game.Ok({{"cmd", "object"}, {"path", "LastLevelCutscene/NeighbourCopy"}}).value("exists", true));
    const double shut = game.Yaw("Doors/StudyDoor");

    ASSERT_TRUE(game.Walk(kCellarToStudy)) << game.Where() << ", girl at " << game.Girl().dump();
    // She hides in the corner for a while, then opens the door for both of them.
    bool opened = false;
    for (double t = 0; t < 15 && !opened; t += 0.25) {
        game.Advance(0.25);
        opened = std::abs(game.Yaw("Doors/StudyDoor") - shut) > 45;
    }
    ASSERT_TRUE(opened) << "girl at " << game.Girl().dump();
    ASSERT_TRUE(game.Walk(kStudyToFrontDoor)) << game.Where() << ", girl at " << game.Girl().dump();
    game.Face(180);
    ASSERT_TRUE(game.Click("Doors/FrontDoor/UnlockCanvas/UnlockButton"));
    game.Advance(1.1);
    ASSERT_TRUE(game.Walk(kFrontDoorToGate)) << game.Where() << ", girl at " << game.Girl().dump();
    game.ExpectCompletePanel();
    EXPECT_EQ(game.Get("Levels/Level10/Girl", "GirlFriendController", "isDone"), true) << game.Girl().dump();

    // The story's end: no next level is offered; its button's keys lead to level select.
    EXPECT_TRUE(game.Active("GameUI/LevelCompletePanel/EndTitle"));
    EXPECT_TRUE(game.Active("GameUI/LevelCompletePanel/EndLine"));
    EXPECT_FALSE(game.Active("GameUI/LevelCompletePanel/Title"));
    EXPECT_FALSE(game.Active("GameUI/LevelCompletePanel/NextLevelButton"));
    ASSERT_TRUE(game.Active("GameUI/LevelCompletePanel/FinishButton"));
    game.Ok({{"cmd", "ads.close"}});
    game.Ok({{"cmd", "key"}, {"key", "Return"}, {"action", "tap"}});
    game.Advance(6);  // the loading picture stands 5 s
    EXPECT_EQ(game.Ok({{"cmd", "scene"}})["scene"], "LevelSelect");
}

// The demo scripts of `play --demo` play each level to its complete panel as they stand.
TEST(HouseLevels9and10, TheDemoScriptsPlayTheLevelsToTheirEnd) {
    for (const int level : {9, 10}) {
        SCOPED_TRACE(level);
        const std::string path =
            std::string(HH_CONTENT_DIR) + "/demo/level" + std::to_string(level) + ".json";
        std::ifstream file(path);
        ASSERT_TRUE(file) << path;
        const nlohmann::json demo = nlohmann::json::parse(file, nullptr, true, true);
        ASSERT_EQ(demo["level"], level);

        Story game;
        game.Ok({{"cmd", "prefs.set"}, {"key", "level"}, {"value", level}});
        game.Ok({{"cmd", "load"}, {"scene", demo["scene"].get<std::string>()}});
        game.Advance(0.5);
        for (const nlohmann::json& step : demo["steps"]) {
            game.PlayDemoStep(step);
            ASSERT_FALSE(game.Failed()) << "at " << step.dump() << "; " << game.Where();
        }
        EXPECT_TRUE(game.Complete()) << game.Where();
        EXPECT_TRUE(game.Active("GameUI/LevelCompletePanel")) << game.Where();
    }
}

}  // namespace
}  // namespace hh::test
