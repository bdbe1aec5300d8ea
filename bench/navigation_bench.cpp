// Navigation costs: baking the walkable mesh of a 30 x 30 m house floor plan (the bake runs when a
// scene loads, so it adds to the load time), and one frame of a crowd of ten agents walking
// between its rooms.
//
//     navigation_bench --benchmark_repetitions=5 --benchmark_min_time=0.5
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavMeshWorld.h"
#include "tests/engine/navigation/NavTestGeometry.h"

namespace hh {
namespace {

using test::TriangleSoup;

// A wall 3 m high and 0.2 m thick from `a` to `b` (along x or z), with 1.2 m doorways centred at
// the given distances from `a`.
void Wall(TriangleSoup& s, Vector3 a, Vector3 b, std::vector<float> doors) {
    const Vector3 along = glm::normalize(b - a);
    const float length = glm::distance(a, b);
    float from = 0;
    doors.push_back(length + 0.6f);
    for (float door : doors) {
        float to = door - 0.6f;
        if (to > from) {
            Vector3 mid = a + along * ((from + to) / 2);
            Vector3 size = along.x != 0 ? Vector3(to - from, 3, 0.2f) : Vector3(0.2f, 3, to - from);
            s.Box(mid + Vector3(0, 1.5f, 0), size);
        }
        from = door + 0.6f;
    }
}

// Four rooms and a corridor inside outer walls, with doorways between them and to the outside,
// and some furniture: 1 floor, 15 wall pieces, 6 pieces of furniture.
TriangleSoup HousePlan() {
    TriangleSoup s;
    s.Box({0, -0.1f, 0}, {30, 0.2f, 30});
    Wall(s, {-15, 0, -15}, {15, 0, -15}, {15});         // front, with the front door
    Wall(s, {-15, 0, 15}, {15, 0, 15}, {22});           // back, with the back door
    Wall(s, {-15, 0, -15}, {-15, 0, 15}, {});           // west
    Wall(s, {15, 0, -15}, {15, 0, 15}, {});             // east
    Wall(s, {-15, 0, 0}, {-3, 0, 0}, {6});              // living room | study
    Wall(s, {3, 0, 0}, {15, 0, 0}, {6});                // kitchen | dining
    Wall(s, {-3, 0, -15}, {-3, 0, 15}, {7.5f, 22.5f});  // corridor's west side
    Wall(s, {3, 0, -15}, {3, 0, 15}, {7.5f, 22.5f});    // corridor's east side
    s.Box({-13.5f, 1, -7}, {1, 2, 2});                  // wardrobe
    s.Box({-9, 0.4f, -10}, {2, 0.8f, 1});               // sofa
    s.Box({9, 0.375f, 8}, {2, 0.75f, 1.2f});            // dining table
    s.Box({13.6f, 0.45f, -8}, {0.8f, 0.9f, 4});         // kitchen counter
    s.Box({-13.5f, 1, 8}, {1, 2, 2});                   // study cupboard
    s.Box({-8, 0.4f, 10}, {1.6f, 0.8f, 0.8f});          // desk
    return s;
}

// Room centres the crowd walks between.
constexpr std::array<Vector3, 6> kRooms = {Vector3{-9, 0, -7}, Vector3{9, 0, -7},  Vector3{-9, 0, 7},
                                           Vector3{9, 0, 4},   Vector3{0, 0, -10}, Vector3{0, 0, 10}};

void BM_BakeHouse(benchmark::State& state) {
    const TriangleSoup house = HousePlan();
    NavBakeSettings settings;
    settings.cellSize = static_cast<float>(state.range(0)) / 100.0f;
    NavMeshData mesh;
    for (auto _ : state) {
        mesh = NavMeshBuilder::Build(house.vertices, house.indices, settings);
        benchmark::DoNotOptimize(mesh.tile.data());
    }
    if (!mesh.ok()) state.SkipWithError(mesh.error.c_str());
    state.counters["polygons"] = mesh.polygonCount;
    state.counters["cells"] = static_cast<double>(mesh.gridWidth) * mesh.gridDepth;
    state.counters["tileKiB"] = static_cast<double>(mesh.tile.size()) / 1024.0;
}
BENCHMARK(BM_BakeHouse)->Arg(10)->Arg(15)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_CrowdFrameTenAgents(benchmark::State& state) {
    Runtime runtime;
    NavMeshWorld& nav = runtime.Get<NavMeshWorld>();
    const TriangleSoup house = HousePlan();
    std::string error;
    if (!nav.BakeTriangles(house.vertices, house.indices, NavBakeSettings{}, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Without open doorways the agents would only stand at walls.
    if (nav.FindPath(kRooms[0], kRooms[3]).status != NavPathStatus::Complete) {
        state.SkipWithError("the house's doorways are closed");
        return;
    }
    std::vector<NavAgent*> agents;
    for (int i = 0; i < 10; ++i) {
        SceneObject& o = runtime.CreateObject("Agent");
        o.transform().SetPosition(kRooms[static_cast<std::size_t>(i) % kRooms.size()] +
                                  Vector3(0.3f * i, 0, 0));
        agents.push_back(o.AddComponent<NavAgent>());
    }
    std::size_t next = 1;
    auto sendOn = [&] {
        for (NavAgent* a : agents)
            if (!a->hasPath() && !a->pathPending()) a->SetDestination(kRooms[next++ % kRooms.size()]);
    };
    sendOn();
    runtime.Advance(1.0);
    for (auto _ : state) {
        runtime.Frame(1.0 / 60.0);
        sendOn();
    }
}
BENCHMARK(BM_CrowdFrameTenAgents)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hh

BENCHMARK_MAIN();
