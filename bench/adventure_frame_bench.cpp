// One frame of the third-person adventure (Adventure.json): the character's controller, root
// motion and figure, the follow camera, the car's wheels, the glider, the enemy waves hunting
// across the meadow, the crosshair's aim ray and the physics, as the game runs them. Two moments:
// the character walking north from the start, and the character driving the car up the road.
//
//     adventure_frame_bench --benchmark_repetitions=5 --benchmark_min_time=1
#include <benchmark/benchmark.h>

#include "bench/GameRuntime.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "game/gameplay/CharacterControl.h"

namespace hh {
namespace {

bool LoadAdventure(bench::GameRuntime& game, benchmark::State& state) {
    if (!game.configured || !game.runtime.Get<SceneManager>().LoadNow("Adventure", game.error)) {
        state.SkipWithError(game.error.c_str());
        return false;
    }
    game.runtime.Advance(3);  // the enemies are out
    return true;
}

void BM_AdventureFrameWalking(benchmark::State& state) {
    bench::GameRuntime game;
    if (!LoadAdventure(game, state)) return;
    Input::PressKey(KeyCode::W);
    bench::RunFrames(state, game.runtime);
    Input::Reset();
}

void BM_AdventureFrameDriving(benchmark::State& state) {
    bench::GameRuntime game;
    if (!LoadAdventure(game, state)) return;
    auto* character = game.runtime.FindObjectOfType<CharacterControl>();
    SceneObject* car = game.runtime.FindByPath("Car");
    if (!character || !car) {
        state.SkipWithError("no character or car in the scene");
        return;
    }
    character->currCar = car;
    character->GetInCar();
    game.runtime.Advance(5);
    Input::TapButton("Jump");  // off with the handbrake
    game.runtime.Step(2);
    Input::PressKey(KeyCode::W);
    bench::RunFrames(state, game.runtime);
    Input::Reset();
}

BENCHMARK(BM_AdventureFrameWalking)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AdventureFrameDriving)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hh

BENCHMARK_MAIN();
