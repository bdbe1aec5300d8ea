/*
 * Plays a PlayerController through simulated keys, direct calls and messages in a small physics
 * world, then checks the character's position, the controller's fields and the log. The movement
 * tests share one pattern: turn the camera, hold keys, let world time pass and compare positions,
 * so they cover input, camera heading and collision together. The damage and crouch tests reach
 * the same operations both from code and through the type registry with JSON arguments.
 */
#include "kits/player/PlayerController.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterMover.h"
#include "engine/render/Camera.h"
#include "kits/player/RegisterKitPlayer.h"
#include "tests/support/Expect.h"
#include "tests/support/World.h"

namespace hh {
namespace {

using test::ExpectNear;

// A player standing on a 40 m floor whose top is at y = 0, one physics step per frame, with a
// main camera that looks along +z until a test turns it.
class PlayerControllerTest : public ::testing::Test {
protected:
    // The floor box is 1 m high and centred at y = -0.5, which puts its top at 0. The player
    // starts at 1.01, a centimetre above the height of 1 at which the tests expect it to rest, and
    // one step runs before a test begins.
    PlayerControllerTest() {
        RegisterKitPlayer(TypeRegistry::Instance());
        Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
        camera.tag = "MainCamera";
        world.Add<Camera>(camera);
        player.transform().SetPosition({0, 1.01f, 0});
        world.Add<CharacterMover>(player);
        world.Step();
    }

    void Box(const char* name, Vector3 position, Vector3 size) {
        SceneObject& o = world.Create(name);
        o.transform().SetPosition(position);
        world.Add<BoxCollider>(o).SetSize(size);
    }
    void Hold(std::initializer_list<KeyCode> keys) {
        for (KeyCode k : keys) Input::PressKey(k);
    }
    Vector3 Position() const { return player.transform().position(); }
    // Metres a second over `seconds`, after the axes have had time to reach full value.
    Vector3 VelocityOver(double seconds) {
        world.Advance(0.5);
        const Vector3 from = Position();
        world.Advance(seconds);
        return (Position() - from) / static_cast<float>(seconds);
    }

