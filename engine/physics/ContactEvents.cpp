#include <algorithm>
#include <map>
#include <set>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/ClosedForm.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace hh {
namespace {

// Solid contacts count from this close; Bullet also keeps points a little apart.
constexpr float kContactDistance = 0.005f;

std::uint64_t KeyOf(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<std::uint64_t>(a) << 32) | b;
}

// The object that also hears about a collider: its body's, when that is another object.
SceneObject* BodyObjectOf(const ColliderEntry& e) {
    if (!e.body) return nullptr;
    SceneObject* o = &e.body->body->gameObject();
    return o == &e.collider->gameObject() ? nullptr : o;
}

Vector3 VelocityOf(const ColliderEntry& e) {
    if (e.mover) return e.mover->velocity();
    if (e.body && e.body->rb) return FromBt(e.body->velocityBefore);
    return Vector3(0);
}

// Which hooks a delivery is for: OnTriggerStay, or any of the trigger and contact hooks.
enum class Hears { Stay, Any };

bool Listens(const Component& c, Hears hears) {
    return hears == Hears::Stay ? c.hearsTriggerStay() : c.hearsPhysicsEvents();
}

bool AnyHears(const SceneObject* object, Hears hears) {
    if (!object) return false;
    for (const auto& c : object->components())
        if (Listens(*c, hears)) return true;
    return false;
}

// Calls `call` on every component of `object` that `hears` while the object stays active, each
// under the runtime's guard.
template <class F>
void ForEachComponent(Runtime& runtime, SceneObject* object, const char* hook, Hears hears, F&& call) {
    if (!object || !object->activeInHierarchy()) return;
    // Most objects a trigger meets (walls, floors) have nobody listening.
    if (!AnyHears(object, hears)) return;
    std::vector<Ref<Component>> targets;
    for (const auto& c : object->components())
        if (Listens(*c, hears)) targets.emplace_back(c.get());
    for (auto& ref : targets) {
        Component* c = ref.Get();
        if (!c || c->destroyPending()) continue;
        if (!object->activeInHierarchy()) return;
        runtime.Guard(c, hook, [&] { call(*c); });
    }
}

// Whether the pair may report at all: two colliders, not one collider twice or a body against its
// own trigger, and one side on a body or a mover.
bool MayReport(const ColliderEntry* e0, const ColliderEntry* e1) {
    if (!e0 || !e1 || e0 == e1) return false;
    if (e0->body && e0->body == e1->body) return false;
    return e0->body || e0->mover || e1->body || e1->mover;
}

