// A frame of the house as the window shows it, at 1280 x 720 drawn offscreen by the OpenGL
// renderer: level 2 of content/scenes/GamePlay.json started, the neighbour on his rounds, the
// night's lamps and the game's canvas, the player turning on the spot. BM_HouseFrame is the
// runtime's frame plus drawing, with the GPU waited for; its counters split it into
// simulation_ms and draw_ms.
//
// With Mesa's software renderer the figures depend on its threads: two (LP_NUM_THREADS=2) unless
// the environment says otherwise, as in render_bench.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>

#include "bench/GameRuntime.h"
#include "bench/OffscreenGl.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace hh {
namespace {

struct HouseBench {
    bench::OffscreenGl gl;
    bench::GameRuntime game;
    SceneObject* player = nullptr;

    HouseBench() {
        if (gl.renderer && game.StartLevel("GamePlay", 2, 1)) player = game.runtime.FindByPath("Player");
    }
};

HouseBench& Bench() {
    static HouseBench bench;
    return bench;
}

void BM_HouseFrame(benchmark::State& state) {
    HouseBench& b = Bench();
    if (!b.player) {
        state.SkipWithError(("cannot draw the house: " + b.gl.error + b.game.error).c_str());
        return;
    }
    double simulation = 0, draw = 0;
    int frame = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        b.player->transform().SetEulerAngles({0, 40 * std::sin(++frame * 0.05f), 0});
        b.game.runtime.Frame(1.0 / 60);
        // The sight test logs what it sees; the capture must not grow without end.
        LogSinks::ClearCaptured();
        auto simulated = std::chrono::steady_clock::now();
        b.gl.Draw();
        auto drawn = std::chrono::steady_clock::now();
        simulation += bench::Milliseconds(simulated - start);
        draw += bench::Milliseconds(drawn - simulated);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["simulation_ms"] = simulation / n;
    state.counters["draw_ms"] = draw / n;
    state.counters["draw_calls"] = b.gl.renderer->stats().drawCalls;
    state.counters["triangles"] = b.gl.renderer->stats().triangles;
}
BENCHMARK(BM_HouseFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace hh

BENCHMARK_MAIN();
