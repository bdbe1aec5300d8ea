#include "engine/physics/BoxCollider.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace hh {

void BoxCollider::Describe(TypeInfo<BoxCollider>& t) {
    t.Base<Collider>().Field("size", &BoxCollider::size);
}

std::optional<ShapeFields> BoxCollider::Fields() const {
    return ShapeFields{{center.x, center.y, center.z, size.x, size.y, size.z}};
}

bool BoxCollider::FieldsAre(const ShapeFields& fields) const {
    const auto& n = fields.numbers;
    return n[0] == center.x && n[1] == center.y && n[2] == center.z && n[3] == size.x && n[4] == size.y &&
           n[5] == size.z && n[6] == 0 && n[7] == 0;
}

ColliderShape BoxCollider::Shape() const {
    const Vector3 scale = glm::abs(transform().lossyScale());
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.center = center * scale;
    s.halfExtents = glm::abs(size) * scale * 0.5f;
    return s;
}

}  // namespace hh