bool IsTrigger(const btCollisionObject* o) {
    return (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

// The colliders one simulation object stands for, each with its Bullet shape's frame.
void CollidersOf(const btCollisionObject* o, std::vector<std::pair<ColliderEntry*, btTransform>>& out) {
    out.clear();
    if (o->getUserIndex() == kObjectCollider) {
        out.emplace_back(static_cast<ColliderEntry*>(o->getUserPointer()), o->getWorldTransform());
    } else if (o->getUserIndex() == kObjectBody) {
        auto* b = static_cast<BodyEntry*>(o->getUserPointer());
        if (!b->compound) return;
        for (ColliderEntry* e : b->solids)
            out.emplace_back(e, o->getWorldTransform() * b->compound->getChildTransform(e->childIndex));
    }
}

// Bullet's answer for a trigger pair with a mesh or a height field in it: its contact points.
struct TriggerContacts : btCollisionWorld::ContactResultCallback {
    const PhysicsWorldImpl& world;
    std::vector<std::pair<ColliderEntry*, ColliderEntry*>> touching;
    explicit TriggerContacts(const PhysicsWorldImpl& w) : world(w) {}
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int indexA,
                             const btCollisionObjectWrapper* b, int, int indexB) override {
        if (cp.getDistance() >= 0) return 0;
        ColliderEntry* e0 = world.EntryOf(a->getCollisionObject(), indexA);
        ColliderEntry* e1 = world.EntryOf(b->getCollisionObject(), indexB);
        if (MayReport(e0, e1)) touching.emplace_back(e0, e1);
        return 0;
    }
};

// Whether a component on either side of a trigger pair overrides OnTriggerStay: the doors' triggers
// rest against the walls of their doorways, and nobody on either side wants to hear it each step.
bool HearsStay(PairState& pair) {
    const Collider* a = pair.a.Get();
    const Collider* b = pair.b.Get();
    const SceneObject* objects[4] = {a ? &a->gameObject() : nullptr, b ? &b->gameObject() : nullptr,
                                     pair.bodyObjectA.Get(), pair.bodyObjectB.Get()};
    std::array<std::uint64_t, 4> versions{};
    for (int i = 0; i < 4; ++i) versions[i] = objects[i] ? objects[i]->componentsVersion() : 0;
    if (versions == pair.stayVersions) return pair.hearsStay;
    pair.stayVersions = versions;
    pair.hearsStay = std::any_of(std::begin(objects), std::end(objects),
                                 [](const SceneObject* o) { return AnyHears(o, Hears::Stay); });
    return pair.hearsStay;
}

// How many frames the world has given a placed object; -1 for a dynamic body, which the
// simulation moves without counting.
std::int64_t PlacedCount(const btCollisionObject& o) {
    const btRigidBody* body = btRigidBody::upcast(&o);
    if (body && !body->isStaticOrKinematicObject()) return -1;
    return o.getUpdateRevisionInternal();
}

int CompoundRevision(const btCollisionObject* o) {
    if (o->getUserIndex() != kObjectBody) return 0;
    const auto* b = static_cast<const BodyEntry*>(o->getUserPointer());
    return b->compound ? b->compound->getUpdateRevision() : 0;
}

}  // namespace

bool TriggerPairMemo::Same(const btCollisionObject& o0, const btCollisionObject& o1, std::int64_t r0,
                           std::int64_t r1) {
    if (revision0 != r0 || revision1 != r1) return false;
    const std::int64_t u0 = PlacedCount(o0), u1 = PlacedCount(o1);
    if (u0 >= 0 && u0 == placed0 && u1 >= 0 && u1 == placed1) return true;
    if (!(frame0 == o0.getWorldTransform() && frame1 == o1.getWorldTransform())) return false;
    placed0 = u0;
    placed1 = u1;
    return true;
}

void TriggerPairMemo::Remember(const btCollisionObject& o0, const btCollisionObject& o1, std::int64_t r0,
                               std::int64_t r1) {
    frame0 = o0.getWorldTransform();
    frame1 = o1.getWorldTransform();
    revision0 = r0;
    revision1 = r1;
    placed0 = PlacedCount(o0);
    placed1 = PlacedCount(o1);
}

void TriggerNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                         const btDispatcherInfo& info) {
    // Trigger overlaps are a yes or a no, answered by the event collection itself; Bullet's
    // contact manifolds for them would be wasted.
    if (IsTrigger(static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject)) ||
        IsTrigger(static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject)))
        return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

namespace {

template <class Touch>
void DeliverMemo(TriggerPairMemo& memo, Touch& touch) {
    memo.known.assign(memo.touching.size(), nullptr);
    for (std::size_t k = 0; k < memo.touching.size(); ++k)
        touch(memo.touching[k].first, memo.touching[k].second, memo, k);
}

}  // namespace

bool PhysicsWorldImpl::MarkSeenIfQuiet(TriggerPairMemo& memo) {
    if (memo.knownEpoch != pairsEpoch || memo.known.size() != memo.touching.size()) return false;
    for (PairState* p : memo.known)
        if (!p || !p->trigger || HearsStay(*p)) return false;
    for (PairState* p : memo.known) p->lastStep = stepCount;
    return true;
}

