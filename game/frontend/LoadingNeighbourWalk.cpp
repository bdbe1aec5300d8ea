#include "game/frontend/LoadingNeighbourWalk.h"

#include "engine/animation/AnimationController.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "kits/waypoints/WaypointMover.h"
#include "kits/waypoints/WaypointPath.h"

namespace hh {

namespace {

WaypointMover& MoverOf(const SceneObject& object) {
    auto* mover = object.GetComponent<WaypointMover>();
    if (!mover) throw MissingReference("\"" + object.name + "\" carries no WaypointMover");
    return *mover;
}

}  // namespace

void LoadingNeighbourWalk::Describe(TypeInfo<LoadingNeighbourWalk>& t) {
    t.Field("anim", &LoadingNeighbourWalk::anim).Field("path", &LoadingNeighbourWalk::path);
}

void LoadingNeighbourWalk::Start() {
    anim = GetComponent<AnimationController>();
    anim->SetBool("walk", true);
}

void LoadingNeighbourWalk::OnTriggerEnter(Collider& other) {
    const std::string& name = other.gameObject().name;
    if (name != "Waypoint 5" && name != "Waypoint 6") return;
    MoverOf(gameObject()).Stop();
    anim->SetBool("walk", false);
    StartRoutine(Wait());
}

Routine LoadingNeighbourWalk::Wait() {
    co_await Seconds(kPauseSeconds);
    MoverOf(gameObject()).SetCurrentWaypoint(path->Count() - 1);
    anim->SetBool("walk", true);
}

}  // namespace hh
