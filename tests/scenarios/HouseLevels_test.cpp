// The house (content/scenes/GamePlay.json) through the real program's drive protocol: its floors
// and walls hold a walking player and each hiding place offers its own button. The ten levels are
// walked for real, the neighbour on his rounds, in their own scenario tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "tests/scenarios/DriveClient.h"

namespace hh::test {
namespace {

using nlohmann::json;
using Point = std::array<double, 3>;

using Drive = DriveClient;

// The house holds a walking player: started where nothing chases him (level 10, after its opening
// has taken the neighbour away), he is put down facing north and walks with the stick until a wall stops him.
struct WalkNorth {
    const char* name;
    Point from;
    double stopMinZ, stopMaxZ;  // where the wall in front of him leaves him
    double minY, maxY;          // the floor he ends on holds him up
};

const WalkNorth kWalks[] = {
    {"CellarFloorToItsNorthWall", {-5, -2, 10}, 15.0, 15.8, -2.2, -1.8},
    {"UpTheRampToTheStudyWall", {-8, -2, 9.3}, 15.0, 15.8, 0.8, 1.2},
    {"HallThroughTheCorridorToTheNorthWall", {0, 1, 2}, 15.0, 15.8, 0.8, 1.2},
};

class HouseWalls : public ::testing::TestWithParam<WalkNorth> {};

TEST_P(HouseWalls, WalkingNorthEndsAgainstTheWallOnTheFloor) {
    const WalkNorth& walk = GetParam();
    Drive game;
    game.StartLevel(10);
    game.Ok({{"cmd", "set"},
             {"path", "Player"},
             {"type", "Transform"},
             {"field", "position"},
             {"value", {walk.from[0], walk.from[1], walk.from[2]}}});
    game.Ok({{"cmd", "set"},
             {"path", "Player"},
             {"type", "Transform"},
             {"field", "euler"},
             {"value", {0, 0, 0}}});
    game.Ok({{"cmd", "step"}});
    game.Ok({{"cmd", "axis"}, {"name", "Vertical"}, {"value", 1}});
    game.Ok({{"cmd", "advance"}, {"seconds", 9}});
    game.Ok({{"cmd", "axis"}, {"name", "Vertical"}, {"value", 0}});

    const json at = game.Get("Player", "Transform", "position");
    EXPECT_NEAR(at[0].get<double>(), walk.from[0], 0.3) << at.dump();
    EXPECT_GE(at[2].get<double>(), walk.stopMinZ) << at.dump();
    EXPECT_LE(at[2].get<double>(), walk.stopMaxZ) << at.dump();
    EXPECT_GE(at[1].get<double>(), walk.minY) << at.dump();
    EXPECT_LE(at[1].get<double>(), walk.maxY) << at.dump();
    EXPECT_NE(game.Get("GameManager", "ScriptManager", "levelfailed"), true);
}

INSTANTIATE_TEST_SUITE_P(House, HouseWalls, ::testing::ValuesIn(kWalks),
                         [](const ::testing::TestParamInfo<WalkNorth>& info) { return info.param.name; });

// Each of the five hiding places offers its hide button to the player standing in it, and only
// there.
struct HidingPlace {
    const char* name;
    Point standing;
};

const HidingPlace kHidingPlaces[] = {
    {"Wardrobe", {-10.6, 1, 4}}, {"Pantry", {10.6, 1, 1.4}}, {"Cupboard", {-10.6, 1, 14.5}},
    {"DiningTable", {7, 1, 11}}, {"Shed", {-8.2, 1, 30}},
};

class HouseHiding : public ::testing::TestWithParam<HidingPlace> {};

TEST_P(HouseHiding, StandingInThePlaceShowsItsHideButton) {
    const HidingPlace& place = GetParam();
    const std::string button = std::string("GameUI/Controls/Hide") + place.name;
    Drive game;
    game.StartLevel(10);
    EXPECT_FALSE(game.Active(button));
    game.Ok({{"cmd", "set"},
             {"path", "Player"},
             {"type", "Transform"},
             {"field", "position"},
             {"value", {place.standing[0], place.standing[1], place.standing[2]}}});
    game.Ok({{"cmd", "step"}, {"frames", 3}});
    EXPECT_TRUE(game.Active(button));
    for (const HidingPlace& other : kHidingPlaces) {
        if (std::string(other.name) != place.name) {
            EXPECT_FALSE(game.Active(std::string("GameUI/Controls/Hide") + other.name)) << other.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(House, HouseHiding, ::testing::ValuesIn(kHidingPlaces),
                         [](const ::testing::TestParamInfo<HidingPlace>& info) { return info.param.name; });

// A hiding place's trigger volume set larger through the drive protocol, with the player standing
// 3 m out of it: the next physics step takes in the new size and the spot offers its button; set
// back, the player is outside again and the button goes.
TEST(HouseHidingSpotSize, ASizeSetBetweenStepsTakesEffectAtTheNextStep) {
    const std::string button = "GameUI/Controls/HideWardrobe";
    Drive game;
    game.StartLevel(10);
    game.Set("Player", "Transform", "position", {-7.5, 1, 4});
    game.Ok({{"cmd", "step"}, {"frames", 3}});
    EXPECT_FALSE(game.Active(button));
    game.Set("HidingSpots/Wardrobe", "BoxCollider", "size", {8, 2, 8});
    // Two frames of 1/60 s hold at least one fixed step of 0.02 s.
    game.Ok({{"cmd", "step"}, {"frames", 2}});
    EXPECT_TRUE(game.Active(button));
    game.Set("HidingSpots/Wardrobe", "BoxCollider", "size", {2.5, 2, 2.5});
    game.Ok({{"cmd", "step"}, {"frames", 2}});
    EXPECT_FALSE(game.Active(button));
}

// In level 2 he walks into the living room and back past the wardrobe: a player hidden in it is
// not seen even at arm's length, and steps out through its front when he comes out.
TEST(HouseHidingInside, TheWardrobeHidesThePlayerFromTheNeighbourPassingBy) {
    Drive game;
    game.StartLevel(2);
    game.Ok({{"cmd", "set"},
             {"path", "Player"},
             {"type", "Transform"},
             {"field", "position"},
             {"value", {-10.3, 1, 4}}});
    game.Ok({{"cmd", "step"}, {"frames", 3}});
    ASSERT_TRUE(game.Click("GameUI/Controls/HideWardrobe"));
    game.Ok({{"cmd", "step"}, {"frames", 2}});
    double nearest = 1e9;
    for (int i = 0; i < 100; ++i) {
        game.Advance(0.25);
        const json him = game.Neighbour();
        const json me = game.PlayerPosition();
        nearest = std::min(nearest, std::hypot(him[0].get<double>() - me[0].get<double>(),
                                               him[2].get<double>() - me[2].get<double>()));
        EXPECT_EQ(game.Get("Neighbour", "NeighbourController", "isFollowingPlayer"), false);
    }
    EXPECT_LT(nearest, 3);
    EXPECT_EQ(game.Get("GameManager", "ScriptManager", "levelfailed"), false);

    ASSERT_TRUE(game.Click("GameUI/Controls/HideWardrobe"));
    game.Ok({{"cmd", "step"}, {"frames", 2}});
    EXPECT_TRUE(game.WalkTo(-8.5, 4, 5));
}

}  // namespace
}  // namespace hh::test
