/*
 * Steps a position tween frame by frame at 60 frames a second and checks where it stands and
 * whether it still plays. Slide hands out a tween that is still disabled; a test sets its fields
 * and then enables it, which applies the start position and begins the play. The cases cover
 * delay, time scale, easing, restarts and the play and reset calls, on plain objects and on a
 * user-interface element.
 */
#include "kits/tween/TweenPosition.h"

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/kits/tween/TweenTestSupport.h"

namespace hh {
namespace {

using test::Near;

// The two ends differ only in x, by 520, so fractions are easy to check: a quarter of the way is x
// = -270, halfway is -140.
const Vector3 kFrom{-400, 50, 0};
const Vector3 kTo{120, 50, 0};

class TweenPositionTest : public ::testing::Test {
protected:
    // A 1-second slide on a plain object, not yet enabled.
    TweenPosition& Slide(bool onInterface = false) {
        SceneObject& o = world.Create("Button", onInterface ? &canvas : nullptr);
        if (onInterface) world.Add<RectTransform>(o);
        auto& tween = world.AddDisabled<TweenPosition>(o);
        tween.from = kFrom;
        tween.to = kTo;
        return tween;
    }
    // The anchored position has two components; z is filled with 0 so that both kinds of object
    // compare against the same constants.
    static Vector3 PositionOf(const TweenPosition& tween) {
        if (auto* rect = tween.GetComponent<RectTransform>()) return Vector3(rect->anchoredPosition, 0);
        return tween.transform().localPosition();
    }

