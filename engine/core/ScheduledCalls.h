#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"

namespace hh {

class Component;

// Calls of a component's own registered operations by name after a delay in scaled seconds,
// once or repeating. A call whose component has been destroyed is dropped; disabling the
// component does not stop it. Like every wait, a call is due no earlier than the next frame.
class ScheduledCalls {
public:
    void Schedule(Component& target, std::string_view op, float delaySeconds, float repeatSeconds);
    [[nodiscard]] bool IsPending(const Component& target) const;
    [[nodiscard]] bool IsPending(const Component& target, std::string_view op) const;
    void Cancel(const Component& target);
    void Cancel(const Component& target, std::string_view op);

    void SetClock(std::int64_t frame, double scaledTime);
    // Runs every call that is due, in order of due time, then of scheduling.
    void RunDue();

private:
    struct Call {
        double due;
        std::uint64_t seq;
        std::int64_t beginFrame;
        float repeatSeconds;  // < 0: once
        Ref<Component> target;
        std::string op;
        bool cancelled = false;
    };
    std::vector<Call> calls_;
    std::uint64_t seq_ = 0;
    std::int64_t frame_ = 0;
    double now_ = 0;
};

}  // namespace hh
