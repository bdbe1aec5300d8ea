#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace hh {

template <class T>
class TypeInfo;
class Collider;

// An orbiting camera rig for a row of exhibits (houses) spaced `houseOffset` apart along z: it
// glides to the exhibit in view, orbits with a primary-button or one-finger drag, pitches with
// the drag's vertical part, rises and sinks with a secondary-button drag, zooms with the wheel,
// and moves to the neighbouring exhibit with the arrow keys (always in the screen's direction).
// A ray from the rig to the camera pulls the camera in front of anything in between; the
// exhibit in view never blocks it, and for `disableCollidersDuration` after a change of exhibit
// none does, so the camera can pass through on its way. Escape (the phone's back key) quits.
//
// Needs its first child to carry the camera, placed at local (0, 0, zoom) and turned to look back
// at the rig; `colliders` holds one collider per exhibit, in exhibit order. A range left at 0..0
// pins its value to 0. Two-finger gestures reach it through ShowcaseTouchInput.
class ShowcaseCamera : public Component {
public:
    static void Describe(TypeInfo<ShowcaseCamera>& t);

    // Degrees of orbit and pitch per unit of pointer axis, height per unit, zoom per wheel unit.
    static constexpr float kOrbitPerAxis = 2;
    static constexpr float kHeightPerAxis = 0.1f;
    static constexpr float kZoomPerWheel = -10;
    // How far a blocked camera jumps towards the blocking point in one frame.
    static constexpr float kBlockedZoomStep = 0.3f;

    int house = 0;
    float houseOffset = 10;
    float targetHeight = 2;
    float cameraSpeed = 10;  // fraction of the way per second
    float angle = 0;         // degrees of yaw
    float pitch = 0;         // degrees
    float currentZoom = 10;  // metres from the rig to the camera
    float targetZoom = 10;
    int minHouse = 0;
    int maxHouse = 0;
    float maxHeight = 0;
    float minHeight = 0;
    float maxZoom = 0;
    float minZoom = 0;
    float maxPitch = 0;
    float minPitch = 0;
    float collisionRayDist = 5;  // metres
    std::vector<Ref<Collider>> colliders;
    float disableCollidersDuration = 1;  // seconds of game time
    float disableCollidersUntil = 0;     // game time

    void Start() override;
    void Update() override;

private:
    void Follow(Transform& camera);
    void ReadPointer();
    void SwitchExhibit(const Transform& camera);
};

}  // namespace hh
