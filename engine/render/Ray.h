#pragma once

#include <glm/geometric.hpp>

#include "engine/core/Types.h"

namespace hh {

// A half-line from `origin` along `direction` (kept at unit length).
struct Ray {
    Vector3 origin{0};
    Vector3 direction{0, 0, 1};

    Ray() = default;
    Ray(Vector3 o, Vector3 d)
        : origin(o), direction(glm::length(d) > 0 ? glm::normalize(d) : Vector3(0, 0, 1)) {}

    [[nodiscard]] Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace hh
