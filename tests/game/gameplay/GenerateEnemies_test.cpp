#include "game/gameplay/GenerateEnemies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "game/RegisterGame.h"
#include "kits/fps/CombatAI.h"
#include "kits/fps/RegisterKitFps.h"
#include "tests/support/World.h"

namespace hh {
namespace {

// Frames of 1/32 s, so that waits of half seconds end on exact frames.
constexpr double kFrame = 1.0 / 32.0;

// When and where one enemy clone was first seen, and when it first was active.
struct Sighting {
    float createdAt = -1;
    float activeAt = -1;
    Vector3 activePosition{0};
    bool hunting = false;
};

// A spawner with `points` spawn points along x, the second spawn point at (0, 0, 50), and an
// inactive enemy template carrying a CombatAI. `Run` steps frame by frame and records every clone.
struct SpawnWorld {
    explicit SpawnWorld(int points, bool enemyHasAI = true) : world(kFrame) {
        RegisterKitFps(TypeRegistry::Instance());
        RegisterGame(TypeRegistry::Instance());
        enemy = &world.Create("Enemy");
        if (enemyHasAI) world.Add<CombatAI>(*enemy);
        enemy->SetActive(false);
        second = &world.Create("SecondSpawn");
        second->transform().SetPosition({0, 0, 50});

        host = &world.Create("Spawner");
        spawner = &world.Add<GenerateEnemies>(*host);
        spawner->ObjectToGenerate = enemy;
        spawner->secondSpawn = second;
        for (int i = 0; i < points; ++i) {
            SceneObject& point = world.Create("Point" + std::to_string(i), host);
            point.transform().SetPosition({static_cast<float>(10 * (i + 1)), 0, 0});
            point.transform().SetLocalEulerAngles({0, 45, 0});
            spawner->spawnPoints.emplace_back(&point.transform());
        }
    }

    // Steps `seconds` of game time; the spawner starts in the first frame, at `startTime`.
    void Run(double seconds) {
        const int frames = static_cast<int>(seconds / kFrame + 0.5);
        for (int f = 0; f < frames; ++f) {
            world.Step();
            if (startTime < 0) startTime = Time::time;
            world.runtime().VisitObjects([&](SceneObject& o) {
                if (o.name != "Enemy(Clone)") return;
                Sighting& s = seen[&o];
                if (s.createdAt < 0) s.createdAt = Time::time - startTime;
                if (s.activeAt < 0 && o.activeInHierarchy()) {
                    s.activeAt = Time::time - startTime;
                    s.activePosition = o.transform().position();
                    const auto* ai = o.GetComponent<CombatAI>();
                    s.hunting = ai && ai->huntPlayer;
                }
                // An enemy spawns unrotated, whatever its point's rotation.
                EXPECT_FLOAT_EQ(o.transform().rotation().w, 1.0f) << o.name;
            });
        }
    }

    // The recorded enemies in order of activation.
    std::vector<Sighting> Activated() const {
        std::multimap<float, Sighting> byTime;
        for (const auto& [object, s] : seen)
            if (s.activeAt >= 0) byTime.emplace(s.activeAt, s);
        std::vector<Sighting> out;
        for (const auto& [t, s] : byTime) out.push_back(s);
        return out;
    }

