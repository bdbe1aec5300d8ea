#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/physics/ClosedForm.h"
#include "engine/physics/PhysicsWorldImpl.h"

// The character mover's sweeps and push-outs. Bullet answers them with a convex cast or a
// contact test per candidate, which made the mover the dearest thing in a gameplay frame. For
// boxes, spheres and capsules, nearly all of a house, they are answered here in closed form:
//
// A capsule (segment S, radius r) touches a convex shape X exactly when its segment's centre lies
// in X + S + a ball of radius r. Each shape X here has a simple "core" X + S (a box grown along the
// capsule's axis, a segment, or the sum of two segments), so the distance from a point to the
// core and its direction come in closed form. Along a sweep that distance is a convex function
// of time, and Newton's method started before the first contact never passes it, so a handful of
// steps finds the time of impact; the contact normal is the direction from the core to the
// centre. Meshes, height fields, convex hulls and boxes turned off the capsule's axis go to Bullet.

namespace hh {
namespace {

constexpr int kMoverBlockers = kGroupStaticSolid | kGroupDynamic | kGroupKinematic | kGroupMover;
constexpr float kContactTolerance = 1e-5f;  // metres: a sweep ends this close to the surface
constexpr int kNewtonSteps = 16;
// A hit whose normal is this near to square with the motion only grazes: a capsule standing on a
// floor touches it all the time.
constexpr float kGrazing = -1e-3f;
// Metres beyond a step's height that a Move's neighbourhood reaches all round: a walk's or a fall's
// motion in a step and a push out of a wall (a Move stays between its start less its fall and its
// start plus a step and its rise).
constexpr float kNearbySlack = 0.3f;

// Distance from a point to a core and the unit direction from the core's nearest point to it. A
// point inside a solid core (a box) has a negative distance and the direction out through the
// nearest face.
struct CoreDistance {
    float distance = 0;
    btVector3 normal{0, 1, 0};
};

btVector3 AnyPerpendicular(const btVector3& a) {
    btVector3 p = std::abs(a.x()) < 0.9f ? btVector3(1, 0, 0).cross(a) : btVector3(0, 0, 1).cross(a);
    return p.normalized();
}

// The core of one obstacle for the mover's capsule: the obstacle grown by the capsule's segment.
struct Core {
    enum class Kind { Box, Segment, TwoSegments } kind = Kind::Segment;
    btVector3 centre{0, 0, 0};
    btMatrix3x3 basis = btMatrix3x3::getIdentity();  // box: its rotation
    btVector3 half{0, 0, 0};                         // box: half size, grown along the capsule's axis
    btVector3 axisA{0, 1, 0}, axisB{0, 1, 0};        // segments: unit directions
    float halfA = 0, halfB = 0;                      // segments: half lengths
    float radius = 0;                                // the capsule's plus the obstacle's own

