#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/WalkSteering.h"
#include "tests/app/ProgramProcess.h"

namespace hh::test {

// The real program under `hushhouse drive` on the game's content, with a fresh data folder: what
// every scenario talks to. Each request is expected to succeed; its answer is handed back.
class DriveClient {
public:
    DriveClient() : program_({"drive", "--content", HH_CONTENT_DIR, "--data-dir", data_.str()}) {}
    ~DriveClient() {
        program_.Send(R"({"cmd":"quit"})");
        EXPECT_EQ(program_.Wait(), 0) << program_.ErrorOutput();
    }

    nlohmann::json Ok(const nlohmann::json& request) {
        nlohmann::json answer = program_.Ask(request.dump());
        EXPECT_EQ(answer.value("ok", false), true) << request.dump() << "\n -> " << answer.dump();
        return answer;
    }
    nlohmann::json Object(const std::string& path) {
        nlohmann::json answer = Ok({{"cmd", "object"}, {"path", path}});
        EXPECT_TRUE(answer.value("exists", false)) << path;
        return answer;
    }
    bool Active(const std::string& path) { return Object(path).value("activeInHierarchy", false); }
    nlohmann::json Get(const std::string& path, const std::string& type, const std::string& field) {
        return Ok({{"cmd", "get"}, {"path", path}, {"type", type}, {"field", field}})["value"];
    }
    nlohmann::json Set(const std::string& path, const std::string& type, const std::string& field,
                       const nlohmann::json& value) {
        return Ok(
            {{"cmd", "set"}, {"path", path}, {"type", type}, {"field", field}, {"value", value}})["value"];
    }
    // The program's data folder (preferences, screenshots).
    [[nodiscard]] std::string DataFolder() const { return data_.str(); }
    nlohmann::json Pref(const std::string& key) { return Ok({{"cmd", "prefs.get"}, {"key", key}})["value"]; }
    void Advance(double seconds) { Ok({{"cmd", "advance"}, {"seconds", seconds}}); }
    bool Click(const std::string& path) { return Ok({{"cmd", "click"}, {"path", path}})["clicked"] == true; }
    // A frame drawn offscreen into the data folder: its file, or "" where no GL context can be made.
    std::string Screenshot() {
        const nlohmann::json answer = program_.Ask(R"({"cmd":"screenshot"})");
        return answer.value("ok", false) ? answer.value("file", std::string()) : std::string();
    }
    std::vector<std::string> Log() {
        const nlohmann::json answer = Ok({{"cmd", "log"}});
        std::vector<std::string> lines;
        for (const auto& line : answer["lines"]) lines.push_back(line.get<std::string>());
        return lines;
    }

    // Stores `level`, loads the gameplay scene by its build name (so that a restart finds its
    // build position), lets it settle half a second (and a level's opening cutscene play out, up
    // to `cutsceneSeconds`, until the objective panel shows) and presses OK on the objective panel.
    void StartLevel(int level, const std::string& scene = "GamePlay", double cutsceneSeconds = 40) {
        Ok({{"cmd", "prefs.set"}, {"key", "level"}, {"value", level}});
        Ok({{"cmd", "load"}, {"scene", scene}});
        Advance(0.5);
        for (double t = 0; t < cutsceneSeconds && !Active("GameUI/ObjectivePanel"); t += 0.5) Advance(0.5);
        ASSERT_EQ(Get("GameManager", "ScriptManager", "level"), level);
        ASSERT_TRUE(Click("GameUI/ObjectivePanel/OkButton"));
        Ok({{"cmd", "step"}});
    }
    bool Complete() { return Get("GameManager", "ScriptManager", "levelcomplete") == true; }
    bool Failed() { return Get("GameManager", "ScriptManager", "levelfailed") == true; }
    bool Over() { return Complete() || Failed(); }
    bool Caught() { return Get("Neighbour", "NeighbourController", "caught") == true; }

    // The player's feet (the "Player" object's world position), and the neighbour's.
    nlohmann::json PlayerPosition() { return Get("Player", "Transform", "position"); }
    nlohmann::json Neighbour() { return Get("Neighbour", "Transform", "position"); }
    // Where both stand, for failure messages.
    std::string Where() {
        return "player at " + PlayerPosition().dump() + ", neighbour at " + Neighbour().dump();
    }

