#pragma once

#include <iosfwd>
#include <optional>
#include <string>

namespace hh {
class Runtime;
}

namespace hh::app {

struct HeadlessOptions {
    std::string contentDir;
    std::string dataDir;  // empty: preferences in memory, no log file
    std::string scene;    // a scene by name, or
    std::string file;     // a scene file
    double seconds = 0;
    double frameSeconds = 1.0 / 60.0;
};

// Runs a scene without a window on the simulated clock for `seconds` of unscaled time, writing
// every log line to `out` as it is written. Returns the exit status: 0, or 1 (with the reason on
// `err`) when the scene cannot be loaded.
int RunHeadless(const HeadlessOptions& options, std::ostream& out, std::ostream& err);

struct PlayOptions {
    std::string contentDir;
    std::string dataDir;
    std::string scene;         // empty: the first scene of the build, else the built-in demo
    std::optional<int> level;  // stored in the preferences as "level"
    double seconds = 5;
};

// What `play` does until the game has a window: the scene (or the built-in demo) run headless for
// a few simulated seconds, its log on `out`. Returns the exit status: 0, or 1 when a scene asked
// for by name cannot be loaded.
int RunPlayDemo(const PlayOptions& options, std::ostream& out, std::ostream& err);

// The built-in demo, made in code in the active scene: a countdown that switches on a blinking
// beacon.
void BuildDemoScene(Runtime& runtime);

}  // namespace hh::app
