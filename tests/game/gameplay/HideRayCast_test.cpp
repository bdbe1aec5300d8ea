#include "game/gameplay/HideRayCast.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterMover.h"
#include "game/RegisterGame.h"
#include "game/gameplay/PLayerHiding.h"
#include "tests/support/World.h"

namespace hh {
namespace {

// The player at (0, 1, 0) turned to 30 degrees, with the ray's source at his eyes, and the
// mechanism's button shown so that hiding it can be seen.
struct RayScene {
    RayScene() {
        RegisterGame(TypeRegistry::Instance());
        player = &world.Create("Player");
        player->transform().SetPosition({0, 1, 0});
        player->transform().SetEulerAngles({0, 30, 0});
        source = &world.Create("Eyes");
        source->transform().SetPosition({0, 1.5f, 0});
        button = &world.Create("JumpButton");
    }

    HideRayCast& AddRayCast() {
        auto& ray = world.Add<HideRayCast>(world.Create("HideRayCast"));
        ray.SourcePoint = &source->transform();
        ray.PlayerObj = player;
        ray.HideBtn = button;
        return ray;
    }
    // A wall 4 m wide and 1 m thick whose near face is `distance` metres along `direction`.
    void Wall(Vector3 direction, float distance) {
        SceneObject& wall = world.Create("Wall");
        wall.transform().SetPosition(direction * (distance + 0.5f) + Vector3(0, 1.5f, 0));
        world.Add<BoxCollider>(wall).SetSize(glm::abs(direction) + (Vector3(4) - 4.0f * glm::abs(direction)));
    }

    test::World world;
    SceneObject* player = nullptr;
    SceneObject* source = nullptr;
    SceneObject* button = nullptr;
};

class HideRayCastTest : public ::testing::Test, protected RayScene {};

TEST(HideRayCast, TheButtonShowsExactlyWhileSomethingIsWithinReach) {
    struct Case {
        const char* name;
        std::optional<float> wallDistance;
        float sourceYaw;  // the wall stands along the source's forward axis
        std::optional<float> rayDist;
        bool shown;
    };
    const Case cases[] = {
        {"wall at 4", 4, 0, std::nullopt, true},
        {"wall at 6", 6, 0, std::nullopt, false},
        {"wall at 6, reach 7", 6, 0, 7, true},
        {"wall at 4 to the right", 4, 90, std::nullopt, true},
        {"nothing ahead", std::nullopt, 0, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RayScene fresh;
        fresh.source->transform().SetEulerAngles({0, c.sourceYaw, 0});
        if (c.wallDistance) fresh.Wall(fresh.source->transform().forward(), *c.wallDistance);
        fresh.button->SetActive(!c.shown);
        auto& ray = fresh.AddRayCast();
        if (c.rayDist) ray.rayDist = *c.rayDist;

        fresh.world.Step(1);  // starts it
        fresh.world.Advance(0.18);
        EXPECT_EQ(fresh.button->activeSelf(), !c.shown) << "not before 0.2 s";
        fresh.world.Advance(0.03);
        EXPECT_EQ(fresh.button->activeSelf(), c.shown);
    }
}

TEST_F(HideRayCastTest, TheButtonFollowsTheRayFiveTimesASecond) {
    Wall({0, 0, 1}, 4);
    AddRayCast();
    world.Advance(0.25);
    ASSERT_TRUE(button->activeSelf());
    world.runtime().Destroy(world.runtime().FindByName("Wall"));
    world.Advance(0.2);
    EXPECT_FALSE(button->activeSelf());
}

TEST_F(HideRayCastTest, PressingJumpsToTheHitAtTheStartingHeightTurnedAbout) {
    Wall({0, 0, 1}, 4);
    AddRayCast();
    world.Step(1);
    player->transform().SetPosition({1, 3, -1});  // his height after the start does not count
    world.Advance(0.25);
    ASSERT_TRUE(button->activeSelf());

    world.runtime().FindObjectOfType<HideRayCast>()->OnHideBtnPressed();
    EXPECT_FALSE(button->activeSelf());
    const Vector3 p = player->transform().position();
    EXPECT_NEAR(p.x, 0, 1e-4f);
    EXPECT_NEAR(p.y, 1, 1e-4f);
    EXPECT_NEAR(p.z, 4, 1e-4f);
    EXPECT_NEAR(player->transform().eulerAngles().y, 210, 1e-3f);
    EXPECT_FALSE(PLayerHiding::isHiding);
}

// A player with a body lands clear of the wall, his back to it: half inside it his capsule would
// stick or be thrown out. The step back follows the wall's face, not the ray.
TEST(HideRayCast, APlayerWithABodyLandsAgainstTheWallNotInIt) {
    struct Case {
        const char* name;
        bool capsule;  // else a CharacterMover
        float radius;
        float wallYaw;  // degrees the wall is turned about its middle, 4 m ahead
        Vector3 expected;
    };
    // A wall turned by 45 degrees meets the ray at z = 4 and faces (-0.707, 0, -0.707).
    const float s = std::sqrt(0.5f) * (0.4f + HideRayCast::kWallGapMetres);
    const Case cases[] = {
        {"capsule", true, 0.3f, 0, {0, 1, 4 - 0.3f - HideRayCast::kWallGapMetres}},
        {"mover", false, 0.5f, 0, {0, 1, 4 - 0.5f - HideRayCast::kWallGapMetres}},
        {"turned wall", true, 0.4f, 45, {-s, 1, 4 - s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RayScene scene;
        scene.player->layer = 2;  // as a player is: the ray passes by him
        if (c.capsule)
            scene.world.Add<CapsuleCollider>(*scene.player).SetRadius(c.radius);
        else
            scene.world.Add<CharacterMover>(*scene.player).SetRadius(c.radius);
        SceneObject& wall = scene.world.Create("Wall");
        wall.transform().SetPosition({0, 1.5f, 4});
        wall.transform().SetEulerAngles({0, c.wallYaw, 0});
        scene.world.Add<BoxCollider>(wall).SetSize({4, 4, 0.01f});
        auto& ray = scene.AddRayCast();
        scene.world.Advance(0.25);
        ASSERT_TRUE(scene.button->activeSelf());

        ray.OnHideBtnPressed();
        const Vector3 p = scene.player->transform().position();
        EXPECT_NEAR(p.x, c.expected.x, 0.01f);
        EXPECT_NEAR(p.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(p.z, c.expected.z, 0.01f);
    }
}

}  // namespace
}  // namespace hh
