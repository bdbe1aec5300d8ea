// Combining static meshes, in GB/s of vertex data (position, normal and texture coordinate: 32
// bytes a vertex) beside a plain memcpy of the same bytes in the same run:
//
// - BM_CombineHouse: the pieces of the house of content/scenes/GamePlay.json (walls, floors and
//   furniture, one mesh each) merged into one mesh, as CombineMeshes does for a material.
// - BM_CombineSynthetic: 1,000 pieces of 1,000 vertices, each with its own matrix: 1,000,000
//   vertices in all, as Mesh::CombineMeshes (and so CombineMeshes) merges them.
// - BM_CombineSyntheticNewMesh: the same into a new mesh each time, freed again.
// - BM_CombineMeshComponent: the same 1,000,000 vertices as 1,000 scene objects baked by the
//   CombineMesh component when it starts, sources destroyed at the end of that frame: what a scene
//   pays at its first frame.
//
// Each iteration times the combining and then a memcpy of the same vertex bytes between two
// buffers of their own, turn about, so that both meet the same machine (caches, other programs on
// it) and the ratio holds on a busy machine too. memcpy_GBps is the copy's rate and of_memcpy the
// combining's rate as a share of it. For the house both stay in the cache, as they do at a scene's
// start; the 1,000,000-vertex copy (32 MB each way) does not fit in it, nor does the combination.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <vector>

#include "bench/GameRuntime.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/effects/CombineMesh.h"

