/*
 * Runs the game in a window on the wall clock and supplies the drive protocol's offscreen
 * screenshots. RunPlayWindow sets up engine and sound, attaches the platform to the runtime,
 * starts the recorder if asked, loads the scene and hands control to the platform's loop until
 * play is over. Missing build settings or sound are only logged; without a window it plays
 * headless.
 */
#include "app/WindowPlay.h"

#include <ostream>

#include "app/DriveSession.h"
#include "app/EngineSetup.h"
#include "app/InputRecording.h"
#include "app/NumberText.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SdlAudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/OffscreenCapture.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowPlatform.h"

namespace hh::app {

namespace {

// Prints the log's events (and its details too, when asked) on a stream while it lives.
class LogPrinter {
public:
    // The sink keeps a reference to `out`, so the stream must outlive this object.
    LogPrinter(std::ostream& out, bool withDetails) {
        sink_ = LogSinks::AttachSink(
            [&out](std::string_view line) {
                out << line << '\n';
                // Flushed line by line, so that the log is complete up to the last line even if
                // the program dies.
                out.flush();
            },
            withDetails);
    }
    ~LogPrinter() { LogSinks::DetachSink(sink_); }
    // A copy would detach the same sink a second time.
    LogPrinter(const LogPrinter&) = delete;
    LogPrinter& operator=(const LogPrinter&) = delete;

private:
    int sink_ = 0;
};

}  // namespace

bool WindowWanted() {
    return Window::DisplayAvailable();
}

int RunPlayWindow(const PlayOptions& options, std::ostream& out, std::ostream& err) {
    // Declared before the runtime and so destroyed after it: lines logged during setup and
    // teardown are printed too.
    LogPrinter printed(out, options.verbose);
    std::string error;
    auto platform = WindowPlatform::Open({}, error);
    if (!platform) {
        err << "hushhouse: no window: " << error << '\n';
        return RunPlayDemo(options, out, err);
    }

    Runtime runtime;
    // The platform lets go of the runtime before it ends, whichever way this returns.
    struct Detach {
        WindowPlatform& platform;
        ~Detach() { platform.Detach(); }
    } detach{*platform};
    // The log capture serves the drive protocol only; a long game must not pile it up.
    runtime.AddSystem(FramePhase::EndOfFrame, [] { LogSinks::ClearCaptured(); });

    DataFolder data(options.dataDir);

    bool configured = SetUpEngine(runtime, options.contentDir, error);
    if (!configured) Log("Play: no build settings (" + error + ")");
    if (auto device = OpenSdlAudioDevice(error)) {
        runtime.Get<AudioSystem>().SetDevice(std::move(device));
    } else {
        Log("Play: no sound (" + error + ")");
    }

    platform->Attach(runtime);
    InputRecorder recorder;
    // Started before LoadPlayScene, so that the load of the first scene goes into the recording.
    if (!options.record.empty() && !recorder.Start(runtime, options.record, error)) {
        err << "hushhouse: " << error << '\n';
        return 1;
    }
    if (!LoadPlayScene(runtime, options, configured, error)) {
        err << "hushhouse: " << error << '\n';
        return 1;
    }
    Log("Play: scene \"" + runtime.activeScene().name +
        "\" in a window (F1: debug overlay, F12: screenshot; the pointer is held while you play, P or Esc "
        "pauses)");
    platform->Run();
    Log("Play: over at " + Fixed(Time::realtimeSinceStartup, 2) + " s");
    // Must come while the runtime still lives, because the end line holds a hash of its state.
    if (!options.record.empty()) recorder.Finish();
    return 0;
}

bool DriveScreenshot(const std::string& file, std::string& error) {
    return CaptureOffscreen(file, 1, error);
}

void InstallDriveScreenshots() {
    DriveSession::SetScreenshotHook(&DriveScreenshot);
    InstallOffscreenCapture();
}

void ShutdownDriveScreenshots() {
    // The hook goes first, so that no request can ask for a screenshot once the context is freed.
    DriveSession::SetScreenshotHook(nullptr);
    ShutdownOffscreen();
}

}  // namespace hh::app
