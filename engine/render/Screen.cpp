/*
 * Keeps the screen's size, mode and render scale per runtime, and passes resolution and screenshot
 * requests to process-wide functions set from outside. While no runtime runs, the getters answer
 * with the defaults and the setters store nothing, though SetResolution still calls its hook.
 */
#include "engine/render/Screen.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace hh {
namespace {

// Per runtime, so that every test and drive session starts at the default size.
struct ScreenState : Subsystem {
    explicit ScreenState(Runtime&) {}
    int width = Screen::kDefaultWidth;
    int height = Screen::kDefaultHeight;
    bool fullScreen = false;
    float renderScale = 1;
};

ScreenState* State() {
    Runtime* rt = Runtime::TryCurrent();
    return rt ? &rt->Get<ScreenState>() : nullptr;
}

// The window and the renderer outlive runtimes, so their hooks are process-wide.
Screen::ResolutionHook& Hook() {
    // A static inside the function is built on first use, so the hook can be set at any point of
    // program start.
    static Screen::ResolutionHook hook;
    return hook;
}
Screen::CaptureFunction& Capture() {
    static Screen::CaptureFunction capture;
    return capture;
}

}  // namespace

int Screen::width() {
    auto* s = State();
    return s ? s->width : kDefaultWidth;
}

int Screen::height() {
    auto* s = State();
    return s ? s->height : kDefaultHeight;
}

bool Screen::fullScreen() {
    auto* s = State();
    return s && s->fullScreen;
}

float Screen::renderScale() {
    auto* s = State();
    return s ? s->renderScale : 1.0f;
}

void Screen::SetRenderScale(float scale) {
    // NaN is tested first because every comparison in clamp is false for it, which would let it
    // through. A scale of 0.1 becomes 0.25.
    if (auto* s = State())
        s->renderScale = std::isnan(scale) ? 1.0f : std::clamp(scale, kMinRenderScale, 1.0f);
}

void Screen::ReportWindowSize(int width, int height, bool fullScreen) {
    if (auto* s = State()) {
        s->width = std::max(width, 1);
        s->height = std::max(height, 1);
        s->fullScreen = fullScreen;
    }
}

void Screen::SetResolution(int width, int height, bool fullScreen) {
    // Recorded before the hook runs, so that code in the hook already reads the new size, and a
    // real size reported from there replaces the requested one.
    ReportWindowSize(width, height, fullScreen);
    if (Hook()) Hook()(std::max(width, 1), std::max(height, 1), fullScreen);
}

void Screen::SetResolutionHook(ResolutionHook hook) {
    Hook() = std::move(hook);
}

bool Screen::CaptureScreenshot(const std::string& path, int superSize) {
    if (!Capture()) {
        Log("Screenshot: nothing is drawn in this run");
        return false;
    }
    return Capture()(path, std::max(superSize, 1));
}

void Screen::SetCaptureFunction(CaptureFunction capture) {
    Capture() = std::move(capture);
}

}  // namespace hh