template <class Touch>
void PhysicsWorldImpl::ForEachTriggerTouch(Touch&& touch) {
    std::vector<std::pair<ColliderEntry*, btTransform>> side0, side1;
    std::vector<closed_form::Solid> solids1;
    btBroadphasePairArray& overlapping = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
    // Only this step's pairs are remembered for the next, in the order met. The broadphase keeps
    // its pairs in much the same order from step to step, so each is looked for first just after
    // the one found before it.
    std::swap(triggerMemo, triggerMemoBefore);
    triggerMemo.clear();
    std::size_t hint = 0;
    for (int i = 0; i < overlapping.size(); ++i) {
        const btBroadphaseProxy* p0 = overlapping[i].m_pProxy0;
        const btBroadphaseProxy* p1 = overlapping[i].m_pProxy1;
        auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
        if (!IsTrigger(o0) && !IsTrigger(o1)) continue;

        // The same two objects where they were: the same answer. A shape built again is a new
        // object with a new proxy, and a compound's children moving bump its revision.
        const std::int64_t r0 = CompoundRevision(o0), r1 = CompoundRevision(o1);
        const std::uint64_t key =
            (static_cast<std::uint64_t>(static_cast<std::uint32_t>(p0->m_uniqueId)) << 32) |
            static_cast<std::uint32_t>(p1->m_uniqueId);
        auto it = triggerMemoBefore.end();
        if (hint < triggerMemoBefore.size() && triggerMemoBefore[hint].first == key) {
            it = triggerMemoBefore.begin() + static_cast<std::ptrdiff_t>(hint);
        } else {
            it = std::find_if(triggerMemoBefore.begin(), triggerMemoBefore.end(),
                              [key](const auto& entry) { return entry.first == key; });
        }
        if (it != triggerMemoBefore.end())
            hint = static_cast<std::size_t>(it - triggerMemoBefore.begin()) + 1;
        if (it != triggerMemoBefore.end() && it->second->Same(*o0, *o1, r0, r1)) {
            TriggerPairMemo& memo = *it->second;
            if (!MarkSeenIfQuiet(memo)) DeliverMemo(memo, touch);
            triggerMemo.emplace_back(key, std::move(it->second));
            continue;
        }
        std::unique_ptr<TriggerPairMemo> kept =
            it != triggerMemoBefore.end() ? std::move(it->second) : std::make_unique<TriggerPairMemo>();
        TriggerPairMemo& memo = *kept;
        memo.touching.clear();
        memo.Remember(*o0, *o1, r0, r1);

        CollidersOf(o0, side0);
        CollidersOf(o1, side1);
        bool closed = true;
        solids1.assign(side1.size(), {});
        for (std::size_t k = 0; k < side1.size() && closed; ++k)
            closed = closed_form::MakeSolid(side1[k].first->built, side1[k].second, solids1[k]);
        for (auto& [e0, frame0] : side0) {
            if (!closed) break;
            closed_form::Solid s0;
            if (!closed_form::MakeSolid(e0->built, frame0, s0)) {
                closed = false;
                break;
            }
            for (std::size_t k = 0; k < side1.size(); ++k)
                if (MayReport(e0, side1[k].first) && closed_form::Overlap(s0, solids1[k]))
                    memo.touching.emplace_back(e0, side1[k].first);
        }
        if (!closed) {
            memo.touching.clear();
            TriggerContacts contacts(*this);
            world.contactPairTest(o0, o1, contacts);
            memo.touching = std::move(contacts.touching);
        }
        DeliverMemo(memo, touch);
        triggerMemo.emplace_back(key, std::move(kept));
    }
}

ColliderEntry* PhysicsWorldImpl::EntryOf(const btCollisionObject* object, int childIndex) const {
    if (object->getUserIndex() == kObjectCollider)
        return static_cast<ColliderEntry*>(object->getUserPointer());
    if (object->getUserIndex() != kObjectBody) return nullptr;
    auto* b = static_cast<BodyEntry*>(object->getUserPointer());
    if (b->solids.empty()) return nullptr;
    if (childIndex < 0 || childIndex >= static_cast<int>(b->solids.size())) return b->solids.front();
    return b->solids[static_cast<std::size_t>(childIndex)];
}

