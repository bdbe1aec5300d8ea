#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "kits/waypoints/WaypointPath.h"

namespace hh {

class NavAgent;

// Walks its object along a WaypointPath: every frame it moves the object's transform straight
// toward the current waypoint at `speed` on scaled time, turning it to face where it goes, and
// on arrival (within `arrivalDistance`) heads for the next one, after the last back to the first
// when `loop`, otherwise it stops there for good. An object with an enabled NavAgent on a
// navigation mesh is walked by the agent instead (the agent's speed is set to `speed`), and
// arrives when the agent has.
//
// `Stop` halts it where it stands, keeping its waypoint; `Resume` goes on. Setting
// `currentWaypoint` sends it to that waypoint instead, and (with `resumeOnRedirect`) sets a
// stopped or finished walker going again, so a script that paused it at a waypoint needs only to
// point it elsewhere.
class WaypointMover : public Component {
public:
    static void Describe(TypeInfo<WaypointMover>& t);

    Ref<WaypointPath> path;
    float speed = 2;               // metres a second
    bool loop = true;              // after the last waypoint, head for the first again
    float arrivalDistance = 0.1f;  // metres from a waypoint that count as there
    float angularSpeed = 360;      // degrees a second of turning to face the way; 0 turns at once
    bool resumeOnRedirect = true;

    // The index into the path of the waypoint it heads for (or stands at, once finished).
    [[nodiscard]] int currentWaypoint() const { return current_; }
    // Clamped into the path.
    void SetCurrentWaypoint(int index);

    void Stop();
    void Resume();
    // Resume; a walker that finished a path that does not loop starts it again from the first
    // waypoint.
    void Play();

    // Walking: not stopped, not finished, with a path that has waypoints, enabled and active.
    [[nodiscard]] bool isMoving() const;
    [[nodiscard]] bool isStopped() const { return stopped_; }
    // Reached the last waypoint of a path that does not loop.
    [[nodiscard]] bool finished() const { return finished_; }

    void Update() override;
    void OnDisable() override;

private:
    void Arrive(int count);
    bool WalkByAgent(NavAgent& agent, const Transform& target, int count);
    void WalkByHand(const Transform& target, int count);
    void Face(Vector3 direction);
    void HaltAgent();

    int current_ = 0;
    bool stopped_ = false;
    bool finished_ = false;
    int requested_ = -1;         // the waypoint last handed to the agent
    bool drivingAgent_ = false;  // the agent walks for this mover, so stopping it stops the agent
};

}  // namespace hh
