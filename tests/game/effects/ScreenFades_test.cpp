// MyScreenFade, DecreaseAlpha and IncreaseAlpha: what the player sees fade, frame by frame. The
// world runs 1/64 s frames so that elapsed times add up exactly.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/ScreenOverlay.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/UIImage.h"
#include "game/RegisterGame.h"
#include "game/effects/DecreaseAlpha.h"
#include "game/effects/IncreaseAlpha.h"
#include "game/effects/MyScreenFade.h"
#include "tests/support/GameRegistered.h"
#include "tests/support/World.h"

namespace hh {
namespace {

constexpr double kFrame = 1.0 / 64.0;

// Textures keep 8 bits a channel.
void ExpectPixel(Color actual, Color expected) {
    // One step of an 8-bit channel is the tolerance: 0.5 falls between 127 and 128 of 255, and
    // either is about 0.002 off.
    EXPECT_NEAR(actual.r, expected.r, 1.0f / 255);
    EXPECT_NEAR(actual.g, expected.g, 1.0f / 255);
    EXPECT_NEAR(actual.b, expected.b, 1.0f / 255);
    EXPECT_NEAR(actual.a, expected.a, 1.0f / 255);
}

using Registered = test::GameRegistered;

class ScreenFadeTest : public ::testing::Test, private Registered {
protected:
    ScreenFadeTest() { world.Step(1); }  // so that the fade's first frame has a length

    // Null once a fade has removed its overlay, so tests check it before reading through it.
    ScreenOverlay* cover() const { return fadeObject.GetComponent<ScreenOverlay>(); }
    std::size_t coverCount() const { return fadeObject.GetComponents<ScreenOverlay>().size(); }

