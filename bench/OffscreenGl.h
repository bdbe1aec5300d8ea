#pragma once

// For benchmarks that draw: an OpenGL context on a hidden window and the renderer on it.

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/platform/Window.h"
#include "engine/render/Screen.h"
#include "engine/render/gl/GlRenderer.h"

namespace hh::bench {

constexpr int kDrawWidth = 1280;
constexpr int kDrawHeight = 720;

// SDL's offscreen driver unless SDL_VIDEODRIVER names another, and two of Mesa's software
// renderer threads unless LP_NUM_THREADS says otherwise, so that figures compare across machines.
// `renderer` is null, with the reason in `error`, where no context can be made.
struct OffscreenGl {
    OffscreenGl() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("LP_NUM_THREADS", "2", 0);
        WindowOptions options;
        options.hidden = true;
        // The window is the frame's size, so that a frame can be put on it as a window's is.
        options.width = kDrawWidth;
        options.height = kDrawHeight;
        window = Window::Open(options, error);
        if (window) renderer = GlRenderer::Create(error);
        Screen::SetResolution(kDrawWidth, kDrawHeight, false);
    }

    // Draws the frame at the benchmark's size and waits for the GPU.
    void Draw() {
        renderer->Render(kDrawWidth, kDrawHeight);
        renderer->Finish();
    }

    // The frame as a window gets it, up to the buffer swap: drawn into the window, or drawn apart
    // and copied there.
    void DrawToWindow(bool inPlace) {
        if (inPlace) {
            renderer->RenderToWindow(kDrawWidth, kDrawHeight);
        } else {
            renderer->Render(kDrawWidth, kDrawHeight);
        }
        renderer->Present(kDrawWidth, kDrawHeight);
        renderer->Finish();
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<GlRenderer> renderer;
    std::string error;
};

inline double Milliseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace hh::bench
