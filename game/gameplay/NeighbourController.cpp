#include "game/gameplay/NeighbourController.h"

#include <glm/geometric.hpp>

#include "engine/animation/AnimationController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/navigation/NavAgent.h"
#include "engine/physics/Physics.h"
#include "game/gameplay/PLayerHiding.h"
#include "game/gameplay/ScriptManager.h"
#include "kits/fps/FpsWalker.h"
#include "kits/player/PlayerController.h"

namespace hh {

namespace {

// Metres from a waypoint that count as having reached it.
constexpr float kArrivalDistance = 0.5f;
// Metres between the agent's destination and a waypoint that make it that waypoint.
constexpr float kSameDestinationMetres = 0.01f;
// Metres under which a followed player is run at even when the second look misses him.
constexpr float kCloseQuarters = 3;
constexpr float kEndOfRoutePauseSeconds = 3;
constexpr float kPunchToDamageSeconds = 0.5f;
constexpr int kCatchDamage = 200;

}  // namespace

void NeighbourController::Describe(TypeInfo<NeighbourController>& t) {
    using N = NeighbourController;
    t.Field("target", &N::target)
        .Field("GM", &N::GM)
        .Field("cam", &N::cam)
        .Field("rayOrigin", &N::rayOrigin)
        .Field("wayPointsMainObject", &N::wayPointsMainObject)
        .Field("wps", &N::wps)
        .Field("stopThereClip", &N::stopThereClip)
        .Field("currentPoint", &N::currentPoint)
        .Field("caughtRange", &N::caughtRange)
        .Field("maxFollowRange", &N::maxFollowRange)
        .Field("minFollowRange", &N::minFollowRange)
        .Field("walkSpeed", &N::walkSpeed)
        .Field("runSpeed", &N::runSpeed)
        .ReadOnly("followRange", &N::followRangeNow)
        .ReadOnly("canPatrol", &N::patrolling)
        .ReadOnly("caught", &N::hasCaught)
        .ReadOnly("reverse", &N::walkingBack)
        .ReadOnly("startWait", &N::pausing)
        .ReadOnly("isSoundPlayed", &N::shouted)
        .ReadOnly("isFollowingPlayer", &N::followingPlayer);
}

void NeighbourController::Start() {
    canPatrol = false;
    agent = GetComponent<NavAgent>();
    anim = GetComponent<AnimationController>();
    fpsWalker = target->gameObject().GetComponent<FpsWalker>();
    GetWayPoints();
    // The level's start point gave him his rotation; his route gives him his place.
    if (!wps.empty()) transform().SetPosition(wps.front()->position());
    mgr = GM->gameObject().GetComponent<ScriptManager>();
    myAudio = GetComponent<AudioSource>();
}

void NeighbourController::Update() {
    if (caught) return;
    CheckPlayerDistance();
    Patrol();
}

void NeighbourController::GetWayPoints() {
    Ref<ScriptManager> manager = GM->gameObject().GetComponent<ScriptManager>();
    const int level = manager->level;
    const int index = level - 1;
    wps.clear();
    Transform* group = index >= 0 && index < static_cast<int>(wayPointsMainObject.size())
                           ? wayPointsMainObject[static_cast<std::size_t>(index)].Get()
                           : nullptr;
    if (group) {
        for (Transform* child : group->children()) wps.emplace_back(child);
    }
    // A level left without a route must not stop the level: he keeps watch where he stands.
    if (!group) {
        Log(gameObject().Path() + ": NeighbourController has no waypoint group for level " +
            std::to_string(level) + "; he stands still and keeps watch");
    } else if (wps.empty()) {
        Log(gameObject().Path() + ": NeighbourController's waypoint group " + group->gameObject().name +
            " for level " + std::to_string(level) + " is empty; he stands still and keeps watch");
    } else {
        KeepCurrentPointOnRoute("; he starts at waypoint 0");
    }
    canPatrol = true;
}

bool NeighbourController::KeepCurrentPointOnRoute(std::string_view outcome) {
    if (currentPoint >= 0 && currentPoint < static_cast<int>(wps.size())) return true;
    std::string level = "this level";
    if (Ref<ScriptManager> manager = GM ? GM->gameObject().GetComponent<ScriptManager>() : nullptr)
        level = "level " + std::to_string(manager->level);
    Log(gameObject().Path() + ": NeighbourController's currentPoint " + std::to_string(currentPoint) +
        " is outside the " + std::to_string(wps.size()) + " waypoints of " + level + std::string(outcome));
    currentPoint = 0;
    return !wps.empty();
}

bool NeighbourController::CheckRayCast() {
    auto hit = Physics::Linecast(rayOrigin->position(), target->position());
    if (!hit) return false;
    SceneObject* seen = hit->gameObject();
    // Cast every frame the player is in range: a detail, for the log file, not the console.
    LogDetail(seen ? seen->name : "nothing");
    return hit->transform == target.Get();
}

void NeighbourController::CheckPlayerDistance() {
    const float d = glm::distance(transform().position(), target->position());

    // Tested in this order: the line of sight is cast only for a player within range.
    if (d >= followRange || mgr->levelcomplete || mgr->levelfailed || !CheckRayCast() ||
        (PLayerHiding::isHiding && isFollowingPlayer)) {
        isFollowingPlayer = false;
        canPatrol = true;
        isSoundPlayed = false;
        return;
    }

    isFollowingPlayer = true;
    canPatrol = !(d < kCloseQuarters || CheckRayCast());

    if (d < caughtRange && !caught) {
        caught = true;
        agent->SetIsStopped(true);
        StopPlayer();
        anim->SetBool("run", false);
        anim->SetTrigger("punch");
        StartRoutine(DamagePlayer());
        mgr->LevelFailed();
    }
}

void NeighbourController::StopPlayer() {
    Ref<PlayerController> controller = target->gameObject().GetComponent<PlayerController>();
    controller->SetMovementLock(true);
}

void NeighbourController::Patrol() {
    // The catch ends all movement, also in the frame it happens in.
    if (caught) return;

    if (!canPatrol) {
        if (!isSoundPlayed) {
            Log("stop");
            myAudio->clip = stopThereClip;
            myAudio->Play();
            isSoundPlayed = true;
        }
        ToggleNeighbourAlertness(runSpeed, false, "walk");
        ToggleNeighbourAlertness(runSpeed, true, "run");
        agent->SetIsStopped(false);
        agent->SetDestination(target->position());
        transform().LookAt(target->position());
        transform().SetLocalEulerAngles(Vector3(0, transform().localEulerAngles().y, 0));
        followRange = maxFollowRange;
        return;
    }

    followRange = minFollowRange;
    if (wps.empty()) {
        agent->SetIsStopped(true);
        ToggleNeighbourAlertness(walkSpeed, false, "run");
        ToggleNeighbourAlertness(walkSpeed, false, "walk");
        return;
    }

    if (!KeepCurrentPointOnRoute("; he goes on from waypoint 0")) return;

    // Turning at the ends of the route: 0, 1, ..., n - 1, pause, n - 2, ..., 0, pause, 1, ...
    const int n = static_cast<int>(wps.size());
    const int c = currentPoint;
    if (ReachedWaypoint(wps[static_cast<std::size_t>(c)]->position())) {
        if (c < n - 1 && !reverse) {
            currentPoint = c + 1;
        } else if (c > 0) {
            currentPoint = c - 1;
            if (!startWait && !reverse) {
                StartRoutine(WaitAfterPatrolling());
                startWait = true;
            }
            reverse = true;
        } else {
            if (!startWait && reverse) {
                StartRoutine(WaitAfterPatrolling());
                startWait = true;
            }
            reverse = false;
        }
    }

    if (startWait) {
        agent->SetIsStopped(true);
        ToggleNeighbourAlertness(walkSpeed, false, "walk");
        return;
    }
    ToggleNeighbourAlertness(walkSpeed, false, "run");
    ToggleNeighbourAlertness(walkSpeed, true, "walk");
    agent->SetIsStopped(false);
    agent->SetDestination(wps[static_cast<std::size_t>(currentPoint)]->position());
}

bool NeighbourController::ReachedWaypoint(Vector3 waypoint) const {
    const Vector3 here = transform().position();
    if (glm::distance(here, waypoint) < kArrivalDistance) return true;
    // A waypoint the mesh does not reach within half a metre (in a wall, in furniture, in a room
    // with no way in) is reached at the nearest point the agent can walk to, or he would stand
    // there for good. What the agent knows is about this waypoint only once it is his destination.
    if (glm::distance(agent->destination(), waypoint) > kSameDestinationMetres) return false;
    return glm::distance(here, agent->reachableDestination()) < kArrivalDistance;
}

void NeighbourController::ToggleNeighbourAlertness(float speed, bool animState, const std::string& animName) {
    agent->speed = speed;
    anim->SetBool(animName, animState);
}

Routine NeighbourController::WaitAfterPatrolling() {
    co_await Seconds(kEndOfRoutePauseSeconds);
    startWait = false;
    if (KeepCurrentPointOnRoute("; he goes on from waypoint 0"))
        transform().LookAt(wps[static_cast<std::size_t>(currentPoint)]->position());
}

Routine NeighbourController::DamagePlayer() {
    co_await Seconds(kPunchToDamageSeconds);
    playerDamage = DamageInfo(kCatchDamage, false, false, &transform(), 0, target->position(), "");
    target->gameObject().SendMessage("TakeDamage", playerDamage);
}

}  // namespace hh
