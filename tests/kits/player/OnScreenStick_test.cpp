#include "kits/player/OnScreenStick.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterMover.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "kits/player/PlayerController.h"
#include "kits/player/RegisterKitPlayer.h"
#include "kits/player/RunButton.h"
#include "tests/support/World.h"

namespace hh {
namespace {

// On a 1280 × 720 screen (one canvas pixel per screen pixel): a stick pad of 200 × 200 centred
// at (200, 200) with a knob, and a run button of 100 × 100 centred at (1100, 200).
class OnScreenStickTest : public ::testing::Test {
protected:
    OnScreenStickTest() {
        RegisterKitPlayer(TypeRegistry::Instance());
        world.Add<Canvas>(canvas);
        Element(pad, {200, 200}, {200, 200});
        Element(knob, {0, 0}, {60, 60});
        Element(runObject, {1100, 200}, {100, 100});
        stick.handle = knob.GetComponent<RectTransform>();
    }

    RectTransform& Element(SceneObject& o, Vector2 centre, Vector2 size) {
        auto& rect = world.Add<RectTransform>(o);
        rect.anchorMin = rect.anchorMax =
            o.transform().parent() == &canvas.transform() ? Vector2(0) : Vector2(0.5f);
        rect.anchoredPosition = centre;
        rect.sizeDelta = size;
        world.Add<UIImage>(o);
        return rect;
    }
    // One frame with these fingers on the screen.
    void Touches(std::vector<Touch> touches) {
        Input::SetTouches(std::move(touches));
        world.Step();
    }

    test::World world{0.02};
    SceneObject& canvas = world.Create("Canvas");
    SceneObject& pad = world.Create("Stick", &canvas);
    SceneObject& knob = world.Create("Knob", &pad);
    SceneObject& runObject = world.Create("Run", &canvas);
    OnScreenStick& stick = world.Add<OnScreenStick>(pad);
    RunButton& run = world.Add<RunButton>(runObject);
};

using P = TouchPhase;

TEST_F(OnScreenStickTest, ADragOnThePadGivesItsOffsetFromTheCentre) {
    struct Case {
        Vector2 finger;
        Vector2 value;
    };
    const Case cases[] = {
        {{200, 200}, {0, 0}},
        {{300, 200}, {1, 0}},
        {{250, 150}, {0.5f, -0.5f}},
        {{200, 260}, {0, 0.6f}},
        {{500, 200}, {1, 0}},              // beyond the edge: at most 1
        {{400, 400}, {0.7071f, 0.7071f}},  // kept inside the unit circle
    };
    Touches({{3, {210, 190}, {0, 0}, P::Began}});
    ASSERT_TRUE(stick.isHeld());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.finger.x << ", " << c.finger.y);
        Touches({{3, c.finger, {0, 0}, P::Moved}});
        EXPECT_NEAR(stick.value().x, c.value.x, 1e-3f);
        EXPECT_NEAR(stick.value().y, c.value.y, 1e-3f);
        // The knob shows it, a half-pad (100 pixels) for a full value.
        EXPECT_NEAR(knob.GetComponent<RectTransform>()->anchoredPosition.x, c.value.x * 100, 0.1f);
    }
    Touches({{3, {300, 200}, {0, 0}, P::Ended}});
    EXPECT_FALSE(stick.isHeld());
    EXPECT_EQ(stick.value(), Vector2(0));
    EXPECT_EQ(knob.GetComponent<RectTransform>()->anchoredPosition, Vector2(0));
}

TEST_F(OnScreenStickTest, OnlyAPressThatBeginsOnThePadHoldsIt) {
    // Begun elsewhere and dragged over the pad: not the stick's.
    Touches({{0, {640, 400}, {0, 0}, P::Began}});
    Touches({{0, {250, 200}, {0, 0}, P::Moved}});
    EXPECT_FALSE(stick.isHeld());
    EXPECT_EQ(stick.value(), Vector2(0));
    Touches({});

    // Covered by a panel drawn over it: the panel takes the press.
    SceneObject& panel = world.Create("Panel", &canvas);
    Element(panel, {200, 200}, {400, 400});
    Touches({{0, {250, 200}, {0, 0}, P::Began}});
    EXPECT_FALSE(stick.isHeld());
    Touches({});
    panel.SetActive(false);

    // Held, a second finger elsewhere neither steals nor releases it.
    Touches({{0, {250, 200}, {0, 0}, P::Began}});
    Touches({{0, {250, 200}, {0, 0}, P::Stationary}, {1, {900, 500}, {0, 0}, P::Began}});
    Touches({{0, {250, 200}, {0, 0}, P::Stationary}, {1, {150, 200}, {0, 0}, P::Moved}});
    EXPECT_NEAR(stick.value().x, 0.5f, 1e-3f);
    // The mouse works the same way where there is no touch screen.
    Touches({});
    Input::SetMousePosition({200, 250});
    Input::PressMouse(0);
    world.Step();
    EXPECT_NEAR(stick.value().y, 0.5f, 1e-3f);
    Input::SetMousePosition({200, 400});
    world.Step();
    EXPECT_NEAR(stick.value().y, 1, 1e-3f);
    Input::ReleaseMouse(0);
    world.Step();
    EXPECT_EQ(stick.value(), Vector2(0));
}

TEST_F(OnScreenStickTest, TheStickAndTheRunButtonMoveThePlayer) {
    SceneObject& floor = world.Create("Floor");
    floor.transform().SetPosition({0, -0.5f, 0});
    world.Add<BoxCollider>(floor).SetSize({40, 1, 40});
    SceneObject& player = world.Create("Player");
    player.transform().SetPosition({0, 1.01f, 0});
    world.Add<CharacterMover>(player);
    auto& controller = world.Add<PlayerController>(player);
    world.Step();
    EXPECT_EQ(controller.stick.Get(), &stick);
    EXPECT_EQ(controller.runButton.Get(), &run);

    struct Case {
        const char* what;
        bool running;
        float speed;
    };
    for (const Case& c : {Case{"walking", false, 2}, Case{"running", true, 4}}) {
        SCOPED_TRACE(c.what);
        std::vector<Touch> fingers{{0, {200, 250}, {0, 0}, P::Began}};
        if (c.running) fingers.push_back({1, {1100, 200}, {0, 0}, P::Began});
        Touches(fingers);
        fingers[0] = {0, {200, 400}, {0, 150}, P::Moved};  // pushed right up: full forward
        Touches(fingers);
        EXPECT_EQ(run.isHeld(), c.running);
        const float from = player.transform().position().z;
        world.Advance(1);
        EXPECT_NEAR(player.transform().position().z - from, c.speed, 0.05f);
        Touches({});
    }
}

}  // namespace
}  // namespace hh
