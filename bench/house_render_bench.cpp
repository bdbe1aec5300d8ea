// A frame of the house as the window shows it, at 1280 x 720 drawn offscreen by the OpenGL
// renderer: level 2 of content/scenes/GamePlay.json started, the neighbour on his rounds, the
// night's lamps and the game's canvas, the player turning on the spot. BM_HouseFrame is the
// runtime's frame plus drawing, with the GPU waited for; its counters split it into
// simulation_ms and draw_ms. The house's rooms are combined into a mesh a material when the scene
// starts (CombineMeshes); BM_HouseFrameUncombined, run after it, takes the combinations away and
// switches the pieces' own renderers back on, for the same frame drawn piece by piece.
//
// BM_HouseFrameScaled draws the hall's view (1) at render scales of 100, 85, 70 and 50 percent
// and the start's (0) at 70 and 50 (Screen::SetRenderScale): the world smaller, stretched to the
// frame, the canvas at full size. draw_cpu_ms is the processor time of the whole process while
// drawing (the renderer's threads included): on a busy machine it wanders less than the
// wall-clock draw_ms. submit_ms is the part of draw_ms spent in GlRenderer::Render, before the
// wait for the GPU; below full scale it holds the wait for the world's frame, which the stretch
// reads.
//
// BM_HouseFramePresented is the frame as the window gets it, up to the buffer swap, at render
// scales of 100, 70 and 50 percent from both views: drawn apart and copied onto the window (0, as
// `Render` and `Present` do) or drawn into the window in place (1, `RenderToWindow`).
//
// With Mesa's software renderer the figures depend on its threads: two (LP_NUM_THREADS=2) unless
// the environment says otherwise, as in render_bench.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <string>
#include <vector>

#include "bench/GameRuntime.h"
#include "bench/OffscreenGl.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "game/effects/CombineMeshes.h"

namespace hh {
namespace {

struct HouseBench {
    bench::OffscreenGl gl;
    bench::GameRuntime game;
    SceneObject* player = nullptr;

    HouseBench() {
        if (gl.renderer && game.StartLevel("GamePlay", 2, 1)) player = game.runtime.FindByPath("Player");
        // Two seconds of frames before any is timed: the renderer compiles its programs and cuts
        // still surfaces along the rooms only once they have stood for a while, so the first
        // benchmark would otherwise time a house that later ones never see.
        for (int i = 0; player && i < 120; ++i) {
            game.runtime.Frame(1.0 / 60);
            gl.Draw();
        }
        LogSinks::ClearCaptured();
    }
};

HouseBench& Bench() {
    static HouseBench bench;
    return bench;
}

// Where the player looks from: 0, the level's start in the street; 1, the hall, looking through
// the house towards the corridor, where most of the house is in view.
void PlacePlayer(benchmark::State& state, HouseBench& b) {
    static const Vector3 start = b.player->transform().position();
    b.player->transform().SetPosition(state.range(0) == 1 ? Vector3(0, 1, 2) : start);
}

// How a benchmark's frame is drawn: into the renderer's own frame, or as a window gets it.
enum class Drawing { Own, Copied, InPlace };

void RunFrames(benchmark::State& state, HouseBench& b, Drawing drawing = Drawing::Own) {
    PlacePlayer(state, b);
    double simulation = 0, draw = 0, submit = 0, drawCalls = 0, triangles = 0, processCpu = 0;
    auto cpuNow = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
    };
    int frame = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        b.player->transform().SetEulerAngles({0, 40 * std::sin(++frame * 0.05f), 0});
        b.game.runtime.Frame(1.0 / 60);
        // The sight test logs what it sees; the capture must not grow without end.
        LogSinks::ClearCaptured();
        auto simulated = std::chrono::steady_clock::now();
        const double cpuBefore = cpuNow();
        if (drawing == Drawing::Own) {
            b.gl.Draw();
        } else {
            b.gl.DrawToWindow(drawing == Drawing::InPlace);
        }
        processCpu += cpuNow() - cpuBefore;
        auto drawn = std::chrono::steady_clock::now();
        simulation += bench::Milliseconds(simulated - start);
        draw += bench::Milliseconds(drawn - simulated);
        drawCalls += b.gl.renderer->stats().drawCalls;
        submit += b.gl.renderer->stats().cpuMilliseconds;
        triangles += b.gl.renderer->stats().triangles;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["simulation_ms"] = simulation / n;
    state.counters["draw_ms"] = draw / n;
    state.counters["draw_cpu_ms"] = processCpu / n;
    state.counters["submit_ms"] = submit / n;
    // Averaged over the frames: the view sweeps, and the last frame alone says little.
    state.counters["draw_calls"] = drawCalls / n;
    state.counters["triangles"] = triangles / n;
}

// The bench's house, or null with the benchmark skipped where it cannot be drawn.
HouseBench* House(benchmark::State& state) {
    HouseBench& b = Bench();
    if (b.player) return &b;
    state.SkipWithError(("cannot draw the house: " + b.gl.error + b.game.error).c_str());
    return nullptr;
}

// Frames with the world at the benchmark's second argument's percent of the frame.
void ScaledFrames(benchmark::State& state, Drawing drawing) {
    HouseBench* b = House(state);
    if (!b) return;
    Screen::SetRenderScale(static_cast<float>(state.range(1)) / 100);
    RunFrames(state, *b, drawing);
    Screen::SetRenderScale(1);
}

void BM_HouseFrame(benchmark::State& state) {
    if (HouseBench* b = House(state)) RunFrames(state, *b);
}
BENCHMARK(BM_HouseFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HouseFrameScaled(benchmark::State& state) {
    ScaledFrames(state, Drawing::Own);
}
BENCHMARK(BM_HouseFrameScaled)
    ->Args({0, 70})
    ->Args({0, 50})
    ->Args({1, 100})
    ->Args({1, 85})
    ->Args({1, 70})
    ->Args({1, 50})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_HouseFramePresented(benchmark::State& state) {
    ScaledFrames(state, state.range(2) == 1 ? Drawing::InPlace : Drawing::Copied);
}
BENCHMARK(BM_HouseFramePresented)
    ->ArgsProduct({{0, 1}, {100, 70, 50}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_HouseFrameUncombined(benchmark::State& state) {
    HouseBench* house = House(state);
    if (!house) return;
    HouseBench& b = *house;
    static bool undone = false;
    for (CombineMeshes* combining : b.game.runtime.FindObjectsOfType<CombineMeshes>()) {
        if (undone) break;
        std::vector<MeshRenderer*> renderers;
        combining->gameObject().GetComponentsInChildren(renderers);
        for (MeshRenderer* r : renderers) {
            if (r->gameObject().name == CombineMeshes::kChildName) {
                b.game.runtime.Destroy(&r->gameObject());
            } else {
                r->SetEnabled(true);
            }
        }
    }
    undone = true;
    b.game.runtime.Step();
    RunFrames(state, b);
}
BENCHMARK(BM_HouseFrameUncombined)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace hh

BENCHMARK_MAIN();
