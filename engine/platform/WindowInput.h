#pragma once

#include <cstdint>
#include <map>
#include <set>

#include "engine/core/Input.h"
#include "engine/core/KeyCode.h"
#include "engine/core/Types.h"

namespace hh {

// Turns a window's events into the input state game code reads (Input's feeding functions), the
// same state the drive protocol and tests feed. It knows nothing of SDL: the window hands it
// positions in window units (origin at the top-left corner, y down, as windowing systems give
// them) and it converts them to screen pixels from the bottom-left corner.
//
// Touches: fingers are gathered between frames and handed to Input once, just before each frame
// (EndOfEvents), each with its phase in that frame: Began, Moved, Stationary, or Ended/Canceled.
// A finger that goes down and up between two frames is seen as Began in one frame and Ended in
// the next, so that no tap is lost. Finger ids are small numbers, the lowest free one first.
class WindowInput {
public:
    // The window's size in its own units and in pixels (they differ on high-density displays).
    void SetWindowSize(Vector2 windowUnits, Vector2 pixels);

    void KeyDown(KeyCode key);
    void KeyUp(KeyCode key);
    // The pointer moved to `windowPosition`, by `windowDelta` (both in window units, y down).
    // Only a captured pointer's movement reaches the look axes ("Mouse X", "Mouse Y"): a free one
    // only moves the pointer, so reaching for a button never turns the view.
    void MouseMoved(Vector2 windowPosition, Vector2 windowDelta);
    // Whether the window holds the pointer for looking (see Window::SetPointerCaptured).
    void SetPointerCaptured(bool on) { pointerCaptured_ = on; }
    [[nodiscard]] bool pointerCaptured() const { return pointerCaptured_; }
    // Buttons 0 (primary), 1 (secondary), 2 (middle).
    void MouseButton(int button, bool down, Vector2 windowPosition);
    // Wheel movement: y positive away from the user.
    void Wheel(Vector2 delta);
    // A finger at a position normalised over the window (0..1, y down). `phase` is Began, Moved,
    // Ended or Canceled.
    void Finger(std::int64_t fingerId, Vector2 normalised, TouchPhase phase);
    // The window lost the keyboard: every key and button held is released, so none sticks.
    void FocusLost();

    // Hands the touches gathered since the last call to Input; once before each frame.
    void EndOfEvents();

    // A window position in screen pixels from the bottom-left corner.
    [[nodiscard]] Vector2 ToScreen(Vector2 windowPosition) const;

private:
    struct FingerState {
        int id = 0;
        Vector2 position{0};
        Vector2 reported{0};  // where Input last saw it
        bool began = false;   // went down since the last EndOfEvents
        bool moved = false;
        bool ended = false;
        bool canceled = false;
        bool reportedBegan = false;
    };

    int FreeFingerId() const;

    Vector2 windowUnits_{1280, 720};
    Vector2 pixels_{1280, 720};
    std::map<std::int64_t, FingerState> fingers_;
    bool touchesChanged_ = false;
    bool pointerCaptured_ = false;
    std::set<KeyCode> keysHeld_;
    std::set<int> buttonsHeld_;
};

}  // namespace hh
