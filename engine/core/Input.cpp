/*
 * Turns fed key, button, axis, pointer and touch events into a state that stays fixed while game
 * code reads it for one frame. Feeding only queues; BeginFrame moves the queue into the current
 * state and must run once per frame, since a second call would wipe the down and up edges. Keys
 * and scripted buttons share one array of on/off switches, from which named buttons and keyboard
 * axes are worked out. A listener can hear the feeds as InputFeed records, and Feed plays such a
 * record back through the same calls. The state is one static object without a lock.
 */
#include "engine/core/Input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

namespace hh {
namespace {

constexpr int kMouseButtonCount = 3;
constexpr float kMouseAxisPerPixel = 0.1f;
// Both toward a held value and back to rest, as a keyboard axis feels in the engines players know.
constexpr float kKeyAxisUnitsPerSecond = 3.0f;

struct ButtonDef {
    std::string_view name;
    std::array<KeyCode, 2> keys;
};

constexpr std::array<ButtonDef, 6> kButtons{{
    {"Jump", {KeyCode::Space, KeyCode::None}},
    {"Fire1", {KeyCode::LeftControl, KeyCode::Mouse0}},
    {"Fire2", {KeyCode::LeftAlt, KeyCode::Mouse1}},
    {"Fire3", {KeyCode::LeftShift, KeyCode::Mouse2}},
    {"Submit", {KeyCode::Return, KeyCode::None}},
    {"Cancel", {KeyCode::Escape, KeyCode::None}},
}};
constexpr int kButtonCount = static_cast<int>(kButtons.size());

// Where BeginFrame takes an axis's raw value from; only Keys axes are clamped and smoothed.
enum class AxisSource { Keys, MouseX, MouseY, ScrollWheel };

struct AxisDef {
    std::string_view name;
    AxisSource source;
    std::array<KeyCode, 2> negative{KeyCode::None, KeyCode::None};
    std::array<KeyCode, 2> positive{KeyCode::None, KeyCode::None};
};

constexpr std::array<AxisDef, 5> kAxes{{
    {"Horizontal", AxisSource::Keys, {KeyCode::A, KeyCode::LeftArrow}, {KeyCode::D, KeyCode::RightArrow}},
    {"Vertical", AxisSource::Keys, {KeyCode::S, KeyCode::DownArrow}, {KeyCode::W, KeyCode::UpArrow}},
    {"Mouse X", AxisSource::MouseX},
    {"Mouse Y", AxisSource::MouseY},
    {"Mouse ScrollWheel", AxisSource::ScrollWheel},
}};
constexpr int kAxisCount = static_cast<int>(kAxes.size());

// Keys and scripted button presses are both on/off switches fed as ordered changes: keys first,
// then one switch per named button.
constexpr int kSwitchCount = kKeyCodeCount + kButtonCount;

// `index` is a key code, or kKeyCodeCount plus the button's place in kButtons.
struct SwitchChange {
    int index;
    bool down;
};

// The `Before` arrays hold the previous frame, so down and up edges are found by comparing rather
// than stored.
struct InputState {
    std::array<bool, kSwitchCount> switchHeld{};
    std::array<bool, kSwitchCount> switchHeldBefore{};
    // A button is held by its scripted switch or any of its keys.
    std::array<bool, kButtonCount> buttonHeld{};
    std::array<bool, kButtonCount> buttonHeldBefore{};

    // A scripted value stays in force, added to the keys or mouse, until SetAxis replaces it.
    std::array<float, kAxisCount> axisScripted{};
    std::array<float, kAxisCount> axisRaw{};
    std::array<float, kAxisCount> axisSmoothed{};

    glm::vec2 mousePosition{0};
    glm::vec2 mouseDelta{0};
    glm::vec2 scrollDelta{0};
    std::vector<Touch> touches;

