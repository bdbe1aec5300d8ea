/*
 * Follows a scale tween that pulses for as long as it is enabled, and checks that switching it
 * off, by component or by object, gives back the scale the object had before. Each pulse is 30
 * frames out and 30 back.
 */
#include "kits/tween/TweenScale.h"

#include <gtest/gtest.h>

#include "tests/kits/tween/TweenTestSupport.h"

namespace hh {
namespace {

using test::Near;

// A run button at 0.8 scale, pulsing between 1 and 1.5 with 0.5 s each way.
class TweenScaleTest : public ::testing::Test {
protected:
    TweenScaleTest() {
        button.transform().SetLocalScale(original);
        pulse.from = Vector3(1);
        pulse.to = Vector3(1.5f);
        pulse.duration = 0.5f;
        pulse.ease = TweenEase::Linear;
    }

    Vector3 Scale() const { return button.transform().localScale(); }

    // Differs from both ends of the pulse, so a restored scale cannot be mistaken for one of them.
    const Vector3 original{0.8f, 0.8f, 1};
    test::TweenWorld world;
    SceneObject& button = world.Create("btnRun");
    TweenScale& pulse = world.AddDisabled<TweenScale>(button);
};

// The loop style is left at its default, which must already turn back at each end: 30 frames reach
// 1.5, 45 give 1.25, 60 give 1 and 75 give 1.25 again.
TEST_F(TweenScaleTest, PulsesBetweenItsScalesWhileEnabled) {
    pulse.SetEnabled(true);
    EXPECT_EQ(Scale(), Vector3(1));
    world.Step(30);
    EXPECT_TRUE(Near(Scale(), Vector3(1.5f)));
    world.Step(15);
    EXPECT_TRUE(Near(Scale(), Vector3(1.25f)));
    world.Step(15);
    EXPECT_TRUE(Near(Scale(), Vector3(1)));
    world.Step(15);
    EXPECT_TRUE(Near(Scale(), Vector3(1.25f))) << "and out again, for as long as it is enabled";
    EXPECT_TRUE(pulse.isPlaying());
}

TEST_F(TweenScaleTest, SwitchingItOffRestoresTheOriginalScale) {
    struct Case {
        const char* what;
        void (*switchOff)(TweenScale&);
        void (*switchOn)(TweenScale&);
    };
    const Case cases[] = {
        {"the component", [](TweenScale& t) { t.SetEnabled(false); },
         [](TweenScale& t) { t.SetEnabled(true); }},
        {"its object", [](TweenScale& t) { t.gameObject().SetActive(false); },
         [](TweenScale& t) { t.gameObject().SetActive(true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pulse.SetEnabled(true);
        // Twenty of 30 frames bring the scale to about 1.33, clearly away from the original.
        world.Step(20);
        ASSERT_FALSE(Near(Scale(), original));
        c.switchOff(pulse);
        EXPECT_EQ(Scale(), original);
        world.Step(20);
        EXPECT_EQ(Scale(), original) << "no pulse while off";
        c.switchOn(pulse);
        // Fifteen frames from the start give 1.25. Had it gone on from frame 20, it would be at
        // about 1.42.
        world.Step(15);
        EXPECT_TRUE(Near(Scale(), Vector3(1.25f))) << "switched on, it pulses from the start";
        pulse.SetEnabled(false);
        EXPECT_EQ(Scale(), original);
    }
}

}  // namespace
}  // namespace hh
