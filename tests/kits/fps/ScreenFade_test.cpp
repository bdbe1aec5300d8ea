/*
 * These tests drive a ScreenFade through a simulated world and read back the opacity of the
 * ScreenOverlay it puts on its own object. The fixture builds the fade, a test starts it directly
 * or through its named operation, and stepping the world a known number of frames gives the
 * opacity to compare.
 */
#include "kits/fps/ScreenFade.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/ScreenOverlay.h"
#include "kits/fps/RegisterKitFps.h"
#include "tests/support/World.h"

namespace hh {
namespace {

class ScreenFadeTest : public ::testing::Test {
protected:
    ScreenFadeTest() { RegisterKitFps(TypeRegistry::Instance()); }

    // The cover's opacity as drawn: 0 when no overlay is drawn.
    float DrawnAlpha() const {
        for (ScreenOverlay* o : ScreenOverlay::All())
            if (&o->gameObject() == &fadeObject) return o->color.a;
        return 0;
    }

    // Declared ahead of the two references because their initialisers call it, and members
    // initialise in declaration order.
    test::World world;  // 60 frames a second
    SceneObject& fadeObject = world.Create("Fade(Clone)");
    ScreenFade& fade = world.Add<ScreenFade>(fadeObject);
};

TEST_F(ScreenFadeTest, FadeInCoversAtOnceAndClearsOverItsLength_FadeOutTheReverse) {
    struct Case {
        const char* what;
        bool fadeIn;
        float alphaAtStart, alphaHalfway, alphaAtEnd;
    };
    // Both cases use the same fade: the fade in ends at 0, which is also where the fade out has to
    // start.
    const Case cases[] = {{"fade in", true, 1, 0.5f, 0}, {"fade out", false, 0, 0.5f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Color black{0, 0, 0, 1};
        c.fadeIn ? fade.FadeIn(black, 1) : fade.FadeOut(black, 1);
        EXPECT_FLOAT_EQ(DrawnAlpha(), c.alphaAtStart);
        // 30 frames at 60 a second is 0.5 s, half the one-second length, so either direction reads
        // 0.5 here.
        world.Step(30);
        EXPECT_NEAR(DrawnAlpha(), c.alphaHalfway, 1e-3f);
        EXPECT_TRUE(fade.isFading());
        world.Step(30);
        EXPECT_NEAR(DrawnAlpha(), c.alphaAtEnd, 1e-4f);
        EXPECT_FALSE(fade.isFading());
        // Half a second past the end, the final opacity must hold rather than drift or restart.
        world.Step(30);
        EXPECT_NEAR(DrawnAlpha(), c.alphaAtEnd, 1e-4f);
    }
    // One overlay, added by the first fade and reused.
    EXPECT_EQ(fadeObject.GetComponents<ScreenOverlay>().size(), 1u);
}

TEST_F(ScreenFadeTest, TheColourIsTheCoverAndItsAlphaThePeakOpacity) {
    fade.FadeIn({1, 0, 0, 0.5f}, 2);
    const ScreenOverlay* overlay = fadeObject.GetComponent<ScreenOverlay>();
    EXPECT_EQ(overlay->color, (Color{1, 0, 0, 0.5f}));
    // 60 frames is 1 s of the 2 s length, so half of the 0.5 peak is left: 0.25.
    world.Step(60);
    EXPECT_NEAR(DrawnAlpha(), 0.25f, 1e-3f);
}

TEST_F(ScreenFadeTest, RunsOnRealTimeAndFromData) {
    // From data a fade takes its length; the colour is the `color` field.
    fade.color = {1, 1, 1, 1};
    const Json seconds = 0.5;
    fade.type().FindOp("FadeIn")->Call(&fade, OpArg{nullptr, &seconds}, DefaultValueContext());
    EXPECT_EQ(fadeObject.GetComponent<ScreenOverlay>()->color, (Color{1, 1, 1, 1}));
    Time::timeScale = 0;
    // 15 frames is 0.25 s, half of the 0.5 s passed as data.
    world.Step(15);
    EXPECT_NEAR(DrawnAlpha(), 0.5f, 1e-4f) << "a fade runs on real time, also while the game is paused";
    world.Step(15);
    EXPECT_FLOAT_EQ(DrawnAlpha(), 0);
}

}  // namespace
}  // namespace hh
