#pragma once

#include <string>

namespace hh {

// Screenshots for runs without a window (drive sessions, tools): the current runtime's frame drawn
// on demand at Screen::width × Screen::height into a hidden window's context (SDL's offscreen
// driver over EGL when there is no display), then written as a PNG. The context is made at the
// first capture and kept until ShutdownOffscreen (or the program's exit).
//
// False, with the reason, when no GL context can be made or the file cannot be written.
bool CaptureOffscreen(const std::string& path, int superSize, std::string& error);

// Makes Screen::CaptureScreenshot draw offscreen too (relative paths into
// Application::persistentDataPath), for game code that takes screenshots in such runs.
void InstallOffscreenCapture();

// Frees the offscreen context and hands Screen's capture function back.
void ShutdownOffscreen();

}  // namespace hh
