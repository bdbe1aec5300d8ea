/*
 * Checks Camera's conversions between screen and world in both projections, and which camera
 * counts as the main one. The first test sends a ray through a pixel, projects a point on it back
 * to the screen and turns that into a world point again, so the three conversions must agree. Its
 * camera is moved and turned, so that mixed-up axes would show.
 */
#include <gtest/gtest.h>

#include "engine/core/MathUtil.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "tests/support/Expect.h"
#include "tests/support/World.h"

namespace hh {
namespace {

using test::ExpectNear;

TEST(CameraTest, ScreenPointsAndRaysAgree) {
    test::World world;
    SceneObject& eye = world.Create("Eye");
    eye.transform().SetPosition({1, 2, 3});
    eye.transform().SetEulerAngles({20, 135, 0});
    auto& camera = world.Add<Camera>(eye);

    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        camera.orthographic = ortho;
        // The centre ray is the forward ray, from the near plane.
        Ray centre = camera.ScreenPointToRay({640, 360});
        ExpectNear(centre.direction, eye.transform().forward(), 1e-3f);
        ExpectNear(centre.origin, eye.transform().position() + eye.transform().forward() * 0.3f, 1e-3f);

        // A point on a ray through a pixel comes back at that pixel, at its depth.
        const Vector2 pixels[] = {{0, 0}, {1280, 720}, {100, 600}, {640, 10}};
        for (Vector2 px : pixels) {
            Ray ray = camera.ScreenPointToRay(px);
            Vector3 point = ray.GetPoint(25);
            Vector3 back = camera.WorldToScreenPoint(point);
            EXPECT_NEAR(back.x, px.x, 0.05f);
            EXPECT_NEAR(back.y, px.y, 0.05f);
            // The z of back carries the depth, which is what lets the pixel lead back to the same
            // point.
            ExpectNear(camera.ScreenToWorldPoint(back), point, 1e-3f);
        }
    }

    // The top edge of the screen is half the vertical field of view above forward.
    camera.orthographic = false;
    Ray top = camera.ScreenPointToRay({640, 720});
    EXPECT_NEAR(glm::degrees(std::acos(glm::dot(top.direction, eye.transform().forward()))), 30, 1e-2);
    // The bottom edge also lies 30 degrees from forward; the sign along up tells the two apart.
    EXPECT_GT(glm::dot(top.direction, eye.transform().up()), 0);
    // A point behind the camera has a negative depth.
    EXPECT_LT(camera.WorldToScreenPoint(eye.transform().position() - eye.transform().forward()).z, 0);
}

TEST(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    test::World world;
    SceneObject& other = world.Create("Other");
    world.Add<Camera>(other);
    // An enabled camera without the tag does not count.
    EXPECT_EQ(Camera::main(), nullptr);
    SceneObject& first = world.Create("First");
    first.tag = "MainCamera";
    auto& firstCamera = world.Add<Camera>(first);
    SceneObject& second = world.Create("Second");
    second.tag = "MainCamera";
    auto& secondCamera = world.Add<Camera>(second);
    EXPECT_EQ(Camera::main(), &firstCamera);
    firstCamera.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &secondCamera);
    second.SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    // Just the untagged camera is left: the first is disabled and the second's object is inactive.
    EXPECT_EQ(Camera::allCameras().size(), 1u);
}

}  // namespace
}  // namespace hh
