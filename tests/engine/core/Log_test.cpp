#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hh {
namespace {

using namespace std::string_literals;

TEST(Log, OneCallIsOneLineWithControlCharactersEscaped) {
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

}  // namespace
}  // namespace hh