    // Stands still, `step` seconds at a time, until the neighbour's feet (x, z) meet `there`, as
    // the player watching him would; false when that does not happen within `seconds`.
    bool WaitForNeighbour(const std::function<bool(double x, double z)>& there, double seconds = 40,
                          double step = 0.1) {
        for (double t = 0; t < seconds; t += step) {
            const nlohmann::json n = Neighbour();
            if (there(n[0].get<double>(), n[2].get<double>())) return true;
            Advance(step);
        }
        return false;
    }

    // The level was won, not lost, and its complete panel comes up (1.2 s after) alone.
    void ExpectCompletePanel() {
        ASSERT_TRUE(Complete()) << Where();
        EXPECT_FALSE(Failed()) << Where();
        Advance(1.5);
        EXPECT_TRUE(Active("GameUI/LevelCompletePanel"));
        EXPECT_FALSE(Active("GameUI/LevelFailedPanel"));
    }

    // Walks the player to (x, z) as a person would: turns him towards the point and holds the stick
    // forward (and the run button when `run`), a tenth of a second at a time, so walls, doors and
    // the neighbour all count. True once he stands within `within` metres; false when he makes no
    // headway for a second or the time runs out (the stick is let go either way).
    bool WalkTo(double x, double z, double seconds = 30, double within = app::WalkSteering::kArrivedMetres,
                bool run = false) {
        if (run) Ok({{"cmd", "button"}, {"name", "Fire3"}, {"action", "down"}});
        app::WalkSteering steering(x, z, within);
        bool arrived = false;
        for (double t = 0; t < seconds; t += app::WalkSteering::kStepSeconds) {
            const nlohmann::json p = PlayerPosition();
            const app::WalkSteering::Next next = steering.Look(p[0].get<double>(), p[2].get<double>());
            arrived = next == app::WalkSteering::Next::Arrived;
            if (next != app::WalkSteering::Next::Steer) break;
            Ok({{"cmd", "set"},
                {"path", "Player"},
                {"type", "Transform"},
                {"field", "euler"},
                {"value", {0, steering.yawDegrees(), 0}}});
            Ok({{"cmd", "axis"}, {"name", "Vertical"}, {"value", 1}});
            Advance(app::WalkSteering::kStepSeconds);
        }
        Ok({{"cmd", "axis"}, {"name", "Vertical"}, {"value", 0}});
        if (run) Ok({{"cmd", "button"}, {"name", "Fire3"}, {"action", "up"}});
        return arrived;
    }
    // Walks a route of (x, z) points in order; false at the first point not reached.
    bool WalkRoute(const std::vector<std::pair<double, double>>& points, double secondsEach = 30) {
        for (const auto& [x, z] : points)
            if (!WalkTo(x, z, secondsEach)) return false;
        return true;
    }

    // One step of a demo script (content/demo/levelN.json), as the program's demo player plays it.
    void PlayDemoStep(const nlohmann::json& step) {
        if (step.contains("click")) {
            EXPECT_TRUE(Click(step["click"].get<std::string>())) << step.dump() << "; " << Where();
        } else if (step.contains("walk") || step.contains("run")) {
            const bool run = step.contains("run");
            const nlohmann::json& to = run ? step["run"] : step["walk"];
            const bool arrived = WalkTo(to[0].get<double>(), to[1].get<double>(), 30, 0.4, run);
            // A level that ends as he walks into its point holds him still short of it.
            EXPECT_TRUE(arrived || Over()) << step.dump() << "; " << Where();
        } else if (step.contains("wait")) {
            Advance(step["wait"].get<double>());
        } else if (step.contains("hide")) {
            EXPECT_TRUE(Click(step["hide"].get<std::string>())) << step.dump();
        } else {
            EXPECT_TRUE(step.contains("say")) << "unknown demo step " << step.dump();
        }
    }

private:
    TempFolder data_;
    ProgramProcess program_;
};

}  // namespace hh::test