    [[nodiscard]] CoreDistance Distance(const btVector3& p) const {
        CoreDistance out;
        btVector3 v;
        if (kind == Kind::Box) {
            const btVector3 local = (p - centre) * basis;
            btVector3 clamped;
            bool inside = true;
            for (int i = 0; i < 3; ++i) {
                clamped[i] = std::clamp(local[i], -half[i], half[i]);
                inside = inside && clamped[i] == local[i];
            }
            if (inside) {
                int axis = 0;
                float least = SIMD_INFINITY;
                for (int i = 0; i < 3; ++i) {
                    const float room = half[i] - std::abs(local[i]);
                    if (room < least) {
                        least = room;
                        axis = i;
                    }
                }
                btVector3 n(0, 0, 0);
                n[axis] = local[axis] < 0 ? -1.0f : 1.0f;
                out.distance = -least;
                out.normal = basis * n;
                return out;
            }
            v = basis * (local - clamped);
        } else if (kind == Kind::Segment) {
            const float s = std::clamp((p - centre).dot(axisA), -halfA, halfA);
            v = p - (centre + axisA * s);
        } else {
            v = closed_form::SegmentGap(p, axisA, halfA, centre, axisB, halfB);
        }
        const float d = v.length();
        out.distance = d;
        out.normal = d > 1e-9f ? v / d : AnyPerpendicular(axisA);
        return out;
    }
};

// The mover's capsule as the queries see it: segment half length and axis, radius.
struct Capsule {
    btVector3 axis{0, 1, 0};
    float halfSegment = 0;
    float radius = 0.5f;
};

Capsule CapsuleOf(const ColliderEntry& mover) {
    const ColliderShape& s = mover.built;
    Capsule c;
    c.radius = std::max(s.radius, 1e-4f);
    c.halfSegment = std::max(s.height * 0.5f - c.radius, 0.0f);
    c.axis = mover.object->getWorldTransform().getBasis().getColumn(s.axis).normalized();
    return c;
}

// The core of a box, sphere or capsule at `frame` (its Bullet shape's frame) for `capsule`;
// false for shapes that go to Bullet.
bool MakeCore(const ColliderShape& s, const btTransform& frame, const Capsule& capsule, Core& core) {
    core.centre = frame.getOrigin();
    core.axisA = capsule.axis;
    core.halfA = capsule.halfSegment;
    switch (s.kind) {
        case ColliderShape::Kind::Sphere:
            core.kind = Core::Kind::Segment;
            core.radius = capsule.radius + std::max(s.radius, 1e-4f);
            return true;
        case ColliderShape::Kind::Capsule: {
            const float r = std::max(s.radius, 1e-4f);
            const btVector3 b = frame.getBasis().getColumn(s.axis).normalized();
            const float hb = std::max(s.height * 0.5f - r, 0.0f);
            core.radius = capsule.radius + r;
            if (std::abs(b.dot(capsule.axis)) > 1 - 1e-6f) {
                core.kind = Core::Kind::Segment;
                core.halfA = capsule.halfSegment + hb;
            } else {
                core.kind = Core::Kind::TwoSegments;
                core.axisB = b;
                core.halfB = hb;
            }
            return true;
        }
        case ColliderShape::Kind::Box: {
            core.kind = Core::Kind::Box;
            core.basis = frame.getBasis();
            core.half = ToBt(glm::max(s.halfExtents, Vector3(1e-4f)));
            core.radius = capsule.radius;
            const btVector3 local = capsule.axis * core.basis;
            for (int i = 0; i < 3; ++i) {
                if (std::abs(local[i]) > 1 - 1e-6f) {
                    core.half[i] += capsule.halfSegment;
                    return true;
                }
            }
            return capsule.halfSegment == 0;  // a ball needs no alignment
        }
        case ColliderShape::Kind::Mesh:
        case ColliderShape::Kind::Terrain:
            return false;
    }
    return false;
}

// Time of impact (a fraction of `motion`) of a point moving from `from` by `motion` against the
// core grown by its radius, ignoring grazing hits and ones moving away.
bool SweepCore(const Core& core, const btVector3& from, const btVector3& motion, float best, SweepHit& hit) {
    const float length = motion.length();
    float t = 0;
    for (int i = 0; i < kNewtonSteps; ++i) {
        const CoreDistance d = core.Distance(from + motion * t);
        const float gap = d.distance - core.radius;
        const float closing = d.normal.dot(motion);
        // Convex along the sweep: once the gap stops shrinking it never closes.
        if (closing > kGrazing * length) return false;
        if (gap <= kContactTolerance || i + 1 == kNewtonSteps) {
            hit.fraction = t;
            hit.normal = FromBt(d.normal);
            return true;
        }
        t -= gap / closing;
        if (t >= best) return false;
    }
    return false;
}

bool InSubtreeOf(const Transform& t, const Transform& root) {
    for (const Transform* p = &t; p; p = p->parent())
        if (p == &root) return true;
    return false;
}

// The box the broadphase tests a proxy by (its leaf's, a little larger than the object for what
// moves).
const btDbvtVolume& BoxOf(const btBroadphaseProxy* proxy) {
    return static_cast<const btDbvtProxy*>(proxy)->leaf->volume;
}

struct CandidateWalk : btBroadphaseAabbCallback {
    const btCollisionObject* self;
    const Transform& root;
    std::vector<MoverCandidate>& out;
    CandidateWalk(const btCollisionObject* s, const Transform& r, std::vector<MoverCandidate>& o)
        : self(s), root(r), out(o) {}

