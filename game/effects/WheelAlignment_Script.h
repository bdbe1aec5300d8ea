#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace hh {

template <class T>
class TypeInfo;
class WheelCollider;

// Keeps a wheel model where its physics wheel is: resting on the ground the wheel's ray finds, or
// hanging at full suspension travel in the air; turned with the wheel's steering and spun with its
// rolling. A tank's wheels (`itsTank`) never steer: their collider's steering is held at 0.
//
// Sits on the wheel model, which must not be the collider's object or below it (it moves); the
// collider (`CorrespondingCollider`) is required.
class WheelAlignment_Script : public Component {
public:
    static void Describe(TypeInfo<WheelAlignment_Script>& t);

    // Degrees of spin per second for each revolution per minute.
    static constexpr float kDegreesPerSecondPerRpm = 6;

    Ref<WheelCollider> CorrespondingCollider;
    bool itsTank = false;
    float RotationValue = 0;  // degrees of spin, kept in [0, 360)

    void Update() override;
};

}  // namespace hh
