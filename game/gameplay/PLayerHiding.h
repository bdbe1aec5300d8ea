#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace hh {

template <class T>
class TypeInfo;
class SceneObject;
class Transform;
class Collider;

// A hiding spot: a trigger volume that offers the shared hide button while the player stands in
// it, and, when the button is pressed, puts the player into the spot (moved to `hidingSpot`,
// crouched, locked, on-screen controls hidden, torch off, capsule narrowed) or brings him out.
// Needs a trigger collider on its object and a parent object; the player needs the top-down
// PlayerController and a CapsuleCollider. The fading of the object he hides in is the button's
// business (HideBtn), and the neighbour reads `isHiding` to drop a chase.
class PLayerHiding : public Component {
public:
    static void Describe(TypeInfo<PLayerHiding>& t);

    // The player's capsule radius while he is out of hiding, and while he is in it.
    static constexpr float kStandingRadius = 0.3f;
    static constexpr float kHiddenRadius = 0.15f;

    Ref<SceneObject> btnHide;  // carries the HideBtn
    Ref<Transform> hidingSpot;
    Ref<Transform> player;
    // One flag for the whole process, not per spot: the player is hidden somewhere.
    static inline bool isHiding = false;
    std::vector<Ref<SceneObject>> playerControls;

private:
    Vector3 origPos{0};  // kept for inspection; nothing reads it back

public:
    Ref<SceneObject> PressHintText;  // optional

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    // Hides the player in this spot, or brings him out where he stands.
    void HidingToggle();

    static void ResetStatics();

private:
    void TogglePlayerControls(bool toggleState);
    void TogglePosition(Vector3 pos);
};

}  // namespace hh
