// Combining static meshes, in GB/s of vertex data (position, normal and texture coordinate: 32
// bytes a vertex) beside a plain memcpy of the same bytes in the same run:
//
// - BM_CombineHouse: the pieces of the house of content/scenes/GamePlay.json (walls, floors and
//   furniture, one mesh each) merged into one mesh, as CombineMeshes does for a material.
// - BM_CombineSynthetic: 1,000 pieces of 1,000 vertices, each with its own matrix: 1,000,000
//   vertices in all, as Mesh::CombineMeshes (and so CombineMeshes) merges them.
// - BM_CombineMeshComponent: the same 1,000,000 vertices as 1,000 scene objects baked by the
//   CombineMesh component when it starts, sources destroyed at the end of that frame: what a scene
//   pays at its first frame.
//
// Each reports memcpy_GBps: memcpy of its own vertex bytes between two buffers, timed in the
// same run, for the ratio.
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

// GB/s of memcpy over `bytes`, best of a few rounds of enough copies to take a while.
double MemcpyGBps(std::size_t bytes) {
    std::vector<char> from(bytes, 1), to(bytes);
    const int copies =
        static_cast<int>(std::max<std::size_t>(1, (256u << 20) / std::max<std::size_t>(bytes, 1)));
    double best = 0;
    for (int round = 0; round < 5; ++round) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < copies; ++i) {
            std::memcpy(to.data(), from.data(), bytes);
            benchmark::DoNotOptimize(to.data());
            benchmark::ClobberMemory();
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        best = std::max(best, static_cast<double>(bytes) * copies / seconds / 1e9);
    }
    return best;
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
    for (auto _ : state) {
        combined.CombineMeshes(house.pieces);
        benchmark::DoNotOptimize(combined.vertices().data());
    }
    state.SetBytesProcessed(state.iterations() * house.vertices * kBytesPerVertex);
    state.counters["pieces"] = static_cast<double>(house.pieces.size());
    state.counters["vertices"] = static_cast<double>(house.vertices);
    state.counters["memcpy_GBps"] = MemcpyGBps(static_cast<std::size_t>(house.vertices * kBytesPerVertex));
}
BENCHMARK(BM_CombineHouse)->Unit(benchmark::kMicrosecond);

void BM_CombineSynthetic(benchmark::State& state) {
    const auto pieces = SyntheticPieces();
    Mesh combined;
    for (auto _ : state) {
        combined.CombineMeshes(pieces);
        benchmark::DoNotOptimize(combined.vertices().data());
    }
    state.SetBytesProcessed(state.iterations() * kPieces * kVerticesPerPiece * kBytesPerVertex);
    state.counters["memcpy_GBps"] = MemcpyGBps(kPieces * kVerticesPerPiece * kBytesPerVertex);
}
BENCHMARK(BM_CombineSynthetic)->Unit(benchmark::kMillisecond);

void BM_CombineMeshComponent(benchmark::State& state) {
    bench::GameRuntime game;
    auto sheet = Sheet(kVerticesPerPiece);
    auto paint = std::make_shared<Material>();
    paint->name = "Paint";
    for (auto _ : state) {
        state.PauseTiming();
        SceneObject& holder = game.runtime.CreateObject("Decor");
        for (int i = 0; i < kPieces; ++i) {
            SceneObject& piece = game.runtime.CreateObject("Piece", &holder);
            piece.transform().SetLocalPosition(Vector3(Placement(i)[3]));
            piece.AddComponent<MeshFilter>()->SetMesh(sheet);
            piece.AddComponent<MeshRenderer>()->SetSharedMaterial(paint);
        }
        state.ResumeTiming();
        holder.AddComponent<CombineMesh>();
        game.runtime.Step();
        state.PauseTiming();
        game.runtime.Destroy(&holder);
        game.runtime.Step();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * kPieces * kVerticesPerPiece * kBytesPerVertex);
    state.counters["memcpy_GBps"] = MemcpyGBps(kPieces * kVerticesPerPiece * kBytesPerVertex);
}
BENCHMARK(BM_CombineMeshComponent)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace hh

BENCHMARK_MAIN();
