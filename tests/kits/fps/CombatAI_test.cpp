/*
 * Lets an enemy hunt a player across a baked navigation mesh and take damage from several sources.
 * The fixture lays the floor, bakes it, and places the two 16 m apart. The first test switches
 * huntPlayer on and off and watches distance and the player's health. The second sends damage
 * through a direct call, a message and falling balls, and follows the enemy's hit points down to
 * zero.
 */
#include "kits/fps/CombatAI.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/SceneObject.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavMeshWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "kits/fps/PlayerHealth.h"
#include "kits/fps/RegisterKitFps.h"
#include "tests/support/World.h"

namespace hh {
namespace {

// Height is left out because the player's origin is at y = 1 and the enemy's at y = 0, which would
// add to the measured reach.
float Flat(Vector3 a, Vector3 b) {
    return glm::length(Vector2(a.x - b.x, a.z - b.z));
}

// A 30 m floor baked into the navigation mesh, an enemy in the west and the player in the east.
class CombatAITest : public ::testing::Test {
protected:
    CombatAITest() {
        RegisterKitFps(TypeRegistry::Instance());
        SceneObject& floor = world.Create("Floor");
        // The flag must be set, and the collider added, before Bake, which builds the mesh from
        // the scene as it stands.
        floor.navStatic = true;
        // The box is 1 m thick with its centre at -0.5, so its top is at y = 0.
        floor.transform().SetPosition({0, -0.5f, 0});
        world.Add<BoxCollider>(floor).SetSize({30, 1, 30});
        EXPECT_TRUE(world.runtime().Get<NavMeshWorld>().Bake());

        player.tag = "Player";
        player.transform().SetPosition({8, 1, 0});
        enemy.transform().SetPosition({-8, 0, 0});
        world.Add<NavAgent>(enemy).speed = 4;
        auto& box = world.Add<BoxCollider>(enemy);
        box.SetSize({1, 2, 1});
        box.SetCenter({0, 1, 0});
    }

    // Members are initialised in the order of declaration and before the constructor's body, so
    // the world must stay first: the objects below are created in it.
    test::World world{0.02};
    SceneObject& player = world.Create("Player");
    PlayerHealth& health = world.Add<PlayerHealth>(player);
    SceneObject& enemy = world.Create("Enemy");
    CombatAI& ai = world.Add<CombatAI>(enemy);
};

TEST_F(CombatAITest, HuntsThePlayerOverTheMeshOnlyWhileTold) {
    world.Advance(2);
    EXPECT_NEAR(enemy.transform().position().x, -8, 1e-3f);

    ai.huntPlayer = true;
    ai.attackDamage = 10;
    // At 4 m/s the 16 m gap takes about four seconds, which leaves time for at least one blow
    // within the six.
    world.Advance(6);
    EXPECT_LE(Flat(enemy.transform().position(), player.transform().position()), ai.attackRange + 0.05f);
    // Strikes once a second from the moment it came within reach.
    EXPECT_LT(health.hitPoints, 100);
    const int before = health.hitPoints;
    world.Advance(2);
    // Two seconds at one blow a second and 10 damage each cost exactly 20.
    EXPECT_EQ(health.hitPoints, before - 20);

    // Called off, it stays where it is while the player walks away.
    ai.huntPlayer = false;
    world.Step();
    const Vector3 stopped = enemy.transform().position();
    player.transform().SetPosition({-10, 1, 8});
    world.Advance(2);
    // The allowance covers a short slide to a halt; a continued chase would cover up to 8 m in
    // these two seconds.
    EXPECT_LT(glm::length(enemy.transform().position() - stopped), 0.3f);
}

TEST_F(CombatAITest, LosesHitPointsToBlowsMessagesAndProjectiles) {
    const auto drop = [&](const char* tag) {
        SceneObject& ball = world.Create("Ball");
        ball.tag = tag;
        // The ball's underside starts 0.8 m above the enemy's 2 m tall box, so it lands well
        // within the second that follows.
        ball.transform().SetPosition({-8, 3, 0});
        world.Add<SphereCollider>(ball).SetRadius(0.2f);
        world.Add<RigidBody>(ball);
        world.Advance(1);
        Destroy(&ball);  // off the enemy's head before the next one falls
        world.Step();
    };
    // The first frame lets the enemy record its starting hit points, which initialHitPoints()
    // still reports after the damage.
    world.Step();

    ai.ApplyDamage(30);
    EXPECT_EQ(ai.hitPoints, 70);
    enemy.SendMessage("TakeDamage", std::any(DamageInfo(20, false, false, nullptr, 0, {0, 0, 0}, "shot")));
    EXPECT_EQ(ai.hitPoints, 50);
    // An untagged ball hits just as hard and costs nothing, so the tag and not the impact decides;
    // each Bullet takes 25.
    drop("Untagged");
    EXPECT_EQ(ai.hitPoints, 50);
    drop("Bullet");
    EXPECT_EQ(ai.hitPoints, 25);
    drop("Bullet");
    EXPECT_EQ(ai.hitPoints, 0);
    EXPECT_TRUE(ai.isDead());
    EXPECT_EQ(ai.initialHitPoints(), 100);
}

}  // namespace
}  // namespace hh
