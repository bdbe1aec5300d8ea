/*
 * Keeps a Bullet simulation in step with the scene's colliders and rigid bodies. Registration
 * gives a collider its own Bullet object or makes it a child of a body's compound shape. Such
 * changes are mostly just marked dirty, and Flush rebuilds the marked bodies later. A fixed step
 * takes changed transforms and fields in through SyncIn, lets the wheels act, runs Bullet once,
 * writes the resulting poses back to the transforms and then sends events. Pose versions and
 * stored matrices let both directions skip what has not moved, and keep a pose written by the
 * simulation from being read back as a move made by game code.
 */
#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/WheelCollider.h"

namespace hh {
namespace {

// Bullet treats a mass of zero as static, so a dynamic body whose mass is set to zero or below is
// built with this mass instead.
constexpr float kMinMass = 1e-4f;
// Bullet's defaults (0.8 m/s, 1 rad/s) would stop a slowly rolling ball for good.
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;

// Velocity kept per step under a drag of `drag` per second, as Bullet's damping factor.
float DampingFor(float drag, float dt) {
    // Written as negated comparisons so that NaN also ends up here and gives no damping.
    if (!(drag > 0) || !(dt > 0)) return 0;
    // Bullet multiplies velocity by (1 - damping)^dt in a step, so the wanted factor is raised to
    // 1/dt to cancel that power. With drag 0.5 and dt 0.02, keep is 0.99, 0.99^50 is about 0.605
    // and the damping is about 0.395; Bullet's 0.605^0.02 is 0.99 again.
    const float keep = 1 - drag * dt;
    // A drag of 1/dt or more would turn the velocity round; full damping stops the body within the
    // step instead.
    if (keep <= 0) return 1;
    return std::clamp(1 - std::pow(keep, 1 / dt), 0.0f, 1.0f);
}

// The length is squared, so origins may differ by up to 1e-5 units. The absolute value is needed
// because a quaternion and its negative are the same rotation.
bool Near(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-10f &&
           std::abs(a.getRotation().dot(b.getRotation())) > 1 - 1e-7f;
}

struct WakeCallback : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        // The user index is checked first because colliders with their own objects share the
        // broadphase with bodies, and of the bodies only dynamic ones can be woken.
        if (object->getUserIndex() == kObjectBody && !object->isStaticOrKinematicObject())
            object->activate(true);
        // True keeps the broadphase going to the next overlapping box.
        return true;
    }
};

// Inertia of a shape about its own origin, also for shapes Bullet gives none (meshes, fields).
btVector3 ShapeInertia(const btCollisionShape& shape, float mass) {
    btVector3 inertia(0, 0, 0);
    // Other shapes are treated as a solid box filling their bounds. Bounds of 2 x 1 x 1 with mass
    // 12 give (2, 5, 5).
    if (shape.isConvex()) {
        shape.calculateLocalInertia(mass, inertia);
        return inertia;
    }
    btVector3 lo, hi;
    shape.getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 e = hi - lo;
    return btVector3(e.y() * e.y() + e.z() * e.z(), e.x() * e.x() + e.z() * e.z(),
                     e.x() * e.x() + e.y() * e.y()) *
           (mass / 12);
}

}  // namespace

// Bullet pairs two objects only when each one's mask holds the other's group, so the masks have to
// agree both ways: a group added to one case must also be let in by the other group's case.
// Dynamic bodies and body triggers take the default and accept every group.
int MaskOf(int group) {
    switch (group) {
        case kGroupStaticSolid:
            return kGroupDynamic | kGroupBodyTrigger;
        case kGroupStaticTrigger:
            return kGroupDynamic | kGroupKinematic | kGroupMover | kGroupBodyTrigger;
        case kGroupKinematic:
        case kGroupMover:
            return kGroupStaticTrigger | kGroupDynamic | kGroupBodyTrigger;
        default:
            return kGroupAll;
    }
}

// Scale is left out, since a btTransform here carries only rotation and position; a change of
// scale has to reach Bullet through a rebuilt shape.
btTransform ShapeFrameOf(const Collider& c) {
    const Transform& t = c.transform();
    return btTransform(ToBt(t.rotation()), ToBt(t.position()));
}

// The offset to the centre of mass turns with the object. With com (0, 1, 0), no rotation and
// position (2, 0, 0) the frame sits at (2, 1, 0); WriteBack subtracts the same rotated offset to
// get (2, 0, 0) back.
btTransform BodyEntry::FrameOf(Vector3 position, Quaternion rotation) const {
    return btTransform(ToBt(rotation), ToBt(position + rotation * com));
}

