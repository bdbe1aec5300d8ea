/*
 * Reads a demo script from JSON and plays it by advancing the runtime in slices of simulated time.
 * Loading checks the whole script first, so a badly formed step is reported before anything plays.
 * Play then loads the scene, hands the steps to Take, waits for a result panel and takes the
 * follow-up steps. Waits and walks go through Run and test Halted between slices, so a level's
 * end, a quit or the time limit cuts them short. What Halted tests depends on afterResult_, which
 * Play sets once the result is known.
 */
#include "app/DemoScriptPlayer.h"

#include <algorithm>
#include <cmath>

#include "app/InputRecording.h"
#include "app/NumberText.h"
#include "app/WalkSteering.h"
#include "engine/core/Input.h"
#include "engine/core/JsonReader.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/UIButton.h"
#include "game/gameplay/ScriptManager.h"

namespace hh::app {

namespace {

constexpr const char* kPlayer = "Player";
constexpr const char* kCompletePanel = "GameUI/LevelCompletePanel";
constexpr const char* kFailedPanel = "GameUI/LevelFailedPanel";

// A walk is steered as the scenario tests steer theirs (WalkSteering), and never longer than half a
// minute; waits run in the same steps.
constexpr double kSteerSeconds = WalkSteering::kStepSeconds;
constexpr double kLongestWalkSeconds = 30;
// What runs of a freshly loaded scene before the first step, as the scenario tests let it.
constexpr double kSettleSeconds = 0.5;
// The result panels come up a moment after the level ends (the complete panel 1.2 s after).
constexpr double kResultWaitSeconds = 5;

struct StepName {
    const char* key;
    DemoStep::Kind kind;
};
// A new key needs an entry here and a case in ParseStep and Take, and the two error texts list the
// keys by hand.
constexpr StepName kStepNames[] = {
    {"click", DemoStep::Kind::Click},
    {"walk", DemoStep::Kind::Walk},
    {"run", DemoStep::Kind::Run},
    {"wait", DemoStep::Kind::Wait},
    {"hide", DemoStep::Kind::Hide},
    {"say", DemoStep::Kind::Say},
    {"clickIfShown", DemoStep::Kind::ClickIfShown},
};

std::string PointText(Vector2 p) {
    // The point holds floor coordinates, so the second number is the world's z.
    return "(" + Fixed(p.x, 1) + ", " + Fixed(p.y, 1) + ")";
}

// One entry of a script's "steps"; throws what is wrong with it.
DemoStep ParseStep(const Json& json) {
    if (!json.is_object() || json.size() != 1)
        throw std::runtime_error(
            "a step is an object with one of the keys click, clickIfShown, walk, run, wait, hide, say");
    const auto only = json.begin();
    const std::string& key = only.key();
    const Json& value = only.value();
    const StepName* name = std::find_if(std::begin(kStepNames), std::end(kStepNames),
                                        [&](const StepName& n) { return key == n.key; });
    if (name == std::end(kStepNames))
        throw std::runtime_error("unknown step \"" + key +
                                 "\" (steps: click, clickIfShown, walk, run, wait, hide, say)");
    DemoStep step;
    step.kind = name->kind;
    switch (step.kind) {
        case DemoStep::Kind::Click:
        case DemoStep::Kind::ClickIfShown:
        case DemoStep::Kind::Hide:
        case DemoStep::Kind::Say:
            if (!value.is_string() || value.get<std::string>().empty())
                throw std::runtime_error("\"" + key + "\" needs a text, got " + value.dump());
            step.text = value.get<std::string>();
            break;
        case DemoStep::Kind::Walk:
        case DemoStep::Kind::Run:
            if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number())
                throw std::runtime_error("\"" + key + "\" needs a point [x, z], got " + value.dump());
            step.point = {value[0].get<float>(), value[1].get<float>()};
            // Tested after narrowing: 1e300 is a valid JSON number but does not fit a float.
            if (!std::isfinite(step.point.x) || !std::isfinite(step.point.y))
                throw std::runtime_error("\"" + key + "\" needs a point of finite numbers");
            break;
        case DemoStep::Kind::Wait:
            // Written as a negated comparison so that a NaN would be refused too.
            if (!value.is_number() || !(value.get<double>() >= 0) || value.get<double>() > 3600)
                throw std::runtime_error("\"wait\" needs seconds from 0 to 3600, got " + value.dump());
            step.seconds = value.get<double>();
            break;
    }
    return step;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The script

bool DemoScript::Load(const std::string& file, DemoScript& out, std::string& error) {
    std::string text;
    if (!ReadTextFile(file, text)) {
        error = "cannot read the demo script " + file;
        return false;
    }
    Json json;
    try {
        json = ParseJson(text);
    } catch (const Json::parse_error& e) {
        error = JsonSyntaxMessage(file, text, e.byte, e.what());
        return false;
    }
    if (!Parse(json, out, error)) {
        error = file + ": " + error;
        return false;
    }
    return true;
}

bool DemoScript::Parse(const Json& json, DemoScript& out, std::string& error) {
    // Emptied first, so a failed parse does not leave an older script in `out`; a bad step does
    // leave the ones read before it.
    out = DemoScript{};
    if (!json.is_object()) {
        error = "a demo script is an object with \"level\", \"scene\" and \"steps\"";
        return false;
    }
    const auto level = json.find("level");
    if (level != json.end() && (!level->is_number_integer() || level->get<int>() < 1)) {
        error = "\"level\" needs a level number, at least 1";
        return false;
    }
    const auto scene = json.find("scene");
    if (scene == json.end() || !scene->is_string() || scene->get<std::string>().empty()) {
        error = "\"scene\" needs the name of a scene";
        return false;
    }
    const auto steps = json.find("steps");
    if (steps == json.end() || !steps->is_array()) {
        error = "\"steps\" needs a list of steps";
        return false;
    }
    const auto after = json.find("afterResult");
    if (after != json.end() && !after->is_array()) {
        error = "\"afterResult\" needs a list of steps";
        return false;
    }
    out.level = level == json.end() ? 0 : level->get<int>();
    out.scene = scene->get<std::string>();
    // Turns what ParseStep throws into a message with the list and zero-based index, such as
    // "steps[2]: unknown step ...", and stops at the first bad entry.
    auto parse = [&error](const Json& list, const char* key, std::vector<DemoStep>& into) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            try {
                into.push_back(ParseStep(list[i]));
            } catch (const std::exception& e) {
                error = std::string(key) + "[" + std::to_string(i) + "]: " + e.what();
                return false;
            }
        }
        return true;
    };
    return parse(*steps, "steps", out.steps) &&
           (after == json.end() || parse(*after, "afterResult", out.afterResult));
}

