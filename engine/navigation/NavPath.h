#pragma once

#include <vector>

#include "engine/core/Types.h"

namespace hh {

enum class NavPathStatus {
    Complete,  // ends at the requested point (or the mesh point nearest to it)
    Partial,   // the requested point cannot be reached; ends where the mesh comes closest to it
    Invalid,   // no mesh, or a start too far from it
};

// A path over the walkable mesh: the corners an agent walks through, start and end included.
struct NavPath {
    NavPathStatus status = NavPathStatus::Invalid;
    std::vector<Vector3> corners;

    [[nodiscard]] float Length() const {
        float sum = 0;
        for (std::size_t i = 1; i < corners.size(); ++i) sum += glm::distance(corners[i - 1], corners[i]);
        return sum;
    }
};

}  // namespace hh
