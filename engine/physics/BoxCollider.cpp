/*
 * Describes the box's size property and turns size and centre into a scaled shape.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace hh {

void BoxCollider::Describe(TypeInfo<BoxCollider>& t) {
    t.Base<Collider>().Property("size", &BoxCollider::size, &BoxCollider::SetSize);
}

ColliderShape BoxCollider::Shape() const {
    const Vector3 scale = glm::abs(transform().lossyScale());
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.center = center() * scale;
    // Signs are dropped: size 2 under scale -3 gives half extent 3.
    s.halfExtents = glm::abs(size_) * scale * 0.5f;
    return s;
}

}  // namespace hh
