// Drive input as the program reads it from its standard input: lines split, trimmed and skipped
// when blank or comments, each parsed (nesting bounded), checked and dispatched to its command on
// a fresh game with the drive tests' scene loaded. Every request gets one answer, never a crash.
//
// The session runs with the engine's types, the advertising kit and the program's diagnostic
// types; the game's own are not built here (the fuzz build is the engine's, see
// docs/reliability.md), so a `load` of a game scene answers its error like any other bad request.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "app/DemoBeacon.h"
#include "app/DemoCountdown.h"
#include "app/DriveProbe.h"
#include "app/DriveSession.h"
#include "engine/RegisterEngine.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TypeRegistry.h"

namespace {

void RegisterTypes() {
    hh::TypeRegistry& registry = hh::TypeRegistry::Instance();
    hh::RegisterEngine(registry);
    registry.Add<hh::app::DriveProbe>("DriveProbe");
    registry.Add<hh::app::DemoCountdown>("DemoCountdown");
    registry.Add<hh::app::DemoBeacon>("DemoBeacon");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = (RegisterTypes(), true);
    (void)registered;
    // A new runtime puts every process-wide static back, so one input cannot leave state that
    // makes a later one fail: a crash is reproduced by its input alone.
    hh::Runtime runtime;
    hh::Prefs::OpenInMemory();
    std::string error;
    if (!runtime.Get<hh::SceneManager>().Configure(HH_DRIVE_CONTENT_DIR, error)) return 0;
    // A few frames a request reach every frame-driven path of the test scene (its countdown runs
    // in one second); the program's million would let one `step` cost seconds of fuzzing.
    hh::app::DriveSession session(runtime, "", /*maxFramesPerRequest=*/100);
    (void)session.Answer(R"({"cmd":"load","scene":"DriveTest"})");

    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::ostringstream out;
    session.Run(in, out);
    hh::LogSinks::ClearCaptured();
    return 0;
}
