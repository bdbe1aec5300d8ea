/*
 * Hands the physics code a shape record built from the transform's lossy scale and the shared
 * mesh; the registered property writes through SetMesh, not the field.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace hh {

void MeshCollider::Describe(TypeInfo<MeshCollider>& t) {
    t.Base<Collider>().Property("mesh", &MeshCollider::mesh, &MeshCollider::SetMesh);
}

ColliderShape MeshCollider::Shape() const {
    const Vector3 scale = transform().lossyScale();
    ColliderShape s;
    s.kind = ColliderShape::Kind::Mesh;
    // The centre scales by size alone, while s.scale keeps its signs: centre (1, 0, 0) under scale
    // (-2, 1, 1) gives (2, 0, 0).
    s.center = center() * glm::abs(scale);
    s.scale = scale;
    s.mesh = mesh_;
    return s;
}

}  // namespace hh
