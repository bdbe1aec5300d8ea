#pragma once

#include "engine/core/Component.h"
#include "engine/core/Types.h"

namespace hh {

template <class T>
class TypeInfo;
class NavMeshWorld;

// A character that walks the baked navigation mesh: given a destination it plans a path, walks
// it at `speed` (speeding up and braking at `acceleration`), turns toward where it goes at
// `angularSpeed`, and stops `stoppingDistance` short of the end. It owns its object's position
// while enabled: every frame it writes where the crowd put it, and a position set by hand warps
// it there. A destination off the mesh is replaced by the nearest point the agent can reach.
// It needs a mesh baked into the runtime's NavMeshWorld; without one it stands where it is.
// The fields may be changed at any time and take effect in the next frame.
class NavAgent final : public Component {
public:
    static void Describe(TypeInfo<NavAgent>& t);

    float speed = 3.5f;             // top speed along the path, metres a second
    float acceleration = 8.0f;      // metres a second, per second, speeding up and braking
    float angularSpeed = 120.0f;    // degrees a second of turning toward the direction of travel
    float stoppingDistance = 0.0f;  // metres short of the destination where the agent stops
    float radius = 0.5f;            // metres kept from other agents
    float height = 2.0f;            // metres

    NavAgent() = default;
    ~NavAgent() override;

    // Plans a path to `target` (or to the reachable point nearest to it); the agent sets off in
    // the frame's navigation phase, unless stopped. Asking again for the same point does not
    // replan. False when the agent is not on a mesh or no mesh lies anywhere near the target.
    bool SetDestination(Vector3 target);
    [[nodiscard]] Vector3 destination() const { return destination_; }
    // Where the walk to the destination ends: the destination moved onto the mesh, and once the
    // end of the path is in sight (braking for it, or arrived), the end of the path itself,
    // which is short of that when no path reaches the destination (a partial path).
    [[nodiscard]] Vector3 reachableDestination() const;
    // A stopped agent brakes to a halt on its path and keeps its destination; resumed, it goes on.
    [[nodiscard]] bool isStopped() const { return stopped_; }
    void SetIsStopped(bool stopped);
    [[nodiscard]] Vector3 velocity() const;
    // Puts the agent at the mesh point nearest to `position` at once, keeping its destination.
    // False (and the agent stays) when no mesh is near.
    bool Warp(Vector3 position);
    // Metres left along the path (also while stopped or planning); 0 without a destination.
    [[nodiscard]] float remainingDistance() const;
    // Has a path it is walking or stopped on; false once it has arrived.
    [[nodiscard]] bool hasPath() const;
    // A destination has been given and its path is not planned yet.
    [[nodiscard]] bool pathPending() const;
    // Forgets the destination; the agent brakes to a halt.
    void ResetPath();
    [[nodiscard]] bool isOnNavMesh() const { return slot_ >= 0; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavMeshWorld;

    enum class Motion {
        Idle,       // no destination
        Requested,  // a destination waits to be handed to the crowd (or to resume)
        Planning,   // the crowd is planning the path
        Walking,    // following the planned path
        Braking,    // the end is in sight: steering straight to it, slowing to stop there
        Arrived,    // standing at the end
    };

    // The crowd's step, in the navigation phase.
    void BeforeCrowdStep();
    void AfterCrowdStep(float deltaTime);
    // The crowd lost the agent (a new mesh or a bigger crowd), and has it back when it could.
    void OnCrowdRebuilt();

    void Arrive();
    void TurnToward(Vector3 velocity, float deltaTime);
    void WritePosition(Vector3 position);
    [[nodiscard]] bool Moving() const;

    NavMeshWorld* world_ = nullptr;
    int slot_ = -1;
    Motion motion_ = Motion::Idle;
    bool stopped_ = false;
    bool replanWhenPlanned_ = false;  // a new destination came while the crowd was planning
    bool offMeshReported_ = false;
    Vector3 destination_{0};
    Vector3 target_{0};       // the destination moved onto the mesh
    Vector3 brakeTarget_{0};  // where a braking agent stops
    Vector3 written_{0};      // the position the agent last wrote to its transform
};

}  // namespace hh
