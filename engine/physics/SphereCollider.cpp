#include "engine/physics/SphereCollider.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace hh {

void SphereCollider::Describe(TypeInfo<SphereCollider>& t) {
    t.Base<Collider>().Field("radius", &SphereCollider::radius);
}

std::optional<ShapeFields> SphereCollider::Fields() const {
    return ShapeFields{{center.x, center.y, center.z, radius}};
}

ColliderShape SphereCollider::Shape() const {
    const Vector3 scale = glm::abs(transform().lossyScale());
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.center = center * scale;
    s.radius = std::abs(radius) * std::max({scale.x, scale.y, scale.z});
    return s;
}

}  // namespace hh