PhysicsWorldImpl::PhysicsWorldImpl(Runtime& rt, PhysicsWorld& o) : runtime(rt), owner(o) {
    world.setGravity(btVector3(0, -9.81f, 0));
    // Static colliders change their boxes only when they move, and say so themselves.
    world.setForceUpdateAllAabbs(false);
    dispatcher.setNearCallback(&TriggerNearCallback);
    systemId = runtime.AddSystem(FramePhase::FixedStep, [this] { Step(Time::fixedDeltaTime); });
}

PhysicsWorldImpl::~PhysicsWorldImpl() {
    // The step callback holds `this`, so it goes before anything it would use is taken apart.
    runtime.RemoveSystem(systemId);
    // Components that outlive the world forget it; Bullet objects leave the world before it goes.
    for (auto& e : colliders) {
        e->collider->entry_ = nullptr;
        e->collider->world_ = nullptr;
        // The entries are declared after `world` and so are destroyed before it; an object still
        // in the world by then would leave it with a dangling pointer.
        if (e->object) world.removeCollisionObject(e->object.get());
    }
    for (auto& b : bodies) {
        b->body->entry_ = nullptr;
        b->body->world_ = nullptr;
        if (b->rb) world.removeRigidBody(b->rb.get());
    }
    for (WheelCollider* w : wheels) w->world_ = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Registration

void PhysicsWorldImpl::Register(Collider& c) {
    auto entry = std::make_unique<ColliderEntry>();
    ColliderEntry& e = *entry;
    e.collider = &c;
    e.mover = dynamic_cast<CharacterMover*>(&c);
    // Ids come from a counter and not from the index, because the index changes when another
    // collider is removed while pairs go on being keyed by id.
    e.id = nextId++;
    e.index = colliders.size();
    c.entry_ = &e;
    c.world_ = &owner;
    if (e.mover) ++moverCount;
    // `colliders` and `watches` must grow and shrink together, as an entry's index serves for
    // both.
    colliders.push_back(std::move(entry));
    watches.push_back({&e, &c.transform()});
    syncPending = true;
    // The shape is placed at once with the fields as they are now; `syncPending` makes the next
    // Prepare look again, for fields set just after registration.
    Place(e);
}

void PhysicsWorldImpl::Unregister(Collider& c, bool sendExits) {
    ColliderEntry* e = c.entry_;
    if (!e) return;
    c.entry_ = nullptr;
    c.world_ = nullptr;
    if (e->mover) --moverCount;
    // SyncIn follows the pointers in `changed`, so an entry about to be freed must not stay there.
    if (e->changed) std::erase(changed, e);
    // The neighbourhood of a running Move may list this entry among its candidates, so it is
    // dropped as well.
    EndMove();
    Lift(*e);
    std::vector<PairState> gone = ForgetPairsOf(e->id);
    const std::size_t i = e->index;
    // Removal by swapping with the last: taking index 1 out of five moves entry 4 to place 1 and
    // corrects its index, in both lists. `owned` keeps the removed entry alive until the function
    // returns.
    std::unique_ptr<ColliderEntry> owned = std::move(colliders[i]);
    if (i + 1 != colliders.size()) {
        colliders[i] = std::move(colliders.back());
        colliders[i]->index = i;
        watches[i] = watches.back();
    }
    colliders.pop_back();
    watches.pop_back();
    // Exits go out last, when the lists are whole again, so a handler that registers or
    // unregisters something finds them consistent. Each trigger pair is told to both sides; solid
    // pairs get no message here.
    if (!sendExits) return;
    for (const PairState& p : gone) {
        if (!p.trigger) continue;
        SendTrigger(&Component::OnTriggerExit, "OnTriggerExit", p, true);
        SendTrigger(&Component::OnTriggerExit, "OnTriggerExit", p, false);
    }
}

void PhysicsWorldImpl::Changed(ColliderEntry& e) {
    if (e.changed) return;
    e.changed = true;
    changed.push_back(&e);
}

void PhysicsWorldImpl::Register(RigidBody& b) {
    auto entry = std::make_unique<BodyEntry>();
    BodyEntry& e = *entry;
    e.body = &b;
    e.index = bodies.size();
    // Set before the colliders are looked at, because OwnerOf passes over bodies without an entry.
    b.entry_ = &e;
    b.world_ = &owner;
    bodies.push_back(std::move(entry));
    structureDirty = true;
    syncPending = true;
    // Colliders enabled before their body was are static until now.
    for (auto& c : colliders) {
        // Only colliders for which the new body is now the nearest one are moved over; those under
        // a nearer body keep their place.
        if (c->mover || OwnerOf(*c->collider) == c->body) continue;
        Lift(*c);
        Place(*c);
    }
}

void PhysicsWorldImpl::Unregister(RigidBody& b) {
    BodyEntry* e = b.entry_;
    if (!e) return;
    if (e->rb) {
        // The velocities go back to the component, where RebuildBody picks them up if the body is
        // registered again.
        b.velocity_ = FromBt(e->rb->getLinearVelocity());
        b.angularVelocity_ = FromBt(e->rb->getAngularVelocity());
        world.removeRigidBody(e->rb.get());
        WakeAround(*e->rb);
    }
    // Cleared before the colliders are placed again, so that OwnerOf skips this body and finds one
    // further up, or none, in which case they become static.
    b.entry_ = nullptr;
    b.world_ = nullptr;
    for (auto& c : colliders) {
        if (c->body != e) continue;
        Lift(*c);
        Place(*c);
    }
    const std::size_t i = e->index;
    std::unique_ptr<BodyEntry> owned = std::move(bodies[i]);
    if (i + 1 != bodies.size()) {
        bodies[i] = std::move(bodies.back());
        bodies[i]->index = i;
    }
    bodies.pop_back();
}

// Climbs from the collider's own object towards the root and returns the nearest registered body,
// so a body on the same object wins over one on a parent. Null means that the collider belongs to
// no body.
BodyEntry* PhysicsWorldImpl::OwnerOf(const Collider& c) const {
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        for (const auto& component : t->gameObject().components())
            if (auto* body = dynamic_cast<RigidBody*>(component.get()); body && body->entry_)
                return body->entry_;
    }
    return nullptr;
}

