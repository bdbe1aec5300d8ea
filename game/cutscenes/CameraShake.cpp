/*
 * Offsets a transform's local position at random while a countdown runs. Awake fills in the
 * default transform, OnEnable records the rest position from it, and Update works from both.
 */
#include "game/cutscenes/CameraShake.h"

#include <glm/geometric.hpp>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace hh {

namespace {

// A point drawn evenly from the ball of radius 1.
Vector3 InsideUnitSphere() {
    // Draws from the enclosing cube until a point falls inside the ball: (0.9, 0.9, 0) has squared
    // length 1.62 and is drawn again.
    while (true) {
        const Vector3 p(Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1) return p;
    }
}

}  // namespace

void CameraShake::Describe(TypeInfo<CameraShake>& t) {
    t.Field("camTransform", &CameraShake::camTransform)
        .Field("shakeDuration", &CameraShake::shakeDuration)
        .Field("shakeAmount", &CameraShake::shakeAmount)
        .Field("decreaseFactor", &CameraShake::decreaseFactor)
        .Field("originalPos", &CameraShake::originalPos);
}

void CameraShake::Awake() {
    if (!camTransform) camTransform = &transform();
}

void CameraShake::OnEnable() {
    originalPos = camTransform->localPosition();
}

void CameraShake::Update() {
    if (shakeDuration > 0) {
        // Measured from the rest position, not the current one, so offsets never add up.
        camTransform->SetLocalPosition(originalPos + InsideUnitSphere() * shakeAmount);
        // A factor of 2 makes 0.3 last 0.15 s.
        shakeDuration -= Time::deltaTime * decreaseFactor;
    } else {
        shakeDuration = 0;
        camTransform->SetLocalPosition(originalPos);
    }
}

}  // namespace hh
