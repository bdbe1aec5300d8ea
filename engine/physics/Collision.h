#pragma once

#include <vector>

#include "engine/core/Types.h"

namespace hh {

class Collider;
class RigidBody;
class SceneObject;
class Transform;

// One point where two colliders touch, as seen by the side that receives it: `normal` points
// from the other collider towards this one; `separation` is negative while they overlap.
struct ContactPoint {
    Vector3 point{0};
    Vector3 normal{0, 1, 0};
    float separation = 0;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What OnCollisionEnter receives: the other side of the contact. `gameObject` and `transform`
// are the other body's when its collider belongs to a RigidBody, otherwise the collider's own.
// The pointers are valid during the hook only.
struct Collision {
    Collider* collider = nullptr;
    SceneObject* gameObject = nullptr;
    Transform* transform = nullptr;
    RigidBody* rigidbody = nullptr;
    // This side's velocity minus the other side's, just before they met (m/s).
    Vector3 relativeVelocity{0};
    std::vector<ContactPoint> contacts;
};

}  // namespace hh
