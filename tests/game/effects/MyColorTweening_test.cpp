/*
 * Checks a tween that fades the opacity of a renderer's materials and swaps their shader as a fade
 * begins. The fixture wires the tween to a two-material renderer and steps one frame before a test
 * asks for a fade. From then on the tests count frames and compare alpha with a straight line
 * between the two ends. Elapsed time is kept in the tween itself, which is why one fade can
 * influence the next.
 */
#include "game/effects/MyColorTweening.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "game/RegisterGame.h"
#include "tests/support/GameRegistered.h"
#include "tests/support/World.h"

namespace hh {
namespace {

// Red, green and blue all differ, so a fade that touched or swapped a colour channel would show.
constexpr Color kWood{0.6f, 0.4f, 0.2f, 1};

using Registered = test::GameRegistered;

// A wardrobe drawn with two materials, on 1/64 s frames so that elapsed times add up exactly.
class ColorTweeningTest : public ::testing::Test, private Registered {
protected:
    ColorTweeningTest() {
        SceneObject& wardrobe = world.Create("Wardrobe");
        renderer = &world.Add<MeshRenderer>(wardrobe);
        for (int i = 0; i < 2; ++i) {
            auto material = std::make_shared<Material>(Shader::Find("Standard"));
            material->color = kWood;
            shared.push_back(material);
        }
        renderer->SetMaterials(shared);
        tween = &world.Add<MyColorTweening>(wardrobe);
        // Wired before the first frame below, after which the tests expect the tween to hold the
        // renderer's materials.
        tween->rend = renderer;
        world.Step(1);
    }

    void ExpectAlpha(float alpha) const {
        for (const auto& m : tween->ObjsToChangeColor) {
            EXPECT_NEAR(m->color.a, alpha, 1e-5f);
            EXPECT_EQ(m->color.r, kWood.r);
            EXPECT_EQ(m->color.g, kWood.g);
            EXPECT_EQ(m->color.b, kWood.b);
        }
    }

    test::World world{1.0 / 64};
    MeshRenderer* renderer = nullptr;
    std::vector<std::shared_ptr<Material>> shared;
    MyColorTweening* tween = nullptr;
};

TEST_F(ColorTweeningTest, WorksOnTheRenderersOwnMaterials) {
    ASSERT_EQ(tween->ObjsToChangeColor.size(), 2u);
    EXPECT_EQ(tween->ObjsToChangeColor, renderer->materials());
    // The renderer works on its own copies. A fade must not reach the shared originals, which
    // other objects could be drawn with.
    EXPECT_NE(tween->ObjsToChangeColor[0], shared[0]);
    EXPECT_EQ(tween->shaderOpaque, Shader::Find("Standard"));
    EXPECT_EQ(tween->shaderTransparent, Shader::Find("Legacy Shaders/Transparent/VertexLit"));

    tween->lerpingStartNow(1, 0.4f, true);
    world.Advance(1.5);
    EXPECT_EQ(shared[0]->color, kWood);
    EXPECT_FALSE(shared[0]->transparent());
}

TEST_F(ColorTweeningTest, FadesTheOpacityLinearlyOverItsDuration) {
    struct Checkpoint {
        int frames;  // since the fade was asked for
        float alpha;
    };
    struct Case {
        const char* name;
        float init, final;
        bool forward;
        float duration;
        std::vector<Checkpoint> checkpoints;
    };
    // Alpha is init + (final - init) * elapsed / duration. After 16 frames, or 0.25 s, the first
    // case gives 1 - 0.6 * 0.25 = 0.85. A duration of 0 jumps to the final value on the first
    // frame.
    const Case cases[] = {
        {"see-through for hiding",
         1,
         0.4f,
         true,
         1,
         {{16, 0.85f}, {32, 0.7f}, {63, 0.409375f}, {64, 0.4f}, {100, 0.4f}}},
        {"back to opaque", 0.4f, 1, false, 1, {{16, 0.55f}, {32, 0.7f}, {64, 1}, {100, 1}}},
        {"a longer duration", 1, 0.4f, true, 2, {{64, 0.7f}, {127, 0.4046875f}, {128, 0.4f}}},
        {"no duration", 1, 0.4f, true, 0, {{1, 0.4f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tween->duration = c.duration;
        tween->lerpingStartNow(c.init, c.final, c.forward);
        for (const auto& m : tween->ObjsToChangeColor)
            EXPECT_EQ(m->shader(), c.forward ? tween->shaderTransparent : tween->shaderOpaque)
                << "the shader changes at once";
        int done = 0;
        for (Checkpoint p : c.checkpoints) {
            // Checkpoints count from the start of the fade, so only the difference is stepped: 16,
            // 16, then 31 frames.
            world.Step(p.frames - done);
            done = p.frames;
            SCOPED_TRACE(p.frames);
            ExpectAlpha(p.alpha);
            // The flag drops in the very frame that reaches the final alpha, not one later.
            EXPECT_EQ(tween->isLerping, p.alpha != c.final);
        }
        EXPECT_EQ(tween->startTime, 0) << "ready for the next fade";
    }
}

TEST_F(ColorTweeningTest, ANewFadeKeepsTheRunningFadesElapsedTime) {
    tween->lerpingStartNow(1, 0.4f, true);
    world.Step(32);
    ExpectAlpha(0.7f);
    // The 32 frames already run still count, so the next frame is the 33rd of 64 and gives 0.4 +
    // 0.6 * 33 / 64, about 0.709. Half way both fades stand at 0.7, so alpha doesn't jump here.
    tween->lerpingStartNow(0.4f, 1, false);
    world.Step(1);
    ExpectAlpha(0.4f + 0.6f * 33 / 64);
    world.Step(31);
    ExpectAlpha(1);
    EXPECT_FALSE(tween->isLerping) << "it ends half a duration after it began";
}

TEST_F(ColorTweeningTest, StandsStillWhileGameTimeIsStopped) {
    tween->lerpingStartNow(1, 0.4f, true);
    world.Step(16);
    Time::timeScale = 0;
    // Twice the fade's length, enough to finish it if it ran on unscaled time.
    world.Advance(2);
    ExpectAlpha(0.85f);
    EXPECT_TRUE(tween->isLerping);
}

}  // namespace
}  // namespace hh
