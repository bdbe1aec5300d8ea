#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Types.h"
#include "engine/core/Value.h"
#include "engine/render/Bounds.h"
#include "engine/render/NormalTable.h"

namespace hh {

class Mesh;

// One piece of a combination: a sub-mesh of a mesh, placed by a matrix.
struct CombineInstance {
    std::shared_ptr<Mesh> mesh;
    int subMeshIndex = 0;
    Matrix4 transform{1};
};

// Triangle geometry: vertex positions with optional normals and texture coordinates (one per
// vertex), and sub-meshes, each a list of vertex indices, three per triangle. A renderer draws
// sub-mesh i with its material i. Triangles wind clockwise seen from their front, so the face
// normal is cross(b - a, c - a) in this left-handed, y-up world.
//
// Meshes are assets: "primitive:box", "primitive:plane" (10 × 10 m, facing up), "primitive:sphere"
// (diameter 1), "primitive:capsule" and "primitive:cylinder" (2 m tall, diameter 1), all centred
// on the origin, or a JSON file {"positions": [[x, y, z], ...], "normals": [...], "uvs": [[u, v],
// ...], "indices": [...]} (or "subMeshes": [[...], ...] instead of "indices"); without normals
// they are recalculated. Every change bumps `version`, which tells the renderer to upload again.
class Mesh : public Asset {
public:
    static constexpr std::string_view kPrimitivePrefix = "primitive:";

    std::string name;

    [[nodiscard]] const std::vector<Vector3>& vertices() const { return vertices_; }
    [[nodiscard]] const std::vector<Vector3>& normals() const { return normals_; }
    [[nodiscard]] const std::vector<Vector2>& uv() const { return uv_; }
    [[nodiscard]] int vertexCount() const { return static_cast<int>(vertices_.size()); }
    void SetVertices(std::vector<Vector3> vertices);
    void SetNormals(std::vector<Vector3> normals);
    void SetUVs(std::vector<Vector2> uv);

    [[nodiscard]] int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    // Added sub-meshes are empty; dropped ones are gone.
    void SetSubMeshCount(int count);
    // Empty for a sub-mesh that does not exist.
    [[nodiscard]] const std::vector<int>& GetTriangles(int subMesh) const;
    // Replaces one sub-mesh's indices; a sub-mesh past the end adds empty ones up to it.
    void SetTriangles(std::vector<int> triangles, int subMesh);
    // Replaces every sub-mesh by one holding these indices.
    void SetTriangles(std::vector<int> triangles);
    // All sub-meshes' indices, in sub-mesh order.
    [[nodiscard]] std::vector<int> triangles() const;

    [[nodiscard]] const Bounds& bounds() const { return bounds_; }
    void SetBounds(const Bounds& b) { bounds_ = b; }
    // The box around every vertex.
    void RecalculateBounds();
    // Each vertex's normal from the triangles that use it, weighted by their areas.
    void RecalculateNormals();
    void Clear();

    // Replaces this mesh by the pieces, one after another: every vertex of each piece's mesh,
    // moved by its matrix (normals turned with it) when `useMatrices`, and the indices of its
    // sub-mesh. All in one sub-mesh when `mergeSubMeshes`, else one sub-mesh per piece. Pieces
    // without a mesh are skipped; so is a piece naming a sub-mesh its mesh lacks, with a log line.
    void CombineMeshes(const std::vector<CombineInstance>& pieces, bool mergeSubMeshes = true,
                       bool useMatrices = true);

    [[nodiscard]] std::uint64_t version() const { return version_; }

    // A shared primitive by kind ("box" or "primitive:box", ...), through the asset cache so that
    // scene files and code get the same one; null for an unknown kind.
    static std::shared_ptr<Mesh> Primitive(std::string_view kind);
    // A new primitive mesh (not shared); null for an unknown kind.
    static std::shared_ptr<Mesh> CreatePrimitive(std::string_view kind);
    static std::shared_ptr<Mesh> CreateBox();
    static std::shared_ptr<Mesh> CreatePlane();
    static std::shared_ptr<Mesh> CreateSphere();
    static std::shared_ptr<Mesh> CreateCapsule();
    static std::shared_ptr<Mesh> CreateCylinder();

    // A mesh file's contents; null with `error` when it is bad.
    static std::shared_ptr<Mesh> FromJson(const Json& json, std::string& error);

private:
    // Worked out at the first combination of each version of the mesh.
    [[nodiscard]] const NormalTable& normalTable() const;

    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uv_;
    std::vector<std::vector<int>> subMeshes_;
    Bounds bounds_;
    std::uint64_t version_ = 1;
    mutable std::uint64_t normalTableVersion_ = 0;
    mutable NormalTable normalTable_;
};

}  // namespace hh