std::vector<PairState> PhysicsWorldImpl::ForgetPairsOf(std::uint32_t id) {
    std::vector<PairState> gone;
    for (auto it = pairs.begin(); it != pairs.end();) {
        if (it->second.idA == id || it->second.idB == id) {
            gone.push_back(std::move(it->second));
            it = pairs.erase(it);
            ++pairsEpoch;
        } else {
            ++it;
        }
    }
    return gone;
}

void PhysicsWorldImpl::SendTrigger(void (Component::*hook)(Collider&), const char* name,
                                   const PairState& pair, bool toA) {
    Collider* self = (toA ? pair.a : pair.b).Get();
    Ref<Collider> otherRef = toA ? pair.b : pair.a;
    if (!self || !otherRef) return;
    SceneObject* bodyObject = (toA ? pair.bodyObjectA : pair.bodyObjectB).Get();
    const Hears hears = hook == &Component::OnTriggerStay ? Hears::Stay : Hears::Any;
    for (SceneObject* o : {&self->gameObject(), bodyObject}) {
        ForEachComponent(runtime, o, name, hears, [&](Component& c) {
            if (Collider* other = otherRef.Get()) (c.*hook)(*other);
        });
    }
}

void PhysicsWorldImpl::SendCollision(const PairState& pair, bool toA, const Collision& info) {
    Collider* self = (toA ? pair.a : pair.b).Get();
    if (!self || !(toA ? pair.b : pair.a)) return;
    SceneObject* bodyObject = (toA ? pair.bodyObjectA : pair.bodyObjectB).Get();
    for (SceneObject* o : {&self->gameObject(), bodyObject})
        ForEachComponent(runtime, o, "OnCollisionEnter", Hears::Any,
                         [&](Component& c) { c.OnCollisionEnter(info); });
}

