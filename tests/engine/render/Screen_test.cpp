/*
 * Checks that screenshots go through a replaceable capture function and that screen settings start
 * again with every test world.
 */
#include <gtest/gtest.h>

#include "engine/render/Screen.h"
#include "tests/support/World.h"

namespace hh {
namespace {

TEST(ScreenTest, ScreenshotWithoutARendererLogsAndFails) {
    test::World world;
    EXPECT_FALSE(Screen::CaptureScreenshot("/tmp/Screenshot1.png"));
    EXPECT_TRUE(world.LogHas("Screenshot: nothing is drawn in this run"));

    std::string asked;
    Screen::SetCaptureFunction([&](const std::string& path, int superSize) {
        asked = path + "@" + std::to_string(superSize);
        return true;
    });
    EXPECT_TRUE(Screen::CaptureScreenshot("shot.png"));
    // The function refers to the local string asked, so it must be removed before that string goes
    // out of scope.
    Screen::SetCaptureFunction(nullptr);
    // The call gave no super size, so the function must have received 1.
    EXPECT_EQ(asked, "shot.png@1");
}

TEST(ScreenTest, ResolutionIsPerRun) {
    {
        test::World world;
        EXPECT_EQ(Screen::width(), 1280);
        EXPECT_EQ(Screen::height(), 720);
        Screen::SetResolution(800, 600, true);
        EXPECT_EQ(Screen::width(), 800);
        EXPECT_TRUE(Screen::fullScreen());
    }
    // The first world ended with its block, so this one must show the default size again.
    test::World next;
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_FALSE(Screen::fullScreen());
}

}  // namespace
}  // namespace hh
