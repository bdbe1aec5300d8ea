#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace hh {
class Runtime;
}

namespace hh::app {

// Saves a picture of the current frame to `file`. False, with the reason, when it cannot.
using ScreenshotHook = bool (*)(const std::string& file, std::string& error);

// The `drive` protocol (docs/drive-protocol.md): one JSON request a line in, one JSON answer a
// line out, in order, on a running game. Each request is answered on its own; whatever is wrong
// with one (not JSON, an unknown command, a missing or mistyped argument, an unknown object, type,
// field or operation, an operation that throws) is answered {"ok": false, "error": "..."} and the
// session goes on.
//
// The session plays the part of the platform: it runs frames only when asked (`step`, `advance`)
// on the runtime's simulated clock, and what it feeds the input takes effect at the next frame.
class DriveSession {
public:
    // One request may run at most this many frames, so that a slip of the keyboard ("frames": 1e9)
    // cannot hang the driver; longer runs take several requests.
    static constexpr int kMaxFramesPerRequest = 1'000'000;

    // `dataDir` is where relative screenshot files go; empty: the working folder. A harness that
    // answers many sessions a second (the fuzzer) lowers `maxFramesPerRequest`.
    DriveSession(Runtime& runtime, std::string dataDir, int maxFramesPerRequest = kMaxFramesPerRequest);
    ~DriveSession();
    DriveSession(const DriveSession&) = delete;
    DriveSession& operator=(const DriveSession&) = delete;

    // The answer to one request line, without a newline; nothing for a blank line or a comment
    // (a line starting with "#" or "//").
    std::optional<std::string> Answer(std::string_view line);

    // Answers requests until `quit`, the game quitting, or the end of input; each answer is
    // written on its own line and flushed at once.
    void Run(std::istream& in, std::ostream& out);

    // True once `quit` was asked for or the game quit; later requests are still answered.
    [[nodiscard]] bool finished() const;

    // How `screenshot` takes a picture; set by the window layer once a renderer exists. Null (the
    // default) answers that there is no renderer.
    static void SetScreenshotHook(ScreenshotHook hook);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace hh::app
