#pragma once

#include <chrono>

namespace hh {

// Real time for the window platform's frames: the seconds between one Tick and the next, from a
// monotonic clock (never going back when the system's time is set).
class WallClock {
public:
    WallClock() : last_(std::chrono::steady_clock::now()) {}

    // Seconds since the previous Tick (or the clock's start).
    double Tick() {
        auto now = std::chrono::steady_clock::now();
        double seconds = std::chrono::duration<double>(now - last_).count();
        last_ = now;
        return seconds;
    }
    // Seconds since the previous Tick, without starting a new one.
    [[nodiscard]] double Elapsed() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - last_).count();
    }

private:
    std::chrono::steady_clock::time_point last_;
};

}  // namespace hh
