/*
 * Keeps a list of named operations waiting on the scaled clock and runs those that have come due.
 * SetClock supplies the time and frame number that Schedule and RunDue both measure against, so it
 * must be up to date before either is called. Cancelling only marks an entry; RunDue later erases
 * it, along with entries whose component is gone.
 */
#include "engine/core/ScheduledCalls.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"

namespace hh {

void ScheduledCalls::Schedule(Component& target, std::string_view op, float delaySeconds,
                              float repeatSeconds) {
    if (!target.type().FindOp(op)) {
        Log("Invoke: " + target.TypeName() + " has no operation \"" + std::string(op) + "\"");
        return;
    }
    // A negative delay counts as zero. Even then the call waits for a later frame, because its
    // starting frame is stored with it.
    double delay = delaySeconds > 0 ? delaySeconds : 0;
    calls_.push_back({now_ + delay, ++seq_, frame_, repeatSeconds, Ref<Component>(&target), std::string(op)});
}

bool ScheduledCalls::IsPending(const Component& target) const {
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](const Call& c) { return !c.cancelled && c.target.Get() == &target; });
}

bool ScheduledCalls::IsPending(const Component& target, std::string_view op) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) {
        return !c.cancelled && c.target.Get() == &target && c.op == op;
    });
}

void ScheduledCalls::Cancel(const Component& target) {
    for (auto& c : calls_)
        if (c.target.Get() == &target) c.cancelled = true;
}

void ScheduledCalls::Cancel(const Component& target, std::string_view op) {
    for (auto& c : calls_)
        if (c.target.Get() == &target && c.op == op) c.cancelled = true;
}

void ScheduledCalls::SetClock(std::int64_t frame, double scaledTime) {
    frame_ = frame;
    now_ = scaledTime;
}

void ScheduledCalls::RunDue() {
    if (calls_.empty()) return;
    std::erase_if(calls_, [](const Call& c) { return c.cancelled || !c.target; });
    std::vector<std::size_t> due;
    // The small tolerance absorbs rounding in the summed times. The frame test means a call
    // scheduled in frame 10 with no delay runs in frame 11 at the earliest.
    for (std::size_t i = 0; i < calls_.size(); ++i)
        if (calls_[i].due <= now_ + 1e-6 && calls_[i].beginFrame < frame_) due.push_back(i);
    if (due.empty()) return;
    std::sort(due.begin(), due.end(), [&](std::size_t a, std::size_t b) {
        // Equal due times fall back to the sequence number, so calls run in the order they were
        // scheduled.
        return calls_[a].due != calls_[b].due ? calls_[a].due < calls_[b].due : calls_[a].seq < calls_[b].seq;
    });
    // Calls may schedule or cancel others while running: take what is due out first.
    std::vector<Call> running;
    running.reserve(due.size());
    for (std::size_t i : due) running.push_back(calls_[i]);
    for (std::size_t i : due) calls_[i].cancelled = true;
    std::erase_if(calls_, [](const Call& c) { return c.cancelled; });
    for (Call& call : running) {
        Component* target = call.target.Get();
        if (!target) continue;
        if (call.repeatSeconds >= 0) {
            // Repeats keep their place in the queue unless the call itself cancels them.
            Call next = call;
            // Counted from the due time, not from now, so lateness does not add up: a call due at
            // 2.0 that repeats every 0.5 and runs at 2.03 is next due at 2.5. The lower bound
            // makes a repeat of zero still move forward.
            next.due = call.due + std::max(call.repeatSeconds, 0.0001f);
            next.seq = ++seq_;
            // Limits a repeating call to one run per frame, however short its interval.
            next.beginFrame = frame_;
            calls_.push_back(next);
        }
        const OpInfo* op = target->type().FindOp(call.op);
        if (!op) continue;
        target->gameObject().runtime().Guard(target, call.op,
                                             [&] { op->Call(target, OpArg{}, DefaultValueContext()); });
    }
}

}  // namespace hh
