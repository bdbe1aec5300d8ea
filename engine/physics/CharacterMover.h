#pragma once

#include "engine/physics/Collider.h"

namespace hh {

// Which sides of the capsule touched something during the last Move.
enum class CollisionFlags : int { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool Has(CollisionFlags flags, CollisionFlags f) {
    return (static_cast<int>(flags) & static_cast<int>(f)) != 0;
}

// An upright capsule moved by code rather than by forces: the player's body. `Move(delta)`
// sweeps it through the world, sliding along walls and over steps up to `stepOffset`, walking
// up slopes up to `slopeLimit` degrees and standing on floors; it never climbs a wall. It is
// itself a collider: it blocks rays and dynamic bodies (which it does not push through) and
// meets trigger volumes, whose hooks fire on both sides. Disabled, it neither moves nor collides.
class CharacterMover : public Collider {
public:
    static void Describe(TypeInfo<CharacterMover>& t);

    // Metres; may change at any time (the next Move or step takes the new capsule).
    [[nodiscard]] float radius() const { return radius_; }
    void SetRadius(float r) { SetShapeField(radius_, r); }
    // Metres, end to end.
    [[nodiscard]] float height() const { return height_; }
    void SetHeight(float h) { SetShapeField(height_, h); }

    float stepOffset = 0.3f;   // metres it steps up without a ramp
    float slopeLimit = 45.0f;  // degrees of the steepest ground it walks up
    float skinWidth = 0.01f;   // metres it keeps clear of what it touches

    // Moves by `motion` (world space, metres) as far as the world lets it.
    CollisionFlags Move(Vector3 motion);
    // Move with `speed` (m/s) along the ground for one frame, falling under gravity.
    bool SimpleMove(Vector3 speed);

    // Whether the last Move ended on walkable ground.
    [[nodiscard]] bool isGrounded() const { return Has(collisionFlags_, CollisionFlags::Below); }
    [[nodiscard]] CollisionFlags collisionFlags() const { return collisionFlags_; }
    // Metres per second of the last Move.
    [[nodiscard]] Vector3 velocity() const { return velocity_; }

    [[nodiscard]] ColliderShape Shape() const override;

private:
    friend struct PhysicsWorldImpl;

    float radius_ = 0.5f;
    float height_ = 2.0f;
    CollisionFlags collisionFlags_ = CollisionFlags::None;
    Vector3 velocity_{0};
    float fallSpeed_ = 0;  // SimpleMove's own gravity
};

}  // namespace hh
