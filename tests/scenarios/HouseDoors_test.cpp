// The house's doors played through the real program's drive protocol: level 4 won on foot with
// the neighbour patrolling, unlocking the kitchen and study doors; the front door opening for the
// neighbour in level 1; his routes of levels 1 to 9 walked out and back through the shut doors;
// and the doors as the scene leaves them before anyone comes near.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/scenarios/DriveClient.h"

namespace hh::test {
namespace {

using nlohmann::json;

const std::string kKitchenButton = "Doors/KitchenDoor/UnlockCanvas/UnlockButton";
const std::string kStudyButton = "GameUI/Controls/UnlockButton";

// Degrees from `b` to `a`, folded into -180..180.
double AngleBetween(double a, double b) {
    double d = std::fmod(a - b, 360.0);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

class Drive : public DriveClient {
public:
    double Yaw(const std::string& path) { return Get(path, "Transform", "euler")[1].get<double>(); }
};

// Level 4: from the hall into the kitchen while the neighbour crosses the hall to the corridor,
// then, while he strolls along the living room's far wall, back out and through the study door.
TEST(HouseDoors, LevelFourIsWonThroughTheKitchenAndStudyDoorsWhileTheNeighbourPatrols) {
    Drive game;
    game.StartLevel(4);
    EXPECT_TRUE(game.Active("GameUI/Controls/TorchButton"));

    // Straight ahead at the kitchen door he is offered its own button, not the study's.
    ASSERT_TRUE(game.WalkTo(1.6, 4.0));
    ASSERT_TRUE(game.Active(kKitchenButton));
    EXPECT_FALSE(game.Active(kStudyButton));
    ASSERT_TRUE(game.Click(kKitchenButton));
    EXPECT_FALSE(game.Active(kKitchenButton));
    EXPECT_EQ(game.Get("Doors/KitchenDoor", "AudioSource", "isPlaying"), true) << "the door creaks";
    game.Advance(1.1);
    // Facing due east he swings it into the hall, past him: its hinge is at the doorway's north end.
    EXPECT_NEAR(AngleBetween(game.Yaw("Doors/KitchenDoor"), 180), 0, 5);

    // Through to the kitchen's corner behind the hall wall, out of sight through the doorway.
    ASSERT_TRUE(game.WalkRoute({{4.8, 3.8}, {4.5, 6.5}}));
    ASSERT_TRUE(game.WaitForNeighbour([](double, double z) { return z > 13; }, 30, 0.25))
        << "he never reached the corridor";
    ASSERT_TRUE(game.WaitForNeighbour([](double x, double) { return x < -9.5; }, 30, 0.25))
        << "he never went back into the living room";
    ASSERT_FALSE(game.Failed()) << "seen from the hall";

    // The kitchen door has shut again; unlocked from the kitchen it swings away into the hall.
    ASSERT_TRUE(game.WalkTo(4.4, 4.2));
    ASSERT_TRUE(game.Active(kKitchenButton));
    ASSERT_TRUE(game.Click(kKitchenButton));
    game.Advance(1.1);
    EXPECT_NEAR(AngleBetween(game.Yaw("Doors/KitchenDoor"), 180), 0, 5);

    // A run round the leaf, up the hall and the corridor, then a step up to the study door, facing it.
    for (const auto& [x, z] : std::vector<std::pair<double, double>>{{1.2, 4.0}, {0, 10}, {0, 12}})
        ASSERT_TRUE(game.WalkTo(x, z, 10, 0.4, true)) << x << ", " << z;
    ASSERT_TRUE(game.WalkTo(-2, 12, 5, 0.2));
    ASSERT_TRUE(game.Active(kStudyButton));
    ASSERT_TRUE(game.Click(kStudyButton));
    game.Advance(1.1);
    EXPECT_NEAR(AngleBetween(game.Yaw("Doors/StudyDoor"), 180), 0, 5) << "swung into the study";

    // Into the study: the level ends as he reaches its destination, which also stops his walk.
    game.WalkTo(-3.5, 11.8, 5);
    game.WalkTo(-5, 11.5, 5);
    ASSERT_EQ(game.Get("GameManager", "ScriptManager", "levelcomplete"), true) << game.Where();
    EXPECT_FALSE(game.Failed());
    game.Advance(1.5);
    EXPECT_TRUE(game.Active("GameUI/LevelCompletePanel"));
}

// Level 4 lost: a player who stays in the hall is seen as soon as the neighbour comes out of the
// living room, and caught.
TEST(HouseDoors, LevelFourIsLostWaitingInTheHall) {
    Drive game;
    game.StartLevel(4);
    for (double t = 0; t < 15 && !game.Failed(); t += 0.25) game.Advance(0.25);
    ASSERT_TRUE(game.Failed());
    EXPECT_EQ(game.Get("Neighbour", "NeighbourController", "caught"), true);
    game.Advance(1.2);
    EXPECT_TRUE(game.Active("GameUI/LevelFailedPanel"));
}

// Level 1: his route takes him through the front door; it swings open as he comes up to it, and he
// walks on through to the other side. The player waits on the street, out of his sight.
TEST(HouseDoors, TheFrontDoorOpensForTheNeighbourWalkingThroughItInLevelOne) {
    Drive game;
    game.StartLevel(1);
    ASSERT_NEAR(AngleBetween(game.Yaw("Doors/FrontDoor"), 0), 0, 1) << "shut at the start";
    const bool startedInside = game.Neighbour()[2].get<double>() > 0;

    bool opened = false;
    for (double t = 0; t < 30 && !opened; t += 0.25) {
        game.Advance(0.25);
        opened = std::abs(AngleBetween(game.Yaw("Doors/FrontDoor"), 0)) > 80;
    }
    ASSERT_TRUE(opened) << "never opened; he is at " << game.Neighbour().dump();
    const json n = game.Neighbour();
    EXPECT_LT(std::hypot(n[0].get<double>(), n[2].get<double>()), 3) << "opened from afar: " << n.dump();
    EXPECT_TRUE(game.WaitForNeighbour([&](double, double z) { return (z > 0.5) != startedInside; }, 10, 0.25))
        << "he did not get through; at " << game.Neighbour().dump();
    EXPECT_FALSE(game.Failed());
}

// The neighbour's routes of levels 1 to 9, out and back, with the player parked on the street out
// of everyone's sight: no door, shut or swinging, stops him on the way to any of his points.
TEST(HouseDoors, TheNeighbourWalksEveryRouteOutAndBackThroughTheDoors) {
    Drive game;
    for (int level = 1; level <= 9; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        game.StartLevel(level);
        game.Ok({{"cmd", "set"},
                 {"path", "Player"},
                 {"type", "Transform"},
                 {"field", "position"},
                 {"value", {0, 1, -21}}});
        const std::string route = "Waypoints/Level" + std::to_string(level);
        std::vector<json> points;
        const json children = game.Object(route)["children"];
        for (const json& name : children)
            points.push_back(game.Get(route + "/" + name.get<std::string>(), "Transform", "position"));
        for (int i = static_cast<int>(points.size()) - 2; i >= 0; --i) points.push_back(points[i]);
        for (const json& p : points) {
            const double px = p[0].get<double>(), pz = p[2].get<double>();
            EXPECT_TRUE(game.WaitForNeighbour(
                [&](double x, double z) { return std::hypot(x - px, z - pz) < 1; }, 30, 0.25))
                << "not at " << p.dump() << " but " << game.Neighbour().dump();
        }
        EXPECT_FALSE(game.Failed());
    }
}

// Loaded, every hinged door stands shut as placed with its creak on its own source, and the
// cellar's breakable door stands shut in its controller (nothing in the house breaks it yet).
TEST(HouseDoors, TheDoorsStandShutUntilSomeoneComes) {
    Drive game;
    game.Ok({{"cmd", "prefs.set"}, {"key", "level"}, {"value", 2}});
    game.Ok({{"cmd", "load"}, {"scene", "GamePlay"}});
    game.Advance(0.5);
    const struct {
        const char* path;
        double yaw;
    } kHinged[] = {{"Doors/FrontDoor", 0},
                   {"Doors/LivingDoor", 90},
                   {"Doors/KitchenDoor", 90},
                   {"Doors/StudyDoor", 90},
                   {"Doors/BackDoor", 0}};
    for (const auto& door : kHinged) {
        SCOPED_TRACE(door.path);
        EXPECT_NEAR(AngleBetween(game.Yaw(door.path), door.yaw), 0, 0.5);
        EXPECT_EQ(game.Get(door.path, "RotatorMovement", "isClosing"), false);
        EXPECT_EQ(game.Get(door.path, "RotatorMovement", "doorOpen"), "sounds/door_creak.json");
    }
    EXPECT_EQ(game.Get("Doors/CellarDoor", "DoorController", "closedDoor"), true);
    EXPECT_EQ(game.Get("Doors/CellarDoor", "AnimationController", "currentState"), "Shut");
}

}  // namespace
}  // namespace hh::test
