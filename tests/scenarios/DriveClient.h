#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    nlohmann::json Pref(const std::string& key) { return Ok({{"cmd", "prefs.get"}, {"key", key}})["value"]; }
    void Advance(double seconds) { Ok({{"cmd", "advance"}, {"seconds", seconds}}); }
    bool Click(const std::string& path) { return Ok({{"cmd", "click"}, {"path", path}})["clicked"] == true; }
    std::vector<std::string> Log() {
        const nlohmann::json answer = Ok({{"cmd", "log"}});
        std::vector<std::string> lines;
        for (const auto& line : answer["lines"]) lines.push_back(line.get<std::string>());
        return lines;
    }

private:
    TempFolder data_;
    ProgramProcess program_;
};

}  // namespace hh::test
