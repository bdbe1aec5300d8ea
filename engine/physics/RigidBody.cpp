/*
 * Connects the RigidBody component to its Bullet body. Enabling registers it with the
 * PhysicsWorld; disabling or destroying it takes it out. Most methods go through Simulated, which
 * lets the world finish pending work and gives the Bullet body, or null when there is none. With
 * null they fall back on the values stored in the component, or do nothing. Changes to a dynamic
 * body also wake it, since Bullet does not move a sleeping one.
 */
#include "engine/physics/RigidBody.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace hh {
namespace {

// The simulation body of a registered RigidBody, built if its compound is pending.
btRigidBody* Simulated(BodyEntry* entry, PhysicsWorld* world) {
    if (!entry || !world) return nullptr;
    // Must come before `rb` is read, since this call may build it.
    world->impl().Prepare();
    return entry->rb.get();
}

}  // namespace

void RigidBody::Describe(TypeInfo<RigidBody>& t) {
    t.Field("mass", &RigidBody::mass)
        .Field("isKinematic", &RigidBody::isKinematic)
        .Field("useGravity", &RigidBody::useGravity)
        .Field("drag", &RigidBody::drag)
        .Field("angularDrag", &RigidBody::angularDrag)
        .Field("constraints", &RigidBody::constraints)
        .Property("velocity", &RigidBody::velocity, &RigidBody::SetVelocity)
        .Property("angularVelocity", &RigidBody::angularVelocity, &RigidBody::SetAngularVelocity)
        .ReadOnly("centerOfMass", &RigidBody::centerOfMass)
        .Op("WakeUp", &RigidBody::WakeUp);
}

RigidBody::~RigidBody() {
    // Covers a body destroyed while still registered; one that never entered a world has a null
    // `world_`.
    if (world_) world_->Unregister(*this);
}

void RigidBody::OnEnable() {
    gameObject().runtime().Get<PhysicsWorld>().Register(*this);
}

void RigidBody::OnDisable() {
    if (world_) world_->Unregister(*this);
}

Vector3 RigidBody::velocity() const {
    if (btRigidBody* rb = Simulated(entry_, world_)) return FromBt(rb->getLinearVelocity());
    return velocity_;
}

void RigidBody::SetVelocity(Vector3 v) {
    // Stored in every case, so a value set before the body enters the world is not lost. A
    // kinematic body's simulated velocity is left alone.
    velocity_ = v;
    if (btRigidBody* rb = Simulated(entry_, world_); rb && !entry_->kinematic) {
        rb->setLinearVelocity(ToBt(v));
        rb->activate(true);
    }
}

Vector3 RigidBody::angularVelocity() const {
    if (btRigidBody* rb = Simulated(entry_, world_)) return FromBt(rb->getAngularVelocity());
    return angularVelocity_;
}

void RigidBody::SetAngularVelocity(Vector3 w) {
    angularVelocity_ = w;
    if (btRigidBody* rb = Simulated(entry_, world_); rb && !entry_->kinematic) {
        rb->setAngularVelocity(ToBt(w));
        rb->activate(true);
    }
}

Vector3 RigidBody::centerOfMass() const {
    // A centre set by hand wins over the one computed from the colliders; with neither, the
    // object's origin is used.
    if (centerOfMass_) return *centerOfMass_;
    if (Simulated(entry_, world_)) return entry_->com;
    return Vector3(0);
}

void RigidBody::SetCenterOfMass(Vector3 local) {
    centerOfMass_ = local;
}

void RigidBody::ResetCenterOfMass() {
    centerOfMass_.reset();
}

Vector3 RigidBody::worldCenterOfMass() const {
    // Bullet keeps a body's origin at its centre of mass, so no offset is added here.
    if (btRigidBody* rb = Simulated(entry_, world_)) return FromBt(rb->getWorldTransform().getOrigin());
    return transform().position() + transform().rotation() * centerOfMass();
}

bool RigidBody::IsSleeping() const {
    btRigidBody* rb = Simulated(entry_, world_);
    // A body outside the simulation counts as awake.
    return rb && !rb->isActive();
}

void RigidBody::WakeUp() {
    if (btRigidBody* rb = Simulated(entry_, world_)) rb->activate(true);
}

