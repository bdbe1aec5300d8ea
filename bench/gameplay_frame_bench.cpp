// One frame of a gameplay scene with level 2 started, the test scene (GamePlayTest.json) and the
// house (GamePlay.json):
// every component's hooks, the physics steps, the navigation crowd, animation, audio and the
// user interface, as the game runs them. Two moments of the level: the neighbour patrolling his
// route while the player stands far off, and the neighbour chasing a player in plain sight (his
// sight tests every frame; the catch distance set to 0 so that the chase never ends).
//
//     gameplay_frame_bench --benchmark_repetitions=5 --benchmark_min_time=1
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/navigation/NavMeshWorld.h"
#include "engine/physics/Physics.h"
#include "game/RegisterGame.h"
#include "game/gameplay/NeighbourController.h"
#include "game/gameplay/ScriptManager.h"

namespace hh {
namespace {

// Level 2 of `scene`, started and run for two seconds; false with the reason when it fails.
bool StartLevelTwo(Runtime& runtime, const char* scene, std::string& error) {
    runtime.Get<NavMeshWorld>();
    SceneManager& scenes = runtime.Get<SceneManager>();
    if (!scenes.Configure(HH_CONTENT_DIR, error)) return false;
    Prefs::SetInt("level", 2);
    if (!scenes.LoadNow(scene, error)) return false;
    runtime.Step();
    auto* manager = runtime.FindObjectOfType<ScriptManager>();
    if (!manager) {
        error = "no ScriptManager in the scene";
        return false;
    }
    manager->StartLevel();
    runtime.Advance(2);
    return true;
}

void RunFrames(benchmark::State& state, Runtime& runtime) {
    for (auto _ : state) {
        runtime.Step();
        // The sight test logs what it sees; the capture must not grow without end.
        LogSinks::ClearCaptured();
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_GameplayFramePatrol(benchmark::State& state, const char* scene) {
    RegisterEverything(TypeRegistry::Instance());
    Prefs::OpenInMemory();
    Runtime runtime;
    std::string error;
    if (!StartLevelTwo(runtime, scene, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    RunFrames(state, runtime);
}

void BM_GameplayFrameChase(benchmark::State& state, const char* scene) {
    RegisterEverything(TypeRegistry::Instance());
    Prefs::OpenInMemory();
    Runtime runtime;
    std::string error;
    if (!StartLevelTwo(runtime, scene, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    SceneObject* neighbour = runtime.FindByPath("Neighbour");
    SceneObject* player = runtime.FindByPath("Player");
    auto* ai = neighbour ? neighbour->GetComponent<NeighbourController>() : nullptr;
    if (!ai || !player) {
        state.SkipWithError("no neighbour or player in the scene");
        return;
    }
    ai->caughtRange = 0;
    Vector3 near = neighbour->transform().position() + Vector3(0, 1, -7);
    player->transform().SetPosition(near);
    Physics::SyncTransforms();
    runtime.Step();
    if (!ai->followingPlayer()) {
        state.SkipWithError("the neighbour does not chase the player");
        return;
    }
    RunFrames(state, runtime);
}

BENCHMARK_CAPTURE(BM_GameplayFramePatrol, TestScene, "GamePlayTest")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GameplayFrameChase, TestScene, "GamePlayTest")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GameplayFramePatrol, House, "GamePlay")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hh

BENCHMARK_MAIN();
