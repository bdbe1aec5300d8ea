#pragma once

// Scenes built in code, drawn by the OpenGL renderer offscreen (SDL's offscreen driver over EGL,
// Mesa's software rasteriser on machines without a GPU) and looked at as the PNG screenshots it
// writes.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Rect.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/UIText.h"
#include "tests/support/World.h"

namespace hh::test {

// A screenshot read back from its PNG file; pixel (0, 0) is the bottom-left one.
struct Picture {
    std::shared_ptr<Texture2D> image;

    [[nodiscard]] int width() const { return image ? image->width() : 0; }
    [[nodiscard]] int height() const { return image ? image->height() : 0; }
    [[nodiscard]] Color At(int x, int y) const { return image->GetPixel(x, y); }
    // The mean colour over a rectangle of pixels.
    [[nodiscard]] Color Mean(Rect r) const;
    // How many pixels of a rectangle pass a test.
    [[nodiscard]] int Count(Rect r, const std::function<bool(Color)>& test) const;
    // The whole picture.
    [[nodiscard]] Rect all() const { return {0, 0, float(width()), float(height())}; }
};

// The plain colours the drawing tests paint with and look for.
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};

// Whether two colours agree within `tolerance` on every channel but alpha.
bool Near(Color a, Color b, float tolerance = 0.02f);
std::string Describe(Color c);

// A fixture whose tests skip, saying why, only when no GL context can be made at all.
class GlTest : public ::testing::Test {
protected:
    void SetUp() override;
};

// A world with a screen of `width` × `height` pixels, helpers to fill it, and screenshots through
// Screen::CaptureScreenshot.
class GlScene {
public:
    explicit GlScene(int width = 320, int height = 180);
    ~GlScene();

    World world;

    // A camera tagged "MainCamera" at `position` looking along +z.
    Camera& AddCamera(Vector3 position = {0, 0, -5}, CameraClearFlags clear = CameraClearFlags::SolidColor,
                      Color background = {0, 0, 1, 1});
    static std::shared_ptr<Material> MakeMaterial(const char* shader, Color color);
    SceneObject& AddBox(const char* name, Vector3 position, std::shared_ptr<Material> material,
                        Vector3 scale = Vector3(1));
    SceneObject& AddPlane(const char* name, Vector3 position, Vector3 euler,
                          std::shared_ptr<Material> material);

    SceneObject& AddCanvas();
    // An image placed by its bottom-left corner and size in canvas pixels.
    SceneObject& AddPanel(const char* name, SceneObject& parent, Rect rect, Color color);
    SceneObject& AddLabel(const char* name, SceneObject& parent, Rect rect, const std::string& text,
                          int fontSize, Color color, TextAnchor alignment = TextAnchor::UpperLeft);

    // Runs a frame, then takes a screenshot and reads it back.
    Picture Shoot(int superSize = 1);
};

}  // namespace hh::test
