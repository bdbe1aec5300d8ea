#pragma once

#include <deque>
#include <string>
#include <vector>

namespace hh {

// The lines of the debug overlay that F1 shows over the game: frames per second and frame time
// over the last second, the time the renderer took, and the last lines of the log (which it
// collects from construction on).
class DebugOverlay {
public:
    static constexpr int kLogLines = 8;
    static constexpr std::size_t kLineCharacters = 110;  // longer log lines are cut

    DebugOverlay();
    ~DebugOverlay();
    DebugOverlay(const DebugOverlay&) = delete;
    DebugOverlay& operator=(const DebugOverlay&) = delete;

    [[nodiscard]] bool visible() const { return visible_; }
    void Toggle() { visible_ = !visible_; }

    // One frame of the main loop: its whole length, and the part of it spent drawing.
    void AddFrame(double frameSeconds, double drawMilliseconds);

    // What to show: the figures first, then the log, oldest line first.
    [[nodiscard]] std::vector<std::string> Lines() const;

private:
    bool visible_ = false;
    int sink_ = 0;
    std::deque<double> frames_;  // the last second's frame lengths
    double framesTotal_ = 0;
    double drawMilliseconds_ = 0;
    std::deque<std::string> log_;
};

}  // namespace hh
