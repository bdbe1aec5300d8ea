#include "kits/fps/MouseLook.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Cursor.h"
#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIPanel.h"
#include "kits/fps/RegisterKitFps.h"
#include "tests/support/World.h"

namespace hh {
namespace {

float Signed(float degrees) {
    return degrees > 180 ? degrees - 360 : degrees;
}

// A body facing north with its camera level, 1.6 m up; mouse look at sensitivity 2, so 10 pixels
// of movement (one unit of a look axis) turn 2 degrees.
class MouseLookTest : public ::testing::Test {
protected:
    MouseLookTest() {
        RegisterKitFps(TypeRegistry::Instance());
        camera.transform().SetLocalPosition({0, 1.6f, 0});
    }

    float BodyYaw() const { return body.transform().eulerAngles().y; }
    float CameraPitch() const { return Signed(camera.transform().localEulerAngles().x); }

    test::World world;
    SceneObject& body = world.Create("Player");
    SceneObject& camera = world.Create("Camera", &body);
    MouseLook& look = world.Add<MouseLook>(camera);
};

TEST_F(MouseLookTest, TheMouseYawsTheBodyAndPitchesTheCameraWithinItsLimits) {
    struct Case {
        const char* what;
        Vector2 pixels;
        float yaw, pitch;  // after the movement, from where the previous case left them
    };
    const Case cases[] = {
        {"right", {50, 0}, 10, 0},
        {"up looks up (a negative pitch)", {0, 100}, 10, -20},
        {"left and down together", {-100, -50}, 350, -10},
        {"far down stops at 80", {0, -2000}, 350, 80},
        {"far up stops at -80", {0, 5000}, 350, -80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Input::MoveMouse(c.pixels);
        world.Step(2);
        EXPECT_NEAR(BodyYaw(), c.yaw, 1e-3f);
        EXPECT_NEAR(CameraPitch(), c.pitch, 1e-3f);
        // The camera turns with the body, never about its own vertical axis.
        EXPECT_NEAR(Signed(camera.transform().localEulerAngles().y), 0, 1e-3f);
    }
}

TEST_F(MouseLookTest, DisabledItLeavesRotationsSetByOthersAndCarriesOnFromThem) {
    look.SetEnabled(false);
    body.transform().SetLocalEulerAngles({0, -121, 0});
    camera.transform().SetLocalEulerAngles({0, 60, 0});
    Input::MoveMouse({100, 100});
    world.Step(2);
    EXPECT_NEAR(BodyYaw(), 239, 1e-3f);
    EXPECT_NEAR(camera.transform().localEulerAngles().y, 60, 1e-3f);

    look.SetEnabled(true);
    Input::MoveMouse({50, -50});
    world.Step(2);
    EXPECT_NEAR(BodyYaw(), 249, 1e-3f);
    EXPECT_NEAR(CameraPitch(), 10, 1e-3f);
    EXPECT_NEAR(camera.transform().localEulerAngles().y, 60, 1e-3f);
}

TEST_F(MouseLookTest, AOneFingerSwipeOffTheInterfaceLooksAround) {
    using P = TouchPhase;
    auto frame = [&](std::vector<Touch> touches) {
        Input::SetTouches(std::move(touches));
        world.Step();
    };
    // A swipe over open screen: 50 pixels right and 100 up.
    frame({{0, {900, 400}, {0, 0}, P::Began}});
    frame({{0, {950, 400}, {50, 0}, P::Moved}});
    frame({{0, {950, 500}, {0, 100}, P::Moved}});
    frame({{0, {950, 500}, {0, 0}, P::Ended}});
    EXPECT_NEAR(BodyYaw(), 10, 1e-3f);
    EXPECT_NEAR(CameraPitch(), -20, 1e-3f);

    // A swipe that starts on a user-interface element (the stick, a button) turns nothing.
    SceneObject& canvas = world.Create("Canvas");
    world.Add<Canvas>(canvas);
    SceneObject& button = world.Create("Button", &canvas);
    auto& rect = world.Add<RectTransform>(button);
    rect.anchorMin = rect.anchorMax = {0, 0};
    rect.anchoredPosition = {200, 200};
    world.Add<UIImage>(button);
    frame({{1, {200, 200}, {0, 0}, P::Began}});
    frame({{1, {400, 200}, {200, 0}, P::Moved}});
    EXPECT_NEAR(BodyYaw(), 10, 1e-3f);

    // Meanwhile a second finger on open screen does look around.
    frame({{1, {400, 200}, {0, 0}, P::Stationary}, {2, {900, 400}, {0, 0}, P::Began}});
    frame({{1, {400, 200}, {0, 0}, P::Stationary}, {2, {850, 400}, {-50, 0}, P::Moved}});
    EXPECT_NEAR(BodyYaw(), 0, 1e-3f);
}

}  // namespace
}  // namespace hh

namespace hh {
namespace {

TEST_F(MouseLookTest, ThePlayersSensitivityAndInversionScaleTheScenesOwn) {
    struct Case {
        const char* what;
        float scale;
        bool invert;
        float yaw, pitch;  // after 50 pixels right and 50 up, from level and north
    };
    const Case cases[] = {
        {"as the scene set it", 1, false, 10, -10},
        {"half as quick", 0.5f, false, 5, -5},
        {"inverted: up looks down", 1, true, 10, 10},
        {"a scale below zero turns nothing", -1, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        body.transform().SetEulerAngles({0, 0, 0});
        camera.transform().SetLocalEulerAngles({0, 0, 0});
        look.sensitivityScale = c.scale;
        look.invertY = c.invert;
        Input::MoveMouse({50, 50});
        world.Step(2);
        EXPECT_NEAR(Signed(BodyYaw()), c.yaw, 1e-3f);
        EXPECT_NEAR(CameraPitch(), c.pitch, 1e-3f);
    }
}

TEST_F(MouseLookTest, ItAsksForThePointerEveryFrameItLooksAndNeverWhileAPanelIsUp) {
    world.Step();
    EXPECT_TRUE(Cursor::TakeRequest());
    world.Step();
    EXPECT_TRUE(Cursor::TakeRequest()) << "asked again each frame";

    // A panel comes up: no request, so the window lets the pointer go, and movement fed
    // meanwhile (as the drive protocol or a touch would) does not turn the view.
    SceneObject& canvas = world.Create("Canvas");
    world.Add<Canvas>(canvas);
    SceneObject& panel = world.Create("Panel", &canvas);
    world.Add<RectTransform>(panel);
    world.Add<UIPanel>(panel);
    Input::MoveMouse({100, 0});
    world.Step(2);
    EXPECT_FALSE(Cursor::TakeRequest());
    EXPECT_NEAR(BodyYaw(), 0, 1e-3f);

    panel.SetActive(false);
    world.Step();
    EXPECT_TRUE(Cursor::TakeRequest());
    EXPECT_NEAR(BodyYaw(), 0, 1e-3f) << "what moved while the panel was up stays unused";

    look.SetEnabled(false);
    world.Step();
    EXPECT_FALSE(Cursor::TakeRequest()) << "a cutscene or pause that stops the look frees the pointer";
}

}  // namespace
}  // namespace hh
