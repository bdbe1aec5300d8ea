#include "engine/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace hh {
namespace {

constexpr float kRadPerSecToRpm = 60.0f / (2 * std::numbers::pi_v<float>);
// How much of the grip force's lever about the centre of mass is kept: less keeps a car from
// rolling over in every turn, as real anti-roll bars do.
constexpr float kRollInfluence = 0.2f;

}  // namespace

void WheelCollider::Describe(TypeInfo<WheelCollider>& t) {
    t.Field("center", &WheelCollider::center)
        .Field("radius", &WheelCollider::radius)
        .Field("suspensionDistance", &WheelCollider::suspensionDistance)
        .Field("mass", &WheelCollider::mass)
        .Field("suspensionSpring", &WheelCollider::suspensionSpring)
        .Field("suspensionDamper", &WheelCollider::suspensionDamper)
        .Field("friction", &WheelCollider::friction)
        .Field("motorTorque", &WheelCollider::motorTorque)
        .Field("brakeTorque", &WheelCollider::brakeTorque)
        .Field("steerAngle", &WheelCollider::steerAngle)
        .ReadOnly("rpm", &WheelCollider::rpm)
        .ReadOnly("isGrounded", &WheelCollider::isGrounded);
}

WheelCollider::~WheelCollider() {
    if (world_) world_->Unregister(*this);
}

void WheelCollider::OnEnable() {
    gameObject().runtime().Get<PhysicsWorld>().Register(*this);
}

void WheelCollider::OnDisable() {
    if (world_) world_->Unregister(*this);
}

void WheelCollider::Simulate(float dt, RigidBody* body, int wheelsOnBody) {
    const Transform& t = transform();
    const Vector3 up = t.up();
    const Vector3 mount = t.TransformPoint(center);
    const float r = std::max(radius, 1e-3f);
    const float travel = std::max(suspensionDistance, 0.0f);
    const float wheelInertia = 0.5f * std::max(mass, 1e-3f) * r * r;

    auto hit = world_->Raycast(mount, -up, travel + r, Physics::DefaultRaycastLayers,
                               QueryTriggerInteraction::Ignore, body);
    grounded_ = hit.has_value();
    if (hit && !body) {
        hitDistance_ = hit->distance;
        compression_ = travel > 0 ? std::clamp((travel + r - hit->distance) / travel, 0.0f, 1.0f) : 1;
        return;
    }
    if (!grounded_) {
        // Hanging: the wheel spins up under its motor and slows under its brake alone.
        compression_ = 0;
        lastCompressionMetres_ = 0;
        hitDistance_ = travel + r;
        float omega = rpm_ / kRadPerSecToRpm;
        omega += motorTorque / wheelInertia * dt;
        const float brake = std::max(brakeTorque, 0.0f) / wheelInertia * dt;
        omega = std::abs(omega) <= brake ? 0 : omega - std::copysign(brake, omega);
        rpm_ = omega * kRadPerSecToRpm;
        spinDegrees_ = std::fmod(spinDegrees_ + glm::degrees(omega * dt), 360.0f);
        return;
    }

    // Spring and damper along the wheel's up axis. Each wheel carries its share of the body; a
    // spring or damper too stiff for that share at this step length is softened so that the
    // explicit force cannot overshoot and blow up.
    hitDistance_ = hit->distance;
    const float compressionMetres = std::clamp(travel + r - hit->distance, 0.0f, travel > 0 ? travel : r);
    compression_ = travel > 0 ? compressionMetres / travel : 1;
    const float share = std::max(body->mass, 1e-3f) / static_cast<float>(std::max(wheelsOnBody, 1));
    const float k = std::min(std::max(suspensionSpring, 0.0f), share / (dt * dt));
    const float c = std::min(std::max(suspensionDamper, 0.0f), share / dt);
    const float compressionSpeed = (compressionMetres - lastCompressionMetres_) / dt;
    lastCompressionMetres_ = compressionMetres;
    const float load = std::max(0.0f, k * compressionMetres + c * compressionSpeed);
    body->AddForceAtPosition(up * load, mount);

    // Grip in the ground's plane: along the steered forward axis and across it.
    const Quaternion steer = glm::angleAxis(glm::radians(steerAngle), up);
    const Vector3 n = hit->normal;
    Vector3 forward = steer * t.forward();
    forward = forward - n * glm::dot(forward, n);
    if (glm::dot(forward, forward) < 1e-8f) return;
    forward = glm::normalize(forward);
    const Vector3 side = glm::normalize(glm::cross(n, forward));
    const Vector3 v = body->GetPointVelocity(hit->point);
    const float vForward = glm::dot(v, forward), vSide = glm::dot(v, side);

    float longitudinal = motorTorque / r;
    // The brake takes away at most the wheel's share of the forward speed in one step.
    const float brakeForce = std::min(std::max(brakeTorque, 0.0f) / r, std::abs(vForward) * share / dt);
    longitudinal -= std::copysign(brakeForce, vForward);
    float lateral = -vSide * share / dt * 0.5f;
    const float grip = std::max(friction, 0.0f) * load;
    const float total = std::sqrt(longitudinal * longitudinal + lateral * lateral);
    if (total > grip && total > 0) {
        longitudinal *= grip / total;
        lateral *= grip / total;
    }
    const Vector3 com = body->worldCenterOfMass();
    const Vector3 at = hit->point + up * (glm::dot(com - hit->point, up) * (1 - kRollInfluence));
    body->AddForceAtPosition(forward * longitudinal + side * lateral, at);

    // Rolling with the ground.
    const float omega = vForward / r;
    rpm_ = omega * kRadPerSecToRpm;
    spinDegrees_ = std::fmod(spinDegrees_ + glm::degrees(omega * dt), 360.0f);
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    const Transform& t = transform();
    const Vector3 up = t.up();
    const float r = std::max(radius, 1e-3f);
    const float drop = grounded_ ? std::max(hitDistance_ - r, 0.0f) : std::max(suspensionDistance, 0.0f);
    position = t.TransformPoint(center) - up * drop;
    rotation = t.rotation() * glm::angleAxis(glm::radians(steerAngle), Vector3(0, 1, 0)) *
               glm::angleAxis(glm::radians(spinDegrees_), Vector3(1, 0, 0));
}

}  // namespace hh
