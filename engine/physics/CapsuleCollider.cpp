/*
 * Turns a capsule's local measures and a scale into a shape. The free function does the
 * arithmetic; the collider passes in its own fields and its transform's scale.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace hh {

void CapsuleCollider::Describe(TypeInfo<CapsuleCollider>& t) {
    t.Base<Collider>()
        .Property("radius", &CapsuleCollider::radius, &CapsuleCollider::SetRadius)
        .Property("height", &CapsuleCollider::height, &CapsuleCollider::SetHeight)
        .Property("direction", &CapsuleCollider::direction, &CapsuleCollider::SetDirection);
}

ColliderShape CapsuleShape(Vector3 center, float radius, float height, int axis, Vector3 lossyScale) {
    const Vector3 scale = glm::abs(lossyScale);
    axis = std::clamp(axis, 0, 2);
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.axis = axis;
    s.center = center * scale;
    // The larger cross scale wins, keeping the capsule round: on axis 1, radius 0.5 under scale
    // (2, 1, 3) becomes 1.5, and height 2 is then raised to 3.
    s.radius = std::abs(radius) * std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    s.height = std::max(std::abs(height) * scale[axis], 2 * s.radius);
    return s;
}

ColliderShape CapsuleCollider::Shape() const {
    return CapsuleShape(center(), radius_, height_, direction_, transform().lossyScale());
}

}  // namespace hh
