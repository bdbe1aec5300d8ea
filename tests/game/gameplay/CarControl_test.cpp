/*
 * Runs CarControl in a small physics world and checks what it does to the wheels, exhausts, engine
 * sound and door animation. The fixture builds the car, fills in the control's public fields by
 * hand and lets a second pass. A test then seats the driver, changes input or a field, steps the
 * world and reads the neighbouring components back. Most results show only after a step, because
 * the control acts frame by frame; the gear table is the exception and is asked directly.
 */
#include "game/gameplay/CarControl.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/animation/AnimationController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/ParticleEmitter.h"
#include "game/RegisterGame.h"
#include "game/gameplay/CharacterControl.h"
#include "tests/support/World.h"

namespace hh {
namespace {

// Silent sound at 1000 samples a second, so the length follows from the number of zeros: 2 seconds
// is 2000 samples. The engine tests rely on these lengths for their timing.
std::shared_ptr<AudioClip> Clip(const char* name, float seconds) {
    return std::make_shared<AudioClip>(
        name, std::vector<float>(static_cast<std::size_t>(seconds * 1000), 0.0f), 1, 1000);
}

// A 1000 kg car resting on its two front wheels and two free rear ones, with two exhaust
// emitters, a looping engine source and the player's controller beside it, not yet seated.
class CarControlTest : public ::testing::Test {
protected:
    CarControlTest() : world(1.0 / 50.0) {
        // Input is global, so a key left down by one test would drive the car in the next. It is
        // cleared here and again in the destructor.
        Input::Reset();
        RegisterGame(TypeRegistry::Instance());
        SceneObject& ground = world.Create("Ground");
        ground.transform().SetPosition({0, -0.5f, 0});
        world.Add<BoxCollider>(ground).SetSize({400, 1, 400});

        SceneObject& player = world.Create("Player");
        player.tag = "Player";
        character = &world.Add<CharacterControl>(player);

        car = &world.Create("Car");
        // The ground's top face is at y = 0. The wheel centres hang 0.3 below the car's, at 0.6,
        // so with a radius of 0.35 they start 0.25 above the ground.
        car->transform().SetPosition({0, 0.9f, 0});
        world.Add<BoxCollider>(*car).SetSize({2, 0.5f, 4});
        body = &world.Add<RigidBody>(*car);
        body->mass = 1000;
        world.Add<AnimationController>(*car);
        audio = &world.Add<AudioSource>(*car);
        audio->loop = true;
        // Front left, front right, rear left, rear right. Keep this order: indexes 0 and 1 are
        // handed to the control, and index 2 is read as a wheel without drive.
        const Vector3 corners[4] = {
            {-0.9f, -0.3f, 1.4f}, {0.9f, -0.3f, 1.4f}, {-0.9f, -0.3f, -1.4f}, {0.9f, -0.3f, -1.4f}};
        for (int i = 0; i < 4; ++i) {
            SceneObject& w = world.Create("Wheel", car);
            w.transform().SetLocalPosition(corners[i]);
            wheels[i] = &world.Add<WheelCollider>(w);
            wheels[i]->radius = 0.35f;
        }
        control = &world.Add<CarControl>(*car);
        control->FrontLeftWheel = wheels[0];
        control->FrontRightWheel = wheels[1];
        control->GearRatio = {2};
        control->minEmission = 5;
        control->maxEmission = 50;
        control->engineStart = Clip("start", 1);
        control->engineIdle = Clip("idle", 2);
        control->engineStop = Clip("stop", 1);
        for (int i = 0; i < 2; ++i) {
            fumes[i] = &world.Add<ParticleEmitter>(world.Create("Exhaust", car));
            control->fumes.push_back(fumes[i]);
        }
        // One second at 50 steps a second, so that the car has dropped onto its wheels and the
        // control has started before a test begins.
        world.Step(50);
    }
    ~CarControlTest() override { Input::Reset(); }

    // Both fields are needed, since a character driving another car leaves this one idle. Setting
    // them directly skips the animated way into the seat.
    void Seat() {
        character->driving = true;
        character->currCar = car;
    }

