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
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/navigation/NavMeshWorld.h"
#include "engine/platform/Window.h"
#include "engine/render/Screen.h"
#include "engine/render/gl/GlRenderer.h"
#include "game/RegisterGame.h"
#include "game/gameplay/ScriptManager.h"

namespace hh {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

struct HouseBench {
    Runtime runtime;
    std::unique_ptr<Window> window;
    std::unique_ptr<GlRenderer> renderer;
    SceneObject* player = nullptr;
    std::string error;

    HouseBench() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("LP_NUM_THREADS", "2", 0);
        WindowOptions options;
        options.hidden = true;
        options.width = 64;
        options.height = 64;
        window = Window::Open(options, error);
        if (window) renderer = GlRenderer::Create(error);
        if (!renderer) return;
        Screen::SetResolution(kWidth, kHeight, false);
        RegisterEverything(TypeRegistry::Instance());
        Prefs::OpenInMemory();
        runtime.Get<NavMeshWorld>();
        SceneManager& scenes = runtime.Get<SceneManager>();
        Prefs::SetInt("level", 2);
        if (!scenes.Configure(HH_CONTENT_DIR, error) || !scenes.LoadNow("GamePlay", error)) {
            renderer.reset();
            return;
        }
        runtime.Step();
        if (auto* manager = runtime.FindObjectOfType<ScriptManager>()) manager->StartLevel();
        runtime.Advance(1);
        player = runtime.FindByPath("Player");
    }
};

HouseBench& Bench() {
    static HouseBench bench;
    return bench;
}

double Milliseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void BM_HouseFrame(benchmark::State& state) {
    HouseBench& b = Bench();
    if (!b.renderer || !b.player) {
        state.SkipWithError(("cannot draw the house: " + b.error).c_str());
        return;
    }
    double simulation = 0, draw = 0;
    int frame = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        b.player->transform().SetEulerAngles({0, 40 * std::sin(++frame * 0.05f), 0});
        b.runtime.Frame(1.0 / 60);
        // The sight test logs what it sees; the capture must not grow without end.
        LogSinks::ClearCaptured();
        auto simulated = std::chrono::steady_clock::now();
        b.renderer->Render(kWidth, kHeight);
        b.renderer->Finish();
        auto drawn = std::chrono::steady_clock::now();
        simulation += Milliseconds(simulated - start);
        draw += Milliseconds(drawn - simulated);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["simulation_ms"] = simulation / n;
    state.counters["draw_ms"] = draw / n;
    state.counters["draw_calls"] = b.renderer->stats().drawCalls;
    state.counters["triangles"] = b.renderer->stats().triangles;
}
BENCHMARK(BM_HouseFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace hh

BENCHMARK_MAIN();
