/*
 * Answers ray queries against the physics world, giving either the nearest hit or one hit per
 * collider. Raycast and RaycastAll share one path: MakeRequest checks and normalises the input,
 * Prepare runs, and the broadphase hands candidate objects to RayWalk::process. That finds the
 * colliders behind each object and sends them through Test to RayEntry, which picks the test for
 * the shape. MakeHit then turns a LocalHit into the public result. The direction has unit length
 * from MakeRequest on, so every `t` is a world distance. ReferenceRaycast skips the walk and the
 * closed-form tests and asks Bullet's own world query instead.
 */
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorldImpl.h"

// The ray tests. Bullet's own test casts a convex shape at every candidate the broadphase finds;
// for boxes, spheres and capsules, which are nearly all of a house, a closed-form test in the
// shape's frame is many times cheaper, so only meshes and height fields go through Bullet.

namespace hh {
namespace {

// Beyond this a "endless" ray stops: Bullet's boxes do not take infinities.
constexpr float kLongestRay = 1e5f;

struct LocalHit {
    // Distance along the unit direction. A shape's frame only moves and rotates, so the number
    // needs no conversion back to world space.
    float t = 0;
    btVector3 normal{0, 0, 0};  // in the frame the test ran in
};

// A box of half size `h` around the origin. A ray that starts inside does not hit it.
bool RayBox(const btVector3& o, const btVector3& d, const btVector3& h, float maxT, LocalHit& hit) {
    // Slab test: the ray is inside the box while it is between all three pairs of faces. With h =
    // (1,1,1), o = (0,0,-5), d = (0,0,1), x and y are skipped as parallel and z gives 4 and 6, so
    // the hit is at 4 with normal (0,0,-1).
    float tNear = -SIMD_INFINITY, tFar = SIMD_INFINITY;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        // Parallel to this pair of faces: dividing would overflow, and the ray is either between
        // them for its whole length or misses the box.
        if (std::abs(d[i]) < 1e-12f) {
            if (std::abs(o[i]) > h[i]) return false;
            continue;
        }
        const float inv = 1.0f / d[i];
        float t1 = (-h[i] - o[i]) * inv, t2 = (h[i] - o[i]) * inv;
        // A negative direction meets the far face first, so the two are put in order of entry and
        // exit.
        if (t1 > t2) std::swap(t1, t2);
        // The last slab entered is where the ray meets the box, and its axis gives the face. On an
        // exact edge the strict comparison keeps the lower axis.
        if (t1 > tNear) {
            tNear = t1;
            axis = i;
        }
        tFar = std::min(tFar, t2);
        if (tNear > tFar) return false;
    }
    // tNear < 0: the origin is inside (or the box is behind).
    if (axis < 0 || tNear < 0 || tNear > maxT) return false;
    hit.t = tNear;
    hit.normal = btVector3(0, 0, 0);
    // The entry face looks back against the ray.
    hit.normal[axis] = d[axis] > 0 ? -1.0f : 1.0f;
    return true;
}

// A sphere of radius r around `c`, the ray starting outside it.
bool RaySphereFromOutside(const btVector3& o, const btVector3& d, const btVector3& c, float r, float maxT,
                          LocalHit& hit) {
    // Solves |m + d·t| = r with d of unit length, which drops the usual leading coefficient. From
    // 5 away, straight at a sphere of radius 1: b = -5, cc = 24, disc = 1, t = 4.
    const btVector3 m = o - c;
    const float b = m.dot(d);
    const float cc = m.length2() - r * r;
    // Since the origin is outside, a ray heading away from the centre cannot meet the sphere.
    if (b > 0) return false;
    const float disc = b * b - cc;
    if (disc < 0) return false;
    // The smaller root is the entry point. Rounding can push it just below zero when the origin
    // touches the surface, hence the clamp.
    const float t = std::max(0.0f, -b - std::sqrt(disc));
    if (t > maxT) return false;
    hit.t = t;
    hit.normal = (m + d * t) / r;
    return true;
}

bool RaySphere(const btVector3& o, const btVector3& d, const btVector3& c, float r, float maxT,
               LocalHit& hit) {
    // RaySphereFromOutside would clamp an inside start to a hit at 0, so such rays are turned away
    // first.
    if ((o - c).length2() < r * r) return false;
    return RaySphereFromOutside(o, d, c, r, maxT, hit);
}

// A capsule along `axis` around the origin: a cylinder of radius r over [-hs, hs], with round ends.
bool RayCapsule(const btVector3& o, const btVector3& d, int axis, float r, float hs, float maxT,
                LocalHit& hit) {
    btVector3 end(0, 0, 0);
    // The point of the capsule's core segment nearest the origin; closer to it than r means the
    // ray starts inside, which counts as no hit.
    end[axis] = std::clamp(o[axis], -hs, hs);
    if ((o - end).length2() < r * r) return false;
    bool found = false;
    btVector3 op = o, dp = d;
    // Without the axis component the cylinder becomes a circle, and the problem a 2D one.
    op[axis] = 0;
    dp[axis] = 0;
    // Below 1 when the ray leans along the axis, so it stays in the quadratic and keeps `t` a
    // length along the full ray. Near zero the ray runs parallel to the side and can only enter
    // through an end.
    const float a = dp.length2();
    if (a > 1e-12f) {
        const float b = op.dot(dp), c = op.length2() - r * r;
        const float disc = b * b - a * c;
        if (disc >= 0) {
            const float t = (-b - std::sqrt(disc)) / a;
            // The circle test knows nothing of the cylinder's length, so a hit beyond the ends is
            // dropped here and left to the caps.
            const float along = o[axis] + t * d[axis];
            if (t >= 0 && t <= maxT && std::abs(along) <= hs) {
                hit.t = t;
                hit.normal = (op + dp * t) / r;
                found = true;
            }
        }
    }
    // Each end is tested as a whole sphere. The half buried in the cylinder does no harm: a ray
    // from outside reaches it later than the side, and the nearer hit wins.
    for (float side : {-hs, hs}) {
        btVector3 c(0, 0, 0);
        c[axis] = side;
        LocalHit capHit;
        // A side hit already found shortens the ray for the caps.
        if (RaySphereFromOutside(o, d, c, r, found ? hit.t : maxT, capHit) && (!found || capHit.t < hit.t)) {
            hit = capHit;
            found = true;
        }
    }
    return found;
}

// Bullet's closest hit on one shape, fronts only (meshes and height fields).
struct ClosestFront : btCollisionWorld::RayResultCallback {
    btVector3 normal{0, 0, 0};
    ClosestFront() { m_flags = btTriangleRaycastCallback::kF_FilterBackfaces; }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // Bullet may report several triangles in any order; only a nearer one replaces the normal.
        if (r.m_hitFraction < m_closestHitFraction) {
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            normal = normalInWorldSpace
                         ? r.m_hitNormalLocal
                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        }
        // Bullet takes the returned fraction as the new end of the ray, so later triangles behind
        // this hit are dropped early.
        return m_closestHitFraction;
    }
};

