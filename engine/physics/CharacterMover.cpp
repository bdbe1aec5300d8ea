#include "engine/physics/CharacterMover.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace hh {

void CharacterMover::Describe(TypeInfo<CharacterMover>& t) {
    t.Property("center", &CharacterMover::center, &CharacterMover::SetCenter)
        .Property("radius", &CharacterMover::radius, &CharacterMover::SetRadius)
        .Property("height", &CharacterMover::height, &CharacterMover::SetHeight)
        .Field("stepOffset", &CharacterMover::stepOffset)
        .Field("slopeLimit", &CharacterMover::slopeLimit)
        .Field("skinWidth", &CharacterMover::skinWidth)
        .ReadOnly("isGrounded", &CharacterMover::isGrounded)
        .ReadOnly("velocity", &CharacterMover::velocity);
}

ColliderShape CharacterMover::Shape() const {
    return CapsuleShape(center(), radius_, height_, 1, transform().lossyScale());
}

bool CharacterMover::SimpleMove(Vector3 speed) {
    const float dt = Time::deltaTime;
    const float g = world_ ? world_->gravity().y : -9.81f;
    fallSpeed_ = isGrounded() ? g * dt : fallSpeed_ + g * dt;
    Move(Vector3(speed.x * dt, fallSpeed_ * dt, speed.z * dt));
    return isGrounded();
}

// Up by the step height (and any upward motion), across with sliding along walls, then down by
// the step height (and any downward motion) onto the ground. Stepping up first lets the capsule
// pass over anything lower than a step; a wall taller than a step stops the sideways phase.
CollisionFlags CharacterMover::Move(Vector3 motion) {
    if (!entry_ || !world_) return CollisionFlags::None;
    PhysicsWorldImpl& w = world_->impl();
    ColliderEntry& e = *entry_;
    w.RefreshMoverShape(e);

    const btVector3 start = (ShapeFrameOf(*this) * e.shape->offset).getOrigin();
    btVector3 pos = w.Depenetrate(e, start);
    const float skin = std::max(skinWidth, 1e-4f);
    const float cosLimit = std::cos(glm::radians(std::clamp(slopeLimit, 0.0f, 90.0f)));
    const btVector3 up(0, 1, 0);
    CollisionFlags flags = CollisionFlags::None;

    // Sweeps along `move`, sliding along what it meets. In the sideways phase a surface too
    // steep to walk counts as an upright wall, so that sliding along it never lifts the capsule.
    auto slide = [&](btVector3 move, bool downward, int iterations) {
        for (int i = 0; i < iterations; ++i) {
            const float len = move.length();
            if (len < 1e-6f) return;
            auto hit = w.SweepMover(e, pos, pos + move);
            if (!hit) {
                pos += move;
                return;
            }
            const float f = std::max(0.0f, hit->fraction - skin / len);
            pos += move * f;
            btVector3 n = ToBt(hit->normal);
            const bool walkable = n.y() >= cosLimit;
            if (walkable)
                flags = flags | CollisionFlags::Below;
            else if (n.y() < -cosLimit)
                flags = flags | CollisionFlags::Above;
            else
                flags = flags | CollisionFlags::Sides;
            if (downward && walkable) return;
            btVector3 rest = move * (1 - f);
            if (!walkable && !downward) {
                n.setY(0);
                if (n.length2() < 1e-8f) return;
                n.normalize();
            }
            move = rest - n * rest.dot(n);
        }
    };

    const btVector3 horizontal(motion.x, 0, motion.z);
    const bool walking = horizontal.length2() > 1e-12f;
    // 1. Up.
    const float rise = std::max(motion.y, 0.0f);
    const float upDistance = rise + (walking ? std::max(stepOffset, 0.0f) : 0.0f);
    float raised = 0;
    if (upDistance > 0) {
        auto hit = w.SweepMover(e, pos, pos + up * upDistance);
        raised = hit ? std::max(0.0f, upDistance * hit->fraction - skin) : upDistance;
        if (hit && raised < rise) flags = flags | CollisionFlags::Above;
        pos += up * raised;
    }
    const float stepRaise = std::max(0.0f, raised - rise);
    // 2. Across.
    const CollisionFlags beforeSideways = flags;
    slide(horizontal, false, 4);
    // Ground met while sliding sideways is not standing on it; only the down phase says so.
    if (!Has(beforeSideways, CollisionFlags::Below) && Has(flags, CollisionFlags::Below))
        flags =
            static_cast<CollisionFlags>(static_cast<int>(flags) & ~static_cast<int>(CollisionFlags::Below));
    // 3. Down.
    const float fall = stepRaise + std::max(-motion.y, 0.0f);
    if (fall > 0) slide(-up * fall, true, 3);

    // The transform follows the capsule's centre.
    const Transform& t = transform();
    const btVector3 delta = pos - start;
    transform().SetPosition(t.position() + FromBt(delta));
    w.PlaceMover(e, pos);
    velocity_ = Time::deltaTime > 0 ? FromBt(delta) / Time::deltaTime : Vector3(0);
    collisionFlags_ = flags;
    return flags;
}

// ---------------------------------------------------------------------------------------------
// The world's side of the mover

void PhysicsWorldImpl::RefreshMoverShape(ColliderEntry& e) {
    Prepare();
    if (e.object && ShapeUnchanged(e, e.collider->transform())) return;
    Lift(e);
    Place(e);
}

void PhysicsWorldImpl::PlaceMover(ColliderEntry& e, btVector3 capsuleCentre) {
    btTransform frame = e.object->getWorldTransform();
    frame.setOrigin(capsuleCentre);
    e.object->setWorldTransform(frame);
    world.updateSingleAabb(e.object.get());
    EndMove();
    e.synced = e.collider->transform().localToWorldMatrix();
    e.syncedVersion = e.collider->transform().poseVersion();
}

}  // namespace hh