void RigidBody::AddForce(Vector3 force, ForceMode mode) {
    btRigidBody* rb = Simulated(entry_, world_);
    if (!rb) {
        // Out of the world only the immediate modes mean anything.
        if (mode == ForceMode::VelocityChange) velocity_ += force;
        // The floor on the mass avoids a division by zero.
        if (mode == ForceMode::Impulse) velocity_ += force / std::max(mass, 1e-4f);
        return;
    }
    // Kinematic bodies are moved by code, so forces on them are dropped.
    if (entry_->kinematic) return;
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            rb->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Bullet divides by the mass again, so multiplying first makes the result independent
            // of it.
            rb->applyCentralForce(f * std::max(mass, 1e-4f));
            break;
        case ForceMode::Impulse:
            rb->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            // Same cancelling for impulses: at mass 2, a change of 5 m/s is an impulse of 10,
            // which Bullet turns back into 5.
            rb->applyCentralImpulse(f * std::max(mass, 1e-4f));
            break;
    }
    rb->activate(true);
}

void RigidBody::AddRelativeForce(Vector3 localForce, ForceMode mode) {
    AddForce(transform().rotation() * localForce, mode);
}

void RigidBody::AddTorque(Vector3 torque, ForceMode mode) {
    btRigidBody* rb = Simulated(entry_, world_);
    if (!rb) {
        // An impulse is not kept here, as turning it into a velocity would need the inertia that
        // only the Bullet body has.
        if (mode == ForceMode::VelocityChange) angularVelocity_ += torque;
        return;
    }
    if (entry_->kinematic) return;
    const btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
            rb->applyTorque(t);
            break;
        case ForceMode::Impulse:
            rb->applyTorqueImpulse(t);
            break;
        // Mass-independent: straight onto the angular velocity (an acceleration over one step).
        case ForceMode::Acceleration:
            // setAngularVelocity does not apply the angular factor itself, so it is multiplied in
            // to keep locked axes still. With a step of 0.02 s, an acceleration of 10 adds 0.2
            // rad/s.
            rb->setAngularVelocity(rb->getAngularVelocity() +
                                   t * rb->getAngularFactor() * Time::fixedDeltaTime);
            break;
        case ForceMode::VelocityChange:
            rb->setAngularVelocity(rb->getAngularVelocity() + t * rb->getAngularFactor());
            break;
    }
    rb->activate(true);
}

void RigidBody::AddRelativeTorque(Vector3 localTorque, ForceMode mode) {
    AddTorque(transform().rotation() * localTorque, mode);
}

void RigidBody::AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode) {
    btRigidBody* rb = Simulated(entry_, world_);
    // Unlike AddForce, this stores nothing for a body outside the world.
    if (!rb || entry_->kinematic) return;
    const btVector3 f = ToBt(force);
    // Bullet wants the point relative to the centre of mass, in world axes. A force right at the
    // centre has a zero arm and does not turn the body.
    const btVector3 arm = ToBt(worldPoint) - rb->getWorldTransform().getOrigin();
    const float m = std::max(mass, 1e-4f);
    switch (mode) {
        case ForceMode::Force:
            rb->applyForce(f, arm);
            break;
        case ForceMode::Acceleration:
            rb->applyForce(f * m, arm);
            break;
        case ForceMode::Impulse:
            rb->applyImpulse(f, arm);
            break;
        case ForceMode::VelocityChange:
            rb->applyImpulse(f * m, arm);
            break;
    }
    rb->activate(true);
}

Vector3 RigidBody::GetPointVelocity(Vector3 worldPoint) const {
    btRigidBody* rb = Simulated(entry_, world_);
    // Linear velocity plus ω × r. Turning at (0,2,0), a point at r = (1,0,0) gains (0,0,-2).
    if (!rb) return velocity_ + glm::cross(angularVelocity_, worldPoint - worldCenterOfMass());
    return FromBt(rb->getVelocityInLocalPoint(ToBt(worldPoint) - rb->getWorldTransform().getOrigin()));
}

void RigidBody::MovePosition(Vector3 position) {
    // Only records the target; a second call before it is used replaces the first.
    movePosition_ = position;
}

void RigidBody::MoveRotation(Quaternion rotation) {
    moveRotation_ = glm::normalize(rotation);
}

}  // namespace hh
