#pragma once

#include "engine/core/Component.h"
#include "engine/core/Types.h"

namespace hh {

template <class T>
class TypeInfo;
class RigidBody;
class PhysicsWorld;

// A wheel of a vehicle: a ray-cast spring along its transform's down axis, from `center`, that
// holds the body up and passes motor, brake and grip forces to the ground. It drives the
// RigidBody on its object or above it; without one it only reports its pose. Each physics step
// it casts `suspensionDistance + radius` down, ignoring its own body's colliders and triggers.
class WheelCollider : public Component {
public:
    static void Describe(TypeInfo<WheelCollider>& t);

    Vector3 center{0};                // local mount point
    float radius = 0.5f;              // metres
    float suspensionDistance = 0.3f;  // metres of travel
    float mass = 20.0f;               // kilograms, for how fast the wheel spins up in the air
    float suspensionSpring = 35000;   // N/m
    float suspensionDamper = 4500;    // N·s/m
    float friction = 1.0f;            // grip force per newton of load
    float motorTorque = 0;            // N·m; positive drives forward
    float brakeTorque = 0;            // N·m, >= 0
    float steerAngle = 0;             // degrees about the local up axis; positive turns right

    ~WheelCollider() override;
    void OnEnable() override;
    void OnDisable() override;

    // Revolutions per minute; positive when rolling forward.
    [[nodiscard]] float rpm() const { return rpm_; }
    [[nodiscard]] bool isGrounded() const { return grounded_; }
    // Where the wheel's centre is and how it is turned: on the ground, or hanging at full
    // travel; steered, and spun by its rolling.
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;
    // The spring's compression, 0 (hanging) to 1 (fully in).
    [[nodiscard]] float compression() const { return compression_; }

private:
    friend struct PhysicsWorldImpl;
    friend class PhysicsWorld;

    // One physics step's spring, drive, brake and grip forces on `body` (null: no body to
    // drive), which carries `wheelsOnBody` wheels sharing its weight.
    void Simulate(float dt, RigidBody* body, int wheelsOnBody);

    PhysicsWorld* world_ = nullptr;
    bool grounded_ = false;
    float rpm_ = 0;
    float spinDegrees_ = 0;
    float compression_ = 0;
    float lastCompressionMetres_ = 0;
    float hitDistance_ = 0;
};

}  // namespace hh
