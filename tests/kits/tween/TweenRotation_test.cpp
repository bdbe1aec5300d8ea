/*
 * Checks a rotation tween that waits for a call to play: it turns forward, back and resets on
 * request, and repeats according to its loop style. The turn lasts 0.5 s, or 30 frames, and the
 * tests compare the object's local rotation with the one expected after a given number of frames.
 */
#include "kits/tween/TweenRotation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/MathUtil.h"
#include "tests/kits/tween/TweenTestSupport.h"

namespace hh {
namespace {

// A quaternion and its negative are the same rotation, hence the absolute value. The dot product
// is the cosine of half the angle between the two, so this bound allows about half a degree.
bool SameRotation(Quaternion a, Quaternion b) {
    return std::abs(glm::dot(a, b)) > 1 - 1e-5f;
}

// The story panel's picture: turns a half turn about z over 0.5 s when asked.
class TweenRotationTest : public ::testing::Test {
protected:
    TweenRotationTest() {
        turn.from = Vector3(0);
        turn.to = Vector3(0, 0, 180);
        turn.duration = 0.5f;
        turn.SetEnabled(true);
    }

    Quaternion Rotation() const { return picture.transform().localRotation(); }

    test::TweenWorld world;
    SceneObject& picture = world.Create("Picture");
    TweenRotation& turn = world.AddDisabled<TweenRotation>(picture);
};

TEST_F(TweenRotationTest, WaitsToBeAskedThenTurnsForwardToItsEndRotation) {
    world.Step(40);
    EXPECT_TRUE(SameRotation(Rotation(), Quaternion(1, 0, 0, 0))) << "enabling alone does not play it";
    EXPECT_FALSE(turn.isPlaying());

    turn.PlayForward();
    world.Step(15);
    EXPECT_TRUE(SameRotation(Rotation(), EulerToQuaternion({0, 0, 90}))) << "halfway, through 90 degrees";
    // After 29 of 30 frames the turn is at 174 degrees, 6 short and far outside the tolerance.
    world.Step(14);
    EXPECT_FALSE(SameRotation(Rotation(), EulerToQuaternion(turn.to)));
    world.Step();
    EXPECT_TRUE(SameRotation(Rotation(), EulerToQuaternion(turn.to)));
    EXPECT_FALSE(turn.isPlaying());
}

TEST_F(TweenRotationTest, PlaysBackAndResetsOnRequest) {
    turn.PlayForward();
    world.Step(30);
    turn.PlayReverse();
    world.Step(30);
    EXPECT_TRUE(SameRotation(Rotation(), EulerToQuaternion(turn.from)));

    turn.PlayForward();
    world.Step(10);
    turn.ResetToBeginning();
    EXPECT_TRUE(SameRotation(Rotation(), EulerToQuaternion(turn.from)));
    world.Step(10);
    EXPECT_TRUE(SameRotation(Rotation(), EulerToQuaternion(turn.from)));
}

TEST_F(TweenRotationTest, LoopStylesRepeatOrTurnBack) {
    struct Case {
        TweenLoop style;
        int frames;
        float expectedZ;  // degrees
    };
    // 45 frames are one and a half turns: Loop is halfway through its second pass, PingPong
    // halfway back, both at 90 degrees. At 60 PingPong is back at 0.
    const Case cases[] = {
        {TweenLoop::Once, 45, 180},   {TweenLoop::Loop, 45, 90},     {TweenLoop::PingPong, 45, 90},
        {TweenLoop::PingPong, 60, 0}, {TweenLoop::PingPong, 75, 90}, {TweenLoop::Loop, 75, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(EnumName(c.style)) + " after " + std::to_string(c.frames) + " frames");
        turn.loopStyle = c.style;
        // PlayForward goes on from where the tween stands, so the reset keeps the last case's
        // progress out of this one.
        turn.ResetToBeginning();
        turn.PlayForward();
        world.Step(c.frames);
        EXPECT_TRUE(SameRotation(Rotation(), EulerToQuaternion({0, 0, c.expectedZ})));
        EXPECT_EQ(turn.isPlaying(), c.style != TweenLoop::Once);
    }
}

}  // namespace
}  // namespace hh
