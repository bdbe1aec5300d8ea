// The gameplay workload: the house (GamePlay.json) with level 2 started, the neighbour
// patrolling with his sight ray and his path, the doors' and hiding places' trigger volumes, the
// level manager typing its objective, and the player walked by his own controller along a route
// through the rooms and back, so he keeps crossing door and hiding-place triggers. The neighbour
// never catches (his catch range is 0), so the run goes on for as long as it is timed.
//
// At x10 the house with its doors, hiding places, neighbour and player is cloned nine times
// beside the first, each player walking the route of his own house: ten neighbours in one crowd
// on one navigation mesh, ten times the colliders and triggers in one physics world.
//
// Besides the frame it prints the share of the frame spent in the physics step and in the
// navigation crowd (timed by systems put either side of theirs) and the route legs walked per
// player. The mover's share is BM_WorkloadMoverCall's time times the number of players over the
// frame.
//
//     workload_bench --benchmark_repetitions=5 --benchmark_min_time=2
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/navigation/NavMeshWorld.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/RegisterGame.h"
#include "game/gameplay/NeighbourController.h"
#include "game/gameplay/ScriptManager.h"
#include "kits/player/PlayerController.h"

namespace hh {
namespace {

using Clock = std::chrono::steady_clock;

// The route, walked from the first point to the last and back: the hall past the living-room
// and study doors, the corridor, the dining room past its table, through the open doorway into
// the kitchen, past the pantry and to the kitchen door.
constexpr float kRoute[][2] = {{-1.2f, 6.2f}, {-1.8f, 8}, {-1.8f, 12}, {1, 12}, {6, 12},
                               {10, 10},      {10, 6},    {10, 2.5f},  {6, 5},  {4.2f, 4.6f}};
constexpr int kRoutePoints = static_cast<int>(std::size(kRoute));
constexpr float kArrivedMetres = 0.4f;
// Between the houses of the copies: wider and deeper than a house with its yard and garden.
constexpr Vector3 kHouseSpacing{40, 0, 70};
// A player held up this long (another player in a doorway, coming the other way) turns back.
constexpr int kStuckFrames = 30;

// Adds up the time between a start and a stop, called from systems the bench puts in the frame.
struct Stopwatch {
    Clock::time_point began;
    double seconds = 0;
    void Start() { began = Clock::now(); }
    void Stop() { seconds += std::chrono::duration<double>(Clock::now() - began).count(); }
};

// One player on the route and the object whose yaw his controller walks by.
struct Walker {
    SceneObject* player = nullptr;
    SceneObject* heading = nullptr;
    int target = 0;
    int step = 1;  // +1 out, -1 back
    int legs = 0;
    Vector3 last{0};
    int stillFrames = 0;
    Vector3 offset{0};  // of his house from the first

    [[nodiscard]] Vector3 Point(int i) const { return offset + Vector3(kRoute[i][0], 0, kRoute[i][1]); }
};

struct Workload {
    Runtime runtime;
    std::string error;
    std::vector<Walker> walkers;
    Stopwatch physics, crowd;

