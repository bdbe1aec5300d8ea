/*
 * Fans each log line out to an in-memory capture list, optionally stderr and a size-limited file,
 * and the attached sinks. One process-wide state holds these destinations, and the static
 * functions configure or drain it. Write escapes control characters first, so every destination
 * gets the same single-line text.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace hh {
namespace {

struct SinkEntry {
    LogSinks::Sink sink;
    bool withDetails = true;
};

struct LogState {
    std::map<int, SinkEntry> sinks;
    int nextId = 1;
    bool toStderr = false;
    std::FILE* file = nullptr;
    std::string filePath;
    long fileBytes = 0;
    std::vector<std::string> captured;
    // A sink that logs would recurse forever; such lines are dropped.
    bool writing = false;
};

LogState& State() {
    // Built on first use, so logging works even during another file's static initialization.
    static LogState state;
    return state;
}

}  // namespace

int LogSinks::AttachSink(Sink sink, bool withDetails) {
    auto& s = State();
    // Ids are not reused after a detach, and the map's ordering by id runs sinks in the order they
    // were attached.
    int id = s.nextId++;
    s.sinks.emplace(id, SinkEntry{std::move(sink), withDetails});
    return id;
}

void LogSinks::DetachSink(int id) {
    State().sinks.erase(id);
}

void LogSinks::SetStderr(bool on) {
    State().toStderr = on;
}

bool LogSinks::SetFile(const std::string& path) {
    auto& s = State();
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
    }
    s.filePath = path;
    if (path.empty()) return true;
    s.file = std::fopen(path.c_str(), "a");
    if (!s.file) return false;
    // Appending continues an existing file, so its present size must count toward the rotation
    // limit.
    std::fseek(s.file, 0, SEEK_END);
    s.fileBytes = std::ftell(s.file);
    return true;
}

std::vector<std::string> LogSinks::TakeCaptured() {
    std::vector<std::string> lines;
    lines.swap(State().captured);
    return lines;
}

const std::vector<std::string>& LogSinks::Captured() {
    return State().captured;
}

void LogSinks::ClearCaptured() {
    State().captured.clear();
}

void LogSinks::Reset() {
    // Sinks, the file and the stderr setting stay as they are.
    ClearCaptured();
}

std::string Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass through, which keeps UTF-8 text intact.
        if (byte >= 0x20 && byte != 0x7f) {
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            // High nibble, then low: 0x1b becomes \x1b.
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        }
    }
    return out;
}

void LogSinks::Write(std::string_view raw, LogKind kind) {
    auto& s = State();
    if (s.writing) return;
    const bool clean = std::none_of(raw.begin(), raw.end(),
                                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
    const std::string escaped = clean ? std::string() : Printable(raw);
    // Views either the caller's text or `escaped`, which must therefore outlive every use below.
    const std::string_view line = clean ? raw : std::string_view(escaped);
    s.writing = true;
    if (s.captured.size() >= kMaxCapturedLines) {
        // Dropping half at once spares the next lines from shifting the whole list each time.
        const std::size_t dropped = kMaxCapturedLines / 2;
        s.captured.erase(s.captured.begin(), s.captured.begin() + static_cast<std::ptrdiff_t>(dropped));
        s.captured.insert(s.captured.begin(), "Log: " + std::to_string(dropped) + " earlier lines dropped");
    }
    s.captured.emplace_back(line);
    if (s.toStderr) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    // Checked before writing, so a file may pass the limit by its last line.
    if (s.file && s.fileBytes >= kMaxFileBytes) {
        // Rotated: the full file becomes .1 and a new one begins.
        std::fclose(s.file);
        std::rename(s.filePath.c_str(), (s.filePath + ".1").c_str());
        s.file = std::fopen(s.filePath.c_str(), "a");
        s.fileBytes = 0;
    }
    if (s.file) {
        std::fwrite(line.data(), 1, line.size(), s.file);
        std::fputc('\n', s.file);
        std::fflush(s.file);
        s.fileBytes += static_cast<long>(line.size()) + 1;
    }
    // Events reach every sink; other kinds only those attached with details.
    for (auto& [id, entry] : s.sinks)
        if (kind == LogKind::Event || entry.withDetails) entry.sink(line);
    s.writing = false;
}

}  // namespace hh
