#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hh {
namespace {

TEST(LogTest, DetailsReachOnlyTheSinksThatAskForThemAndAlwaysTheCapture) {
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
