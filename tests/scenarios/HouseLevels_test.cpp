// The house (content/scenes/GamePlay.json) through the real program's drive protocol: its floors
// and walls hold a walking player, each hiding place offers its own button, and levels 9 and 10,
// whose story props and cutscenes are still to come, are wired: started from the objective panel,
// the player carried a metre at a time through their destinations completes them. Levels 1 to 8
// are walked for real, the neighbour on his rounds, in their own scenario tests.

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

class Drive : public DriveClient {
public:
    // Carries the player from where he stands through `route`, a metre every two frames, so that
    // he passes through every trigger on the way, opening the study door when it offers to be
    // unlocked; stops early once the level has ended.
    void Walk(const std::vector<Point>& route) {
        const json start = Get("Player", "Transform", "position");
        Point at{start[0].get<double>(), start[1].get<double>(), start[2].get<double>()};
        for (const Point& to : route) {
            const double length = std::hypot(to[0] - at[0], to[1] - at[1], to[2] - at[2]);
            const int steps = std::max(1, static_cast<int>(std::ceil(length)));
            for (int i = 1; i <= steps; ++i) {
                const double t = static_cast<double>(i) / steps;
                const json position = {at[0] + (to[0] - at[0]) * t, at[1] + (to[1] - at[1]) * t,
                                       at[2] + (to[2] - at[2]) * t};
                Ok({{"cmd", "set"},
                    {"path", "Player"},
                    {"type", "Transform"},
                    {"field", "position"},
                    {"value", position}});
                Ok({{"cmd", "step"}, {"frames", 2}});
                if (Over()) return;
                if (Active("GameUI/Controls/UnlockButton")) {
                    // The study door is offered: press unlock and let it swing open.
                    Ok({{"cmd", "click"}, {"path", "GameUI/Controls/UnlockButton"}});
                    Ok({{"cmd", "advance"}, {"seconds", 1.2}});
                }
            }
            at = to;
        }
    }
};

bool Has(const std::vector<std::string>& log, const std::string& line) {
    return std::find(log.begin(), log.end(), line) != log.end();
}

struct Route {
    int level;
    std::vector<Point> points;    // the player's centre, 1 m above the floor
    std::string itemInHand = {};  // under "Player/Main Camera", handed on by the first destination
};

// Doorways: the front door (0, 0), hall to living (-3, 4) and kitchen (3, 4), corridor to study
// (-3, 12) and dining (3, 12), the back door (8, 16); the study's west half is reached along its
// north wall, past the top of the cellar ramp.
const std::vector<Route> kRoutes = {
    {9, {{0, 1, 12}, {-3, 1, 12}, {-5, 1, 10.2}}},
    {10,
     {{-8, -2, 8.7},
      {-8, 1.2, 15.5},
      {-5, 1, 15.5},
      {-3, 1, 12},
      {0, 1, 12},
      {0, 1, 4},
      {0, 1, -1},
      {0, 1, -14}}},
};

class HouseLevels : public ::testing::TestWithParam<Route> {};

TEST_P(HouseLevels, TheRouteThroughItsDestinationsCompletesTheLevel) {
    const Route& route = GetParam();
    Drive game;
    game.StartLevel(route.level);
    EXPECT_TRUE(game.Active("Levels/Level" + std::to_string(route.level)));
    EXPECT_FALSE(game.Active("GameUI/ObjectivePanel"));
    game.Log();

    game.Walk(route.points);
    ASSERT_TRUE(game.Complete()) << "level " << route.level << " not complete; failed " << game.Failed()
                                 << "; " << game.Where();
    EXPECT_FALSE(game.Failed());
    EXPECT_TRUE(Has(game.Log(), "level Complete"));
    // The panel comes up 1.2 s after the last destination.
    game.Ok({{"cmd", "advance"}, {"seconds", 1.5}});
    EXPECT_TRUE(game.Active("GameUI/LevelCompletePanel"));
    EXPECT_FALSE(game.Active("GameUI/LevelFailedPanel"));
    if (route.level == 3) {
        // The door shows its message at the final point (the level's end has since taken the
        // controls it sits in off the screen).
        const json text = game.Ok({{"cmd", "object"}, {"path", "GameUI/Controls/FindKeyText"}});
        EXPECT_EQ(text.value("activeSelf", false), true) << "the study door asks for its key";
    }
    if (route.level == 4) {
        // Unlocked from the corridor, the door swung about 90 degrees away from its shut 270.
        EXPECT_NEAR(game.Get("Doors/StudyDoor", "Transform", "euler")[1].get<double>(), 180, 5);
    }
    if (!route.itemInHand.empty()) {
        EXPECT_TRUE(game.Active("Player/Main Camera/" + route.itemInHand));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, HouseLevels, ::testing::ValuesIn(kRoutes),
                         [](const ::testing::TestParamInfo<Route>& info) {
                             return "Level" + std::to_string(info.param.level);
                         });

// The house holds a walking player: started where nothing chases him (level 10, the neighbour far
// off in the garden), he is put down facing north and walks with the stick until a wall stops him.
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
