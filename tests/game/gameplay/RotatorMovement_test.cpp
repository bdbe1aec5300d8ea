/*
 * Checks a door that swings open, stands and swings back, and the rules for who may start it.
 * DoorTest builds the doorway, and the tests put a character into the trigger or call UnlockDoor
 * directly, then read the door's yaw, direction, clip and offered button. The level in the
 * ScriptManager decides what the player is offered. A cycle lasts eight seconds and ignores new
 * openings meanwhile, so tests that need a second one wait the first out.
 */
#include "game/gameplay/RotatorMovement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/RigidBody.h"
#include "game/RegisterGame.h"
#include "game/gameplay/ScriptManager.h"
#include "tests/support/World.h"

namespace hh {
namespace {

// A silent mono clip at 1000 samples a second, so its length follows from the sample count: 0.5 s
// gives 500 samples.
std::shared_ptr<AudioClip> Clip(const char* name, float seconds) {
    return std::make_shared<AudioClip>(
        name, std::vector<float>(static_cast<std::size_t>(seconds * 1000), 0.0f), 1, 1000);
}

// An angle brought into -180..180 degrees.
float Signed(float degrees) {
    // The remainder is taken from the nearest multiple of 360, so 270 becomes -90 and 359 becomes
    // -1, while 180 stays 180.
    return std::remainder(degrees, 360.0f);
}

// The door's yaw from its rest, in -180..180 degrees.
float Swung(const Transform& door) {
    // Rest means a yaw of 0, the leaf's rotation when it is created. After a cycle the door may
    // stop slightly off it, so tests that run several cycles subtract the yaw they started from.
    return Signed(door.localEulerAngles().y);
}

// A doorway at the origin: the door leaf (a trigger volume around the hinge, an audio source,
// the unlock button and the find-the-key message), the level manager, the player on a mover
// and the neighbour on a kinematic body, both waiting a few metres away.
class DoorTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGame(TypeRegistry::Instance());

        SceneObject& gm = world.Create("GameManager");
        levelManager = &world.Add<ScriptManager>(gm);
        levelManager->isDriveLevel = true;  // keeps its level as set here

        button = &world.Create("UnlockButton");
        // Both prompts start hidden, so finding one active later shows that the door turned it on.
        button->SetActive(false);
        findKey = &world.Create("FindKeyText");
        findKey->SetActive(false);

        leaf = &world.Create("Door");
        auto& trigger = world.Add<BoxCollider>(*leaf);
        // Reaches 1.5 m from the hinge on each side, well short of the waiting place 10 m away.
        trigger.SetSize({3, 3, 3});
        trigger.SetIsTrigger(true);
        audio = &world.Add<AudioSource>(*leaf);
        door = &world.Add<RotatorMovement>(*leaf);
        // In degrees a second: the one-second swing turns the door by 90, and one frame of 1/60 s
        // by 1.5. The tolerance of 1.6 in the angle checks allows for that one frame.
        door->speed = 90;
        door->doorOpen = Clip("open", 0.5f);
        door->doorClose = Clip("close", 0.5f);
        door->btnUnlock = button;
        door->GM = &gm;
        door->FindKeyText = findKey;

        player = &world.Create("Player");
        player->tag = "Player";
        player->transform().SetPosition(kAway);
        world.Add<CharacterMover>(*player);

        neighbour = &world.Create("Neighbour");
        neighbour->tag = "Chacha";
        neighbour->transform().SetPosition(kAway + Vector3(4, 0, 0));
        world.Add<CapsuleCollider>(*neighbour);
        auto& body = world.Add<RigidBody>(*neighbour);
        // The world has no floor and the tests place him by hand, so neither forces nor gravity
        // may move him.
        body.isKinematic = true;
        body.useGravity = false;

        world.Step(2);
    }

    // The yaw is set before the position because the door takes its direction from the facing at
    // the moment of entry.
    void Enter(SceneObject& who, float facingYaw = 0) {
        who.transform().SetLocalEulerAngles({0, facingYaw, 0});
        who.transform().SetPosition({0, 1, 0});
        world.Step(3);
    }
    void Leave(SceneObject& who) {
        // Ends at z = -13, outside the trigger. Both characters are sent to the same spot.
        who.transform().SetPosition(kAway + Vector3(0, 0, -3));
        world.Step(3);
    }

    static constexpr Vector3 kAway{0, 1, -10};

    test::World world;
    // These point to objects and components that live in `world`; the fixture does not own them.
    ScriptManager* levelManager = nullptr;
    SceneObject* button = nullptr;
    SceneObject* findKey = nullptr;
    SceneObject* leaf = nullptr;
    AudioSource* audio = nullptr;
    RotatorMovement* door = nullptr;
    SceneObject* player = nullptr;
    SceneObject* neighbour = nullptr;
};

