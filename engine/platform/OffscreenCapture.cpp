/*
 * Draws frames without a visible window, through a hidden window and a renderer that are made
 * together on first use and shared by later captures. State lives behind one heap pointer, created
 * by Get and freed by ShutdownOffscreen, which may run early or at exit. The installed hook
 * resolves the path and then takes the same route as a direct CaptureOffscreen call.
 */
#include "engine/platform/OffscreenCapture.h"

#include <cstdlib>
#include <memory>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowPlatform.h"
#include "engine/render/Screen.h"
#include "engine/render/ScreenshotPath.h"
#include "engine/render/gl/GlRenderer.h"

namespace hh {

namespace {

struct Offscreen {
    std::unique_ptr<Window> window;
    std::unique_ptr<GlRenderer> renderer;
    std::string failure;  // why there is none, once making one failed
    bool installed = false;
};

Offscreen*& State() {
    static Offscreen* state = nullptr;
    return state;
}

Offscreen& Get() {
    if (!State()) {
        // A capture after a shutdown builds a new state and registers the exit handler again. The
        // extra handler calls are harmless, since ShutdownOffscreen returns when the pointer is
        // null.
        State() = new Offscreen();
        // GL and SDL go before the libraries behind them unload.
        std::atexit(ShutdownOffscreen);
    }
    return *State();
}

// The context, made on first use; null with the reason when it cannot be.
GlRenderer* Renderer(std::string& error) {
    Offscreen& o = Get();
    if (o.renderer) return o.renderer.get();
    // A failed attempt is remembered and its reason repeated, so later captures don't start SDL
    // again. Only ShutdownOffscreen clears it.
    if (!o.failure.empty()) {
        error = o.failure;
        return nullptr;
    }
    WindowOptions options;
    options.title = "Hushhouse (offscreen)";
    // The window's size does not set the picture's: CaptureOffscreen passes Screen's size to
    // Render.
    options.width = 64;
    options.height = 64;
    options.hidden = true;
    o.window = Window::Open(options, error);
    if (o.window) o.renderer = GlRenderer::Create(error);
    if (!o.renderer) {
        // The window may have opened even though the renderer failed; it is let go so that no
        // half-made pair remains.
        o.window.reset();
        o.failure = "no offscreen renderer: " + error;
        error = o.failure;
        return nullptr;
    }
    Log("Offscreen: drawing on " + o.window->driver() + ", " + o.renderer->description());
    return o.renderer.get();
}

}  // namespace

bool CaptureOffscreen(const std::string& path, int superSize, std::string& error) {
    GlRenderer* renderer = Renderer(error);
    if (!renderer) return false;
    renderer->Render(Screen::width(), Screen::height());
    return renderer->SaveFrame(path, superSize, error);
}

void InstallOffscreenCapture() {
    // Going through Get makes the state exist even before any capture, so ShutdownOffscreen finds
    // the flag and removes the hook.
    Get().installed = true;
    Screen::SetCaptureFunction([](const std::string& path, int superSize) {
        std::string error;
        std::string file;
        // The capture runs only once the path is resolved, and whichever step fails leaves its
        // reason in error for the log line below.
        if (ResolveScreenshotPath(path, Application::persistentDataPath(), file, error) &&
            CaptureOffscreen(file, superSize, error))
            return true;
        Log("Screenshot: " + error);
        return false;
    });
}

void ShutdownOffscreen() {
    Offscreen* o = State();
    if (!o) return;
    // A capture function is cleared only if this code installed one, so direct use of
    // CaptureOffscreen leaves another owner's in place.
    if (o->installed) Screen::SetCaptureFunction(nullptr);
    // The renderer goes first because its GL objects need the context that the window's destructor
    // deletes.
    o->renderer.reset();
    o->window.reset();
    delete o;
    State() = nullptr;
}

}  // namespace hh
