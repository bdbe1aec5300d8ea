#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace hh {

template <class T>
class TypeInfo;
class Transform;

// Jolts a camera: while `shakeDuration` has time left, the camera's local position jumps every
// frame to a random point within `shakeAmount` of where it rested; when the time is up it is put
// back. Setting `shakeDuration` starts a shake. The rest position is taken whenever the component
// is enabled, and the camera is held there between shakes.
class CameraShake : public Component {
public:
    static void Describe(TypeInfo<CameraShake>& t);

    Ref<Transform> camTransform;  // this object's own transform when left empty
    float shakeDuration = 0;      // seconds of shaking left
    float shakeAmount = 0.7f;     // metres, radius of the random offset
    float decreaseFactor = 1.0f;  // how fast `shakeDuration` counts down

private:
    Vector3 originalPos{0};

public:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

    [[nodiscard]] Vector3 restPosition() const { return originalPos; }
};

}  // namespace hh
