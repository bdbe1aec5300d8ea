// The game played at a desk, through the program's own window under a virtual display, with real
// X input events from xdotool: keys, clicks and relative mouse motion. Skipped where Xvfb or
// xdotool is not installed, or no virtual display comes up.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/Texture2D.h"
#include "tests/app/ProgramProcess.h"

namespace hh {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool OnPath(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs `argv` with the environment given on top of ours; the child's output goes to `logFile`.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const std::string& logFile) {
    pid_t pid = fork();
    if (pid != 0) return pid;
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    FILE* out = std::fopen(logFile.c_str(), "w");
    if (out) {
        dup2(fileno(out), 1);
        dup2(fileno(out), 2);
    }
    std::vector<char*> raw;
    for (const auto& a : argv) raw.push_back(const_cast<char*>(a.c_str()));
    raw.push_back(nullptr);
    execvp(raw[0], raw.data());
    _exit(127);
}

void Stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 50; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(100ms);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// A virtual display of its own, the program playing level 2 in a window on it, and xdotool.
class DeskWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
        display_ = ":" + std::to_string(300 + getpid() % 600);
        xvfb_ = Spawn({"Xvfb", display_, "-screen", "0", "1280x720x24", "-nolisten", "tcp"}, {},
                      (folder_.path() / "xvfb.txt").string());
        const fs::path socket = "/tmp/.X11-unix/X" + display_.substr(1);
        for (int i = 0; i < 50 && !fs::exists(socket); ++i) std::this_thread::sleep_for(100ms);
        if (!fs::exists(socket)) GTEST_SKIP() << "no virtual display came up";

        env_ = {"DISPLAY=" + display_, "SDL_AUDIODRIVER=dummy", "XDG_RUNTIME_DIR=" + folder_.path().string()};
        game_ = Spawn({HH_PROGRAM, "play", "--level", "2", "--data-dir", (folder_.path() / "data").string()},
                      env_, Log());
        ASSERT_TRUE(WaitForLine("in a window", 30s)) << Output();
        window_ = Xdo("search --sync --name Hushhouse");
        ASSERT_FALSE(window_.empty());
        Xdo("windowfocus --sync " + window_);
        std::this_thread::sleep_for(500ms);
    }

    void TearDown() override {
        Stop(game_);
        Stop(xvfb_);
    }

    [[nodiscard]] std::string Log() const { return (folder_.path() / "out.txt").string(); }

    std::string Output() const {
        std::ifstream in(Log());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Lines of the program's console from the `from`th on.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::stringstream text(Output());
        for (std::string line; std::getline(text, line);) lines.push_back(line);
        return lines;
    }

    bool WaitForLine(const std::string& part, std::chrono::milliseconds limit, std::size_t from = 0) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            auto lines = Lines();
            for (std::size_t i = from; i < lines.size(); ++i)
                if (lines[i].find(part) != std::string::npos) return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    // Runs xdotool on the display; its first line of output.
    std::string Xdo(const std::string& args) {
        std::string command = "DISPLAY=" + display_ + " xdotool " + args + " 2>/dev/null";
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
        if (!pipe) return "";
        char line[256] = {};
        if (!std::fgets(line, sizeof line, pipe.get())) return "";
        std::string out(line);
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
        return out;
    }

    void Key(const std::string& key, std::chrono::milliseconds settle = 400ms) {
        Xdo("key " + key);
        std::this_thread::sleep_for(settle);
    }

    void Click(int x, int y) {
        Xdo("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
        std::this_thread::sleep_for(500ms);
    }

    // Relative motion in steps, as a hand moves a mouse.
    void Turn(int pixels) {
        const int step = pixels > 0 ? 100 : -100;
        for (int done = 0; done != pixels; done += step) {
            Xdo("mousemove_relative -- " + std::to_string(step) + " 0");
            std::this_thread::sleep_for(30ms);
        }
        std::this_thread::sleep_for(500ms);
    }

    // F12's screenshot of what the window shows now.
    std::shared_ptr<Texture2D> Screenshot() {
        std::size_t from = Lines().size();
        Key("F12", 300ms);
        if (!WaitForLine("Screenshot: /", 5s, from)) return nullptr;
        auto lines = Lines();
        for (std::size_t i = from; i < lines.size(); ++i) {
            if (auto at = lines[i].find("Screenshot: /"); at != std::string::npos) {
                std::string error;
                return Texture2D::LoadFile(lines[i].substr(at + 12), error);
            }
        }
        return nullptr;
    }

    // The share of the view's middle (clear of the controls and the minimap) that differs.
    static double Difference(const Texture2D& a, const Texture2D& b) {
        int differing = 0, all = 0;
        for (int y = 260; y < 560; y += 4) {
            for (int x = 300; x < 980; x += 4) {
                Color p = a.GetPixel(x, y), q = b.GetPixel(x, y);
                ++all;
                if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 0.12f) ++differing;
            }
        }
        return static_cast<double>(differing) / all;
    }

    int CountLines(const std::string& exact) const {
        int n = 0;
        for (const auto& line : Lines()) n += line == exact;
        return n;
    }

    test::TempFolder folder_;
    std::string display_;
    std::vector<std::string> env_;
    std::string window_;
    pid_t xvfb_ = -1, game_ = -1;
};

