/*
 * Collects frame timings and recent log lines, and turns both into text on request. A log sink
 * fills the line queue from construction to destruction, whether or not the overlay is visible,
 * while the main loop feeds AddFrame.
 */
#include "engine/platform/DebugOverlay.h"

#include <cstdio>

#include "engine/core/Log.h"

namespace hh {

DebugOverlay::DebugOverlay() {
    // The sink holds this object's address, so the overlay must stay where it was built and the
    // destructor has to detach it.
    sink_ = LogSinks::AttachSink(
        [this](std::string_view line) {
            std::string text(line.substr(0, kLineCharacters));
            if (line.size() > kLineCharacters) text += "...";
            log_.push_back(std::move(text));
            if (log_.size() > static_cast<std::size_t>(kLogLines)) log_.pop_front();
        },
        /*withDetails=*/false);
}

DebugOverlay::~DebugOverlay() {
    LogSinks::DetachSink(sink_);
}

void DebugOverlay::AddFrame(double frameSeconds, double drawMilliseconds) {
    // Written as a negation so that NaN is dropped along with zero and negative lengths. That
    // keeps the average in Lines above zero, so its division holds.
    if (!(frameSeconds > 0)) return;
    frames_.push_back(frameSeconds);
    framesTotal_ += frameSeconds;
    // Keep the last second, and always the newest frame, however long it was.
    while (frames_.size() > 1 && framesTotal_ - frames_.front() >= 1.0) {
        // The oldest frame goes only if the rest still cover a second: 0.5, 0.6 and 0.5 total 1.6,
        // so the first 0.5 is dropped, and the remaining 1.1 stays because losing 0.6 would leave
        // 0.5.
        framesTotal_ -= frames_.front();
        frames_.pop_front();
    }
    drawMilliseconds_ = drawMilliseconds;
}

std::vector<std::string> DebugOverlay::Lines() const {
    std::vector<std::string> lines;
    char text[96];
    if (frames_.empty()) {
        lines.emplace_back("-- fps");
    } else {
        // Sixty frames totalling 1.0 s average 0.01667 s, shown as 60.0 fps and 16.67 ms.
        double average = framesTotal_ / static_cast<double>(frames_.size());
        std::snprintf(text, sizeof text, "%.1f fps, %.2f ms a frame", 1.0 / average, average * 1000.0);
        lines.emplace_back(text);
        std::snprintf(text, sizeof text, "drawing %.2f ms", drawMilliseconds_);
        lines.emplace_back(text);
    }
    lines.insert(lines.end(), log_.begin(), log_.end());
    return lines;
}

}  // namespace hh
