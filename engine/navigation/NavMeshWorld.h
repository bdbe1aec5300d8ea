#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Types.h"
#include "engine/navigation/NavBakeSettings.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavPath.h"

namespace hh {

class NavAgent;

// The walkable mesh of a running game and the Detour crowd that moves its agents
// (`runtime.Get<NavMeshWorld>()`). It bakes itself from the colliders of the objects marked
// `navStatic`, with the scene file's settings, after every scene load (before any Start) and
// when it is first made; a new bake replaces the mesh and puts every agent back on it. Once a
// frame, in the navigation phase, the crowd moves every enabled NavAgent by the frame's scaled
// time, so agents stand still while the time scale is 0.
class NavMeshWorld final : public Subsystem {
public:
    explicit NavMeshWorld(Runtime& runtime);
    ~NavMeshWorld() override;
    NavMeshWorld(const NavMeshWorld&) = delete;
    NavMeshWorld& operator=(const NavMeshWorld&) = delete;

    // Bakes the surface of every solid, enabled collider on an active object marked `navStatic`.
    // With nothing marked there is nothing to walk on: the mesh is cleared and the bake succeeds.
    // On failure the previous mesh is gone too, and `error` says why; the overloads without it
    // write the reason to the log.
    bool Bake(const NavBakeSettings& settings, std::string& error);
    bool Bake(const NavBakeSettings& settings);
    bool Bake();
    // Bakes from world-space triangles (three indices each) rather than from the scene.
    bool BakeTriangles(const std::vector<Vector3>& vertices, const std::vector<int>& indices,
                       const NavBakeSettings& settings, std::string& error);
    // Takes a mesh baked by NavMeshBuilder.
    bool Load(NavMeshData data, std::string& error);
    void Clear();

    [[nodiscard]] bool HasMesh() const;
    [[nodiscard]] const NavBakeSettings& settings() const { return settings_; }
    [[nodiscard]] int polygonCount() const;

    // The point of the mesh nearest to `point`, when one lies within `maxDistance` metres.
    [[nodiscard]] bool SamplePosition(Vector3 point, float maxDistance, Vector3& onMesh) const;
    // The path an agent standing at `from` would take to `to`. Both ends are first moved to the
    // nearest point of the mesh, `to` from as far away as it takes.
    [[nodiscard]] NavPath FindPath(Vector3 from, Vector3 to) const;

    // Enabled agents, on the mesh or waiting for one.
    [[nodiscard]] int agentCount() const { return static_cast<int>(agents_.size()); }

private:
    friend class NavAgent;

    // What the crowd says of one agent after its step.
    enum class CrowdRequest { None, Planning, Valid, Failed, Velocity };
    struct CrowdAgentView {
        Vector3 position{0};
        Vector3 velocity{0};
        CrowdRequest request = CrowdRequest::None;
        bool endInSight = false;  // the next corner is the end of the path
        Vector3 nextCorner{0};
    };

    // For NavAgent. Slots are the crowd's agent indices; -1 is "not on the mesh".
    void Register(NavAgent& agent);
    void Unregister(NavAgent& agent);
    bool Attach(NavAgent& agent, Vector3 position);  // into the crowd, snapped to the mesh
    void Detach(NavAgent& agent);
    bool SnapTarget(Vector3 target, Vector3& onMesh) const;
    void SendParameters(const NavAgent& agent);
    bool RequestMove(const NavAgent& agent, Vector3 target);
    void RequestVelocity(const NavAgent& agent, Vector3 velocity);
    void Halt(const NavAgent& agent);
    [[nodiscard]] CrowdAgentView View(const NavAgent& agent) const;
    [[nodiscard]] float PathLength(const NavAgent& agent) const;
    // Logs, once until the next bake, that agents are left without a mesh.
    void ReportNoMesh(const NavAgent& agent);
    // Logs, once for the agent, that it stands too far from the mesh.
    void ReportOffMesh(NavAgent& agent);

    void BakeLoadedScene();
    void RebuildCrowd(int capacity);
    void Step();

    struct Detour;
    Runtime& runtime_;
    std::unique_ptr<Detour> detour_;
    NavBakeSettings settings_;
    std::vector<NavAgent*> agents_;
    int systemId_ = 0;
    int loadListenerId_ = 0;
    bool noMeshReported_ = false;
};

}  // namespace hh
