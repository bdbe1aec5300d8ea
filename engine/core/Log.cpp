#include "engine/core/Log.h"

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
    std::vector<std::string> captured;
    // A sink that logs would recurse forever; such lines are dropped.
    bool writing = false;
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

int LogSinks::AttachSink(Sink sink, bool withDetails) {
    auto& s = State();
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
    if (path.empty()) return true;
    s.file = std::fopen(path.c_str(), "a");
    return s.file != nullptr;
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
    ClearCaptured();
}

void LogSinks::Write(std::string_view line, LogKind kind) {
    auto& s = State();
    if (s.writing) return;
    s.writing = true;
    s.captured.emplace_back(line);
    if (s.toStderr) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (s.file) {
        std::fwrite(line.data(), 1, line.size(), s.file);
        std::fputc('\n', s.file);
        std::fflush(s.file);
    }
    for (auto& [id, entry] : s.sinks)
        if (kind == LogKind::Event || entry.withDetails) entry.sink(line);
    s.writing = false;
}

}  // namespace hh