    // Fed since the last frame.
    std::vector<SwitchChange> pendingSwitches;
    // Empty means nothing was fed, which a plain 0 could not say, as 0 is a value one may set.
    std::array<std::optional<float>, kAxisCount> pendingAxes;
    std::optional<glm::vec2> pendingMousePosition;
    // Movement adds up between frames, while a position or an axis keeps only the last value fed.
    glm::vec2 pendingMouseDelta{0};
    glm::vec2 pendingScroll{0};
    // One list is used per frame, so a touch that begins and ends between two frames still shows
    // both phases.
    std::deque<std::vector<Touch>> pendingTouches;
};

InputState& State() {
    static InputState state;
    return state;
}

// Code 0 is refused along with codes out of range; on -1 queries answer false and nothing is
// queued.
int KeyIndex(KeyCode key) {
    int index = static_cast<int>(key);
    return index > 0 && index < kKeyCodeCount ? index : -1;
}

int ButtonIndex(std::string_view name) {
    for (int i = 0; i < kButtonCount; ++i) {
        if (kButtons[i].name == name) {
            return i;
        }
    }
    return -1;
}

int AxisIndex(std::string_view name) {
    for (int i = 0; i < kAxisCount; ++i) {
        if (kAxes[i].name == name) {
            return i;
        }
    }
    return -1;
}

// Relies on the mouse button codes following one another from Mouse0.
KeyCode MouseKey(int button) {
    return button >= 0 && button < kMouseButtonCount
               ? static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button)
               : KeyCode::None;
}

bool KeyHeld(KeyCode key) {
    int index = KeyIndex(key);
    return index >= 0 && State().switchHeld[index];
}

bool AnyHeld(const std::array<KeyCode, 2>& keys) {
    return KeyHeld(keys[0]) || KeyHeld(keys[1]);
}

// The one gate for unknown keys and buttons: -1 stops here, so ApplySwitchChanges can index its
// arrays unchecked.
void QueueSwitch(int index, bool down) {
    if (index >= 0) {
        State().pendingSwitches.push_back({index, down});
    }
}

// Applies the queued changes in order, but at most one per switch: a change that would undo one
// already made this frame, and every later change to that switch, waits for the next frame.
void ApplySwitchChanges(InputState& s) {
    // A tap on a resting key queues down and up. The down is applied now; the up finds `changed`
    // set and waits, so the key reads as held for one frame and is released in the next. Two taps
    // fed together (down, up, down, up) take four frames.
    std::array<bool, kSwitchCount> changed{};
    std::array<bool, kSwitchCount> blocked{};
    std::vector<SwitchChange> deferred;
    for (const SwitchChange& change : s.pendingSwitches) {
        if (blocked[change.index]) {
            deferred.push_back(change);
        } else if (s.switchHeld[change.index] == change.down) {
            // Repeating the state already held is dropped, so a key that repeats while held makes
            // no new down edge.
            continue;
        } else if (changed[change.index]) {
            blocked[change.index] = true;
            deferred.push_back(change);
        } else {
            s.switchHeld[change.index] = change.down;
            changed[change.index] = true;
        }
    }
    s.pendingSwitches = std::move(deferred);
}

// Opposite keys held together cancel to 0, and both keys of one side still count as 1.
float KeyAxisValue(const AxisDef& axis) {
    return (AnyHeld(axis.positive) ? 1.0f : 0.0f) - (AnyHeld(axis.negative) ? 1.0f : 0.0f);
}

float SmoothToward(float current, float target, float dt) {
    // Opposite signs make the product negative, so a reversal from 1 to -1 starts at 0 and reaches
    // -0.3 in this same step.
    if (current * target < 0.0f) {
        current = 0.0f;
    }
    float step = kKeyAxisUnitsPerSecond * dt;
    return current < target ? std::min(current + step, target) : std::max(current - step, target);
}

// With no list waiting, the current touches carry on: those that ended have had their frame and
// go, the rest stay without movement.
void AdvanceTouches(InputState& s) {
    if (!s.pendingTouches.empty()) {
        s.touches = std::move(s.pendingTouches.front());
        s.pendingTouches.pop_front();
        return;
    }
    // Must come before the loop below, which overwrites the phases tested here.
    std::erase_if(s.touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = glm::vec2(0);
    }
}

}  // namespace

