#pragma once

#include "engine/core/Bounds.h"
#include "engine/core/Types.h"

namespace hh {

// Renderers and colliders share the core's box type; this header adds what the render data model
// needs of it.

// The box around `b`'s eight corners after `m`.
[[nodiscard]] inline Bounds TransformedBounds(const Bounds& b, const Matrix4& m) {
    Vector3 lo(0), hi(0);
    for (int i = 0; i < 8; ++i) {
        Vector3 corner =
            b.center + Vector3(i & 1 ? b.extents.x : -b.extents.x, i & 2 ? b.extents.y : -b.extents.y,
                               i & 4 ? b.extents.z : -b.extents.z);
        Vector3 p = Vector3(m * Vector4(corner, 1));
        lo = i == 0 ? p : glm::min(lo, p);
        hi = i == 0 ? p : glm::max(hi, p);
    }
    return Bounds::FromMinMax(lo, hi);
}

}  // namespace hh
