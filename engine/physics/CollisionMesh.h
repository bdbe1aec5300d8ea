#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Types.h"

namespace hh {

// The surface a MeshCollider tests against: a triangle list in the collider's local space. A face's
// front is the side its normal cross(b - a, c - a) points to (clockwise seen from the front, in our
// left-handed world); rays pass through faces from behind. Loaded from a JSON file
// {"vertices": [[x, y, z], ...], "triangles": [i0, i1, i2, ...]} or made in code. Treat a loaded
// mesh as immutable: it is shared by every collider that names it.
class CollisionMesh : public Asset {
public:
    std::vector<Vector3> vertices;
    std::vector<int> triangles;  // three vertex indices per triangle

    CollisionMesh() = default;
    CollisionMesh(std::vector<Vector3> v, std::vector<int> t)
        : vertices(std::move(v)), triangles(std::move(t)) {}

    [[nodiscard]] int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
    // Empty when every index names a vertex and the list holds whole triangles; otherwise why not.
    [[nodiscard]] std::string Validate() const;

    // The asset loader for .json collision meshes (registered by RegisterEnginePhysics).
    static std::shared_ptr<Asset> Load(const std::string& fullPath, std::string& error);
};

}  // namespace hh
