/*
 * Feeds window events to WindowInput and checks what the game then reads through Input. A test
 * queues events, and Feed::Frame closes the batch with EndOfEvents before stepping the world, so
 * the step sees them as one frame's input. The cases cover pointer coordinates, captured mouse
 * movement, repeated or unmatched presses, lost focus and the life of a finger from its first
 * touch to its release.
 */
#include "engine/platform/WindowInput.h"

#include <gtest/gtest.h>

#include "tests/support/World.h"

namespace hh {
namespace {

// A 1280 × 720 window whose events reach the game through one frame each.
struct Feed {
    test::World world;
    WindowInput input;
    Feed() { input.SetWindowSize({1280, 720}, {1280, 720}); }
    void Frame() {
        input.EndOfEvents();
        world.Step();
    }
};

TEST(WindowInput, PointerPositionsCountFromTheBottomLeftInPixels) {
    struct Case {
        const char* name;
        Vector2 units, pixels;
        Vector2 window;
        Vector2 screen;
    };
    // Window y runs down from the top and screen y up from the bottom: 720 - 1 - 200 = 519. On the
    // high-density display one unit is two pixels, so (100, 200) becomes x = 200 and y = 719 - 400
    // = 319.
    const Case cases[] = {
        {"top-left pixel", {1280, 720}, {1280, 720}, {0, 0}, {0, 719}},
        {"bottom-right pixel", {1280, 720}, {1280, 720}, {1279, 719}, {1279, 0}},
        {"somewhere", {1280, 720}, {1280, 720}, {100, 200}, {100, 519}},
        {"a high-density display", {640, 360}, {1280, 720}, {100, 200}, {200, 319}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Feed f;
        f.input.SetWindowSize(c.units, c.pixels);
        f.input.MouseMoved(c.window, {0, 0});
        f.Frame();
        EXPECT_EQ(Input::mousePosition(), c.screen);
    }
}

TEST(WindowInput, OnlyACapturedPointerMovesTheLookAxes) {
    Feed f;
    f.input.MouseMoved({100, 100}, {0, 0});
    f.input.MouseMoved({400, 300}, {300, 200});
    f.Frame();
    EXPECT_EQ(Input::mousePosition(), Vector2(400, 419));
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse X"), 0);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse Y"), 0);

    f.input.SetPointerCaptured(true);
    // The movement of 30 reads as 3 on the axis, a factor of 0.1, while the position (900, 100) is
    // ignored.
    f.input.MouseMoved({900, 100}, {30, 0});
    f.Frame();
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse X"), 3);
    EXPECT_EQ(Input::mousePosition(), Vector2(400, 419)) << "a captured pointer stays where it was shown";
}

TEST(WindowInput, MouseMovementTurnsUpwardsAndButtonsPressOnce) {
    Feed f;
    f.input.SetPointerCaptured(true);
    // Window y grows downwards, so a movement of -10 is upwards and reads as +1.
    f.input.MouseMoved({100, 100}, {20, -10});
    f.input.MouseButton(0, true, {100, 100});
    f.input.MouseButton(0, true, {100, 100});  // a window repeating itself changes nothing
    f.input.MouseButton(7, true, {100, 100});  // a button the game has no name for
    f.Frame();
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse X"), 2);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse Y"), 1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    f.input.MouseButton(0, false, {100, 100});
    f.Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // A second release with no press between must not report the button as released again.
    f.input.MouseButton(0, false, {100, 100});
    f.Frame();
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    f.input.Wheel({0, 1});
    f.Frame();
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 1));
}

TEST(WindowInput, KeysPressAndReleaseOnceAndLetGoWhenFocusIsLost) {
    Feed f;
    f.input.KeyDown(KeyCode::W);
    // A second press while the key is held must leave it simply held, and None must not count as a
    // key.
    f.input.KeyDown(KeyCode::W);
    f.input.KeyDown(KeyCode::None);
    f.Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
    f.input.KeyUp(KeyCode::A);  // never pressed here
    f.input.MouseButton(1, true, {0, 0});
    f.Frame();
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::A));
    // The releases may go to another window once focus is gone, so held keys and buttons are let
    // go here; otherwise W would stay down.
    f.input.FocusLost();
    f.Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
    EXPECT_FALSE(Input::GetMouseButton(1));
    EXPECT_FALSE(Input::anyKey());
}

TEST(WindowInput, FingersReachTheGameOncePerFrameWithTheirPhase) {
    Feed f;
    auto phases = [] {
        std::vector<std::pair<int, TouchPhase>> out;
        for (const Touch& t : Input::touches()) out.emplace_back(t.fingerId, t.phase);
        return out;
    };
    using P = std::vector<std::pair<int, TouchPhase>>;

    // Finger positions are fractions of the window from its top left: 0.5 gives x = 640 and y =
    // 719 - 360 = 359.
    f.input.Finger(1001, {0.5f, 0.5f}, TouchPhase::Began);
    f.Frame();
    EXPECT_EQ(phases(), (P{{0, TouchPhase::Began}}));
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(640, 359));

    // A second finger takes the next id; the first moves.
    f.input.Finger(1001, {0.75f, 0.5f}, TouchPhase::Moved);
    f.input.Finger(2002, {0.1f, 0.1f}, TouchPhase::Began);
    f.Frame();
    EXPECT_EQ(phases(), (P{{0, TouchPhase::Moved}, {1, TouchPhase::Began}}));
    // From 0.5 to 0.75 of the width is 0.25 * 1280 = 320 pixels.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(320, 0));

    // Nothing new: both stand still.
    f.Frame();
    EXPECT_EQ(phases(), (P{{0, TouchPhase::Stationary}, {1, TouchPhase::Stationary}}));

    // The first lifts; its id is free again for the next finger.
    f.input.Finger(1001, {0.75f, 0.5f}, TouchPhase::Ended);
    f.Frame();
    EXPECT_EQ(phases(), (P{{0, TouchPhase::Ended}, {1, TouchPhase::Stationary}}));
    // The new finger gets id 0, free since the frame that showed Ended, while finger 2002 keeps id
    // 1 until it is canceled.
    f.input.Finger(3003, {0.2f, 0.2f}, TouchPhase::Began);
    f.input.Finger(2002, {0.1f, 0.1f}, TouchPhase::Canceled);
    f.Frame();
    EXPECT_EQ(phases(), (P{{0, TouchPhase::Began}, {1, TouchPhase::Canceled}}));
}

TEST(WindowInput, ATapBetweenTwoFramesIsSeenDownThenUp) {
    Feed f;
    f.input.Finger(7, {0.5f, 0.5f}, TouchPhase::Began);
    // A touch shows one phase per frame, so the end waits for the next frame; otherwise the game
    // would miss the tap's start.
    f.input.Finger(7, {0.5f, 0.5f}, TouchPhase::Ended);
    f.Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    f.Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    f.Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

}  // namespace
}  // namespace hh
