#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>

namespace hh {

class Component;
class AsyncOperation;
class RoutineScheduler;

// A timed routine: a C++20 coroutine owned by the component that starts it.
//
//     Routine ScriptManager::WaitForLevelResultUI(float time, Ref<SceneObject> container) {
//         ...
//         co_await Seconds(1);
//         ...
//     }
//     StartRoutine(WaitForLevelResultUI(0.2f, levelCompleteContainer));
//
// Starting runs the body at once up to its first wait. Each wait resumes no earlier than the next
// frame; routines due in the same frame resume in the order their waits began. Deactivating the
// owner's object ends every routine its components started; disabling the component does not.
class Routine {
public:
    struct promise_type {
        std::exception_ptr error;
        std::uint32_t slot = UINT32_MAX;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = other.handle_;
            other.handle_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // Hands the coroutine over to whoever runs it.
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

    // Awaiting a routine that has not been started starts it under the awaiting routine's owner
    // and waits for its end.
    struct Awaiter;
    Awaiter operator co_await() &&;

private:
    Handle handle_;
};

// A started routine. Empty once it has ended or been stopped; awaiting it waits for its end.
class RoutineHandle {
public:
    RoutineHandle() = default;
    RoutineHandle(std::uint32_t slot, std::uint32_t generation) : slot_(slot), generation_(generation) {}

    [[nodiscard]] bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    std::uint32_t slot() const { return slot_; }
    std::uint32_t generation() const { return generation_; }

    struct Awaiter;
    Awaiter operator co_await() const;

private:
    std::uint32_t slot_ = UINT32_MAX;
    std::uint32_t generation_ = 0;
};

struct RoutineHandle::Awaiter {
    RoutineHandle target;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

inline RoutineHandle::Awaiter RoutineHandle::operator co_await() const {
    return Awaiter{*this};
}

struct Routine::Awaiter {
    Routine child;
    RoutineHandle started;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

inline Routine::Awaiter Routine::operator co_await() && {
    return Awaiter{std::move(*this), {}};
}

// Waits the given seconds of scaled game time (stands still while the time scale is 0).
struct Seconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Waits the given seconds of real time, unaffected by the time scale.
struct RealSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Waits for the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

}  // namespace hh
