/*
 * Follows a death from the combat kit to the level manager and checks the consequences. An enemy's
 * death raises the manager's kill count and may complete the level or reveal the way out, while
 * the player's death fails the level and deactivates him. A fake manager registers the field and
 * operation names that the kit looks up and records the calls. The last test runs without a
 * manager, where a death only leaves a message in the log.
 */
#include "kits/fps/LevelManagerLink.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "kits/fps/CombatAI.h"
#include "kits/fps/PlayerHealth.h"
#include "kits/fps/RegisterKitFps.h"
#include "kits/minimap/MinimapMarker.h"
#include "kits/minimap/RegisterKitMinimap.h"
#include "tests/support/World.h"

namespace hh {
namespace {

// Stands in for the game's level manager, which the kit knows only by its registered names.
class FakeLevelManager : public Component {
public:
    // The link reaches the manager through these strings alone, so a renamed entry would break it
    // without any compile error.
    static void Describe(TypeInfo<FakeLevelManager>& t) {
        t.Field("killCount", &FakeLevelManager::killCount)
            .Field("totalKillCount", &FakeLevelManager::totalKillCount)
            .Op("LevelComplete", &FakeLevelManager::LevelComplete)
            .Op("LevelFailed", &FakeLevelManager::LevelFailed);
    }
    void LevelComplete() { ++completed; }
    void LevelFailed() {
        ++failed;
        // Sampled during the call, this tells whether the player was still to be found when the
        // level failed, which fixes the order of the two steps.
        playerActiveWhenFailed = SceneObject::Find("Player") != nullptr;
    }

    int killCount = 0;
    int totalKillCount = 0;
    int completed = 0;
    int failed = 0;
    bool playerActiveWhenFailed = false;
};

// A level with its manager, a destination whose minimap marker is off and a light elsewhere.
class DeathHandlingTest : public ::testing::Test {
protected:
    DeathHandlingTest() {
        RegisterKitFps(TypeRegistry::Instance());
        RegisterKitMinimap(TypeRegistry::Instance());
        // The type is registered here because Describe belongs to the test's own class, which the
        // kit's registration does not know.
        TypeRegistry::Instance().Add<FakeLevelManager>("FakeLevelManager");
        destination.transform().SetPosition({12, 0, -4});
        // The marker starts off, so finding it enabled means that a kill revealed the way out.
        marker.SetEnabled(false);
    }

    // A combat character with these hit points when it starts, killed with one blow.
    void Kill(int hitPoints) {
        auto& enemy = world.Add<CombatAI>(world.Create("Enemy"));
        enemy.hitPoints = hitPoints;
        // The enemy records its initial hit points when it starts, so the step must come after the
        // assignment and before the blow. Whether it counts as a boss depends on that recorded
        // value, as its current one is zero at death.
        world.Step();
        EXPECT_EQ(enemy.initialHitPoints(), hitPoints);
        enemy.ApplyDamage(hitPoints);
        EXPECT_TRUE(enemy.isDead());
        enemy.ApplyDamage(10);  // the dead count once
    }

