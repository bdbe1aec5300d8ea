/*
 * Checks that a first-person player moves only while both his walker and his input component are
 * enabled, and that disabled input reads as zero. The fixture holds W for the whole test, so any
 * difference in movement comes from switching the components. Walking distance is measured over
 * half-second stretches along z.
 */
#include "kits/fps/FpsWalker.h"

#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterMover.h"
#include "kits/fps/FpsInput.h"
#include "kits/fps/RegisterKitFps.h"
#include "kits/player/PlayerController.h"
#include "kits/player/RegisterKitPlayer.h"
#include "tests/support/World.h"

namespace hh {
namespace {

// The first-person player as the scenes build him: controller, walker and input on one object,
// standing on a floor and holding W.
class FpsWalkerTest : public ::testing::Test {
protected:
    FpsWalkerTest() {
        RegisterKitPlayer(TypeRegistry::Instance());
        RegisterKitFps(TypeRegistry::Instance());
        SceneObject& floor = world.Create("Floor");
        // Centred at -0.5 with a thickness of 1, the floor has its surface at y = 0, just under
        // the player's feet.
        floor.transform().SetPosition({0, -0.5f, 0});
        world.Add<BoxCollider>(floor).SetSize({40, 1, 40});
        player.transform().SetPosition({0, 1.01f, 0});
        world.Add<CharacterMover>(player);
        Input::PressKey(KeyCode::W);
        // The first half second lets the player settle on the floor and get up to speed, so the
        // later measurements start from a steady walk.
        world.Advance(0.5);
    }

    // Metres walked in half a second.
    float Walked() {
        const float from = player.transform().position().z;
        world.Advance(0.5);
        return player.transform().position().z - from;
    }

    // The world is declared first because the initialisers below create the player in it and add
    // his components, all before the constructor's body runs.
    test::World world{0.02};
    SceneObject& player = world.Create("Player");
    PlayerController& controller = world.Add<PlayerController>(player);
    FpsWalker& walker = world.Add<FpsWalker>(player);
    FpsInput& input = world.Add<FpsInput>(player);
};

TEST_F(FpsWalkerTest, ThePlayerWalksOnlyWhileWalkerAndInputAreBothEnabled) {
    struct Case {
        bool walkerOn, inputOn, walks;
    };
    // The last row repeats the first to check that walking resumes after both components have been
    // off.
    const Case cases[] = {{true, true, true},
                          {false, true, false},
                          {true, false, false},
                          {false, false, false},
                          {true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "walker " << c.walkerOn << ", input " << c.inputOn);
        walker.SetEnabled(c.walkerOn);
        input.SetEnabled(c.inputOn);
        // No step lies between the switches and this check, so canMove() has to follow them
        // immediately.
        EXPECT_EQ(controller.canMove(), c.walks);
        if (c.walks) {
            // One metre in half a second is a walking speed of 2 m/s.
            EXPECT_NEAR(Walked(), 1, 0.02f);
        } else {
            // The comparison is exact: the player must stop at once, with no leftover speed
            // carrying him on.
            EXPECT_EQ(Walked(), 0);
        }
    }
}

TEST_F(FpsWalkerTest, InputReadsTheAxesOnlyWhileEnabled) {
    Input::MoveMouse({30, -20});
    world.Step();
    // The held W gives a full forward axis, and nothing is pressed sideways.
    EXPECT_EQ(input.move(), Vector2(0, 1));
    // Mouse movement is scaled by 0.1 on the way in, so (30, -20) reads as (3, -2).
    EXPECT_EQ(input.look(), Vector2(3, -2));
    input.SetEnabled(false);
    // The values drop to zero without a further step, so a reader in the same frame gets no stale
    // input.
    EXPECT_EQ(input.move(), Vector2(0));
    EXPECT_EQ(input.look(), Vector2(0));
}

}  // namespace
}  // namespace hh
