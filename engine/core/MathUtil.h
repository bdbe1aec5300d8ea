#pragma once

#include "engine/core/Types.h"

namespace hh {

// Euler angles in degrees, composed as: rotate about z, then x, then y (so y is the yaw).
Quaternion EulerToQuaternion(const Vector3& eulerDegrees);
// The inverse, each angle in [0, 360).
Vector3 QuaternionToEuler(const Quaternion& q);
// From `from` towards `to` by the fraction `t`, held to [0, 1] so that an overshooting step
// (a long frame times a rate) lands on `to` rather than past it.
float Lerp(float from, float to, float t);
// An angle in degrees brought into [0, 360).
float WrapDegrees(float degrees);
// Rotation whose forward (0, 0, 1) points along `forward`, with its up as close to `up` as it can be.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3(0, 1, 0));

}  // namespace hh
