/*
 * Puts hand-made touches into Input, steps the world one frame and reads the pinch, twist and
 * sweep values that TouchHandler::Calculate leaves in static members. Those values outlive the
 * test's world, so a check means something only right after a new Calculate. A touch holds its
 * position now and its movement since the last frame, so the tests pick the position and delta
 * that put the earlier position where they want it. The last test calls Angle directly and needs
 * neither a world nor touches.
 */
#include "game/effects/TouchHandler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/TypeRegistry.h"
#include "game/RegisterGame.h"
#include "tests/support/GameRegistered.h"
#include "tests/support/World.h"

namespace hh {
namespace {

using Registered = test::GameRegistered;

Touch Finger(int id, Vector2 position, Vector2 delta, TouchPhase phase = TouchPhase::Moved) {
    return Touch{id, position, delta, phase};
}

// The polar point at `degrees` and `radius` from `centre`.
Vector2 At(Vector2 centre, float degrees, float radius) {
    const float r = degrees * std::numbers::pi_v<float> / 180;
    return centre + radius * Vector2(std::cos(r), std::sin(r));
}

class TouchHandlerTest : public ::testing::Test, private Registered {
protected:
    // Feeds the touches for one frame and calculates from them, as a camera controller would.
    void Calculate(std::vector<Touch> touches) {
        // The vector came in by value, so this move empties the parameter and leaves the case
        // tables intact.
        Input::SetTouches(std::move(touches));
        world.Step();
        TouchHandler::Calculate();
    }
    static void ExpectAllZero() {
        EXPECT_EQ(TouchHandler::turnAngleDelta, 0);
        EXPECT_EQ(TouchHandler::turnAngle, 0);
        EXPECT_EQ(TouchHandler::pinchDistanceDelta, 0);
        EXPECT_EQ(TouchHandler::pinchDistance, 0);
        EXPECT_EQ(TouchHandler::sweepDistanceDelta, 0);
    }

    test::World world;
};

TEST_F(TouchHandlerTest, OnlyTwoFingersOfWhichOneMovedMakeAGesture) {
    const Touch a = Finger(0, {100, 100}, {5, 5}), b = Finger(1, {300, 100}, {-5, 5});
    const Touch c = Finger(2, {200, 300}, {0, 5});
    struct Case {
        const char* name;
        std::vector<Touch> touches;
    };
    // Three fingers give nothing although all of them moved, so the count must be exactly two. In
    // the last case the count is right but neither phase is Moved.
    const Case cases[] = {
        {"none", {}},
        {"one", {a}},
        {"three", {a, b, c}},
        {"two resting",
         {Finger(0, {100, 100}, {0, 0}, TouchPhase::Stationary),
          Finger(1, {300, 100}, {0, 0}, TouchPhase::Stationary)}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TouchHandler::pinchDistance = TouchHandler::turnAngle = 9;  // stale values are cleared
        Calculate(k.touches);
        ExpectAllZero();
    }
}

TEST_F(TouchHandlerTest, SpreadingWithOnlyTheSecondFingerMovingIsAPinch) {
    // The second finger was at x = 300 a frame ago (330 - 30), so the gap grew from 200 to 230.
    Calculate({Finger(0, {100, 100}, {0, 0}, TouchPhase::Stationary), Finger(1, {330, 100}, {30, 0})});
    EXPECT_FLOAT_EQ(TouchHandler::pinchDistance, 230);
    EXPECT_FLOAT_EQ(TouchHandler::pinchDistanceDelta, 30);
    // Along the same line: no twist, and then both twist values read 0.
    EXPECT_EQ(TouchHandler::turnAngleDelta, 0);
    EXPECT_EQ(TouchHandler::turnAngle, 0);
    EXPECT_EQ(TouchHandler::sweepDistanceDelta, 0);
}

TEST_F(TouchHandlerTest, ASweepNeedsBothFingersTheSameWayByMoreThanATenthOfAPixel) {
    struct Case {
        float up1, up2, sweep;
    };
    // The result is the mean of the two movements: 10 and 20 give 15. With 0.1 and 5 the first
    // finger does not exceed the limit, so the pair gives 0 rather than 2.55.
    const Case cases[] = {
        {10, 20, 15}, {-4, -6, -5}, {10, -10, 0}, {0.1f, 0.1f, 0}, {0.1f, 5, 0}, {0.2f, 0.4f, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.up1 << ", " << c.up2);
        Calculate({Finger(0, {100, 200}, {0, c.up1}), Finger(1, {300, 200}, {0, c.up2})});
        EXPECT_NEAR(TouchHandler::sweepDistanceDelta, c.sweep, 1e-5f);
    }
    // Opposite ways pull the fingers apart: a pinch, not a sweep.
    Calculate({Finger(0, {200, 100}, {0, -10}), Finger(1, {200, 300}, {0, 10})});
    // The fingers were at y = 110 and y = 290 a frame ago, so the gap went from 180 to 200.
    EXPECT_FLOAT_EQ(TouchHandler::pinchDistanceDelta, 20);
    EXPECT_EQ(TouchHandler::sweepDistanceDelta, 0);
}

TEST_F(TouchHandlerTest, ATwistTakesTheShortWayRoundThroughZero) {
    const Vector2 centre(640, 360);
    struct Case {
        float from, to;
    };
    // The first two pairs cross zero in either direction. The last crosses 180, where an angle
    // taken from atan2 changes sign.
    const Case cases[] = {{350, 10}, {10, 350}, {90, 100}, {179, 181}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        // The first finger rests at the centre, so the line between the fingers turns by exactly
        // the angle the second one travels on its circle.
        const Vector2 second = At(centre, c.to, 200), before = At(centre, c.from, 200);
        Calculate({Finger(0, centre, {0, 0}, TouchPhase::Stationary), Finger(1, second, second - before)});
        // The remainder lies between -180 and 180: 10 - 350 = -340 becomes 20, and 350 - 10 = 340
        // becomes -20.
        float shortest = std::remainder(c.to - c.from, 360.0f);
        // The delta is the turn in degrees times pi / 2, so 20 degrees read about 31.4. The angle
        // checked after it is in plain degrees and gives the present direction, not the change.
        EXPECT_NEAR(TouchHandler::turnAngleDelta, shortest * std::numbers::pi_v<float> / 2, 1e-2f);
        EXPECT_NEAR(TouchHandler::turnAngle, c.to, 1e-2f);
    }
}

TEST(TouchHandlerAngle, IsTheCounterClockwiseDirectionFromZeroToBelow360) {
    struct Case {
        Vector2 d;
        float degrees;
    };
    // A direction a hair below the x axis has a tiny negative angle, and adding 360 to it in float
    // rounds to exactly 360. It has to come out as 0 to stay below the limit. Two touches at the
    // same point also give 0.
    const Case cases[] = {{{1, 0}, 0},    {{0, 1}, 90},     {{-1, 0}, 180}, {{0, -1}, 270},
                          {{1, -1}, 315}, {{1, -1e-9f}, 0}, {{0, 0}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.d.x << ", " << c.d.y);
        const float a = TouchHandler::Angle({0, 0}, c.d);
        EXPECT_NEAR(a, c.degrees, 1e-3f);
        EXPECT_LT(a, 360);
    }
}

}  // namespace
}  // namespace hh
