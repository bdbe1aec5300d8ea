/*
 * Turns a clip's event array into a checked list, finds which of those events a step of clip time
 * passes, and calls their operations on an object's components. Collecting yields pointers into
 * the event list, so that list must stay in place until the calls are done. Calls look operations
 * up by name and run through the runtime's guard; the batch call stops once the owning component
 * is gone.
 */
#include "engine/animation/AnimationEvent.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/AnimationJson.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace hh {
namespace {

// A frame never walks more loops than this; a tiny looping clip under a long frame would
// otherwise fire its events thousands of times.
constexpr double kMaxLoopsPerStep = 1000;

// A kind not listed here gets null, the same as passing no argument.
Json DefaultArgument(const std::string& kind) {
    if (kind == "bool") return false;
    if (kind == "int") return 0;
    if (kind == "float") return 0.0;
    if (kind == "string") return "";
    return nullptr;
}

}  // namespace

std::vector<AnimationEvent> ReadAnimationEvents(const Json& array, float length, const std::string& where) {
    std::vector<AnimationEvent> events;
    for (std::size_t i = 0; i < array.size(); ++i) {
        animjson::Fields f(array[i], where + "[" + std::to_string(i) + "]");
        AnimationEvent e;
        e.time = f.Float("time", 0);
        if (e.time < 0 || e.time > length)
            animjson::Fail(f.Where("time"), "must lie between 0 and the length");
        e.op = f.RequiredString("op");
        if (e.op.empty()) animjson::Fail(f.Where("op"), "names no operation");
        if (const Json* arg = f.Find("arg")) e.arg = *arg;
        f.Done();
        events.push_back(std::move(e));
    }
    // Stable, so events at the same time keep their order in the file and are called in that
    // order.
    std::stable_sort(events.begin(), events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    return events;
}

// With from 1.0 and to 1.5, a mark at 1.0 counts only when entered, since the previous step ended
// at 1.0 and has already taken it; a mark at 1.5 counts now and not in the next step.
bool PassesMark(double mark, double from, double to, bool entered) {
    bool afterFrom = entered ? mark >= from - kAnimationTimeEpsilon : mark > from + kAnimationTimeEpsilon;
    return afterFrom && mark <= to + kAnimationTimeEpsilon;
}

void CollectPassedEvents(const std::vector<AnimationEvent>& events, double length, bool loop, double from,
                         double to, bool entered, std::vector<const AnimationEvent*>& out) {
    if (events.empty() || length <= 0 || to < from) return;
    double firstLoop = 0, lastLoop = 0;
    if (loop) {
        // Marks are laid out on unwrapped time, loop k adding k * length. With length 2, an event
        // at 0.5 and a step from 1.9 to 2.6, the loops are 0 and 1, and only the mark 2.5 of loop
        // 1 is passed. The max keeps a step from 0 out of loop -1.
        firstLoop = std::max(0.0, std::floor((from - kAnimationTimeEpsilon) / length));
        lastLoop = std::floor((to + kAnimationTimeEpsilon) / length);
        lastLoop = std::min(lastLoop, firstLoop + kMaxLoopsPerStep);
    }
    for (double k = firstLoop; k <= lastLoop; ++k) {
        for (const AnimationEvent& e : events)
            if (PassesMark(k * length + e.time, from, to, entered)) out.push_back(&e);
    }
}

bool CallAnimationEvent(SceneObject& object, const AnimationEvent& event) {
    // The receivers are gathered before the first call, because an operation may add or destroy
    // components and so upset a walk over the object's own list. One that is gone by its turn is
    // skipped.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : object.components())
        if (!c->destroyPending() && c->type().FindOp(event.op)) receivers.emplace_back(c.get());
    for (auto& ref : receivers) {
        Component* c = ref.Get();
        if (!c) continue;
        const OpInfo* op = c->type().FindOp(event.op);
        Json arg = event.arg.is_null() && !op->argKind.empty() ? DefaultArgument(op->argKind) : event.arg;
        OpArg opArg{nullptr, &arg};
        object.runtime().Guard(c, event.op, [&] { op->Call(c, opArg, DefaultValueContext()); });
    }
    return !receivers.empty();
}

bool CallAnimationEvents(
    Component& owner, const std::vector<const AnimationEvent*>& events,
    const std::function<void(const std::string& key, const std::string& line)>& warnOnce) {
    Ref<Component> self(&owner);
    for (const AnimationEvent* e : events) {
        // The reference is tested first: once the owner is gone, even asking it for destroyPending
        // would touch a dead object.
        if (!self || owner.destroyPending()) return false;
        if (!CallAnimationEvent(owner.gameObject(), *e))
            warnOnce("event:" + e->op,
                     "no component has the operation \"" + e->op + "\" that an event calls");
    }
    return self && !owner.destroyPending();
}

}  // namespace hh
