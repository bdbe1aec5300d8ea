#include "game/gameplay/AdventureCamera.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "game/RegisterGame.h"
#include "game/gameplay/CharacterControl.h"
#include "tests/support/Expect.h"
#include "tests/support/World.h"

namespace hh {
namespace {

// The character at the origin and the follow camera, settled behind it.
struct CameraWorld {
    CameraWorld() {
        Input::Reset();
        RegisterGame(TypeRegistry::Instance());
        player = &world.Create("Player");
        player->tag = "Player";
        character = &world.Add<CharacterControl>(*player);
        SceneObject& eye = world.Create("Main Camera");
        eye.tag = "MainCamera";
        world.Add<Camera>(eye);
        camera = &world.Add<AdventureCamera>(eye);
        world.Advance(2);
    }
    ~CameraWorld() { Input::Reset(); }
    Vector3 Eye() const { return camera->transform().position(); }

    test::World world;
    SceneObject* player = nullptr;
    CharacterControl* character = nullptr;
    AdventureCamera* camera = nullptr;
};

TEST(AdventureCamera, StaysBehindTheCharacterAndTurnsWithTheMouse) {
    CameraWorld w;
    EXPECT_NEAR(w.Eye().x, 0, 0.01f);
    EXPECT_LT(w.Eye().z, -4);
    EXPECT_NEAR(glm::distance(w.Eye(), Vector3(0, w.camera->height, 0)), w.camera->distance, 0.05f);

    // Mouse to the right: the view turns right, and so the character's target heading.
    Input::MoveMouse({360, 0});  // "Mouse X" 36 for one frame: 90 degrees
    w.world.Advance(2);
    EXPECT_NEAR(w.camera->yaw, 90, 0.01f);
    EXPECT_LT(w.Eye().x, -4);
    EXPECT_NEAR(w.camera->transform().forward().x, std::cos(glm::radians(w.camera->pitch)), 0.01f);
}

TEST(AdventureCamera, RaisingTheRifleComesInOverTheShoulderAndAWallPullsItIn) {
    CameraWorld w;
    w.character->usingRifle = true;
    Input::PressMouse(1);  // the controller raises the rifle while it is held
    w.world.Advance(1.5);
    ASSERT_TRUE(w.character->rifleAiming);
    EXPECT_GT(w.Eye().x, 0.3f);
    EXPECT_GT(w.Eye().z, -2.5f);

    SceneObject& wall = w.world.Create("Wall");
    wall.transform().SetPosition({0, 1.5f, -2});
    w.world.Add<BoxCollider>(wall).SetSize({10, 5, 0.2f});
    Input::ReleaseMouse(1);
    w.world.Advance(2);
    EXPECT_GT(w.Eye().z, -1.9f) << "in front of the wall";
}

// Turned about from outside (the jump to cover), the character keeps facing the way he was turned:
// the view goes round with him instead of him turning back. With his back to a wall, the view
// swings up over him rather than into his head.
TEST(AdventureCamera, ATurnAboutTakesTheViewRoundAndAWallCloseBehindLiftsIt) {
    CameraWorld w;
    SceneObject& wall = w.world.Create("Wall");
    wall.transform().SetPosition({0, 1.5f, 0.8f});
    w.world.Add<BoxCollider>(wall).SetSize({10, 3, 0.2f});
    w.player->transform().SetEulerAngles({0, 180, 0});
    w.world.Advance(2);
    EXPECT_NEAR(w.camera->yaw, 180, 40);
    EXPECT_NEAR(w.player->transform().eulerAngles().y, 180, 40) << "turned back to the old view";
    EXPECT_GT(w.Eye().y, 3.2f) << "over the wall";
    EXPECT_GT(glm::distance(w.Eye(), Vector3(0, w.camera->height, 0)), 2) << "inside his head";
}

TEST(AdventureCamera, InACarItRidesAtTheCarsCameraPoint) {
    CameraWorld w;
    SceneObject& car = w.world.Create("Car");
    car.transform().SetPosition({10, 0, 10});
    SceneObject& point = w.world.Create("carCamPoint", &car);
    point.transform().SetLocalPosition({0, 3, -7});
    w.character->carCamPoint = &point;
    w.world.Advance(2);
    test::ExpectNear(w.Eye(), {10, 3, 3}, 0.01f);
    EXPECT_GT(w.camera->transform().forward().z, 0.9f);
}

}  // namespace
}  // namespace hh
