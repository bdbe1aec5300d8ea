/*
 * Turns the scene's static colliders into a Detour mesh, answers position and path queries on it,
 * and walks the registered agents over it as a crowd. A bake gathers triangles, takes the mesh
 * from the cache or builds it, then loads it in place of the old one and puts the agents back on.
 * Each frame the agents get a call, the crowd advances, and the agents get another. An agent's
 * slot_ is its index in the crowd, -1 when it is not in it; a bake or a growing crowd hands out
 * new slots, so none may be kept across either.
 */
#include "engine/navigation/NavMeshWorld.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavBakeCache.h"
#include "engine/physics/Collider.h"

namespace hh {

namespace {

// Search nodes for one query. A search that runs out of them still returns its best route so far,
// which FindPath reports as partial.
constexpr int kQueryNodes = 4096;
constexpr int kMaxPathPolygons = 256;
constexpr int kMaxPathCorners = 256;
constexpr int kFirstCrowdCapacity = 32;
// The crowd sizes its neighbour grid for this; larger agents are treated as this large.
constexpr float kMaxAgentRadius = 2.0f;
// How far from an agent's position the mesh is looked for when it is put on it.
constexpr float kPlacementReach = 2.0f;
// A destination is looked for within growing boxes, so that a far one still finds the nearest point.
constexpr float kTargetReaches[] = {2.0f, 8.0f, 32.0f, 128.0f};
// Avoidance settings for an agent with no other agent in range: it still samples against the walls
// of its local boundary (which keeps it off them), with a coarser search, since walls stand still.
constexpr unsigned char kLoneAvoidance = 1;

// Relies on x, y and z lying next to each other as floats, the layout Detour reads.
const float* Ptr(const Vector3& v) {
    return &v.x;
}
Vector3 Vec(const float* p) {
    return {p[0], p[1], p[2]};
}

// Appends to both lists in world space. Inactive objects, disabled colliders and triggers are left
// out, so none of them blocks or carries an agent.
void CollectNavStaticTriangles(Runtime& runtime, std::vector<Vector3>& vertices, std::vector<int>& indices) {
    runtime.VisitObjects([&](SceneObject& object) {
        if (!object.navStatic || !object.activeInHierarchy()) return;
        for (Collider* collider : object.GetComponents<Collider>())
            if (collider->enabled() && !collider->isTrigger())
                collider->AppendWorldTriangles(vertices, indices);
    });
}

// Clamps what the agent asks for to values the crowd can work with: a radius of 3 becomes 2, a
// negative speed 0. The ranges grow with the radius, so an agent of 0.5 looks for neighbours
// within 6 metres and for shortcuts within 15. The avoidance type starts at 0, and Step chooses it
// again before each update.
dtCrowdAgentParams CrowdParameters(const NavAgent& agent) {
    dtCrowdAgentParams params{};
    params.radius = std::clamp(agent.radius, 0.01f, kMaxAgentRadius);
    params.height = std::max(agent.height, 0.01f);
    params.maxAcceleration = std::max(agent.acceleration, 0.0f);
    params.maxSpeed = std::max(agent.speed, 0.0f);
    params.collisionQueryRange = params.radius * 12.0f;
    params.pathOptimizationRange = params.radius * 30.0f;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                         DT_CROWD_OBSTACLE_AVOIDANCE;
    return params;
}

}  // namespace

// One loaded mesh with all that depends on it, replaced as a whole by a bake. It cannot be copied,
// since it frees raw Detour pointers.
struct NavMeshWorld::Detour {
    NavMeshData data;  // the tile the mesh reads from; the mesh does not own it
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    int crowdCapacity = 0;
    dtQueryFilter filter;

    Detour() = default;
    Detour(const Detour&) = delete;
    Detour& operator=(const Detour&) = delete;
    // The crowd and the query both point into the mesh, so they go first. The tile's bytes are a
    // member and outlive this body, so the mesh never refers to freed memory.
    ~Detour() {
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }

