/*
 * Turns the program's arguments into a CommandLine record, and supplies the default folders and
 * the help text. The first argument picks a mode from kModes; each later one is split into name
 * and value, checked against what that mode accepts, then converted by strict number parsers where
 * it needs a number. Rules that span several options are checked only after the whole list is
 * read, since options may come in any order. Parsing stops at the first error, which leaves a
 * message and possibly a partly filled record, so a caller should use the record only after a true
 * result.
 */
#include "app/CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace hh::app {

namespace {

struct ModeName {
    std::string_view name;
    Mode mode;
};
// The first argument is compared with these names; help is handled apart, so it has no entry. A
// new mode also needs a case in Accepts, or it gets only the two folder options.
constexpr ModeName kModes[] = {{"play", Mode::Play},
                               {"headless", Mode::Headless},
                               {"drive", Mode::Drive},
                               {"replay", Mode::Replay},
                               {"soak", Mode::Soak}};

// The whole text must be a number: strtod stops at the first character it cannot use, so "1.5s"
// fails because the end pointer is not at the end. Overflow shows in errno, while "inf" and "nan"
// parse and are caught by isfinite. `out` may be written even when the result is false.
bool ParseNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return errno == 0 && end == text.c_str() + text.size() && std::isfinite(out);
}

bool ParseInt(const std::string& text, int& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    // Where long is 64 bits, 3000000000 parses without an error and only the range test keeps the
    // cast from changing it; where long is 32 bits, errno reports it. `out` stays unchanged on
    // failure.
    if (errno != 0 || end != text.c_str() + text.size() || value < INT32_MIN || value > INT32_MAX)
        return false;
    out = static_cast<int>(value);
    return true;
}

// Which options each mode accepts.
bool Accepts(Mode mode, std::string_view option) {
    if (option == "--content" || option == "--data-dir") return true;
    switch (mode) {
        case Mode::Headless:
            return option == "--scene" || option == "--file" || option == "--seconds" ||
                   option == "--frame-seconds" || option == "--log";
        case Mode::Play:
            return option == "--scene" || option == "--level" || option == "--demo" || option == "--record" ||
                   option == "--verbose";
        case Mode::Soak:
            return option == "--seed" || option == "--frames";
        default:
            return false;
    }
}

}  // namespace

bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
    out = CommandLine{};
    if (args.empty() || args[0] == "help" || args[0] == "--help" || args[0] == "-h") {
        out.mode = Mode::Help;
        return true;
    }
    bool known = false;
    for (const auto& m : kModes)
        if (args[0] == m.name) {
            out.mode = m.mode;
            known = true;
        }
    if (!known) {
        error = "unknown mode \"" + args[0] + "\"";
        return false;
    }

    for (std::size_t i = 1; i < args.size(); ++i) {
        std::string option = args[i];
        std::optional<std::string> value;
        // Help wins at once, before later arguments or required options are checked. Right after
        // an option that takes a value it is that value instead: "--scene --help" names a scene.
        if (option == "--help" || option == "-h") {
            out.mode = Mode::Help;
            return true;
        }
        // Only replay takes a bare argument, and only one: once the file is set, a second is an
        // error.
        if (!option.starts_with("--")) {
            if (out.mode == Mode::Replay && out.file.empty()) {
                out.file = option;
                continue;
            }
            error = "unexpected argument \"" + option + "\"";
            return false;
        }
        // Both "--scene X" and "--scene=X" work. Only the first equals sign splits, so
        // "--file=a=b" gives the value "a=b"; the name is cut before Accepts compares it.
        if (auto eq = option.find('='); eq != std::string::npos) {
            value = option.substr(eq + 1);
            option.resize(eq);
        }
        if (!Accepts(out.mode, option)) {
            error = "unknown option \"" + option + "\" for " + args[0];
            return false;
        }
        // --log is the headless mode's default (the log is always printed) and takes no value.
        if (option == "--log") continue;
        // Continuing here keeps a flag from swallowing the next argument as its value.
        if (option == "--verbose") {
            out.verbose = true;
            continue;
        }
        // The next argument is taken even if it begins with dashes; the extra step of `i` keeps
        // the loop from reading it again as an option.
        if (!value) {
            if (i + 1 >= args.size()) {
                error = option + " needs a value";
                return false;
            }
            value = args[++i];
        }
        // Catches "--scene=" as well as an empty next argument. The checks after the loop rely on
        // it, since they read an empty string as an option not given.
        if (value->empty()) {
            error = option + " needs a value";
            return false;
        }
        if (option == "--content") {
            out.contentDir = *value;
        } else if (option == "--data-dir") {
            out.dataDir = *value;
        } else if (option == "--scene") {
            out.scene = *value;
        } else if (option == "--file") {
            out.file = *value;
        } else if (option == "--seconds") {
            double s = 0;
            if (!ParseNumber(*value, s) || s < 0) {
                error = "--seconds needs a number of seconds, at least 0, not \"" + *value + "\"";
                return false;
            }
            out.seconds = s;
        } else if (option == "--frame-seconds") {
            double f = 0;
            if (!ParseNumber(*value, f) || f <= 0 || f > 10) {
                error = "--frame-seconds needs a frame length above 0 and at most 10, not \"" + *value + "\"";
                return false;
            }
            out.frameSeconds = f;
        } else if (option == "--level") {
            int level = 0;
            if (!ParseInt(*value, level) || level < kFirstLevel || level > kLastLevel) {
                error = "--level needs a level number from " + std::to_string(kFirstLevel) + " to " +
                        std::to_string(kLastLevel) + ", not \"" + *value + "\"";
                return false;
            }
            out.level = level;
        } else if (option == "--demo") {
            out.demo = *value;
        } else if (option == "--record") {
            out.record = *value;
        } else if (option == "--seed" || option == "--frames") {
            // Parsed as long long because a seed may reach 4294967295, beyond a 32-bit int. Both
            // ends of the range are included, and the limit for --frames is lower.
            char* end = nullptr;
            errno = 0;
            const long long n = std::strtoll(value->c_str(), &end, 10);
            const long long most = option == "--seed" ? 4294967295LL : 1'000'000'000LL;
            if (errno != 0 || end != value->c_str() + value->size() || n < 0 || n > most) {
                error = option + " needs a whole number from 0 to " + std::to_string(most) + ", not \"" +
                        *value + "\"";
                return false;
            }
            (option == "--seed" ? out.seed : out.frames) = n;
        }
    }

    // What each mode cannot do without.
    if (out.mode == Mode::Headless) {
        // Equal emptiness means both are missing or both are given, so this one comparison demands
        // exactly one.
        if (out.scene.empty() == out.file.empty()) {
            error = "headless needs one of --scene NAME or --file PATH";
            return false;
        }
        // Tests whether the option was given, not its value: 0 seconds is accepted.
        if (!out.seconds) {
            error = "headless needs --seconds S";
            return false;
        }
    }
    // A demo script names its own level and scene.
    if (out.mode == Mode::Play && !out.demo.empty() && (out.level || !out.scene.empty())) {
        error = "--demo plays the level and scene its script names; leave out --level and --scene";
        return false;
    }
    if (out.mode == Mode::Soak && (!out.seed || !out.frames)) {
        error = "soak needs --seed N and --frames F";
        return false;
    }
    if (out.mode == Mode::Replay && out.file.empty()) {
        error = "replay needs a FILE of drive requests";
        return false;
    }
    return true;
}

std::string UsageText() {
    return "usage:\n"
           "  hushhouse play [--level N] [--scene NAME] [--demo FILE] [--record FILE] [--verbose]\n"
           "                 [--data-dir DIR] [--content DIR]\n"
           "  hushhouse headless --scene NAME|--file PATH --seconds S [--frame-seconds F]\n"
           "                     [--content DIR] [--data-dir DIR]\n"
           "  hushhouse drive [--content DIR] [--data-dir DIR]\n"
           "  hushhouse replay FILE [--content DIR] [--data-dir DIR]\n"
           "  hushhouse soak --seed N --frames F [--content DIR]\n"
           "\n"
           "play      plays the game in a window: level N, the scene NAME, or the build's first scene;\n"
           "          without a display, a demo plays by itself: the script FILE, else\n"
           "          demo/levelN.json of the content, or demo/start.json when no level is given\n"
           "          (from the menu through level 1 and back), else the scene for a few seconds\n"
           "headless  runs a scene on the simulated clock and prints the log as it happens\n"
           "drive     answers JSON requests, one a line, on standard input (docs/drive-protocol.md)\n"
           "          (--record FILE writes every frame's input and length to FILE)\n"
           "replay    plays back a recording made with play --record and prints a hash of the game's\n"
           "          state; a FILE of drive requests is answered as if they had been typed\n"
           "soak      plays every scene of the build for F frames each on random input from seed N\n";
}

std::string DefaultDataDir() {
    namespace fs = std::filesystem;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The XDG base-directory rules ignore relative values.
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return (fs::path(xdg) / "hushhouse").string();
    // HOME is used as it stands, without the absolute-path test.
    const char* home = std::getenv("HOME");
    if (home && *home) return (fs::path(home) / ".local" / "share" / "hushhouse").string();
    return {};
}

std::string DefaultContentDir() {
    std::error_code ec;
#ifdef HH_CONTENT_DIR
    // The error-code overload reports failure as false instead of throwing, so a folder that is
    // missing or cannot be examined just falls through to the relative path.
    if (std::filesystem::is_directory(HH_CONTENT_DIR, ec)) return HH_CONTENT_DIR;
#endif
    return "content";
}

}  // namespace hh::app
