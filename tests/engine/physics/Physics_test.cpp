#include "engine/physics/Physics.h"

#include <gtest/gtest.h>

#include <random>

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CollisionMesh.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/TerrainCollider.h"
#include "tests/engine/physics/PhysicsTestScene.h"

namespace hh {
namespace {

using test::ExpectNear;

class RayTest : public ::testing::Test, public test::PhysicsScene {};

TEST_F(RayTest, RaysAndLinesHitTheNearestColliderOnTheirLayers) {
    // Along +x from the origin: a trigger at 2, an "Ignore Raycast" box at 4, a box on layer 5
    // at 6, a plain box at 10.
    Box("Trigger", {2, 0, 0}, {1, 1, 1}, 0, true);
    Box("Ignored", {4, 0, 0}, {1, 1, 1}, 2);
    Box("Layer5", {6, 0, 0}, {1, 1, 1}, 5);
    Box("Far", {10, 0, 0}, {1, 1, 1});
    struct Case {
        const char* what;
        int mask;
        QueryTriggerInteraction triggers;
        const char* expected;  // null: no hit
        float distance;
    };
    const Case cases[] = {
        {"default layers skip layer 2 and triggers", Physics::DefaultRaycastLayers,
         QueryTriggerInteraction::Ignore, "Layer5", 5.5f},
        {"all layers meet layer 2", Physics::AllLayers, QueryTriggerInteraction::Ignore, "Ignored", 3.5f},
        {"triggers when asked", Physics::DefaultRaycastLayers, QueryTriggerInteraction::Collide, "Trigger",
         1.5f},
        {"mask of layer 0 only", 1, QueryTriggerInteraction::Ignore, "Far", 9.5f},
        {"mask of an empty layer", 1 << 7, QueryTriggerInteraction::Ignore, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto ray = Physics::Raycast({0, 0, 0}, {1, 0, 0}, 100, c.mask, c.triggers);
        auto line = Physics::Linecast({0, 0, 0}, {20, 0, 0}, c.mask, c.triggers);
        ASSERT_EQ(ray.has_value(), c.expected != nullptr);
        ASSERT_EQ(line.has_value(), c.expected != nullptr);
        if (!c.expected) continue;
        for (const RaycastHit& hit : {*ray, *line}) {
            EXPECT_EQ(hit.gameObject()->name, c.expected);
            EXPECT_EQ(hit.transform, &hit.gameObject()->transform());
            EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
            ExpectNear(hit.point, {c.distance, 0, 0}, 1e-3f);
            ExpectNear(hit.normal, {-1, 0, 0}, 1e-3f);
        }
    }
    // Short rays and lines stop before the box.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 5.4f));
    EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {5.4f, 0, 0}));
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {2, 0, 0}, hit, 6.0f));  // direction need not be unit
    EXPECT_EQ(hit.gameObject()->name, "Layer5");
}

TEST_F(RayTest, ARayStartingInsideAColliderPassesOutOfIt) {
    Box("Around", {0, 0, 0}, {4, 4, 4});
    Box("Beyond", {5, 0, 0}, {1, 1, 1});
    SceneObject& ball = world.Create("Ball");
    ball.transform().SetPosition({0, 0, 0});
    world.Add<SphereCollider>(ball).SetRadius(1);
    auto hit = Physics::Raycast({0, 0, 0}, {1, 0, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject()->name, "Beyond");
    EXPECT_NEAR(hit->distance, 4.5f, 1e-4f);
    // From outside, the same boxes are hit on their near faces.
    auto back = Physics::Raycast({10, 0, 0}, {-1, 0, 0});
    ASSERT_TRUE(back);
    EXPECT_EQ(back->gameObject()->name, "Beyond");
    auto all = Physics::RaycastAll({10, 0, 0}, {-1, 0, 0}, 20);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].gameObject()->name, "Beyond");
    EXPECT_EQ(all[1].gameObject()->name, "Around");
    EXPECT_NEAR(all[1].distance, 8, 1e-4f);
    EXPECT_EQ(all[2].gameObject()->name, "Ball");
    EXPECT_NEAR(all[2].distance, 9, 1e-4f);
}

