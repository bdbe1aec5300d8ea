/*
 * Wraps one SDL window and its GL context, from driver choice and creation through event pumping
 * to teardown. Open sets hints, starts video, sets the GL attributes and only then creates the
 * window, because SDL reads each of these at the following step. PumpEvents translates SDL's queue
 * into calls on WindowInput and returns the window's own news as flags. Pointer capture is kept
 * both here and in WindowInput, and SetPointerCaptured changes the two together.
 */
#include "engine/platform/Window.h"

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "engine/platform/SdlKeys.h"
#include "engine/platform/WindowInput.h"

namespace hh {

// Defined here so that the header needs no SDL types; the destructor is in this file too, where
// unique_ptr can see the whole type.
struct Window::Handles {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

namespace {

bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// SDL numbers the buttons left, middle, right, whereas the game's order is left, right, middle.
// Other buttons give -1, which PumpEvents hands on unfiltered.
int MouseButtonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

// Keeps the GL driver's libraries (Mesa's EGL/GLX front ends, the DRI driver, its LLVM) loaded
// until the process ends. SDL unloads them when its last window goes, and every window after that
// would load and compile everything again; the driver also leaves a few allocations behind when
// it unloads, which a leak checker can then no longer trace to a library to suppress.
void PinGlDriver() {
    // Walks the libraries loaded at this moment, so it has to run after the context is made, when
    // the driver is in memory.
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            std::string_view name = info->dlpi_name ? info->dlpi_name : "";
            for (std::string_view part : {"mesa", "/dri/", "LLVM", "libEGL", "libGLX", "glapi", "gallium"})
                if (name.find(part) != std::string_view::npos) {
                    // RTLD_NOLOAD loads nothing new; it finds the library already present, and
                    // RTLD_NODELETE then marks it to stay. The returned handle is not needed for
                    // that.
                    dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
                    break;
                }
            // Zero continues the walk; any other value would stop it at this library.
            return 0;
        },
        nullptr);
}

}  // namespace

bool Window::DisplayAvailable() {
    // A named driver decides alone, whatever DISPLAY says.
    if (Set("SDL_VIDEODRIVER")) return std::string_view(std::getenv("SDL_VIDEODRIVER")) != "dummy";
    return Set("DISPLAY") || Set("WAYLAND_DISPLAY");
}

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
    // The hint must precede SDL's video start, which picks the driver. An explicit SDL_VIDEODRIVER
    // is left alone, even "dummy", for which DisplayAvailable answers false.
    if (!Set("SDL_VIDEODRIVER") && !DisplayAvailable()) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // Touches arrive as touches only; the game reads the mouse and the fingers apart.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // A hidden window serves a program that reads no window events, where Ctrl+C must still end it.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, options.hidden ? "1" : "0");
    // SDL counts these starts, so each window pairs one with one quit in its destructor, and
    // closing one window leaves video running for another.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The renderer draws the world straight into the window, which needs a depth buffer for it;
    // where none is to be had the window is made without and the renderer draws apart and copies.
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (options.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

    auto handles = std::make_unique<Handles>();
    // Tries a 24-bit depth buffer first, then none. `error` can still hold the first try's reason
    // when the second succeeds, so callers judge by the returned pointer.
    for (int depthBits : {24, 0}) {
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depthBits);
        handles->window =
            SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             std::max(options.width, 1), std::max(options.height, 1), flags);
        if (!handles->window) {
            error = std::string("cannot open a window: ") + SDL_GetError();
            continue;
        }
        handles->context = SDL_GL_CreateContext(handles->window);
        if (handles->context) break;
        error = std::string("cannot make an OpenGL 3.3 core context: ") + SDL_GetError();
        // The window goes too, because its pixel format was fixed at creation and the next depth
        // size needs a new one.
        SDL_DestroyWindow(handles->window);
        handles->window = nullptr;
    }
    if (!handles->context) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GL_MakeCurrent(handles->window, handles->context);
    PinGlDriver();

    // The constructor is private, which rules out make_unique.
    std::unique_ptr<Window> window(new Window());
    window->handles_ = std::move(handles);
    // Setting the interval may appear to succeed without taking effect, so it is read back. A
    // hidden window skips both calls and reports no vsync.
    window->vsync_ = !options.hidden && SDL_GL_SetSwapInterval(1) == 0 && SDL_GL_GetSwapInterval() == 1;
    return window;
}

