#pragma once

#include <numbers>

#include "engine/core/Component.h"
#include "engine/core/Types.h"

namespace hh {

template <class T>
class TypeInfo;

// Reads a two-finger gesture from the engine's touches into process-wide values that a camera
// controller reads after calling Calculate once a frame: how far apart the fingers are and how
// that changed, which way the line between them points and how that turned, and how far both
// swept up or down together. Everything is 0 unless exactly two fingers are down and at least one
// of them moved this frame. It carries no state of its own; no scene needs to hold one.
class TouchHandler : public Component {
public:
    static void Describe(TypeInfo<TouchHandler>& t);

    static constexpr float pinchTurnRatio = std::numbers::pi_v<float> / 2;
    static constexpr float minTurnAngle = 0;
    static constexpr float pinchRatio = 1;
    static constexpr float minPinchDistance = 0;
    static constexpr float panRatio = 1;
    static constexpr float minPanDistance = 0;
    // The least movement, in screen pixels, of each finger that counts as a sweep.
    static constexpr float kSweepThresholdPixels = 0.1f;

    static inline float turnAngleDelta = 0;      // degrees this frame, × pinchTurnRatio
    static inline float turnAngle = 0;           // degrees, [0, 360): from finger 1 to finger 2
    static inline float pinchDistanceDelta = 0;  // screen pixels this frame, positive spreading
    static inline float pinchDistance = 0;       // screen pixels between the fingers
    static inline float sweepDistanceDelta = 0;  // screen pixels this frame, up positive

    // Recomputes the five values from this frame's touches.
    static void Calculate();
    // The counter-clockwise direction of pos2 - pos1 from the x axis, in degrees, [0, 360).
    [[nodiscard]] static float Angle(Vector2 pos1, Vector2 pos2);

    static void ResetStatics();
};

}  // namespace hh
