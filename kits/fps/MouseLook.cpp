#include "kits/fps/MouseLook.h"

#include <algorithm>

#include "engine/core/Cursor.h"
#include "engine/core/Input.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/EventSystem.h"

namespace hh {

namespace {

// Swipe pixels in look-axis units, the same scale as mouse movement.
constexpr float kAxisPerPixel = 0.1f;

float Signed(float degrees) {
    return degrees > 180 ? degrees - 360 : degrees;
}

}  // namespace

void MouseLook::Describe(TypeInfo<MouseLook>& t) {
    t.Field("sensitivity", &MouseLook::sensitivity)
        .Field("minimumPitch", &MouseLook::minimumPitch)
        .Field("maximumPitch", &MouseLook::maximumPitch)
        .Field("characterBody", &MouseLook::characterBody)
        .Field("sensitivityScale", &MouseLook::sensitivityScale)
        .Field("invertY", &MouseLook::invertY)
        .Property("enabled", &Component::enabled, &Component::SetEnabled);
}

Vector2 MouseLook::ReadLook() {
    Vector2 look(Input::GetAxis("Mouse X"), Input::GetAxis("Mouse Y"));

    // The swipe finger: kept while it stays down, else a new one that lands off the interface.
    const Touch* finger = nullptr;
    for (const Touch& t : Input::touches())
        if (t.fingerId == swipeFinger_) finger = &t;
    if (!finger) {
        swipeFinger_ = kNoFinger;
        auto* events = gameObject().runtime().Find<EventSystem>();
        for (const Touch& t : Input::touches()) {
            if (t.phase != TouchPhase::Began || (events && events->Raycast(t.position))) continue;
            swipeFinger_ = t.fingerId;
            finger = &t;
            break;
        }
    }
    if (finger) {
        if (finger->phase == TouchPhase::Moved) look += finger->deltaPosition * kAxisPerPixel;
        if (finger->phase == TouchPhase::Ended || finger->phase == TouchPhase::Canceled)
            swipeFinger_ = kNoFinger;
    }
    return look;
}

void MouseLook::Update() {
    auto* events = gameObject().runtime().Find<EventSystem>();
    if (events && events->TopPanel()) {
        swipeFinger_ = kNoFinger;
        return;
    }
    Cursor::RequestCapture();
    Vector2 look = ReadLook() * sensitivity * std::max(sensitivityScale, 0.0f);
    if (invertY) look.y = -look.y;
    if (look == Vector2(0)) return;

    Transform& camera = transform();
    Transform* body = characterBody.Get();
    if (!body) body = camera.parent();

    // Yaw: the body turns about the world's up, or the camera itself when it has no body.
    if (body) {
        body->Rotate(Vector3(0, 1, 0), look.x, Space::World);
    }

    // Pitch: looking up is a negative angle about the camera's x axis.
    Vector3 euler = camera.localEulerAngles();
    euler.x = std::clamp(Signed(euler.x) - look.y, minimumPitch, maximumPitch);
    if (!body) euler.y += look.x;
    camera.SetLocalEulerAngles(euler);
}

}  // namespace hh
