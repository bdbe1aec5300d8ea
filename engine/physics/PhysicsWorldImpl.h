#pragma once

// Internal to engine/physics: the Bullet side of PhysicsWorld. Nothing outside this folder
// includes it (and nothing could: Bullet's include path is private to hh_engine_physics).
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/physics/BulletShape.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SimulationWorld.h"

namespace hh {

// Broadphase groups: which kinds of simulation object may meet. Static colliders never meet
// each other, kinematic things meet only triggers and dynamic bodies, and the mover does its own
// sweeps against solids, so it meets only triggers and dynamic bodies in the broadphase.
enum CollisionGroup : int {
    kGroupStaticSolid = 1 << 0,
    kGroupStaticTrigger = 1 << 1,
    kGroupDynamic = 1 << 2,
    kGroupKinematic = 1 << 3,
    kGroupMover = 1 << 4,
    kGroupBodyTrigger = 1 << 5,
    kGroupAll = (1 << 6) - 1,
};
constexpr int kTriggerGroups = kGroupStaticTrigger | kGroupBodyTrigger;
constexpr int kSolidGroups = kGroupStaticSolid | kGroupDynamic | kGroupKinematic | kGroupMover;
int MaskOf(int group);

// What a Bullet object's user pointer leads to (its user index says which).
enum ObjectKind : int { kObjectCollider = 1, kObjectBody = 2 };

struct BodyEntry;

// The world's record of one registered collider.
struct ColliderEntry {
    // What every step reads of every collider comes first, close together.
    Collider* collider = nullptr;
    CharacterMover* mover = nullptr;  // the same collider, when it is a mover
    bool trigger = false;
    std::uint32_t syncedVersion = 0;  // the pose version when last taken in, to skip comparing the matrix
    // The pose version `built` was last found right for (a move may have changed the scale).
    std::uint32_t shapeVersion = 0;
    // On PhysicsWorldImpl::changed: a field was set since the shape was last taken in.
    bool changed = false;
    // The transform's parent when placed: a collider moved under another parent may belong to
    // another body now.
    const Transform* parent = nullptr;
    // Its own simulation object, for static colliders, triggers and movers; null while its shape
    // is a child of a body's compound.
    std::unique_ptr<btCollisionObject> object;

    std::uint32_t id = 0;
    std::size_t index = 0;      // in PhysicsWorldImpl::colliders
    BodyEntry* body = nullptr;  // the body whose compound holds it (solid colliders only)
    ColliderShape built;        // what `shape` was built from
    std::unique_ptr<BulletShape> shape;
    int group = 0;
    int childIndex = -1;  // in the body's compound
    Matrix4 synced{0};    // the transform's world matrix when last taken in

    [[nodiscard]] bool inCompound() const { return body && !object; }
};

// The world's record of one registered RigidBody.
struct BodyEntry {
    RigidBody* body = nullptr;
    std::size_t index = 0;
    // Shapes of colliders that left the compound, kept until it is rebuilt without them.
    std::vector<std::unique_ptr<BulletShape>> retired;
    std::unique_ptr<btRigidBody> rb;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btCollisionShape> placeholder;  // stands in for an empty compound
    std::vector<ColliderEntry*> solids;             // the compound's children in order
    bool dirty = true;                              // the compound must be rebuilt
    Matrix4 synced{0};                              // the transform's world matrix when last written or read
    std::uint32_t syncedVersion = 0;                // and its pose version then
    Vector3 com{0};                                 // centre of mass in the object's frame
    int wheelCount = 0;
    // What the simulation was last given, to see the component's fields change.
    float mass = 0;
    bool kinematic = false;
    bool gravity = true;
    float drag = -1, angularDrag = -1, dragStep = 0;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    std::optional<Vector3> comSetting;
    // Taken before the step: velocities for contact reports, pose for frozen axes.
    btVector3 velocityBefore{0, 0, 0};
    btTransform frameBefore = btTransform::getIdentity();