// ---------------------------------------------------------------------------------------------
// Playing it

DemoScriptPlayer::DemoScriptPlayer(Runtime& runtime, double timeLimitSeconds)
    : runtime_(runtime), timeLimitSeconds_(timeLimitSeconds) {}

bool DemoScriptPlayer::Play(const DemoScript& script, DemoResult& result, std::string& error) {
    // Stored before loading because the level manager reads it in the scene's first frame. Without
    // a level the stored preference is left as it is.
    if (script.level > 0) Prefs::SetInt("level", script.level);
    if (!runtime_.Get<SceneManager>().LoadNow(script.scene, error)) return false;
    // The clock starts after the load, so the settling time counts against the limit but loading
    // does not.
    startedAt_ = Time::unscaledTime;
    afterResult_ = false;
    // The scene's components start in its first frame; the level manager reads the level there.
    Run(kSettleSeconds);
    const std::string levelText = script.level > 0 ? "level " + std::to_string(script.level) : "the level";
    Log("Demo: " + levelText + " in \"" + script.scene + "\", " +
        std::to_string(script.steps.size() + script.afterResult.size()) + " steps, at most " +
        Fixed(timeLimitSeconds_, 0) + " s");

    // Asked before each step, so that once the level has ended the rest are dropped rather than
    // tried on a finished level.
    for (const DemoStep& step : script.steps) {
        if (Halted()) break;
        Take(step);
    }
    // Tests Over, not Halted: when the manager has ended the level but its panel is not up yet,
    // Halted is already true and would end this wait before the panel shows.
    for (double waited = 0; waited < kResultWaitSeconds && !Over(); waited += kSteerSeconds)
        Run(kSteerSeconds);

    result = Outcome();
    const std::string at = " at " + Fixed(Elapsed(), 2) + " s";
    // The level asked for, else the one the player chose on the way.
    const int played = script.level > 0 ? script.level : Prefs::GetInt("level", 1);
    const std::string which = "Demo: level " + std::to_string(played);
    // Running out of time or quitting without a panel is not an error, so that case returns true,
    // but the follow-up steps are skipped.
    switch (result) {
        case DemoResult::Complete:
            Log(which + " complete" + at);
            break;
        case DemoResult::Failed:
            Log(which + " failed" + at);
            break;
        case DemoResult::TimeUp:
            Log(which + " not over" + at + "; the demo stops here");
            return true;
    }

    // From here Halted ignores the level's end; otherwise the panel that is still showing would
    // stop the follow-up steps before the first.
    afterResult_ = true;
    for (const DemoStep& step : script.afterResult) {
        if (Halted()) break;
        Take(step);
    }
    return true;
}

void DemoScriptPlayer::Take(const DemoStep& step) {
    switch (step.kind) {
        case DemoStep::Kind::Click:
        case DemoStep::Kind::Hide:
            Click(step.text);
            break;
        case DemoStep::Kind::ClickIfShown:
            ClickIfShown(step.text);
            break;
        case DemoStep::Kind::Walk:
        case DemoStep::Kind::Run:
            Walk(step.point, step.kind == DemoStep::Kind::Run);
            break;
        case DemoStep::Kind::Wait:
            Wait(step.seconds);
            break;
        case DemoStep::Kind::Say:
            Log("Demo: " + step.text);
            break;
    }
}