    // Searches a box reaching `reach` metres each way along every axis, not a sphere, so the point
    // found can be farther off than `reach`. Returns 0 and leaves `onMesh` alone when no polygon
    // is there. Needs a query that has been initialised.
    dtPolyRef Nearest(Vector3 point, float reach, Vector3& onMesh) const {
        const float half[3] = {reach, reach, reach};
        dtPolyRef ref = 0;
        float nearest[3];
        if (dtStatusFailed(query->findNearestPoly(Ptr(point), half, &filter, &ref, nearest)) || !ref)
            return 0;
        onMesh = Vec(nearest);
        return ref;
    }
};

NavMeshWorld::NavMeshWorld(Runtime& runtime) : runtime_(runtime) {
    systemId_ = runtime_.AddSystem(FramePhase::Navigation, [this] { Step(); });
    SceneManager& scenes = runtime_.Get<SceneManager>();
    loadListenerId_ = scenes.AddLoadListener([this](Scene&) { BakeLoadedScene(); });
    // Made after its scene loaded (by the first agent to wake, or by a query): bake that scene now.
    BakeLoadedScene();
}

// Both callbacks hold `this` and must be gone before the world is. The scene manager is looked up
// with Find because it may no longer exist. Agents that outlive the world are cut loose, so none
// keeps a pointer to it.
NavMeshWorld::~NavMeshWorld() {
    runtime_.RemoveSystem(systemId_);
    if (SceneManager* scenes = runtime_.Find<SceneManager>()) scenes->RemoveLoadListener(loadListenerId_);
    for (NavAgent* agent : agents_) {
        agent->world_ = nullptr;
        agent->slot_ = -1;
    }
}

// ---------------------------------------------------------------------------------------------
// Baking

bool NavMeshWorld::Bake(const NavBakeSettings& settings, std::string& error) {
    std::vector<Vector3> vertices;
    std::vector<int> indices;
    CollectNavStaticTriangles(runtime_, vertices, indices);
    if (indices.empty()) {
        // Load is not reached on this path, so the settings are recorded here. A scene without
        // static geometry counts as a successful bake that leaves no mesh.
        settings_ = settings;
        error.clear();
        Clear();
        return true;
    }
    return BakeTriangles(vertices, indices, settings, error);
}

void NavMeshWorld::BakeLoadedScene() {
    NavBakeSettings settings;
    try {
        // When this throws, the assignment never happens, so one bad value drops the good ones
        // too: a radius of 0.3 beside a height given as text bakes with 0.5.
        settings = NavBakeSettings::FromJson(runtime_.Get<SceneManager>().sceneSettings());
    } catch (const ValueError& e) {
        Log(std::string("navigation bake: ") + e.what() + "; baking with the default settings");
    }
    Bake(settings);
}

bool NavMeshWorld::Bake(const NavBakeSettings& settings) {
    std::string error;
    bool ok = Bake(settings, error);
    if (!ok) Log(error);
    return ok;
}

bool NavMeshWorld::Bake() {
    return Bake(NavBakeSettings{});
}

bool NavMeshWorld::BakeTriangles(const std::vector<Vector3>& vertices, const std::vector<int>& indices,
                                 const NavBakeSettings& settings, std::string& error) {
    const std::uint64_t key = NavBakeCache::KeyOf(vertices, indices, settings);
    if (std::optional<NavMeshData> kept = NavBakeCache::Find(key, settings))
        return Load(std::move(*kept), error);
    NavMeshData data = NavMeshBuilder::Build(vertices, indices, settings);
    // Stored before loading, because Load takes the mesh by move.
    NavBakeCache::Store(key, data);
    return Load(std::move(data), error);
}

// Replaces the current mesh. Bad data or a failed init also drops the old mesh, so agents never go
// on walking one that no longer fits the scene.
bool NavMeshWorld::Load(NavMeshData data, std::string& error) {
    settings_ = data.settings;
    if (!data.ok()) {
        error = data.error.empty() ? "navigation bake: no mesh" : data.error;
        Clear();
        return false;
    }
    auto detour = std::make_unique<Detour>();
    // Moved into its final place before init, because the mesh keeps pointers into these bytes
    // instead of copying them.
    detour->data = std::move(data);
    detour->mesh = dtAllocNavMesh();
    detour->query = dtAllocNavMeshQuery();
    if (!detour->mesh || !detour->query ||
        dtStatusFailed(
            detour->mesh->init(detour->data.tile.data(), static_cast<int>(detour->data.tile.size()), 0)) ||
        dtStatusFailed(detour->query->init(detour->mesh, kQueryNodes))) {
        error = "navigation bake: Detour could not load the mesh";
        Clear();
        return false;
    }
    error.clear();
    // Carries over the size the crowd had grown to, so a new bake does not have to grow it again.
    int capacity = detour_ ? detour_->crowdCapacity : kFirstCrowdCapacity;
    detour_ = std::move(detour);
    noMeshReported_ = false;
    RebuildCrowd(capacity);
    return true;
}

// RebuildCrowd runs even without a mesh: it resets the slots, which would otherwise index the
// crowd just freed, and tells the agents.
void NavMeshWorld::Clear() {
    detour_.reset();
    RebuildCrowd(kFirstCrowdCapacity);
}

bool NavMeshWorld::HasMesh() const {
    return detour_ != nullptr;
}

int NavMeshWorld::polygonCount() const {
    return detour_ ? detour_->data.polygonCount : 0;
}

// ---------------------------------------------------------------------------------------------
// Queries

bool NavMeshWorld::SamplePosition(Vector3 point, float maxDistance, Vector3& onMesh) const {
    // Written so that a NaN distance is refused along with a negative one.
    if (!detour_ || !(maxDistance >= 0)) return false;
    Vector3 nearest;
    // The distance is checked again because the search box reaches past the sphere: a corner of a
    // box of 2 is about 3.46 away.
    if (!detour_->Nearest(point, maxDistance, nearest) || glm::distance(point, nearest) > maxDistance)
        return false;
    onMesh = nearest;
    return true;
}

// Takes the first box that touches the mesh, so near targets stay cheap. A target 20 metres to the
// side of the mesh misses at 2 and 8 and is found at 32.
bool NavMeshWorld::SnapTarget(Vector3 target, Vector3& onMesh) const {
    if (!detour_) return false;
    for (float reach : kTargetReaches)
        if (detour_->Nearest(target, reach, onMesh)) return true;
    return false;
}

NavPath NavMeshWorld::FindPath(Vector3 from, Vector3 to) const {
    NavPath path;
    Vector3 start, end;
    dtPolyRef startRef = detour_ ? detour_->Nearest(from, kPlacementReach, start) : 0;
    if (!startRef || !SnapTarget(to, end)) return path;
    // SnapTarget gives only the point; this small search around it finds the polygon that findPath
    // needs.
    dtPolyRef endRef = detour_->Nearest(end, 0.1f, end);
    const dtNavMeshQuery& query = *detour_->query;

    dtPolyRef polys[kMaxPathPolygons];
    int polyCount = 0;
    dtStatus status = query.findPath(startRef, endRef, Ptr(start), Ptr(end), &detour_->filter, polys,
                                     &polyCount, kMaxPathPolygons);
    if (dtStatusFailed(status) || polyCount == 0) return path;
    // The route falls short when the goal cannot be reached, or when it needs more polygons than
    // the buffer holds.
    bool partial = polys[polyCount - 1] != endRef || dtStatusDetail(status, DT_PARTIAL_RESULT);
    if (partial) {
        float closest[3];
        // The goal lies outside the polygons found, so the path is made to end at the nearest
        // point of the last one.
        if (dtStatusSucceed(query.closestPointOnPoly(polys[polyCount - 1], Ptr(end), closest, nullptr)))
            end = Vec(closest);
    }

    float corners[kMaxPathCorners * 3];
    int cornerCount = 0;
    if (dtStatusFailed(query.findStraightPath(Ptr(start), Ptr(end), polys, polyCount, corners, nullptr,
                                              nullptr, &cornerCount, kMaxPathCorners)))
        return path;
    for (int i = 0; i < cornerCount; ++i) path.corners.push_back(Vec(&corners[i * 3]));
    path.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    return path;
}

// ---------------------------------------------------------------------------------------------
// The crowd

void NavMeshWorld::Register(NavAgent& agent) {
    // Listed before it is attached, because a crowd that grows inside Attach places only listed
    // agents. It stays listed when attaching fails, so the next rebuild tries it again.
    agent.world_ = this;
    agents_.push_back(&agent);
    Attach(agent, agent.transform().position());
}

void NavMeshWorld::Unregister(NavAgent& agent) {
    Detach(agent);
    std::erase(agents_, &agent);
    agent.world_ = nullptr;
}

void NavMeshWorld::ReportNoMesh(const NavAgent& agent) {
    if (noMeshReported_) return;
    noMeshReported_ = true;
    Log("NavAgent on " + agent.gameObject().Path() +
        ": no navigation mesh has been baked; it stays where it is");
}

void NavMeshWorld::ReportOffMesh(NavAgent& agent) {
    if (agent.offMeshReported_) return;
    agent.offMeshReported_ = true;
    Log("NavAgent on " + agent.gameObject().Path() + ": too far from the navigation mesh to walk on it");
}

// Puts the agent into the crowd at the nearest point of the mesh and moves it there. On false it
// keeps slot -1 and stays out of the crowd. With 32 slots taken, the 33rd agent doubles the
// capacity to 64.
bool NavMeshWorld::Attach(NavAgent& agent, Vector3 position) {
    agent.slot_ = -1;
    agent.written_ = position;
    if (!detour_) return false;
    Vector3 placed;
    if (!detour_->Nearest(position, kPlacementReach, placed)) {
        ReportOffMesh(agent);
        return false;
    }
    int used = static_cast<int>(
        std::count_if(agents_.begin(), agents_.end(), [](NavAgent* a) { return a->slot_ >= 0; }));
    if (used >= detour_->crowdCapacity) {
        // A bigger crowd puts every registered agent back on the mesh, this one included.
        RebuildCrowd(detour_->crowdCapacity * 2);
        return agent.slot_ >= 0;
    }
    dtCrowdAgentParams params = CrowdParameters(agent);
    int slot = detour_->crowd->addAgent(Ptr(placed), &params);
    if (slot < 0) return false;
    agent.slot_ = slot;
    agent.WritePosition(placed);
    return true;
}

void NavMeshWorld::Detach(NavAgent& agent) {
    if (agent.slot_ >= 0 && detour_ && detour_->crowd) detour_->crowd->removeAgent(agent.slot_);
    agent.slot_ = -1;
}

// Starts the crowd afresh and attaches every registered agent again. Slots are cleared first
// because Attach counts those in use, and old ones would make the new crowd look full.
void NavMeshWorld::RebuildCrowd(int capacity) {
    for (NavAgent* agent : agents_) agent->slot_ = -1;
    if (detour_) {
        // Always more room than agents, so the Attach calls below cannot trigger another rebuild:
        // 40 agents with a capacity of 32 get 41.
        capacity = std::max(capacity, static_cast<int>(agents_.size()) + 1);
        if (!detour_->crowd) detour_->crowd = dtAllocCrowd();
        if (!detour_->crowd || !detour_->crowd->init(capacity, kMaxAgentRadius, detour_->mesh)) {
            Log("navigation: Detour could not make a crowd of " + std::to_string(capacity) + " agents");
            dtFreeCrowd(detour_->crowd);
            detour_->crowd = nullptr;
            // A mesh is not kept without its crowd, so a slot of 0 or more always means that both
            // exist. The methods below rely on that and check only the slot.
            detour_.reset();
        } else {
            detour_->crowdCapacity = capacity;
            // Init puts every avoidance profile back to Detour's defaults, so this one has to be
            // made again after each init.
            dtObstacleAvoidanceParams lone = *detour_->crowd->getObstacleAvoidanceParams(0);
            lone.adaptiveDivs = 5;   // Detour's default 7
            lone.adaptiveDepth = 3;  // Detour's default 5; its two rings stay
            detour_->crowd->setObstacleAvoidanceParams(kLoneAvoidance, &lone);
        }
    }
    for (NavAgent* agent : agents_) {
        Attach(*agent, agent->transform().position());
        // Called for agents that could not be attached too, and before those later in the list
        // have a slot.
        agent->OnCrowdRebuilt();
    }
}

void NavMeshWorld::SendParameters(const NavAgent& agent) {
    if (agent.slot_ < 0) return;
    dtCrowdAgentParams params = CrowdParameters(agent);
    detour_->crowd->updateAgentParameters(agent.slot_, &params);
}

// Expects a target already on the mesh, such as one from SnapTarget. The box is only 0.1 metres
// each way, so a point a metre above a flat floor is refused.
bool NavMeshWorld::RequestMove(const NavAgent& agent, Vector3 target) {
    if (agent.slot_ < 0) return false;
    Vector3 onMesh;
    dtPolyRef ref = detour_->Nearest(target, 0.1f, onMesh);
    return ref && detour_->crowd->requestMoveTarget(agent.slot_, ref, Ptr(onMesh));
}

void NavMeshWorld::RequestVelocity(const NavAgent& agent, Vector3 velocity) {
    if (agent.slot_ >= 0) detour_->crowd->requestMoveVelocity(agent.slot_, Ptr(velocity));
}

// A request for zero velocity alone would let the agent brake at its acceleration limit; clearing
// the velocities stops it at once. View then reports a Velocity request, not None.
void NavMeshWorld::Halt(const NavAgent& agent) {
    if (agent.slot_ < 0) return;
    const float zero[3] = {0, 0, 0};
    detour_->crowd->requestMoveVelocity(agent.slot_, zero);
    dtCrowdAgent* ag = detour_->crowd->getEditableAgent(agent.slot_);
    dtVset(ag->vel, 0, 0, 0);
    dtVset(ag->dvel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
}

NavMeshWorld::CrowdAgentView NavMeshWorld::View(const NavAgent& agent) const {
    CrowdAgentView view;
    if (agent.slot_ < 0) return view;
    const dtCrowdAgent* ag = detour_->crowd->getAgent(agent.slot_);
    view.position = Vec(ag->npos);
    view.velocity = Vec(ag->vel);
    switch (ag->targetState) {
        case DT_CROWDAGENT_TARGET_NONE:
            view.request = CrowdRequest::None;
            break;
        case DT_CROWDAGENT_TARGET_FAILED:
            view.request = CrowdRequest::Failed;
            break;
        case DT_CROWDAGENT_TARGET_VALID:
            view.request = CrowdRequest::Valid;
            break;
        case DT_CROWDAGENT_TARGET_VELOCITY:
            view.request = CrowdRequest::Velocity;
            break;
        // The remaining states are those of a target whose path is still being requested or
        // searched for.
        default:
            view.request = CrowdRequest::Planning;
            break;
    }
    if (ag->ncorners > 0) {
        // The first corner is the path's end only when no turn is left before it.
        view.endInSight = (ag->cornerFlags[0] & DT_STRAIGHTPATH_END) != 0;
        view.nextCorner = Vec(ag->cornerVerts);
    }
    return view;
}

// Measures what is left of the walk around its corners: from (0,0,0) by (3,0,0) to (3,0,4) is 7
// metres, not the direct 5. The direct distance is used only when the corners cannot be found.
float NavMeshWorld::PathLength(const NavAgent& agent) const {
    if (agent.slot_ < 0) return 0;
    const dtPathCorridor& corridor = detour_->crowd->getAgent(agent.slot_)->corridor;
    float corners[kMaxPathCorners * 3];
    int count = 0;
    if (dtStatusFailed(detour_->query->findStraightPath(corridor.getPos(), corridor.getTarget(),
                                                        corridor.getPath(), corridor.getPathCount(), corners,
                                                        nullptr, nullptr, &count, kMaxPathCorners)))
        return glm::distance(Vec(corridor.getPos()), Vec(corridor.getTarget()));
    float length = 0;
    for (int i = 1; i < count; ++i) length += glm::distance(Vec(&corners[(i - 1) * 3]), Vec(&corners[i * 3]));
    return length;
}

void NavMeshWorld::Step() {
    const float dt = Time::deltaTime;
    // Said in the frame, not when the agent wakes: a scene's agents wake before its bake.
    if (!detour_ && !agents_.empty()) ReportNoMesh(*agents_.front());
    // Before the update, so that what an agent asks of the crowd here counts in this same frame.
    for (NavAgent* agent : agents_) agent->BeforeCrowdStep();
    // With time stopped the crowd stands still, but the agents still get both calls.
    if (detour_ && detour_->crowd && dt > 0) {
        // Neighbours as the last step found them: one that comes into range is a step late, at
        // the edge of the range where it barely bends the walk.
        for (NavAgent* agent : agents_) {
            if (agent->slot_ < 0) continue;
            dtCrowdAgent* ag = detour_->crowd->getEditableAgent(agent->slot_);
            ag->params.obstacleAvoidanceType = ag->nneis == 0 ? kLoneAvoidance : 0;
        }
        detour_->crowd->update(dt, nullptr);
    }
    for (NavAgent* agent : agents_) agent->AfterCrowdStep(dt);
}

}  // namespace hh