    // Object pose <-> body frame (the body frame sits at the centre of mass).
    [[nodiscard]] btTransform FrameOf(Vector3 position, Quaternion rotation) const;
};

struct SweepHit {
    float fraction = 1;
    Vector3 normal{0};
    Vector3 point{0};
};

// A collider near the character mover that may block it, with the frame of its Bullet shape (its
// body's frame times its place in the body's compound, for a body's child).
struct MoverCandidate {
    const ColliderEntry* entry = nullptr;
    const btCollisionObject* object = nullptr;
    btTransform frame;
    btDbvtVolume box;  // its object's box in the broadphase, as the broadphase tests it
};

// What stands near a mover for the length of one Move (nothing else moves meanwhile): found in the
// broadphase once, inside `lo`..`hi`, and picked from for each sweep and push-out that asks inside
// that box. Its candidates are in the broadphase's order, so each pick is what the broadphase
// itself would have answered, in the same order.
struct MoverNeighbourhood {
    const ColliderEntry* self = nullptr;  // null outside a Move
    btVector3 lo{0, 0, 0}, hi{0, 0, 0};
    std::vector<MoverCandidate> candidates;
};

struct PairState;

// What a trigger pair of simulation objects was found touching, and where the two stood then.
struct TriggerPairMemo {
    btTransform frame0, frame1;
    // Of their compounds, for bodies. Wide so that each is written and read whole: two ints written
    // apart and compared as one word stall the comparison of every pair every step.
    std::int64_t revision0 = 0, revision1 = 0;
    // The objects' own update counts then (Bullet counts every frame given to an object). What
    // the world places changes its frame only so, so equal counts answer for equal frames; what
    // the simulation moves (a dynamic body) is compared by its frame.
    std::int64_t placed0 = -1, placed1 = -1;
    std::vector<std::pair<ColliderEntry*, ColliderEntry*>> touching;
    // The known pairs `touching` stood for when last delivered, index for index, while no pair
    // has been forgotten since (`knownEpoch` is the world's `pairsEpoch` then). A pair found the
    // same again whose pairs are all known and unheard between touches needs only to be marked
    // seen: no finding to sort, look up and compare.
    std::vector<PairState*> known;
    std::uint64_t knownEpoch = 0;
    // Whether the two objects stand where they stood, with the same compounds.
    [[nodiscard]] bool Same(const btCollisionObject& o0, const btCollisionObject& o1, std::int64_t r0,
                            std::int64_t r1);
    void Remember(const btCollisionObject& o0, const btCollisionObject& o1, std::int64_t r0, std::int64_t r1);
};

// One step's finding that two colliders touch: a trigger overlap, or one point of a solid contact
// (as seen from `a`), in the order found.
struct StepTouch {
    std::uint64_t key = 0;
    int order = 0;
    ColliderEntry* a = nullptr;  // the smaller id
    ColliderEntry* b = nullptr;
    bool trigger = false;
    ContactPoint contact;
    // For a trigger overlap: the memo and the place in its `touching` it came from.
    TriggerPairMemo* memo = nullptr;
    std::size_t slot = 0;
};

// Trigger and contact pairs between two registered colliders, keyed by their ids.
struct PairState {
    Ref<Collider> a, b;  // a has the smaller id
    // The objects of the bodies they belonged to when they met, when not their own objects.
    Ref<SceneObject> bodyObjectA, bodyObjectB;
    std::uint32_t idA = 0, idB = 0;
    bool trigger = false;
    int lastStep = 0;
    // Whether anybody on either side hears OnTriggerStay, and the components versions of the four
    // objects (0 for one gone) it was found at: asked of every trigger pair every step, it is found
    // again only when one of them gains or loses a component.
    bool hearsStay = false;
    std::array<std::uint64_t, 4> stayVersions{};
};

struct PhysicsWorldImpl {
    PhysicsWorldImpl(Runtime& runtime, PhysicsWorld& owner);
    ~PhysicsWorldImpl();

    Runtime& runtime;
    PhysicsWorld& owner;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    SimulationWorld world{&dispatcher, &broadphase, &solver, &config};

    std::vector<std::unique_ptr<ColliderEntry>> colliders;
    // Beside `colliders`, index for index: what the step's walk over every collider starts from,
    // side by side in memory so that it need not go through each entry to find the next.
    struct Watch {
        ColliderEntry* entry;
        const Transform* transform;
    };
    std::vector<Watch> watches;
    std::vector<std::unique_ptr<BodyEntry>> bodies;
    std::vector<WheelCollider*> wheels;
    std::map<std::uint64_t, PairState> pairs;
    std::uint64_t pairsEpoch = 1;  // counts forgetting pairs: what points into `pairs` is good within one
    std::uint32_t nextId = 1;
    int stepCount = 0;
    int moverCount = 0;
    bool structureDirty = false;
    // Something registered since the last sync; its fields were likely set just after.
    bool syncPending = false;
    // Colliders whose fields were set since the last sync, each once.
    std::vector<ColliderEntry*> changed;
    // Transform::moveCount() when the last sync looked at the colliders' poses.
    std::uint64_t movesSeen = 0;
    // Colliders with their own objects that the sync found moved (kept for its capacity).
    std::vector<ColliderEntry*> moved;
    int systemId = 0;

