/*
 * Checks a breakable door, which copies its three flags to its animator and plays a breaking
 * sound, and a ball whose DoorSound knocks on what it lands on. The door tests share a fixture
 * that builds one door, then set flags or call DoorSound() and advance time. The clips are silent
 * and made in memory, so the tests judge sound by the AudioSource's clip, playing state and time.
 */
#include "game/gameplay/DoorController.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/animation/AnimationController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "game/RegisterGame.h"
#include "game/gameplay/DoorSound.h"
#include "tests/support/GameRegistered.h"
#include "tests/support/World.h"

namespace hh {
namespace {

// One channel of zeros at 1000 samples a second, so the length in seconds is exact: Clip("knock",
// 5) holds 5000 samples.
std::shared_ptr<AudioClip> Clip(const char* name, float seconds) {
    return std::make_shared<AudioClip>(
        name, std::vector<float>(static_cast<std::size_t>(seconds * 1000), 0.0f), 1, 1000);
}

using Registered = test::GameRegistered;

// A breakable door as the kicking character finds it: animation controller, audio source, and
// a one-second breaking sound.
class BreakableDoorTest : public ::testing::Test, private Registered {
protected:
    void SetUp() override {
        SceneObject& o = world.Create("CellarDoor");
        animator = &world.Add<AnimationController>(o);
        audio = &world.Add<AudioSource>(o);
        door = &world.Add<DoorController>(o);
        door->doorBreak = Clip("break", 1);
        world.Step();
    }

    test::World world;
    AnimationController* animator = nullptr;
    AudioSource* audio = nullptr;
    DoorController* door = nullptr;
};

TEST_F(BreakableDoorTest, StartsShutAndMirrorsItsFlagsEveryPhysicsStep) {
    EXPECT_TRUE(door->closedDoor);
    // The advance has to cover a physics step, since the flags reach the animator there and not
    // when they are assigned.
    world.Advance(0.05);
    EXPECT_TRUE(animator->GetBool("closedDoor"));
    EXPECT_FALSE(animator->GetBool("breakDoorForward"));
    EXPECT_FALSE(animator->GetBool("breakDoorBackward"));

    struct Case {
        bool forward, backward;
    };
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        door->breakDoorForward = c.forward;
        door->breakDoorBackward = c.backward;
        door->closedDoor = false;
        world.Advance(0.05);
        EXPECT_EQ(animator->GetBool("breakDoorForward"), c.forward);
        EXPECT_EQ(animator->GetBool("breakDoorBackward"), c.backward);
        EXPECT_FALSE(animator->GetBool("closedDoor"));
    }

    // Parameters written from elsewhere are put back at the next step: the door's flags rule.
    animator->SetBool("closedDoor", true);
    world.Advance(0.05);
    EXPECT_FALSE(animator->GetBool("closedDoor"));
}

TEST_F(BreakableDoorTest, TheBreakingSoundPlaysOnceThroughAndIgnoresRepeats) {
    door->DoorSound();
    EXPECT_TRUE(audio->isPlaying());
    EXPECT_EQ(audio->clip, door->doorBreak);

    world.Advance(0.6);
    const float into = audio->time();
    door->DoorSound();  // a second kick while it plays
    EXPECT_GE(audio->time(), into) << "not restarted";
    // This brings the total to 1.1 s, past the end of the one-second clip. Had the second kick
    // restarted it at 0.6 s, it would run until 1.6 s and still be playing here.
    world.Advance(0.5);
    EXPECT_FALSE(audio->isPlaying()) << "stopped at the end of the first one";

    door->DoorSound();
    EXPECT_TRUE(audio->isPlaying()) << "a kick after it ended plays it again";
}

TEST(DoorSoundTest, KnocksOnlyOnObjectsNamedDoor) {
    Registered registered;
    struct Case {
        const char* name;
        bool knocks;
    };
    // The name has to begin with "Door": "DoorLeaf" knocks, while "BackDoor" merely contains the
    // word and stays silent.
    for (const Case c :
         {Case{"DoorLeaf", true}, Case{"Door", true}, Case{"BackDoor", false}, Case{"Wall", false}}) {
        SCOPED_TRACE(c.name);
        test::World world;
        SceneObject& target = world.Create(c.name);
        target.transform().SetPosition({0, 0, 0});
        // The slab's top is at y = 0.5 and the ball's underside starts at 1.25, so the ball falls
        // 0.75 m and lands well within the 1.5 s advanced below.
        world.Add<BoxCollider>(target).SetSize({4, 1, 4});

        SceneObject& ball = world.Create("Ball");
        ball.transform().SetPosition({0, 1.5f, 0});
        world.Add<SphereCollider>(ball).SetRadius(0.25f);
        world.Add<RigidBody>(ball);
        auto& audio = world.Add<AudioSource>(ball);
        auto& knock = world.Add<DoorSound>(ball);
        // Five seconds outlast the whole advance, so a knock begun on landing is still playing
        // when it is checked.
        knock.doorSound = Clip("knock", 5);

        world.Advance(1.5);
        EXPECT_EQ(audio.isPlaying(), c.knocks);
        // The source gets its clip from the knock itself, so a clip that is still null shows that
        // no knock was started at all, not merely that one has ended.
        EXPECT_EQ(audio.clip != nullptr, c.knocks);
    }
}

}  // namespace
}  // namespace hh
