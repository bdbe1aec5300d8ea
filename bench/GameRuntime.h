#pragma once

// For benchmarks of the game's own scenes: a runtime set up as the program sets one up.

#include <string>

#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TypeRegistry.h"
#include "engine/navigation/NavMeshWorld.h"
#include "game/RegisterGame.h"
#include "game/gameplay/ScriptManager.h"

namespace hh::bench {

// Every type registered, the preferences in memory, the navigation world listening for scene
// loads (so each load bakes its mesh) and the game's build settings read from its content.
struct GameRuntime {
    GameRuntime() {
        RegisterEverything(TypeRegistry::Instance());
        Prefs::OpenInMemory();
        runtime.Get<NavMeshWorld>();
        configured = runtime.Get<SceneManager>().Configure(HH_CONTENT_DIR, error);
    }
    ~GameRuntime() { Prefs::Close(); }
    GameRuntime(const GameRuntime&) = delete;
    GameRuntime& operator=(const GameRuntime&) = delete;

    // Stores `level`, loads `scene`, runs its first frame, starts the level as the objective's OK
    // does and lets it run for `seconds`; false, with the reason in `error`, when it cannot.
    bool StartLevel(const char* scene, int level, double seconds) {
        if (!configured) return false;
        Prefs::SetInt("level", level);
        if (!runtime.Get<SceneManager>().LoadNow(scene, error)) return false;
        runtime.Step();
        auto* manager = runtime.FindObjectOfType<ScriptManager>();
        if (!manager) {
            error = "no ScriptManager in the scene";
            return false;
        }
        manager->StartLevel();
        runtime.Advance(seconds);
        return true;
    }

    Runtime runtime;
    std::string error;
    bool configured = false;
};

// Steps `runtime` a frame an iteration and counts frames a second. The game logs what its sight
// tests see; the capture is cleared each frame so that it does not grow without end.
inline void RunFrames(benchmark::State& state, Runtime& runtime) {
    for (auto _ : state) {
        runtime.Step();
        LogSinks::ClearCaptured();
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace hh::bench
