/*
 * Keeps world-space copies of sub-meshes cut along room faces, one entry for each pair of owner
 * and sub-mesh. A lookup compares the mesh, its version, its placement and the rooms with those
 * the entry was made for, starts it afresh on a difference, and cuts once it has settled. Sweep
 * judges idleness by the frame numbers lookups record, so both need the same rising counter.
 */
#include "engine/render/gl/RoomSplitCache.h"

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/matrix.hpp>

#include "engine/render/gl/RoomSplit.h"

namespace hh::gl {

namespace {

// Pieces unused this many frames are dropped even while their mesh lives.
constexpr int kIdleFrames = 600;

// Compares exactly and in order, so the same rooms listed in a different order count as a change.
bool SameBoxes(const std::vector<Bounds>& a, const std::vector<Bounds>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].center != b[i].center || a[i].extents != b[i].extents) return false;
    return true;
}

}  // namespace

const RoomSplitCache::Pieces* RoomSplitCache::Get(const void* owner, int subMesh,
                                                  const std::shared_ptr<const Mesh>& mesh,
                                                  const Matrix4& model, bool isStatic,
                                                  std::vector<Bounds> rooms, int frame) {
    if (!mesh) return nullptr;
    Entry& e = entries_[{owner, subMesh}];
    // A new entry's weak pointer locks to null and so differs from the mesh; first use and a
    // change thus take the same path.
    if (e.source.lock() != mesh || e.version != mesh->version() || e.model != model ||
        !SameBoxes(e.rooms, rooms)) {
        e = Entry{};
        e.source = mesh;
        e.version = mesh->version();
        e.model = model;
        e.rooms = std::move(rooms);
        e.changedFrame = frame;
    }
    e.lastUsedFrame = frame;
    // A moving object that last changed at frame 100 is cut by the first call from frame 130 on.
    // `tried` is set before cutting, so a sub-mesh that yields nothing is not attempted again each
    // frame.
    if (!e.tried && (isStatic || frame - e.changedFrame >= kSettleFrames)) {
        e.tried = true;
        CutInto(e, *mesh, subMesh);
    }
    // Points into the map entry: a later call for the same key may empty it and Sweep may erase
    // it, so callers must not keep it.
    return e.pieces.mesh ? &e.pieces : nullptr;
}

void RoomSplitCache::CutInto(Entry& e, const Mesh& mesh, int subMesh) {
    const std::vector<int>& triangles = mesh.GetTriangles(subMesh);
    if (triangles.size() / 3 > static_cast<std::size_t>(kMaxTriangles)) return;
    const auto& positions = mesh.vertices();
    const auto& normals = mesh.normals();
    const auto& uvs = mesh.uv();
    const auto count = static_cast<int>(positions.size());
    // Normals as the surface programs turn them, left unnormalised as they leave the vertex stage.
    const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(e.model));
    // A mirrored placement turns the triangles' winding around; in world space it is put back.
    const bool mirrored = glm::determinant(glm::mat3(e.model)) < 0;
    auto vertex = [&](int i) {
        SurfaceVertex v;
        v.position = Vector3(e.model * Vector4(positions[i], 1));
        v.normal =
            normalMatrix * (static_cast<std::size_t>(i) < normals.size() ? normals[i] : Vector3(0, 1, 0));
        v.uv = static_cast<std::size_t>(i) < uvs.size() ? uvs[i] : Vector2(0);
        return v;
    };
    std::vector<SurfaceVertex> world;
    world.reserve(triangles.size());
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        int a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        // vertex() reads positions unchecked, so a triangle with an index outside them is left out
        // here.
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
        if (mirrored) std::swap(b, c);
        world.insert(world.end(), {vertex(a), vertex(b), vertex(c)});
    }
    RoomSplit split = RoomSplit::Cut(world, e.rooms);
    if (split.pieces.empty()) return;

    auto pieces = std::make_shared<Mesh>();
    pieces->name = mesh.name + " (in rooms)";
    std::vector<Vector3> p, n;
    std::vector<Vector2> uv;
    for (const SurfaceVertex& v : split.vertices) {
        p.push_back(v.position);
        n.push_back(v.normal);
        uv.push_back(v.uv);
    }
    pieces->SetVertices(std::move(p));
    pieces->SetNormals(std::move(n));
    pieces->SetUVs(std::move(uv));
    pieces->SetSubMeshCount(static_cast<int>(split.pieces.size()));
    for (std::size_t i = 0; i < split.pieces.size(); ++i) {
        const RoomSplit::Piece& piece = split.pieces[i];
        // The indices count from the start of the shared vertex list, so a piece's range is copied
        // without shifting. Sub-mesh i and bounds[i] describe the same piece.
        std::vector<int> indices(split.indices.begin() + piece.first,
                                 split.indices.begin() + piece.first + piece.count);
        pieces->SetTriangles(std::move(indices), static_cast<int>(i));
        e.pieces.bounds.push_back(piece.bounds);
    }
    pieces->RecalculateBounds();
    e.pieces.mesh = std::move(pieces);
}

void RoomSplitCache::Sweep(int frame) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        // An entry last used at frame 100 survives frame 700 and goes at 701.
        if (it->second.source.expired() || frame - it->second.lastUsedFrame > kIdleFrames) {
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace hh::gl
