// Levels 7 and 8 of the house played on foot through `hushhouse drive`, the neighbour patrolling
// the garden: the player is turned and walked with the stick, so walls, the shed and the
// neighbour's sight all count. Each level is won the careful way (waiting until he has gone by)
// and lost by hurrying past him.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/scenarios/DriveClient.h"

namespace hh::test {
namespace {

using Route = std::vector<std::pair<double, double>>;

// Inside the dining room, round the table, to the back door; then the footprints to the grave.
const Route kDiningToBackDoor = {{9.6, 11}, {9.6, 14.6}, {8, 15.3}};
const Route kFootprintsToGrave = {{8, 16.8}, {7.5, 18.5}, {5.6, 21.8}, {5.4, 25.4}, {6.7, 27.4}, {8, 28.6}};
// From outside the back door into the shed, up to the spade; then out and across to the grave's foot.
const Route kLawnToSpade = {{-8, 27.6}, {-8, 29.4}};
const Route kShedToGraveFoot = {{-8, 27.5}, {7.3, 28.2}, {8, 28.6}};

class Garden : public DriveClient {
public:
    void StartLevel(int level) {
        DriveClient::StartLevel(level);
        started_ = Clock();
    }
    // Stands still until `seconds` of game time have passed since the level started.
    void WaitUntil(double seconds) {
        while (Clock() - started_ < seconds && !Over()) Advance(0.25);
    }
    // Walks the points in turn, stopping early when the level ends; the last point may stay short
    // (the level ends as he walks into it).
    void Walk(const Route& route) {
        for (const auto& [x, z] : route) {
            WalkTo(x, z, 20);
            if (Over()) return;
        }
    }
    // Faces the back door from inside and presses its own unlock button; it swings out in a second.
    void OpenBackDoor() {
        Ok({{"cmd", "set"},
            {"path", "Player"},
            {"type", "Transform"},
            {"field", "euler"},
            {"value", {0, 0, 0}}});
        ASSERT_TRUE(Active("Doors/BackDoor/UnlockCanvas/UnlockButton"));
        ASSERT_TRUE(Click("Doors/BackDoor/UnlockCanvas/UnlockButton"));
        Advance(1.1);
    }

private:
    double Clock() { return Ok({{"cmd", "time"}})["time"].get<double>(); }
    double started_ = 0;
};

// He walks the north side past the grave first: waiting at the back door until he has turned back
// west leaves the trail to the player.
TEST(HouseGarden, Level7FollowingTheFootprintsOnceHeHasTurnedBackReachesTheGrave) {
    Garden game;
    game.StartLevel(7);
    EXPECT_FALSE(game.Active("GameUI/Map")) << "the minimap stays hidden in level 7";
    EXPECT_TRUE(game.Active("Levels/Level7/Footprints/Stride01"));

    game.Walk(kDiningToBackDoor);
    game.WaitUntil(20);
    game.OpenBackDoor();
    game.Walk(kFootprintsToGrave);

    EXPECT_FALSE(game.Active("GameUI/Map"));
    game.ExpectCompletePanel();
}

// The spade hands on to the grave; hidden in the shed the player lets him pass behind it and go
// down its west side, then crosses the lawn, digs and steps into the open grave.
TEST(HouseGarden, Level8HidingInTheShedWhileHePassesThenDiggingTheGraveCompletes) {
    Garden game;
    game.StartLevel(8);
    EXPECT_TRUE(game.Active("GameUI/Map"));

    game.Walk(kLawnToSpade);
    ASSERT_FALSE(game.Over()) << game.Where();
    EXPECT_TRUE(game.Active("Player/Main Camera/Spade"));
    EXPECT_FALSE(game.Active("Levels/Level8/Spade")) << "the spade left the shed";
    // The garden's own mound gives way to the one that digs, in the same place.
    EXPECT_FALSE(game.Active("House/BackGarden/GraveMound"));
    EXPECT_TRUE(game.Active("Levels/Level8/Grave/Mound/UpperPart"));

    ASSERT_TRUE(game.Click("GameUI/Controls/HideShed"));
    game.Ok({{"cmd", "step"}});
    EXPECT_EQ(game.Ok({{"cmd", "static"}, {"type", "PLayerHiding"}, {"field", "isHiding"}})["value"], true);
    game.WaitUntil(18);
    ASSERT_FALSE(game.Over()) << game.Where();
    ASSERT_TRUE(game.Click("GameUI/Controls/HideShed"));
    game.Ok({{"cmd", "step"}});

    game.Walk(kShedToGraveFoot);
    ASSERT_FALSE(game.Over()) << game.Where();
    ASSERT_TRUE(game.Active("GameUI/Controls/InteractButton"));
    ASSERT_TRUE(game.Click("GameUI/Controls/InteractButton"));
    ASSERT_TRUE(game.Active("Levels/Level8/Grave/OpenGrave")) << "the interact button digs the grave";
    game.Advance(7);
    EXPECT_EQ(game.Get("Levels/Level8/Grave/Mound/UpperPart", "Transform", "localPosition")[0], 220);
    EXPECT_FALSE(game.Complete()) << "the grave completes only when he steps in";

    game.WalkTo(8, 29.8, 5);
    game.ExpectCompletePanel();
}

// Hurrying where the careful player waits brings him into the neighbour's sight, and he is caught.
struct Hurry {
    const char* name;
    int level;
    std::vector<Route> legs;
    bool opensBackDoor;  // between the first and the second leg
};

const Hurry kHurries[] = {
    {"Level7OutOfTheBackDoorAtOnce", 7, {kDiningToBackDoor, kFootprintsToGrave}, true},
    {"Level8OutOfTheShedWithTheSpade", 8, {kLawnToSpade, kShedToGraveFoot}, false},
};

class HouseGardenCaught : public ::testing::TestWithParam<Hurry> {};

TEST_P(HouseGardenCaught, HurryingPastTheNeighbourFailsTheLevel) {
    const Hurry& hurry = GetParam();
    Garden game;
    game.StartLevel(hurry.level);
    game.Walk(hurry.legs[0]);
    if (hurry.opensBackDoor) game.OpenBackDoor();
    game.Walk(hurry.legs[1]);
    // He has to come within arm's reach: a player who stops where the walk ends is caught there.
    for (int i = 0; i < 20 && !game.Over(); ++i) game.Advance(0.25);

    ASSERT_TRUE(game.Failed()) << game.Where();
    EXPECT_FALSE(game.Complete());
    game.Advance(1.5);
    EXPECT_TRUE(game.Active("GameUI/LevelFailedPanel"));
}

INSTANTIATE_TEST_SUITE_P(House, HouseGardenCaught, ::testing::ValuesIn(kHurries),
                         [](const ::testing::TestParamInfo<Hurry>& info) { return info.param.name; });

}  // namespace
}  // namespace hh::test
