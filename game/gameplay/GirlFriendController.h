#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace hh {

template <class T>
class TypeInfo;
class AnimationController;
class Collider;
class NavAgent;
class RotatorMovement;
class Transform;

// The girl of the last level, whom the player follows out of the house. She runs her route of
// `WayPoints` in order on the navigation mesh, never back; a trigger volume named "GirlHide" on
// the way sends her to `HidingPoint` to crouch ("Sneak") for `HidingWait` seconds (the volume is
// switched off, so it works once), one named "OpenDoor" swings `DoorToOpen` open, and within half
// a metre of the last waypoint she stops for good ("Idle"). Her speed is her running animation's
// velocity. She looks at nobody: the player keeps up with her.
//
// Needs on her object a NavAgent, an AnimationController (triggers "Run", "Idle", "Sneak") and a
// collider that meets trigger volumes (with a kinematic RigidBody, as static volumes hear only
// bodies).
class GirlFriendController final : public Component {
public:
    static void Describe(TypeInfo<GirlFriendController>& t);

    static constexpr float kReachedMetres = 0.5f;

private:
    Ref<NavAgent> agent;

public:
    std::vector<Ref<Transform>> WayPoints;
    Ref<RotatorMovement> DoorToOpen;
    int currentWayPoint = 0;

private:
    Ref<AnimationController> Anim;
    bool isRunning = true;
    bool isHiding = false;
    bool isDone = false;

public:
    Ref<Transform> HidingPoint;
    float HidingWait = 5;  // seconds of scaled time

    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnAnimatorMove() override;

    [[nodiscard]] bool hiding() const { return isHiding; }
    [[nodiscard]] bool done() const { return isDone; }

private:
    void StopGirl();
    Routine HideNow();

    bool warnedNoRoute_ = false;
};

}  // namespace hh
