// Loading the house (content/scenes/GamePlay.json, and its level-1 variant) as `play --level N`
// does: every template and level file read, every object and component built and woken, and the
// navigation mesh baked from the navStatic colliders before any Start. The goal is under 50 ms.
// The bake alone, again on the loaded house, shows how much of that it takes.
//
//     house_load_bench --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench/GameRuntime.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/navigation/NavMeshWorld.h"

namespace hh {
namespace {

void LoadHouse(benchmark::State& state, const char* scene, int level) {
    bench::GameRuntime house;
    if (!house.configured) {
        state.SkipWithError(house.error.c_str());
        return;
    }
    SceneManager& scenes = house.runtime.Get<SceneManager>();
    Prefs::SetInt("level", level);
    std::string error;
    const auto emptyFile = std::filesystem::temp_directory_path() / "hh_bench_house_empty.json";
    std::ofstream(emptyFile) << "{\"name\": \"Empty\", \"objects\": []}";
    const std::string empty = emptyFile.string();
    for (auto _ : state) {
        // Taking the previous copy down is not part of the figure.
        state.PauseTiming();
        house.runtime.Step();
        LogSinks::ClearCaptured();
        if (!scenes.LoadFileNow(empty, error)) state.SkipWithError(error.c_str());
        state.ResumeTiming();
        if (!scenes.LoadNow(scene, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    state.counters["polygons"] = house.runtime.Get<NavMeshWorld>().polygonCount();
    std::filesystem::remove(emptyFile);
}

void BM_LoadGamePlayWithNavMeshBake(benchmark::State& state) {
    LoadHouse(state, "GamePlay", 2);
}
void BM_LoadGamePlayLevel1WithNavMeshBake(benchmark::State& state) {
    LoadHouse(state, "GamePlayLevel1", 1);
}

void BM_BakeGamePlayNavMesh(benchmark::State& state) {
    bench::GameRuntime house;
    std::string error;
    if (!house.configured || !house.runtime.Get<SceneManager>().LoadNow("GamePlay", error)) {
        state.SkipWithError((house.error + error).c_str());
        return;
    }
    NavMeshWorld& nav = house.runtime.Get<NavMeshWorld>();
    const NavBakeSettings settings = nav.settings();
    for (auto _ : state) {
        if (!nav.Bake(settings, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    state.counters["polygons"] = nav.polygonCount();
}

BENCHMARK(BM_LoadGamePlayWithNavMeshBake)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadGamePlayLevel1WithNavMeshBake)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BakeGamePlayNavMesh)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hh

BENCHMARK_MAIN();
