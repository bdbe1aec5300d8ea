#pragma once

#include "engine/physics/Collider.h"

namespace hh {

// A sphere collider of `radius` metres around `center`; under a non-uniform scale the largest
// axis scales the radius.
class SphereCollider : public Collider {
public:
    static void Describe(TypeInfo<SphereCollider>& t);

    [[nodiscard]] float radius() const { return radius_; }
    void SetRadius(float r) { SetShapeField(radius_, r); }

    [[nodiscard]] ColliderShape Shape() const override;

private:
    float radius_ = 0.5f;
};

}  // namespace hh
