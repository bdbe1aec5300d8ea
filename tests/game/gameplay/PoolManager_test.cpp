#include "game/gameplay/PoolManager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/RegisterEnginePhysics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "game/RegisterGame.h"
#include "game/gameplay/BulletScript.h"
#include "tests/support/World.h"

namespace hh {
namespace {

// Frames of 1/32 s, so that the three seconds of a flight end on an exact frame.
constexpr double kFrame = 1.0 / 32.0;

// A pool of bullets in a world without gravity: the template is a small sphere with a body and a
// BulletScript, facing +x at (0, 5, 0), kept under an inactive holder as a scene template.
struct PoolWorld {
    explicit PoolWorld(int amount = 20, bool canGrow = false) : world(kFrame) {
        RegisterEnginePhysics(TypeRegistry::Instance());
        RegisterGame(TypeRegistry::Instance());
        SceneObject& templates = world.Create("Templates");
        templates.SetActive(false);
        bullet = &world.Create("Bullet", &templates);
        bullet->transform().SetPosition({0, 5, 0});
        bullet->transform().SetLocalEulerAngles({0, 90, 0});
        world.Add<SphereCollider>(*bullet).SetRadius(0.05f);
        world.Add<RigidBody>(*bullet).useGravity = false;
        world.Add<BulletScript>(*bullet);

        SceneObject& host = world.Create("Pool");
        pool = &world.Add<PoolManager>(host);
        pool->pooledObject = bullet;
        pool->pooledAmount = amount;
        pool->canGrow = canGrow;
        world.Step();
    }

    // Takes a bullet and fires it from `position` along `euler`, as the crosshair does.
    SceneObject* Fire(Vector3 position = {0, 1, 0}, Vector3 euler = {0, 0, 0}) {
        Ref<SceneObject> shot = pool->GetPooledObject();
        if (!shot) return nullptr;
        shot->transform().SetPosition(position);
        shot->transform().SetLocalEulerAngles(euler);
        shot->SetActive(true);
        return shot.Get();
    }

    // Steps up to the last frame before the game time `t`.
    void StepUntilJustBefore(double t) {
        while (Time::time + kFrame < t - 0.5 * kFrame) world.Step();
    }

    int CloneCount() {
        int n = 0;
        world.runtime().VisitObjects([&](SceneObject& o) { n += o.name == "Bullet(Clone)"; });
        return n;
    }