TEST_F(DeskWindow, TheLookTurnsWithTheCapturedPointerAndNeverWhileAPanelIsUp) {
    Click(850, 610);  // the controls help's "Got it"
    Click(640, 460);  // the objective's OK
    std::this_thread::sleep_for(300ms);
    auto playing = Screenshot();
    ASSERT_TRUE(playing);

    // A full circle of relative motion comes back to the same view; half of one does not.
    Turn(900);
    auto half = Screenshot();
    Turn(900);
    auto full = Screenshot();
    ASSERT_TRUE(half && full);
    EXPECT_GT(Difference(*playing, *half), 0.3) << "half a turn shows another part of the house";
    EXPECT_LT(Difference(*playing, *full), 0.08) << "a full turn comes back where it began";

    // P pauses (the pause panel's "True" comes only from playing: the objective panel hid the
    // pause button); the free pointer then reaches the resume button, and neither its travel nor
    // the click turns the view.
    Key("p", 800ms);
    EXPECT_EQ(CountLines("True"), 1) << Output();
    Xdo("mousemove 100 650");
    std::this_thread::sleep_for(200ms);
    Click(640, 200);  // "Resume"
    EXPECT_EQ(CountLines("False"), 1) << Output();
    std::this_thread::sleep_for(800ms);
    auto resumed = Screenshot();
    ASSERT_TRUE(resumed);
    EXPECT_LT(Difference(*full, *resumed), 0.08) << "pointer travel on the pause panel turned the view";

    // Escape pauses too (and still reaches the game as the back key), and P resumes.
    Key("Escape", 800ms);
    EXPECT_EQ(CountLines("True"), 2) << Output();
    Key("p", 800ms);
    EXPECT_EQ(CountLines("False"), 2) << Output();
}

// Level 2 from the controls help to the result, by keyboard and mouse alone. The route is the
// one a player takes: wait behind the bookcase while the neighbour checks the living room and
// leaves, then run for its door while it still stands open, look at the pictures, next, OK.
// Nothing slow (a screenshot) happens on the way, so that game time keeps to the wall clock; a
// machine so loaded that it falls behind all the same gets the level restarted, as a player would,
// up to three tries.
TEST_F(DeskWindow, LevelTwoIsPlayedFromStartToResultByKeyboardAndMouse) {
    Click(850, 610);  // the controls help's "Got it", on the first start only
    bool won = false;
    for (int attempt = 1; attempt <= 3 && !won; ++attempt) {
        SCOPED_TRACE("attempt " + std::to_string(attempt));
        const std::size_t from = Lines().size();
        Click(640, 460);  // the objective's OK
        const auto started = std::chrono::steady_clock::now() - 500ms;

        // The neighbour is out of the front door 21 to 22 seconds of play after OK; the
        // living-room door he opened closes at about 23.5.
        std::this_thread::sleep_until(started + 21700ms);
        Xdo("keydown shift keydown a");
        std::this_thread::sleep_for(450ms);
        Xdo("keyup a keydown s");  // along the hall's wall to the doorway
        std::this_thread::sleep_for(600ms);
        Xdo("keyup s keydown a");  // through it
        std::this_thread::sleep_for(300ms);
        Xdo("keyup a keydown w");  // in front of the pictures
        std::this_thread::sleep_for(250ms);
        Xdo("keyup w keyup shift");
        std::this_thread::sleep_for(300ms);
        Key("e", 1000ms);
        Key("n", 1000ms);
        Key("Return", 300ms);
        won = WaitForLine("level Complete", 5s, from);
        if (won) break;

        // Again from the start: Restart on the failed panel, or on the pause panel.
        if (!WaitForLine("level failed", 0ms, from)) Key("p", 800ms);
        std::this_thread::sleep_for(1500ms);
        const int starts = CountLines("2");  // the level manager writes the level when it starts
        Key("r", 300ms);
        const auto limit = std::chrono::steady_clock::now() + 20s;
        while (CountLines("2") == starts && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(100ms);
        ASSERT_GT(CountLines("2"), starts) << "the level's scene starts again" << Output();
        std::this_thread::sleep_for(1500ms);
    }
    EXPECT_TRUE(won) << Output();
    std::this_thread::sleep_for(1500ms);
    EXPECT_TRUE(Screenshot()) << "the result panel";
}

}  // namespace
}  // namespace hh
