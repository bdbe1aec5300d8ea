// hushhouse: plays the game, runs it headless, or lets another program drive it line by line.
// See UsageText() and docs/drive-protocol.md.

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/DriveSession.h"
#include "app/EngineSetup.h"
#include "app/HeadlessRun.h"
#include "app/InputRecording.h"
#include "app/SoakRun.h"
#include "app/WindowPlay.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace {

using namespace hh;
using namespace hh::app;

// drive and replay: one session on one runtime, so every request sees the same game.
int RunDrive(std::istream& in, const std::string& contentDir, const std::string& dataDir) {
    Runtime runtime;
    DataFolder data(dataDir);
    std::string error;
    // A failed setup is only logged; the session starts all the same and can still answer
    // requests.
    if (!SetUpEngine(runtime, contentDir, error)) Log(error);
    // Screenshots draw the current frame offscreen, with or without a display.
    InstallDriveScreenshots();
    // Declared after the runtime it refers to, so it is destroyed first.
    DriveSession session(runtime, dataDir);
    session.Run(in, std::cout);
    // Comes after the last request has been handled and while the runtime still exists.
    ShutdownDriveScreenshots();
    return 0;
}

// Fills in the default folders where the command line left them empty, then runs the chosen mode
// and returns its exit status.
int Run(const CommandLine& line) {
    std::string contentDir = line.contentDir.empty() ? DefaultContentDir() : line.contentDir;
    std::string dataDir = line.dataDir.empty() ? DefaultDataDir() : line.dataDir;
    switch (line.mode) {
        case Mode::Help:
            std::cout << UsageText();
            return 0;
        case Mode::Headless:
            // `seconds` is dereferenced unchecked, so ParseCommandLine must have set it whenever
            // it chooses this mode.
            return RunHeadless({.contentDir = contentDir,
                                .dataDir = dataDir,
                                .scene = line.scene,
                                .file = line.file,
                                .seconds = *line.seconds,
                                .frameSeconds = line.frameSeconds},
                               std::cout, std::cerr);
        case Mode::Play: {
            PlayOptions play{.contentDir = contentDir,
                             .dataDir = dataDir,
                             .scene = line.scene,
                             .level = line.level,
                             .demo = line.demo,
                             .record = line.record,
                             .verbose = line.verbose};
            // A demo script plays on the simulated clock, with or without a display.
            return WindowWanted() && play.demo.empty() ? RunPlayWindow(play, std::cout, std::cerr)
                                                       : RunPlayDemo(play, std::cout, std::cerr);
        }
        case Mode::Drive:
            return RunDrive(std::cin, contentDir, dataDir);
        case Mode::Soak:
            // `seed` and `frames` must both hold a value here, as `seconds` must for a headless
            // run.
            return RunSoak({.contentDir = contentDir,
                            .seed = static_cast<std::uint32_t>(*line.seed),
                            .frames = *line.frames},
                           std::cout, std::cerr);
        case Mode::Replay: {
            // Both kinds of file come in through the same option, and the header line decides.
            // Drive requests are then read from a newly opened stream, so the first line is not
            // lost to the test.
            if (IsRecordingFile(line.file))
                return ReplayRecording(line.file, contentDir, dataDir, std::cout, std::cerr);
            std::ifstream file(line.file);
            if (!file) {
                std::cerr << "hushhouse: cannot read " << line.file << '\n';
                return 1;
            }
            // The same path as Mode::Drive, with the file in place of standard input.
            return RunDrive(file, contentDir, dataDir);
        }
    }
    // Each case above returns, so only a mode outside the listed ones gets here.
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Has to precede any input or output on the standard streams. From here on, C stdio output
    // mixed with std::cout may appear out of order.
    std::ios::sync_with_stdio(false);
    // Leaves out argv[0], the program's name.
    std::vector<std::string> args(argv + 1, argv + argc);
    CommandLine line;
    std::string error;
    if (!ParseCommandLine(args, line, error)) {
        std::cerr << "hushhouse: " << error << "\n\n" << UsageText();
        // Status 2 sets a bad command line apart from a run that failed, which gives 1.
        return 2;
    }
    // Catching here turns an exception into a message and status 1 instead of std::terminate, and
    // guarantees that the stack unwinds, so the destructors of the runtime and its companions run.
    try {
        return Run(line);
    } catch (const std::exception& e) {
        std::cerr << "hushhouse: " << e.what() << '\n';
        return 1;
    }
}