// Chooses between the two ways a collider can exist. A solid collider under a body joins that
// body's compound; a mover, a trigger or a collider without a body gets its own object. A trigger
// under a body still keeps `body` set, which makes it follow along as a body trigger.
void PhysicsWorldImpl::Place(ColliderEntry& e) {
    e.shapeVersion = e.collider->transform().poseVersion();  // `built` is made again below
    e.parent = e.collider->transform().parent();
    e.trigger = !e.mover && e.collider->isTrigger();
    e.body = e.mover ? nullptr : OwnerOf(*e.collider);
    if (e.body && !e.trigger) {
        // Built into the body's compound at the next flush.
        e.built = e.collider->Shape();
        e.body->dirty = true;
        structureDirty = true;
        return;
    }
    BuildOwnObject(e);
}

// Undoes Place and leaves the entry belonging nowhere, so a caller either places it again or drops
// it. The body's `solids` may still name a lifted collider until the rebuild, which is why Flush
// has to run before that list is read.
void PhysicsWorldImpl::Lift(ColliderEntry& e) {
    if (e.object) {
        // Done while the object still has its shape and position, so that bodies resting on it
        // wake and can fall.
        WakeAround(*e.object);
        world.removeCollisionObject(e.object.get());
        e.object.reset();
        e.shape.reset();
    } else if (e.body) {
        // The compound still points at the shape until it is rebuilt.
        if (e.shape) e.body->retired.push_back(std::move(e.shape));
        e.body->dirty = true;
        structureDirty = true;
    }
    e.body = nullptr;
    e.childIndex = -1;
    e.group = 0;
}

