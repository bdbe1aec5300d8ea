// A window's frame drawn in place: the window gets the depth buffer the world needs, and the
// renderer's frame drawn straight into it is, to the byte, the frame it draws apart.

#include "engine/platform/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Transform.h"
#include "engine/render/Light.h"
#include "engine/render/Screen.h"
#include "engine/render/gl/GlRenderer.h"
#include "tests/engine/render/gl/GlScene.h"

namespace hh {
namespace {

using test::GlScene;

TEST(WindowFrame, AFrameDrawnIntoTheWindowIsTheFrameDrawnApart) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    constexpr int kWidth = 320, kHeight = 180;
    GlScene scene(kWidth, kHeight);
    WindowOptions options;
    options.hidden = true;
    options.width = kWidth;
    options.height = kHeight;
    std::string error;
    auto window = Window::Open(options, error);
    if (!window) GTEST_SKIP() << "no window with an OpenGL context can be opened here: " << error;
    auto renderer = GlRenderer::Create(error);
    ASSERT_TRUE(renderer) << error;

    // A lit box in front of the camera (the world's depth test decides what shows), a lamp's
    // light and a panel of the interface over it.
    scene.AddCamera();
    scene.AddBox("Back", {0, 0, 2}, GlScene::MakeMaterial("Standard", {1, 1, 1, 1}), Vector3(4));
    scene.AddBox("Front", {0, 0, 0}, GlScene::MakeMaterial("Standard", test::kRed));
    scene.world.Add<Light>(scene.world.Create("Moon")).lightType = LightType::Directional;
    scene.AddPanel("Line", scene.AddCanvas(), {40, 20, 8, 400}, test::kGreen);
    scene.world.Step();

    for (float scale : {1.0f, 0.5f}) {
        SCOPED_TRACE(scale);
        Screen::SetRenderScale(scale);
        renderer->RenderToWindow(kWidth, kHeight);
        const FramePixels inPlace = renderer->ReadFrame();
        renderer->Render(kWidth, kHeight);
        const FramePixels apart = renderer->ReadFrame();
        ASSERT_EQ(inPlace.width, kWidth);
        ASSERT_EQ(inPlace.height, kHeight);
        ASSERT_EQ(apart.rgba.size(), inPlace.rgba.size());
        EXPECT_TRUE(inPlace.rgba == apart.rgba);
        // The front box's red, lit, in the middle.
        const std::size_t middle = (static_cast<std::size_t>(kHeight / 2) * kWidth + kWidth / 2) * 4;
        EXPECT_GT(inPlace.rgba[middle], 100);
        EXPECT_GT(inPlace.rgba[middle], inPlace.rgba[middle + 1] + 60);
    }
    Screen::SetRenderScale(1);
    EXPECT_FALSE(scene.world.LogHas("no depth buffer"));
}

}  // namespace
}  // namespace hh