    // Declared before fadeObject, which is created from it.
    test::World world{kFrame};
    SceneObject& fadeObject = world.Create("ScreenFade");
};

TEST_F(ScreenFadeTest, ActivationCoversTheScreenInBlackAndFadesItAwayOverTwoSeconds) {
    // Adding the component to an active object starts the fade at once, so the cover is there
    // before another frame is stepped.
    world.Add<MyScreenFade>(fadeObject);
    ASSERT_NE(cover(), nullptr);
    EXPECT_EQ(fadeObject.layer, MyScreenFade::kFadeLayer);
    EXPECT_EQ(cover()->sortingOrder, MyScreenFade::kCoverSortingOrder);
    ASSERT_NE(cover()->texture, nullptr);
    EXPECT_EQ(cover()->texture->width(), 1);
    EXPECT_EQ(cover()->texture->GetPixel(0, 0), (Color{0, 0, 0, 1}));
    // A weak pointer doesn't keep the texture alive, so it can show at the end that nothing else
    // holds it either.
    std::weak_ptr<Texture2D> texture = cover()->texture;

    // The activation's own frame counts: after k more frames (k + 1) / 64 s have gone.
    struct Checkpoint {
        int frames;
        float alpha;
    };
    int done = 0;
    // Two seconds are 128 frames. Checkpoint 0 has used one of them, which leaves 127/128, and
    // checkpoint 63 has used 64, which leaves 0.5.
    for (Checkpoint c : {Checkpoint{0, 127.0f / 128}, {63, 0.5f}, {126, 1.0f / 128}, {127, 0}}) {
        world.Step(c.frames - done);
        done = c.frames;
        SCOPED_TRACE(c.frames);
        ASSERT_NE(cover(), nullptr);
        EXPECT_FLOAT_EQ(cover()->color.a, c.alpha);
        EXPECT_TRUE(fadeObject.activeSelf());
    }
    // The frame that reaches alpha 0 still has its cover and an active object. Both go one frame
    // later.
    world.Step(1);
    EXPECT_FALSE(fadeObject.activeSelf());
    EXPECT_EQ(cover(), nullptr);
    EXPECT_TRUE(texture.expired()) << "the made texture goes with the fade";
}

TEST_F(ScreenFadeTest, TheCoverWaitsWhileGameTimeIsStopped) {
    world.Add<MyScreenFade>(fadeObject);
    world.Step(10);
    const float alpha = cover()->color.a;
    Time::timeScale = 0;
    // Longer than the whole fade, so a cover timed in unscaled seconds would be gone.
    world.Advance(3);
    EXPECT_FLOAT_EQ(cover()->color.a, alpha);
    EXPECT_TRUE(fadeObject.activeSelf());
}

TEST_F(ScreenFadeTest, ActivatingTheObjectAgainReplaysTheFade) {
    world.Add<MyScreenFade>(fadeObject);
    world.Advance(2.1);
    ASSERT_FALSE(fadeObject.activeSelf());
    fadeObject.SetActive(true);
    // Exactly one cover, because the finished fade removed its own before the object went
    // inactive.
    ASSERT_EQ(coverCount(), 1u);
    // A fresh fade shows 127/128, about 0.992, in its first frame.
    EXPECT_GT(cover()->color.a, 0.99f);
    world.Advance(2.1);
    EXPECT_FALSE(fadeObject.activeSelf());
}

TEST_F(ScreenFadeTest, EnablingAgainMidFadeAddsASecondCoverThatDoesNotOutliveTheFirst) {
    auto& fade = world.Add<MyScreenFade>(fadeObject);
    world.Advance(1);
    // Disabling the component doesn't stop the running fade, so enabling it starts another one
    // beside it.
    fade.SetEnabled(false);
    fade.SetEnabled(true);
    EXPECT_EQ(coverCount(), 2u);

    // At 2.05 s the first fade is over while the second is only about half done. If the second
    // cover stayed on the object, the next activation would show two.
    world.Advance(1.05);  // the first fade ends and takes the object down, the second with it
    ASSERT_FALSE(fadeObject.activeSelf());
    fadeObject.SetActive(true);
    EXPECT_EQ(coverCount(), 1u) << "no half-faded cover left over from before";
    EXPECT_GT(cover()->color.a, 0.99f);
}

TEST_F(ScreenFadeTest, ACallersTextureFadesFromItsColoursAlphaAndStaysTheCallers) {
    struct Case {
        float colourAlpha;
        // A colour alpha of 2 can't be stored in the texture and is held at 1, and the overlay's
        // fade starts from that same limit.
        float peak;  // also what the texture's 8-bit alpha can hold of the colour's
    };
    for (Case c : {Case{0.5f, 0.5f}, Case{2.0f, 1.0f}}) {
        SCOPED_TRACE(c.colourAlpha);
        SceneObject& o = world.Create("TintFade");
        // Added without its activation fade, to see the texture variant alone.
        o.SetActive(false);
        // The object is inactive when the component is added and the component is disabled before
        // the object wakes, so no fade of its own begins.
        auto& fade = world.Add<MyScreenFade>(o);
        fade.SetEnabled(false);
        o.SetActive(true);
        fade.screenFadeObj = &o;

        auto texture = std::make_shared<Texture2D>(2, 2);
        // A marker in the opposite corner: FadeIn writes its colour to pixel (0, 0) and must leave
        // this one green.
        texture->SetPixel(1, 1, Color{0, 1, 0, 1});
        fade.FadeIn(Color{1, 0, 0, c.colourAlpha}, texture, 1);
        auto* overlay = o.GetComponent<ScreenOverlay>();
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->texture, texture);
        ExpectPixel(texture->GetPixel(0, 0), Color{1, 0, 0, c.peak});
        ExpectPixel(texture->GetPixel(1, 1), Color{0, 1, 0, 1});
        // The call's own frame counts already, so 1/64 of the one-second fade is gone: 0.4921875
        // for a peak of 0.5.
        EXPECT_FLOAT_EQ(overlay->color.a, (1 - 1.0f / 64) * c.peak);

        world.Step(31);
        EXPECT_FLOAT_EQ(overlay->color.a, 0.5f * c.peak);
        // 1 + 31 + 33 makes 65 frames: the 64th reaches alpha 0 and the 65th takes the object
        // down. The overlay pointer must not be used after this.
        world.Step(33);
        EXPECT_FALSE(o.activeSelf());
        EXPECT_EQ(o.GetComponent<ScreenOverlay>(), nullptr);
        // The texture outlives the fade because the test holds it too, unlike the one the
        // activation fade makes for itself.
        ExpectPixel(texture->GetPixel(0, 0), Color{1, 0, 0, c.peak});
    }
}

// Both step a black image in tenths, one step per 0.06 s wait; on 1/64 s frames each wait ends
// on the fourth frame after it began.
TEST(ImageFades, StepInTenthsEveryPointZeroSixSeconds) {
    struct Case {
        const char* name;
        std::function<void(test::World&, SceneObject&)> add;
        std::vector<float> alphas;
        bool stopsTime;
    };
    // The lists hold the alpha after each step. DecreaseAlpha starts at 1 and makes its last step
    // at 0.1, and IncreaseAlpha takes eleven steps from 0 up to 1.
    const Case cases[] = {
        {"DecreaseAlpha",
         [](test::World& w, SceneObject& o) { w.Add<DecreaseAlpha>(o); },
         {1.0f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f},
         false},
        {"IncreaseAlpha",
         [](test::World& w, SceneObject& o) { w.Add<IncreaseAlpha>(o); },
         {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Registered registered;
        test::World world{kFrame};
        SceneObject& o = world.Create("Veil");
        auto& image = world.Add<UIImage>(o);
        // White at half alpha differs from either routine's first step, black at 1 or at 0, so
        // that step is seen as a change too.
        image.color = Color{1, 1, 1, 0.5f};
        c.add(world, o);

        // Each frame in which the image changes, with the alpha it got.
        std::vector<std::pair<int, float>> changes;
        Color last = image.color;
        int timeStoppedAt = -1;
        // The last expected step is in frame 45, so the remaining frames would reveal one step too
        // many.
        for (int frame = 1; frame <= 80; ++frame) {
            world.Step(1);
            if (!(image.color == last)) {
                EXPECT_EQ(image.color.r, 0);
                EXPECT_EQ(image.color.g, 0);
                EXPECT_EQ(image.color.b, 0);
                changes.emplace_back(frame, image.color.a);
                last = image.color;
            }
            // Keeps only the first frame in which time is found stopped. It stays -1 if that never
            // happens.
            if (timeStoppedAt < 0 && Time::timeScale == 0) timeStoppedAt = frame;
        }

        // The routine starts in frame 1, so the k-th step lands in frame 1 + 4k.
        ASSERT_EQ(changes.size(), c.alphas.size());
        for (std::size_t k = 0; k < changes.size(); ++k) {
            EXPECT_EQ(changes[k].first, 1 + 4 * static_cast<int>(k + 1)) << "step " << k;
            EXPECT_NEAR(changes[k].second, c.alphas[k], 1e-5f) << "step " << k;
        }
        // IncreaseAlpha stops game time in the same frame as its final step, frame 1 + 4 * 11 =
        // 45.
        EXPECT_EQ(timeStoppedAt, c.stopsTime ? changes.back().first : -1);
    }
}

TEST(ImageFades, StandStillWhileGameTimeIsStopped) {
    Registered registered;
    test::World world{kFrame};
    SceneObject& o = world.Create("Veil");
    auto& image = world.Add<UIImage>(o);
    world.Add<DecreaseAlpha>(o);
    world.Add<IncreaseAlpha>(world.Create("OtherVeil"));
    world.Step(1);
    Time::timeScale = 0;
    world.Advance(1);
    // Any step would have turned the image black, so plain white shows that the wait begun in
    // frame 1 never ended.
    EXPECT_EQ(image.color, (Color{1, 1, 1, 1}));
}

}  // namespace
}  // namespace hh
