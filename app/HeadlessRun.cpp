/*
 * Plays a scene, a demo script or a small built-in scene without a window on the simulated clock,
 * printing the log as it goes. Both run functions build the same stack: a runtime, a log printer
 * attached to it, the data folder, then the engine setup, and scenes load only after that. The
 * locals go away in reverse order, so the printer is still attached while the data folder closes
 * and lets go before the runtime is destroyed. A failed load leaves its reason in `error`, which
 * goes to `err` with exit status 1; unreadable build settings are reported and the run goes on.
 */
#include "app/HeadlessRun.h"

#include <filesystem>
#include <ostream>
#include <string>

#include "app/DemoBeacon.h"
#include "app/DemoCountdown.h"
#include "app/DemoScriptPlayer.h"
#include "app/EngineSetup.h"
#include "app/InputRecording.h"
#include "app/NumberText.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace hh::app {

namespace {

// Build positions of the gameplay scenes (content/build.json).
constexpr int kHouseScene = 2;
// Positions count from 0 (LoadPlayScene loads the first scene with index 0), so these two are the
// third and fourth entries. Reordering the build list means changing them here.
constexpr int kLevelOneScene = 3;

// Prints every log line on a stream while it lives, and keeps the log capture (read only by the
// drive protocol) from growing through a long run. With `foldRepeats`, a run of one line written
// again and again (the neighbour names what his sight meets every frame) prints once, followed by
// how many more times it came, so a person can read what happens.
class PrintedLog {
public:
    PrintedLog(Runtime& runtime, std::ostream& out, bool foldRepeats = false)
        : runtime_(runtime), out_(out), foldRepeats_(foldRepeats) {
        sink_ = LogSinks::AttachSink([this](std::string_view line) { Print(line); });
        // Runs in the last phase of each frame, so what was captured during a frame stays readable
        // until that frame ends.
        system_ = runtime.AddSystem(FramePhase::EndOfFrame, [] { LogSinks::ClearCaptured(); });
    }
    ~PrintedLog() {
        runtime_.RemoveSystem(system_);
        // Detached before the last flush, so that no further line can arrive and the count printed
        // is final. The sink captures `this` and must not outlive it.
        LogSinks::DetachSink(sink_);
        FlushRepeats();
    }
    PrintedLog(const PrintedLog&) = delete;
    PrintedLog& operator=(const PrintedLog&) = delete;

private:
    void Print(std::string_view line) {
        // With folding, the lines A, A, A, B print as A, then "(2 more times)" when B arrives,
        // then B. The count therefore shows only once a different line comes or the printer is
        // destroyed.
        if (foldRepeats_ && line == last_) {
            ++repeats_;
            return;
        }
        FlushRepeats();
        if (foldRepeats_) last_ = line;
        out_ << line << '\n';
        out_.flush();
    }
    void FlushRepeats() {
        if (repeats_ > 0) out_ << "  (" << repeats_ << " more times)\n" << std::flush;
        repeats_ = 0;
    }

    Runtime& runtime_;
    std::ostream& out_;
    bool foldRepeats_;
    std::string last_;
    int repeats_ = 0;
    int sink_ = 0;
    int system_ = 0;
};

// The game may quit by itself during the advance; the quit is asked for here only when it has not.
void RunFor(Runtime& runtime, double seconds) {
    runtime.Advance(seconds);
    if (!runtime.quitRequested()) runtime.Quit();
}

}  // namespace

int RunHeadless(const HeadlessOptions& options, std::ostream& out, std::ostream& err) {
    Runtime runtime(RuntimeOptions{.frameSeconds = options.frameSeconds});
    // Made before the data folder, so that a complaint about the log file, logged while the folder
    // opens, is printed too.
    PrintedLog printed(runtime, out);
    DataFolder data(options.dataDir);
    std::string error;
    // Without build settings, scenes still load by name and file.
    if (!SetUpEngine(runtime, options.contentDir, error)) err << "hushhouse: " << error << '\n';

    SceneManager& scenes = runtime.Get<SceneManager>();
    // A scene name wins over a file when both are given.
    bool loaded = options.scene.empty() ? scenes.LoadFileNow(options.file, error)
                                        : scenes.LoadNow(options.scene, error);
    if (!loaded) {
        err << "hushhouse: " << error << '\n';
        return 1;
    }
    RunFor(runtime, options.seconds);
    return 0;
}

