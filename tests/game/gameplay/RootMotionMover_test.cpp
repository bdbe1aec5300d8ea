/*
 * Checks how a walk animation's root velocity moves a character through RootMotionMover. WalkWorld
 * builds the ground, a wall and a walker whose animator supplies 2 m/s along +z, and each test
 * changes that setup before it advances time. With the CharacterMover on, the motion collides and
 * the body falls; with it off, the motion goes straight to the position.
 */
#include "game/gameplay/RootMotionMover.h"

#include <gtest/gtest.h>

#include "engine/animation/AnimationController.h"
#include "engine/animation/AnimatorControllerAsset.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterMover.h"
#include "game/RegisterGame.h"
#include "tests/support/World.h"

namespace hh {
namespace {

// A character whose only state walks it forward at 2 m/s, on the ground, facing a wall 3 m ahead.
struct WalkWorld {
    // The ground's box is 1 m high around y = -0.5, so its top is y = 0. The wall is 1 m deep
    // around z = 3.5, so its near face is z = 3.
    WalkWorld() : world(1.0 / 50.0) {
        RegisterGame(TypeRegistry::Instance());
        SceneObject& ground = world.Create("Ground");
        ground.transform().SetPosition({0, -0.5f, 0});
        world.Add<BoxCollider>(ground).SetSize({50, 1, 50});
        wall = &world.Create("Wall");
        wall->transform().SetPosition({0, 1, 3.5f});
        world.Add<BoxCollider>(*wall).SetSize({4, 2, 1});

        body = &world.Create("Walker");
        body->transform().SetPosition({0, 0.01f, 0});
        mover = &world.Add<CharacterMover>(*body);
        // Raised by 1 so that the object's own position is at the feet and reads y = 0 on the
        // ground.
        mover->SetCenter({0, 1, 0});
        mover->SetRadius(0.4f);
        auto& animator = world.Add<AnimationController>(*body);
        std::string error;
        animator.SetController(AnimatorControllerAsset::FromJson(
            Json::parse(
                R"({"layers": [{"states": [{"name": "Walk", "loop": true, "rootVelocity": [0, 0, 2]}]}]})"),
            error));
        EXPECT_EQ(error, "");
        world.Add<RootMotionMover>(*body);
    }
    float Z() const { return body->transform().position().z; }

    test::World world;
    SceneObject* wall = nullptr;
    SceneObject* body = nullptr;
    CharacterMover* mover = nullptr;
};

TEST(RootMotionMover, TheWalkMovesTheMoverUntilAWallStopsIt) {
    WalkWorld w;
    w.world.Advance(0.5);
    EXPECT_NEAR(w.Z(), 1, 0.1f);
    w.world.Advance(2);
    EXPECT_NEAR(w.Z(), 3 - 0.4f, 0.05f) << "stopped at the wall's face";
    EXPECT_NEAR(w.body->transform().position().y, 0, 0.05f);
}

// At height 1 the path runs straight through the wall, which fills y 0 to 2 and z 3 to 4, and ends
// at 2.5 × 2 = 5 m.
TEST(RootMotionMover, WithTheMoverOffTheMotionPassesThroughAndNothingFalls) {
    WalkWorld w;
    w.mover->SetEnabled(false);
    w.body->transform().SetPosition({0, 1, 0});
    w.world.Advance(2.5);
    EXPECT_NEAR(w.Z(), 5, 0.1f);
    EXPECT_NEAR(w.body->transform().position().y, 1, 1e-4f);
}

// The wall is off because the walk goes on during the fall and covers 4.6 m in 2.3 s.
TEST(RootMotionMover, OffTheGroundItFallsUntilItLands) {
    WalkWorld w;
    w.wall->SetActive(false);
    w.body->transform().SetPosition({0, 3, 0});
    w.world.Advance(0.3);
    // 0.44 m of free fall in 0.3 s, on top of the 2 m/s that keeps the feet down.
    EXPECT_NEAR(w.body->transform().position().y, 3 - 0.44f - 0.6f, 0.15f);
    w.world.Advance(2);
    EXPECT_NEAR(w.body->transform().position().y, 0, 0.05f);
    // Landing clears the speed gathered in the fall.
    EXPECT_EQ(w.body->GetComponent<RootMotionMover>()->fallSpeed(), 0);
}

}  // namespace
}  // namespace hh