namespace hh {
namespace {

constexpr std::int64_t kBytesPerVertex = 2 * sizeof(Vector3) + sizeof(Vector2);
constexpr int kPieces = 1000;
constexpr int kVerticesPerPiece = 1000;

using Clock = std::chrono::steady_clock;

// Runs `prepare` untimed, then `work` timed by hand, then a memcpy of `bytes` timed apart, each
// iteration; reports `bytes` an iteration for the work and the copy's figures as counters.
template <class Prepare, class Work>
void TimeBesideMemcpy(benchmark::State& state, std::size_t bytes, Prepare prepare, Work work) {
    std::vector<char> from(bytes, 1), to(bytes, 2);
    double workSeconds = 0, copySeconds = 0;
    for (auto _ : state) {
        prepare();
        const auto start = Clock::now();
        work();
        const auto between = Clock::now();
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
        const auto end = Clock::now();
        const double seconds = std::chrono::duration<double>(between - start).count();
        state.SetIterationTime(seconds);
        workSeconds += seconds;
        copySeconds += std::chrono::duration<double>(end - between).count();
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
    state.counters["memcpy_GBps"] = static_cast<double>(bytes) * iterations / copySeconds / 1e9;
    state.counters["of_memcpy"] = copySeconds / workSeconds;
}

// A strip of triangles over `vertices` points on a wavy sheet, with normals and coordinates.
std::shared_ptr<Mesh> Sheet(int vertices) {
    std::vector<Vector3> positions(vertices), normals(vertices);
    std::vector<Vector2> uv(vertices);
    std::vector<int> indices;
    for (int i = 0; i < vertices; ++i) {
        const float x = static_cast<float>(i / 2), z = static_cast<float>(i % 2);
        positions[i] = {x * 0.1f, 0.05f * static_cast<float>(i % 7), z};
        normals[i] = {0, 1, 0};
        uv[i] = {x / static_cast<float>(vertices), z};
    }
    for (int i = 0; i + 2 < vertices; ++i) indices.insert(indices.end(), {i, i + 1, i + 2});
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices(std::move(positions));
    mesh->SetNormals(std::move(normals));
    mesh->SetUVs(std::move(uv));
    mesh->SetTriangles(std::move(indices));
    return mesh;
}

Matrix4 Placement(int i) {
    Matrix4 m = glm::translate(Matrix4(1),
                               Vector3(static_cast<float>(i % 40) * 3, 0, static_cast<float>(i / 40) * 3));
    return glm::rotate(m, static_cast<float>(i) * 0.1f, Vector3(0, 1, 0));
}

std::vector<CombineInstance> SyntheticPieces() {
    auto sheet = Sheet(kVerticesPerPiece);
    std::vector<CombineInstance> pieces;
    for (int i = 0; i < kPieces; ++i) pieces.push_back({sheet, 0, Placement(i)});
    return pieces;
}

// Every mesh under the house, placed in the world, as the scene holds them.
struct House {
    bench::GameRuntime game;
    std::vector<CombineInstance> pieces;
    std::int64_t vertices = 0;

    House() {
        if (!game.configured || !game.runtime.Get<SceneManager>().LoadNow("GamePlay", game.error)) return;
        SceneObject* house = game.runtime.FindByPath("House");
        if (!house) return;
        std::vector<MeshFilter*> filters;
        house->GetComponentsInChildren(filters);
        for (MeshFilter* f : filters) {
            // The combinations the scene already made are not pieces.
            if (!f->sharedMesh || f->gameObject().name == "Combined mesh") continue;
            pieces.push_back({f->sharedMesh, 0, f->transform().localToWorldMatrix()});
            vertices += f->sharedMesh->vertexCount();
        }
    }
};

House& TheHouse() {
    static House house;
    return house;
}

void BM_CombineHouse(benchmark::State& state) {
    House& house = TheHouse();
    if (house.pieces.empty()) {
        state.SkipWithError(("cannot load the house: " + house.game.error).c_str());
        return;
    }
    Mesh combined;
    TimeBesideMemcpy(
        state, static_cast<std::size_t>(house.vertices * kBytesPerVertex), [] {},
        [&] {
            combined.CombineMeshes(house.pieces);
            benchmark::DoNotOptimize(combined.vertices().data());
        });
    state.counters["pieces"] = static_cast<double>(house.pieces.size());
    state.counters["vertices"] = static_cast<double>(house.vertices);
}
BENCHMARK(BM_CombineHouse)->Unit(benchmark::kMicrosecond)->UseManualTime();

void BM_CombineSynthetic(benchmark::State& state) {
    const auto pieces = SyntheticPieces();
    Mesh combined;
    TimeBesideMemcpy(
        state, kPieces * kVerticesPerPiece * kBytesPerVertex, [] {},
        [&] {
            combined.CombineMeshes(pieces);
            benchmark::DoNotOptimize(combined.vertices().data());
        });
}
BENCHMARK(BM_CombineSynthetic)->Unit(benchmark::kMillisecond)->UseManualTime();

// The same set into a mesh of its own each time, as CombineMeshes makes one: its arrays are new
// memory, which the system hands over page by page as it is first written.
void BM_CombineSyntheticNewMesh(benchmark::State& state) {
    const auto pieces = SyntheticPieces();
    TimeBesideMemcpy(
        state, kPieces * kVerticesPerPiece * kBytesPerVertex, [] {},
        [&] {
            auto combined = std::make_unique<Mesh>();
            combined->CombineMeshes(pieces);
            benchmark::DoNotOptimize(combined->vertices().data());
        });
}
BENCHMARK(BM_CombineSyntheticNewMesh)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_CombineMeshComponent(benchmark::State& state) {
    bench::GameRuntime game;
    auto sheet = Sheet(kVerticesPerPiece);
    auto paint = std::make_shared<Material>();
    paint->name = "Paint";
    SceneObject* holder = nullptr;
    auto clear = [&] {
        if (!holder) return;
        game.runtime.Destroy(holder);
        game.runtime.Step();
    };
    TimeBesideMemcpy(
        state, kPieces * kVerticesPerPiece * kBytesPerVertex,
        [&] {
            clear();
            holder = &game.runtime.CreateObject("Decor");
            for (int i = 0; i < kPieces; ++i) {
                SceneObject& piece = game.runtime.CreateObject("Piece", holder);
                piece.transform().SetLocalPosition(Vector3(Placement(i)[3]));
                piece.AddComponent<MeshFilter>()->SetMesh(sheet);
                piece.AddComponent<MeshRenderer>()->SetSharedMaterial(paint);
            }
        },
        [&] {
            holder->AddComponent<CombineMesh>();
            game.runtime.Step();
        });
    clear();
}
BENCHMARK(BM_CombineMeshComponent)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

}  // namespace
}  // namespace hh

BENCHMARK_MAIN();
