// `play` without a display playing a demo script to the level's result, through the program, on
// the small room of tests/app/fixtures/demo_content: the script's own lines, the game's lines
// between them, the result, and what it says to scripts that are not demo scripts.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/ProgramProcess.h"

namespace hh::test {
namespace {

const std::string kWalkToTheEnd =
    std::string(HH_SOURCE_ROOT) + "/tests/app/fixtures/demo_walk_to_the_end.json";

// Each line is found in `out` after the one before it.
void ExpectInOrder(const std::string& out, const std::vector<std::string>& lines) {
    std::size_t at = 0;
    for (const auto& line : lines) {
        std::size_t found = out.find(line + "\n", at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << out;
        at = found + line.size();
    }
}

TEST(DemoScriptPlayer, PlaysTheLevelToItsResultPrintingTheStepsAmongTheGamesLines) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::vector<std::string> inOrder;
        std::vector<std::string> never;
    };
    const Case cases[] = {
        {"a script named on the command line, to the complete panel",
         {"--demo", kWalkToTheEnd},
         {"no display: playing headless", "1", "Demo: level 1 in \"DemoRoom\", 6 steps, at most 180 s",
          "Demo: to the south-east corner", "Demo: clicked GameUI/ObjectivePanel/OkButton",
          "Demo: walking to (0.0, -6.0)", "Demo: reached (0.0, -6.0) at 3.50 s",
          "Demo: running to (6.0, -6.0)", "level Complete", "Demo: level 1 complete at 6.10 s"},
         // The level is over before the last two steps.
         {"HideNowhere", "Demo: waiting"}},
        {"without arguments, the content's whole way from the start, on after the result",
         {},
         {"Demo: level 1 in \"DemoRoom\", 5 steps, at most 180 s",
          "Demo: ConsentCanvas/ConsentPanel/YesButton is not showing; going on",
          "Demo: clicked GameUI/ObjectivePanel/OkButton", "level Complete",
          "Demo: level 1 complete at 6.10 s", "Demo: after the result"},
         {}},
        {"--level 2, the content's script for level 2, to the failed panel",
         {"--level", "2"},
         {"2", "Demo: clicked GameUI/ObjectivePanel/OkButton", "Demo: straight at him",
          "Demo: walking to (-6.0, -6.0)", "level failed", "Player took 200 damage from Neighbour, health 0",
          "Demo: level 2 failed at 4.10 s"},
         {"never said", "reached (-6.0, -6.0)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder data;
        std::vector<std::string> args{"play", "--content", DemoContent(), "--data-dir", data.str()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        FinishedRun run = RunToEnd(args);
        EXPECT_EQ(run.status, 0) << run.err;
        ExpectInOrder(run.out, c.inOrder);
        for (const auto& text : c.never) EXPECT_EQ(run.out.find(text), std::string::npos) << text;
        // A line the game writes again and again prints once, with a count after it.
        std::istringstream lines(run.out);
        std::string line, previous;
        while (std::getline(lines, line)) {
            EXPECT_NE(line, previous) << "printed twice in a row";
            previous = line;
        }
    }
}

// The game's own start demo on the game's content, as `scripts/play` runs it without a display: the
// consent question, the menu, level select, level 1 and its result, with the advertisements the
// real networks put over level select and the result closed, and level select again with level 2
// open.
TEST(DemoScriptPlayer, TheGamesStartDemoTakesAFirstStartToLevelSelectWithLevelTwoOpen) {
    TempFolder data;
    FinishedRun run = RunToEnd({"play", "--content", HH_CONTENT_DIR, "--data-dir", data.str()});
    EXPECT_EQ(run.status, 0) << run.err;
    ExpectInOrder(run.out, {"Demo: clicked ConsentCanvas/ConsentPanel/YesButton", "MenuCall1",
                            "Demo: clicked MenuUI/MainMenuPanel/PlayButton", "1  ...",
                            "Demo: clicked LevelSelectUI/Strip/Viewport/Content/Slide1",
                            "Demo: clicked AdTestScreen/Advert/CloseButton", "level Complete",
                            "Demo: clicked AdTestScreen/Advert/CloseButton",
                            "Demo: clicked GameUI/LevelCompletePanel/NextLevelButton", "2  ..."});
}

TEST(DemoScriptPlayer, StopsAtTheTimeLimitWhenTheLevelGoesOnAndLeavesTheLevelStored) {
    TempFolder data;
    const std::filesystem::path script = data.path() / "idle.json";
    // No OK: the level never starts, and a wait of a quarter of an hour outlasts the limit.
    std::ofstream(script) << R"({"level": 1, "scene": "DemoRoom", "steps": [
        {"wait": 900}, {"say": "never said"}]})";
    FinishedRun run = RunToEnd(
        {"play", "--demo", script.string(), "--content", DemoContent(), "--data-dir", data.str() + "/prefs"});
    EXPECT_EQ(run.status, 0) << run.err;
    ExpectInOrder(run.out,
                  {"Demo: waiting 900.0 s", "Demo: level 1 not over at 180.00 s; the demo stops here"});
    EXPECT_EQ(run.out.find("never said"), std::string::npos);

