/*
 * Static entry points that forward to the PhysicsWorld of the current Runtime. World() looks that
 * world up whenever it is needed, so nothing here holds on to one and a call follows whichever
 * runtime is current. The bool overloads wrap the optional results, and Linecast turns two points
 * into a Raycast.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace hh {
namespace {

PhysicsWorld& World() {
    return Runtime::Current().Get<PhysicsWorld>();
}

}  // namespace

SceneObject* RaycastHit::gameObject() const {
    return collider ? &collider->gameObject() : nullptr;
}

std::optional<RaycastHit> Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                           int layerMask, QueryTriggerInteraction triggers) {
    return World().Raycast(origin, direction, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    auto found = World().Raycast(origin, direction, maxDistance, layerMask, triggers);
    // On a miss the caller's `hit` keeps its old contents, so read it only after true.
    if (found) hit = *found;
    return found.has_value();
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction triggers) {
    return World().RaycastAll(origin, direction, maxDistance, layerMask, triggers);
}

std::optional<RaycastHit> Physics::Linecast(Vector3 start, Vector3 end, int layerMask,
                                            QueryTriggerInteraction triggers) {
    const Vector3 d = end - start;
    const float length = glm::length(d);
    // Equal points give no direction to cast along, so they count as a miss; written as a negated
    // test, it also turns away a NaN length.
    if (!(length > 0)) return std::nullopt;
    // `d` goes in unnormalised because the limit is in metres, not multiples of `d`: from (0, 0,
    // 0) to (0, 0, 5) it casts along (0, 0, 5) for at most 5.
    return World().Raycast(start, d, length, layerMask, triggers);
}

bool Physics::Linecast(Vector3 start, Vector3 end, RaycastHit& hit, int layerMask,
                       QueryTriggerInteraction triggers) {
    auto found = Linecast(start, end, layerMask, triggers);
    if (found) hit = *found;
    return found.has_value();
}

Vector3 Physics::gravity() {
    return World().gravity();
}

void Physics::SetGravity(Vector3 g) {
    World().SetGravity(g);
}

void Physics::SyncTransforms() {
    World().SyncTransforms();
}

}  // namespace hh
