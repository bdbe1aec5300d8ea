#include "engine/platform/DebugOverlay.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace hh {
namespace {

TEST(DebugOverlay, ShowsTheLastSecondsFrameRateAndFrameTime) {
    DebugOverlay overlay;
    EXPECT_EQ(overlay.Lines().front(), "-- fps");
    // Half a second of slow frames, then a second and a half of quick ones: only the last second counts.
    for (int i = 0; i < 15; ++i) overlay.AddFrame(1.0 / 30, 5);
    for (int i = 0; i < 90; ++i) overlay.AddFrame(1.0 / 60, 2.5);
    std::vector<std::string> lines = overlay.Lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "60.0 fps, 16.67 ms a frame");
    EXPECT_EQ(lines[1], "drawing 2.50 ms");
    // A single frame longer than a second is still shown.
    overlay.AddFrame(2, 1);
    EXPECT_EQ(overlay.Lines()[0], "0.5 fps, 2000.00 ms a frame");
}

TEST(DebugOverlay, KeepsTheLastLogLinesShortened) {
    LogSinks::ClearCaptured();
    DebugOverlay overlay;
    EXPECT_FALSE(overlay.visible());
    overlay.Toggle();
    EXPECT_TRUE(overlay.visible());
    for (int i = 1; i <= 12; ++i) Log("line " + std::to_string(i));
    Log(std::string(200, 'x'));
    std::vector<std::string> lines = overlay.Lines();
    ASSERT_EQ(lines.size(), 1u + DebugOverlay::kLogLines);
    EXPECT_EQ(lines[1], "line 6");
    EXPECT_EQ(lines[DebugOverlay::kLogLines - 1], "line 12");
    EXPECT_EQ(lines.back(), std::string(DebugOverlay::kLineCharacters, 'x') + "...");
    LogSinks::ClearCaptured();
}

}  // namespace
}  // namespace hh
