#pragma once

namespace hh {

// Whether the pointer belongs to the game's look this frame. A component that turns the view with
// the pointer asks for it every frame it does (RequestCapture), and the window platform, after
// the frame, captures the pointer (hidden, no edge, only relative motion reported) exactly when
// it was asked and the window has the keyboard; otherwise the pointer is free and shown. A frame
// that asks nothing releases it, so a panel, a pause or a cutscene that stops the look gives the
// pointer back without telling anyone.
//
// Headless runs and the drive protocol have no pointer to capture: the requests are then only
// counted, and `captured` stays as the platform last set it (false unless one sets it).
class Cursor {
public:
    // Asks for the pointer for the frame under way.
    static void RequestCapture();
    // Whether the frame that just ran asked for it; clears the request for the next frame.
    [[nodiscard]] static bool TakeRequest();

    // What the platform did with the last request.
    [[nodiscard]] static bool captured();
    static void SetCaptured(bool on);

    // Whether this run is played with a mouse and a keyboard (a window on a computer), so that
    // the game offers the help of its keys; the window platform says so when it takes a runtime.
    [[nodiscard]] static bool onDesk();
    static void SetOnDesk(bool on);

    // Called when a runtime starts.
    static void Reset();
};

}  // namespace hh