struct RayRequest {
    btVector3 from, dir;
    float length;
    int layerMask;
    bool triggers;
    const BodyEntry* ignore;
};

bool LayerPasses(const ColliderEntry& e, int mask) {
    const int layer = e.collider->gameObject().layer;
    // The range check comes first because shifting by a negative count or by 32 or more is
    // undefined. Layer 3 passes a mask that contains 8.
    return layer >= 0 && layer < 32 && (mask & (1 << layer)) != 0;
}

// The first hit on one collider whose Bullet shape sits at `frame`, within `maxT`.
bool RayEntry(const ColliderEntry& e, const btCollisionObject& object, const btTransform& frame,
              const RayRequest& ray, float maxT, LocalHit& hit) {
    const ColliderShape& s = e.built;
    const btMatrix3x3& basis = frame.getBasis();
    switch (s.kind) {
        case ColliderShape::Kind::Sphere:
            // The sphere test runs in world space, so its normal needs no rotation. The lower
            // bound on the radius keeps the division by r finite.
            return RaySphere(ray.from, ray.dir, frame.getOrigin(), std::max(s.radius, 1e-4f), maxT, hit);
        case ColliderShape::Kind::Box:
        case ColliderShape::Kind::Capsule: {
            // Into the shape's frame: its rotation is orthonormal, so the transpose inverts it.
            const btVector3 o = (ray.from - frame.getOrigin()) * basis;
            const btVector3 d = ray.dir * basis;
            // `height` includes both round ends: height 2 and radius 0.5 leave a half segment of
            // 0.5. A height under twice the radius gives 0, which makes the capsule a sphere.
            bool ok = s.kind == ColliderShape::Kind::Box
                          ? RayBox(o, d, ToBt(glm::max(s.halfExtents, Vector3(1e-4f))), maxT, hit)
                          : RayCapsule(o, d, s.axis, std::max(s.radius, 1e-4f),
                                       std::max(s.height * 0.5f - s.radius, 0.0f), maxT, hit);
            if (ok) hit.normal = basis * hit.normal;
            return ok;
        }
        case ColliderShape::Kind::Mesh:
        case ColliderShape::Kind::Terrain: {
            if (!e.shape) return false;
            const btCollisionShape* shape = e.shape->shape.get();
            btTransform fromT(btMatrix3x3::getIdentity(), ray.from);
            // The segment ends at maxT, not at the full ray length, so Bullet's fraction has to be
            // scaled by maxT to give a distance.
            btTransform toT(btMatrix3x3::getIdentity(), ray.from + ray.dir * maxT);
            ClosestFront cb;
            btCollisionWorld::rayTestSingle(fromT, toT, const_cast<btCollisionObject*>(&object), shape, frame,
                                            cb);
            if (!cb.hasHit()) return false;
            hit.t = cb.m_closestHitFraction * maxT;
            hit.normal = cb.normal.safeNormalize();
            return true;
        }
    }
    return false;
}

