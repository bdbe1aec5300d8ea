/*
 * Plays the adventure character through running, cover, doors, cars, gliders, climbing and weapon
 * swaps, with simulated input and boxes placed in front of it. A test taps or holds a key, steps
 * the world and reads the public fields, the animation parameters, the transform parents or,
 * through the type registry, fields that are not public. Animation parameters often lag a step
 * behind the input, which is why many checks follow an extra step. Methods normally called by
 * animations are called by hand. Loops that reuse one character put it back and destroy their
 * props before the next round.
 */
#include "game/gameplay/CharacterControl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationController.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterMover.h"
#include "engine/render/Camera.h"
#include "game/RegisterGame.h"
#include "game/gameplay/CarControl.h"
#include "game/gameplay/DoorController.h"
#include "game/gameplay/FlightScript.h"
#include "tests/support/Expect.h"
#include "tests/support/World.h"

namespace hh {
namespace {

constexpr double kFrame = 1.0 / 50.0;  // one physics step a frame

// The adventure character standing on the ground at the origin, facing +z with the main camera
// behind it, its axe and rifle holstered at their named points.
class CharacterControlTest : public ::testing::Test {
protected:
    CharacterControlTest() : world(kFrame) {
        Input::Reset();
        RegisterGame(TypeRegistry::Instance());
        SceneObject& ground = world.Create("Ground");
        ground.transform().SetPosition({0, -0.5f, 0});
        world.Add<BoxCollider>(ground).SetSize({100, 1, 100});

        SceneObject& eye = world.Create("Main Camera");
        eye.tag = "MainCamera";
        eye.transform().SetPosition({0, 2, -4});
        world.Add<Camera>(eye);

        player = &world.Create("Player");
        player->tag = "Player";
        // Just above the ground's top face at y = 0, so the mover does not start inside it.
        player->transform().SetPosition({0, 0.01f, 0});
        mover = &world.Add<CharacterMover>(*player);
        mover->SetCenter({0, 1, 0});
        mover->SetRadius(0.4f);
        animator = &world.Add<AnimationController>(*player);
        character = &world.Add<CharacterControl>(*player);
        // The control finds these points by name, so they must exist before the first step, when
        // the weapons are put into their holsters.
        for (const char* point : {"axeMountPoint", "shotgunMountPoint", "axeHolster", "shotgunHolster"})
            world.Create(point, player).transform().SetLocalPosition({0, 1, 0});
        // The order is part of the set-up: index 0 is the axe, drawn with key 1, and index 1 the
        // rifle, drawn with key 2.
        for (const char* name : {"axe", "rifle"}) {
            auto weapon = std::make_shared<WeaponInfo>();
            weapon->weaponName = name;
            weapon->weaponTransform = &world.Create(name).transform();
            character->WeaponList.push_back(weapon);
        }
        world.Step(2);
    }
    ~CharacterControlTest() override { Input::Reset(); }

    // Reads a field as JSON through its type record, which reaches fields the test cannot name in
    // C++. The name has to be a registered one, because the result of the lookup is used
    // unchecked.
    Json Field(const char* name) {
        const TypeRecord* record = TypeRegistry::Instance().Find("CharacterControl");
        return record->FindField(name)->Write(character, DefaultValueContext());
    }
    // Null for a weapon that hangs on nothing, so callers that go on to read the name need it
    // holstered or in hand.
    Transform* WeaponParent(std::size_t i) { return character->WeaponList[i]->weaponTransform->parent(); }
    // A key down for one frame.
    void Tap(KeyCode key) {
        Input::TapKey(key);
        world.Step();
    }
    // The position is in world space even when a parent is given, because the parent is set first
    // and SetPosition is not the local setter.
    SceneObject& Box(const char* name, Vector3 position, Vector3 size, SceneObject* parent = nullptr) {
        SceneObject& o = world.Create(name, parent);
        o.transform().SetPosition(position);
        world.Add<BoxCollider>(o).SetSize(size);
        return o;
    }
    // The swap takes half a second, so 0.6 s is enough to finish it. A failed assertion leaves
    // this helper only; the calling test goes on.
    void HoldTheRifle() {
        Tap(KeyCode::Alpha2);
        world.Advance(0.6);
        ASSERT_TRUE(character->usingRifle);
    }

