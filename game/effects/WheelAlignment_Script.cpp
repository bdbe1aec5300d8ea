#include "game/effects/WheelAlignment_Script.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Physics.h"
#include "engine/physics/WheelCollider.h"

namespace hh {

void WheelAlignment_Script::Describe(TypeInfo<WheelAlignment_Script>& t) {
    t.Field("CorrespondingCollider", &WheelAlignment_Script::CorrespondingCollider)
        .Field("itsTank", &WheelAlignment_Script::itsTank)
        .Field("RotationValue", &WheelAlignment_Script::RotationValue);
}

void WheelAlignment_Script::Update() {
    WheelCollider& wheel = *CorrespondingCollider;
    const Transform& mount = wheel.transform();
    const Vector3 up = mount.up();

    // On the ground under the wheel, or hanging at full travel.
    const Vector3 centre = mount.TransformPoint(wheel.center);
    if (auto hit = Physics::Raycast(centre, -up, wheel.suspensionDistance + wheel.radius)) {
        transform().SetPosition(hit->point + up * wheel.radius);
    } else {
        transform().SetPosition(centre - up * wheel.suspensionDistance);
    }

    if (itsTank) wheel.steerAngle = 0;
    const Quaternion steer = glm::angleAxis(glm::radians(wheel.steerAngle), Vector3(0, 1, 0));
    const Quaternion spin = glm::angleAxis(glm::radians(RotationValue), Vector3(1, 0, 0));
    transform().SetRotation(mount.rotation() * steer * spin);

    // Wrapped, so that a long drive does not wear the angle's precision away.
    RotationValue =
        std::fmod(RotationValue + wheel.rpm() * kDegreesPerSecondPerRpm * Time::deltaTime, 360.0f);
    if (RotationValue < 0) RotationValue += 360;
}

}  // namespace hh
