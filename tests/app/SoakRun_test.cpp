// The seeded random-input soak through the real program, over every scene of the game's build
// list: under the sanitizer preset any memory error or undefined behaviour it meets fails here.

#include <gtest/gtest.h>

#include <string>

#include "tests/app/ProgramProcess.h"

namespace hh::test {
namespace {

TEST(Soak, EveryBuildSceneTakesRandomInputWithoutACrash) {
    const std::string content = std::string(HH_SOURCE_ROOT) + "/content";
    FinishedRun run = RunToEnd({"soak", "--seed", "20", "--frames", "240", "--content", content});
    EXPECT_EQ(run.status, 0) << run.err;
    // 240 frames in each of the eight scenes of the build list.
    EXPECT_NE(run.out.find("soak: seed 20, 1920 frames"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("no crash"), std::string::npos) << run.out;
    for (const char* scene : {"MainMenu", "LevelSelect", "GamePlay", "DoorsTest", "Adventure", "Showcase"})
        EXPECT_NE(run.out.find(std::string("soak: ") + scene + ": "), std::string::npos) << run.out;

    // The same seed gives the same run.
    FinishedRun again = RunToEnd({"soak", "--seed", "20", "--frames", "240", "--content", content});
    EXPECT_EQ(again.out, run.out);

    FinishedRun noSeed = RunToEnd({"soak", "--frames", "10", "--content", content});
    EXPECT_EQ(noSeed.status, 2);
    EXPECT_NE(noSeed.err.find("soak needs --seed N and --frames F"), std::string::npos) << noSeed.err;
}

}  // namespace
}  // namespace hh::test
