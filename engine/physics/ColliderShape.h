#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Types.h"

namespace hh {

class CollisionMesh;

// A collider's geometry as the physics world builds it, in the frame of the collider's transform
// (position and rotation, no scale): the transform's lossy scale is already applied to every
// length, and `center` is the scaled centre offset. Two equal shapes build the same simulation
// shape, so the world rebuilds a collider only when its shape changes.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule, Mesh, Terrain };

    Kind kind = Kind::Box;
    Vector3 center{0};
    Vector3 halfExtents{0.5f};  // box
    float radius = 0.5f;        // sphere, capsule
    float height = 2.0f;        // capsule, end to end; never less than 2 * radius
    int axis = 1;               // capsule: 0 = x, 1 = y, 2 = z
    // mesh: applied to its vertices; terrain: metres from one sample to the next on x and z, and
    // metres of height per unit of a sample on y
    Vector3 scale{1};
    std::shared_ptr<const CollisionMesh> mesh;
    // terrain: `columns` x `rows` samples, row by row along z, each row along x, from the origin
    const std::vector<float>* heights = nullptr;
    int columns = 0;
    int rows = 0;
    std::uint32_t heightsVersion = 0;

    friend bool operator==(const ColliderShape&, const ColliderShape&) = default;
};

}  // namespace hh
