#pragma once

#include <memory>
#include <string>

#include "engine/platform/DebugOverlay.h"
#include "engine/platform/WallClock.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowInput.h"

namespace hh {

class GlRenderer;
class Runtime;

struct WindowPlatformOptions {
    WindowOptions window;
    // Frames a second at most when the display does not pace the buffer swaps itself.
    int maxFramesPerSecond = 60;
};

// The platform a person plays on: a window whose events feed the input, frames of a runtime on the
// wall clock, the renderer drawing each frame in the runtime's render phase and showing it, and
// the services behind the engine's hooks: Screen's size and resolution requests, screenshots
// (Screen::CaptureScreenshot and F12), the browser (Application::OpenWebPage). F1 shows or hides
// the debug overlay.
//
// Screenshots save the last frame shown; relative paths go into Application::persistentDataPath
// (or the working folder when it is empty). F12 saves "screenshot-<frame>.png" there.
class WindowPlatform {
public:
    // Opens the window and the renderer; null, with the reason, when either cannot be made.
    static std::unique_ptr<WindowPlatform> Open(const WindowPlatformOptions& options, std::string& error);
    ~WindowPlatform();
    WindowPlatform(const WindowPlatform&) = delete;
    WindowPlatform& operator=(const WindowPlatform&) = delete;

    // Plays `runtime` (which must outlive this platform, or be detached first): reports the window's
    // size to Screen and takes over the engine's hooks.
    void Attach(Runtime& runtime);
    // Gives the hooks back and stops drawing into the runtime.
    void Detach();

    // One pass of the main loop: window events, one frame of the runtime, and the frame shown.
    // False once the game has quit or the window was closed (which quits the game).
    bool Step();
    // Steps until the game is over.
    void Run();

    // Saves the last frame shown as a PNG: false, with the reason, when it cannot.
    bool SaveScreenshot(const std::string& path, int superSize, std::string& error);

    [[nodiscard]] Window& window() { return *window_; }
    [[nodiscard]] GlRenderer& renderer() { return *renderer_; }
    [[nodiscard]] DebugOverlay& overlay() { return overlay_; }

private:
    WindowPlatform() = default;
    void ReportSize();
    void Draw();

    WindowPlatformOptions options_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<GlRenderer> renderer_;
    WindowInput input_;
    WallClock clock_;
    DebugOverlay overlay_;
    Runtime* runtime_ = nullptr;
    int drawSystem_ = 0;
    double drawMilliseconds_ = 0;
};

// Where a screenshot path leads: relative paths go into Application::persistentDataPath.
[[nodiscard]] std::string ScreenshotPath(const std::string& path);

}  // namespace hh
