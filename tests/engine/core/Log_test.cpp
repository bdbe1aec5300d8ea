/*
 * Checks where a line goes after a Log call: to the attached sinks, the in-memory capture and the
 * log file. Each test logs through the public calls and compares what its sinks gathered, or what
 * the capture and the disk hold. Capture and sinks outlive a single test, so exact comparisons
 * start from a cleared capture, and sinks are detached before the local vectors they write to go
 * away.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace hh {
namespace {

using namespace std::string_literals;

TEST(Log, OneCallIsOneLineWithControlCharactersEscaped) {
    // The literal is split after \x07 because a hex escape would swallow the "de" of "del" as more
    // digits; the s suffix keeps the bytes after the embedded NUL.
    const std::pair<std::string, std::string> cases[] = {
        {"plain text, \"quoted\" and é", "plain text, \"quoted\" and é"},
        {"two\nlines", "two\\nlines"},
        {"tab\tcr\r", "tab\\tcr\\r"},
        {"nul\0bell\x07"
         "del\x7f"s,
         "nul\\x00bell\\x07del\\x7f"},
    };
    LogSinks::ClearCaptured();
    std::vector<std::string> sunk;
    const int sink = LogSinks::AttachSink([&](std::string_view line) { sunk.emplace_back(line); });
    for (const auto& [given, logged] : cases) Log(given);
    LogSinks::DetachSink(sink);
    std::vector<std::string> expected;
    for (const auto& c : cases) expected.push_back(c.second);
    EXPECT_EQ(LogSinks::TakeCaptured(), expected);
    EXPECT_EQ(sunk, expected);
}

// A long play leaves bounded logs: the file rotates at its cap and the capture keeps the newest.
TEST(Log, TheFileRotatesAtItsCapAndTheCaptureIsBounded) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("hh-log-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string file = (dir / "hushhouse.log").string();
    ASSERT_TRUE(LogSinks::SetFile(file));
    const std::string line(1023, 'x');  // 1 KB with its newline
    // Three caps' worth of 1024-byte lines forces more than one rotation, so a second backup would
    // show up as ".2".
    const long lines = 3 * LogSinks::kMaxFileBytes / 1024;
    for (long i = 0; i < lines; ++i) Log(line);
    LogSinks::SetFile("");
    EXPECT_LE(static_cast<long>(fs::file_size(file)), LogSinks::kMaxFileBytes);
    EXPECT_LE(static_cast<long>(fs::file_size(file + ".1")), LogSinks::kMaxFileBytes);
    EXPECT_FALSE(fs::exists(file + ".2"));
    fs::remove_all(dir);

    for (std::size_t i = 0; i < LogSinks::kMaxCapturedLines; ++i) Log("short");
    // The capture has already taken kMaxCapturedLines lines, so one more must push out older ones
    // and leave a notice in front.
    Log(line);
    std::vector<std::string> captured = LogSinks::TakeCaptured();
    EXPECT_LE(captured.size(), LogSinks::kMaxCapturedLines);
    ASSERT_FALSE(captured.empty());
    EXPECT_NE(captured.front().find("earlier lines dropped"), std::string::npos) << captured.front();
    EXPECT_EQ(captured.back(), line);
}

TEST(Log, DetailsReachOnlyTheSinksThatAskForThemAndAlwaysTheCapture) {
    std::vector<std::string> console, everything;
    int consoleSink = LogSinks::AttachSink([&](std::string_view l) { console.emplace_back(l); }, false);
    int allSink = LogSinks::AttachSink([&](std::string_view l) { everything.emplace_back(l); });
    LogSinks::ClearCaptured();
    Log("level Complete");
    LogDetail("HallBookcase");
    LogSinks::DetachSink(consoleSink);
    LogSinks::DetachSink(allSink);
    EXPECT_EQ(console, (std::vector<std::string>{"level Complete"}));
    EXPECT_EQ(everything, (std::vector<std::string>{"level Complete", "HallBookcase"}));
    EXPECT_EQ(LogSinks::TakeCaptured(), everything) << "tests and the drive protocol read every line";
}

}  // namespace
}  // namespace hh
