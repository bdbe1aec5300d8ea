#pragma once

#include <limits>
#include <optional>
#include <vector>

#include "engine/core/Types.h"
#include "engine/physics/RaycastHit.h"

namespace hh {

// Ray and line tests against the colliders of the current runtime, as game code writes them.
// A test meets the colliders whose object's layer is in `layerMask` (by default every layer but
// 2, "Ignore Raycast"), never a collider the ray starts inside (nor, for meshes and terrains, a
// face from behind), and trigger colliders only when asked for. Colliders are where the last
// physics step (or SyncTransforms) put them.
class Physics {
public:
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr int AllLayers = ~0;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // The nearest hit along `direction` (need not be unit length) within `maxDistance` metres.
    static std::optional<RaycastHit> Raycast(
        Vector3 origin, Vector3 direction, float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    // Every hit along the ray, nearest first, one per collider.
    static std::vector<RaycastHit> RaycastAll(
        Vector3 origin, Vector3 direction, float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    // The first hit on the segment from `start` to `end`.
    static std::optional<RaycastHit> Linecast(
        Vector3 start, Vector3 end, int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    static bool Linecast(Vector3 start, Vector3 end, RaycastHit& hit, int layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);

    // Gravity of the current runtime's world, m/s² (0, -9.81, 0 by default).
    static Vector3 gravity();
    static void SetGravity(Vector3 g);
    // Moves every collider to where its transform stands now, without waiting for the next step.
    static void SyncTransforms();
};

}  // namespace hh
