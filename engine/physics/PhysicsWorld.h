#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/physics/RaycastHit.h"

namespace hh {

class Collider;
class RigidBody;
class CharacterMover;
class WheelCollider;
struct PhysicsWorldImpl;

// The simulated world of one runtime (`runtime.Get<PhysicsWorld>()`), made when the first
// collider or body enables. Once per fixed step, after FixedUpdate, it:
//   1. moves into the simulation whatever its transform drives: static colliders, kinematic
//      bodies, character movers, trigger volumes, and any body whose transform was set by hand;
//   2. applies wheel forces, then advances the simulation by one step of Time::fixedDeltaTime;
//   3. writes dynamic bodies back into their transforms;
//   4. sends trigger enter / stay / exit and collision enter to both sides.
// Trigger and contact hooks fire for pairs in which at least one side has a RigidBody or a
// CharacterMover; they go to every component of the collider's object and, when the collider
// belongs to a body on another object, of the body's object. A collider that leaves the world
// (disabled, deactivated, destroyed) while inside a trigger sends exit at once, then nothing more.
class PhysicsWorld : public Subsystem {
public:
    explicit PhysicsWorld(Runtime& runtime);
    ~PhysicsWorld() override;

    [[nodiscard]] Vector3 gravity() const;
    void SetGravity(Vector3 g);

    // One physics step of `seconds`, with its transform sync and its hooks; the runtime calls
    // it once per fixed step.
    void Step(float seconds);
    // Step 1 of the above alone: the simulation catches up with every transform.
    void SyncTransforms();

    // The queries behind Physics::Raycast and friends (see Physics.h). `ignoreBody` leaves out
    // the colliders of one body (a wheel's own car).
    [[nodiscard]] std::optional<RaycastHit> Raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                                    int layerMask, QueryTriggerInteraction triggers,
                                                    const RigidBody* ignoreBody = nullptr);
    [[nodiscard]] std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                                     int layerMask, QueryTriggerInteraction triggers);
    // The same closest-hit test done by the simulation library's own generic ray test, for
    // checking and timing the analytic one above. It does not skip a collider the ray starts in.
    [[nodiscard]] std::optional<RaycastHit> ReferenceRaycast(Vector3 origin, Vector3 direction,
                                                             float maxDistance, int layerMask,
                                                             QueryTriggerInteraction triggers);

    // Number of colliders the world simulates now.
    [[nodiscard]] int colliderCount() const;

    // Called by the components as they enable and disable.
    void Register(Collider& c);
    void Unregister(Collider& c, bool sendExits);
    // A registered collider's shape or trigger flag was set: taken in at the next step.
    void Changed(Collider& c);
    void Register(RigidBody& b);
    void Unregister(RigidBody& b);
    void Register(WheelCollider& w);
    void Unregister(WheelCollider& w);

    [[nodiscard]] PhysicsWorldImpl& impl() { return *impl_; }

private:
    std::unique_ptr<PhysicsWorldImpl> impl_;
};

}  // namespace hh
