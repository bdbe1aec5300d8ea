/*
 * Turns a list of waypoints into motion, one frame at a time. Update passes over missing waypoints
 * and hands the current one to WalkByAgent, or to WalkByHand when no usable agent takes it. Both
 * report through Arrive, which picks the next index or finishes the walk. requested_ ties the
 * agent's state to one index; Arrive and SetCurrentWaypoint reset it to -1 so that an old journey
 * is not taken for a new arrival.
 */
#include "kits/waypoints/WaypointMover.h"

#include <algorithm>
#include <cmath>

#include "engine/core/MathUtil.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/navigation/NavAgent.h"

namespace hh {

void WaypointMover::Describe(TypeInfo<WaypointMover>& t) {
    t.Field("path", &WaypointMover::path)
        .Field("speed", &WaypointMover::speed)
        .Field("loop", &WaypointMover::loop)
        .Field("arrivalDistance", &WaypointMover::arrivalDistance)
        .Field("angularSpeed", &WaypointMover::angularSpeed)
        .Field("resumeOnRedirect", &WaypointMover::resumeOnRedirect)
        .Property("currentWaypoint", &WaypointMover::currentWaypoint, &WaypointMover::SetCurrentWaypoint)
        .Property("enabled", &Component::enabled, &Component::SetEnabled)
        .ReadOnly("isMoving", &WaypointMover::isMoving)
        .ReadOnly("isStopped", &WaypointMover::isStopped)
        .Op("Stop", &WaypointMover::Stop)
        .Op("Resume", &WaypointMover::Resume)
        .Op("Play", &WaypointMover::Play);
}

void WaypointMover::SetCurrentWaypoint(int index) {
    int count = path ? path->Count() : 0;
    // With 5 waypoints, 9 becomes 4. An empty path gives 0, since max keeps the upper bound from
    // falling to -1, below the lower bound clamp needs.
    current_ = std::clamp(index, 0, std::max(count - 1, 0));
    requested_ = -1;
    finished_ = false;
    if (resumeOnRedirect) stopped_ = false;
}

// The agent walks on by itself between frames, so setting the flag is not enough to halt it.
void WaypointMover::Stop() {
    stopped_ = true;
    HaltAgent();
}

// Leaves finished_ alone, so a finished walker stays put; WalkByAgent releases the agent at the
// next Update.
void WaypointMover::Resume() {
    stopped_ = false;
}

void WaypointMover::Play() {
    if (finished_) {
        finished_ = false;
        current_ = 0;
        requested_ = -1;
    }
    stopped_ = false;
}

bool WaypointMover::isMoving() const {
    return !stopped_ && !finished_ && path && path->Count() > 0 && isActiveAndEnabled();
}

// stopped_ is untouched, so enabling the component again continues the walk.
void WaypointMover::OnDisable() {
    HaltAgent();
}

void WaypointMover::Update() {
    WaypointPath* route = path.Get();
    if (stopped_ || finished_ || !route) return;
    const int count = route->Count();
    if (count == 0) return;
    // The path may have shrunk since the index was set.
    if (current_ >= count) current_ = loop ? 0 : count - 1;

    const Transform* target = route->At(current_);
    if (!target) {
        // A waypoint whose object is gone is passed over.
        Arrive(count);
        // One gap is passed per frame, so a looping path of nothing but gaps cannot spin here.
        return;
    }
    auto* agent = GetComponent<NavAgent>();
    if (agent && agent->enabled() && agent->isOnNavMesh() && WalkByAgent(*agent, *target, count)) return;
    WalkByHand(*target, count);
}

void WaypointMover::Arrive(int count) {
    requested_ = -1;
    if (current_ + 1 < count) {
        ++current_;
    } else if (loop) {
        current_ = 0;
    } else {
        current_ = count - 1;
        finished_ = true;
        HaltAgent();
    }
}

bool WaypointMover::WalkByAgent(NavAgent& agent, const Transform& target, int count) {
    const Vector3 goal = target.position();
    const Vector3 offset = goal - transform().position();
    // The agent stands on the mesh, a waypoint may float above it: compare on the ground plane.
    const bool near = std::hypot(offset.x, offset.z) <= std::max(arrivalDistance, agent.stoppingDistance);
    // Without the index check, an agent that has not been sent anywhere yet, and so has no path,
    // would count as arrived.
    const bool agentArrived = requested_ == current_ && !agent.pathPending() && !agent.hasPath();
    if (near || agentArrived) {
        Arrive(count);
        return true;
    }
    agent.speed = speed;
    agent.SetIsStopped(false);
    // Asked again each frame, so a waypoint that moves is followed. False makes Update walk by
    // hand in the same frame.
    if (!agent.SetDestination(goal)) return false;
    requested_ = current_;
    drivingAgent_ = true;
    return true;
}

void WaypointMover::WalkByHand(const Transform& target, int count) {
    const Vector3 goal = target.position();
    const Vector3 at = transform().position();
    const Vector3 offset = goal - at;
    const float distance = glm::length(offset);
    if (distance <= arrivalDistance) {
        Arrive(count);
        return;
    }
    const Vector3 direction = offset / distance;
    const float step = speed * Time::deltaTime;
    Face(direction);
    // A step past the goal lands on it, so a fast walker does not overshoot.
    if (step >= distance) {
        transform().SetPosition(goal);
        Arrive(count);
    } else {
        transform().SetPosition(at + direction * step);
        // Coming within reach counts in the same frame, so that no frame is spent standing.
        if (distance - step <= arrivalDistance) Arrive(count);
    }
}

void WaypointMover::Face(Vector3 direction) {
    const Vector3 flat(direction.x, 0, direction.z);
    if (glm::length(flat) < 1e-5f) return;
    const Quaternion want = LookRotation(glm::normalize(flat));
    const Quaternion now = transform().rotation();
    const float turn = angularSpeed * Time::deltaTime;
    // q and -q are the same turn, hence abs; min keeps rounding from pushing acos out of its
    // domain.
    const float cosHalf = std::min(1.0f, std::abs(glm::dot(now, want)));
    const float angle = glm::degrees(2 * std::acos(cosHalf));
    if (angularSpeed <= 0 || angle <= turn) {
        transform().SetRotation(want);
    } else {
        // At 360 degrees a second and 1/60 s, turn is 6, so a 90 degree angle is covered by 6/90
        // this frame.
        transform().SetRotation(glm::slerp(now, want, turn / angle));
    }
}

void WaypointMover::HaltAgent() {
    // An agent this mover has not sent anywhere is left alone.
    if (!drivingAgent_) return;
    if (auto* agent = GetComponent<NavAgent>()) agent->SetIsStopped(true);
}

}  // namespace hh
