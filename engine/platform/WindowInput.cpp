/*
 * Turns raw window events into calls on Input, filtering repeats and converting window units to
 * screen pixels on the way. Keys, buttons, pointer and wheel go straight through, while fingers
 * are stored in `fingers_` and go to Input together when EndOfEvents runs. The held sets decide
 * whether a press or release is news, and FocusLost empties them. SetWindowSize must be kept
 * current, because every position and captured movement is scaled by its two sizes.
 */
#include "engine/platform/WindowInput.h"

#include <algorithm>
#include <vector>

namespace hh {

// Both sizes are held at 1 or more, so the scale divisions in ToScreen and MouseMoved never divide
// by zero, even for a window reported as 0 x 0.
void WindowInput::SetWindowSize(Vector2 windowUnits, Vector2 pixels) {
    windowUnits_ = glm::max(windowUnits, Vector2(1));
    pixels_ = glm::max(pixels, Vector2(1));
}

Vector2 WindowInput::ToScreen(Vector2 windowPosition) const {
    // With 1280 x 720 units shown on 2560 x 1440 pixels the scale is 2, so window point (100, 0)
    // becomes screen point (200, 1439).
    Vector2 scale = pixels_ / windowUnits_;
    // Pixel rows count from the top in the window and from the bottom on the screen, so that the
    // top row of the one is the top row of the other.
    return {windowPosition.x * scale.x, pixels_.y - 1 - windowPosition.y * scale.y};
}

void WindowInput::KeyDown(KeyCode key) {
    // The insert doubles as the test: a key already in the set, as with auto-repeat, fails to
    // insert and goes no further, so Input gets one press for each hold.
    if (key == KeyCode::None || !keysHeld_.insert(key).second) return;
    Input::PressKey(key);
}

void WindowInput::KeyUp(KeyCode key) {
    // A release counts only if its press was recorded. This drops the late key-up of a key that
    // FocusLost has already released.
    if (key == KeyCode::None || keysHeld_.erase(key) == 0) return;
    Input::ReleaseKey(key);
}

void WindowInput::MouseMoved(Vector2 windowPosition, Vector2 windowDelta) {
    Vector2 scale = pixels_ / windowUnits_;
    if (!pointerCaptured_) {
        Input::SetMousePosition(ToScreen(windowPosition));
        return;
    }
    // A captured pointer stays where it was shown last; only its movement counts.
    Input::MoveMouse({windowDelta.x * scale.x, -windowDelta.y * scale.y});
}

void WindowInput::MouseButton(int button, bool down, Vector2 windowPosition) {
    if (button < 0 || button > 2) return;
    // The position goes first, so that Input has the pointer at the click's place when the button
    // changes. It is set even if the press or release turns out to be a repeat.
    Input::SetMousePosition(ToScreen(windowPosition));
    if (down) {
        if (buttonsHeld_.insert(button).second) Input::PressMouse(button);
    } else if (buttonsHeld_.erase(button) > 0) {
        Input::ReleaseMouse(button);
    }
}

void WindowInput::Wheel(Vector2 delta) {
    Input::Scroll(delta);
}

// Tries 0, 1, 2 and so on until no stored finger has the id: with 0 and 2 taken it returns 1. An
// id stays taken until EndOfEvents erases its finger, so a lifted finger keeps its id until its
// end is reported.
int WindowInput::FreeFingerId() const {
    for (int id = 0;; ++id) {
        bool taken =
            std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.second.id == id; });
        if (!taken) return id;
    }
}

void WindowInput::Finger(std::int64_t fingerId, Vector2 normalised, TouchPhase phase) {
    // The clamp keeps a finger reported slightly outside the window at its edge; scaling to window
    // units lets ToScreen do the rest.
    Vector2 position = ToScreen(glm::clamp(normalised, Vector2(0), Vector2(1)) * windowUnits_);
    auto it = fingers_.find(fingerId);
    if (phase == TouchPhase::Began) {
        // A finger the system reports down twice is the same finger.
        if (it == fingers_.end()) {
            FingerState f;
            f.id = FreeFingerId();
            f.reported = position;
            it = fingers_.emplace(fingerId, f).first;
        }
        it->second.position = position;
        it->second.began = true;
        touchesChanged_ = true;
        return;
    }
    if (it == fingers_.end()) return;
    FingerState& f = it->second;
    // Once lifted or cancelled, a finger takes no more changes, so its last position stands until
    // EndOfEvents reports it.
    if (f.ended || f.canceled) return;
    f.position = position;
    if (phase == TouchPhase::Moved) f.moved = true;
    if (phase == TouchPhase::Ended) f.ended = true;
    if (phase == TouchPhase::Canceled) f.canceled = true;
    touchesChanged_ = true;
}

void WindowInput::FocusLost() {
    for (KeyCode key : keysHeld_) Input::ReleaseKey(key);
    keysHeld_.clear();
    for (int button : buttonsHeld_) Input::ReleaseMouse(button);
    buttonsHeld_.clear();
    for (auto& [key, f] : fingers_) {
        // A finger already lifted keeps its Ended phase; one still down is cancelled, since its
        // lift may never reach this window.
        if (!f.ended) f.canceled = true;
        touchesChanged_ = true;
    }
}

void WindowInput::EndOfEvents() {
    if (!touchesChanged_) return;
    // Cleared before the loop, because the loop may set it again to ask for another pass next
    // frame.
    touchesChanged_ = false;
    std::vector<Touch> touches;
    for (auto it = fingers_.begin(); it != fingers_.end();) {
        FingerState& f = it->second;
        Touch t;
        t.fingerId = f.id;
        t.position = f.position;
        // Movement is measured from the position last handed to Input: from x 100 to x 130 gives
        // 30, however many events lay between. In its first report a finger has no movement.
        t.deltaPosition = f.reportedBegan ? f.position - f.reported : Vector2(0);
        bool gone = false;
        if (!f.reportedBegan) {
            t.phase = TouchPhase::Began;
            f.reportedBegan = true;
            // Lifted before any frame saw it: the lift waits for the next frame.
            if (f.ended || f.canceled) touchesChanged_ = true;
        } else if (f.canceled) {
            t.phase = TouchPhase::Canceled;
            gone = true;
        } else if (f.ended) {
            t.phase = TouchPhase::Ended;
            gone = true;
        } else {
            t.phase = f.moved ? TouchPhase::Moved : TouchPhase::Stationary;
        }
        f.reported = f.position;
        f.moved = f.began = false;
        touches.push_back(t);
        // Erasing gives the next iterator, so the loop goes on validly. `f` refers into the erased
        // entry, so all use of it has to come before this line.
        it = gone ? fingers_.erase(it) : std::next(it);
    }
    // The map is ordered by the system's finger ids, so the touches are sorted again by the small
    // ids that Input receives.
    std::sort(touches.begin(), touches.end(),
              [](const Touch& a, const Touch& b) { return a.fingerId < b.fingerId; });
    Input::SetTouches(std::move(touches));
}

}  // namespace hh
