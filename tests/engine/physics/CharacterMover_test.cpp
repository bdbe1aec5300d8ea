#include "engine/physics/CharacterMover.h"

#include <gtest/gtest.h>

#include "engine/core/MathUtil.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsTestScene.h"

namespace hh {
namespace {

using test::ExpectNear;

class CharacterMoverTest : public ::testing::Test, public test::PhysicsScene {
protected:
    void SetUp() override {
        Floor();
        player = &world.Create("Player");
        player->transform().SetPosition({0, 1.01f, 0});  // a 2 m capsule standing on the floor
        mover = &world.Add<CharacterMover>(*player);
    }

    // Walks at `velocity` (m/s) for `seconds`, falling under gravity, one Move per step.
    void Walk(Vector3 velocity, float seconds) {
        float fall = 0;
        for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) {
            fall = mover->isGrounded() ? -1.0f : fall - 9.81f * 0.02f;
            mover->Move((velocity + Vector3(0, fall, 0)) * 0.02f);
            world.Step(1);
        }
    }
    Vector3 position() const { return player->transform().position(); }

    SceneObject* player = nullptr;
    CharacterMover* mover = nullptr;
};

TEST_F(CharacterMoverTest, StandsOnTheFloorAndFallsOntoItFromAbove) {
    Walk({0, 0, 0}, 0.5f);
    EXPECT_TRUE(mover->isGrounded());
    EXPECT_NEAR(position().y, 1, 0.02f);
    player->transform().SetPosition({3, 4, 0});
    world.Step(1);
    Walk({0, 0, 0}, 0.3f);
    EXPECT_FALSE(mover->isGrounded());
    Walk({0, 0, 0}, 1.5f);
    EXPECT_TRUE(mover->isGrounded());
    EXPECT_NEAR(position().y, 1, 0.02f);
    EXPECT_NEAR(position().x, 3, 1e-4f);
}

TEST_F(CharacterMoverTest, SlidesAlongAWallItCannotClimb) {
    Box("Wall", {3, 1.5f, 0}, {2, 3, 20});  // its face at x = 2, 3 m high
    Walk({4, 0, 4}, 2);                     // into it at 45 degrees
    EXPECT_NEAR(position().x, 2 - 0.5f, 0.03f);
    EXPECT_NEAR(position().z, 8, 0.1f);  // the along-wall part goes on in full
    EXPECT_NEAR(position().y, 1, 0.02f);
    EXPECT_TRUE(mover->isGrounded());
    Walk({4, 0, 0}, 1);  // straight at it
    EXPECT_NEAR(position().x, 1.5f, 0.03f);
    EXPECT_NEAR(position().y, 1, 0.02f);
    EXPECT_TRUE(Has(mover->collisionFlags(), CollisionFlags::Sides));
}

TEST_F(CharacterMoverTest, StepsUpLowLedgesAndWalksUpGentleSlopes) {
    struct Case {
        const char* what;
        float height;        // of a 4 m deep block ahead at x = 2..6
        float slopeDegrees;  // 0: a block; otherwise a ramp rising from x = 2
        bool getsOver;
    };
    const Case cases[] = {
        {"a 0.2 m step", 0.2f, 0, true},
        {"a 0.6 m ledge", 0.6f, 0, false},
        {"a 30 degree ramp", 0, 30, true},
        {"a 60 degree ramp", 0, 60, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject* obstacle;
        if (c.slopeDegrees == 0) {
            obstacle = &Box("Block", {4, c.height * 0.5f, 0}, {4, c.height, 4});
        } else {
            // A thick slab turned about z so that its top rises towards +x from x = 2.
            const float a = glm::radians(c.slopeDegrees);
            obstacle = &Box(
                "Ramp", {2 + 3 * std::cos(a) + 0.5f * std::sin(a), 3 * std::sin(a) - 0.5f * std::cos(a), 0},
                {6, 1, 4});
            obstacle->transform().SetEulerAngles({0, 0, c.slopeDegrees});
        }
        player->transform().SetPosition({0, 1.01f, 0});
        world.Step(1);
        Walk({2, 0, 0}, 1.5f);  // 3 m: onto it if it lets us
        EXPECT_EQ(position().x > 2.2f, c.getsOver) << position().x;
        if (c.getsOver && c.slopeDegrees == 0) {
            EXPECT_NEAR(position().y, 1 + c.height, 0.05f);
        }
        world.runtime().Destroy(obstacle);
        world.Step(1);
    }
}

TEST_F(CharacterMoverTest, ANarrowerCapsuleGoesCloser) {
    Box("Wall", {3, 1.5f, 0}, {2, 3, 20});
    Walk({4, 0, 0}, 1);
    EXPECT_NEAR(position().x, 1.5f, 0.03f);
    mover->SetRadius(0.15f);
    Walk({4, 0, 0}, 0.5f);
    EXPECT_NEAR(position().x, 1.85f, 0.03f);
    // Rays see the narrower capsule too.
    auto hit = Physics::Raycast({1.85f, 1, -5}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject(), player);
    EXPECT_NEAR(hit->distance, 5 - 0.15f, 0.03f);
}

TEST_F(CharacterMoverTest, DisabledItNeitherMovesNorBlocks) {
    mover->SetEnabled(false);
    EXPECT_EQ(mover->Move({1, 0, 0}), CollisionFlags::None);
    ExpectNear(position(), {0, 1.01f, 0}, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({0, 1, -5}, {0, 0, 1}));
    mover->SetEnabled(true);
    auto hit = Physics::Raycast({0, 1, -5}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, mover);
}

TEST_F(CharacterMoverTest, TriggerVolumesHearItAndItHearsThem) {
    SceneObject& zone = Box("HidingSpot", {0, 1, 4}, {2, 2, 2}, 0, true);
    auto& zoneHooks = world.Add<test::HookRecorder>(zone);
    auto& playerHooks = world.Add<test::HookRecorder>(*player);
    Walk({0, 0, 4}, 1);  // through z = 3..5 and on to 4 m
    ASSERT_FALSE(zoneHooks.events.empty());
    EXPECT_EQ(zoneHooks.events.front(), "enter Player");
    EXPECT_EQ(playerHooks.events.front(), "enter HidingSpot");
    Walk({0, 0, 4}, 1);  // out the far side at z = 5.5
    EXPECT_EQ(zoneHooks.events.back(), "exit Player");
    EXPECT_EQ(playerHooks.events.back(), "exit HidingSpot");
    EXPECT_NEAR(position().z, 8, 0.05f);  // the volume stopped nothing
}

TEST_F(CharacterMoverTest, TheCollidersOfItsOwnObjectAndBelowDoNotPushIt) {
    // A player's own hit volume (the neighbour's sight and the doors' triggers look for it) and
    // what he carries move with him; the mover must not treat them as obstacles.
    enum class Where { Own, Child };
    struct Case {
        const char* what;
        Where where;
        ColliderShape::Kind kind;
    };
    const Case cases[] = {
        {"a capsule on its object", Where::Own, ColliderShape::Kind::Capsule},
        {"a sphere on its object", Where::Own, ColliderShape::Kind::Sphere},
        {"a box on its object", Where::Own, ColliderShape::Kind::Box},
        {"a box on a child, held in front", Where::Child, ColliderShape::Kind::Box},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject* holder = player;
        if (c.where == Where::Child) {
            holder = &world.Create("Held", player);
            holder->transform().SetLocalPosition({0, 0.2f, 0.5f});
        }
        Collider* own = nullptr;
        if (c.kind == ColliderShape::Kind::Capsule) {
            own = &world.Add<CapsuleCollider>(*holder);
        } else if (c.kind == ColliderShape::Kind::Sphere) {
            own = &world.Add<SphereCollider>(*holder);
        } else {
            auto& box = world.Add<BoxCollider>(*holder);
            box.SetSize({0.4f, 0.4f, 0.4f});
            own = &box;
        }
        player->transform().SetPosition({0, 1.01f, 0});
        world.Step(1);
        Walk({0, 0, 0}, 1);
        ExpectNear(position(), {0, 1, 0}, 0.02f);
        EXPECT_TRUE(mover->isGrounded());
        Walk({2, 0, 0}, 1);  // and walks as if it were not there
        EXPECT_NEAR(position().x, 2, 0.05f);
        if (holder != player)
            world.runtime().Destroy(holder);
        else
            world.runtime().Destroy(own);
        world.Step(1);
    }
}

TEST_F(CharacterMoverTest, ACapsuleColliderNarrowedAtRunTimeIsHitAtItsNewRadius) {
    SceneObject& post = world.Create("Post");
    post.transform().SetPosition({0, 1, 10});
    auto& capsule = world.Add<CapsuleCollider>(post);
    capsule.SetRadius(0.3f);
    auto wide = Physics::Raycast({0, 1, 0}, {0, 0, 1});
    ASSERT_TRUE(wide);
    EXPECT_NEAR(wide->distance, 9.7f, 1e-3f);
    capsule.SetRadius(0.15f);
    capsule.SetHeight(1);
    world.Step(1);
    auto narrow = Physics::Raycast({0, 1, 0}, {0, 0, 1});
    ASSERT_TRUE(narrow);
    EXPECT_NEAR(narrow->distance, 9.85f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({0, 1.6f, 0}, {0, 0, 1}));  // over the shortened top
}

}  // namespace
}  // namespace hh
