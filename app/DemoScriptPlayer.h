#pragma once

#include <string>
#include <vector>

#include "engine/core/Types.h"
#include "engine/core/Value.h"

namespace hh {
class Runtime;
}

namespace hh::app {

// One step of a demo script.
struct DemoStep {
    enum class Kind { Click, ClickIfShown, Walk, Run, Wait, Hide, Say };
    Kind kind = Kind::Say;
    std::string text;    // click, clickIfShown, hide: the button's path; say: the line to print
    Vector2 point{0};    // walk, run: the point (x, z) on the floor
    double seconds = 0;  // wait: seconds of the game's unscaled time
};

// A level that plays by itself, as a JSON file (comments allowed):
//   {"level": 2, "scene": "GamePlay", "steps": [
//       {"click": "GameUI/ObjectivePanel/OkButton"}, {"walk": [x, z]}, {"run": [x, z]},
//       {"wait": seconds}, {"hide": "GameUI/Controls/HideWardrobe"}, {"say": "text"},
//       {"clickIfShown": "ConsentCanvas/ConsentPanel/YesButton"}],
//    "afterResult": [...]}
// Each step is an object with exactly one of those keys. "level" (stored as the preference
// "level" before the scene loads) may be left out when the script chooses its level the way a
// player does, from the menu; "afterResult" steps, if any, are taken once the level's result
// panel shows (on to the next level, back to the menu).
struct DemoScript {
    int level = 0;  // 0: none stored
    std::string scene;
    std::vector<DemoStep> steps;
    std::vector<DemoStep> afterResult;

    // False, with a message naming the file and the step at fault, when the file cannot be read
    // or is not a demo script.
    static bool Load(const std::string& file, DemoScript& out, std::string& error);
    static bool Parse(const Json& json, DemoScript& out, std::string& error);
};

enum class DemoResult { Complete, Failed, TimeUp };

// Plays a demo script on a runtime as a person at the controls would: it stores the script's
// level as the preference "level", loads its scene and takes the steps in order on the runtime's
// simulated clock. A walk turns the "Player" object toward the point and holds the "Vertical"
// axis until he stands within 0.4 m of it or has made no headway for a second (a run holds
// "Fire3" too); a click or hide presses the button as a pointer would (UIButton::SimulateClick);
// a clickIfShown does so only when the button's object is there and active (a question that may
// or may not be asked) and otherwise goes on; a wait lets the game run; a say writes its line to
// the log. Every step is logged as "Demo: ...", between the game's own lines.
//
// The steps stop once the level manager has ended the level; the level's play ends when its
// complete or failed panel (GameUI/LevelCompletePanel, GameUI/LevelFailedPanel) shows, a few
// seconds after the last step at most, or when the time limit has run out. Then the
// "afterResult" steps are taken, until the time limit. Bad steps (a missing button or player) are
// logged and skipped.
class DemoScriptPlayer {
public:
    explicit DemoScriptPlayer(Runtime& runtime, double timeLimitSeconds = 180);

    // False, with the reason, when the script's scene cannot be loaded; otherwise `result` says
    // how the level ended, and the log has said it too.
    bool Play(const DemoScript& script, DemoResult& result, std::string& error);

    // How the level stands now: over (complete or failed), or still being played.
    [[nodiscard]] DemoResult Outcome() const;

private:
    void Take(const DemoStep& step);
    void Click(const std::string& path);
    void ClickIfShown(const std::string& path);
    void Walk(Vector2 point, bool run);
    void Wait(double seconds);
    // Runs the game for `seconds` of unscaled time; false once the play is over.
    bool Run(double seconds);
    // The level manager has ended the level; its panel shows a moment later.
    [[nodiscard]] bool LevelEnded() const;
    [[nodiscard]] bool Over() const;
    // What ends a step early: the time limit or a quit, and, while the level plays, its end.
    [[nodiscard]] bool Halted() const;
    [[nodiscard]] double Elapsed() const;

    Runtime& runtime_;
    double timeLimitSeconds_;
    double startedAt_ = 0;
    bool afterResult_ = false;
};

}  // namespace hh::app