// Ignores case and compares against TouchPhaseName, so the names are written in one place for both
// directions.
std::optional<TouchPhase> TouchPhaseFromName(std::string_view name) {
    std::string lower(name);
    // Taking the character as unsigned matters: std::tolower is undefined for negative values
    // other than EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (TouchPhase phase : {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Stationary, TouchPhase::Ended,
                             TouchPhase::Canceled}) {
        if (TouchPhaseName(phase) == lower) {
            return phase;
        }
    }
    return std::nullopt;
}

std::string_view TouchPhaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began:
            return "began";
        case TouchPhase::Moved:
            return "moved";
        case TouchPhase::Stationary:
            return "stationary";
        case TouchPhase::Ended:
            return "ended";
        case TouchPhase::Canceled:
            return "canceled";
    }
    return "began";
}

// ---- Queries ---------------------------------------------------------------------------------

bool Input::GetKey(KeyCode key) {
    return KeyHeld(key);
}

bool Input::GetKeyDown(KeyCode key) {
    int index = KeyIndex(key);
    return index >= 0 && State().switchHeld[index] && !State().switchHeldBefore[index];
}

bool Input::GetKeyUp(KeyCode key) {
    int index = KeyIndex(key);
    return index >= 0 && !State().switchHeld[index] && State().switchHeldBefore[index];
}

bool Input::anyKey() {
    // The array also holds the scripted named buttons, so one of those counts as a key here.
    const auto& held = State().switchHeld;
    return std::find(held.begin(), held.end(), true) != held.end();
}

bool Input::anyKeyDown() {
    const InputState& s = State();
    for (int i = 0; i < kSwitchCount; ++i) {
        if (s.switchHeld[i] && !s.switchHeldBefore[i]) {
            return true;
        }
    }
    return false;
}

bool Input::GetButton(std::string_view name) {
    int index = ButtonIndex(name);
    return index >= 0 && State().buttonHeld[index];
}

bool Input::GetButtonDown(std::string_view name) {
    int index = ButtonIndex(name);
    // Compares the combined state, so pressing Mouse0 while LeftControl already holds "Fire1"
    // gives no second down.
    return index >= 0 && State().buttonHeld[index] && !State().buttonHeldBefore[index];
}

bool Input::GetButtonUp(std::string_view name) {
    int index = ButtonIndex(name);
    return index >= 0 && !State().buttonHeld[index] && State().buttonHeldBefore[index];
}

// An unknown name reads 0, just like an axis at rest; IsKnownAxis tells the two apart.
float Input::GetAxis(std::string_view name) {
    int index = AxisIndex(name);
    return index >= 0 ? State().axisSmoothed[index] : 0.0f;
}

float Input::GetAxisRaw(std::string_view name) {
    int index = AxisIndex(name);
    return index >= 0 ? State().axisRaw[index] : 0.0f;
}

bool Input::GetMouseButton(int button) {
    return GetKey(MouseKey(button));
}
bool Input::GetMouseButtonDown(int button) {
    return GetKeyDown(MouseKey(button));
}
bool Input::GetMouseButtonUp(int button) {
    return GetKeyUp(MouseKey(button));
}

glm::vec2 Input::mousePosition() {
    return State().mousePosition;
}
glm::vec2 Input::mouseScrollDelta() {
    return State().scrollDelta;
}

int Input::touchCount() {
    return static_cast<int>(State().touches.size());
}

Touch Input::GetTouch(int index) {
    const auto& list = State().touches;
    // Unlike an unknown key or name, a bad index throws, so callers stay below touchCount.
    if (index < 0 || index >= static_cast<int>(list.size())) {
        throw std::out_of_range("Input.GetTouch: index " + std::to_string(index) + " out of range (" +
                                std::to_string(list.size()) + " touches)");
    }
    return list[index];
}

// Refers to the live list, which the next BeginFrame changes; copy it to keep it longer.
const std::vector<Touch>& Input::touches() {
    return State().touches;
}

bool Input::IsKnownAxis(std::string_view name) {
    return AxisIndex(name) >= 0;
}
bool Input::IsKnownButton(std::string_view name) {
    return ButtonIndex(name) >= 0;
}

// ---- Feeding ---------------------------------------------------------------------------------