// Every level but 1 shares the house: level 7 gives position 2, just as level 2 does. The number
// is not checked against a range.
int GameplayBuildIndex(int level) {
    return level == 1 ? kLevelOneScene : kHouseScene;
}

bool LoadPlayScene(Runtime& runtime, const PlayOptions& options, bool configured, std::string& error) {
    if (options.level) {
        // Stored before any load, so that code reading "level" while the scene loads finds the new
        // value.
        Prefs::SetInt("level", *options.level);
        Log("Play: level " + std::to_string(*options.level) + " stored in the preferences");
    }
    SceneManager& scenes = runtime.Get<SceneManager>();
    if (!options.scene.empty()) return scenes.LoadNow(options.scene, error);
    if (configured && options.level) return scenes.LoadNowByIndex(GameplayBuildIndex(*options.level), error);
    // Only this case falls back to the demo when its load fails; a scene asked for by name or
    // level returns its failure above.
    if (configured && !scenes.build().scenes.empty()) {
        if (scenes.LoadNowByIndex(0, error)) return true;
        Log("Play: " + error + "; playing the built-in demo instead");
    }
    BuildDemoScene(runtime);
    return true;
}

std::string DemoScriptFile(const std::string& contentDir, int level) {
    return (std::filesystem::path(contentDir) / "demo" / ("level" + std::to_string(level) + ".json"))
        .string();
}

std::string StartDemoScriptFile(const std::string& contentDir) {
    return (std::filesystem::path(contentDir) / "demo" / "start.json").string();
}

int RunPlayDemo(const PlayOptions& options, std::ostream& out, std::ostream& err) {
    out << "no display: playing headless" << std::endl;
    Runtime runtime;
    PrintedLog printed(runtime, out, true);
    DataFolder data(options.dataDir);
    std::string error;
    bool configured = SetUpEngine(runtime, options.contentDir, error);
    if (!configured) Log("Play: no build settings (" + error + ")");
    InputRecorder recorder;
    // Started before any script or scene is played, so that the first load reaches the recorder's
    // load listener.
    if (!options.record.empty() && !recorder.Start(runtime, options.record, error)) {
        err << "hushhouse: " << error << '\n';
        return 1;
    }

    std::string demo = options.demo;
    if (demo.empty() && options.scene.empty()) {
        std::string own = options.level ? DemoScriptFile(options.contentDir, *options.level)
                                        : StartDemoScriptFile(options.contentDir);
        // The error code keeps the check from throwing; a script that is not there leaves `demo`
        // empty, and the run goes on with a plain scene.
        std::error_code ec;
        if (std::filesystem::is_regular_file(own, ec)) demo = own;
    }
    if (!demo.empty()) {
        DemoScript script;
        DemoResult result{};
        DemoScriptPlayer player(runtime, options.demoSeconds);
        // Play runs only if the script loaded, and either one leaves its reason in `error`. This
        // return skips Finish, so a recording made meanwhile has no "end" line.
        if (!DemoScript::Load(demo, script, error) || !player.Play(script, result, error)) {
            err << "hushhouse: " << error << '\n';
            return 1;
        }
        if (!options.record.empty()) recorder.Finish();
        return 0;
    }

    if (!LoadPlayScene(runtime, options, configured, error)) {
        err << "hushhouse: " << error << '\n';
        return 1;
    }
    Log("Play: scene \"" + runtime.activeScene().name + "\" for " + Fixed(options.seconds, 2) +
        " s of simulated time");
    RunFor(runtime, options.seconds);
    Log("Play: over at " + Fixed(Time::unscaledTime, 2) + " s");
    if (!options.record.empty()) recorder.Finish();
    return 0;
}

void BuildDemoScene(Runtime& runtime) {
    runtime.activeScene().name = "BuiltInDemo";
    // The beacon waits switched off until the countdown ends.
    SceneObject& beacon = runtime.CreateObject("Beacon");
    beacon.SetActive(false);
    auto* blinking = beacon.AddComponent<DemoBeacon>();
    blinking->repeatSeconds = 0.4f;
    blinking->blinks = 4;

    SceneObject& clock = runtime.CreateObject("Countdown");
    auto* countdown = clock.AddComponent<DemoCountdown>();
    countdown->from = 3;
    countdown->stepSeconds = 1;
    countdown->target = &beacon;
}

}  // namespace hh::app