RaycastHit MakeHit(const ColliderEntry& e, const RayRequest& ray, const LocalHit& h) {
    RaycastHit out;
    out.distance = h.t;
    out.point = FromBt(ray.from + ray.dir * h.t);
    out.normal = glm::normalize(FromBt(h.normal));
    out.collider = e.collider;
    out.transform = &e.collider->transform();
    // Only a collider that is part of a body's compound reports a body.
    out.rigidbody = e.inCompound() ? e.body->body : nullptr;
    return out;
}

// Walks the broadphase tree along the ray and tests every collider in the boxes it crosses.
struct RayWalk : btBroadphaseRayCallback {
    const RayRequest& ray;
    bool all;
    // The nearest distance so far; it starts at the ray's length and serves as maxT for the next
    // collider.
    float best;
    const ColliderEntry* bestEntry = nullptr;
    LocalHit bestHit;
    std::vector<std::pair<const ColliderEntry*, LocalHit>> hits;

    RayWalk(const RayRequest& r, bool collectAll) : ray(r), all(collectAll), best(r.length) {
        for (int i = 0; i < 3; ++i) {
            // The tree's box test multiplies by these inverses, so a zero component becomes a huge
            // finite number instead of an infinity. The signs tell it which corner of a box the
            // ray meets first.
            m_rayDirectionInverse[i] = ray.dir[i] == 0 ? BT_LARGE_FLOAT : 1.0f / ray.dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = ray.length;
    }

    void Test(const ColliderEntry& e, const btCollisionObject& object, const btTransform& frame) {
        if (!LayerPasses(e, ray.layerMask)) return;
        LocalHit h;
        // Collecting everything needs the full length each time; looking for the nearest, a
        // collider behind `best` fails inside its own test.
        if (!RayEntry(e, object, frame, ray, all ? ray.length : best, h)) return;
        if (all) {
            hits.emplace_back(&e, h);
        } else if (h.t < best || !bestEntry) {
            best = h.t;
            bestEntry = &e;
            bestHit = h;
        }
    }

    bool process(const btBroadphaseProxy* proxy) override {
        // Triggers are told apart by their broadphase group, before the user pointer is looked at.
        if (!ray.triggers && (proxy->m_collisionFilterGroup & kTriggerGroups)) return true;
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // The user index says what type the user pointer has, so it must be checked before the
        // cast.
        if (object->getUserIndex() == kObjectCollider) {
            Test(*static_cast<const ColliderEntry*>(object->getUserPointer()), *object,
                 object->getWorldTransform());
        } else if (object->getUserIndex() == kObjectBody) {
            const auto* b = static_cast<const BodyEntry*>(object->getUserPointer());
            if (b == ray.ignore || !b->compound) return true;
            const btTransform& bodyFrame = object->getWorldTransform();
            // One body object stands for many colliders. Each is tested on its own, in the body's
            // frame times its child transform, so layers and hits are per collider.
            for (const ColliderEntry* e : b->solids)
                Test(*e, *object, bodyFrame * b->compound->getChildTransform(e->childIndex));
        }
        return true;
    }
};

std::optional<RayRequest> MakeRequest(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                                      bool triggers, const BodyEntry* ignore) {
    const float len = glm::length(direction);
    // Written as negated comparisons so that NaN is refused too. An infinite maxDistance passes
    // and is cut to kLongestRay below.
    if (!(len > 1e-12f) || !std::isfinite(len) || !(maxDistance >= 0)) return std::nullopt;
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z)) return std::nullopt;
    return RayRequest{
        ToBt(origin), ToBt(direction / len), std::min(maxDistance, kLongestRay), layerMask, triggers, ignore};
}

}  // namespace