    [[nodiscard]] bool Own(const ColliderEntry& e) const {
        return InSubtreeOf(e.collider->transform(), root);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (proxy->m_clientObject == self || (proxy->m_collisionFilterGroup & kMoverBlockers) == 0)
            return true;
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object->getUserIndex() == kObjectCollider) {
            const auto* e = static_cast<const ColliderEntry*>(object->getUserPointer());
            if (!Own(*e)) out.push_back({e, object, object->getWorldTransform(), BoxOf(proxy)});
        } else if (object->getUserIndex() == kObjectBody) {
            const auto* b = static_cast<const BodyEntry*>(object->getUserPointer());
            if (!b->compound) return true;
            const btTransform& bodyFrame = object->getWorldTransform();
            for (const ColliderEntry* e : b->solids)
                if (!Own(*e))
                    out.push_back(
                        {e, object, bodyFrame * b->compound->getChildTransform(e->childIndex), BoxOf(proxy)});
        }
        return true;
    }
};

// Bullet's answer for one object: the nearest solid the capsule runs into, ignoring what it
// only grazes or moves away from.
struct MoverSweep : btCollisionWorld::ClosestConvexResultCallback {
    btVector3 direction;
    MoverSweep(const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), direction((to - from).normalized()) {}
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.dot(direction) > kGrazing) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(r, true);
    }
};

// Bullet's contacts of the capsule with one object, as the push that takes it out.
struct MoverOverlap : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self;
    const PhysicsWorldImpl& world;
    const Transform& root;
    btVector3& push;
    MoverOverlap(const btCollisionObject* s, const PhysicsWorldImpl& w, const Transform& r, btVector3& p)
        : self(s), world(w), root(r), push(p) {}
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int indexA,
                             const btCollisionObjectWrapper* b, int, int indexB) override {
        const float depth = -cp.getDistance();
        if (depth <= 0) return 0;
        const bool selfIsA = a->getCollisionObject() == self;
        const btCollisionObjectWrapper* other = selfIsA ? b : a;
        if (const ColliderEntry* e = world.EntryOf(other->getCollisionObject(), selfIsA ? indexB : indexA);
            e && InSubtreeOf(e->collider->transform(), root))
            return 0;
        // The normal points from the other object towards object A.
        btVector3 n = selfIsA ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        for (int i = 0; i < 3; ++i) {
            const float want = n[i] * depth;
            if (std::abs(want) > std::abs(push[i])) push[i] = want;
        }
        return 0;
    }
};

// The capsule's half extents with the margin every query adds.
btVector3 ReachOf(const Capsule& capsule) {
    btVector3 extent;
    for (int i = 0; i < 3; ++i) extent[i] = std::abs(capsule.axis[i]) * capsule.halfSegment + capsule.radius;
    return extent + btVector3(0.05f, 0.05f, 0.05f);
}

bool Inside(const btVector3& lo, const btVector3& hi, const btVector3& outerLo, const btVector3& outerHi) {
    for (int i = 0; i < 3; ++i)
        if (lo[i] < outerLo[i] || hi[i] > outerHi[i]) return false;
    return true;
}

void GatherCandidates(btDbvtBroadphase& broadphase, const MoverNeighbourhood& nearby,
                      const ColliderEntry& self, const Capsule& capsule, const btVector3& from,
                      const btVector3& to, std::vector<MoverCandidate>& out) {
    out.clear();
    const btVector3 reach = ReachOf(capsule);
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    lo -= reach;
    hi += reach;
    if (nearby.self == &self && Inside(lo, hi, nearby.lo, nearby.hi)) {
        const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
        for (const MoverCandidate& c : nearby.candidates)
            if (Intersect(c.box, box)) out.push_back(c);
        return;
    }
    CandidateWalk walk(self.object.get(), self.collider->transform(), out);
    broadphase.aabbTest(lo, hi, walk);
}

}  // namespace