    // The pointers below refer to objects made in this world and are good only while it lives.
    test::World world;
    CharacterControl* character = nullptr;
    SceneObject* car = nullptr;
    RigidBody* body = nullptr;
    AudioSource* audio = nullptr;
    WheelCollider* wheels[4] = {};
    ParticleEmitter* fumes[2] = {};
    CarControl* control = nullptr;
};

TEST_F(CarControlTest, ACarNobodyDrivesShowsNoExhaustAndKeepsItsBrakesAsLastSet) {
    EXPECT_EQ(wheels[0]->brakeTorque, 300);
    EXPECT_EQ(wheels[1]->brakeTorque, 300);
    for (ParticleEmitter* f : fumes) {
        EXPECT_FALSE(f->emitting);
        EXPECT_EQ(f->rateOverTime, 5);
    }
    // The set-up leaves 300 here, so 120 would be overwritten if the control still wrote its
    // brakes with nobody driving.
    wheels[0]->brakeTorque = wheels[1]->brakeTorque = 120;
    Input::PressKey(KeyCode::W);
    world.Advance(1);
    EXPECT_EQ(wheels[0]->brakeTorque, 120);
    EXPECT_EQ(wheels[0]->motorTorque, 0);
    EXPECT_FALSE(fumes[0]->emitting);
    EXPECT_FALSE(audio->isPlaying());

    // Someone else's car being driven does not make this one go either.
    character->driving = true;
    character->currCar = &world.Create("OtherCar");
    world.Advance(0.5);
    EXPECT_EQ(wheels[0]->motorTorque, 0);
}

TEST_F(CarControlTest, TheThrottleDrivesBothFrontWheelsThroughTheGearAndTheStickSteersThem) {
    struct Case {
        float ratio;
        KeyCode pedal;
        KeyCode steer;
        float torque, steerDegrees;
    };
    Seat();
    // Full throttle gives 600 divided by the gear ratio: 600 / 2 = 300 and 600 / 4 = 150. S turns
    // the sign of the torque, and the steering reaches 25 degrees either way in both gears.
    for (const Case c : {Case{2, KeyCode::W, KeyCode::D, 300, 25}, Case{4, KeyCode::W, KeyCode::A, 150, -25},
                         Case{2, KeyCode::S, KeyCode::D, -300, 25}}) {
        control->GearRatio = {c.ratio};
        Input::PressKey(c.pedal);
        Input::PressKey(c.steer);
        world.Advance(0.5);  // the key axes are full after a third of a second
        for (WheelCollider* w : {wheels[0], wheels[1]}) {
            EXPECT_FLOAT_EQ(w->motorTorque, c.torque) << c.ratio;
            EXPECT_FLOAT_EQ(w->steerAngle, c.steerDegrees) << c.ratio;
        }
        EXPECT_EQ(wheels[2]->motorTorque, 0);
        EXPECT_TRUE(fumes[0]->emitting);
        // This holds for S too, so the smoke follows the size of the throttle and not its sign,
        // rising from 5 towards 50.
        EXPECT_GT(fumes[0]->rateOverTime, 40);
        Input::ReleaseKey(c.pedal);
        Input::ReleaseKey(c.steer);
        // Lets the axes return to zero and the smoke thin out, so that the next case does not
        // start from this one's input.
        world.Advance(1);
    }
    EXPECT_NEAR(fumes[0]->rateOverTime, 5, 0.5f);
}

TEST_F(CarControlTest, TheEnginePitchRisesWithTheWheelsAndNeverPassesTwo) {
    // The low maximum makes the pitch limit easy to reach within three seconds.
    control->MaxEngineRPM = 50;
    control->GearRatio = {0.5f};
    // The set-up leaves the brakes at 300, which would work against the motor here.
    wheels[0]->brakeTorque = wheels[1]->brakeTorque = 0;
    Seat();
    world.Step();
    EXPECT_NEAR(audio->pitch, 1, 0.05f);
    Input::PressKey(KeyCode::W);
    world.Advance(3);
    // With the engine beyond twice its maximum, that is above 100, a pitch of exactly 2 can only
    // be the upper limit.
    EXPECT_GT(control->EngineRPM, 2 * control->MaxEngineRPM);
    EXPECT_FLOAT_EQ(audio->pitch, 2);
}

TEST_F(CarControlTest, JumpHoldsTheBrakesAndLettingGoReleasesThem) {
    Seat();
    Input::PressButton("Jump");
    world.Step();
    world.Step();
    EXPECT_EQ(wheels[0]->brakeTorque, 300);
    Input::ReleaseButton("Jump");
    world.Step();
    EXPECT_EQ(wheels[0]->brakeTorque, 0);
    EXPECT_EQ(wheels[1]->brakeTorque, 0);
}

TEST_F(CarControlTest, TheEngineStartsIntoItsIdleAndStopsIntoSilence) {
    Seat();
    world.Step();
    EXPECT_EQ(audio->clip, control->engineStart);
    // The change to the idle falls between 0.65 and 0.75 s after the start, before the one-second
    // start clip has run out.
    world.Advance(0.65);
    EXPECT_EQ(audio->clip, control->engineStart);
    world.Advance(0.1);
    EXPECT_EQ(audio->clip, control->engineIdle);

    character->driving = false;
    // Leaving the seat is not enough to stop the engine; this flag asks for it, and the control
    // clears it once it has acted.
    control->engineStopped = true;
    world.Step();
    EXPECT_FALSE(control->engineStopped);
    EXPECT_EQ(audio->clip, control->engineStop);
    EXPECT_EQ(wheels[0]->brakeTorque, 300);
    world.Advance(0.75);
    EXPECT_FALSE(audio->isPlaying());
    EXPECT_EQ(audio->clip, nullptr);
}

TEST_F(CarControlTest, StoppingWhileTheEngineStartsLeavesNoIdleRunning) {
    Seat();
    world.Step();
    ASSERT_EQ(audio->clip, control->engineStart);
    character->driving = false;
    control->engineStopped = true;
    // Long enough for the pending change to the idle to come due. If stopping did not cancel it,
    // the idle clip would be playing by now.
    world.Advance(2);
    EXPECT_FALSE(audio->isPlaying());
    EXPECT_EQ(audio->clip, nullptr);
}

TEST_F(CarControlTest, AGearOutsideTheTableDrivesInTheFirstWithOneLogLine) {
    struct Case {
        std::vector<float> ratios;
        int gear;
        float torque;
        const char* line;
    };
    // A gear beyond either end of the table falls back to the first ratio, so gear 3 of {2} gives
    // 600 / 2 = 300. An empty table or a ratio of 0 gives no torque instead of a division by zero.
    for (const Case& c : {Case{{2, 4}, 1, 150, nullptr}, Case{{2}, 3, 300, "has no gear 3"},
                          Case{{2}, -1, 300, "has no gear -1"}, Case{{}, 0, 0, "has no GearRatio"},
                          Case{{0}, 0, 0, "has the ratio 0"}}) {
        control->GearRatio = c.ratios;
        control->CurrentGear = c.gear;
        // Drops lines from the set-up and the previous case, so that the count below belongs to
        // this case alone.
        world.TakeLog();
        EXPECT_FLOAT_EQ(control->MotorTorqueFor(1), c.torque) << c.gear;
        // The second call must give the same torque without logging again.
        EXPECT_FLOAT_EQ(control->MotorTorqueFor(1), c.torque) << c.gear;
        const auto log = world.TakeLog();
        // A case without an expected line must not log anything that mentions CarControl.
        EXPECT_EQ(test::CountLines(log, c.line ? c.line : "CarControl"), c.line ? 1 : 0) << c.gear;
    }
}

TEST_F(CarControlTest, TheDoorAnimationFollowsOpenDoor) {
    auto* animator = car->GetComponent<AnimationController>();
    control->openDoor = true;
    // One step for the control to pass the flag on and another for the animation to take it up.
    world.Step(2);
    EXPECT_TRUE(animator->GetBool("Open"));
    control->openDoor = false;
    world.Step(2);
    EXPECT_FALSE(animator->GetBool("Open"));
}

}  // namespace
}  // namespace hh
