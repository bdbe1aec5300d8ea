#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/scenarios/DriveClient.h"

namespace hh {
namespace {

// The adventure scene played through the program: walk up to the wall, kick its door in, take
// the car up the road and get out, fell a tree with the axe and shoot the glass pane with the
// rifle. A screenshot is taken at each step; with HH_SCENARIO_SHOTS set to a folder they are kept
// there (walk.png, door.png, ...) to be looked at.
class AdventureScenario : public ::testing::Test {
protected:
    void SetUp() override {
        drive.Ok({{"cmd", "load"}, {"scene", "Adventure"}});
        drive.Advance(2.5);  // past the fade-in
    }

    // The character's path: it moves under the car's seat while it drives.
    std::string Player() {
        return drive.Ok({{"cmd", "find"}, {"tag", "Player"}})["paths"][0].get<std::string>();
    }
    nlohmann::json Character(const std::string& field) {
        return drive.Get(Player(), "CharacterControl", field);
    }
    void Key(const char* key, const char* action) {
        drive.Ok({{"cmd", "key"}, {"key", key}, {"action", action}});
    }
    void Button(const char* name, const char* action) {
        drive.Ok({{"cmd", "button"}, {"name", name}, {"action", action}});
    }
    void Mouse(int button, const char* action) {
        drive.Ok({{"cmd", "mouse"}, {"button", button}, {"action", action}});
    }
    // Puts the character at (x, z) with the camera, and so the character, facing `yaw`.
    void Place(double x, double z, double yaw) {
        drive.Ok({{"cmd", "set"},
                  {"path", "Main Camera"},
                  {"type", "AdventureCamera"},
                  {"field", "yaw"},
                  {"value", yaw}});
        drive.Ok({{"cmd", "set"},
                  {"path", "Player"},
                  {"type", "Transform"},
                  {"field", "position"},
                  {"value", {x, 0.01, z}}});
        drive.Advance(1);
    }
    void Shot(const std::string& name) {
        const std::string file = drive.Screenshot();
        if (file.empty()) return;  // no GL here: the flow is still checked
        EXPECT_GT(std::filesystem::file_size(file), 1000u) << name;
        if (const char* keep = std::getenv("HH_SCENARIO_SHOTS"))
            std::filesystem::copy_file(file, std::filesystem::path(keep) / (name + ".png"),
                                       std::filesystem::copy_options::overwrite_existing);
    }
    double Z(const std::string& path) { return drive.Get(path, "Transform", "position")[2].get<double>(); }
    double TimeScale() { return drive.Ok({{"cmd", "time"}})["timeScale"].get<double>(); }