    test::World world;
    SceneObject* bullet = nullptr;
    PoolManager* pool = nullptr;
};

TEST(PoolManager, TwentyShotsExhaustThePoolUntilTheFirstReturns) {
    PoolWorld w;
    ASSERT_EQ(w.pool->pooled().size(), 20u);
    for (const auto& clone : w.pool->pooled()) EXPECT_FALSE(clone->activeSelf());

    // Twenty shots a tenth of a second apart, each a different bullet.
    std::vector<SceneObject*> shots;
    const float firstShot = Time::time;
    for (int i = 0; i < 20; ++i) {
        SceneObject* shot = w.Fire();
        ASSERT_NE(shot, nullptr) << i;
        shots.push_back(shot);
        w.world.Advance(0.1);
    }
    EXPECT_EQ(std::set<SceneObject*>(shots.begin(), shots.end()).size(), 20u);
    EXPECT_EQ(w.Fire(), nullptr);

    // The first bullet is back exactly three seconds after its shot, and served next; no other is.
    while (Time::time < firstShot + 3 - 0.5 * kFrame) {
        EXPECT_TRUE(shots[0]->activeSelf());
        w.world.Step();
    }
    EXPECT_FLOAT_EQ(Time::time, firstShot + 3);
    EXPECT_FALSE(shots[0]->activeSelf());
    EXPECT_TRUE(shots[1]->activeSelf());
    EXPECT_EQ(w.Fire(), shots[0]);
    EXPECT_EQ(w.Fire(), nullptr);

    // Served from the same twenty all along.
    EXPECT_EQ(w.CloneCount(), 20);
    EXPECT_EQ(w.pool->pooled().size(), 20u);
}

TEST(PoolManager, AGrowingPoolHandsOutANewBulletAlreadyInFlight) {
    PoolWorld w(2, true);
    ASSERT_NE(w.Fire({-5, 1, 0}), nullptr);
    ASSERT_NE(w.Fire({5, 1, 0}), nullptr);
    const float madeAt = Time::time;
    Ref<SceneObject> grown = w.pool->GetPooledObject();
    ASSERT_TRUE(grown);
    EXPECT_TRUE(grown->activeSelf());
    EXPECT_EQ(w.pool->pooled().size(), 3u);
    EXPECT_EQ(w.pool->pooled().back(), grown);

    // Its push came at its creation, with the template's placement (facing +x); activating it
    // again at the muzzle pushes nothing more.
    grown->transform().SetPosition({0, 1, 0});
    grown->SetActive(true);
    w.world.Step(4);
    const Vector3 v = grown->GetComponent<RigidBody>()->velocity();
    EXPECT_GT(v.x, 0.5f);
    EXPECT_NEAR(v.z, 0, 1e-3f);
    EXPECT_NEAR(glm::length(v), 2, 0.05f);  // 100 N for one 0.02 s step on 1 kg

    // It returns three seconds after it was made (with the two fired in the same frame), and is
    // served again like any other, without more growth.
    w.StepUntilJustBefore(madeAt + 3);
    EXPECT_TRUE(grown->activeSelf());
    w.world.Step();
    EXPECT_FALSE(grown->activeSelf());
    std::set<SceneObject*> served;
    for (int i = 0; i < 3; ++i) served.insert(w.Fire({10.0f * static_cast<float>(i), 1, 0}));
    EXPECT_EQ(served.count(grown.Get()), 1u);
    EXPECT_EQ(w.pool->pooled().size(), 3u);
}

TEST(PoolManager, ABulletDeactivatedEarlyGetsNoStaleReturn) {
    PoolWorld w(1);
    SceneObject* shot = w.Fire();
    ASSERT_NE(shot, nullptr);
    const float firstFlight = Time::time;
    w.world.Advance(1);
    shot->SetActive(false);
    w.world.Advance(1);
    ASSERT_EQ(w.Fire(), shot);
    const float secondFlight = Time::time;

    // The first flight's return is gone: the second flight lasts its full three seconds.
    w.world.Advance(firstFlight + 3.5 - Time::time);
    EXPECT_TRUE(shot->activeSelf());
    w.StepUntilJustBefore(secondFlight + 3);
    EXPECT_TRUE(shot->activeSelf());
    w.world.Step();
    EXPECT_FALSE(shot->activeSelf());
}

TEST(BulletScript, EachFlightStartsFromRestAlongTheBulletsForward) {
    PoolWorld w(1);
    SceneObject* shot = w.Fire({0, 1, 0}, {0, 0, 0});
    w.world.Step(4);
    Vector3 v = shot->GetComponent<RigidBody>()->velocity();
    EXPECT_NEAR(v.z, 2, 0.05f);
    EXPECT_NEAR(v.x, 0, 1e-3f);

    // Reused along +x: none of the last flight's speed along +z is left.
    w.world.Advance(3);
    ASSERT_EQ(w.Fire({0, 1, 0}, {0, 90, 0}), shot);
    w.world.Step(4);
    v = shot->GetComponent<RigidBody>()->velocity();
    EXPECT_NEAR(v.x, 2, 0.05f);
    EXPECT_NEAR(v.z, 0, 1e-3f);
}

TEST(PoolManager, APoolWithoutTemplateIsLoggedAndServesNothing) {
    for (const bool canGrow : {false, true}) {
        SCOPED_TRACE(canGrow);
        test::World world(kFrame);
        RegisterGame(TypeRegistry::Instance());
        auto& pool = world.Add<PoolManager>(world.Create("Pool"));
        pool.canGrow = canGrow;
        world.Step();
        EXPECT_TRUE(pool.pooled().empty());
        EXPECT_FALSE(pool.GetPooledObject());
        EXPECT_FALSE(pool.GetPooledObject());
        const auto log = world.TakeLog();
        EXPECT_EQ(test::CountLines(log, "PoolManager: \"Pool\" has no pooledObject; the pool stays empty"),
                  1);
        EXPECT_EQ(test::CountLines(log, "Exception in"), 0);
    }
}

TEST(PoolManager, CurrentIsTheLastPoolCreatedWhileItLives) {
    test::World world(kFrame);
    RegisterGame(TypeRegistry::Instance());
    EXPECT_FALSE(PoolManager::current);
    auto& first = world.Add<PoolManager>(world.Create("First"));
    EXPECT_EQ(PoolManager::current, &first);
    SceneObject& secondHost = world.Create("Second");
    auto& second = world.Add<PoolManager>(secondHost);
    EXPECT_EQ(PoolManager::current, &second);
    world.runtime().Destroy(&secondHost);
    world.Step();
    EXPECT_FALSE(PoolManager::current);
}

}  // namespace
}  // namespace hh
