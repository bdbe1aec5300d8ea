// One frame of a gameplay scene with level 2 started, the test scene (GamePlayTest.json) and the
// house (GamePlay.json; also level 8, in the storm):
// every component's hooks, the physics steps, the navigation crowd, animation, audio and the
// user interface, as the game runs them. Two moments of the level: the neighbour patrolling his
// route while the player stands far off, and the neighbour chasing a player in plain sight (his
// sight tests every frame; the catch distance set to 0 so that the chase never ends).
//
//     gameplay_frame_bench --benchmark_repetitions=5 --benchmark_min_time=1
#include <benchmark/benchmark.h>

#include <string>

#include "bench/GameRuntime.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Physics.h"
#include "game/gameplay/NeighbourController.h"

namespace hh {
namespace {

void BM_GameplayFramePatrol(benchmark::State& state, const char* scene) {
    bench::GameRuntime game;
    if (!game.StartLevel(scene, 2, 2)) {
        state.SkipWithError(game.error.c_str());
        return;
    }
    bench::RunFrames(state, game.runtime);
}

// A later level of the house: level 8 has the storm (lightning, two rain emitters over the player)
// and the neighbour patrolling the garden.
void BM_GameplayFrameInLevel(benchmark::State& state, const char* scene, int level) {
    bench::GameRuntime game;
    if (!game.StartLevel(scene, level, 2)) {
        state.SkipWithError(game.error.c_str());
        return;
    }
    bench::RunFrames(state, game.runtime);
}

void BM_GameplayFrameChase(benchmark::State& state, const char* scene) {
    bench::GameRuntime game;
    if (!game.StartLevel(scene, 2, 2)) {
        state.SkipWithError(game.error.c_str());
        return;
    }
    Runtime& runtime = game.runtime;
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
    bench::RunFrames(state, runtime);
}

BENCHMARK_CAPTURE(BM_GameplayFramePatrol, TestScene, "GamePlayTest")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GameplayFrameChase, TestScene, "GamePlayTest")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GameplayFramePatrol, House, "GamePlay")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GameplayFrameInLevel, HouseStormLevel8, "GamePlay", 8)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hh

BENCHMARK_MAIN();
