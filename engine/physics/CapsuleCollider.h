#pragma once

#include "engine/physics/Collider.h"

namespace hh {

// A capsule collider: a cylinder with round ends, `height` metres end to end (never less than
// its diameter) along the local axis `direction` (0 = x, 1 = y, 2 = z). Radius and height may
// change at run time (a crouching player narrows his capsule); the world rebuilds it at the
// next physics step.
class CapsuleCollider : public Collider {
public:
    static void Describe(TypeInfo<CapsuleCollider>& t);

    [[nodiscard]] float radius() const { return radius_; }
    void SetRadius(float r) { SetShapeField(radius_, r); }
    [[nodiscard]] float height() const { return height_; }
    void SetHeight(float h) { SetShapeField(height_, h); }
    [[nodiscard]] int direction() const { return direction_; }
    void SetDirection(int axis) { SetShapeField(direction_, axis); }

    [[nodiscard]] ColliderShape Shape() const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

// The capsule of a radius, height and axis under a scale, as colliders and movers build it.
ColliderShape CapsuleShape(Vector3 center, float radius, float height, int axis, Vector3 lossyScale);

}  // namespace hh
