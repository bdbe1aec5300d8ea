// The program's other modes, run as a subprocess: headless, play's headless demo, replay, and
// what it says to arguments that make no sense.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/app/ProgramProcess.h"

namespace hh::test {
namespace {

using nlohmann::json;

// Reads the whole file through stream iterators. A file that cannot be opened gives an empty
// string, so a caller searching the result fails its expectation instead of getting an exception.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Runs the same scene twice in full and once cut short, all against one data folder, because the
// last check reads the log file those runs share.
TEST(HeadlessRun, PrintsTheLogAsTheSceneRunsOnTheSimulatedClock) {
    TempFolder data;
    // At 20 frames a second: the countdown starts in frame 1 (0.05 s) and waits 0.5 s a number;
    // the beacon it switches on blinks every 0.25 s.
    const std::string expected =
        "Countdown: 2\n"
        "Countdown: 1\n"
        "Countdown: go at 1.05 s\n"
        "Countdown: switching on Beacon\n"
        "Beacon Beacon: on\n"
        "Beacon Beacon: blink 1 at 1.30 s\n"
        "Beacon Beacon: blink 2 at 1.55 s\n"
        "Beacon Beacon: done\n";
    // The scene can be named or given by path, and both ways must print the same text to the
    // letter.
    const std::vector<std::string> ways[] = {
        {"--scene", "DriveTest"},
        {"--file", FixtureContent() + "/scenes/DriveTest.json"},
    };
    for (const auto& way : ways) {
        // Two seconds at 0.05 s a frame is 40 frames, enough to get past the last blink at 1.55 s.
        std::vector<std::string> args{"headless",  "--content", FixtureContent(),  "--data-dir", data.str(),
                                      "--seconds", "2",         "--frame-seconds", "0.05"};
        args.insert(args.end(), way.begin(), way.end());
        FinishedRun run = RunToEnd(args);
        EXPECT_EQ(run.status, 0) << run.err;
        // The whole of standard output is compared, so one extra line there fails the test just as
        // a missing one does.
        EXPECT_EQ(run.out, expected) << way[0];
    }
    // Cut short, the run prints only what happened so far.
    FinishedRun shortRun = RunToEnd({"headless", "--content", FixtureContent(), "--data-dir", data.str(),
                                     "--scene", "DriveTest", "--seconds=0.6", "--frame-seconds=0.05"});
    EXPECT_EQ(shortRun.out, "Countdown: 2\nCountdown: 1\n");
    // The last run printed just two lines, so finding the full block here also shows that a later
    // run keeps what earlier ones logged.
    EXPECT_NE(ReadFile(data.path() / "hushhouse.log").find(expected), std::string::npos)
        << "the log file in the data folder has the same lines";
}

TEST(HeadlessRun, RefusesArgumentsThatMakeNoSense) {
    TempFolder data;
    // One command line with the exit status it must give and a piece of the message it must print
    // on standard error.
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string error;
    };
    const std::string content = FixtureContent();
    // Status 2 is for a command line that is wrong in itself: a missing, conflicting, unknown or
    // out-of-range argument. Status 1 is for one that reads well but names a scene or file that is
    // not there. An option at the end of the line and one with nothing after its equals sign both
    // count as having no value.
    const Case cases[] = {
        {{"headless", "--seconds", "1"}, 2, "headless needs one of --scene NAME or --file PATH"},
        {{"headless", "--scene", "A", "--file", "b.json", "--seconds", "1"}, 2, "one of --scene"},
        {{"headless", "--scene", "DriveTest"}, 2, "headless needs --seconds S"},
        {{"headless", "--scene", "DriveTest", "--seconds", "-1"}, 2, "--seconds needs a number"},
        {{"headless", "--scene", "DriveTest", "--seconds", "soon"}, 2, "--seconds needs a number"},
        {{"headless", "--scene", "DriveTest", "--seconds", "1", "--frame-seconds", "0"},
         2,
         "--frame-seconds"},
        {{"headless", "--scene", "DriveTest", "--seconds"}, 2, "--seconds needs a value"},
        {{"headless", "--scene=", "--seconds", "1"}, 2, "--scene needs a value"},
        {{"headless", "--level", "3"}, 2, "unknown option \"--level\" for headless"},
        {{"play", "--level", "-3"}, 2, "--level needs a level number from 1 to 10, not \"-3\""},
        {{"play", "--level", "0"}, 2, "--level needs a level number from 1 to 10"},
        {{"play", "--level", "11"}, 2, "--level needs a level number from 1 to 10, not \"11\""},
        {{"play", "--level", "two"}, 2, "--level needs a level number"},
        {{"play", "--demo", "d.json", "--level", "2"},
         2,
         "--demo plays the level and scene its script names"},
        {{"play", "--scene", "A", "--demo", "d.json"},
         2,
         "--demo plays the level and scene its script names"},
        {{"headless", "--demo", "d.json"}, 2, "unknown option \"--demo\" for headless"},
        {{"drive", "extra"}, 2, "unexpected argument \"extra\""},
        {{"replay"}, 2, "replay needs a FILE"},
        {{"fly"}, 2, "unknown mode \"fly\""},
        {{"headless", "--content", content, "--data-dir", data.str(), "--scene", "Nope", "--seconds", "1"},
         1,
         "no scene named \"Nope\""},
        {{"replay", (data.path() / "missing.txt").string(), "--data-dir", data.str()}, 1, "cannot read"},
    };
    for (const auto& c : cases) {
        FinishedRun run = RunToEnd(c.args);
        EXPECT_EQ(run.status, c.status) << c.args[0] << " " << c.error;
        // Only a part of the message has to match, so text around it may change without touching
        // the table.
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
    }
    // Help that was asked for is a success: it goes to standard output with status 0, unlike the
    // usage errors above.
    FinishedRun help = RunToEnd({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("hushhouse drive [--content DIR] [--data-dir DIR]"), std::string::npos);
}

TEST(PlayDemo, RunsTheBuiltInDemoWhenTheContentHasNoScenesAndStoresTheLevel) {
    TempFolder data;
    TempFolder emptyContent;
    FinishedRun run =
        RunToEnd({"play", "--level", "4", "--content", emptyContent.str(), "--data-dir", data.str()});
    EXPECT_EQ(run.status, 0) << run.err;
    // These lines must appear in this order, but others may stand between them: blinks 2 and 3 are
    // not listed. The times fit a blink every 0.40 s, as 3.02 + 0.40 = 3.42 and 3.02 + 4 * 0.40 =
    // 4.62.
    const std::vector<std::string> inOrder = {
        "no display: playing headless\n",
        "Play: level 4 stored in the preferences\n",
        "Play: scene \"BuiltInDemo\" for 5.00 s of simulated time\n",
        "Countdown: 3\n",
        "Countdown: 2\n",
        "Countdown: 1\n",
        "Countdown: go at 3.02 s\n",
        "Beacon Beacon: on\n",
        "Beacon Beacon: blink 1 at 3.42 s\n",
        "Beacon Beacon: blink 4 at 4.62 s\n",
        "Beacon Beacon: done\n",
        "Play: over at 5.00 s\n",
    };
    // Each search starts just after the previous match, which is what turns a set of lookups into
    // a check of order.
    std::size_t at = 0;
    for (const auto& line : inOrder) {
        std::size_t found = run.out.find(line, at);
        // This has to stop the test: adding a length to npos would wrap round to a small offset,
        // and the later searches would start near the beginning again.
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << run.out;
        at = found + line.size();
    }

    // The level is in the preferences of that data folder for the next run.
    ProgramProcess drive({"drive", "--content", emptyContent.str(), "--data-dir", data.str()});
    EXPECT_EQ(drive.Ask(R"({"cmd":"prefs.get","key":"level"})")["value"], 4);
}

// With neither --scene nor --level, play takes the scene at index 0, which in the fixture content
// is DriveTest. A name that the build lacks ends the run with status 1 and does not fall back to
// that scene.
TEST(PlayDemo, PlaysTheFirstSceneOfTheBuild) {
    TempFolder data;
    FinishedRun run = RunToEnd({"play", "--content", FixtureContent(), "--data-dir", data.str()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Play: scene \"DriveTest\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Beacon Beacon: done\n"), std::string::npos) << run.out;

    FinishedRun named =
        RunToEnd({"play", "--scene", "Nope", "--content", FixtureContent(), "--data-dir", data.str()});
    EXPECT_EQ(named.status, 1);
    EXPECT_NE(named.err.find("no scene named \"Nope\""), std::string::npos) << named.err;
}

// The level's gameplay scene by build position: 3 (the level-1 variant) for level 1, 2 (the
// house) for the others. Level 2 is left out: the demo content has a script for it.
TEST(PlayDemo, PlaysTheGameplaySceneOfTheLevelAndStoresTheLevel) {
    struct Case {
        int level;
        const char* scene;
    };
    // Level 1 has its own variant; 3 and 10 stand for the levels that share the house, 10 being
    // the highest that --level accepts.
    const Case cases[] = {{1, "DemoRoomLevel1"}, {3, "DemoRoom"}, {10, "DemoRoom"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // A fresh folder for each level keeps a level stored by an earlier case from making this
        // one pass.
        TempFolder data;
        const std::string level = std::to_string(c.level);
        FinishedRun run =
            RunToEnd({"play", "--level", level, "--content", DemoContent(), "--data-dir", data.str()});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find("Play: level " + level + " stored in the preferences\n"), std::string::npos);
        // The closing quote matters: without it, looking for DemoRoom would also match
        // DemoRoomLevel1.
        EXPECT_NE(run.out.find("Play: scene \"" + std::string(c.scene) + "\" for"), std::string::npos)
            << run.out;
        // The level manager of the scene plays the stored level.
        EXPECT_NE(run.out.find("\n" + level + "\n"), std::string::npos) << run.out;
    }

    // A build without the level's scene says so.
    TempFolder data;
    FinishedRun missing =
        RunToEnd({"play", "--level", "1", "--content", FixtureContent(), "--data-dir", data.str()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("no scene at build position 3"), std::string::npos) << missing.err;
}

TEST(Replay, AnswersEveryRequestOfARecordedFile) {
    TempFolder data;
    std::filesystem::path file = data.path() / "recorded.txt";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the subprocess reads it. The lines include a comment, a blank line, a Windows
    // line ending and one that is not JSON.
    std::ofstream(file)
        << "# a recorded session\n"
           "{\"cmd\":\"load\",\"scene\":\"DriveTest\",\"id\":1}\r\n"
           "\n"
           "{\"cmd\":\"key\",\"key\":\"Space\",\"action\":\"tap\",\"id\":2}\n"
           "{\"cmd\":\"step\",\"frames\":2,\"id\":3}\n"
           "not a request\n"
           "{\"cmd\":\"get\",\"path\":\"Probe\",\"type\":\"DriveProbe\",\"field\":\"label\",\"id\":4}\n";
    FinishedRun run =
        RunToEnd({"replay", file.string(), "--content", FixtureContent(), "--data-dir", data.str()});
    // The line that is not a request does not make the replay fail: it gets an answer of its own
    // and the run goes on to the end.
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<json> answers;
    std::size_t start = 0;
    // Cuts the output at each newline and parses every piece, so a line on standard output that is
    // not JSON throws and fails the test. Text after the last newline would be left out.
    for (std::size_t nl; (nl = run.out.find('\n', start)) != std::string::npos; start = nl + 1)
        answers.push_back(json::parse(run.out.substr(start, nl - start)));
    // Seven lines give five answers, as the comment and the blank line get none. The count must
    // hold before the indexing below.
    ASSERT_EQ(answers.size(), 5u) << run.out;
    EXPECT_EQ(answers[0], json::parse(R"({"ok":true,"id":1,"scene":"DriveTest","index":0})"));
    EXPECT_EQ(answers[1], json::parse(R"({"ok":true,"id":2})"));
    EXPECT_EQ(answers[2]["frame"], 2);
    EXPECT_EQ(answers[3]["ok"], false);
    // The request after the bad line is still answered from the loaded scene, so the error did not
    // disturb the session.
    EXPECT_EQ(answers[4], json::parse(R"({"ok":true,"id":4,"value":"alpha"})"));
}

// A play recorded with --record plays back headless to the state it ended in, on every run: the
// replay's hash is the recording's, twice over, and the level ends the same way.
TEST(Replay, ARecordedPlayEndsInTheSameStateOnEveryReplay) {
    TempFolder data;
    const std::string recording = (data.path() / "level2.rec").string();
    FinishedRun played = RunToEnd({"play", "--demo", DemoContent() + "/demo/level2.json", "--record",
                                   recording, "--content", DemoContent(), "--data-dir", data.str()});
    ASSERT_EQ(played.status, 0) << played.err;
    const std::size_t at = played.out.find("Play: recorded ");
    ASSERT_NE(at, std::string::npos) << played.out;
    // The search starts at the "recorded" message, so a hash printed earlier in the output would
    // not be picked up.
    const std::size_t hashAt = played.out.find("state hash ", at);
    ASSERT_NE(hashAt, std::string::npos);
    // "state hash " is 11 characters long, and the 16 after it are the hash itself.
    const std::string hash = played.out.substr(hashAt + 11, 16);
    std::ifstream file(recording);
    std::string header;
    std::getline(file, header);
    // The first line marks this kind of recording. The request file of the test above has no such
    // header, and replay takes both.
    EXPECT_EQ(header, "hushhouse input recording 1");

    std::vector<std::string> replays;
    for (int i = 0; i < 2; ++i) {
        FinishedRun replay = RunToEnd({"replay", recording, "--content", DemoContent()});
        EXPECT_EQ(replay.status, 0) << replay.err;
        replays.push_back(replay.out);
    }
    // The full output is compared, not just the hash, so the two replays must also log the same
    // events at the same times.
    EXPECT_EQ(replays[0], replays[1]);
    EXPECT_NE(replays[0].find("state hash " + hash + " (as recorded)"), std::string::npos)
        << replays[0] << " vs " << hash;

    // A spoilt line is refused with where it is.
    std::ofstream(recording, std::ios::app) << "{\"dt\": \"soon\"}\n";
    FinishedRun spoilt = RunToEnd({"replay", recording, "--content", DemoContent()});
    EXPECT_EQ(spoilt.status, 1);
    // The message must name the file and a line; the line number itself is left open, since it
    // depends on how long the recording is.
    EXPECT_NE(spoilt.err.find("level2.rec, line "), std::string::npos) << spoilt.err;
}

}  // namespace
}  // namespace hh::test
