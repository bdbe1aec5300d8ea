/*
 * Describes a sphere collider as a shape with the world scale already applied.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace hh {

void SphereCollider::Describe(TypeInfo<SphereCollider>& t) {
    t.Base<Collider>().Property("radius", &SphereCollider::radius, &SphereCollider::SetRadius);
}

ColliderShape SphereCollider::Shape() const {
    const Vector3 scale = glm::abs(transform().lossyScale());
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.center = center() * scale;
    // Signs are dropped: radius 0.5 under scale (1, -3, 2) gives 1.5.
    s.radius = std::abs(radius_) * std::max({scale.x, scale.y, scale.z});
    return s;
}

}  // namespace hh
