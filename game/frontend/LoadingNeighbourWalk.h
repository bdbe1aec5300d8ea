#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace hh {

template <class T>
class TypeInfo;
class AnimationController;
class WaypointPath;
class Collider;

// The neighbour walking in the menu's loading scene. His object carries an AnimationController
// (bool "walk"), a WaypointMover walking him along `path`, and a collider with a body that meets
// the trigger volumes on the waypoints. At "Waypoint 5" and "Waypoint 6" he stops and stands for
// 3 s, then is sent on to the path's last waypoint with the walk playing again; what moves him on
// from there is the mover's business.
class LoadingNeighbourWalk : public Component {
public:
    static void Describe(TypeInfo<LoadingNeighbourWalk>& t);

    static constexpr float kPauseSeconds = 3;

    Ref<AnimationController> anim;  // found on its own object when the component starts
    Ref<WaypointPath> path;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;

private:
    Routine Wait();
};

}  // namespace hh
