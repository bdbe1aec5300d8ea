/*
 * Runs a small world inside a hidden window and checks drawing, screenshots, the debug overlay,
 * resizing and quitting. SetUp opens the window, builds the canvas and attaches the platform to
 * the world's runtime; from then on each Step of the platform plays and draws a frame. The tests
 * read the result back as a PNG taken through Screen. Where no OpenGL window can be opened, the
 * tests are skipped.
 */
#include "engine/platform/WindowPlatform.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/Input.h"
#include "engine/platform/Application.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "tests/support/World.h"

namespace hh {
namespace {

// A hidden window (SDL's offscreen driver) playing a world whose canvas is red on its left half.
class WindowPlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument keeps a driver already chosen in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        WindowPlatformOptions options;
        options.window.hidden = true;
        std::string error;
        platform = WindowPlatform::Open(options, error);
        // The skip leaves SetUp at once, but TearDown still runs, so it has to check for a null
        // platform.
        if (!platform) GTEST_SKIP() << "no window with an OpenGL context can be opened here: " << error;

        SceneObject& canvas = world.Create("Canvas");
        world.Add<Canvas>(canvas);
        SceneObject& half = world.Create("Half", &canvas);
        auto& rect = world.Add<RectTransform>(half);
        // The anchors span the left half and sizeDelta adds nothing, so at 1280 pixels wide the
        // red ends at x = 640.
        rect.anchorMin = {0, 0};
        rect.anchorMax = {0.5f, 1};
        rect.sizeDelta = {0, 0};
        world.Add<UIImage>(half).color = {1, 0, 0, 1};
        platform->Attach(world.runtime());
    }
    void TearDown() override {
        // The quitting test has already detached by this point, so Detach has to accept a second
        // call.
        if (platform) platform->Detach();
        Application::SetPersistentDataPath("");
    }

    // A screenshot through the engine's hook, read back.
    std::shared_ptr<Texture2D> Screenshot() {
        // The process id keeps test processes running side by side from overwriting each other's
        // picture.
        std::string path =
            (std::filesystem::temp_directory_path() / ("hh-window-test-" + std::to_string(getpid()) + ".png"))
                .string();
        if (!Screen::CaptureScreenshot(path)) return nullptr;
        std::string error;
        auto image = Texture2D::LoadFile(path, error);
        std::filesystem::remove(path);
        return image;
    }

    test::World world;
    std::unique_ptr<WindowPlatform> platform;
};

TEST_F(WindowPlatformTest, DrawsEachFrameAndScreenshotsShowTheLastOne) {
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(Screen::height(), 720);
    ASSERT_TRUE(platform->Step());
    auto shot = Screenshot();
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->width(), 1280);
    EXPECT_EQ(shot->GetPixel(100, 360), (Color{1, 0, 0, 1}));
    EXPECT_EQ(shot->GetPixel(1000, 360), (Color{0, 0, 0, 1}));
}

TEST_F(WindowPlatformTest, F1ShowsTheDebugOverlayOnTheLeftBelowTheCornerButtons) {
    ASSERT_TRUE(platform->Step());
    auto before = Screenshot();
    Input::TapKey(KeyCode::F1);
    ASSERT_TRUE(platform->Step());  // the frame that reads F1
    ASSERT_TRUE(platform->Step());  // the first frame with the overlay
    EXPECT_TRUE(platform->overlay().visible());
    auto after = Screenshot();
    ASSERT_TRUE(before && after);
    // Pixel y counts from the bottom: 710 is in the top corner, 580 is below the buttons where the
    // overlay belongs, and 100 is far beneath it.
    EXPECT_EQ(before->GetPixel(20, 580), (Color{1, 0, 0, 1}));
    EXPECT_NE(after->GetPixel(20, 580), (Color{1, 0, 0, 1}));
    EXPECT_EQ(after->GetPixel(20, 710), (Color{1, 0, 0, 1}))
        << "the pause and hint buttons' corner stays clear";
    EXPECT_EQ(after->GetPixel(100, 100), (Color{1, 0, 0, 1})) << "the overlay keeps to its corner";
}

TEST_F(WindowPlatformTest, TheGamesResolutionResizesTheWindow) {
    // At 640 pixels wide the red half ends at x = 320, so the pixels at 300 and 340 lie on either
    // side of the edge.
    Screen::SetResolution(640, 360, false);
    ASSERT_TRUE(platform->Step());
    EXPECT_EQ(platform->window().pixelWidth(), 640);
    EXPECT_EQ(platform->window().pixelHeight(), 360);
    EXPECT_EQ(Screen::width(), 640);
    auto shot = Screenshot();
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width(), 640);
    EXPECT_EQ(shot->GetPixel(300, 180), (Color{1, 0, 0, 1}));
    EXPECT_EQ(shot->GetPixel(340, 180), (Color{0, 0, 0, 1}));
}

TEST_F(WindowPlatformTest, RelativeScreenshotPathsGoIntoTheDataFolder) {
    auto folder = std::filesystem::temp_directory_path() / ("hh-window-data-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // The path is shared by the whole process; TearDown clears it.
    Application::SetPersistentDataPath(folder.string());
    ASSERT_TRUE(platform->Step());
    EXPECT_TRUE(Screen::CaptureScreenshot("Screenshot1.png"));
    EXPECT_TRUE(std::filesystem::exists(folder / "Screenshot1.png"));
    std::filesystem::remove_all(folder);
}

TEST_F(WindowPlatformTest, TheLoopEndsWhenTheGameQuitsAndDetachingGivesTheHooksBack) {
    // A first successful step shows that the false below comes from Quit.
    ASSERT_TRUE(platform->Step());
    world.runtime().Quit();
    EXPECT_FALSE(platform->Step());
    platform->Detach();
    world.TakeLog();
    EXPECT_FALSE(Screen::CaptureScreenshot("never.png"));
    EXPECT_TRUE(world.LogHas("Screenshot: nothing is drawn in this run"));
}

}  // namespace
}  // namespace hh
