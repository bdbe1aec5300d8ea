#include "game/effects/TouchHandler.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/Input.h"
#include "engine/core/TypeRegistry.h"

namespace hh {

namespace {

// Exactly nothing, or nothing a caller could use.
bool ZeroOrNaN(float v) {
    return v == 0 || std::isnan(v);
}

// The signed shortest turn from `from` to `to`, degrees in (-180, 180].
float DeltaAngle(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d < 0) d += 360;
    return d > 180 ? d - 360 : d;
}

}  // namespace

void TouchHandler::Describe(TypeInfo<TouchHandler>& t) {
    t.Static("turnAngleDelta", &TouchHandler::turnAngleDelta)
        .Static("turnAngle", &TouchHandler::turnAngle)
        .Static("pinchDistanceDelta", &TouchHandler::pinchDistanceDelta)
        .Static("pinchDistance", &TouchHandler::pinchDistance)
        .Static("sweepDistanceDelta", &TouchHandler::sweepDistanceDelta)
        .OnReset(&TouchHandler::ResetStatics);
}

void TouchHandler::ResetStatics() {
    turnAngleDelta = turnAngle = pinchDistanceDelta = pinchDistance = sweepDistanceDelta = 0;
}

float TouchHandler::Angle(Vector2 pos1, Vector2 pos2) {
    const Vector2 d = pos2 - pos1;
    const float length = glm::length(d);
    if (length == 0) return 0;
    const float a = glm::degrees(std::acos(std::clamp(d.x / length, -1.0f, 1.0f)));
    if (d.y >= 0) return a;
    // A hair below the axis would round to a full turn, which the range leaves out.
    const float turned = 360 - a;
    return turned >= 360 ? 0 : turned;
}

void TouchHandler::Calculate() {
    ResetStatics();
    if (Input::touchCount() != 2) return;
    const Touch touch1 = Input::GetTouch(0);
    const Touch touch2 = Input::GetTouch(1);
    if (touch1.phase != TouchPhase::Moved && touch2.phase != TouchPhase::Moved) return;

    const Vector2 previous1 = touch1.position - touch1.deltaPosition;
    const Vector2 previous2 = touch2.position - touch2.deltaPosition;

    // Pinch: the change of the distance between the fingers.
    pinchDistance = glm::distance(touch1.position, touch2.position);
    pinchDistanceDelta = pinchDistance - glm::distance(previous1, previous2);

    // Sweep: both fingers up, or both down, by more than a hair.
    const float up1 = touch1.deltaPosition.y, up2 = touch2.deltaPosition.y;
    if ((up1 > kSweepThresholdPixels && up2 > kSweepThresholdPixels) ||
        (up1 < -kSweepThresholdPixels && up2 < -kSweepThresholdPixels))
        sweepDistanceDelta = (up1 + up2) * 0.5f;

    if (ZeroOrNaN(pinchDistanceDelta)) pinchDistanceDelta = pinchDistance = 0;

    // Twist: the shortest way round from the line's previous direction to its direction now.
    turnAngle = Angle(touch1.position, touch2.position);
    turnAngleDelta = DeltaAngle(Angle(previous1, previous2), turnAngle);
    if (ZeroOrNaN(turnAngleDelta)) {
        turnAngleDelta = turnAngle = 0;
    } else {
        turnAngleDelta *= pinchTurnRatio;
    }
}

}  // namespace hh
