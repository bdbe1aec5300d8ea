// `play` in a window on the tests' virtual display, driven by real X events (xdotool) as a player
// would drive it: the consent question answered Yes, the first start's overlays, Play, level 1
// chosen on the strip and the loading advertisement closed by its key, two quick presses of the
// back key in the level, the exit advertisement closed by its button, a screenshot of the quit
// dialogue, and "Yes" to quit. Skipped where there is no display or no xdotool.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/app/ProgramProcess.h"

namespace hh::test {
namespace {

bool HaveTool(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// The first line of a shell command's output.
std::string FirstLine(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char line[256];
        if (fgets(line, sizeof line, pipe)) out = line;
        pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

void Sleep(double seconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(seconds * 1000)));
}

class Window {
public:
    explicit Window(const std::string& dataDir)
        : program_({"play", "--content", HH_CONTENT_DIR, "--data-dir", dataDir}, /*keepDisplay=*/true) {}

    // Reads the program's log until a line holds `text`; false at its end or after `seconds`.
    bool WaitForLine(const std::string& text, double seconds = 30) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            auto line = program_.ReadLine();
            if (!line) return false;
            seen_ += *line + "\n";
            if (line->find(text) != std::string::npos) return true;
        }
        return false;
    }
    bool FindWindow() {
        id_ = FirstLine("timeout 20 xdotool search --sync --onlyvisible --name '^Hushhouse$'");
        return !id_.empty();
    }
    // A click at (x, y) pixels from the window's top-left corner.
    void Click(int x, int y) {
        Run("mousemove --window " + id_ + " " + std::to_string(x) + " " + std::to_string(y));
        Sleep(0.2);
        Run("click 1");
    }
    void Keys(const std::string& keys) {
        Run("windowfocus --sync " + id_);
        Run("key --delay 60 " + keys);
    }
    int Wait() { return program_.Wait(); }
    const std::string& seen() const { return seen_; }

private:
    static void Run(const std::string& args) {
        EXPECT_EQ(std::system(("xdotool " + args).c_str()), 0) << args;
    }

    ProgramProcess program_;
    std::string id_;
    std::string seen_;
};

TEST(WindowPlay, APlayerGoesFromTheMenuIntoLevelOneAndQuitsThroughTheDialogue) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display || !HaveTool("xdotool")) GTEST_SKIP() << "needs a display and xdotool";
    TempFolder data;
    Window game(data.str());
    ASSERT_TRUE(game.WaitForLine("in a window")) << game.seen();
    ASSERT_TRUE(game.FindWindow());

    // A first start: the consent question, over the logo that waits for the answer.
    ASSERT_TRUE(game.WaitForLine("Initailizing start called...")) << game.seen();
    Sleep(1);
    game.Click(460, 420);  // "Yes, personalise"
    ASSERT_TRUE(game.WaitForLine("Consent: Yes pressed", 5)) << game.seen();

    // The logo and the loading bar, then the buttons slide in.
    ASSERT_TRUE(game.WaitForLine("MenuCall1", 20)) << game.seen();
    Sleep(1.5);
    game.Click(1030, 210);  // PLAY, at the right
    ASSERT_TRUE(game.WaitForLine("1  ...", 10)) << "level select, level 1 open\n" << game.seen();
    Sleep(1);
    game.Click(640, 380);  // the centred slide
    ASSERT_TRUE(game.WaitForLine("Ads test mode: showing", 5)) << "the loading advertisement\n"
                                                               << game.seen();
    Sleep(1);
    game.Keys("Return");
    ASSERT_TRUE(game.WaitForLine("Ads test mode: closed", 2)) << game.seen();
    Sleep(1);

    // In the level's cutscene: back, back; the dialogue comes up under the exit advertisement.
    game.Keys("Escape Escape");
    ASSERT_TRUE(game.WaitForLine("Ads test mode: showing", 5)) << "the exit advertisement\n" << game.seen();
    Sleep(0.5);
    game.Click(1170, 62);  // its Close button, at the top right
    ASSERT_TRUE(game.WaitForLine("Ads test mode: closed", 2)) << game.seen();
    Sleep(0.5);
    game.Keys("F12");
    ASSERT_TRUE(game.WaitForLine("Screenshot: ", 5)) << game.seen();
    // The line names the file it wrote, in the data folder.
    const std::string& seen = game.seen();
    const std::size_t at = seen.rfind("Screenshot: ") + std::string("Screenshot: ").size();
    const std::filesystem::path shot = seen.substr(at, seen.find('\n', at) - at);
    EXPECT_EQ(shot.parent_path(), data.path()) << shot;
    EXPECT_GT(std::filesystem::exists(shot) ? std::filesystem::file_size(shot) : 0, 1000u) << shot;
    game.Click(490, 460);  // YES
    EXPECT_EQ(game.Wait(), 0) << game.seen();
}

}  // namespace
}  // namespace hh::test
