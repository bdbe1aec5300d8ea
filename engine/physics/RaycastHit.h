#pragma once

#include "engine/core/Types.h"

namespace hh {

class Collider;
class RigidBody;
class SceneObject;
class Transform;

// The first collider a ray or line test met. `transform` is the hit collider's own transform
// (a child collider of a body reports the child), `rigidbody` the body it belongs to, if any.
// The pointers are valid until objects are next destroyed; keep a Ref to hold on longer.
struct RaycastHit {
    Vector3 point{0};
    Vector3 normal{0};
    float distance = 0;  // metres from the ray's origin
    Collider* collider = nullptr;
    Transform* transform = nullptr;
    RigidBody* rigidbody = nullptr;

    [[nodiscard]] SceneObject* gameObject() const;
};

// Whether a query also meets trigger colliders.
enum class QueryTriggerInteraction { Ignore, Collide };

}  // namespace hh
