#pragma once

#include <iosfwd>

#include "app/HeadlessRun.h"

namespace hh::app {

// `play` with a display: the scene the options ask for (LoadPlayScene) in a 1280 × 720 window on
// the wall clock, with sound when there is an audio device, until the game quits or the window is
// closed. Every log line goes to `out` as it is written. When no window can be opened after all,
// it says why on `err` and plays headless instead (RunPlayDemo). Returns the exit status: 0, or 1
// when a scene asked for by name or level cannot be loaded.
int RunPlayWindow(const PlayOptions& options, std::ostream& out, std::ostream& err);

// Whether `play` should try a window: there is a display, or SDL_VIDEODRIVER names a driver.
[[nodiscard]] bool WindowWanted();

// The drive protocol's screenshots: the current frame drawn offscreen (SDL's offscreen driver and
// EGL without a display) into a PNG, for DriveSession::SetScreenshotHook. Screen::CaptureScreenshot
// in such a run draws offscreen too once InstallDriveScreenshots has run.
bool DriveScreenshot(const std::string& file, std::string& error);
void InstallDriveScreenshots();
// Frees the offscreen context; before the program ends.
void ShutdownDriveScreenshots();

}  // namespace hh::app
