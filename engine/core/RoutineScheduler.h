#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Routine.h"

namespace hh {

class Component;

// Runs the timed routines of one runtime: starts them, keeps them waiting, resumes those that are
// due once a frame, in the order their waits began, and ends them with their owners.
class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    static RoutineScheduler& Current();

    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(RoutineHandle routine);
    void StopAllOf(Component& owner);
    [[nodiscard]] bool IsRunning(RoutineHandle routine) const;
    [[nodiscard]] std::size_t RunningCount() const { return running_; }

    // The clock that waits count from; set by the runtime at the start of each frame.
    void SetClock(std::int64_t frame, double scaledTime, double realTime);

    // One frame's routine phase: resumes every routine whose wait is over.
    void RunDue();

    // What the awaitables call.
    void WaitNextFrame(Routine::Handle h);
    void WaitScaled(Routine::Handle h, float seconds);
    void WaitReal(Routine::Handle h, float seconds);
    void WaitRoutine(Routine::Handle h, RoutineHandle target);
    void WaitOperation(Routine::Handle h, AsyncOperation& op);
    RoutineHandle StartChild(Routine::Handle parent, Routine child);
    void OperationCompleted(AsyncOperation& op);

private:
    struct Slot {
        Routine::Handle handle;
        Component* owner = nullptr;
        std::uint32_t generation = 0;
        std::uint64_t waitSeq = 0;
        std::uint32_t prevOfOwner = UINT32_MAX;
        std::uint32_t nextOfOwner = UINT32_MAX;
        int running = 0;  // resumes in progress (a routine can start another inside its step)
        bool stopRequested = false;
        bool inUse = false;
        std::vector<std::uint32_t> waiters;  // slots waiting for this routine's end
        std::vector<std::uint32_t> waiterGenerations;
        std::vector<std::uint64_t> waiterSeqs;
    };
    struct Wait {
        double target;
        std::uint64_t seq;
        std::int64_t beginFrame;
        std::uint32_t slot;
        std::uint32_t generation;
    };
    struct Later {
        bool operator()(const Wait& a, const Wait& b) const {
            return a.target != b.target ? a.target > b.target : a.seq > b.seq;
        }
    };

    std::uint64_t BeginWait(std::uint32_t slot);
    void Resume(std::uint32_t slot);
    void Finish(std::uint32_t slot);
    void Release(std::uint32_t slot);
    void PopDue(std::vector<Wait>& heap, double now, std::vector<Wait>& out);
    void MakeReady(std::uint32_t slot, std::uint32_t generation, std::uint64_t seq);

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    std::vector<Wait> nextFrame_;
    std::vector<Wait> scaled_;
    std::vector<Wait> real_;
    std::vector<Wait> ready_;  // finished routines and loads whose waiters are due
    std::vector<Wait> due_;
    std::vector<Wait> processing_;
    std::uint64_t seq_ = 0;
    std::int64_t frame_ = 0;
    double scaledNow_ = 0;
    double realNow_ = 0;
    std::size_t running_ = 0;
};

}  // namespace hh
