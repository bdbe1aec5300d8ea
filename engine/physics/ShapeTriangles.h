#pragma once

#include <vector>

#include "engine/core/Bounds.h"
#include "engine/core/Types.h"
#include "engine/physics/ColliderShape.h"

namespace hh {

// Surface triangles and bounding boxes of collider shapes, in the shape's own frame (the
// collider transform's position and rotation, no scale). Shared by the navigation bake, the
// debug views and the bounds of colliders.
class ShapeTriangles {
public:
    // Appends the surface, fronts facing out (up, for a terrain).
    static void Append(const ColliderShape& shape, std::vector<Vector3>& vertices, std::vector<int>& indices);
    // The box around the shape in its own frame.
    static Bounds LocalBounds(const ColliderShape& shape);
    // The world-space box around a local box seen through a rotation and a translation.
    static Bounds Rotated(const Bounds& local, Vector3 position, Quaternion rotation);
};

}  // namespace hh
