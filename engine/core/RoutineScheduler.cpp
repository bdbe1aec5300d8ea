#include "engine/core/RoutineScheduler.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"

namespace hh {
namespace {
RoutineScheduler* g_scheduler = nullptr;
constexpr double kTimeEpsilon = 1e-6;

// Every wait appends to a list, on the path of every routine every frame. Growing a list is rare;
// kept out of line, it leaves the common append a few instructions and no saved registers.
template <class List, class... Fields>
[[gnu::noinline]] void AppendGrowing(List& list, Fields... fields) {
    // Braced, not emplaced: clang 14 (the fuzz build) cannot emplace an aggregate.
    list.push_back(typename List::value_type{fields...});
}
template <class List, class... Fields>
inline void Append(List& list, Fields... fields) {
    if (list.size() == list.capacity()) [[unlikely]] {
        AppendGrowing(list, fields...);
        return;
    }
    list.push_back(typename List::value_type{fields...});
}
}  // namespace

RoutineScheduler::RoutineScheduler() {
    g_scheduler = this;
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& s : slots_)
        if (s.inUse && s.handle) s.handle.destroy();
    if (g_scheduler == this) g_scheduler = nullptr;
    if (Runtime* rt = Runtime::TryCurrent(); rt && &rt->routines() != this) g_scheduler = &rt->routines();
}

RoutineScheduler& RoutineScheduler::Current() {
    if (Runtime* rt = Runtime::TryCurrent()) return rt->routines();
    if (!g_scheduler) throw std::logic_error("no routine scheduler");
    return *g_scheduler;
}

