/*
 * Builds small scenes in code, renders them offscreen and turns the result into pixels a test can
 * measure. A GlScene sets the screen size and installs the capture, its Add helpers fill the
 * world, and Shoot steps that world, writes a temporary PNG and loads it into a Picture. Picture
 * then averages or counts pixels over rectangles. Before a GlTest test runs, a probe made once per
 * process decides whether it can draw or must skip.
 */
#include "tests/engine/render/gl/GlScene.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Transform.h"
#include "engine/platform/OffscreenCapture.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Shader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"

namespace hh::test {

namespace {

// Made once for the whole program: whether a context can be had, and if not, why.
const std::string& ContextProblem() {
    // Empty means the probe picture was taken; otherwise this holds the capture's error, which
    // becomes the skip message. The lambda runs on the first call only. Its setenv does not
    // overwrite, so a driver already named in the environment stays in force.
    static const std::string problem = [] {
        // Tests draw offscreen whether or not there is a display, so they see the same pixels everywhere.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        test::World world;
        std::string error;
        // The process id keeps test programs running side by side from sharing a file.
        std::string path =
            (std::filesystem::temp_directory_path() / ("hh-gl-probe-" + std::to_string(getpid()) + ".png"))
                .string();
        bool ok = CaptureOffscreen(path, 1, error);
        // Removing a file that was never written is no error, so this also holds after a failed
        // capture.
        std::filesystem::remove(path);
        return ok ? std::string() : error;
    }();
    return problem;
}

}  // namespace

Color Picture::Mean(Rect r) const {
    double sum[4] = {0, 0, 0, 0};
    int n = 0;
    // Edges are cut to whole pixels and the far edge is left out: x = 10 with width 2.5 covers
    // columns 10 and 11. Nothing clamps to the picture, so the caller keeps the rectangle inside
    // it.
    for (int y = int(r.y); y < int(r.y + r.height); ++y)
        for (int x = int(r.x); x < int(r.x + r.width); ++x) {
            Color c = At(x, y);
            sum[0] += c.r, sum[1] += c.g, sum[2] += c.b, sum[3] += c.a;
            ++n;
        }
    // A rectangle covering no pixels, such as all() of a picture without an image, gives zeros
    // instead of dividing by zero.
    if (n == 0) return {0, 0, 0, 0};
    return {float(sum[0] / n), float(sum[1] / n), float(sum[2] / n), float(sum[3] / n)};
}

// Visits the same pixels as Mean does for the same rectangle.
int Picture::Count(Rect r, const std::function<bool(Color)>& test) const {
    int n = 0;
    for (int y = int(r.y); y < int(r.y + r.height); ++y)
        for (int x = int(r.x); x < int(r.x + r.width); ++x)
            if (test(At(x, y))) ++n;
    return n;
}

// Each channel must pass by itself: at 0.02, (0.99, 0.01, 0) matches red but (0.95, 0, 0) does
// not.
bool Near(Color a, Color b, float tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

std::string Describe(Color c) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a);
    return text;
}

// Skipping here keeps the test body from running. A fixture that overrides SetUp must call this
// one to keep the check.
void GlTest::SetUp() {
    if (!ContextProblem().empty()) GTEST_SKIP() << "no OpenGL context can be made here: " << ContextProblem();
}

GlScene::GlScene(int width, int height) {
    Screen::SetResolution(width, height, false);
    InstallOffscreenCapture();
}

GlScene::~GlScene() = default;

Camera& GlScene::AddCamera(Vector3 position, CameraClearFlags clear, Color background) {
    SceneObject& o = world.Create("Main Camera");
    o.tag = "MainCamera";
    o.transform().SetPosition(position);
    auto& camera = world.Add<Camera>(o);
    camera.clearFlags = clear;
    camera.backgroundColor = background;
    return camera;
}

// Each call makes a new material, so recolouring one leaves the others alone; pass the same
// pointer to several objects to share it.
std::shared_ptr<Material> GlScene::MakeMaterial(const char* shader, Color color) {
    auto m = std::make_shared<Material>(Shader::Find(shader));
    m->color = color;
    return m;
}

