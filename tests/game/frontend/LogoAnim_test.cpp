/*
 * Checks that the logo overlay holds the menu's buttons back until its animation ends, and that an
 * overlay made later in the same run goes away at once. The two halves are linked by the static
 * OnAnimDone, which the first ending sets and the second overlay finds already true.
 */
#include "game/frontend/LogoAnim.h"

#include <gtest/gtest.h>

#include "tests/game/frontend/OverlayWorld.h"

namespace hh {
namespace {

TEST(LogoAnim, TheFirstEntryWaitsForTheAnimationAndLaterOnesSkipIt) {
    test::OverlayWorld w;
    auto& logo = w.world.Add<LogoAnim>(*w.overlay);
    logo.tweenObjects = {w.play, w.quit};
    w.world.Step();
    EXPECT_TRUE(w.panel->activeSelf()) << "the logo plays";
    EXPECT_FALSE(test::OverlayWorld::Sliding(w.play));

    logo.OnAnimEnd();  // the animation's last moment
    EXPECT_FALSE(w.panel->activeSelf());
    EXPECT_TRUE(w.overlay->activeSelf()) << "the panel is what goes";
    EXPECT_TRUE(test::OverlayWorld::Sliding(w.play));
    EXPECT_TRUE(test::OverlayWorld::Sliding(w.quit));
    EXPECT_TRUE(LogoAnim::OnAnimDone);

    // The menu entered again in the same run: a new overlay goes at creation, and its button
    // slides at once.
    SceneObject& panel = w.world.Create("OverlayPanelAgain");
    SceneObject& overlay = w.world.Create("OverlayAgain", &panel);
    // The overlay sleeps while its list is filled, so the buttons are known when waking it
    // triggers the skip.
    overlay.SetActive(false);
    SceneObject& button = w.world.Create("PlayAgain");
    // The tween starts switched off, so finding it on later proves that the logo started the
    // slide.
    button.AddComponent<TweenPosition>()->SetEnabled(false);
    w.world.Add<LogoAnim>(overlay).tweenObjects = {&button};
    overlay.SetActive(true);
    // No frame has been stepped since the overlay woke, so the skip happened on waking itself.
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_TRUE(test::OverlayWorld::Sliding(&button));
    EXPECT_FALSE(w.world.LogHas("interstitial")) << "the logo asks for no advertisement";
}

TEST(LogoAnim, AButtonWithoutATweenIsNamedAndTheOthersStillSlide) {
    test::OverlayWorld w;
    auto& logo = w.world.Add<LogoAnim>(*w.overlay);
    SceneObject& bare = w.world.Create("Bare");
    // The bare button comes first, so the second one slides only if the loop carries on past it.
    logo.tweenObjects = {&bare, w.play};
    logo.OnAnimEnd();
    EXPECT_TRUE(w.world.LogHas("LogoAnim: \"Bare\" has no TweenPosition; it does not slide in"));
    EXPECT_TRUE(test::OverlayWorld::Sliding(w.play));
}

}  // namespace
}  // namespace hh