std::optional<RaycastHit> PhysicsWorldImpl::Raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                                    int layerMask, bool triggers, const BodyEntry* ignore) {
    auto ray = MakeRequest(origin, direction, maxDistance, layerMask, triggers, ignore);
    if (!ray) return std::nullopt;
    // Has to run before the broadphase is read, as it builds what is still pending.
    Prepare();
    RayWalk walk(*ray, false);
    broadphase.rayTest(ray->from, ray->from + ray->dir * ray->length, walk);
    if (!walk.bestEntry) return std::nullopt;
    return MakeHit(*walk.bestEntry, *ray, walk.bestHit);
}

std::vector<RaycastHit> PhysicsWorldImpl::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                                     int layerMask, bool triggers) {
    std::vector<RaycastHit> out;
    auto ray = MakeRequest(origin, direction, maxDistance, layerMask, triggers, nullptr);
    if (!ray) return out;
    Prepare();
    RayWalk walk(*ray, true);
    broadphase.rayTest(ray->from, ray->from + ray->dir * ray->length, walk);
    for (auto& [e, h] : walk.hits) out.push_back(MakeHit(*e, *ray, h));
    // The tree hands out objects in no useful order, so the nearest-first order is made here. Hits
    // at equal distance may come in either order.
    std::sort(out.begin(), out.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return out;
}

std::optional<RaycastHit> PhysicsWorldImpl::ReferenceRaycast(Vector3 origin, Vector3 direction,
                                                             float maxDistance, int layerMask,
                                                             bool triggers) {
    auto ray = MakeRequest(origin, direction, maxDistance, layerMask, triggers, nullptr);
    if (!ray) return std::nullopt;
    Prepare();
    struct Filtered : btCollisionWorld::ClosestRayResultCallback {
        const PhysicsWorldImpl& world;
        const RayRequest& ray;
        const ColliderEntry* entry = nullptr;
        Filtered(const PhysicsWorldImpl& w, const RayRequest& r)
            : ClosestRayResultCallback(r.from, r.from + r.dir * r.length), world(w), ray(r) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            if (!ray.triggers && (proxy->m_collisionFilterGroup & kTriggerGroups)) return false;
            const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (object->getUserIndex() == kObjectCollider)
                return LayerPasses(*static_cast<const ColliderEntry*>(object->getUserPointer()),
                                   ray.layerMask);
            // A body passes whatever its layer, because layers belong to its child colliders,
            // known only in addSingleResult.
            return object->getUserIndex() == kObjectBody;
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            // For a compound, Bullet puts the child's index in m_triangleIndex; EntryOf uses it to
            // find the collider.
            const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            const ColliderEntry* e = world.EntryOf(r.m_collisionObject, child);
            // Returning the unchanged fraction refuses the hit without shortening the ray, so
            // colliders behind a filtered one can still be found.
            if (!e || !LayerPasses(*e, ray.layerMask) || r.m_hitFraction >= m_closestHitFraction)
                return m_closestHitFraction;
            entry = e;
            return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
        }
    };
    Filtered cb(*this, *ray);
    world.rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
    if (!cb.hasHit() || !cb.entry) return std::nullopt;
    LocalHit h;
    h.t = cb.m_closestHitFraction * ray->length;
    h.normal = cb.m_hitNormalWorld;
    return MakeHit(*cb.entry, *ray, h);
}

}  // namespace hh