    // Registration (PhysicsWorldImpl.cpp).
    void Register(Collider& c);
    void Unregister(Collider& c, bool sendExits);
    void Changed(ColliderEntry& e);
    void Register(RigidBody& b);
    void Unregister(RigidBody& b);
    BodyEntry* OwnerOf(const Collider& c) const;
    void Place(ColliderEntry& e);
    void Lift(ColliderEntry& e);
    void BuildOwnObject(ColliderEntry& e);
    void RebuildBody(BodyEntry& b);
    void ApplySettings(BodyEntry& b, float dt);
    void Flush();
    // Before a query or a body's accessor: a full sync when something new came in since the
    // last one (code adds a component, then sets its fields, then asks), otherwise a flush.
    void Prepare();
    void WakeAround(const btCollisionObject& object);

    // The step (PhysicsWorldImpl.cpp).
    void Step(float dt);
    void SyncIn(float dt);
    void SyncOwnObject(ColliderEntry& e);
    // Whether the collider's shape, trigger flag and parent are still what the entry holds.
    bool ShapeUnchanged(ColliderEntry& e, const Transform& t);
    // Takes in a collider whose shape, trigger flag or parent changed.
    void TakeInAgain(ColliderEntry& e);
    void SyncBody(BodyEntry& b);
    void WriteBack();

    // Trigger and contact events (ContactEvents.cpp).
    void CollectAndSendEvents();
    // Calls `touch` (colliders, memo, place in the memo) for every pair of colliders with a
    // trigger among them that overlap now, but for those of a memo that MarkSeenIfQuiet took.
    template <class Touch>
    void ForEachTriggerTouch(Touch&& touch);
    // Marks a memo's known pairs seen this step when they all are and none hears OnTriggerStay.
    bool MarkSeenIfQuiet(TriggerPairMemo& memo);
    std::vector<PairState> ForgetPairsOf(std::uint32_t id);
    void SendTrigger(void (Component::*hook)(Collider&), const char* name, const PairState& pair, bool toA);
    void SendCollision(const PairState& pair, bool toA, const Collision& info);
    [[nodiscard]] ColliderEntry* EntryOf(const btCollisionObject* object, int childIndex) const;

    // Ray tests (RayQueries.cpp).
    std::optional<RaycastHit> Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                                      bool triggers, const BodyEntry* ignore);
    std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                                       bool triggers);
    std::optional<RaycastHit> ReferenceRaycast(Vector3 origin, Vector3 direction, float maxDistance,
                                               int layerMask, bool triggers);

    // The character mover's sweeps (CharacterMover.cpp uses them).
    std::optional<SweepHit> SweepMover(const ColliderEntry& self, btVector3 from, btVector3 to);
    btVector3 Depenetrate(const ColliderEntry& self, btVector3 position);
    void PlaceMover(ColliderEntry& e, btVector3 capsuleCentre);
    void RefreshMoverShape(ColliderEntry& e);
    std::vector<MoverCandidate> moverCandidates;  // kept to save allocating for every sweep
    MoverNeighbourhood moverNearby;
    // Around a Move (from its push-out to PlaceMover): what may block the mover within `reach` of
    // `centre` (the capsule's centre), then forgotten.
    void BeginMove(const ColliderEntry& self, btVector3 centre, float reach);
    void EndMove();
    // Trigger pairs of the last step by their proxies' ids, in the broadphase's order, and the step
    // before's while collecting; two vectors swapped each step, so that steady play allocates
    // nothing. Each memo stays where it was made (only its pointer moves from step to step), and a
    // pair found again where its objects moved is answered again into the same memo.
    std::vector<std::pair<std::uint64_t, std::unique_ptr<TriggerPairMemo>>> triggerMemo, triggerMemoBefore;
    std::vector<StepTouch> stepTouches;  // kept between steps for its capacity
};

// Leaves trigger pairs out of Bullet's narrow phase (ContactEvents.cpp).
void TriggerNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                         const btDispatcherInfo& info);

// A collider's shape frame in world space: its transform's position and rotation.
btTransform ShapeFrameOf(const Collider& c);

}  // namespace hh
