#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace hh {

template <class T>
class TypeInfo;
class SceneObject;
class Transform;

// A jump into a hiding place in front of the player, independent of the hiding spots: five times
// a second a ray goes out along `SourcePoint`'s forward axis and the mechanism's own button shows
// while it meets something within `rayDist`. Pressing the button puts the player at the hit point
// (at the height he had when the component started) turned about, his back to what was hit: a
// player with a capsule (CapsuleCollider, else CharacterMover) stands its radius and
// `kWallGapMetres` out from the surface, never half inside it. It never touches
// PLayerHiding::isHiding.
class HideRayCast : public Component {
public:
    static void Describe(TypeInfo<HideRayCast>& t);

    static constexpr float kRayIntervalSeconds = 0.2f;
    static constexpr float kWallGapMetres = 0.05f;  // between the player's capsule and the surface

    Ref<Transform> SourcePoint;

private:
    Vector3 DestinationPos{0};

public:
    Ref<SceneObject> PlayerObj;
    Ref<SceneObject> HideBtn;
    float rayDist = 5;  // world units

    void Start() override;
    // The click handler of `HideBtn`, bound in the scene.
    void OnHideBtnPressed();

private:
    // Run by name on a repeating schedule.
    void UpdateRayCast();
};

}  // namespace hh
