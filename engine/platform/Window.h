#pragma once

#include <memory>
#include <string>

#include "engine/core/Types.h"

namespace hh {

class WindowInput;

struct WindowOptions {
    std::string title = "Hushhouse";
    int width = 1280;  // window units
    int height = 720;
    bool fullScreen = false;
    // Never shown: for offscreen drawing (screenshots without a display, tests).
    bool hidden = false;
};

// What happened to the window during one PumpEvents.
struct WindowEvents {
    bool closeRequested = false;
    bool resized = false;
    bool focusLost = false;
};

// An SDL2 window with an OpenGL 3.3 core context (current from Open to destruction), found through
// libepoxy. Without a display (no X11 or Wayland, SDL_VIDEODRIVER unset) it opens through SDL's
// offscreen driver, whose context is a real one over EGL, so that drawing and screenshots work on
// machines without a screen. Full screen means the desktop's size, not a change of video mode.
class Window {
public:
    // Null, with SDL's reason, when no window or context can be made.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Whether a real display is there to open a window on: X11 or Wayland, or a video driver
    // named in SDL_VIDEODRIVER (other than "dummy", which has no GL).
    [[nodiscard]] static bool DisplayAvailable();

    // Reads every pending event: input goes to `input`, the rest is answered.
    WindowEvents PumpEvents(WindowInput& input);
    void SwapBuffers();

    // The drawable size in pixels, and the window's size in its own units.
    [[nodiscard]] int pixelWidth() const;
    [[nodiscard]] int pixelHeight() const;
    [[nodiscard]] Vector2 windowUnits() const;
    [[nodiscard]] bool fullScreen() const;
    // The SDL video driver in use ("x11", "wayland", "offscreen", ...).
    [[nodiscard]] std::string driver() const;

    // Resizes the window and enters or leaves full screen.
    void SetResolution(int width, int height, bool fullScreen);
    // Captures the pointer for looking (hidden, held inside the window, only relative motion
    // reported to `input`) or lets it go, shown at the window's centre so that the first click on
    // a panel lands where the player sees it.
    void SetPointerCaptured(bool on, WindowInput& input);
    [[nodiscard]] bool pointerCaptured() const { return pointerCaptured_; }
    // Whether the window has the keyboard (and so may hold the pointer).
    [[nodiscard]] bool hasFocus() const;

    // Whether SwapBuffers waits for the display's refresh.
    [[nodiscard]] bool vsync() const { return vsync_; }

private:
    Window() = default;
    struct Handles;
    std::unique_ptr<Handles> handles_;
    bool vsync_ = false;
    bool pointerCaptured_ = false;
};

}  // namespace hh