void PhysicsWorldImpl::CollectAndSendEvents() {
    // 1. Gather this step's touching pairs: trigger overlaps, then solid contacts from the
    // simulation's contact manifolds; then sorted by pair, each pair's findings in the order found.
    std::vector<StepTouch>& touches = stepTouches;
    touches.clear();
    ForEachTriggerTouch([&](ColliderEntry* e0, ColliderEntry* e1, TriggerPairMemo& memo, std::size_t slot) {
        StepTouch& t = touches.emplace_back();
        t.key = KeyOf(e0->id, e1->id);
        t.order = static_cast<int>(touches.size());
        t.a = e0->id < e1->id ? e0 : e1;
        t.b = e0->id < e1->id ? e1 : e0;
        t.trigger = true;
        t.memo = &memo;
        t.slot = slot;
    });
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        if (IsTrigger(o0) || IsTrigger(o1)) continue;
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() >= kContactDistance) continue;
            ColliderEntry* e0 = EntryOf(o0, pt.m_index0);
            ColliderEntry* e1 = EntryOf(o1, pt.m_index1);
            if (!MayReport(e0, e1)) continue;
            StepTouch& t = touches.emplace_back();
            t.key = KeyOf(e0->id, e1->id);
            t.order = static_cast<int>(touches.size());
            const bool swapped = e0->id > e1->id;
            t.a = swapped ? e1 : e0;
            t.b = swapped ? e0 : e1;
            // Bullet's normal points from body 1 towards body 0.
            Vector3 normal = FromBt(pt.m_normalWorldOnB);
            if (swapped) normal = -normal;
            ContactPoint& c = t.contact;
            c.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            c.normal = normal;
            c.separation = pt.getDistance();
            c.thisCollider = t.a->collider;
            c.otherCollider = t.b->collider;
        }
    }
    std::sort(touches.begin(), touches.end(), [](const StepTouch& x, const StepTouch& y) {
        return x.key != y.key ? x.key < y.key : x.order < y.order;
    });

    // 2. Compare with the pairs known so far.
    enum class Kind { Exit, Enter, Stay, Contact };
    struct Event {
        Kind kind;
        std::uint64_t key;
        PairState pair;
        Collision forA, forB;
    };
    std::vector<Event> events;
    for (std::size_t first = 0, last = 0; first < touches.size(); first = last) {
        // The findings of one pair: [first, last).
        const std::uint64_t key = touches[first].key;
        bool trigger = false;
        for (last = first; last < touches.size() && touches[last].key == key; ++last)
            trigger = trigger || touches[last].trigger;
        const StepTouch& t = touches[first];
        // A trigger overlap's memo learns which known pair it stands for.
        auto remember = [&](PairState& pair) {
            for (std::size_t k = first; k < last; ++k)
                if (TriggerPairMemo* memo = touches[k].memo) {
                    memo->known[touches[k].slot] = &pair;
                    memo->knownEpoch = pairsEpoch;
                }
        };
        auto it = pairs.find(key);
        if (it != pairs.end()) {
            it->second.lastStep = stepCount;
            remember(it->second);
            if (trigger && HearsStay(it->second)) events.push_back({Kind::Stay, key, it->second, {}, {}});
            continue;
        }
        PairState p;
        p.a = t.a->collider;
        p.b = t.b->collider;
        p.bodyObjectA = BodyObjectOf(*t.a);
        p.bodyObjectB = BodyObjectOf(*t.b);
        p.idA = t.a->id;
        p.idB = t.b->id;
        p.trigger = trigger;
        p.lastStep = stepCount;
        remember(pairs.emplace(key, p).first->second);
        if (trigger) {
            events.push_back({Kind::Enter, key, p, {}, {}});
            continue;
        }
        auto describe = [](const ColliderEntry& other) {
            Collision c;
            c.collider = other.collider;
            c.rigidbody = other.body ? other.body->body : nullptr;
            c.gameObject = c.rigidbody ? &c.rigidbody->gameObject() : &other.collider->gameObject();
            c.transform = &c.gameObject->transform();
            return c;
        };
        Event e{Kind::Contact, key, p, describe(*t.b), describe(*t.a)};
        const Vector3 relative = VelocityOf(*t.a) - VelocityOf(*t.b);
        e.forA.relativeVelocity = relative;
        e.forB.relativeVelocity = -relative;
        for (std::size_t k = first; k < last; ++k)
            if (!touches[k].trigger) e.forA.contacts.push_back(touches[k].contact);
        for (ContactPoint c : e.forA.contacts) {
            c.normal = -c.normal;
            std::swap(c.thisCollider, c.otherCollider);
            e.forB.contacts.push_back(c);
        }
        events.push_back(std::move(e));
    }
    // Pairs not seen this step have come apart: exits go first, so that leaving one volume and
    // entering another in the same step reads in that order.
    std::vector<Event> exits;
    for (auto it = pairs.begin(); it != pairs.end();) {
        if (it->second.lastStep == stepCount) {
            ++it;
            continue;
        }
        if (it->second.trigger) exits.push_back({Kind::Exit, it->first, std::move(it->second), {}, {}});
        it = pairs.erase(it);
        ++pairsEpoch;
    }

    // 3. Deliver, each hook checking that its pair still stands: a hook may have switched off
    // either side, which sends the exit at once and ends the pair.
    for (const Event& e : exits) {
        SendTrigger(&Component::OnTriggerExit, "OnTriggerExit", e.pair, true);
        SendTrigger(&Component::OnTriggerExit, "OnTriggerExit", e.pair, false);
    }
    for (const Event& e : events) {
        // An object waiting for its destroy at the end of the frame takes no new part.
        const Collider* a = e.pair.a.Get();
        const Collider* b = e.pair.b.Get();
        if (!a || !b || a->destroyPending() || b->destroyPending()) continue;
        for (bool toA : {true, false}) {
            if (!pairs.count(e.key)) break;
            switch (e.kind) {
                case Kind::Enter:
                    SendTrigger(&Component::OnTriggerEnter, "OnTriggerEnter", e.pair, toA);
                    break;
                case Kind::Stay:
                    SendTrigger(&Component::OnTriggerStay, "OnTriggerStay", e.pair, toA);
                    break;
                case Kind::Contact:
                    SendCollision(e.pair, toA, toA ? e.forA : e.forB);
                    break;
                case Kind::Exit:
                    break;
            }
        }
    }
}

}  // namespace hh
