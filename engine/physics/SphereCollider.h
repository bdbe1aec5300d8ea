#pragma once

#include "engine/physics/Collider.h"

namespace hh {

// A sphere collider of `radius` metres around `center`; under a non-uniform scale the largest
// axis scales the radius.
class SphereCollider : public Collider {
public:
    static void Describe(TypeInfo<SphereCollider>& t);

    float radius = 0.5f;

    [[nodiscard]] ColliderShape Shape() const override;
    [[nodiscard]] std::optional<ShapeFields> Fields() const override;
};

}  // namespace hh
