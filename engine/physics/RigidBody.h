#pragma once

#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Types.h"
#include "engine/physics/RigidbodyConstraints.h"

namespace hh {

template <class T>
class TypeInfo;
class PhysicsWorld;
struct BodyEntry;

// Puts its object under the physics simulation: gravity, forces, contacts. Its shape is the
// compound of every collider on its object and its children (down to the next RigidBody).
// A dynamic body moves its transform after every physics step; setting the transform by hand
// teleports it. A kinematic body (`isKinematic`) is moved by its transform or by MovePosition /
// MoveRotation and pushes dynamic bodies without being pushed. Field changes (mass, drag,
// gravity, constraints, kinematic) take effect at the next physics step.
class RigidBody : public Component {
public:
    static void Describe(TypeInfo<RigidBody>& t);

    float mass = 1.0f;         // kilograms [Limit: > 0]
    bool isKinematic = false;  // moved by code, not by forces
    bool useGravity = true;
    float drag = 0.0f;          // per second: the velocity loses drag × dt of itself every step
    float angularDrag = 0.05f;  // the same for the angular velocity
    RigidbodyConstraints constraints = RigidbodyConstraints::None;

    ~RigidBody() override;
    void OnEnable() override;
    void OnDisable() override;

    // World-space velocities (m/s, rad/s).
    [[nodiscard]] Vector3 velocity() const;
    void SetVelocity(Vector3 v);
    [[nodiscard]] Vector3 angularVelocity() const;
    void SetAngularVelocity(Vector3 w);
    // The centre of mass in the object's local space; by default the volume-weighted centre of
    // its colliders, until set.
    [[nodiscard]] Vector3 centerOfMass() const;
    void SetCenterOfMass(Vector3 local);
    void ResetCenterOfMass();
    // The centre of mass in world space.
    [[nodiscard]] Vector3 worldCenterOfMass() const;
    [[nodiscard]] bool IsSleeping() const;
    void WakeUp();

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vector3 localForce, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vector3 localTorque, ForceMode mode = ForceMode::Force);
    // A force at a world point, which also turns the body.
    void AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);
    // The velocity of the body at a world point (its linear velocity plus the turning part).
    [[nodiscard]] Vector3 GetPointVelocity(Vector3 worldPoint) const;

    // Kinematic bodies: where the body is at the end of the next physics step, reached with the
    // velocity that takes it there, so that it pushes what is in its way. On a dynamic body they
    // teleport it.
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);

    [[nodiscard]] bool registered() const { return entry_ != nullptr; }

private:
    friend struct PhysicsWorldImpl;
    friend class PhysicsWorld;

    BodyEntry* entry_ = nullptr;
    PhysicsWorld* world_ = nullptr;
    // Kept while the body is out of the world, handed to it when it enters.
    Vector3 velocity_{0};
    Vector3 angularVelocity_{0};
    std::optional<Vector3> centerOfMass_;
    std::optional<Vector3> movePosition_;
    std::optional<Quaternion> moveRotation_;
};

}  // namespace hh
