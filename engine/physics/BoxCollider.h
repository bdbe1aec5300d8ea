#pragma once

#include "engine/physics/Collider.h"

namespace hh {

// A box collider: `size` metres along the transform's local axes, around `center`.
class BoxCollider : public Collider {
public:
    static void Describe(TypeInfo<BoxCollider>& t);

    [[nodiscard]] Vector3 size() const { return size_; }
    void SetSize(Vector3 s) { SetShapeField(size_, s); }

    [[nodiscard]] ColliderShape Shape() const override;

private:
    Vector3 size_{1};
};

}  // namespace hh