SceneObject& GlScene::AddBox(const char* name, Vector3 position, std::shared_ptr<Material> material,
                             Vector3 scale) {
    SceneObject& o = world.Create(name);
    o.transform().SetPosition(position);
    o.transform().SetLocalScale(scale);
    world.Add<MeshFilter>(o).sharedMesh = Mesh::Primitive("box");
    world.Add<MeshRenderer>(o).sharedMaterials = {std::move(material)};
    return o;
}

SceneObject& GlScene::AddPlane(const char* name, Vector3 position, Vector3 euler,
                               std::shared_ptr<Material> material) {
    SceneObject& o = world.Create(name);
    o.transform().SetPosition(position);
    o.transform().SetEulerAngles(euler);
    world.Add<MeshFilter>(o).sharedMesh = Mesh::Primitive("plane");
    world.Add<MeshRenderer>(o).sharedMaterials = {std::move(material)};
    return o;
}

SceneObject& GlScene::AddCanvas() {
    SceneObject& o = world.Create("Canvas");
    world.Add<Canvas>(o);
    return o;
}

SceneObject& GlScene::AddPanel(const char* name, SceneObject& parent, Rect rect, Color color) {
    SceneObject& o = world.Create(name, &parent);
    auto& r = world.Add<RectTransform>(o);
    // With anchors and pivot all at the parent's bottom-left corner, the position is the panel's
    // own corner and sizeDelta its full size: {10, 20, 100, 50} spans x 10 to 110 and y 20 to 70.
    r.anchorMin = r.anchorMax = r.pivot = {0, 0};
    r.anchoredPosition = {rect.x, rect.y};
    r.sizeDelta = {rect.width, rect.height};
    world.Add<UIImage>(o).color = color;
    return o;
}

SceneObject& GlScene::AddLabel(const char* name, SceneObject& parent, Rect rect, const std::string& text,
                               int fontSize, Color color, TextAnchor alignment) {
    SceneObject& o = world.Create(name, &parent);
    auto& r = world.Add<RectTransform>(o);
    // Placed as in AddPanel; the alignment then arranges the text within this rectangle.
    r.anchorMin = r.anchorMax = r.pivot = {0, 0};
    r.anchoredPosition = {rect.x, rect.y};
    r.sizeDelta = {rect.width, rect.height};
    auto& label = world.Add<UIText>(o);
    label.text = text;
    label.fontSize = fontSize;
    label.color = color;
    label.alignment = alignment;
    return o;
}

Picture GlScene::Shoot(int superSize) {
    // Counts across all scenes of the process, so no two shots share a file name.
    static int shots = 0;
    world.Step();
    std::string path = (std::filesystem::temp_directory_path() /
                        ("hh-gl-test-" + std::to_string(getpid()) + "-" + std::to_string(++shots) + ".png"))
                           .string();
    Picture picture;
    if (!Screen::CaptureScreenshot(path, superSize)) {
        // This marks the test failed but does not stop it. The picture returned has no image, so
        // callers check that before reading pixels with At.
        ADD_FAILURE() << "the screenshot failed: " << ::testing::PrintToString(world.TakeLog());
        return picture;
    }
    std::string error;
    picture.image = Texture2D::LoadFile(path, error);
    // HH_TEST_SHOTS names a folder that keeps every screenshot, for a person to look at.
    if (const char* keep = std::getenv("HH_TEST_SHOTS"); keep && *keep) {
        // Null when no test is running, hence the fallback name.
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test ? test->name() : "shot") + "-" + std::to_string(shots) + ".png";
        std::filesystem::copy_file(path, std::filesystem::path(keep) / name,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // Done after the copy above, which needs the file, and before the load is judged, so an
    // unreadable PNG is cleared away too.
    std::filesystem::remove(path);
    if (!picture.image) ADD_FAILURE() << error;
    return picture;
}

}  // namespace hh::test