void RoutineScheduler::SetClock(std::int64_t frame, double scaledTime, double realTime) {
    frame_ = frame;
    scaledNow_ = scaledTime;
    realNow_ = realTime;
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    std::uint32_t idx;
    if (!free_.empty()) {
        idx = free_.back();
        free_.pop_back();
    } else {
        idx = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[idx];
    s.handle = h;
    s.owner = &owner;
    s.inUse = true;
    s.stopRequested = false;
    s.running = 0;
    s.waitSeq = 0;
    h.promise().slot = idx;
    // Link into the owner's list of routines.
    s.prevOfOwner = UINT32_MAX;
    s.nextOfOwner = owner.routineHead_;
    if (owner.routineHead_ != UINT32_MAX) slots_[owner.routineHead_].prevOfOwner = idx;
    owner.routineHead_ = idx;
    ++running_;
    RoutineHandle handle(idx, s.generation);
    Resume(idx);
    return handle;
}

bool RoutineScheduler::IsRunning(RoutineHandle r) const {
    if (r.slot() >= slots_.size()) return false;
    const Slot& s = slots_[r.slot()];
    return s.inUse && s.generation == r.generation() && !s.stopRequested;
}

void RoutineScheduler::Stop(RoutineHandle r) {
    if (!IsRunning(r)) return;
    Slot& s = slots_[r.slot()];
    if (s.running > 0) {
        s.stopRequested = true;  // ended once its current step returns
        return;
    }
    Finish(r.slot());
}

void RoutineScheduler::StopAllOf(Component& owner) {
    std::uint32_t idx = owner.routineHead_;
    while (idx != UINT32_MAX) {
        std::uint32_t next = slots_[idx].nextOfOwner;
        if (slots_[idx].running > 0) {
            slots_[idx].stopRequested = true;
        } else {
            Finish(idx);
        }
        idx = next;
    }
}

void RoutineScheduler::Resume(std::uint32_t idx) {
    ++slots_[idx].running;
    Routine::Handle h = slots_[idx].handle;
    h.resume();
    // The step may have started routines and grown the slot list: look the slot up again.
    Slot& s = slots_[idx];
    --s.running;
    if (s.running == 0 && (h.done() || s.stopRequested || h.promise().error)) Finish(idx);
}

void RoutineScheduler::Finish(std::uint32_t idx) {
    Slot& s = slots_[idx];
    if (!s.inUse) return;
    Routine::Handle h = s.handle;
    if (auto error = h.promise().error) {
        h.promise().error = nullptr;
        if (Runtime* rt = Runtime::TryCurrent()) rt->ReportException(s.owner, "Routine", error);
    }
    // Whoever waits for this routine's end goes on in the next routine phase.
    for (std::size_t i = 0; i < s.waiters.size(); ++i)
        MakeReady(s.waiters[i], s.waiterGenerations[i], s.waiterSeqs[i]);
    Release(idx);
}

void RoutineScheduler::Release(std::uint32_t idx) {
    Slot& s = slots_[idx];
    Component* owner = s.owner;
    if (s.prevOfOwner != UINT32_MAX) {
        slots_[s.prevOfOwner].nextOfOwner = s.nextOfOwner;
    } else if (owner) {
        owner->routineHead_ = s.nextOfOwner;
    }
    if (s.nextOfOwner != UINT32_MAX) slots_[s.nextOfOwner].prevOfOwner = s.prevOfOwner;
    Routine::Handle h = s.handle;
    s.handle = {};
    s.owner = nullptr;
    s.inUse = false;
    s.stopRequested = false;
    s.prevOfOwner = s.nextOfOwner = UINT32_MAX;
    s.waiters.clear();
    s.waiterGenerations.clear();
    s.waiterSeqs.clear();
    ++s.generation;
    free_.push_back(idx);
    --running_;
    if (h) h.destroy();
}

std::uint64_t RoutineScheduler::BeginWait(std::uint32_t slot) {
    std::uint64_t seq = ++seq_;
    slots_[slot].waitSeq = seq;
    return seq;
}

void RoutineScheduler::MakeReady(std::uint32_t slot, std::uint32_t generation, std::uint64_t seq) {
    ready_.push_back({0, seq, frame_, slot, generation});
}

void RoutineScheduler::WaitNextFrame(Routine::Handle h) {
    std::uint32_t slot = h.promise().slot;
    std::uint64_t seq = BeginWait(slot);
    Append(nextFrame_, 0.0, seq, frame_, slot, slots_[slot].generation);
}

void RoutineScheduler::WaitScaled(Routine::Handle h, float seconds) {
    std::uint32_t slot = h.promise().slot;
    std::uint64_t seq = BeginWait(slot);
    double wait = seconds > 0 ? seconds : 0;
    Append(scaled_, scaledNow_ + wait, seq, frame_, slot, slots_[slot].generation);
    std::push_heap(scaled_.begin(), scaled_.end(), Later{});
}

void RoutineScheduler::WaitReal(Routine::Handle h, float seconds) {
    std::uint32_t slot = h.promise().slot;
    std::uint64_t seq = BeginWait(slot);
    double wait = seconds > 0 ? seconds : 0;
    Append(real_, realNow_ + wait, seq, frame_, slot, slots_[slot].generation);
    std::push_heap(real_.begin(), real_.end(), Later{});
}

void RoutineScheduler::WaitRoutine(Routine::Handle h, RoutineHandle target) {
    std::uint32_t slot = h.promise().slot;
    std::uint64_t seq = BeginWait(slot);
    if (!IsRunning(target)) {
        // Already over: go on in the next frame, like every other wait.
        nextFrame_.push_back({0, seq, frame_, slot, slots_[slot].generation});
        return;
    }
    Slot& t = slots_[target.slot()];
    t.waiters.push_back(slot);
    t.waiterGenerations.push_back(slots_[slot].generation);
    t.waiterSeqs.push_back(seq);
}

void RoutineScheduler::WaitOperation(Routine::Handle h, AsyncOperation& op) {
    std::uint32_t slot = h.promise().slot;
    std::uint64_t seq = BeginWait(slot);
    if (op.isDone()) {
        nextFrame_.push_back({0, seq, frame_, slot, slots_[slot].generation});
        return;
    }
    op.waiters_.push_back({slot, slots_[slot].generation, seq});
}

void RoutineScheduler::OperationCompleted(AsyncOperation& op) {
    for (auto& w : op.waiters_) MakeReady(w.slot, w.generation, w.seq);
    op.waiters_.clear();
}

RoutineHandle RoutineScheduler::StartChild(Routine::Handle parent, Routine child) {
    Component* owner = slots_[parent.promise().slot].owner;
    if (!owner) return {};
    return Start(*owner, std::move(child));
}

void RoutineScheduler::PopDue(std::vector<Wait>& heap, double now, std::vector<Wait>& out) {
    // A wait that began in this very frame is never due in it, even at zero seconds. Waits are
    // given in float seconds and frames add up in doubles: a wait within a microsecond of the
    // clock counts as reached, so 0.1 s at 60 frames a second ends after six frames, not seven.
    while (!heap.empty() && heap.front().target <= now + kTimeEpsilon && heap.front().beginFrame < frame_) {
        std::pop_heap(heap.begin(), heap.end(), Later{});
        out.push_back(heap.back());
        heap.pop_back();
    }
}

void RoutineScheduler::RunDue() {
    // Gather everything due this frame, then resume it in the order the waits began. What the
    // resumed steps wait for next lands in fresh lists and is not due before the next frame.
    due_.clear();
    PopDue(scaled_, scaledNow_, due_);
    PopDue(real_, realNow_, due_);
    for (std::size_t i = 0; i < ready_.size();) {
        if (ready_[i].beginFrame < frame_) {
            due_.push_back(ready_[i]);
            ready_[i] = ready_.back();
            ready_.pop_back();
        } else {
            ++i;
        }
    }
    // The next-frame list changes hands whole rather than being copied: it is in wait order, and
    // only waits begun in this very frame, at its end, are not due yet.
    processing_.clear();
    processing_.swap(nextFrame_);
    auto bySeq = [](const Wait& a, const Wait& b) { return a.seq < b.seq; };
    if (!due_.empty()) {
        std::size_t split = 0;
        while (split < processing_.size() && processing_[split].beginFrame < frame_) ++split;
        nextFrame_.assign(processing_.begin() + static_cast<std::ptrdiff_t>(split), processing_.end());
        processing_.resize(split);
        std::sort(due_.begin(), due_.end(), bySeq);
        if (split == 0) {
            processing_.swap(due_);
        } else {
            processing_.insert(processing_.end(), due_.begin(), due_.end());
            std::inplace_merge(processing_.begin(), processing_.begin() + static_cast<std::ptrdiff_t>(split),
                               processing_.end(), bySeq);
        }
    }
    // Without other waits to sort in, the end of the due next-frame waits is found in this pass.
    // Steps may start routines and grow the slot list, never shrink it: a wait queued before the
    // loop names a slot below the count at its start.
    const std::int64_t frame = frame_;
    const std::size_t slotCount = slots_.size();
    const Wait* w = processing_.data();
    const Wait* const end = w + processing_.size();
    for (; w != end && w->beginFrame < frame; ++w) {
        if (w->slot >= slotCount) continue;
        Slot& s = slots_[w->slot];
        if (!s.inUse || s.generation != w->generation || s.waitSeq != w->seq || s.running > 0) continue;
        Resume(w->slot);
    }
    // Those begun in this frame go back ahead of what the resumed steps queued.
    if (w != end) nextFrame_.insert(nextFrame_.begin(), w, end);
    processing_.clear();
}

// ---------------------------------------------------------------------------------------------
// Awaitables

void Seconds::await_suspend(Routine::Handle h) const {
    RoutineScheduler::Current().WaitScaled(h, seconds);
}
void RealSeconds::await_suspend(Routine::Handle h) const {
    RoutineScheduler::Current().WaitReal(h, seconds);
}
void NextFrame::await_suspend(Routine::Handle h) const {
    RoutineScheduler::Current().WaitNextFrame(h);
}
void RoutineHandle::Awaiter::await_suspend(Routine::Handle h) {
    RoutineScheduler::Current().WaitRoutine(h, target);
}

void Routine::Awaiter::await_suspend(Routine::Handle h) {
    RoutineScheduler& scheduler = RoutineScheduler::Current();
    started = scheduler.StartChild(h, std::move(child));
    scheduler.WaitRoutine(h, started);
}

bool RoutineHandle::IsRunning() const {
    Runtime* rt = Runtime::TryCurrent();
    return rt && rt->routines().IsRunning(*this);
}

void AsyncOperation::Complete() {
    if (done_) return;
    done_ = true;
    progress_ = 1;
    if (Runtime* rt = Runtime::TryCurrent()) rt->routines().OperationCompleted(*this);
}

void AsyncOperation::Awaiter::await_suspend(Routine::Handle h) {
    RoutineScheduler::Current().WaitOperation(h, *operation);
}

}  // namespace hh