    ProgramProcess drive({"drive", "--content", DemoContent(), "--data-dir", data.str() + "/prefs"});
    EXPECT_EQ(drive.Ask(R"({"cmd":"prefs.get","key":"level"})")["value"], 1);
}

TEST(DemoScriptPlayer, SkipsStepsItCannotTake) {
    TempFolder data;
    const std::filesystem::path script = data.path() / "odd.json";
    std::ofstream(script) << R"({"level": 1, "scene": "DemoRoom", "steps": [
        {"click": "GameUI/Nowhere"}, {"click": "GameUI/Map"}, {"say": "still here"}]})";
    FinishedRun run =
        RunToEnd({"play", "--demo", script.string(), "--content", DemoContent(), "--data-dir", data.str()});
    EXPECT_EQ(run.status, 0) << run.err;
    ExpectInOrder(run.out, {"Demo: no button at GameUI/Nowhere; step skipped",
                            "Demo: no button at GameUI/Map; step skipped", "Demo: still here"});
}

TEST(DemoScriptPlayer, RefusesAFileThatIsNotADemoScript) {
    struct Case {
        const char* text;  // nullptr: no file at all
        const char* error;
    };
    const Case cases[] = {
        {nullptr, "cannot read the demo script"},
        {"{\"level\": 1,", "JSON syntax error at line 1"},
        {"[]", "a demo script is an object"},
        // A level may be left to the menu, but one given must be a level.
        {R"({"level": 0, "scene": "DemoRoom", "steps": []})", "\"level\" needs a level number"},
        {R"({"level": 1, "steps": []})", "\"scene\" needs the name of a scene"},
        {R"({"level": 1, "scene": "DemoRoom"})", "\"steps\" needs a list of steps"},
        {R"({"level": 1, "scene": "DemoRoom", "steps": [{"fly": 1}]})", "steps[0]: unknown step \"fly\""},
        {R"({"level": 1, "scene": "DemoRoom", "steps": [{"say": "a"}, {"walk": [1]}]})",
         "steps[1]: \"walk\" needs a point [x, z], got [1]"},
        {R"({"level": 1, "scene": "DemoRoom", "steps": [{"run": "north"}]})", "\"run\" needs a point"},
        {R"({"level": 1, "scene": "DemoRoom", "steps": [{"wait": -1}]})", "\"wait\" needs seconds"},
        {R"({"level": 1, "scene": "DemoRoom", "steps": [{"click": 3}]})", "\"click\" needs a text"},
        {R"({"level": 1, "scene": "DemoRoom", "steps": [{"say": "a", "wait": 1}]})", "one of the keys"},
        {R"({"level": 1, "scene": "Nowhere", "steps": []})", "no scene named \"Nowhere\""},
        {R"({"scene": "DemoRoom", "steps": [], "afterResult": {}})", "\"afterResult\" needs a list of steps"},
        {R"({"scene": "DemoRoom", "steps": [], "afterResult": [{"clickIfShown": ""}]})",
         "afterResult[0]: \"clickIfShown\" needs a text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        TempFolder data;
        const std::filesystem::path script = data.path() / "script.json";
        if (c.text) std::ofstream(script) << c.text;
        FinishedRun run = RunToEnd(
            {"play", "--demo", script.string(), "--content", DemoContent(), "--data-dir", data.str()});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
    }
}

}  // namespace
}  // namespace hh::test
