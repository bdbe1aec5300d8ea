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
    std::string scene;         // a scene by name; empty: the level's gameplay scene, else the build's first
    std::optional<int> level;  // stored in the preferences as "level"
    std::string demo;          // a demo script to play headless (DemoScriptPlayer)
    std::string record;        // a file to record the play's input into (InputRecorder)
    double seconds = 5;        // of a scene played headless without a script
    double demoSeconds = 180;  // the longest a demo script plays
    bool verbose = false;      // in a window, print the log's details too (see LogKind)
};

// The build position of the gameplay scene that plays `level`: the level-1 variant with the
// opening cutscene for level 1, the house for the others.
[[nodiscard]] int GameplayBuildIndex(int level);

// Loads what `play` plays, first storing the options' level (if any) as the preference "level":
// the scene named by the options, else the gameplay scene of their level
// (by build position), else the build's first scene, else the built-in demo; without build
// settings (`configured` false), a level's scene gives way to the built-in demo too. False, with
// the reason, when a scene asked for by name or level cannot be loaded.
bool LoadPlayScene(Runtime& runtime, const PlayOptions& options, bool configured, std::string& error);

// What `play` does without a display, its log on `out` as it happens. A demo script plays the
// game by itself (DemoScriptPlayer): the one the options name, else, unless a scene is named,
// the content's demo/levelN.json for their level, or, when no level is given, demo/start.json (the
// way a player goes from the first start through the menu to a level and back), if there is one.
// Without a script the scene (LoadPlayScene) runs for `seconds` of simulated time. Returns the
// exit status: 0, or 1 (the reason on `err`) when a script or a scene asked for cannot be loaded.
int RunPlayDemo(const PlayOptions& options, std::ostream& out, std::ostream& err);

// The content's demo script for `level`: <contentDir>/demo/level<level>.json.
[[nodiscard]] std::string DemoScriptFile(const std::string& contentDir, int level);
// The content's demo of the whole way from the first start: <contentDir>/demo/start.json.
[[nodiscard]] std::string StartDemoScriptFile(const std::string& contentDir);

// The built-in demo, made in code in the active scene: a countdown that switches on a blinking
// beacon.
void BuildDemoScene(Runtime& runtime);

}  // namespace hh::app