TEST_F(DoorTest, WhatThePlayerIsOfferedFollowsTheLevel) {
    struct Case {
        int level;
        bool button;
        bool findKey;
    };
    // Levels 1 and 2 offer nothing, level 3 shows the message that a key is needed, and the levels
    // tried from 4 on show the button.
    const Case cases[] = {
        {1, false, false}, {2, false, false}, {3, false, true},
        {4, true, false},  {7, true, false},  {10, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        levelManager->level = c.level;
        Enter(*player);
        EXPECT_EQ(button->activeSelf(), c.button);
        EXPECT_EQ(findKey->activeSelf(), c.findKey);
        EXPECT_EQ(door->offeredDoor() != nullptr, c.button);
        EXPECT_FALSE(door->closing()) << "walking in never opens it";
        EXPECT_FLOAT_EQ(Swung(leaf->transform()), 0);

        Leave(*player);
        EXPECT_FALSE(button->activeSelf()) << "leaving withdraws the button";
        EXPECT_EQ(findKey->activeSelf(), c.findKey) << "the message stays up";

        // The message stays up after the player leaves, so without this reset the one from level 3
        // would fail the check for level 4.
        findKey->SetActive(false);
        button->SetActive(false);
    }
}

TEST_F(DoorTest, OnlyAnOfferedButtonOpensTheDoorForThePlayer) {
    levelManager->level = 4;
    door->UnlockDoor(&player->transform());
    // Ten frames would turn an opened door by about 15 degrees, enough to notice.
    world.Step(10);
    EXPECT_FALSE(door->closing());
    EXPECT_FLOAT_EQ(Swung(leaf->transform()), 0);

    Enter(*player);
    ASSERT_TRUE(button->activeSelf());
    door->UnlockDoor(&player->transform());
    EXPECT_FALSE(button->activeSelf());
    EXPECT_TRUE(door->closing());
    world.Advance(1.2);
    // The size alone is compared, since the sign depends on the player's facing.
    EXPECT_NEAR(std::abs(Swung(leaf->transform())), 90, 1.6);

    // While the cycle runs the button is not offered again, in or out.
    Leave(*player);
    Enter(*player);
    EXPECT_FALSE(button->activeSelf());

    // With the 1.2 s and the six frames already run this makes about 8.3 s, just past the end of
    // the cycle.
    world.Advance(7);
    ASSERT_FALSE(door->closing());
    Leave(*player);
    Enter(*player);
    EXPECT_TRUE(button->activeSelf()) << "offered again once the door is back at rest";
}

TEST_F(DoorTest, TheNeighbourOpensTheDoorOnlyAtRest) {
    levelManager->level = 1;
    Enter(*neighbour, 180);
    EXPECT_TRUE(door->closing());
    EXPECT_EQ(door->direction, 1);

    // Back through it during the cycle: no second cycle, no fresh direction.
    Leave(*neighbour);
    world.Advance(3);
    // Facing 0 would choose -1, so a direction still at 1 shows that this entry was ignored. It
    // has to happen before the seventh second, when the door reverses its direction by itself.
    Enter(*neighbour, 0);
    EXPECT_EQ(door->direction, 1);
    Leave(*neighbour);

    world.Advance(6);
    ASSERT_FALSE(door->closing());
    const float atRest = Swung(leaf->transform());
    Enter(*neighbour, 0);
    EXPECT_TRUE(door->closing());
    EXPECT_EQ(door->direction, -1) << "the direction comes from his facing as he enters again";
    world.Advance(1.1);
    EXPECT_NEAR(Signed(Swung(leaf->transform()) - atRest), -90, 1.6);
    EXPECT_FALSE(button->activeSelf()) << "his opening never offers the player anything";
}

TEST_F(DoorTest, TheOpenersFacingChoosesTheWayTheDoorSwings) {
    struct Case {
        float yaw;
        int direction;
    };
    const Case cases[] = {
        {0, -1}, {45, -1}, {89.5f, -1}, {90, 1}, {180, 1}, {300, 1}, {300.5f, -1}, {359, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("facing " + std::to_string(c.yaw));
        SceneObject& opener = world.Create("Opener");
        opener.tag = "Chacha";
        opener.transform().SetLocalEulerAngles({0, c.yaw, 0});
        // Each case starts where the last cycle left the door, so the swing is measured from here.
        const float before = Swung(leaf->transform());
        door->UnlockDoor(&opener.transform());
        EXPECT_EQ(door->direction, c.direction);
        world.Advance(1.1);
        EXPECT_NEAR(Signed(Swung(leaf->transform()) - before), 90.0f * static_cast<float>(c.direction), 1.6);
        // 1.1 + 7 = 8.1 s, enough for the cycle to end; otherwise the next case's call would be
        // ignored.
        world.Advance(7);
        ASSERT_FALSE(door->closing());
        world.runtime().Destroy(&opener);
        world.Step();
    }
}

TEST_F(DoorTest, ACycleSwingsOpenStandsAndSwingsBackInEightSeconds) {
    // Time counts from the frame in which he entered.
    neighbour->transform().SetLocalEulerAngles({0, 180, 0});
    neighbour->transform().SetPosition({0, 1, 0});
    // Waits up to five frames for the trigger to notice him and stops in the frame that starts the
    // cycle, which becomes time 0.
    for (int frame = 0; frame < 5 && !door->closing(); ++frame) world.Step();
    ASSERT_TRUE(door->closing());
    double now = 0;
    // Takes times from the start of the cycle and advances by the difference, so the checks below
    // can be read as a timeline.
    auto advanceTo = [&](double t) {
        world.Advance(t - now);
        now = t;
    };
    ASSERT_TRUE(audio->isPlaying());
    EXPECT_EQ(audio->clip, door->doorOpen);

    advanceTo(0.5);
    EXPECT_NEAR(Swung(leaf->transform()), 45, 1.6) << "half way through the opening swing";
    advanceTo(1.1);
    const float open = Swung(leaf->transform());
    EXPECT_GE(open, 90 - 1e-3);
    // The turn is made in whole frames, and the last one may pass the mark by 90 × 1/60 = 1.5
    // degrees.
    EXPECT_LE(open, 90 + 1.5 + 1e-3) << "overshoots by at most one frame's turn";
    EXPECT_FALSE(door->canRotate);

    // 6.9 and 7.1 bracket the start of the closing swing at 7 s, as 7.95 and 8.05 bracket the end
    // of the cycle at 8 s.
    advanceTo(6.9);
    EXPECT_FLOAT_EQ(Swung(leaf->transform()), open) << "stands open";
    EXPECT_EQ(audio->clip, door->doorOpen);
    advanceTo(7.1);
    EXPECT_EQ(audio->clip, door->doorClose);
    EXPECT_TRUE(audio->isPlaying());
    EXPECT_EQ(door->direction, -1);
    EXPECT_LT(Swung(leaf->transform()), open) << "swinging back";

    advanceTo(7.95);
    EXPECT_TRUE(door->closing());
    advanceTo(8.05);
    EXPECT_FALSE(door->closing());
    EXPECT_FALSE(door->playerOpened());
    EXPECT_NEAR(Swung(leaf->transform()), 0, 1.6) << "back where it started";
}

// The opening clip lasts 7.5 s and so is still playing when the closing sound is due at 7 s. The
// source's clip is swapped, but playback is not restarted.
TEST_F(DoorTest, SoundIsNotCutOffByTheNextClip) {
    door->doorOpen = Clip("long open", 7.5f);
    Enter(*neighbour, 180);
    world.Advance(7.1);
    EXPECT_EQ(audio->clip, door->doorClose) << "the clip is changed";
    EXPECT_LT(audio->time(), 7.5f);
    EXPECT_GT(audio->time(), 7.0f) << "but the opening sound plays on";
}

TEST_F(DoorTest, DoorsWithoutAnUnlockButtonStillOpen) {
    door->btnUnlock = nullptr;
    // Lies between levels 4 and 7, which both offer the button, so the player's entry meets the
    // null button.
    levelManager->level = 5;
    Enter(*player);
    Enter(*neighbour, 180);
    EXPECT_TRUE(door->closing()) << "the neighbour opens it";
    world.Advance(8.1);

    SceneObject& opener = world.Create("Opener");
    opener.tag = "Chacha";
    door->UnlockDoor(&opener.transform());
    EXPECT_TRUE(door->closing()) << "and a button bound to it does";
    EXPECT_FALSE(world.LogHas("Exception"));
}

// currentTime is the turning time left: 0.5 s at 90 degrees a second gives 45. Setting the two
// fields by hand turns the door without starting a cycle.
TEST_F(DoorTest, TurningFromOutsideUsesWhateverTimeIsLeft) {
    door->currentTime = 0.5f;
    door->canRotate = true;
    world.Advance(1);
    EXPECT_NEAR(Swung(leaf->transform()), 45, 1.6);
    EXPECT_FALSE(door->canRotate);
    EXPECT_FALSE(door->closing()) << "no cycle";
    EXPECT_FALSE(audio->isPlaying()) << "no sound";

    // With the time used up it turns no further and drops the flag in the next frame.
    const float stood = Swung(leaf->transform());
    door->canRotate = true;
    world.Step();
    EXPECT_FALSE(door->canRotate);
    EXPECT_FLOAT_EQ(Swung(leaf->transform()), stood);
}

// The cat has a mover like the player's but no tag, and level 4 would offer a player the button.
TEST_F(DoorTest, OnlyTheNeighbourAndThePlayerCount) {
    levelManager->level = 4;
    SceneObject& cat = world.Create("Cat");
    cat.transform().SetPosition(kAway + Vector3(-4, 0, 0));
    world.Add<CharacterMover>(cat);
    world.Step(2);
    Enter(cat);
    EXPECT_FALSE(door->closing());
    EXPECT_FALSE(button->activeSelf());
}

}  // namespace
}  // namespace hh