    // The world has to stay first: the members below are initialised from it in this order. The
    // controller is therefore already on the player when the constructor body adds the
    // CharacterMover.
    test::World world{0.02};
    SceneObject& camera = world.Create("Camera");
    SceneObject& player = world.Create("Player");
    PlayerController& controller = world.Add<PlayerController>(player);
};

TEST_F(PlayerControllerTest, WalksRunsAndCrouchesWhereTheCameraLooks) {
    struct Case {
        const char* what;
        std::vector<KeyCode> keys;
        float cameraYaw;
        bool crouching;
        Vector3 velocity;
    };
    // Walking is 2 m/s, running 4 and crouching 1, and crouching wins even with left shift held. A
    // diagonal is no faster than a straight walk: 2 / √2 = 1.414 on each axis. With the camera
    // turned 90 degrees, forward becomes +x and right becomes -z.
    const Case cases[] = {
        {"walks forward", {KeyCode::W}, 0, false, {0, 0, 2}},
        {"runs with left shift", {KeyCode::W, KeyCode::LeftShift}, 0, false, {0, 0, 4}},
        {"steps back and aside", {KeyCode::S, KeyCode::D}, 0, false, {1.414f, 0, -1.414f}},
        {"forward is where the camera looks", {KeyCode::W}, 90, false, {2, 0, 0}},
        {"the camera's right is right", {KeyCode::D}, 90, false, {0, 0, -2}},
        {"crouching is slower", {KeyCode::W, KeyCode::LeftShift}, 0, true, {0, 0, 1}},
    };
    // The player is not put back between cases. The longest stretch is the first two, about 3 m
    // and then 6 m along z, which stays well inside the floor's 20 m half width.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        camera.transform().SetEulerAngles({25, c.cameraYaw, 0});  // its pitch must not matter
        controller.isCrouching = c.crouching;
        for (KeyCode k : c.keys) Input::PressKey(k);
        ExpectNear(VelocityOver(1), c.velocity, 0.05f);
        EXPECT_NEAR(Position().y, 1, 0.02f);
        // Releasing the keys and waiting half a second keeps one case's movement out of the next
        // one's measurement.
        for (KeyCode k : c.keys) Input::ReleaseKey(k);
        world.Advance(0.5);
    }
}

TEST_F(PlayerControllerTest, TheMovementLockHoldsThePlayerStillUnderInput) {
    Hold({KeyCode::W, KeyCode::LeftShift});
    controller.SetMovementLock(true);
    const Vector3 before = Position();
    world.Advance(1);
    // Exact equality on all three axes, so not even a slight drift passes while the lock is on.
    EXPECT_EQ(Position(), before);
    EXPECT_FALSE(controller.canMove());

    controller.SetMovementLock(false);
    // The keys were never released, so lifting the lock alone must bring back the run; 3.9 sits
    // just under its 4 m/s.
    EXPECT_GT(VelocityOver(1).z, 3.9f);
}

TEST_F(PlayerControllerTest, SlidesAlongAWallAndNeverClimbsIt) {
    Box("Wall", {3, 1.5f, 0}, {2, 3, 20});  // its face at x = 2, 3 m high
    world.Step();
    camera.transform().SetEulerAngles({0, 45, 0});
    Hold({KeyCode::W});
    world.Advance(3);
    // Into the wall at 45 degrees: stopped at the face, the along-wall part goes on.
    EXPECT_NEAR(Position().x, 1.5f, 0.03f);
    // At 45 degrees the 2 m/s splits into 1.414 m/s along each axis, so 3 s give at most about 4.2
    // m along the wall. The bound of 2.5 leaves room for the start and for some loss at the wall.
    EXPECT_GT(Position().z, 2.5f);
    EXPECT_NEAR(Position().y, 1, 0.02f);

    // Now straight into the wall, with no part of the motion left to slide: x and height must both
    // hold.
    camera.transform().SetEulerAngles({0, 90, 0});
    world.Advance(2);
    EXPECT_NEAR(Position().x, 1.5f, 0.03f);
    EXPECT_NEAR(Position().y, 1, 0.02f);
}

TEST_F(PlayerControllerTest, FallsOntoTheFloorUnderGravity) {
    player.transform().SetPosition({0, 4, 0});
    world.Advance(0.3);
    EXPECT_LT(Position().y, 3.8f);
    world.Advance(1.5);
    EXPECT_NEAR(Position().y, 1, 0.02f);
}

TEST_F(PlayerControllerTest, CrouchInputSetsTheStateAndLogsIt) {
    struct Case {
        bool crouch;
        const char* line;
    };
    for (const Case& c : {Case{true, "Coruch Input True"}, Case{false, "Coruch Input False"}}) {
        SCOPED_TRACE(c.line);
        // Emptying the log first lets the check below demand exactly one line. That line is
        // compared whole, so a change to the logged text must be made here too.
        world.TakeLog();
        controller.CrouchInput(c.crouch);
        EXPECT_EQ(controller.isCrouching, c.crouch);
        EXPECT_EQ(world.TakeLog(), std::vector<std::string>{c.line});
    }
    // The same through the registry, as a button binding or the drive protocol calls it.
    const Json arg = true;
    // The OpArg is given the address of the JSON value, which is why that value is a named local
    // that outlives the call.
    controller.type().FindOp("CrouchInput")->Call(&controller, OpArg{nullptr, &arg}, DefaultValueContext());
    EXPECT_TRUE(controller.isCrouching);
    EXPECT_EQ(world.TakeLog(), std::vector<std::string>{"Coruch Input True"});
}

TEST_F(PlayerControllerTest, TheTakeDamageMessageReachesItWithItsRecord) {
    SceneObject& neighbour = world.Create("Neighbour");
    world.TakeLog();
    player.SendMessage("TakeDamage",
                       std::any(DamageInfo(30, true, false, &neighbour.transform(), 7, {1, 2, 3}, "punch")));
    // Health starts at 100, so 30 damage leaves 70. The 200 sent further down would give -130
    // without the stop at 0.
    EXPECT_EQ(controller.health, 70);
    const DamageInfo& got = controller.lastDamage;
    EXPECT_EQ(got.value, 30);
    EXPECT_TRUE(got.ignoreDefense);
    EXPECT_FALSE(got.activeRagdoll);
    EXPECT_EQ(got.sender.Get(), &neighbour.transform());
    EXPECT_EQ(got.recoilId, 7);
    EXPECT_EQ(got.hitPosition, Vector3(1, 2, 3));
    EXPECT_EQ(got.attackName, "punch");
    EXPECT_TRUE(world.LogHas("Player took 30 damage from punch, health 70"));

    // From data the record is an object of its fields; health stops at 0.
    const Json record = {{"value", 200}, {"sender", "@Neighbour"}};
    controller.type().FindOp("TakeDamage")->Call(&controller, OpArg{nullptr, &record}, DefaultValueContext());
    EXPECT_EQ(controller.health, 0);
    EXPECT_EQ(controller.lastDamage.sender.Get(), &neighbour.transform());
    // The second record names no attack, and the first hit's "punch" must not linger: each hit
    // replaces the whole record.
    EXPECT_EQ(controller.lastDamage.attackName, "");
}

TEST_F(PlayerControllerTest, InstanceIsTheActiveControllerOfTheScene) {
    EXPECT_EQ(PlayerController::Instance(), &controller);
    player.SetActive(false);
    EXPECT_EQ(PlayerController::Instance(), nullptr);
}

}  // namespace
}  // namespace hh