    test::World world;
    SceneObject* player = nullptr;
    CharacterMover* mover = nullptr;
    AnimationController* animator = nullptr;
    CharacterControl* character = nullptr;
};

TEST_F(CharacterControlTest, StartsOnItsFeetWithBothWeaponsHolstered) {
    // Matches the mover's centre, which the fixture puts 1 m above the feet.
    EXPECT_EQ(Field("_distToGround").get<float>(), 1.0f);
    EXPECT_TRUE(character->isGrounded());
    EXPECT_EQ(WeaponParent(0)->gameObject().name, "axeHolster");
    EXPECT_EQ(WeaponParent(1)->gameObject().name, "shotgunHolster");
    EXPECT_EQ(character->_animator.Get(), animator);
}

TEST_F(CharacterControlTest, RunningRampsTheSpeedFromOneToTwoInASecondAndStopsWhenLetGo) {
    Input::PressKey(KeyCode::W);
    world.Advance(0.5);  // the key's axis is at 1 from a third of a second on
    Input::PressKey(KeyCode::LeftShift);
    world.Step(2);  // the animation hears of a frame at the next physics step
    // Shift adds the frame time to the speed each frame, and one frame has been heard of: 1 + 1/50
    // = 1.02. Half a second later 25 more frames make it 1.52.
    EXPECT_NEAR(animator->GetFloat("Speed"), 1.02f, 1e-4f);
    world.Advance(0.5);
    EXPECT_NEAR(animator->GetFloat("Speed"), 1.52f, 0.03f);
    // Unlimited, the speed would be about 2.12 by now, so this also checks the upper limit of 2.
    world.Advance(0.6);
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 2.0f);
    EXPECT_TRUE(character->_run);
    EXPECT_FALSE(animator->GetBool("Stop"));

    // Let go of Shift: "Stop" stands while the blend falls back to 1.5, half a second.
    Input::ReleaseKey(KeyCode::LeftShift);
    world.Step(2);
    EXPECT_TRUE(animator->GetBool("Stop"));
    // With the two steps above, 0.44 s have passed and the blend is still over 1.5. The next
    // check, at 0.64 s, is past the half second.
    world.Advance(0.4);
    EXPECT_TRUE(animator->GetBool("Stop"));
    world.Advance(0.2);
    EXPECT_FALSE(animator->GetBool("Stop"));
    EXPECT_LT(animator->GetFloat("Speed"), 1.5f);
}

TEST_F(CharacterControlTest, ShiftWithBothAxesBlendsNeither) {
    Input::PressKey(KeyCode::W);
    Input::PressKey(KeyCode::D);
    Input::PressKey(KeyCode::LeftShift);
    // Long enough for a blend to have reached 2 on either axis, had one started.
    world.Advance(1.5);
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 1.0f);
    EXPECT_FLOAT_EQ(animator->GetFloat("Strafe"), 1.0f);
    EXPECT_FALSE(animator->GetBool("Stop"));
}

TEST_F(CharacterControlTest, ACoverWallOffersTheSlideOnlyFromFurtherThanFiveMetres) {
    struct Case {
        float metres;
        bool offered;
    };
    SceneObject& wall = Box("wall", {0, 1, 4}, {4, 2, 0.5f});
    // The wall is 0.5 m thick, so its near face is a quarter of a metre closer than the number
    // given: 3.75, 5.75 and 8.75 m, one short of the limit of five and two beyond it.
    for (const Case c : {Case{4, false}, Case{6, true}, Case{9, true}}) {
        wall.transform().SetPosition({0, 1, c.metres});
        world.Step();
        // Clears what the previous case left, so that a true below comes from this press.
        animator->SetBool("SlideToCover", false);
        Tap(KeyCode::E);
        EXPECT_EQ(animator->GetBool("SlideToCover"), c.offered) << c.metres << " m";
        // Only for the frame in which E went down.
        world.Step();
        EXPECT_FALSE(Field("_canSlideToCover").get<bool>()) << c.metres << " m";
    }
}

