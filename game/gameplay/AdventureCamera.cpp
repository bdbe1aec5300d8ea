#include "game/gameplay/AdventureCamera.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/core/Cursor.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Physics.h"
#include "game/gameplay/CharacterControl.h"

namespace hh {

namespace {

constexpr float kWallGapMetres = 0.3f;  // kept between the camera and what blocks its view
constexpr float kCloseShare = 0.5f;     // of the distance behind: nearer than this is too close
constexpr float kLiftStepDegrees = 5;
constexpr float kMaxLiftPitch = 80;  // degrees down, at most, when the view swings up

}  // namespace

void AdventureCamera::Describe(TypeInfo<AdventureCamera>& t) {
    t.Field("target", &AdventureCamera::target)
        .Field("distance", &AdventureCamera::distance)
        .Field("aimDistance", &AdventureCamera::aimDistance)
        .Field("glideDistance", &AdventureCamera::glideDistance)
        .Field("height", &AdventureCamera::height)
        .Field("pitch", &AdventureCamera::pitch)
        .Field("minPitch", &AdventureCamera::minPitch)
        .Field("maxPitch", &AdventureCamera::maxPitch)
        .Field("aimRaise", &AdventureCamera::aimRaise)
        .Field("shoulder", &AdventureCamera::shoulder)
        .Field("degreesPerMouse", &AdventureCamera::degreesPerMouse)
        .Field("follow", &AdventureCamera::follow)
        .Field("yaw", &AdventureCamera::yaw);
}

void AdventureCamera::Start() {
    if (!target) target = SceneObject::FindWithTag("Player");
    character_ = target ? target->GetComponent<CharacterControl>() : nullptr;
    if (!target) Log("AdventureCamera: no target and no object tagged \"Player\"; the camera stays put");
}

void AdventureCamera::LateUpdate() {
    if (!target) return;
    Transform& camera = transform();
    const Transform& body = target->transform();
    const CharacterControl* c = character_.Get();
    float catchUp = std::clamp(follow * Time::deltaTime, 0.0f, 1.0f);
    if (Time::timeScale > 0) Cursor::RequestCapture();

    float turned = WrapDegrees(body.eulerAngles().y - lastYaw_);
    if (turned > 180) turned -= 360;  // the shorter way round
    if (seen_ &&
        (glm::distance(body.position(), lastPosition_) > kCutMetres || std::abs(turned) > kCutDegrees)) {
        // A view that was itself set along with the move (a scene putting both) is kept as set.
        if (yaw == lastViewYaw_) yaw = WrapDegrees(yaw + turned);
        catchUp = 1;
    }
    seen_ = true;
    lastPosition_ = body.position();
    lastYaw_ = body.eulerAngles().y;

    // In a car: ride at its camera point, looking at the car.
    if (c && c->carCamPoint) {
        const Transform& point = c->carCamPoint->transform();
        const Transform* car = point.parent();
        camera.SetPosition(glm::mix(camera.position(), point.position(), catchUp));
        camera.LookAt((car ? car->position() : body.position()) + Vector3(0, 1, 0));
        yaw = camera.eulerAngles().y;
        lastViewYaw_ = yaw;
        return;
    }

    yaw = WrapDegrees(yaw + Input::GetAxis("Mouse X") * degreesPerMouse);
    lastViewYaw_ = yaw;
    pitch = std::clamp(pitch - Input::GetAxis("Mouse Y") * degreesPerMouse, minPitch, maxPitch);
    const bool aiming = c && c->rifleAiming;
    const float back = aiming ? aimDistance : (c && c->gliding ? glideDistance : distance);
    // Blocked close behind (the character's back to a wall), the view swings up over him until it
    // clears, so that it never ends inside his head; while aiming it stays over the shoulder.
    float viewPitch = aiming ? pitch - aimRaise : pitch;
    Quaternion view;
    Vector3 wanted;
    for (;;) {
        view = EulerToQuaternion(Vector3(viewPitch, yaw, 0));
        const Vector3 focus =
            body.position() + Vector3(0, height, 0) + (aiming ? view * Vector3(shoulder, 0, 0) : Vector3(0));
        wanted = focus - view * Vector3(0, 0, back);
        RaycastHit blocked;
        const Vector3 toCamera = wanted - focus;
        const float length = glm::length(toCamera);
        if (length <= 0 || !Physics::Raycast(focus, toCamera / length, blocked, length)) break;
        const bool close = blocked.distance < back * kCloseShare;
        if (!close || aiming || viewPitch >= kMaxLiftPitch) {
            wanted = focus + toCamera / length * std::max(blocked.distance - kWallGapMetres, 0.2f);
            break;
        }
        viewPitch = std::min(viewPitch + kLiftStepDegrees, kMaxLiftPitch);
    }

    camera.SetPosition(glm::mix(camera.position(), wanted, catchUp));
    camera.SetRotation(view);
}

}  // namespace hh