    test::World world;
    SceneObject* enemy = nullptr;
    SceneObject* second = nullptr;
    SceneObject* host = nullptr;
    GenerateEnemies* spawner = nullptr;
    std::map<const SceneObject*, Sighting> seen;
    float startTime = -1;
};

TEST(GenerateEnemies, WavesComeAtTheirTimesAndPlaces) {
    struct Case {
        const char* name;
        int points;
        int totalStreak;
        float timeforNext;
        std::vector<float> laterWaves;  // seconds after the start
    };
    const Case cases[] = {
        {"defaults", 3, 1, 16, {16}},
        {"no later wave", 3, 0, 16, {}},
        {"three later waves", 2, 3, 4, {4, 8, 12}},
        {"no spawn points", 0, 2, 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpawnWorld w(c.points);
        w.spawner->totalStreak = c.totalStreak;
        w.spawner->timeforNext = c.timeforNext;
        w.Run(c.timeforNext * static_cast<float>(c.totalStreak) + 2);

        const std::vector<Sighting> active = w.Activated();
        ASSERT_EQ(active.size(), static_cast<std::size_t>(c.points) * (1 + c.laterWaves.size()));
        // First wave: clone i made at 0.5 × i s at point i, activated half a second later.
        for (int i = 0; i < c.points; ++i) {
            SCOPED_TRACE(i);
            const Sighting& s = active[static_cast<std::size_t>(i)];
            EXPECT_FLOAT_EQ(s.createdAt, 0.5f * static_cast<float>(i));
            EXPECT_FLOAT_EQ(s.activeAt, 0.5f * static_cast<float>(i + 1));
            EXPECT_EQ(s.activePosition, Vector3(10.0f * static_cast<float>(i + 1), 0, 0));
        }
        // Later waves: all of a wave in one frame, at the second spawn, active from their creation.
        for (std::size_t k = 0; k < c.laterWaves.size(); ++k) {
            for (int i = 0; i < c.points; ++i) {
                const Sighting& s =
                    active[static_cast<std::size_t>(c.points) * (k + 1) + static_cast<std::size_t>(i)];
                EXPECT_FLOAT_EQ(s.createdAt, c.laterWaves[k]);
                EXPECT_FLOAT_EQ(s.activeAt, c.laterWaves[k]);
                EXPECT_EQ(s.activePosition, Vector3(0, 0, 50));
            }
        }
        EXPECT_FALSE(w.world.LogHas("GenerateEnemies:"));
    }
}

TEST(GenerateEnemies, CanHuntSwitchesOnTheHuntOfEveryEnemy) {
    for (const bool canHunt : {false, true}) {
        SCOPED_TRACE(canHunt);
        SpawnWorld w(2);
        w.spawner->canHunt = canHunt;
        w.spawner->timeforNext = 2;
        w.Run(3);
        const std::vector<Sighting> active = w.Activated();
        ASSERT_EQ(active.size(), 4u);
        for (const Sighting& s : active) EXPECT_EQ(s.hunting, canHunt);
    }
}

TEST(GenerateEnemies, DeactivatingTheSpawnerCallsOffTheWavesToCome) {
    SpawnWorld w(3);
    w.spawner->timeforNext = 4;
    w.Run(0.75);
    w.host->SetActive(false);
    w.Run(6);
    // Only the first enemy was released; the second was made but never activated.
    EXPECT_EQ(w.Activated().size(), 1u);
    EXPECT_EQ(w.seen.size(), 2u);
}

TEST(GenerateEnemies, BadWiringIsLoggedOnceAndSpawnsWhatItCan) {
    {
        SCOPED_TRACE("no template");
        SpawnWorld w(3);
        w.spawner->ObjectToGenerate = nullptr;
        w.spawner->timeforNext = 1;
        w.Run(3);
        EXPECT_TRUE(w.seen.empty());
        const auto log = w.world.TakeLog();
        EXPECT_EQ(
            std::count_if(log.begin(), log.end(),
                          [](const std::string& l) { return l.find("has no ObjectToGenerate") != l.npos; }),
            1);
    }
    {
        SCOPED_TRACE("an unset spawn point and no second spawn");
        SpawnWorld w(3);
        w.spawner->spawnPoints[1] = nullptr;
        w.spawner->secondSpawn = nullptr;
        w.spawner->timeforNext = 1;
        w.Run(3);
        const std::vector<Sighting> active = w.Activated();
        ASSERT_EQ(active.size(), 2u);
        // The unset point keeps its half second: the third enemy still comes at 1.5 s.
        EXPECT_FLOAT_EQ(active[0].activeAt, 0.5f);
        EXPECT_FLOAT_EQ(active[1].activeAt, 1.5f);
        EXPECT_EQ(active[1].activePosition, Vector3(30, 0, 0));
        EXPECT_TRUE(w.world.LogHas("spawn point 1 of \"Spawner\" is not set"));
        EXPECT_TRUE(w.world.LogHas("has no secondSpawn"));
    }
    {
        SCOPED_TRACE("an enemy without its AI");
        SpawnWorld w(1, false);
        w.spawner->canHunt = true;
        w.spawner->totalStreak = 0;
        w.Run(1);
        EXPECT_EQ(w.Activated().size(), 1u);
        EXPECT_TRUE(w.world.LogHas("has no CombatAI"));
    }
}

}  // namespace
}  // namespace hh
