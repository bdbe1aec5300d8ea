#pragma once

#include "engine/physics/Collider.h"

namespace hh {

// A box collider: `size` metres along the transform's local axes, around `center`.
class BoxCollider : public Collider {
public:
    static void Describe(TypeInfo<BoxCollider>& t);

    Vector3 size{1};

    [[nodiscard]] ColliderShape Shape() const override;
    [[nodiscard]] std::optional<ShapeFields> Fields() const override;
    [[nodiscard]] bool FieldsAre(const ShapeFields& fields) const override;
};

}  // namespace hh
