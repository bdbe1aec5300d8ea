/*
 * Leads a character along a list of waypoints, with a pause for hiding on the way. Update steers
 * the agent to the current waypoint and moves the index on, while trigger volumes start HideNow or
 * open the door. isHiding and isDone both suspend Update, and isRunning remembers whether the
 * "Run" trigger is still owed.
 */
#include "game/gameplay/GirlFriendController.h"

#include "engine/animation/AnimationController.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/navigation/NavAgent.h"
#include "engine/physics/Collider.h"
#include "game/gameplay/RotatorMovement.h"

namespace hh {

namespace {

constexpr const char* kHideVolume = "GirlHide";
constexpr const char* kDoorVolume = "OpenDoor";

}  // namespace

void GirlFriendController::Describe(TypeInfo<GirlFriendController>& t) {
    t.Field("agent", &GirlFriendController::agent)
        .Field("WayPoints", &GirlFriendController::WayPoints)
        .Field("DoorToOpen", &GirlFriendController::DoorToOpen)
        .Field("currentWayPoint", &GirlFriendController::currentWayPoint)
        .Field("Anim", &GirlFriendController::Anim)
        .Field("isRunning", &GirlFriendController::isRunning)
        .Field("isHiding", &GirlFriendController::isHiding)
        .Field("isDone", &GirlFriendController::isDone)
        .Field("HidingPoint", &GirlFriendController::HidingPoint)
        .Field("HidingWait", &GirlFriendController::HidingWait);
}

void GirlFriendController::Start() {
    currentWayPoint = 0;
    agent = GetComponent<NavAgent>();
    Anim = GetComponent<AnimationController>();
}

void GirlFriendController::Update() {
    if (isHiding || isDone) return;
    if (WayPoints.empty()) {
        // A wiring fault: said once, and she stays where she stands.
        if (!warnedNoRoute_)
            Log("GirlFriendController: \"" + gameObject().Path() + "\" has no waypoints; she stays put");
        warnedNoRoute_ = true;
        return;
    }
    // The index never passes the last waypoint, because it is raised only when another one
    // follows; at() would throw on one that is out of range.
    const Vector3 target = WayPoints.at(static_cast<std::size_t>(currentWayPoint))->position();
    const float distance = glm::length(target - transform().position());

    agent->SetDestination(target);
    // isRunning is true by default, so this fires after HideNow has cleared it, or at the start if
    // the scene stored false.
    if (!isRunning) {
        isRunning = true;
        Anim->SetTrigger("Run");
    }

    // Straight-line distance, height included. The index moves on by at most one per frame, and
    // the agent gets the new target in the next Update.
    if (distance >= kReachedMetres) return;
    if (currentWayPoint + 1 < static_cast<int>(WayPoints.size())) {
        ++currentWayPoint;
    } else if (isRunning) {
        isDone = true;
        StopGirl();
        isRunning = false;
    }
}

void GirlFriendController::OnTriggerEnter(Collider& other) {
    SceneObject& volume = other.gameObject();
    if (volume.name == kHideVolume) {
        volume.SetActive(false);
        StartRoutine(HideNow());
    } else if (volume.name == kDoorVolume) {
        DoorToOpen->canRotate = true;
    }
}

// Only the length of the velocity is used: the clip sets how fast she goes, the agent where.
void GirlFriendController::OnAnimatorMove() {
    agent->speed = glm::length(Anim->velocity());
}

void GirlFriendController::StopGirl() {
    agent->SetIsStopped(true);
    Anim->SetTrigger("Idle");
}

// Puts her on the hiding point at once instead of walking her there. isHiding keeps Update from
// sending her on during the wait. currentWayPoint is untouched, so afterwards she heads for the
// same waypoint, and the cleared isRunning makes Update trigger "Run" again.
Routine GirlFriendController::HideNow() {
    transform().SetPosition(HidingPoint->position());
    StopGirl();
    isRunning = false;
    Anim->SetTrigger("Sneak");
    isHiding = true;
    co_await Seconds(HidingWait);
    isHiding = false;
    agent->SetIsStopped(false);
}

}  // namespace hh
