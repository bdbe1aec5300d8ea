#include "engine/navigation/NavAgent.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/navigation/NavMeshWorld.h"

namespace hh {

namespace {

// Within this many metres of its stopping point an agent has arrived.
constexpr float kArrivalMetres = 0.05f;
// A destination this close to the current one is the same destination.
constexpr float kSameDestinationMetres = 0.01f;
// The transform is compared with what the agent wrote; a larger difference was made by hand.
constexpr float kMovedByHandMetres = 1e-3f;
// Slower than this an agent keeps its heading.
constexpr float kTurningSpeed = 0.1f;

float Flat(Vector3 v) {
    return std::sqrt(v.x * v.x + v.z * v.z);
}

}  // namespace

void NavAgent::Describe(TypeInfo<NavAgent>& t) {
    t.Field("speed", &NavAgent::speed)
        .Field("acceleration", &NavAgent::acceleration)
        .Field("angularSpeed", &NavAgent::angularSpeed)
        .Field("stoppingDistance", &NavAgent::stoppingDistance)
        .Field("radius", &NavAgent::radius)
        .Field("height", &NavAgent::height)
        .Property("isStopped", &NavAgent::isStopped, &NavAgent::SetIsStopped)
        .ReadOnly("destination", &NavAgent::destination)
        .ReadOnly("reachableDestination", &NavAgent::reachableDestination)
        .ReadOnly("velocity", &NavAgent::velocity)
        .ReadOnly("remainingDistance", &NavAgent::remainingDistance)
        .ReadOnly("hasPath", &NavAgent::hasPath)
        .ReadOnly("pathPending", &NavAgent::pathPending)
        .ReadOnly("isOnNavMesh", &NavAgent::isOnNavMesh)
        .Op("SetDestination", &NavAgent::SetDestination)
        .Op("Warp", &NavAgent::Warp)
        .Op("ResetPath", &NavAgent::ResetPath);
}

NavAgent::~NavAgent() {
    // A runtime being torn down destroys objects without OnDisable, while its subsystems live on.
    if (world_) world_->Unregister(*this);
}

void NavAgent::OnEnable() {
    motion_ = Motion::Idle;
    replanWhenPlanned_ = false;
    gameObject().runtime().Get<NavMeshWorld>().Register(*this);
}

void NavAgent::OnDisable() {
    if (world_) world_->Unregister(*this);
    motion_ = Motion::Idle;
    replanWhenPlanned_ = false;
}

bool NavAgent::Moving() const {
    return motion_ == Motion::Planning || motion_ == Motion::Walking || motion_ == Motion::Braking;
}

bool NavAgent::SetDestination(Vector3 target) {
    if (!world_ || slot_ < 0) return false;
    if (motion_ != Motion::Idle && glm::distance(target, destination_) < kSameDestinationMetres) return true;
    Vector3 onMesh;
    if (!world_->SnapTarget(target, onMesh)) return false;
    destination_ = target;
    target_ = onMesh;
    // A request already with the crowd is let finish, so that a destination set every frame (a
    // chase) still gets whole paths planned rather than each plan cut short by the next.
    if (motion_ == Motion::Planning)
        replanWhenPlanned_ = true;
    else
        motion_ = Motion::Requested;
    return true;
}

void NavAgent::SetIsStopped(bool stopped) {
    if (stopped == stopped_) return;
    stopped_ = stopped;
    if (!stopped) return;  // the destination goes back to the crowd in the next step
    if (Moving()) motion_ = Motion::Requested;
    replanWhenPlanned_ = false;
    if (world_) world_->RequestVelocity(*this, Vector3(0));
}

void NavAgent::ResetPath() {
    motion_ = Motion::Idle;
    replanWhenPlanned_ = false;
    if (world_) world_->RequestVelocity(*this, Vector3(0));
}

Vector3 NavAgent::velocity() const {
    return world_ && slot_ >= 0 ? world_->View(*this).velocity : Vector3(0);
}

bool NavAgent::Warp(Vector3 position) {
    if (!world_) return false;
    Vector3 onMesh;
    if (!world_->SamplePosition(position, 2.0f, onMesh)) return false;
    world_->Detach(*this);
    if (!world_->Attach(*this, onMesh)) return false;
    if (Moving()) motion_ = Motion::Requested;
    replanWhenPlanned_ = false;
    return true;
}

float NavAgent::remainingDistance() const {
    Vector3 here = transform().position();
    switch (motion_) {
        case Motion::Idle:
            return 0;
        case Motion::Requested:
        case Motion::Planning: {
            // Stopped or not planned by the crowd yet: the path it would take from here.
            NavPath path = world_ ? world_->FindPath(here, target_) : NavPath{};
            return path.status == NavPathStatus::Invalid ? glm::distance(here, target_) : path.Length();
        }
        case Motion::Arrived:
            return glm::distance(here, target_);
        case Motion::Walking:
            return world_ ? world_->PathLength(*this) : 0;
        case Motion::Braking:
            return glm::distance(here, brakeTarget_);
    }
    return 0;
}

Vector3 NavAgent::reachableDestination() const {
    return motion_ == Motion::Braking || motion_ == Motion::Arrived ? brakeTarget_ : target_;
}

bool NavAgent::hasPath() const {
    return motion_ == Motion::Walking || motion_ == Motion::Braking ||
           (motion_ == Motion::Requested && stopped_);
}

bool NavAgent::pathPending() const {
    return motion_ == Motion::Planning || (motion_ == Motion::Requested && !stopped_) || replanWhenPlanned_;
}

void NavAgent::OnCrowdRebuilt() {
    // The crowd forgot the path; it is planned again on the new mesh (or once there is one).
    if (Moving()) motion_ = Motion::Requested;
    replanWhenPlanned_ = false;
}

// ---------------------------------------------------------------------------------------------
// The crowd's step

void NavAgent::BeforeCrowdStep() {
    Vector3 here = transform().position();
    bool movedByHand = glm::distance(here, written_) > kMovedByHandMetres;

    if (slot_ < 0) {
        // Off the mesh: tried again once the object has been moved (Attach remembers where).
        if (!movedByHand || !world_->HasMesh() || !world_->Attach(*this, here)) return;
        if (Moving()) motion_ = Motion::Requested;
    } else if (movedByHand && !Warp(here)) {
        // Moved by hand off the mesh: the agent stays where it was put, without a path.
        world_->Detach(*this);
        world_->ReportOffMesh(*this);
        written_ = here;
        motion_ = Motion::Idle;
        replanWhenPlanned_ = false;
        return;
    }

    world_->SendParameters(*this);

    // Hand the destination to the crowd.
    if (motion_ == Motion::Requested && !stopped_) {
        if (world_->SnapTarget(destination_, target_) && world_->RequestMove(*this, target_))
            motion_ = Motion::Planning;
        else
            motion_ = Motion::Idle;
    }
}

void NavAgent::AfterCrowdStep(float deltaTime) {
    if (slot_ < 0) return;
    NavMeshWorld::CrowdAgentView view = world_->View(*this);
    using Request = NavMeshWorld::CrowdRequest;

    // Follow the crowd's planning.
    if (motion_ == Motion::Planning) {
        if (view.request == Request::Valid) {
            motion_ = replanWhenPlanned_ ? Motion::Requested : Motion::Walking;
            replanWhenPlanned_ = false;
        } else if (view.request != Request::Planning) {
            motion_ = Motion::Idle;
            world_->Halt(*this);
        }
    }

    // Near the end of the path, steer straight at it and brake so as to stop there: the crowd
    // would slow down over the last two radii and creep the final centimetres.
    if (motion_ == Motion::Walking && view.request == Request::Failed) {
        motion_ = Motion::Idle;
        world_->Halt(*this);
    } else if (motion_ == Motion::Walking && view.request == Request::Valid && view.endInSight) {
        float left = Flat(view.nextCorner - view.position) - stoppingDistance;
        float brakingMetres = speed * speed / (2.0f * std::max(acceleration, 1e-3f));
        if (left <= std::max(brakingMetres, 2.0f * radius)) {
            motion_ = Motion::Braking;
            brakeTarget_ = view.nextCorner;
        }
    }
    if (motion_ == Motion::Braking) {
        Vector3 toEnd = brakeTarget_ - view.position;
        toEnd.y = 0;
        float distance = Flat(toEnd);
        float left = distance - stoppingDistance;
        if (left <= std::max(kArrivalMetres, Flat(view.velocity) * deltaTime)) {
            Arrive();
            view.velocity = Vector3(0);
        } else {
            float v = std::min(std::max(speed, 0.0f), std::sqrt(2.0f * std::max(acceleration, 0.0f) * left));
            world_->RequestVelocity(*this, toEnd * (v / distance));
        }
    }

    WritePosition(view.position);
    TurnToward(view.velocity, deltaTime);
}

void NavAgent::Arrive() {
    motion_ = Motion::Arrived;
    world_->Halt(*this);
}

void NavAgent::WritePosition(Vector3 position) {
    Transform& t = transform();
    if (glm::distance(t.position(), position) > 1e-5f) t.SetPosition(position);
    written_ = t.position();
}

void NavAgent::TurnToward(Vector3 velocity, float deltaTime) {
    if (Flat(velocity) < kTurningSpeed || deltaTime <= 0) return;
    Transform& t = transform();
    Vector3 euler = t.eulerAngles();
    float wanted = glm::degrees(std::atan2(velocity.x, velocity.z));
    float turn = std::remainder(wanted - euler.y, 360.0f);
    float most = std::max(angularSpeed, 0.0f) * deltaTime;
    if (std::abs(turn) < 1e-3f) return;
    euler.y += std::clamp(turn, -most, most);
    t.SetEulerAngles(euler);
}

}  // namespace hh
