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

    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    [[nodiscard]] ColliderShape Shape() const override;
    [[nodiscard]] std::optional<ShapeFields> Fields() const override;
};

// The capsule of a radius, height and axis under a scale, as colliders and movers build it.
ColliderShape CapsuleShape(Vector3 center, float radius, float height, int axis, Vector3 lossyScale);

}  // namespace hh
