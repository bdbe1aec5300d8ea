/*
 * Runs a game in a window: Open builds the window and renderer, Attach ties them to a runtime, and
 * Step is then repeated until it returns false. Each Step pumps events into `input_`, runs a
 * runtime frame, during which Draw is called as a Render system, and then presents the result.
 * Attach hands out callbacks that hold `this`, so Detach must clear them before the platform is
 * destroyed, and the destructor sees to that. `runtime_` is null whenever nothing is attached.
 */
#include "engine/platform/WindowPlatform.h"

#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/core/Cursor.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/render/Screen.h"
#include "engine/render/ScreenshotPath.h"
#include "engine/render/gl/GlRenderer.h"

namespace hh {

// A relative path is joined to the persistent data folder; an absolute one, or any path while that
// folder is empty, comes back as it was. Step uses this to name the saved file in the log.
std::string ScreenshotPath(const std::string& path) {
    namespace fs = std::filesystem;
    fs::path p(path);
    if (p.is_relative() && !Application::persistentDataPath().empty())
        p = fs::path(Application::persistentDataPath()) / p;
    return p.string();
}

std::unique_ptr<WindowPlatform> WindowPlatform::Open(const WindowPlatformOptions& options,
                                                     std::string& error) {
    // The constructor is private, which rules out std::make_unique. If a later step fails,
    // returning null destroys the half-built platform; its Detach then does nothing, as no runtime
    // is attached.
    std::unique_ptr<WindowPlatform> platform(new WindowPlatform());
    platform->options_ = options;
    platform->window_ = Window::Open(options.window, error);
    if (!platform->window_) return nullptr;
    // The window comes first because the renderer needs the GL context that belongs to it.
    platform->renderer_ = GlRenderer::Create(error);
    if (!platform->renderer_) return nullptr;
    Log("Window: " + std::to_string(platform->window_->pixelWidth()) + " x " +
        std::to_string(platform->window_->pixelHeight()) + " on " + platform->window_->driver() + ", " +
        platform->renderer_->description());
    return platform;
}

// Defined here rather than in the header because GlRenderer is only declared there, and unique_ptr
// needs the complete type to delete it.
WindowPlatform::~WindowPlatform() {
    Detach();
    // The renderer's GL objects go while their context is still there.
    renderer_.reset();
}

void WindowPlatform::Attach(Runtime& runtime) {
    // Lets a second Attach replace the first: the old runtime's draw system is removed before
    // `drawSystem_` is overwritten, after which it could no longer be found.
    Detach();
    runtime_ = &runtime;
    Cursor::SetOnDesk(true);
    // Screen learns the size before any frame is run, since Step reports it again only after a
    // resize.
    ReportSize();
    drawSystem_ = runtime.AddSystem(FramePhase::Render, [this] { Draw(); });
    Screen::SetResolutionHook([this](int width, int height, bool fullScreen) {
        window_->SetResolution(width, height, fullScreen);
    });
    // Screen's callback has no room for a reason, so a failure is logged here and only true or
    // false goes back.
    Screen::SetCaptureFunction([this](const std::string& path, int superSize) {
        std::string error;
        if (SaveScreenshot(path, superSize, error)) return true;
        Log("Screenshot: " + error);
        return false;
    });
    Application::SetPageOpener([](const std::string& url, std::string& error) {
        // SDL_OpenURL returns 0 on success; otherwise SDL_GetError holds the reason.
        if (SDL_OpenURL(url.c_str()) == 0) return true;
        error = SDL_GetError();
        return false;
    });
}

void WindowPlatform::Detach() {
    // Makes repeated calls harmless: the destructor and Attach both call this without knowing
    // whether a runtime is attached.
    if (!runtime_) return;
    window_->SetPointerCaptured(false, input_);
    Cursor::SetCaptured(false);
    Cursor::SetOnDesk(false);
    runtime_->RemoveSystem(drawSystem_);
    Screen::SetResolutionHook(nullptr);
    Screen::SetCaptureFunction(nullptr);
    Application::SetPageOpener(nullptr);
    runtime_ = nullptr;
}

void WindowPlatform::ReportSize() {
    Screen::ReportWindowSize(window_->pixelWidth(), window_->pixelHeight(), window_->fullScreen());
}

// Called from within the runtime's frame, not by Step directly. The time taken is kept in
// `drawMilliseconds_` for Step to add to the presenting time. A hidden overlay passes an empty
// list, so that its old lines do not stay on the picture.
void WindowPlatform::Draw() {
    auto started = std::chrono::steady_clock::now();
    renderer_->SetDebugLines(overlay_.visible() ? overlay_.Lines() : std::vector<std::string>{});
    renderer_->RenderToWindow(window_->pixelWidth(), window_->pixelHeight());
    drawMilliseconds_ =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

bool WindowPlatform::Step() {
    if (!runtime_) return false;
    Runtime& runtime = *runtime_;
    // Events come before the frame, so the game sees this pass's input and window size without a
    // frame's delay.
    WindowEvents events = window_->PumpEvents(input_);
    if (events.closeRequested) {
        if (!runtime.quitRequested()) runtime.Quit();
        return false;
    }
    if (events.resized) ReportSize();
    if (events.focusLost) window_->SetPointerCaptured(false, input_);

    double frameSeconds = clock_.Tick();
    runtime.Frame(frameSeconds);
    // The frame just run said whether it looks with the pointer; a window in the background
    // never holds it.
    window_->SetPointerCaptured(Cursor::TakeRequest() && window_->hasFocus(), input_);
    // The cursor is told what the window really holds, which may be less than the game asked for.
    // In the line above, TakeRequest stands left of the `&&`, so it is called even while the
    // window has no focus.
    Cursor::SetCaptured(window_->pointerCaptured());
    if (Input::GetKeyDown(KeyCode::F1)) overlay_.Toggle();
    if (Input::GetKeyDown(KeyCode::F12)) {
        // The frame number keeps the names apart within a run: frame 240 gives
        // "screenshot-240.png".
        std::string name = "screenshot-" + std::to_string(Time::frameCount) + ".png";
        std::string error;
        Log(SaveScreenshot(name, 1, error) ? "Screenshot: " + ScreenshotPath(name) : "Screenshot: " + error);
    }
    // A game that quit during this frame ends here, without its last frame being shown.
    if (runtime.quitRequested()) return false;

    auto presentStarted = std::chrono::steady_clock::now();
    renderer_->Present(window_->pixelWidth(), window_->pixelHeight());
    window_->SwapBuffers();
    double presentMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - presentStarted).count();
    // The overlay gets the whole frame's time beside the work done in drawing and presenting; the
    // latter includes any wait inside SwapBuffers.
    overlay_.AddFrame(frameSeconds, drawMilliseconds_ + presentMilliseconds);

    // Without a display that paces the swaps, keep from spinning faster than anyone can see.
    if (!window_->vsync() && options_.maxFramesPerSecond > 0) {
        // At 60 frames a second each has about 16.7 ms, so with 10 ms elapsed the thread sleeps
        // 6.7 ms. A late frame gives a negative rest and no sleep. A limit of 0 or less turns
        // pacing off and never reaches the division.
        double rest = 1.0 / options_.maxFramesPerSecond - clock_.Elapsed();
        if (rest > 0) std::this_thread::sleep_for(std::chrono::duration<double>(rest));
    }
    return true;
}

void WindowPlatform::Run() {
    while (Step()) {
    }
}

bool WindowPlatform::SaveScreenshot(const std::string& path, int superSize, std::string& error) {
    std::string file;
    // The path is settled first, so a refused one costs no drawing.
    if (!ResolveScreenshotPath(path, Application::persistentDataPath(), file, error)) return false;
    // The window's last frame may be swapped away already (a capture asked for mid-frame comes
    // after it), so the picture is the game as it stands, drawn apart at the window's size.
    renderer_->Render(window_->pixelWidth(), window_->pixelHeight());
    return renderer_->SaveFrame(file, superSize, error);
}

}  // namespace hh