namespace {

// Kept outside InputState, so Reset leaves the listener in place.
std::function<void(const InputFeed&)>& FeedListener() {
    static std::function<void(const InputFeed&)> listener;
    return listener;
}

void Notify(const InputFeed& feed) {
    if (FeedListener()) FeedListener()(feed);
}

}  // namespace

void Input::PressKey(KeyCode key) {
    // The listener is told before the key is looked up, so it also hears keys that are then
    // ignored.
    if (FeedListener()) {
        InputFeed f;
        f.kind = InputFeed::Kind::Key;
        f.key = key;
        f.down = true;
        Notify(f);
    }
    QueueSwitch(KeyIndex(key), true);
}
void Input::ReleaseKey(KeyCode key) {
    if (FeedListener()) {
        InputFeed f;
        f.kind = InputFeed::Kind::Key;
        f.key = key;
        f.down = false;
        Notify(f);
    }
    QueueSwitch(KeyIndex(key), false);
}

// Both changes are queued together and ApplySwitchChanges spreads them over frames, so queries get
// to see the key held. A listener hears two feeds.
void Input::TapKey(KeyCode key) {
    PressKey(key);
    ReleaseKey(key);
}

void Input::PressButton(std::string_view name) {
    if (FeedListener()) {
        InputFeed f;
        f.kind = InputFeed::Kind::Button;
        f.down = true;
        f.name = std::string(name);
        Notify(f);
    }
    int index = ButtonIndex(name);
    // Button switches lie after all the keys: "Fire1", at place 1 in kButtons, is switch
    // kKeyCodeCount + 1.
    QueueSwitch(index >= 0 ? kKeyCodeCount + index : -1, true);
}

void Input::ReleaseButton(std::string_view name) {
    if (FeedListener()) {
        InputFeed f;
        f.kind = InputFeed::Kind::Button;
        f.down = false;
        f.name = std::string(name);
        Notify(f);
    }
    int index = ButtonIndex(name);
    QueueSwitch(index >= 0 ? kKeyCodeCount + index : -1, false);
}

void Input::TapButton(std::string_view name) {
    PressButton(name);
    ReleaseButton(name);
}

void Input::SetAxis(std::string_view name, float value) {
    if (FeedListener()) {
        InputFeed f;
        f.kind = InputFeed::Kind::Axis;
        f.name = std::string(name);
        f.value = value;
        Notify(f);
    }
    int index = AxisIndex(name);
    // An infinite or NaN value is dropped, as it would be added to the axis every frame until
    // replaced.
    if (index >= 0 && std::isfinite(value)) {
        State().pendingAxes[index] = value;
    }
}

// Setting a position makes no movement: the mouse delta comes from MoveMouse alone.
void Input::SetMousePosition(glm::vec2 position) {
    if (FeedListener()) {
        InputFeed f;
        f.kind = InputFeed::Kind::MousePosition;
        f.vector = position;
        Notify(f);
    }
    State().pendingMousePosition = position;
}
void Input::MoveMouse(glm::vec2 delta) {
    if (FeedListener()) {
        InputFeed f;
        f.kind = InputFeed::Kind::MouseMove;
        f.vector = delta;
        Notify(f);
    }
    State().pendingMouseDelta += delta;
}
void Input::PressMouse(int button) {
    PressKey(MouseKey(button));
}
void Input::ReleaseMouse(int button) {
    ReleaseKey(MouseKey(button));
}
void Input::TapMouse(int button) {
    TapKey(MouseKey(button));
}
void Input::Scroll(glm::vec2 delta) {
    if (FeedListener()) {
        InputFeed f;
        f.kind = InputFeed::Kind::Scroll;
        f.vector = delta;
        Notify(f);
    }
    State().pendingScroll += delta;
}

void Input::SetTouches(std::vector<Touch> touches) {
    // Cut before the listener hears it, so a recording holds the same touches as the queue.
    if (touches.size() > kMaxTouches) touches.resize(kMaxTouches);
    if (FeedListener()) {
        InputFeed f;
        f.kind = InputFeed::Kind::Touches;
        f.touches = touches;
        Notify(f);
    }
    auto& pending = State().pendingTouches;
    // When the queue is full, the newest waiting list is replaced: earlier lists keep their turn
    // and the latest state still comes last.
    if (pending.size() >= kMaxPendingTouchLists)
        pending.back() = std::move(touches);
    else
        pending.push_back(std::move(touches));
}

