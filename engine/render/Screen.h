#pragma once

#include <functional>
#include <string>

namespace hh {

// The screen as game code sees it: its size in pixels (1280 × 720 until someone sets another) and
// whether it is full screen. Headless runs keep whatever was set; the window platform reports its
// real size through ReportWindowSize and applies the game's requests through the resolution hook.
// Each runtime starts from the defaults.
class Screen {
public:
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;

    [[nodiscard]] static int width();
    [[nodiscard]] static int height();
    [[nodiscard]] static bool fullScreen();
    // Sizes below 1 pixel are raised to 1.
    static void SetResolution(int width, int height, bool fullScreen);

    // The share of the screen's width and height the 3D world is drawn at (the render scale), from
    // kMinRenderScale to 1: below 1 the world is drawn smaller and stretched to the screen, the
    // interface still drawn at full size, as phone games trade sharpness for frame time. Values
    // out of range are brought into it; anything not a number is 1. Per runtime, 1 at its start.
    static constexpr float kMinRenderScale = 0.25f;
    [[nodiscard]] static float renderScale();
    static void SetRenderScale(float scale);

    // The window's real size, as the platform reports it (does not call the resolution hook).
    static void ReportWindowSize(int width, int height, bool fullScreen);

    // What a window does with a resolution the game asks for; none in headless runs.
    using ResolutionHook = std::function<void(int width, int height, bool fullScreen)>;
    static void SetResolutionHook(ResolutionHook hook);

    // Saves the last drawn frame as a PNG (scaled up `superSize` times) through the capture
    // function the renderer registered. Where nothing draws it logs "Screenshot: nothing is drawn
    // in this run" and returns false.
    static bool CaptureScreenshot(const std::string& path, int superSize = 1);
    using CaptureFunction = std::function<bool(const std::string& path, int superSize)>;
    // Set by the renderer when it starts; an empty function takes it back.
    static void SetCaptureFunction(CaptureFunction capture);
};

}  // namespace hh
