/*
 * Describes a box by centre and half size, so containment and overlap take one absolute difference
 * per axis, with touching faces counted in; growing goes through the corners and back.
 */
#pragma once

#include <algorithm>

#include "engine/core/Types.h"

namespace hh {

// An axis-aligned box in world space, given by its centre and half size.
struct Bounds {
    Vector3 center{0};
    Vector3 extents{0};

    [[nodiscard]] Vector3 size() const { return extents * 2.0f; }
    [[nodiscard]] Vector3 min() const { return center - extents; }
    [[nodiscard]] Vector3 max() const { return center + extents; }

    // Corners (0,0,0) and (4,2,2) give centre (2,1,1) and extents (2,1,1). A `lo` above `hi` makes
    // an extent negative, and then Contains fails everywhere.
    static Bounds FromMinMax(Vector3 lo, Vector3 hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }

    [[nodiscard]] bool Contains(Vector3 p) const {
        Vector3 d = glm::abs(p - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
    [[nodiscard]] bool Intersects(const Bounds& o) const {
        Vector3 d = glm::abs(o.center - center);
        Vector3 e = extents + o.extents;
        return d.x <= e.x && d.y <= e.y && d.z <= e.z;
    }
    void Encapsulate(Vector3 p) { *this = FromMinMax(glm::min(min(), p), glm::max(max(), p)); }
    void Encapsulate(const Bounds& o) {
        *this = FromMinMax(glm::min(min(), o.min()), glm::max(max(), o.max()));
    }
};

}  // namespace hh
