#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "kits/player/DamageInfo.h"

namespace hh {

template <class T>
class TypeInfo;
class AnimationController;
class AudioClip;
class AudioSource;
class FpsWalker;
class NavAgent;
class ScriptManager;

// The neighbour who guards the house. He walks the waypoints of the current level back and forth
// at `walkSpeed`, pausing 3 seconds at both ends of the route; every frame he looks for the
// player, and when the player is within range and in his line of sight he shouts once and runs
// after him at `runSpeed`. Close enough, he stops both of them, punches, fails the level through
// the level manager and half a second later sends the player "TakeDamage". A player who hides
// (PLayerHiding::isHiding) or breaks the line of sight is lost. A waypoint counts as reached
// within half a metre of it, or of the nearest point to it that his agent can walk to.
//
// Needs on his object a NavAgent, an AnimationController (bools "walk" and "run", triggers
// "punch" and "hit") and an AudioSource; `GM` is the object of the ScriptManager, `target` the
// player with his collider and PlayerController. The level manager activates him on the level's
// start point; he then stands on his first waypoint. A level without waypoints leaves him
// standing there, still on watch.
class NeighbourController final : public Component {
public:
    static void Describe(TypeInfo<NeighbourController>& t);

    Ref<Transform> target;
    Ref<Transform> GM;
    Ref<Transform> cam;
    Ref<Transform> rayOrigin;
    // One group per level, index level - 1; a group's direct children in order are the route.
    std::vector<Ref<Transform>> wayPointsMainObject;
    std::vector<Ref<Transform>> wps;
    std::shared_ptr<AudioClip> stopThereClip;
    int currentPoint = 0;
    float caughtRange = 5;      // metres under which a followed player is caught
    float maxFollowRange = 15;  // metres of sight while chasing
    float minFollowRange = 9;   // metres of sight while patrolling
    float walkSpeed = 2;        // metres a second
    float runSpeed = 4;         // metres a second

    void Start() override;
    void Update() override;

    // The state the code keeps, for the drive protocol and tests.
    [[nodiscard]] float followRangeNow() const { return followRange; }
    [[nodiscard]] bool patrolling() const { return canPatrol; }
    [[nodiscard]] bool hasCaught() const { return caught; }
    [[nodiscard]] bool walkingBack() const { return reverse; }
    [[nodiscard]] bool pausing() const { return startWait; }
    [[nodiscard]] bool shouted() const { return isSoundPlayed; }
    [[nodiscard]] bool followingPlayer() const { return isFollowingPlayer; }
    [[nodiscard]] const DamageInfo& damageSent() const { return playerDamage; }

private:
    void GetWayPoints();
    void CheckPlayerDistance();
    bool CheckRayCast();
    void StopPlayer();
    void Patrol();
    // currentPoint and wps are open to the scene, the drive and any code at any moment, so the
    // index is checked wherever it is used: outside the route it is logged and set back to 0.
    // False when there is no route at all.
    bool KeepCurrentPointOnRoute(std::string_view outcome);
    // Within half a metre of the waypoint, or of the nearest point of it that his agent can reach.
    [[nodiscard]] bool ReachedWaypoint(Vector3 waypoint) const;
    void ToggleNeighbourAlertness(float speed, bool animState, const std::string& animName);
    Routine WaitAfterPatrolling();
    Routine DamagePlayer();

    float followRange = 9;
    Ref<NavAgent> agent;
    Ref<AnimationController> anim;
    bool canPatrol = false;
    bool caught = false;
    bool reverse = false;
    bool startWait = false;
    bool isSoundPlayed = false;
    Ref<FpsWalker> fpsWalker;
    Ref<ScriptManager> mgr;
    Ref<AudioSource> myAudio;
    bool isFollowingPlayer = false;
    DamageInfo playerDamage;
};

}  // namespace hh
