#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hh {

// The engine's log: plain lines, as the game's diagnostics are worded. Every line goes to each
// attached sink in the order written. Standard error is a sink only when asked for (the program
// enables it; tests read the capture instead), so that test output stays quiet.
//
// A line is an event of the game (the default) or a detail: a diagnostic that may come every frame
// (what the neighbour's sight meets). Details go to the file, the capture and the sinks that ask
// for them; a console shows events only, unless the player asks for everything.
enum class LogKind { Event, Detail };

class LogSinks {
public:
    using Sink = std::function<void(std::string_view line)>;

    // Returns an id for DetachSink. A sink without `withDetails` gets events only.
    static int AttachSink(Sink sink, bool withDetails = true);
    static void DetachSink(int id);

    static void SetStderr(bool on);
    // Appends every line to a file (opened for append; an empty path closes it). False when the
    // file cannot be opened; the log goes on without it. The file is bounded: once it holds
    // kMaxFileBytes it becomes <path>.1 (replacing the one before) and a new file is begun, so a
    // long play keeps at most twice that much.
    static bool SetFile(const std::string& path);
    static constexpr long kMaxFileBytes = 4L << 20;

    // The capture that tests and the drive protocol read: every line since the last TakeCaptured,
    // at most kMaxCapturedLines of them (the oldest half goes when it is full, with a line that
    // says how many), so a run that never takes them cannot fill its memory.
    static constexpr std::size_t kMaxCapturedLines = 100000;
    static std::vector<std::string> TakeCaptured();
    static const std::vector<std::string>& Captured();
    static void ClearCaptured();

    // Called when a runtime starts: forgets the capture; keeps the sinks.
    static void Reset();

    static void Write(std::string_view line, LogKind kind = LogKind::Event);
};

// `text` with every control character written as an escape (\n, \t, \r, \xNN), so that bytes
// from content (a name with a newline, a chunk id of binary) quoted in a message keep it on one
// line.
[[nodiscard]] std::string Printable(std::string_view text);

// Writes one line to the log; control characters in it are escaped (see Printable), so one call
// is one line in every sink.
inline void Log(std::string_view line) {
    LogSinks::Write(line);
}

// Writes one line of detail: a diagnostic too frequent for a player's console.
inline void LogDetail(std::string_view line) {
    LogSinks::Write(line, LogKind::Detail);
}

}  // namespace hh