    test::TweenWorld world;
    // Built in the initialiser so that the Canvas component is in place before Slide parents
    // anything to it. It uses the world, which must stay declared above it.
    SceneObject& canvas = [this]() -> SceneObject& {
        SceneObject& c = world.Create("Canvas");
        world.Add<Canvas>(c);
        return c;
    }();
};

TEST_F(TweenPositionTest, EndsAtItsEndPositionOnTheFrameItsTimeIsUp) {
    struct Case {
        const char* what;
        TweenEase ease;
        float delay;
        float timeScale;
        bool ignoreTimeScale;
        bool onInterface;
        int framesToEnd;  // at 60 frames a second
    };
    // Frames are delay plus duration, divided by the time scale, times 60: a 0.5 s delay gives 30
    // + 60 = 90, and half time scale gives 60 / 0.5 = 120. With the time scale ignored, a scale of
    // 0 still gives 60.
    const Case cases[] = {
        {"linear, 1 s", TweenEase::Linear, 0, 1, false, false, 60},
        {"eased in and out", TweenEase::EaseInOut, 0, 1, false, false, 60},
        {"after a half-second delay", TweenEase::EaseOut, 0.5f, 1, false, false, 90},
        {"half time scale takes twice as long", TweenEase::Linear, 0, 0.5f, false, false, 120},
        {"unscaled time runs while the game is paused", TweenEase::Linear, 0, 0, true, false, 60},
        {"a user-interface element's anchored position", TweenEase::EaseIn, 0, 1, false, true, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The time scale is global, not part of the fixture, so it is set anew for each case and
        // put back to 1 after the loop for the tests that follow.
        Time::timeScale = c.timeScale;
        TweenPosition& tween = Slide(c.onInterface);
        tween.ease = c.ease;
        tween.delay = c.delay;
        tween.ignoreTimeScale = c.ignoreTimeScale;
        tween.SetEnabled(true);

        EXPECT_TRUE(Near(PositionOf(tween), kFrom)) << "the start is applied on enabling";
        EXPECT_TRUE(tween.isPlaying());
        world.Step(c.framesToEnd - 1);
        // One frame early a linear tween is still 520 / 60, about 8.7, short of the end. The
        // tolerance is small because a curve that eases out covers much less in its last frame.
        EXPECT_FALSE(Near(PositionOf(tween), kTo, 0.01f)) << "at the end a frame early";
        EXPECT_TRUE(tween.isPlaying());
        world.Step();
        EXPECT_EQ(PositionOf(tween), kTo);
        EXPECT_FALSE(tween.isPlaying());
        EXPECT_TRUE(tween.enabled()) << "a finished tween stays enabled";
        // Ten more frames show that a finished tween neither overshoots nor starts again.
        world.Step(10);
        EXPECT_EQ(PositionOf(tween), kTo);
        if (c.onInterface) {
            EXPECT_EQ(tween.transform().localPosition(), Vector3(0)) << "the Transform stays put";
        }
    }
    Time::timeScale = 1;
}

TEST_F(TweenPositionTest, WaitsOutItsDelayAtTheStart) {
    TweenPosition& tween = Slide();
    tween.delay = 0.5f;
    tween.SetEnabled(true);
    world.Step(30);
    EXPECT_EQ(PositionOf(tween), kFrom);
    // The first 30 frames are used up by the delay, so these 15 are a quarter of the 1 s duration.
    // A quarter of the distance is right only because the default ease is linear.
    world.Step(15);
    EXPECT_TRUE(Near(PositionOf(tween), glm::mix(kFrom, kTo, 0.25f), 0.01f));
}

TEST_F(TweenPositionTest, EveryEnableRestartsFromTheStart) {
    struct Case {
        const char* what;
        void (*switchOff)(TweenPosition&);
        void (*switchOn)(TweenPosition&);
    };
    const Case cases[] = {
        {"the component", [](TweenPosition& t) { t.SetEnabled(false); },
         [](TweenPosition& t) { t.SetEnabled(true); }},
        {"its object", [](TweenPosition& t) { t.gameObject().SetActive(false); },
         [](TweenPosition& t) { t.gameObject().SetActive(true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TweenPosition& tween = Slide();
        tween.SetEnabled(true);
        world.Step(30);
        const Vector3 halfway = PositionOf(tween);
        EXPECT_TRUE(Near(halfway, glm::mix(kFrom, kTo, 0.5f), 0.01f));

        c.switchOff(tween);
        world.Step(30);
        // Exact equality: frames that pass while it is off must not move it at all.
        EXPECT_EQ(PositionOf(tween), halfway) << "switched off, it holds where it was";

        c.switchOn(tween);
        // Checked before any step, since enabling itself must put the start position back. Time
        // played before the switch-off does not count, so the end is again 60 frames away.
        EXPECT_EQ(PositionOf(tween), kFrom);
        world.Step(59);
        EXPECT_FALSE(Near(PositionOf(tween), kTo, 0.01f)) << "the whole duration again";
        world.Step();
        EXPECT_EQ(PositionOf(tween), kTo);

        // Done: switching it off and on plays it once more.
        c.switchOff(tween);
        c.switchOn(tween);
        EXPECT_EQ(PositionOf(tween), kFrom);
        EXPECT_TRUE(tween.isPlaying());
    }
}

TEST_F(TweenPositionTest, PlayForwardAndReverseRunFromWhereItStands) {
    TweenPosition& tween = Slide();
    tween.SetEnabled(true);
    world.Step(60);
    ASSERT_EQ(PositionOf(tween), kTo);

    tween.PlayReverse();
    // Fifteen frames back from the end take off a quarter of the way: x = 120 - 130 = -10. The way
    // forward again then needs only 15 frames, not a full 60.
    world.Step(15);
    EXPECT_TRUE(Near(PositionOf(tween), glm::mix(kFrom, kTo, 0.75f), 0.01f));
    tween.PlayForward();  // turns back before reaching the start: a quarter of the way left
    world.Step(15);
    EXPECT_EQ(PositionOf(tween), kTo);
    EXPECT_FALSE(tween.isPlaying());

    tween.PlayForward();  // already at the end: starts over
    EXPECT_EQ(PositionOf(tween), kFrom);
    world.Step(60);
    EXPECT_EQ(PositionOf(tween), kTo);

    // Resetting also stops the play, so the five frames after it must leave the tween at its
    // start.
    tween.ResetToBeginning();
    EXPECT_EQ(PositionOf(tween), kFrom);
    EXPECT_FALSE(tween.isPlaying());
    world.Step(5);
    EXPECT_EQ(PositionOf(tween), kFrom);
}

TEST_F(TweenPositionTest, PlayingADisabledTweenEnablesIt) {
    TweenPosition& tween = Slide();
    tween.playOnEnable = false;
    tween.SetEnabled(true);
    world.Step(30);
    EXPECT_FALSE(tween.isPlaying()) << "without playOnEnable, enabling does not play";

    tween.SetEnabled(false);
    tween.PlayReverse();  // from the start: a Once tween at its start reverses from its end
    EXPECT_TRUE(tween.enabled());
    // The jump to the end happens within the call, before a frame has run; the full 60 frames then
    // lead back to the start.
    EXPECT_EQ(PositionOf(tween), kTo);
    world.Step(60);
    EXPECT_EQ(PositionOf(tween), kFrom);
}

}  // namespace
}  // namespace hh
