#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/KeyCode.h"

namespace hh {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// "began", "moved", "stationary", "ended", "canceled", in any case.
[[nodiscard]] std::optional<TouchPhase> TouchPhaseFromName(std::string_view name);
// The lower-case name, as TouchPhaseFromName reads it.
[[nodiscard]] std::string_view TouchPhaseName(TouchPhase phase);

// One finger on the screen. Positions are screen pixels like mousePosition; deltaPosition is the
// movement since the previous frame.
struct Touch {
    int fingerId = 0;
    glm::vec2 position{0};
    glm::vec2 deltaPosition{0};
    TouchPhase phase = TouchPhase::Began;
};

// One call of a feeding function, as a recorder sees it and a replay gives it back. Taps and the
// pointer buttons arrive as the key and button changes they are made of.
struct InputFeed {
    enum class Kind { Key, Button, Axis, MousePosition, MouseMove, Scroll, Touches };
    Kind kind = Kind::Key;
    KeyCode key{};               // Key
    bool down = false;           // Key, Button
    std::string name;            // Button, Axis
    float value = 0;             // Axis
    glm::vec2 vector{0};         // MousePosition, MouseMove, Scroll
    std::vector<Touch> touches;  // Touches
};

// The input state game code reads during a frame: keys, pointer buttons, the named buttons and
// axes, the pointer and the touches. One state per process, like the rest of the runtime's statics.
//
// Every source (the window, the drive protocol, tests) feeds it through the same functions, and what
// is fed between two frames takes effect together at the next BeginFrame, so a whole frame reads one
// consistent state and "down this frame" holds for exactly one frame. Nothing fed is lost: when a
// key (or button, or the touch list) would change twice before a frame, the second change waits for
// the frame after, so a press and release fed back to back read as down in one frame and up in the
// next, exactly like TapKey.
//
// Named buttons: "Jump" (Space), "Fire1" (LeftControl, Mouse0), "Fire2" (LeftAlt, Mouse1), "Fire3"
// (LeftShift, Mouse2), "Submit" (Return), "Cancel" (Escape); each is also pressed by PressButton.
// Named axes: "Horizontal" (A/LeftArrow negative, D/RightArrow positive) and "Vertical" (S/DownArrow,
// W/UpArrow) read -1, 0 or 1 raw and move toward that value at 3 units per second when smoothed,
// jumping to 0 first when the direction reverses; "Mouse X" and "Mouse Y" are this frame's pointer
// movement in pixels × 0.1 and "Mouse ScrollWheel" this frame's vertical scroll, both unsmoothed.
// Unknown names read as released and 0; IsKnownButton / IsKnownAxis let a caller reject them first.
class Input {
public:
    // ---- Queries -----------------------------------------------------------------------------

    [[nodiscard]] static bool GetKey(KeyCode key);
    [[nodiscard]] static bool GetKeyDown(KeyCode key);
    [[nodiscard]] static bool GetKeyUp(KeyCode key);
    // Any key or pointer button held (or went down this frame); a scripted button press counts too,
    // as it stands in for the key behind the button.
    [[nodiscard]] static bool anyKey();
    [[nodiscard]] static bool anyKeyDown();

    [[nodiscard]] static bool GetButton(std::string_view name);
    [[nodiscard]] static bool GetButtonDown(std::string_view name);
    [[nodiscard]] static bool GetButtonUp(std::string_view name);

    [[nodiscard]] static float GetAxis(std::string_view name);
    [[nodiscard]] static float GetAxisRaw(std::string_view name);

    // Buttons 0 (primary), 1 (secondary) and 2 (middle); any other number reads as released.
    [[nodiscard]] static bool GetMouseButton(int button);
    [[nodiscard]] static bool GetMouseButtonDown(int button);
    [[nodiscard]] static bool GetMouseButtonUp(int button);
    // Screen pixels, origin at the bottom-left corner, y up.
    [[nodiscard]] static glm::vec2 mousePosition();
    [[nodiscard]] static glm::vec2 mouseScrollDelta();

    [[nodiscard]] static int touchCount();
    // Throws std::out_of_range for an index outside [0, touchCount()).
    [[nodiscard]] static Touch GetTouch(int index);
    [[nodiscard]] static const std::vector<Touch>& touches();

    [[nodiscard]] static bool IsKnownAxis(std::string_view name);
    [[nodiscard]] static bool IsKnownButton(std::string_view name);

    // ---- Feeding (takes effect at the next BeginFrame) -----------------------------------------

    static void PressKey(KeyCode key);
    static void ReleaseKey(KeyCode key);
    // Down in the next frame, up in the one after (up in the next frame if the key is already held).
    static void TapKey(KeyCode key);

    static void PressButton(std::string_view name);
    static void ReleaseButton(std::string_view name);
    static void TapButton(std::string_view name);

    // A scripted value, held until set again (0 clears it). It adds to the keys' value; for the key
    // axes the sum is clamped to [-1, 1]. Non-finite values are ignored.
    static void SetAxis(std::string_view name, float value);

    // Moves the pointer without producing movement ("Mouse X"/"Mouse Y" stay as they are).
    static void SetMousePosition(glm::vec2 position);
    // Movement in pixels, summed into the next frame's "Mouse X"/"Mouse Y"; the position is left
    // alone, as with a locked cursor, so a window reporting both calls both.
    static void MoveMouse(glm::vec2 delta);
    static void PressMouse(int button);
    static void ReleaseMouse(int button);
    static void TapMouse(int button);
    // Summed into the next frame's mouseScrollDelta.
    static void Scroll(glm::vec2 delta);

    // Replaces the touch list for the next frame. The list then stays: in each later frame that gets
    // no new list, touches that had Ended or Canceled are gone and the others read Stationary with no
    // movement. A frame holds at most kMaxTouches (more than any screen reports; the rest are
    // dropped), and at most kMaxPendingTouchLists lists wait for later frames (a newer list then
    // takes the place of the last one waiting), so a flood of touches cannot slow every frame after.
    static void SetTouches(std::vector<Touch> touches);
    static constexpr std::size_t kMaxTouches = 32;
    static constexpr std::size_t kMaxPendingTouchLists = 64;

    // ---- Recording --------------------------------------------------------------------------------

    // Called with every feed as it is made (empty: none). It outlives Reset.
    static void SetFeedListener(std::function<void(const InputFeed&)> listener);
    // Feeds `feed` as the function it came from would.
    static void Feed(const InputFeed& feed);

    // ---- Runtime ---------------------------------------------------------------------------------

    // The first step of a frame: applies what was fed, works out what went down and up this frame
    // and advances the smoothed axes by the frame's unscaled length.
    static void BeginFrame(float unscaledDeltaSeconds);
    // Forgets all state and everything fed but not yet applied.
    static void Reset();
};

}  // namespace hh