TEST_F(RayTest, AWallBetweenTwoPointsBlocksTheLine) {
    SceneObject& wall = Box("Wall", {0, 1, 5}, {4, 2, 0.2f});
    auto blocked = Physics::Linecast({0, 1, 0}, {0, 1, 10});
    ASSERT_TRUE(blocked);
    EXPECT_EQ(blocked->transform, &wall.transform());
    EXPECT_NEAR(blocked->distance, 4.9f, 1e-4f);
    EXPECT_FALSE(Physics::Linecast({0, 3, 0}, {0, 3, 10}));    // over it
    EXPECT_FALSE(Physics::Linecast({0, 1, 0}, {0, 1, 4.8f}));  // short of it
}

TEST_F(RayTest, AMovedStaticColliderIsHitAtItsNewPlace) {
    SceneObject& door = Box("Door", {0, 0, 5}, {2, 2, 0.2f});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    door.transform().SetPosition({3, 0, 5});
    world.Step(1);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    auto moved = Physics::Raycast({3, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(moved);
    EXPECT_NEAR(moved->distance, 4.9f, 1e-4f);
    // Turning it a quarter round presents its thin side.
    door.transform().SetEulerAngles({0, 90, 0});
    Physics::SyncTransforms();
    auto turned = Physics::Raycast({3, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(turned);
    EXPECT_NEAR(turned->distance, 4, 1e-4f);
    // Disabling it takes it out of the world.
    door.GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({3, 0, 0}, {0, 0, 1}));
}

TEST_F(RayTest, ScaledAndRotatedShapesAreHitWhereTheyAre) {
    SceneObject& parent = world.Create("Parent");
    parent.transform().SetLocalScale({2, 2, 2});
    parent.transform().SetPosition({0, 0, 10});
    SceneObject& child = world.Create("Capsule", &parent);
    auto& capsule = world.Add<CapsuleCollider>(child);
    capsule.SetDirection(0);  // lying along x, 2 x (radius 0.5, height 2) = radius 1, 4 long
    capsule.SetCenter({0, 1, 0});
    struct Case {
        Vector3 origin, direction;
        float distance;  // < 0: miss
    };
    const Case cases[] = {
        {{0, 2, 0}, {0, 0, 1}, 9},          // middle of the cylinder, centre raised by 2
        {{0.5f, 2, 0}, {0, 0, 1}, 9},       // still the cylinder
        {{1.5f, 2, 0}, {0, 0, 1}, 9.134f},  // the round end: sqrt(1 - 0.5^2) short of 10
        {{2.5f, 2, 0}, {0, 0, 1}, -1},      // past the end
        {{0, 0.5f, 0}, {0, 0, 1}, -1},      // under it
        {{0, 10, 10}, {0, -1, 0}, 7},       // from above
    };
    for (const Case& c : cases) {
        auto hit = Physics::Raycast(c.origin, c.direction, 50);
        ASSERT_EQ(hit.has_value(), c.distance >= 0) << c.origin.x << "," << c.origin.y;
        if (hit) {
            EXPECT_NEAR(hit->distance, c.distance, 2e-3f);
        }
    }
}

TEST_F(RayTest, MeshesAndTerrainsAreHitFromTheFront) {
    // A 2 x 2 quad at z = 5 facing -z (towards the origin).
    auto quad =
        std::make_shared<CollisionMesh>(std::vector<Vector3>{{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}},
                                        std::vector<int>{0, 1, 2, 0, 2, 3});
    SceneObject& wall = world.Create("Quad");
    wall.transform().SetPosition({0, 0, 5});
    world.Add<MeshCollider>(wall).SetMesh(quad);
    // A terrain 10 x 10 m from x, z = 20 rising towards +x from 0 to 2 m.
    SceneObject& ground = world.Create("Terrain");
    ground.transform().SetPosition({20, 0, 20});
    auto& terrain = world.Add<TerrainCollider>(ground);
    terrain.SetSize({10, 2, 10});
    terrain.SetHeights(3, 2, {0, 0.5f, 1, 0, 0.5f, 1});

    auto front = Physics::Raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(front);
    EXPECT_EQ(front->gameObject()->name, "Quad");
    EXPECT_NEAR(front->distance, 5, 1e-4f);
    ExpectNear(front->normal, {0, 0, -1}, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({0, 0, 10}, {0, 0, -1}));  // from behind

    auto down = Physics::Raycast({25, 10, 25}, {0, -1, 0});
    ASSERT_TRUE(down);
    EXPECT_EQ(down->gameObject()->name, "Terrain");
    EXPECT_NEAR(down->point.y, 1, 1e-3f);
    EXPECT_NEAR(terrain.SampleHeight({25, 0, 25}), 1, 1e-4f);
    EXPECT_NEAR(terrain.SampleHeight({27.5f, 0, 21}), 1.5f, 1e-4f);
    EXPECT_FALSE(Physics::Raycast({25, -1, 25}, {0, 1, 0}));  // from below
}

// The closed-form tests must find what the simulation library's own ray test finds, wherever the
// ray does not start inside a collider (where ours, by design, passes out of it). Bullet's test
// is approximate (its boxes have rounded edges, its casts stop within a few millimetres of the
// surface), so grazing rays may differ; anything more is a fault of ours.
TEST_F(RayTest, TheFastPathFindsWhatBulletsOwnTestFinds) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-10, 10), unit(-1, 1), size(0.3f, 3);
    std::vector<SceneObject*> shapes;
    for (int i = 0; i < 40; ++i) {
        SceneObject& o = world.Create("Shape" + std::to_string(i));
        o.transform().SetPosition({pos(rng), pos(rng) * 0.3f, pos(rng)});
        o.transform().SetEulerAngles({unit(rng) * 180, unit(rng) * 180, unit(rng) * 180});
        switch (i % 3) {
            case 0:
                world.Add<BoxCollider>(o).SetSize({size(rng), size(rng), size(rng)});
                break;
            case 1:
                world.Add<SphereCollider>(o).SetRadius(size(rng) * 0.5f);
                break;
            default: {
                auto& c = world.Add<CapsuleCollider>(o);
                c.SetRadius(size(rng) * 0.3f);
                c.SetHeight(size(rng) * 2);
                c.SetDirection(i % 4 == 0 ? 2 : 1);
            }
        }
        if (i % 5 == 0) world.Add<RigidBody>(o).isKinematic = true;  // some inside compounds
        shapes.push_back(&o);
    }
    auto& physics = world.runtime().Get<PhysicsWorld>();
    int compared = 0, hits = 0, agree = 0;
    for (int i = 0; i < 2000; ++i) {
        Vector3 from(pos(rng) * 1.5f, pos(rng) * 0.3f, pos(rng) * 1.5f),
            dir(unit(rng), unit(rng) * 0.3f, unit(rng));
        bool startsInside = false;
        for (SceneObject* s : shapes)
            if (s->GetComponent<Collider>()->bounds().Contains(from)) startsInside = true;
        if (startsInside) continue;
        auto ours = physics.Raycast(from, dir, 40, Physics::AllLayers, QueryTriggerInteraction::Ignore);
        auto theirs =
            physics.ReferenceRaycast(from, dir, 40, Physics::AllLayers, QueryTriggerInteraction::Ignore);
        ++compared;
        if (ours) ++hits;
        if (ours.has_value() != theirs.has_value()) continue;
        if (ours &&
            (ours->collider != theirs->collider || std::abs(ours->distance - theirs->distance) > 0.05f ||
             glm::dot(ours->normal, theirs->normal) < 0.9f))
            continue;
        ++agree;
    }
    EXPECT_GT(compared, 500);
    EXPECT_GT(hits, 200);
    EXPECT_GE(agree, compared - compared / 100) << "of " << compared;
}

}  // namespace
}  // namespace hh