// A panel that is missing or inactive counts as not showing. TimeUp therefore also means "no
// result yet", which is how Over reads it; if both panels show, complete wins.
DemoResult DemoScriptPlayer::Outcome() const {
    auto showing = [this](const char* path) {
        const SceneObject* panel = runtime_.FindByPath(path);
        return panel && panel->activeInHierarchy();
    };
    if (showing(kCompletePanel)) return DemoResult::Complete;
    if (showing(kFailedPanel)) return DemoResult::Failed;
    return DemoResult::TimeUp;
}

// A scene without a manager counts as not ended, which lets a script begin in a menu.
bool DemoScriptPlayer::LevelEnded() const {
    const ScriptManager* manager = runtime_.FindObjectOfType<ScriptManager>();
    return manager && (manager->levelcomplete || manager->levelfailed);
}

bool DemoScriptPlayer::Over() const {
    return Outcome() != DemoResult::TimeUp || Elapsed() >= timeLimitSeconds_ || runtime_.quitRequested();
}

// While the level plays, the manager's flags halt the steps before a panel appears. Afterwards
// only the limit and a quit count, since flags and panel may both still be set.
bool DemoScriptPlayer::Halted() const {
    if (afterResult_) return Elapsed() >= timeLimitSeconds_ || runtime_.quitRequested();
    return Over() || LevelEnded();
}

double DemoScriptPlayer::Elapsed() const {
    return Time::unscaledTime - startedAt_;
}

// Advances the full amount before it looks, so callers pass short slices to react quickly.
bool DemoScriptPlayer::Run(double seconds) {
    runtime_.Advance(seconds);
    return !Halted();
}

void DemoScriptPlayer::Click(const std::string& path) {
    SceneObject* object = runtime_.FindByPath(path);
    UIButton* button = object ? object->GetComponent<UIButton>() : nullptr;
    if (!button) {
        Log("Demo: no button at " + path + "; step skipped");
        return;
    }
    // The click is noted before the button acts, and whether or not the press succeeds.
    InputRecorder::NoteClick(path);
    const bool clicked = button->SimulateClick();
    Log("Demo: " + std::string(clicked ? "clicked " : "could not click ") + path);
}

void DemoScriptPlayer::Walk(Vector2 point, bool run) {
    SceneObject* player = runtime_.FindByPath(kPlayer);
    if (!player) {
        Log("Demo: no object \"" + std::string(kPlayer) + "\" to walk; step skipped");
        return;
    }
    Log(std::string("Demo: ") + (run ? "running" : "walking") + " to " + PointText(point));
    // Pressed once for the whole walk. The early ways out of the loop below are breaks, so the
    // axis reset and the release after it are still reached.
    if (run) Input::PressButton("Fire3");
    WalkSteering steering(point.x, point.y);
    bool arrived = false;
    for (double t = 0; t < kLongestWalkSeconds; t += kSteerSeconds) {
        const Vector3 at = player->transform().position();
        const WalkSteering::Next next = steering.Look(at.x, at.z);
        arrived = next == WalkSteering::Next::Arrived;
        // Leaves on arrival and also when the steering gives up; `arrived` keeps the two apart for
        // the log.
        if (next != WalkSteering::Next::Steer) break;
        // The player's controller walks along the camera's heading, which turns with the player.
        const Vector3 heading{0, static_cast<float>(steering.yawDegrees()), 0};
        player->transform().SetEulerAngles(heading);
        // The turn is set directly on the transform, not through an input axis, so the recorder is
        // told of it separately.
        InputRecorder::NoteTurn(kPlayer, heading);
        Input::SetAxis("Vertical", 1);
        if (!Run(kSteerSeconds)) break;
    }
    // Without this the axis would stay held during the steps that follow.
    Input::SetAxis("Vertical", 0);
    if (run) Input::ReleaseButton("Fire3");
    // The second branch covers both a walk the steering gave up and one that reached the 30-second
    // bound; a walk cut short by the play's end logs nothing here.
    if (arrived) {
        Log("Demo: reached " + PointText(point) + " at " + Fixed(Elapsed(), 2) + " s");
    } else if (!Halted()) {
        Log("Demo: stopped " + Fixed(steering.distance(), 1) + " m short of " + PointText(point));
    }
}

void DemoScriptPlayer::Wait(double seconds) {
    Log("Demo: waiting " + Fixed(seconds, 1) + " s");
    // The last slice is shortened to fit: with slices of 0.1 s, a wait of 0.25 s would run 0.1,
    // 0.1 and 0.05. The small threshold keeps a rounding leftover from adding another slice.
    for (double left = seconds; left > 1e-9 && !Halted(); left -= kSteerSeconds)
        Run(std::min(left, kSteerSeconds));
}

void DemoScriptPlayer::ClickIfShown(const std::string& path) {
    const SceneObject* object = runtime_.FindByPath(path);
    if (!object || !object->activeInHierarchy()) {
        Log("Demo: " + path + " is not showing; going on");
        return;
    }
    Click(path);
}

}  // namespace hh::app
