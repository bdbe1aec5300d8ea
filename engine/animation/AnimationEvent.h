#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Value.h"

namespace hh {

class Component;
class SceneObject;

// Clip times meet at frame precision: a mark within a microsecond of a frame's time counts as
// reached in that frame, as the core's waits do.
inline constexpr double kAnimationTimeEpsilon = 1e-6;

// An operation called by name on the components of the animated object when a clip's time passes
// `time`, with an optional argument (null: none; an operation that wants one then gets false, 0
// or "").
struct AnimationEvent {
    float time = 0;  // seconds of clip time, 0..length
    std::string op;
    Json arg;
};

// Reads the "events" array of a state or clip ([{"time", "op", "arg"}]); `where` names it in
// errors. Throws ValueError. The result is in time order.
std::vector<AnimationEvent> ReadAnimationEvents(const Json& array, float length, const std::string& where);

// Whether `mark` lies in the clip time travelled from `from` to `to` in one frame. `entered`
// means the clip started at `from` in this step, so a mark exactly there counts (an event at 0
// fires when a state begins); otherwise the interval is open at `from`, so no mark fires twice.
bool PassesMark(double mark, double from, double to, bool entered);

// The events passed while a clip of `length` seconds went from `from` to `to`, in order, once
// per loop when it loops.
void CollectPassedEvents(const std::vector<AnimationEvent>& events, double length, bool loop, double from,
                         double to, bool entered, std::vector<const AnimationEvent*>& out);

// Calls the event's operation on every component of `object` that has it, each call guarded
// like a message. False when no component has it.
bool CallAnimationEvent(SceneObject& object, const AnimationEvent& event);

// Calls `events` in order on the object of `owner` (an animation component), each through
// CallAnimationEvent, and says through `warnOnce(key, line)` which one no component takes. A
// receiver may destroy `owner`: false once it has (before or after the last event), and the
// caller must stop there.
bool CallAnimationEvents(
    Component& owner, const std::vector<const AnimationEvent*>& events,
    const std::function<void(const std::string& key, const std::string& line)>& warnOnce);

}  // namespace hh