std::optional<SweepHit> PhysicsWorldImpl::SweepMover(const ColliderEntry& self, btVector3 from,
                                                     btVector3 to) {
    if ((to - from).length2() < 1e-14f) return std::nullopt;
    const Capsule capsule = CapsuleOf(self);
    std::vector<MoverCandidate>& candidates = moverCandidates;
    GatherCandidates(broadphase, moverNearby, self, capsule, from, to, candidates);
    const btVector3 motion = to - from;
    std::optional<SweepHit> best;
    float bestFraction = 1;
    const btCollisionObject* leftToBullet = nullptr;
    for (const MoverCandidate& c : candidates) {
        Core core;
        if (!MakeCore(c.entry->built, c.frame, capsule, core)) {
            // A body's children go to Bullet together, once.
            if (c.object == leftToBullet) continue;
            leftToBullet = c.object;
            auto* shape = static_cast<const btConvexShape*>(self.shape->shape.get());
            const btMatrix3x3& basis = self.object->getWorldTransform().getBasis();
            MoverSweep cb(from, to);
            cb.m_closestHitFraction = bestFraction;
            btCollisionWorld::objectQuerySingle(shape, btTransform(basis, from), btTransform(basis, to),
                                                const_cast<btCollisionObject*>(c.object),
                                                c.object->getCollisionShape(), c.object->getWorldTransform(),
                                                cb, 0);
            if (cb.hasHit() && cb.m_closestHitFraction < bestFraction) {
                bestFraction = cb.m_closestHitFraction;
                best = SweepHit{bestFraction, glm::normalize(FromBt(cb.m_hitNormalWorld)),
                                FromBt(cb.m_hitPointWorld)};
            }
            continue;
        }
        SweepHit hit;
        if (!SweepCore(core, from, motion, bestFraction, hit) || (best && hit.fraction >= bestFraction))
            continue;
        bestFraction = hit.fraction;
        const btVector3 centre = from + motion * hit.fraction;
        hit.point = FromBt(centre - ToBt(hit.normal) * capsule.radius);
        best = hit;
    }
    return best;
}

void PhysicsWorldImpl::BeginMove(const ColliderEntry& self, btVector3 centre, float reach) {
    moverNearby.self = nullptr;
    const btVector3 grown = ReachOf(CapsuleOf(self)) + btVector3(reach, reach, reach);
    moverNearby.lo = centre - grown;
    moverNearby.hi = centre + grown;
    CandidateWalk walk(self.object.get(), self.collider->transform(), moverNearby.candidates);
    moverNearby.candidates.clear();
    broadphase.aabbTest(moverNearby.lo, moverNearby.hi, walk);
    moverNearby.self = &self;
}

void PhysicsWorldImpl::EndMove() {
    moverNearby.self = nullptr;
}

btVector3 PhysicsWorldImpl::Depenetrate(const ColliderEntry& self, btVector3 position) {
    // The first query of a Move: one look into the broadphase for the whole move (up a step,
    // across, down), its sweeps and push-outs picking from it until PlaceMover ends it; one that
    // asks further out looks for itself.
    const float step = self.mover ? std::max(self.mover->stepOffset, 0.0f) : 0.0f;
    BeginMove(self, position, step + kNearbySlack);
    btCollisionObject& object = *self.object;
    const Transform& root = self.collider->transform();
    const Capsule capsule = CapsuleOf(self);
    std::vector<MoverCandidate>& candidates = moverCandidates;
    btTransform frame = object.getWorldTransform();
    for (int i = 0; i < 4; ++i) {
        frame.setOrigin(position);
        object.setWorldTransform(frame);
        GatherCandidates(broadphase, moverNearby, self, capsule, position, position, candidates);
        btVector3 push(0, 0, 0);
        const btCollisionObject* leftToBullet = nullptr;
        for (const MoverCandidate& c : candidates) {
            Core core;
            if (!MakeCore(c.entry->built, c.frame, capsule, core)) {
                if (c.object == leftToBullet) continue;
                leftToBullet = c.object;
                MoverOverlap overlap(&object, *this, root, push);
                world.contactPairTest(&object, const_cast<btCollisionObject*>(c.object), overlap);
                continue;
            }
            const CoreDistance d = core.Distance(position);
            const float depth = core.radius - d.distance;
            if (depth <= 0) continue;
            // Keep the deepest push along each direction rather than adding up touching points.
            for (int k = 0; k < 3; ++k) {
                const float want = d.normal[k] * depth;
                if (std::abs(want) > std::abs(push[k])) push[k] = want;
            }
        }
        if (push.length2() < 1e-10f) break;
        position += push;
    }
    return position;
}

}  // namespace hh