Window::~Window() {
    // Teardown mirrors Open: release the context, delete it, then destroy its window, then drop
    // this window's hold on video. GL objects must be freed before this point.
    SDL_GL_MakeCurrent(handles_->window, nullptr);
    SDL_GL_DeleteContext(handles_->context);
    SDL_DestroyWindow(handles_->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

WindowEvents Window::PumpEvents(WindowInput& input) {
    WindowEvents events;
    // Input learns the current size before the first event; a resize further down the queue
    // updates it for the events that follow.
    input.SetWindowSize(windowUnits(), Vector2(pixelWidth(), pixelHeight()));
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                // Closing the last window can bring both a close event and SDL_QUIT; setting the
                // same flag twice does no harm.
                events.closeRequested = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    events.resized = true;
                    input.SetWindowSize(windowUnits(), Vector2(pixelWidth(), pixelHeight()));
                } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                    events.closeRequested = true;
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    input.FocusLost();
                    events.focusLost = true;
                }
                break;
            case SDL_KEYDOWN:
                // A held key makes SDL send repeated key-down events; only the first reaches the
                // input, so one press counts once.
                if (!e.key.repeat) input.KeyDown(KeyFromSdl(e.key.keysym.sym));
                break;
            case SDL_KEYUP:
                input.KeyUp(KeyFromSdl(e.key.keysym.sym));
                break;
            case SDL_MOUSEMOTION:
                // Backs up the touch hint set in Open: mouse events that SDL makes from touches
                // are dropped, since the finger events below already report them.
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    input.MouseMoved(Vector2(e.motion.x, e.motion.y), Vector2(e.motion.xrel, e.motion.yrel));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID)
                    input.MouseButton(MouseButtonIndex(e.button.button), e.type == SDL_MOUSEBUTTONDOWN,
                                      Vector2(e.button.x, e.button.y));
                break;
            case SDL_MOUSEWHEEL: {
                // With a flipped wheel SDL reports opposite signs, so a y of 1 becomes -1 and both
                // settings mean the same to the game.
                float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                input.Wheel(Vector2(e.wheel.x, e.wheel.y) * flip);
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                   : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                            : TouchPhase::Moved;
                // SDL gives finger positions as fractions of the window, 0 to 1, unlike the mouse
                // positions above, which are in window units.
                input.Finger(static_cast<std::int64_t>(e.tfinger.fingerId), Vector2(e.tfinger.x, e.tfinger.y),
                             phase);
                break;
            }
            default:
                break;
        }
    }
    // Runs once per pump, after the queue is empty, even when there were no events at all.
    input.EndOfEvents();
    return events;
}

void Window::SwapBuffers() {
    SDL_GL_SwapWindow(handles_->window);
}

int Window::pixelWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(handles_->window, &w, &h);
    // Never below 1, so that SetResolution can divide by it; pixelHeight and windowUnits hold to
    // the same floor.
    return std::max(w, 1);
}

int Window::pixelHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(handles_->window, &w, &h);
    return std::max(h, 1);
}

Vector2 Window::windowUnits() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(handles_->window, &w, &h);
    return {std::max(w, 1), std::max(h, 1)};
}

bool Window::fullScreen() const {
    // SDL's desktop flag includes the plain full-screen bit, so either kind of full screen answers
    // true.
    return (SDL_GetWindowFlags(handles_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

std::string Window::driver() const {
    const char* name = SDL_GetCurrentVideoDriver();
    return name ? name : "";
}

bool Window::hasFocus() const {
    return (SDL_GetWindowFlags(handles_->window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void Window::SetPointerCaptured(bool on, WindowInput& input) {
    // Repeated calls must do nothing, since a second release would throw the pointer back to the
    // centre.
    if (on == pointerCaptured_) return;
    if (on) {
        // On failure the flag stays false and `input` is not told, so a later call can try again.
        if (SDL_SetRelativeMouseMode(SDL_TRUE) != 0) return;
        // Motion queued before the capture, and the jump some systems report on entering it,
        // belong to the free pointer, not to the look.
        SDL_PumpEvents();
        SDL_FlushEvent(SDL_MOUSEMOTION);
        // Reading the relative state also resets it, which discards movement gathered before the
        // capture.
        SDL_GetRelativeMouseState(nullptr, nullptr);
        pointerCaptured_ = true;
        input.SetPointerCaptured(true);
        return;
    }
    SDL_SetRelativeMouseMode(SDL_FALSE);
    pointerCaptured_ = false;
    input.SetPointerCaptured(false);
    Vector2 centre = windowUnits() * 0.5f;
    SDL_WarpMouseInWindow(handles_->window, static_cast<int>(centre.x), static_cast<int>(centre.y));
    // The warp queues a motion event of its own. It is pumped and flushed, and the new position is
    // then reported by hand with zero movement, so the game sees no jump.
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_MOUSEMOTION);
    input.MouseMoved(centre, Vector2(0));
}

void Window::SetResolution(int width, int height, bool fullScreen) {
    // Full screen is switched first, so that the sizes read below belong to the windowed state.
    // When entering it, width and height go unused because the desktop's size applies.
    SDL_SetWindowFullscreen(handles_->window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!fullScreen) {
        // The game asks in pixels; the window is sized in its own units.
        Vector2 units = windowUnits();
        // On a display with two pixels to the unit, 1280 units over 2560 pixels give 0.5, so a
        // request for 1920 pixels sets 960 units. The horizontal ratio serves for both sides.
        float ratio = units.x / static_cast<float>(pixelWidth());
        SDL_SetWindowSize(handles_->window, std::max(1, static_cast<int>(width * ratio)),
                          std::max(1, static_cast<int>(height * ratio)));
    }
}

}  // namespace hh
