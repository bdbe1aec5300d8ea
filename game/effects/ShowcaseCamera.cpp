/*
 * Drives a camera rig through one fixed sequence per frame: clamp the settings, move the rig and
 * camera, read the pointer, then handle the arrow keys. Input therefore only changes target
 * values, which the next Update clamps before Follow uses them. The rig carries position, yaw and
 * pitch, while its first child moves along the rig's local z by the current zoom.
 */
#include "game/effects/ShowcaseCamera.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/core/Input.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace hh {

namespace {

// A finger's movement in the units of the engine's pointer axes ("Mouse X" is pixels × 0.1).
constexpr float kAxisPerTouchPixel = 0.1f;

}  // namespace

void ShowcaseCamera::Describe(TypeInfo<ShowcaseCamera>& t) {
    t.Field("house", &ShowcaseCamera::house)
        .Field("houseOffset", &ShowcaseCamera::houseOffset)
        .Field("targetHeight", &ShowcaseCamera::targetHeight)
        .Field("cameraSpeed", &ShowcaseCamera::cameraSpeed)
        .Field("angle", &ShowcaseCamera::angle)
        .Field("pitch", &ShowcaseCamera::pitch)
        .Field("currentZoom", &ShowcaseCamera::currentZoom)
        .Field("targetZoom", &ShowcaseCamera::targetZoom)
        .Field("minHouse", &ShowcaseCamera::minHouse)
        .Field("maxHouse", &ShowcaseCamera::maxHouse)
        .Field("maxHeight", &ShowcaseCamera::maxHeight)
        .Field("minHeight", &ShowcaseCamera::minHeight)
        .Field("maxZoom", &ShowcaseCamera::maxZoom)
        .Field("minZoom", &ShowcaseCamera::minZoom)
        .Field("maxPitch", &ShowcaseCamera::maxPitch)
        .Field("minPitch", &ShowcaseCamera::minPitch)
        .Field("collisionRayDist", &ShowcaseCamera::collisionRayDist)
        .Field("colliders", &ShowcaseCamera::colliders)
        .Field("disableCollidersDuration", &ShowcaseCamera::disableCollidersDuration)
        .Field("disableCollidersUntil", &ShowcaseCamera::disableCollidersUntil);
}

void ShowcaseCamera::Start() {
    // Begins at the wanted distance, so an older `currentZoom` does not show up as a zoom when the
    // scene opens.
    currentZoom = targetZoom;
}

void ShowcaseCamera::Update() {
    Transform* child = transform().GetChild(0);
    if (!child) throw MissingReference("\"" + gameObject().name + "\" has no camera child");

    // Keep every value in its range; a range of 0..0 pins it.
    house = std::clamp(house, minHouse, std::max(minHouse, maxHouse));
    // std::clamp is undefined when the upper bound lies below the lower one, so the max() turns an
    // inverted range into its minimum: a minimum of 2 with a maximum of 0 gives 2.
    targetHeight = std::clamp(targetHeight, minHeight, std::max(minHeight, maxHeight));
    targetZoom = std::clamp(targetZoom, minZoom, std::max(minZoom, maxZoom));
    pitch = std::clamp(pitch, minPitch, std::max(minPitch, maxPitch));

    Follow(*child);
    ReadPointer();
    SwitchExhibit(*child);

    if (Input::GetKeyDown(KeyCode::Escape)) gameObject().runtime().Quit();
}

void ShowcaseCamera::Follow(Transform& camera) {
    Transform& rig = transform();
    const float step = Time::deltaTime * cameraSpeed;

    // Glide to the exhibit, then turn: yaw about the vertical, pitch about the rig's own right.
    const Vector3 goal(0, targetHeight, static_cast<float>(house) * houseOffset);
    const Vector3 at = rig.position();
    // At a speed of 10, a 0.02 second frame covers 0.2 of the remaining way, so 10 metres shrink
    // to 8. A 0.15 second frame would give 1.5; the clamp makes it land on the goal instead of
    // overshooting.
    rig.SetPosition(at + (goal - at) * std::clamp(step, 0.0f, 1.0f));
    // The rotation is rebuilt from `angle` every frame, so the pitch added next does not pile up
    // on last frame's.
    rig.SetEulerAngles(Vector3(0, angle, 0));
    rig.Rotate(Vector3(1, 0, 0), pitch, Space::Self);

    // Something between the rig and the camera pulls the camera in front of it.
    float zoom = targetZoom;
    Vector3 toCamera = camera.position() - rig.position();
    // A camera sitting on the rig gives no direction to cast along, so the rig's forward stands
    // in.
    if (glm::dot(toCamera, toCamera) < 1e-12f) toCamera = rig.forward();
    // Only hits within both `collisionRayDist` and the wanted zoom count; something behind the
    // camera's intended place does not pull it in.
    if (auto hit = Physics::Raycast(rig.position(), toCamera, collisionRayDist);
        hit && hit->distance <= targetZoom) {
        // A blocked camera moves twice in the frame, here and in the common step below, so it
        // closes in faster than it backs out. From 10 with a hit at 3, this gives 7.9, and a step
        // of 0.2 then gives 6.92.
        currentZoom = Lerp(currentZoom, hit->distance, kBlockedZoomStep);
        zoom = hit->distance;
    }
    currentZoom = Lerp(currentZoom, zoom, step);
    camera.SetLocalPosition(Vector3(0, 0, currentZoom));
}

void ShowcaseCamera::ReadPointer() {
    // One finger drags like the primary button; two belong to the gestures.
    Vector2 move(Input::GetAxis("Mouse X"), Input::GetAxis("Mouse Y"));
    const bool oneFinger = Input::touchCount() == 1;
    // A 20 pixel finger movement adds 2 axis units, which turns the rig by 4 degrees.
    if (oneFinger) move += Input::GetTouch(0).deltaPosition * kAxisPerTouchPixel;
    if (Input::GetMouseButton(0) || oneFinger) {
        angle += kOrbitPerAxis * move.x;
        pitch += kOrbitPerAxis * move.y;
    }
    if (Input::GetMouseButton(1)) targetHeight += kHeightPerAxis * Input::GetAxis("Mouse Y");
    // The factor is negative, so a positive wheel movement brings the camera closer: 0.1 takes 1
    // metre off.
    targetZoom += kZoomPerWheel * Input::GetAxis("Mouse ScrollWheel");
}

void ShowcaseCamera::SwitchExhibit(const Transform& camera) {
    // The arrows move the way the screen shows: seen from the other side, the row runs backwards.
    const int towardsLeft = camera.position().x <= 0 ? 1 : -1;
    const bool left = Input::GetKeyDown(KeyCode::LeftArrow);
    const bool right = Input::GetKeyDown(KeyCode::RightArrow);
    // With the camera at x = -6, left raises `house` and right lowers it. Pressing both in one
    // frame cancels out. A step past either end of the row is undone by the clamp in the next
    // Update, before Follow uses it.
    if (left) house += towardsLeft;
    if (right) house -= towardsLeft;
    if (left || right) disableCollidersUntil = Time::time + disableCollidersDuration;

    for (std::size_t i = 0; i < colliders.size(); ++i) {
        if (!colliders[i]) continue;
        // Collider i belongs to exhibit i. The state is written every frame, so a change made to
        // these colliders elsewhere does not last.
        colliders[i]->SetEnabled(Time::time >= disableCollidersUntil && static_cast<int>(i) != house);
    }
}

}  // namespace hh