// ---- Recording --------------------------------------------------------------------------------

void Input::SetFeedListener(std::function<void(const InputFeed&)> listener) {
    // There is one listener: a new one replaces it, and an empty function turns listening off.
    FeedListener() = std::move(listener);
}

// Uses the public feeding calls, so an installed listener hears replayed feeds too and must not
// call Feed with what it hears, or the two would recurse.
void Input::Feed(const InputFeed& feed) {
    switch (feed.kind) {
        case InputFeed::Kind::Key:
            return feed.down ? PressKey(feed.key) : ReleaseKey(feed.key);
        case InputFeed::Kind::Button:
            return feed.down ? PressButton(feed.name) : ReleaseButton(feed.name);
        case InputFeed::Kind::Axis:
            return SetAxis(feed.name, feed.value);
        case InputFeed::Kind::MousePosition:
            return SetMousePosition(feed.vector);
        case InputFeed::Kind::MouseMove:
            return MoveMouse(feed.vector);
        case InputFeed::Kind::Scroll:
            return Scroll(feed.vector);
        case InputFeed::Kind::Touches:
            return SetTouches(feed.touches);
    }
}

// ---- Runtime ---------------------------------------------------------------------------------

void Input::BeginFrame(float unscaledDeltaSeconds) {
    InputState& s = State();
    // A negative or NaN time counts as 0, so smoothing cannot step away from its target.
    float dt = unscaledDeltaSeconds > 0.0f ? unscaledDeltaSeconds : 0.0f;

    // Keys and buttons.
    s.switchHeldBefore = s.switchHeld;
    // Both copies are taken before the queued changes go in; afterwards, no edge could be seen.
    s.buttonHeldBefore = s.buttonHeld;
    ApplySwitchChanges(s);
    for (int i = 0; i < kButtonCount; ++i) {
        s.buttonHeld[i] = s.switchHeld[kKeyCodeCount + i] || AnyHeld(kButtons[i].keys);
    }

    // Pointer.
    if (s.pendingMousePosition) {
        s.mousePosition = *s.pendingMousePosition;
        s.pendingMousePosition.reset();
    }
    // The exchange also empties the queued amount, so a frame without movement reads zero.
    s.mouseDelta = std::exchange(s.pendingMouseDelta, glm::vec2(0));
    s.scrollDelta = std::exchange(s.pendingScroll, glm::vec2(0));

    // Axes.
    for (int i = 0; i < kAxisCount; ++i) {
        if (s.pendingAxes[i]) {
            s.axisScripted[i] = *s.pendingAxes[i];
            s.pendingAxes[i].reset();
        }
        const AxisDef& axis = kAxes[i];
        switch (axis.source) {
            case AxisSource::Keys:
                // With W held and "Vertical" scripted to 1, the sum 2 is cut to 1.
                s.axisRaw[i] = std::clamp(KeyAxisValue(axis) + s.axisScripted[i], -1.0f, 1.0f);
                s.axisSmoothed[i] = SmoothToward(s.axisSmoothed[i], s.axisRaw[i], dt);
                // Skips the copy after the switch, which would overwrite the smoothed value with
                // the raw one.
                continue;
            case AxisSource::MouseX:
                // Not clamped or scaled by time: 25 pixels in one frame read as 2.5 when nothing
                // is scripted.
                s.axisRaw[i] = s.mouseDelta.x * kMouseAxisPerPixel + s.axisScripted[i];
                break;
            case AxisSource::MouseY:
                s.axisRaw[i] = s.mouseDelta.y * kMouseAxisPerPixel + s.axisScripted[i];
                break;
            case AxisSource::ScrollWheel:
                s.axisRaw[i] = s.scrollDelta.y + s.axisScripted[i];
                break;
        }
        s.axisSmoothed[i] = s.axisRaw[i];
    }

    AdvanceTouches(s);
}

void Input::Reset() {
    // Clears held switches, their previous-frame copies and all queued feeds together, so a key
    // held until now gives no up edge.
    State() = InputState{};
}

}  // namespace hh
