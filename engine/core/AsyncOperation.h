#pragma once

#include <coroutine>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Routine.h"

namespace hh {

// The progress of something that finishes a frame or more later (an asynchronous scene load).
// Routines may await it; others poll `isDone`.
class AsyncOperation {
public:
    [[nodiscard]] bool isDone() const { return done_; }
    [[nodiscard]] float progress() const { return progress_; }
    bool allowSceneActivation = true;

    void SetProgress(float p) { progress_ = p; }
    // Marks the operation done; routines waiting on it resume in the next routine phase.
    void Complete();

    struct Awaiter {
        std::shared_ptr<AsyncOperation> operation;
        bool await_ready() const noexcept { return false; }
        void await_suspend(Routine::Handle h);
        void await_resume() const noexcept {}
    };

private:
    friend class RoutineScheduler;
    struct Waiter {
        std::uint32_t slot;
        std::uint32_t generation;
        std::uint64_t seq;
    };
    bool done_ = false;
    float progress_ = 0;
    std::vector<Waiter> waiters_;
};

using AsyncOperationPtr = std::shared_ptr<AsyncOperation>;

inline AsyncOperation::Awaiter operator co_await(const AsyncOperationPtr& op) {
    return {op};
}

}  // namespace hh