    test::DriveClient drive;
};

TEST_F(AdventureScenario, WalkKickDriveChopAndShoot) {
    // Walk north from the start to the wall's door, 12 m off.
    Key("W", "down");
    drive.Advance(7.5);
    Key("W", "up");
    drive.Advance(0.3);
    EXPECT_GT(Z("Player"), -9.2) << "the walk stopped short of the door";
    EXPECT_LT(Z("Player"), -8.3) << "the door did not hold the walk";
    Shot("walk");

    // E at its front face kicks it in: it falls away, flat.
    Key("E", "tap");
    drive.Advance(1.2);
    EXPECT_EQ(drive.Get("World/KickDoor", "DoorController", "breakDoorForward"), true);
    EXPECT_EQ(drive.Get("World/KickDoor", "DoorController", "closedDoor"), false);
    EXPECT_NEAR(drive.Get("World/KickDoor/Panel", "Transform", "localEuler")[0].get<double>(), 88, 1);
    Shot("door");

    // Beside the car's door, facing it: E, and the getting-in animation seats the character.
    Place(10.2, -13.7, 90);
    Key("E", "tap");
    drive.Advance(5.2);
    ASSERT_EQ(Character("driving"), true) << Player();
    EXPECT_EQ(Player(), "Car/seat/Player");
    Shot("in_car");

    // Off with the handbrake and up the road.
    const double start = Z("Car");
    Button("Jump", "tap");
    Key("W", "down");
    drive.Advance(4);
    Key("W", "up");
    EXPECT_GT(Z("Car"), start + 6);
    Shot("drive");
    Button("Jump", "down");
    drive.Advance(2);
    Button("Jump", "up");

    // E gets out: 4.5 s later the character stands beside the car again, on its own.
    Key("E", "tap");
    drive.Advance(5.2);
    EXPECT_EQ(Character("driving"), false);
    EXPECT_EQ(Player(), "Player");
    Shot("out_of_car");

    // The axe at the tree north-east of the start fells it four seconds into the chop.
    const auto trees = drive.Get("Terrain", "Terrain", "treeInstances").size();
    Place(4, -15.3, 0);
    Key("Alpha1", "tap");
    drive.Advance(0.7);
    Key("E", "tap");
    drive.Advance(0.5);
    EXPECT_EQ(Character("chopTree"), true);
    Shot("chop");
    drive.Advance(4.2);
    EXPECT_EQ(drive.Get("Terrain", "Terrain", "treeInstances").size(), trees - 1);
    EXPECT_FALSE(drive.Ok({{"cmd", "find"}, {"name", "FallingTree(Clone)"}})["paths"].empty());
    drive.Advance(1.5);  // the felled tree has toppled
    Shot("felled");

    // The rifle, raised with the right button, fired with the left at the glass pane 6 m ahead.
    Place(8, 4, 0);
    Key("Alpha2", "tap");
    drive.Advance(0.7);
    Mouse(1, "down");
    drive.Advance(0.5);
    EXPECT_EQ(Character("rifleAiming"), true);
    Mouse(0, "down");
    drive.Advance(1);
    Mouse(0, "up");
    EXPECT_LT(Character("currentWeapon")["magazine"].get<int>(), 60);
    EXPECT_FALSE(drive.Ok({{"cmd", "find"}, {"name", "BrokenGlass(Clone)"}})["paths"].empty())
        << "the shots did not break the pane";
    Shot("rifle");
    Mouse(1, "up");
}

TEST_F(AdventureScenario, VaultClimbGlideAndTakeCover) {
    // Jump held walking into the low fence vaults it: up, over and down on the far side.
    Place(0, -2, 0);
    Key("W", "down");
    drive.Advance(0.9);
    Button("Jump", "down");
    drive.Advance(1.2);
    Button("Jump", "up");
    Key("W", "up");
    drive.Advance(0.5);
    EXPECT_GT(Z("Player"), 0.5) << "not over the fence";
    EXPECT_NEAR(drive.Get("Player", "Transform", "position")[1].get<double>(), 0, 0.1);
    Shot("vaulted");

    // Jump at the ledge's face climbs onto it, 2.5 m up.
    Place(-14, 10.3, 0);
    Button("Jump", "down");
    drive.Advance(2.2);
    Button("Jump", "up");
    drive.Advance(0.5);
    EXPECT_NEAR(drive.Get("Player", "Transform", "position")[1].get<double>(), 2.5, 0.1)
        << "not on the ledge";
    Shot("climbed");

    // Up to the glider on top, E, and off it goes; with the throttle on its first knock breaks it.
    Key("W", "down");
    for (int i = 0; i < 20 && Character("currGlide").is_null(); ++i) drive.Advance(0.1);
    Key("W", "up");
    Key("E", "tap");
    drive.Advance(1.5);
    ASSERT_EQ(Character("gliding"), true);
    EXPECT_EQ(Player(), "Glider/sitPoint/Player");
    EXPECT_GT(Z("Glider"), 20);
    Shot("gliding");
    Key("W", "down");
    drive.Advance(4);
    Key("W", "up");
    drive.Advance(3);
    EXPECT_EQ(drive.Get("Glider", "FlightScript", "gliderBroken"), true);
    EXPECT_EQ(Character("gliding"), false);
    EXPECT_EQ(Player(), "Player");
    EXPECT_NEAR(drive.Get("Player", "Transform", "position")[1].get<double>(), 0, 0.1)
        << "the character fell";

    // E 7 m from the cover wall slides into cover at it.
    Place(-7, 1, 0);
    Key("E", "tap");
    drive.Advance(1.5);
    EXPECT_EQ(Character("atWall"), true);
    EXPECT_GT(Z("Player"), 6.5);
    Shot("cover");
    Key("H", "tap");
    drive.Advance(0.2);
    EXPECT_EQ(Character("atWall"), false);
}

TEST_F(AdventureScenario, JumpToCoverPauseAndTheEndOfTheRoad) {
    // Facing the wall 3 m off, the jump to cover shows; F puts the character against the door,
    // clear of it, turned about, and the view turns round with him.
    constexpr const char* kJump = "AdventureUI/HUD/OnFoot/HideButton";
    Place(0, -11, 0);
    EXPECT_TRUE(drive.Active(kJump));
    Key("F", "tap");
    drive.Advance(1);
    EXPECT_NEAR(Z("Player"), -8.47, 0.05) << "not against the door's face, clear of it";
    const double yaw = drive.Get("Player", "Transform", "euler")[1].get<double>();
    EXPECT_GT(yaw, 135);
    EXPECT_LT(yaw, 225);
    Shot("cover_jump");

    // Escape pauses the game, P goes on.
    Key("Escape", "tap");
    drive.Advance(0.1);
    EXPECT_TRUE(drive.Active("AdventureUI/PausePanel"));
    EXPECT_EQ(TimeScale(), 0);
    Shot("paused");
    Key("P", "tap");
    drive.Advance(0.1);
    EXPECT_FALSE(drive.Active("AdventureUI/PausePanel"));
    EXPECT_EQ(TimeScale(), 1);

    // Seated in the car the jump is withdrawn: it would pull him out of the seat.
    Place(10.2, -13.7, 90);
    Key("E", "tap");
    drive.Advance(5.2);
    ASSERT_EQ(Character("driving"), true);
    EXPECT_FALSE(drive.Active("AdventureUI/HUD/OnFoot"));

    // The car parked at the end point for two seconds: the screen fades to black, the game stops
    // and the way on comes up; the menu button leads back to the main menu.
    drive.Ok({{"cmd", "set"},
              {"path", "Car"},
              {"type", "Transform"},
              {"field", "position"},
              {"value", {12, 0.9, 33}}});
    drive.Advance(3.5);
    EXPECT_EQ(drive.Get("Ending", "AdventureEnding", "ended"), true);
    EXPECT_FALSE(drive.Active("AdventureUI/HUD"));
    EXPECT_NEAR(drive.Get("AdventureUI/EndFade", "UIImage", "color")[3].get<double>(), 1, 1e-3);
    EXPECT_EQ(TimeScale(), 0);
    EXPECT_TRUE(drive.Active("AdventureUI/EndPanel"));
    Shot("the_end");
    ASSERT_TRUE(drive.Click("AdventureUI/EndPanel/MenuButton"));
    drive.Advance(0.1);
    EXPECT_EQ(drive.Ok({{"cmd", "scene"}})["scene"], "MainMenu");
}

}  // namespace
}  // namespace hh