    test::World world;
    // The object's name matters: the log messages in the last test show that the kit looks for a
    // GameManager.
    FakeLevelManager& manager = world.Add<FakeLevelManager>(world.Create("GameManager"));
    SceneObject& destination = world.Create("Destination");
    MinimapMarker& marker = world.Add<MinimapMarker>(destination);
    SceneObject& light = world.Create("DestinationLight");
};

TEST_F(DeathHandlingTest, ACombatCharactersDeathCountsTheKillAndMayEndTheLevelOrShowTheWayOut) {
    struct Case {
        const char* what;
        int hitPoints;
        int killsBefore, quota;
        int completed;
        bool wayOut;
    };
    // The boss limit lies between 200 and 201 hit points. The quota is compared after counting: 0
    // + 1 is short of 2, 1 + 1 meets it, and with a quota of 0 the first kill is enough.
    const Case cases[] = {
        {"a boss completes the level", 300, 0, 5, 1, false},
        {"a boss does not open the way out even without a quota", 201, 0, 0, 1, false},
        {"200 hit points are no boss", 200, 0, 5, 0, false},
        {"a kill short of the quota", 100, 0, 2, 0, false},
        {"the kill that meets the quota", 100, 1, 2, 0, true},
        {"no quota: the first kill", 100, 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One manager, marker and light serve all the cases, so whatever an earlier case changed
        // is set back first.
        manager.killCount = c.killsBefore;
        manager.totalKillCount = c.quota;
        manager.completed = 0;
        marker.SetEnabled(false);
        light.transform().SetPosition({0, 5, 0});

        Kill(c.hitPoints);
        // The counter rises by one even though Kill strikes the dead enemy again.
        EXPECT_EQ(manager.killCount, c.killsBefore + 1);
        EXPECT_EQ(manager.completed, c.completed);
        EXPECT_EQ(marker.enabled(), c.wayOut);
        // Opening the way out also moves the light to the destination's position; otherwise it
        // stays where the case put it.
        EXPECT_EQ(light.transform().position(), c.wayOut ? Vector3(12, 0, -4) : Vector3(0, 5, 0));
        EXPECT_EQ(manager.failed, 0);
    }
}

TEST_F(DeathHandlingTest, TheDeadCharacterIsRemovedAfterItsDelay) {
    SceneObject& enemy = world.Create("Enemy");
    auto& ai = world.Add<CombatAI>(enemy);
    ai.destroyDelaySeconds = 1;
    world.Step();
    ai.ApplyDamage(100);
    // Removal is delayed, so the object still exists after the fatal blow and the Ref can be taken
    // here.
    Ref<SceneObject> handle(&enemy);
    // The enemy has to survive 0.9 s and be gone by 1.1 s, on either side of the one-second delay.
    world.Advance(0.9);
    EXPECT_TRUE(handle);
    world.Advance(0.2);
    EXPECT_FALSE(handle);
}

TEST_F(DeathHandlingTest, ThePlayersDeathFailsTheLevelThenDeactivatesThePlayer) {
    SceneObject& player = world.Create("Player");
    auto& health = world.Add<PlayerHealth>(player);
    health.hitPoints = 30;
    health.ApplyDamage(20);
    EXPECT_FALSE(health.isDead());
    EXPECT_TRUE(player.activeSelf());
    EXPECT_EQ(manager.failed, 0);

    health.ApplyDamage(20);
    EXPECT_TRUE(health.isDead());
    // 30 - 20 leaves 10, and the second blow of 20 stops at zero instead of going to -10.
    EXPECT_EQ(health.hitPoints, 0);
    EXPECT_EQ(manager.failed, 1);
    EXPECT_TRUE(manager.playerActiveWhenFailed);
    EXPECT_FALSE(player.activeSelf());
    health.ApplyDamage(20);
    // A blow to a dead player must not fail the level a second time.
    EXPECT_EQ(manager.failed, 1);
}

TEST(LevelManagerLink, WithoutAManagerADeathIsLoggedAndNothingElseHappens) {
    // This test does not use the fixture, which would create a GameManager, so it registers the
    // kit itself.
    RegisterKitFps(TypeRegistry::Instance());
    test::World world;
    SceneObject& player = world.Create("Player");
    auto& health = world.Add<PlayerHealth>(player);
    auto& enemy = world.Add<CombatAI>(world.Create("Enemy"));
    world.Step();
    enemy.ApplyDamage(100);
    health.ApplyDamage(100);
    EXPECT_TRUE(world.LogHas("CombatAI: no GameManager to count the kill of Enemy"));
    EXPECT_TRUE(world.LogHas("PlayerHealth: no GameManager to fail the level"));
    // The player is deactivated even when there is no manager to tell.
    EXPECT_FALSE(player.activeSelf());
}

}  // namespace
}  // namespace hh