TEST_F(CharacterControlTest, KickingADoorBreaksItTheWayOfTheFaceAndNothingHappensAtABrokenOne) {
    struct Case {
        const char* faceTag;
        int side;
    };
    // The tag of the face that is hit decides the side: the front breaks the door forward, the
    // back breaks it backward.
    for (const Case c : {Case{"doorFront", 1}, Case{"doorBack", 2}}) {
        SCOPED_TRACE(c.faceTag);
        SceneObject& doorObject = world.Create("Door");
        world.Add<AnimationController>(doorObject);
        world.Add<AudioSource>(doorObject);
        auto& door = world.Add<DoorController>(doorObject);
        // The face sits two levels below the door, and the control must still arrive at the door
        // object itself.
        SceneObject& frame = world.Create("Frame", &doorObject);
        Box("Face", {0, 1, 0.8f}, {1, 2, 0.1f}, &frame).tag = c.faceTag;
        world.Step(2);

        Tap(KeyCode::E);
        EXPECT_EQ(character->currDoor.Get(), &doorObject);
        EXPECT_EQ(door.breakDoorForward, c.side == 1);
        EXPECT_EQ(door.breakDoorBackward, c.side == 2);
        EXPECT_FALSE(door.closedDoor);
        EXPECT_EQ(Field("doorSide").get<int>(), c.side);
        world.Step();
        EXPECT_TRUE(animator->GetBool("KickDoor"));
        // The character cannot turn during the kick, which lasts about half a second; the checks
        // after the wait see the end of both.
        EXPECT_FALSE(Field("canRotate").get<bool>());
        world.Advance(0.52);
        EXPECT_FALSE(animator->GetBool("KickDoor"));
        EXPECT_TRUE(Field("canRotate").get<bool>());

        // Broken now: E again kicks nothing.
        door.breakDoorForward = door.breakDoorBackward = false;
        Tap(KeyCode::E);
        EXPECT_FALSE(door.breakDoorForward || door.breakDoorBackward);
        EXPECT_FALSE(Field("_kickDoor").get<bool>());
        // Both rounds put their door in the same place, so this one has to be gone before the next
        // is built.
        Destroy(&doorObject);
        world.Step();
    }
}

TEST_F(CharacterControlTest, InCoverTheRifleAimsOnPressAndReleaseAndHLeavesCoverAndTheAim) {
    HoldTheRifle();
    SceneObject& wall = Box("wall", {0, 1, 0.9f}, {4, 2, 0.3f});
    wall.transform().SetEulerAngles({0, 30, 0});
    // A second, larger box on the same wall serves as the cover zone. It extends 2 m to each side
    // of the wall's middle, so the character 0.9 m away stands inside it, and entering it is what
    // sets currentWall.
    auto& zone = world.Add<BoxCollider>(wall);
    zone.SetIsTrigger(true);
    zone.SetSize({6, 3, 4});
    world.Advance(0.1);
    // The rest of the test needs this wall, so there is no point in going on without it.
    ASSERT_EQ(character->currentWall.Get(), &wall);

    Tap(KeyCode::E);
    EXPECT_TRUE(character->atWall);
    EXPECT_NEAR(character->currentWallAngleY, 30, 0.01f);
    // Taking cover turns the character to the wall's own angle, here 30 degrees.
    EXPECT_NEAR(player->transform().eulerAngles().y, 30, 0.01f);

    Input::PressMouse(1);
    world.Step();
    EXPECT_TRUE(character->rifleAiming);
    // In cover the aim starts on the press and ends on the release, so it has to last through the
    // frames between them.
    world.Advance(0.3);
    EXPECT_TRUE(character->rifleAiming);
    EXPECT_EQ(animator->GetFloat("AimHeight"), 0.0f);
    Input::ReleaseMouse(1);
    world.Step();
    EXPECT_FALSE(character->rifleAiming);

    // Raises the rifle again, so that H has both the cover and the aim to end. The button stays
    // down through the tap.
    Input::PressMouse(1);
    world.Step();
    ASSERT_TRUE(character->rifleAiming);
    Tap(KeyCode::H);
    EXPECT_FALSE(character->atWall);
    EXPECT_FALSE(character->rifleAiming);
    // Out of cover the held button aims again, as it does in the open.
    world.Step();
    EXPECT_TRUE(character->rifleAiming);
    Input::ReleaseMouse(1);
    world.Step();
    EXPECT_FALSE(character->rifleAiming);
}