    explicit Workload(int copies) {
        RegisterEverything(TypeRegistry::Instance());
        Prefs::OpenInMemory();
        // Systems run in the order they were added within a phase: a stopwatch either side of
        // the physics world's and the navigation world's own.
        runtime.AddSystem(FramePhase::FixedStep, [this] { physics.Start(); });
        runtime.Get<PhysicsWorld>();
        runtime.AddSystem(FramePhase::FixedStep, [this] { physics.Stop(); });
        runtime.AddSystem(FramePhase::Navigation, [this] { crowd.Start(); });
        runtime.Get<NavMeshWorld>();
        runtime.AddSystem(FramePhase::Navigation, [this] { crowd.Stop(); });
        if (!runtime.Get<SceneManager>().Configure(HH_CONTENT_DIR, error)) return;
        Prefs::SetInt("level", 2);
        if (!runtime.Get<SceneManager>().LoadNow("GamePlay", error)) return;
        runtime.Step();
        auto* manager = runtime.FindObjectOfType<ScriptManager>();
        SceneObject* player = runtime.FindByPath("Player");
        if (!manager || !player || !runtime.FindByPath("Neighbour")) {
            error = "the house lacks its manager, player or neighbour";
            return;
        }
        manager->StartLevel();
        runtime.Advance(1);
        // The copies: the house with its doors, hiding places, waypoints, neighbour and player,
        // cloned as one group so that each neighbour walks his own house's route and watches its
        // player, laid out five to a row; then the navigation mesh is baked over all of them.
        SceneObject& group = runtime.CreateObject("Copy");
        const char* const parts[] = {"House", "Doors", "HidingSpots", "Waypoints", "Neighbour", "Player"};
        for (const char* name : parts) runtime.FindByPath(name)->transform().SetParent(&group.transform());
        std::vector<SceneObject*> players{player};
        std::vector<Vector3> offsets{Vector3(0)};
        for (int i = 1; i < copies; ++i) {
            const Vector3 offset(kHouseSpacing.x * static_cast<float>(i % 5), 0,
                                 kHouseSpacing.z * static_cast<float>(i / 5));
            SceneObject* copy = Instantiate(group, offset, Quaternion(1, 0, 0, 0));
            players.push_back(&copy->transform().Find("Player")->gameObject());
            offsets.push_back(offset);
        }
        for (const char* name : parts) group.transform().Find(name)->SetParent(nullptr);
        if (copies > 1 && !runtime.Get<NavMeshWorld>().Bake(runtime.Get<NavMeshWorld>().settings(), error))
            return;
        for (int i = 0; i < copies; ++i) {
            SceneObject* p = players[static_cast<std::size_t>(i)];
            const int start = (i * 3) % kRoutePoints;
            Walker w;
            w.player = p;
            w.offset = offsets[static_cast<std::size_t>(i)];
            w.heading = &runtime.CreateObject("Heading");
            w.step = start + 1 < kRoutePoints ? 1 : -1;
            w.target = start + w.step;
            p->transform().SetPosition(w.Point(start) + Vector3(0, 1.05f, 0));
            if (auto* controller = p->GetComponent<PlayerController>())
                controller->cameraTransform = &w.heading->transform();
            walkers.push_back(w);
        }
        for (auto* ai : runtime.FindObjectsOfType<NeighbourController>()) ai->caughtRange = 0;
        Physics::SyncTransforms();
        Input::SetAxis("Vertical", 1);
        runtime.Step();
    }
    ~Workload() {
        Input::SetAxis("Vertical", 0);
        Prefs::Close();
    }
    Workload(const Workload&) = delete;
    Workload& operator=(const Workload&) = delete;

    // Turns each player's heading towards his next route point, turning back at either end.
    void Steer() {
        for (Walker& w : walkers) {
            const Vector3 p = w.player->transform().position();
            Vector3 to = w.Point(w.target) - p;
            to.y = 0;
            w.stillFrames = glm::length(p - w.last) < 1e-3f ? w.stillFrames + 1 : 0;
            w.last = p;
            const bool arrived = glm::length(to) < kArrivedMetres;
            if (arrived || w.stillFrames > kStuckFrames) {
                if (w.target + w.step < 0 || w.target + w.step >= kRoutePoints || !arrived) w.step = -w.step;
                w.target += w.step;
                w.legs += arrived;
                w.stillFrames = 0;
                to = w.Point(w.target) - p;
                to.y = 0;
            }
            const float yaw = glm::degrees(std::atan2(to.x, to.z));
            w.heading->transform().SetEulerAngles({0, yaw, 0});
        }
    }

    [[nodiscard]] int Legs() const {
        int legs = 0;
        for (const Walker& w : walkers) legs += w.legs;
        return legs;
    }
};

void BM_Workload(benchmark::State& state) {
    Workload work(static_cast<int>(state.range(0)));
    if (!work.error.empty()) {
        state.SkipWithError(work.error.c_str());
        return;
    }
    work.physics.seconds = work.crowd.seconds = 0;
    const Clock::time_point began = Clock::now();
    for (auto _ : state) {
        work.Steer();
        work.runtime.Step();
        LogSinks::ClearCaptured();
    }
    const double total = std::chrono::duration<double>(Clock::now() - began).count();
    state.counters["step_share"] = work.physics.seconds / total;
    state.counters["crowd_share"] = work.crowd.seconds / total;
    // Route legs walked per player: a player stuck against a wall shows up here as a number near 0.
    state.counters["legs_per_player"] =
        static_cast<double>(work.Legs()) / static_cast<double>(work.walkers.size());
}
BENCHMARK(BM_Workload)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

// The mover's share: one player's Move, as his controller calls it (2 m/s along the route with
// the controller's gravity), timed alone in the same house; the share is that time times the
// number of players over the frame.
void BM_WorkloadMoverCall(benchmark::State& state) {
    Workload work(static_cast<int>(state.range(0)));
    if (!work.error.empty()) {
        state.SkipWithError(work.error.c_str());
        return;
    }
    // Walk the route with the controller off, so only the bench calls Move.
    Walker& w = work.walkers.front();
    w.player->GetComponent<PlayerController>()->SetEnabled(false);
    auto* mover = w.player->GetComponent<CharacterMover>();
    const float dt = 1.0f / 60;
    for (auto _ : state) {
        work.Steer();
        const Vector3 f = w.heading->transform().forward();
        benchmark::DoNotOptimize(mover->Move(Vector3(f.x * 2 * dt, -9.81f * dt * dt, f.z * 2 * dt)));
    }
}
BENCHMARK(BM_WorkloadMoverCall)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hh

BENCHMARK_MAIN();