void PhysicsWorldImpl::BuildOwnObject(ColliderEntry& e) {
    e.built = e.collider->Shape();
    e.shape = BulletShape::Build(e.built, false);
    e.synced = e.collider->transform().localToWorldMatrix();
    e.syncedVersion = e.collider->transform().poseVersion();
    // The shape's offset is applied on the right, in the collider's own rotated frame, as
    // everywhere a shape is positioned here.
    const btTransform frame = ShapeFrameOf(*e.collider) * e.shape->offset;
    if (e.mover) {
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, e.shape->shape.get());
        auto body = std::make_unique<btRigidBody>(info);
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        e.object = std::move(body);
        e.group = kGroupMover;
    } else {
        e.object = std::make_unique<btCollisionObject>();
        e.object->setCollisionShape(e.shape->shape.get());
        int flags = 0;
        if (e.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        flags |= e.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        e.object->setCollisionFlags(flags);
        e.group = e.trigger ? (e.body ? kGroupBodyTrigger : kGroupStaticTrigger) : kGroupStaticSolid;
    }
    e.object->setWorldTransform(frame);
    // Bullet works out a kinematic body's velocity from the gap between this transform and the
    // world transform; making them equal lets the object start at rest.
    e.object->setInterpolationWorldTransform(frame);
    e.object->setUserPointer(&e);
    e.object->setUserIndex(kObjectCollider);
    if (auto* body = btRigidBody::upcast(e.object.get()))
        world.addRigidBody(body, e.group, MaskOf(e.group));
    else
        world.addCollisionObject(e.object.get(), e.group, MaskOf(e.group));
    // Static things sleep, as Bullet's own static bodies do, so that they are only tested against
    // moving things; what moves by its transform stays awake.
    const bool moves = e.mover || e.body;
    // Set after the object is added, since Bullet's addRigidBody sets an activation state of its
    // own on static bodies.
    e.object->forceActivationState(moves ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    world.updateSingleAabb(e.object.get());
    WakeAround(*e.object);
}

// Makes the btRigidBody and its compound anew from the component and the colliders that belong to
// it. Needed whenever children, mass, the kinematic flag or the centre of mass change, as all of
// these enter the inertia or the way the body is added to the world.
void PhysicsWorldImpl::RebuildBody(BodyEntry& b) {
    RigidBody& body = *b.body;
    btVector3 v = ToBt(body.velocity_), w = ToBt(body.angularVelocity_);
    bool wasAsleep = false;
    // The first build starts from the component's velocities; later ones carry over those of the
    // running simulation, which are newer.
    if (b.rb) {
        v = b.rb->getLinearVelocity();
        w = b.rb->getAngularVelocity();
        wasAsleep = !b.rb->isActive();
        world.removeRigidBody(b.rb.get());
    }
    // Freed in the order of who points at whom: the body points at the compound, and the compound
    // at the shapes, including the retired ones.
    b.rb.reset();
    b.compound.reset();
    b.retired.clear();

    // The compound's children, in registration order.
    const bool kinematic = body.isKinematic;
    b.solids.clear();
    for (auto& c : colliders) {
        // A collider with its own object is a trigger riding on the body and stays out of the
        // compound.
        if (c->body != &b || c->object) continue;
        c->built = c->collider->Shape();
        c->shapeVersion = c->collider->transform().poseVersion();
        c->shape = BulletShape::Build(c->built, !kinematic);
        c->synced = c->collider->transform().localToWorldMatrix();
        c->syncedVersion = c->collider->transform().poseVersion();
        c->childIndex = static_cast<int>(b.solids.size());
        c->group = kinematic ? kGroupKinematic : kGroupDynamic;
        b.solids.push_back(c.get());
    }

    // Centre of mass: as set, or the volume-weighted centre of the children.
    const Transform& t = body.transform();
    const Vector3 position = t.position();
    const Quaternion rotation = t.rotation();
    const btTransform pose(ToBt(rotation), ToBt(position));
    const btTransform poseInverse = pose.inverse();
    float totalVolume = 0;
    btVector3 weighted(0, 0, 0);
    for (ColliderEntry* c : b.solids) {
        btTransform local = poseInverse * ShapeFrameOf(*c->collider) * c->shape->offset;
        // Two children with volumes 1 and 3 at x = 0 and x = 4 give a centre at x = (0 + 12) / 4 =
        // 3. Without any volume the centre falls on the object's origin.
        weighted += local.getOrigin() * c->shape->volume;
        totalVolume += c->shape->volume;
    }
    b.comSetting = body.centerOfMass_;
    b.com = body.centerOfMass_ ? *body.centerOfMass_
                               : (totalVolume > 0 ? FromBt(weighted / totalVolume) : Vector3(0));
    const btTransform frame = b.FrameOf(position, rotation);
    const btTransform frameInverse = frame.inverse();

    // The compound and the inertia about the centre of mass (children by volume, axes kept).
    const float mass = std::max(body.mass, kMinMass);
    b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
    btVector3 inertia(0, 0, 0);
    for (ColliderEntry* c : b.solids) {
        // Relative to the centre of mass this time, where the loop above measured from the
        // object's origin.
        const btTransform local = frameInverse * ShapeFrameOf(*c->collider) * c->shape->offset;
        b.compound->addChildShape(local, c->shape->shape.get());
        const float m = totalVolume > 0 ? mass * c->shape->volume / totalVolume : 0;
        const btVector3 own = ShapeInertia(*c->shape->shape, m);
        const btMatrix3x3& r = local.getBasis();
        const btVector3 d = local.getOrigin();
        // The child's own inertia is turned into the body's axes, then the parallel axis term is
        // added for its distance. A share of mass 2 at (3, 0, 0) adds 0 about x and 18 about y and
        // z. Products of inertia are dropped, as Bullet stores just the diagonal.
        for (int i = 0; i < 3; ++i) {
            float sum = 0;
            for (int k = 0; k < 3; ++k) sum += r[i][k] * r[i][k] * own[k];
            inertia[i] += sum + m * (d.length2() - d[i] * d[i]);
        }
    }
    btCollisionShape* shape = b.compound.get();
    if (b.solids.empty()) {
        // A body of triggers alone still moves; it meets nothing solid.
        b.placeholder = std::make_unique<btSphereShape>(0.05f);
        shape = b.placeholder.get();
        inertia = btVector3(1, 1, 1) * (0.1f * mass);
    }

    btRigidBody::btRigidBodyConstructionInfo info(kinematic ? 0 : mass, nullptr, shape, inertia);
    info.m_startWorldTransform = frame;
    info.m_friction = 0.6f;
    info.m_rollingFriction = 0;
    b.rb = std::make_unique<btRigidBody>(info);
    b.rb->setUserPointer(&b);
    b.rb->setUserIndex(kObjectBody);
    int group = kinematic ? kGroupKinematic : kGroupDynamic;
    // An empty mask keeps the placeholder sphere out of every pair.
    int mask = b.solids.empty() ? 0 : MaskOf(group);
    if (kinematic) {
        b.rb->setCollisionFlags(b.rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
        b.rb->setLinearVelocity(v);
        b.rb->setAngularVelocity(w);
        b.rb->setSleepingThresholds(kSleepLinear, kSleepAngular);
        // Continuous collision for fast small bodies, so they do not pass through thin walls.
        btVector3 lo, hi;
        shape->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 e = hi - lo;
        // With a smallest extent of 0.2 the threshold is 0.1 and the swept sphere's radius 0.08,
        // so at a step of 0.02 s the sweep starts above 5 units per second. The floor of 0.01
        // keeps flat shapes from getting a threshold of zero, which turns the sweep off.
        const float smallest = std::max(0.01f, std::min({e.x(), e.y(), e.z()}));
        b.rb->setCcdMotionThreshold(smallest * 0.5f);
        b.rb->setCcdSweptSphereRadius(smallest * 0.4f);
    }
    world.addRigidBody(b.rb.get(), group, mask);
    if (kinematic)
        b.rb->forceActivationState(DISABLE_DEACTIVATION);
    else if (wasAsleep && v.isZero() && w.isZero())
        b.rb->forceActivationState(ISLAND_SLEEPING);
    else
        b.rb->activate(true);

    // The component's value is kept and not the clamped one; otherwise SyncIn would see a
    // difference in every step for a mass below the minimum and rebuild each time.
    b.mass = body.mass;
    b.kinematic = kinematic;
    b.drag = b.angularDrag = -1;
    b.gravity = !body.useGravity;  // forces ApplySettings to set it
    b.constraints = ~body.constraints;
    // Has to follow addRigidBody, which hands the body the world's gravity and would otherwise
    // undo a cleared `useGravity`.
    ApplySettings(b, Time::fixedDeltaTime);
    b.synced = t.localToWorldMatrix();
    b.syncedVersion = t.poseVersion();
    b.dirty = false;
}

// Passes on just the fields that differ from what Bullet was last given. Changes of gravity and
// constraints wake the body, so setting them unconditionally in each step would never let it
// sleep.
void PhysicsWorldImpl::ApplySettings(BodyEntry& b, float dt) {
    RigidBody& body = *b.body;
    btRigidBody& rb = *b.rb;
    if (b.kinematic) return;
    if (body.useGravity != b.gravity) {
        b.gravity = body.useGravity;
        if (b.gravity) {
            rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            rb.setGravity(world.getGravity());
        } else {
            rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            rb.setGravity(btVector3(0, 0, 0));
        }
        rb.activate(true);
    }
    // The step length is compared too, because the damping factor is computed for one particular
    // dt.
    if (body.drag != b.drag || body.angularDrag != b.angularDrag || dt != b.dragStep) {
        b.drag = body.drag;
        b.angularDrag = body.angularDrag;
        b.dragStep = dt;
        rb.setDamping(DampingFor(body.drag, dt), DampingFor(body.angularDrag, dt));
    }
    if (body.constraints != b.constraints) {
        b.constraints = body.constraints;
        using C = RigidbodyConstraints;
        // Factor 0 takes the axis out of the solver's reach, 1 leaves it free.
        auto free = [&](C flag) { return HasAll(body.constraints, flag) ? 0.0f : 1.0f; };
        rb.setLinearFactor(
            btVector3(free(C::FreezePositionX), free(C::FreezePositionY), free(C::FreezePositionZ)));
        rb.setAngularFactor(
            btVector3(free(C::FreezeRotationX), free(C::FreezeRotationY), free(C::FreezeRotationZ)));
        rb.activate(true);
    }
}

void PhysicsWorldImpl::Flush() {
    if (!structureDirty) return;
    structureDirty = false;
    for (std::size_t i = 0; i < bodies.size(); ++i)
        if (bodies[i]->dirty) RebuildBody(*bodies[i]);
}

void PhysicsWorldImpl::Prepare() {
    if (syncPending)
        SyncIn(Time::fixedDeltaTime);
    else
        Flush();
}

void PhysicsWorldImpl::WakeAround(const btCollisionObject& object) {
    if (!object.getCollisionShape()) return;
    // Only dynamic bodies sleep and wake; a world of static things, doors and movers (a house
    // with its neighbour walking) has nobody to wake.
    if (std::none_of(bodies.begin(), bodies.end(), [](const auto& b) { return b->rb && !b->kinematic; }))
        return;
    btVector3 lo, hi;
    // Tests the place where the object is now, so whoever moves something has to call this before
    // and after the move. The margin reaches bodies that rest with a small gap.
    object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
    const btVector3 margin(0.05f, 0.05f, 0.05f);
    WakeCallback wake;
    broadphase.aabbTest(lo - margin, hi + margin, wake);
}

// ---------------------------------------------------------------------------------------------
// The step

bool PhysicsWorldImpl::ShapeUnchanged(ColliderEntry& e, const Transform& t) {
    // Nothing set and not moved (so the same scale and parent): the same shape, without building it.
    if (!e.changed && t.poseVersion() == e.shapeVersion) return true;
    // Cheap comparisons come first, as Shape() builds a description to compare with `built`. When
    // all agree the version is noted, so that a plain move costs this comparison once.
    if (t.parent() != e.parent || (!e.mover && e.collider->isTrigger() != e.trigger) ||
        !(e.collider->Shape() == e.built))
        return false;
    e.shapeVersion = t.poseVersion();
    return true;
}

void PhysicsWorldImpl::TakeInAgain(ColliderEntry& e) {
    const bool trigger = !e.mover && e.collider->isTrigger();
    // A changed trigger flag or parent can mean another kind of object or another body, so the
    // collider is taken out and placed from scratch. A solid child that merely changed its shape
    // stays where it is and waits for the compound's rebuild.
    if (e.object || trigger != e.trigger || e.collider->transform().parent() != e.parent) {
        Lift(e);
        Place(e);
    } else if (e.body) {
        e.body->dirty = true;
        structureDirty = true;
    }
}

void PhysicsWorldImpl::SyncIn(float dt) {
    syncPending = false;
    // Shapes first: a collider whose fields, scale or parent changed is built again.
    bool rebuilt = false;  // then every collider with its own object is placed again
    for (ColliderEntry* e : changed) {
        const bool same = ShapeUnchanged(*e, e->collider->transform());
        e->changed = false;
        if (same) continue;
        rebuilt = true;
        TakeInAgain(*e);
    }
    changed.clear();
    // Only a move can change a collider's pose, scale or parent; when no transform moved since the
    // last look, no collider need be read.
    moved.clear();
    if (Transform::moveCount() != movesSeen) {
        movesSeen = Transform::moveCount();
        for (const Watch& w : watches) {
            ColliderEntry& e = *w.entry;
            const Transform& t = *w.transform;
            // Noted before the shape is checked, because a collider that only moved keeps its
            // object and needs just a new position.
            if (e.object && t.poseVersion() != e.syncedVersion) moved.push_back(&e);
            if (ShapeUnchanged(e, t)) continue;
            rebuilt = true;
            TakeInAgain(e);
        }
    }
    for (auto& b : bodies) {
        const RigidBody& body = *b->body;
        // These fields are polled here, not announced by the component, and each one needs a full
        // rebuild.
        if (body.isKinematic != b->kinematic || body.mass != b->mass || body.centerOfMass_ != b->comSetting) {
            b->dirty = true;
            structureDirty = true;
        }
    }
    rebuilt = rebuilt || structureDirty;
    // Must come before SyncBody, which uses `rb`: a newly registered body has none until its first
    // rebuild.
    Flush();
    if (rebuilt) {
        // After a rebuild `moved` cannot be relied on: a trigger that became a solid child has
        // lost its own object but may still be listed.
        for (auto& e : colliders)
            if (e->object) SyncOwnObject(*e);
    } else {
        for (ColliderEntry* e : moved) SyncOwnObject(*e);
    }
    for (auto& b : bodies) {
        SyncBody(*b);
        ApplySettings(*b, dt);
    }
}

void PhysicsWorldImpl::SyncOwnObject(ColliderEntry& e) {
    const Transform& t = e.collider->transform();
    if (t.poseVersion() == e.syncedVersion) return;
    e.syncedVersion = t.poseVersion();
    const Matrix4& m = t.localToWorldMatrix();
    // The version also rises when a transform is set to the pose it already had; comparing the
    // matrix avoids waking neighbours for that.
    if (m == e.synced) return;
    e.synced = m;
    const bool isStatic = e.group == kGroupStaticSolid || e.group == kGroupStaticTrigger;
    // Wakes bodies that were leaning on the old place, and the second call those around the new
    // one.
    if (isStatic) WakeAround(*e.object);
    e.object->setWorldTransform(ShapeFrameOf(*e.collider) * e.shape->offset);
    world.updateSingleAabb(e.object.get());
    if (isStatic) WakeAround(*e.object);
}

void PhysicsWorldImpl::SyncBody(BodyEntry& b) {
    RigidBody& body = *b.body;
    btRigidBody& rb = *b.rb;
    const Transform& t = body.transform();
    if (body.movePosition_ || body.moveRotation_) {
        // Kinematic: the step carries the body there. Dynamic: a teleport.
        const btTransform target =
            b.FrameOf(body.movePosition_.value_or(t.position()), body.moveRotation_.value_or(t.rotation()));
        rb.setWorldTransform(target);
        // For a kinematic body the interpolation transform stays behind on purpose, since Bullet
        // reads its velocity from the gap and pushes others with it. A teleported dynamic body
        // gets both, so no trace of the old place remains.
        if (!b.kinematic) {
            rb.setInterpolationWorldTransform(target);
            rb.activate(true);
        }
        world.updateSingleAabb(&rb);
    } else if (t.poseVersion() == b.syncedVersion) {
        // Not moved since it was last taken in or written.
    } else if (const Matrix4& m = t.localToWorldMatrix(); m != b.synced) {
        // Moved by its transform: kinematic bodies sweep there (and push), dynamic ones jump.
        const btTransform frame = b.FrameOf(t.position(), t.rotation());
        rb.setWorldTransform(frame);
        if (!b.kinematic) {
            rb.setInterpolationWorldTransform(frame);
            rb.activate(true);
        }
        world.updateSingleAabb(&rb);
        b.synced = m;
        b.syncedVersion = t.poseVersion();
    } else {
        b.syncedVersion = t.poseVersion();
    }
    // Child colliders moved relative to the body.
    if (b.solids.empty()) return;
    std::optional<btTransform> frameInverse;
    bool changed = false;
    for (ColliderEntry* c : b.solids) {
        const Transform& ct = c->collider->transform();
        if (ct.poseVersion() == c->syncedVersion) continue;
        c->syncedVersion = ct.poseVersion();
        const Matrix4& m = ct.localToWorldMatrix();
        if (m == c->synced) continue;
        c->synced = m;
        // Made once, and only if a child needs it. Both sides come from the transforms, so the
        // result does not depend on a pending move of the body.
        if (!frameInverse) frameInverse = b.FrameOf(t.position(), t.rotation()).inverse();
        const btTransform local = *frameInverse * ShapeFrameOf(*c->collider) * c->shape->offset;
        // When the whole body moves, the children's matrices change too but their place in the
        // compound does not; this skips them.
        if (Near(local, b.compound->getChildTransform(c->childIndex))) continue;
        // `false` puts off the compound's bounds, which are recalculated once after the loop. The
        // centre of mass and inertia stay as the last rebuild left them.
        b.compound->updateChildTransform(c->childIndex, local, false);
        changed = true;
    }
    if (changed) {
        b.compound->recalculateLocalAabb();
        world.updateSingleAabb(&rb);
    }
}

void PhysicsWorldImpl::Step(float dt) {
    if (!(dt > 0)) return;
    SyncIn(dt);
    // Only static colliders and triggers: nothing moves and no pair can report, so Bullet has
    // nothing to do.
    if (bodies.empty() && moverCount == 0 && wheels.empty() && pairs.empty()) {
        ++stepCount;
        return;
    }

    // Wheels push their bodies before the step.
    for (auto& b : bodies) b->wheelCount = 0;
    std::vector<std::pair<WheelCollider*, BodyEntry*>> driven;
    for (WheelCollider* w : wheels) {
        RigidBody* body = w->gameObject().GetComponentInParent<RigidBody>();
        BodyEntry* b = body ? body->entry_ : nullptr;
        if (b && !b->kinematic) ++b->wheelCount;
        driven.emplace_back(w, b && !b->kinematic ? b : nullptr);
    }
    for (auto& [w, b] : driven) w->Simulate(dt, b ? b->body : nullptr, b ? b->wheelCount : 0);

    for (auto& b : bodies) {
        // Taken after SyncIn, so that a teleport along a frozen axis counts as the new place to
        // hold.
        b->velocityBefore = b->rb->getLinearVelocity();
        b->frameBefore = b->rb->getWorldTransform();
    }
    // With zero substeps allowed, Bullet advances by exactly dt in one step instead of saving up
    // time for steps of its own fixed length.
    world.stepSimulation(dt, 0);
    ++stepCount;
    WriteBack();
    // Bullet boxes the dynamic bodies where the step began; queries until the next step need them
    // where it ended. Triggers riding on bodies follow them now for the same reason.
    world.updateAabbs();
    for (auto& e : colliders)
        if (e->object && e->group == kGroupBodyTrigger) SyncOwnObject(*e);
    // Last, so that handlers see the poses this step produced.
    CollectAndSendEvents();
}

void PhysicsWorldImpl::WriteBack() {
    using C = RigidbodyConstraints;
    for (auto& entry : bodies) {
        BodyEntry& b = *entry;
        RigidBody& body = *b.body;
        btRigidBody& rb = *b.rb;
        Transform& t = body.transform();
        const bool moved = body.movePosition_ || body.moveRotation_;
        // Requests last for one step. They are cleared here and not in SyncBody, which may already
        // have run for a query before the step.
        body.movePosition_.reset();
        body.moveRotation_.reset();
        // Without a request the transform leads a kinematic body, so there is nothing to write. A
        // sleeping dynamic body has not moved, and leaving its transform alone keeps the pose
        // version unchanged.
        if (b.kinematic && !moved) continue;
        if (!b.kinematic && !rb.isActive()) continue;
        if (!b.kinematic && body.constraints != C::None) {
            // Bullet's factors hold the axes against forces; velocities set by hand and solver
            // drift are taken back here.
            btTransform f = rb.getWorldTransform();
            btVector3 origin = f.getOrigin(), v = rb.getLinearVelocity(), w = rb.getAngularVelocity();
            const C position[3] = {C::FreezePositionX, C::FreezePositionY, C::FreezePositionZ};
            const C turn[3] = {C::FreezeRotationX, C::FreezeRotationY, C::FreezeRotationZ};
            for (int i = 0; i < 3; ++i) {
                if (HasAll(body.constraints, position[i])) {
                    // Only the frozen components return to where the step began; the others keep
                    // the simulated result.
                    origin[i] = b.frameBefore.getOrigin()[i];
                    v[i] = 0;
                }
                if (HasAll(body.constraints, turn[i])) w[i] = 0;
            }
            f.setOrigin(origin);
            // The orientation is restored only when all three turns are frozen; with one or two,
            // just the angular velocity about those axes is cleared.
            if (HasAll(body.constraints, C::FreezeRotation)) f.setBasis(b.frameBefore.getBasis());
            rb.setWorldTransform(f);
            rb.setInterpolationWorldTransform(f);
            rb.setLinearVelocity(v);
            rb.setAngularVelocity(w);
        }
        const btTransform& frame = rb.getWorldTransform();
        const Quaternion rotation = glm::normalize(FromBt(frame.getRotation()));
        t.SetPositionAndRotation(FromBt(frame.getOrigin()) - rotation * b.com, rotation);
        // Read after the transform is written, so that the next SyncBody recognises this pose as
        // its own and does not take it for a teleport.
        b.synced = t.localToWorldMatrix();
        b.syncedVersion = t.poseVersion();
    }
}

}  // namespace hh