TEST_F(CharacterControlTest, TheAimHeightFollowsTheMouseAndIsLevelWhileAiming) {
    HoldTheRifle();
    Input::MoveMouse({0, 40});  // "Mouse Y" 4 for one frame
    world.Step();
    world.Step();
    // The axis value 4, the frame time 0.02 and a factor of 4 give 0.32. The second step adds
    // nothing, as the mouse moved for one frame; it lets the animation hear the value.
    EXPECT_NEAR(animator->GetFloat("AimHeight"), 4 * kFrame * 4, 1e-4);
    Input::PressMouse(1);
    world.Step(3);  // raised in the first frame, level in the second, heard in the third
    EXPECT_TRUE(character->rifleAiming);
    EXPECT_EQ(animator->GetFloat("AimHeight"), 0.0f);
    EXPECT_TRUE(animator->GetBool("Aiming"));
}

TEST_F(CharacterControlTest, WeaponSwapsTakeHalfASecondAndTheWeaponInHandIsNotDrawnAgain) {
    Tap(KeyCode::Alpha2);
    EXPECT_EQ(character->currentWeapon, character->WeaponList[1]);
    EXPECT_TRUE(animator->GetBool("SwapShotGun"));
    EXPECT_FALSE(character->usingRifle);
    // With the step in the tap this is 0.46 s into the swap, just short of its end; the next wait
    // takes it to 0.56 s.
    world.Advance(0.44);
    EXPECT_FALSE(character->usingRifle);
    world.Advance(0.1);
    EXPECT_TRUE(character->usingRifle);
    EXPECT_FALSE(character->usingAxe);
    EXPECT_FALSE(animator->GetBool("SwapShotGun"));
    EXPECT_EQ(WeaponParent(1)->gameObject().name, "shotgunMountPoint");

    Tap(KeyCode::Alpha1);
    // Unlike the rifle, the axe counts as in use from the key press. The rifle goes back to its
    // holster at once, while the axe still takes half a second to reach the hand.
    EXPECT_TRUE(character->usingAxe);
    EXPECT_FALSE(character->usingRifle);
    EXPECT_EQ(character->currentWeapon, character->WeaponList[0]);
    EXPECT_EQ(WeaponParent(1)->gameObject().name, "shotgunHolster");
    EXPECT_EQ(WeaponParent(0)->gameObject().name, "axeHolster");
    world.Advance(0.55);
    EXPECT_EQ(WeaponParent(0)->gameObject().name, "axeMountPoint");
    EXPECT_FALSE(animator->GetBool("SwapAxe"));

    // 1 with the axe in hand: no swap starts.
    Tap(KeyCode::Alpha1);
    EXPECT_FALSE(animator->GetBool("SwapAxe"));
    EXPECT_EQ(WeaponParent(0)->gameObject().name, "axeMountPoint");
}

TEST_F(CharacterControlTest, GettingIntoAndOutOfACarTakesFourAndAHalfSecondsEach) {
    // The low car differs only in the animation asked for; the rest of the sequence has to be the
    // same.
    for (const bool low : {false, true}) {
        SCOPED_TRACE(low ? "low car" : "car");
        SceneObject& car = Box("Car", {0, 1, 1.5f}, {2, 1.5f, 1});
        car.tag = "carDoor";
        auto& control = world.Add<CarControl>(car);
        control.lowDoors = low;
        // The control looks up sitPoint, seat and carCamPoint by name below the car. sitPoint
        // stands beside the car, and the character passes through it both ways.
        SceneObject& sitPoint = world.Create("sitPoint", &car);
        sitPoint.transform().SetPosition({-1.5f, 0, 1.5f});
        SceneObject& seat = world.Create("seat", &car);
        seat.transform().SetLocalPosition({0, -0.2f, 0});
        SceneObject& camPoint = world.Create("carCamPoint", &car);
        world.Step(2);

        Tap(KeyCode::E);
        EXPECT_EQ(character->currCar.Get(), &car);
        world.Step();
        EXPECT_EQ(animator->GetBool("GetInLowCar"), low);
        EXPECT_EQ(animator->GetBool("GetInCar"), !low);

        // The getting-in animation calls it.
        character->GetInCar();
        // The mover is off from here until the character is out again, so that it does not move a
        // character who is carried by the car.
        EXPECT_FALSE(mover->enabled());
        EXPECT_TRUE(control.openDoor);
        EXPECT_EQ(character->carCamPoint.Get(), &camPoint);
        EXPECT_EQ(player->transform().parent(), &sitPoint.transform());
        test::ExpectNear(player->transform().position(), sitPoint.transform().position(), 1e-4f);
        // Just short of the 4.5 seconds; the next 0.12 s cross that point, and only then does the
        // character drive and the door close.
        world.Advance(4.4);
        EXPECT_FALSE(character->driving);
        world.Advance(0.12);
        EXPECT_TRUE(character->driving);
        EXPECT_FALSE(control.openDoor);
        EXPECT_EQ(player->transform().parent(), &seat.transform());

        Tap(KeyCode::E);
        // Driving ends with the key press, but the character stays on the seat until GetOutCar has
        // run its 4.5 seconds.
        EXPECT_FALSE(character->driving);
        world.Step();
        EXPECT_FALSE(animator->GetBool("GetInCar") || animator->GetBool("GetInLowCar"));
        character->GetOutCar();
        EXPECT_EQ(player->transform().parent(), &seat.transform());
        EXPECT_TRUE(control.openDoor);
        EXPECT_EQ(character->carCamPoint.Get(), nullptr);
        world.Advance(4.4);
        EXPECT_FALSE(mover->enabled());
        world.Advance(0.12);
        EXPECT_TRUE(mover->enabled());
        EXPECT_FALSE(control.openDoor);
        EXPECT_EQ(player->transform().parent(), nullptr);
        test::ExpectNear(player->transform().position(), sitPoint.transform().position(), 1e-4f);
        EXPECT_TRUE(Field("canRotate").get<bool>());

        // Back to the starting place without rotation, so that the second car is met exactly like
        // the first.
        player->transform().SetPositionAndRotation({0, 0.01f, 0}, Quaternion(1, 0, 0, 0));
        Destroy(&car);
        world.Step(2);
    }
}

