/*
 * Slides a box-shaped body into an enemy through the physics world, once above and once below the
 * minSpeed of 3, and expects death only at the higher speed. The enemy's isDead flag is the result
 * that is read.
 */
#include "game/gameplay/RunOver.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "game/RegisterGame.h"
#include "kits/fps/CombatAI.h"
#include "tests/support/World.h"

namespace hh {
namespace {

// A car body sliding, without gravity, into an enemy standing 3 m ahead at a set speed.
TEST(RunOver, ACarHittingAnEnemyFastEnoughEndsItAndASlowTouchDoesNot) {
    struct Case {
        float speed;
        bool dead;
    };
    for (const Case c : {Case{5, true}, Case{1, false}}) {
        SCOPED_TRACE(c.speed);
        RegisterGame(TypeRegistry::Instance());
        test::World world;
        SceneObject& enemy = world.Create("Enemy");
        enemy.transform().SetPosition({0, 0, 3});
        world.Add<CapsuleCollider>(enemy).SetCenter({0, 1, 0});
        auto& ai = world.Add<CombatAI>(enemy);

        SceneObject& car = world.Create("Car");
        car.transform().SetPosition({0, 1, 0});
        world.Add<BoxCollider>(car).SetSize({1.8f, 0.7f, 2});
        auto& body = world.Add<RigidBody>(car);
        body.useGravity = false;
        world.Add<RunOver>(car).minSpeed = 3;
        world.Step(1);
        body.SetVelocity({0, 0, c.speed});
        // At speed 1 the car's front face could travel from z = 1 to z = 3.5 in this time, past
        // the enemy's centre at 3, so the slow case is a real touch and not a miss.
        world.Advance(2.5);
        EXPECT_EQ(ai.isDead(), c.dead);
    }
}

}  // namespace
}  // namespace hh
