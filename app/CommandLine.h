#pragma once

#include <optional>
#include <string>
#include <vector>

namespace hh::app {

enum class Mode { Help, Play, Headless, Drive, Replay, Soak };

// What `hushhouse <mode> [options]` asked for. Every mode takes --content and --data-dir; the
// others belong to the modes named beside them.
struct CommandLine {
    Mode mode = Mode::Help;
    std::string contentDir;            // --content; empty: DefaultContentDir()
    std::string dataDir;               // --data-dir; empty: DefaultDataDir()
    std::string scene;                 // headless, play: --scene NAME
    std::string file;                  // headless: --file PATH; replay: the positional FILE
    std::optional<double> seconds;     // headless: --seconds S
    double frameSeconds = 1.0 / 60.0;  // headless: --frame-seconds F
    std::optional<int> level;          // play: --level N, a level of the game (kFirstLevel..kLastLevel)
    std::string demo;                  // play: --demo FILE, a demo script (see DemoScriptPlayer)
    bool verbose = false;              // play: --verbose, every log line on the console
    std::string record;                // play: --record FILE, an input recording (see InputRecorder)
    std::optional<long long> seed;     // soak: --seed N
    std::optional<long long> frames;   // soak: --frames F, per scene
};

// The levels of the game, as `play --level` takes them.
inline constexpr int kFirstLevel = 1;
inline constexpr int kLastLevel = 10;

// Reads the arguments after the program's name. False, with a message naming the bad argument,
// when they do not make sense together.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error);

[[nodiscard]] std::string UsageText();

// $XDG_DATA_HOME/hushhouse, else $HOME/.local/share/hushhouse; empty when neither is set.
[[nodiscard]] std::string DefaultDataDir();
// The content folder of the source tree the program was built from, else ./content.
[[nodiscard]] std::string DefaultContentDir();

}  // namespace hh::app