TEST_F(CharacterControlTest, MountingAGliderSeatsTheCharacterUnlessItIsBroken) {
    for (const bool broken : {true, false}) {
        SCOPED_TRACE(broken ? "broken" : "whole");
        SceneObject& glider = Box("Glider", {0, 1, 0.9f}, {2, 0.2f, 0.4f});
        glider.tag = "glider";
        world.Add<FlightScript>(glider).gliderBroken = broken;
        SceneObject& sitPoint = world.Create("sitPoint", &glider);
        world.Step(2);
        Tap(KeyCode::E);
        EXPECT_EQ(character->currGlide.Get(), &glider);
        // A broken glider is still recorded as the current one, but it neither seats the character
        // nor turns its mover off.
        EXPECT_EQ(character->gliding, !broken);
        world.Step();
        EXPECT_EQ(animator->GetBool("Glider"), !broken);
        EXPECT_EQ(mover->enabled(), broken);
        if (!broken) {
            EXPECT_EQ(player->transform().parent(), &sitPoint.transform());
            // Getting off takes effect within the call; no step is needed before the checks.
            character->GetOfGlider();
            EXPECT_FALSE(character->gliding);
            EXPECT_EQ(character->currGlide.Get(), nullptr);
            EXPECT_EQ(player->transform().parent(), nullptr);
            EXPECT_TRUE(mover->enabled());
        }
        player->transform().SetPositionAndRotation({0, 0.01f, 0}, Quaternion(1, 0, 0, 0));
        Destroy(&glider);
        world.Step(2);
    }
}

TEST_F(CharacterControlTest, ObstaclesAndClimbingSpotsAskForTheVaultAndTheClimbWhileJumpIsHeld) {
    struct Case {
        const char* tag;
        const char* parameter;
    };
    // The tag decides the move: a wall is vaulted, a jumpUpZone is climbed.
    for (const Case c : {Case{"wall", "JumpOverObstcle"}, Case{"jumpUpZone", "JumpUpHigh"}}) {
        SCOPED_TRACE(c.tag);
        SceneObject& obstacle = Box("Obstacle", {0, 0.6f, 0.9f}, {2, 1.2f, 0.3f});
        obstacle.tag = c.tag;
        world.Step(2);
        // Standing in front of the obstacle is not enough; the request needs Jump as well.
        EXPECT_FALSE(animator->GetBool(c.parameter));
        Input::PressButton("Jump");
        world.Step(2);
        EXPECT_TRUE(animator->GetBool(c.parameter));
        // The animation's TurnOnCollider ends it.
        Input::ReleaseButton("Jump");
        // Jump is let go first, because holding it in front of the obstacle would ask for the move
        // again.
        character->TurnOnCollider();
        world.Step();
        EXPECT_FALSE(animator->GetBool(c.parameter));
        Destroy(&obstacle);
        world.Step();
    }
}

}  // namespace
}  // namespace hh
