/*
 * Ties a collider to the physics world and works out its geometry from the transform as it stands.
 * Enabling registers it, disabling or destroying unregisters it, and a null world_ means there is
 * nobody to tell. Bounds and world triangles start from Shape(), which already carries the scale,
 * so only rotation and position are applied here.
 */
#include "engine/physics/Collider.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/ShapeTriangles.h"

namespace hh {

void Collider::Describe(TypeInfo<Collider>& t) {
    t.Property("center", &Collider::center, &Collider::SetCenter)
        .Property("isTrigger", &Collider::isTrigger, &Collider::SetIsTrigger);
}

Collider::~Collider() {
    // At runtime teardown no OnDisable comes; the world must still forget this collider.
    if (world_) world_->Unregister(*this, false);
}

void Collider::OnEnable() {
    gameObject().runtime().Get<PhysicsWorld>().Register(*this);
}

void Collider::OnDisable() {
    if (world_) world_->Unregister(*this, true);
}

void Collider::ShapeChanged() {
    // Unregistered, the world builds the shape from the fields as they are when it enables.
    if (world_) world_->Changed(*this);
}

Bounds Collider::bounds() const {
    const Transform& t = transform();
    return ShapeTriangles::Rotated(ShapeTriangles::LocalBounds(Shape()), t.position(), t.rotation());
}

RigidBody* Collider::attachedRigidbody() const {
    // The search starts at the collider's own object, and a disabled body does not end it: an
    // enabled one higher up still counts.
    for (const Transform* t = &transform(); t; t = t->parent()) {
        if (auto* body = t->gameObject().GetComponent<RigidBody>(); body && body->isActiveAndEnabled())
            return body;
    }
    return nullptr;
}

void Collider::AppendLocalTriangles(const ColliderShape& shape, std::vector<Vector3>& vertices,
                                    std::vector<int>& indices) const {
    ShapeTriangles::Append(shape, vertices, indices);
}

void Collider::AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
    // With 8 vertices already in the list, first is 8, so the loop below moves only the new ones.
    const std::size_t first = vertices.size();
    AppendLocalTriangles(Shape(), vertices, indices);
    const Transform& t = transform();
    const Vector3 p = t.position();
    const Quaternion q = t.rotation();
    for (std::size_t i = first; i < vertices.size(); ++i) vertices[i] = p + q * vertices[i];
}

}  // namespace hh
