/*
 * The public face of the simulation: nearly all the work is passed to PhysicsWorldImpl, which
 * keeps the Bullet types out of the header. What is settled here is the conversion of gravity to
 * and from Bullet's vectors, the trigger enum reduced to a bool, and the guards around
 * registration. Colliders and bodies are tracked by their entry_, wheels by a plain list of
 * pointers.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/WheelCollider.h"

namespace hh {

// The impl receives *this before impl_ is set, so its constructor must not call back into this
// world's methods.
PhysicsWorld::PhysicsWorld(Runtime& runtime) : impl_(std::make_unique<PhysicsWorldImpl>(runtime, *this)) {}

// Defaulted here, not in the header, because unique_ptr needs the complete PhysicsWorldImpl to
// delete it.
PhysicsWorld::~PhysicsWorld() = default;

Vector3 PhysicsWorld::gravity() const {
    return FromBt(impl_->world.getGravity());
}

void PhysicsWorld::SetGravity(Vector3 g) {
    impl_->world.setGravity(ToBt(g));
    for (auto& b : impl_->bodies)
        if (b->rb) b->rb->activate(true);
}

void PhysicsWorld::Step(float seconds) {
    impl_->Step(seconds);
}

void PhysicsWorld::SyncTransforms() {
    // No step length comes in as it does for Step, so the fixed step's length is used.
    impl_->SyncIn(Time::fixedDeltaTime);
}

std::optional<RaycastHit> PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                                int layerMask, QueryTriggerInteraction triggers,
                                                const RigidBody* ignoreBody) {
    // No ignoreBody and a body without an entry look the same to the impl: both arrive as null.
    return impl_->Raycast(origin, direction, maxDistance, layerMask,
                          triggers == QueryTriggerInteraction::Collide,
                          ignoreBody ? ignoreBody->entry_ : nullptr);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                                 int layerMask, QueryTriggerInteraction triggers) {
    return impl_->RaycastAll(origin, direction, maxDistance, layerMask,
                             triggers == QueryTriggerInteraction::Collide);
}

std::optional<RaycastHit> PhysicsWorld::ReferenceRaycast(Vector3 origin, Vector3 direction, float maxDistance,
                                                         int layerMask, QueryTriggerInteraction triggers) {
    return impl_->ReferenceRaycast(origin, direction, maxDistance, layerMask,
                                   triggers == QueryTriggerInteraction::Collide);
}

int PhysicsWorld::colliderCount() const {
    return static_cast<int>(impl_->colliders.size());
}

void PhysicsWorld::Register(Collider& c) {
    // A collider that already has an entry is left alone, so registering twice does not add it
    // again.
    if (!c.entry_) impl_->Register(c);
}

void PhysicsWorld::Unregister(Collider& c, bool sendExits) {
    impl_->Unregister(c, sendExits);
}

void PhysicsWorld::Changed(Collider& c) {
    // Without an entry there is nothing to update, so setting a field on an unregistered collider
    // is harmless here.
    if (c.entry_) impl_->Changed(*c.entry_);
}

void PhysicsWorld::Register(RigidBody& b) {
    if (!b.entry_) impl_->Register(b);
}

void PhysicsWorld::Unregister(RigidBody& b) {
    impl_->Unregister(b);
}

void PhysicsWorld::Register(WheelCollider& w) {
    auto& wheels = impl_->wheels;
    // Wheels have no entry_ to test, so the list itself is searched to keep each pointer in it
    // once.
    if (std::find(wheels.begin(), wheels.end(), &w) == wheels.end()) wheels.push_back(&w);
    w.world_ = this;
}

void PhysicsWorld::Unregister(WheelCollider& w) {
    // The list holds raw pointers, so a wheel must be taken out before it is destroyed; erasing
    // one that is absent does nothing.
    std::erase(impl_->wheels, &w);
    w.world_ = nullptr;
}

}  // namespace hh
