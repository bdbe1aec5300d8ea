/*
 * Keeps one game world alive and moves it forward a frame at a time. Objects sit in one flat list
 * that owns them, while scenes and transforms hold plain pointers that form the tree. An object
 * becomes active through RefreshActive, which wakes and enables its components; their Start waits
 * for the next frame, and after it they join the hook lists that Frame walks. Destroy marks and
 * queues, and ProcessDestroys frees near the end of the frame, so pointers used earlier in that
 * frame stay valid. Hooks can change nearly everything while a walk is under way, hence the Refs,
 * index loops and repeated flag checks.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Asset.h"
#include "engine/core/Cursor.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace hh {
namespace {
Runtime* g_current = nullptr;
}

// Runtimes nest: the one that was current is remembered here and becomes current again in the
// destructor, so they must be destroyed in reverse order of creation. Time, Input, Cursor and the
// other statics belong to the process, not to the runtime, so they are reset for the new world.
Runtime::Runtime(RuntimeOptions options) : options_(options), previous_(g_current) {
    g_current = this;
    Time::Reset();
    Input::Reset();
    Cursor::Reset();
    LogSinks::Reset();
    Random::Seed(options_.randomSeed);
    Assets::ClearCache();
    TypeRegistry::Instance().ResetStatics();
    ownedActive_ = std::make_unique<Scene>();
    ownedActive_->name = "Untitled";
    ownedActive_->live_ = true;
    activeScene_ = ownedActive_.get();
    kept_.name = "KeptAcrossLoads";
    kept_.live_ = true;
    templates_.name = "Templates";
    // ParentActive takes a root's activity from its scene's live_, so objects built here run no
    // hooks until they move to a live scene.
    templates_.live_ = false;
}

Runtime::~Runtime() {
    // Objects go first, while subsystems they unregister from still exist; OnDestroy is not
    // delivered at teardown, as when a process ends.
    for (auto& o : objects_) {
        // Ending a routine writes to its owner's routineHead_, so this has to happen while the
        // component still exists.
        for (auto& c : o->components_) StopAllRoutinesOf(*c);
    }
    // Deepest first: a component going away may still walk up its object's parents (a body
    // handing its colliders back to the physics world looks for the next body above).
    std::vector<std::pair<int, std::size_t>> byDepth;
    byDepth.reserve(objects_.size());
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        int depth = 0;
        for (const Transform* t = objects_[i]->transform_->parent(); t; t = t->parent()) ++depth;
        // The negated depth makes an ascending sort put the deepest first: depth 2 becomes -2 and
        // comes before a root at 0. Equal depths fall back to list order.
        byDepth.emplace_back(-depth, i);
    }
    std::sort(byDepth.begin(), byDepth.end());
    for (const auto& [depth, i] : byDepth) objects_[i].reset();
    objects_.clear();
    for (auto it = subsystemOrder_.rbegin(); it != subsystemOrder_.rend(); ++it) subsystems_.erase(*it);
    g_current = previous_;
}

void Runtime::StopAllRoutinesOf(Component& c) {
    // UINT32_MAX marks an empty routine list, so components without routines skip the scheduler
    // call.
    if (c.routineHead_ != UINT32_MAX) routines_.StopAllOf(c);
}

Runtime& Runtime::Current() {
    if (!g_current) throw std::logic_error("no runtime is running");
    return *g_current;
}

Runtime* Runtime::TryCurrent() {
    return g_current;
}

// ---------------------------------------------------------------------------------------------
// Objects and components

SceneObject& Runtime::CreateObject(std::string name, SceneObject* parent) {
    // A child joins its parent's scene; an object without a parent becomes a root of the active
    // scene.
    return CreateObjectIn(parent ? *parent->scene() : *activeScene_, std::move(name), parent);
}

SceneObject& Runtime::CreateObjectIn(Scene& scene, std::string name, SceneObject* parent) {
    auto object = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name)));
    SceneObject& o = *object;
    // index_ must stay equal to the object's position in objects_, because DestroyNow uses it to
    // free an object without a search.
    o.index_ = objects_.size();
    objects_.push_back(std::move(object));
    auto transform = std::make_unique<Transform>();
    transform->object_ = &o;
    // The Transform is wired by hand instead of through AttachComponent, since that method reads
    // object.transform_, which is not set yet. Its own transform_ points to itself.
    transform->transform_ = transform.get();
    transform->type_ = &TypeRegistry::Instance().Get<Transform>();
    // Its hooks too: without them every object would seem to listen for trigger and contact hooks.
    transform->hooks_ = transform->type_->hooks;
    o.transform_ = transform.get();
    o.components_.push_back(std::move(transform));
    ++o.componentsVersion_;
    // Only roots carry a rootScene_. A child is linked through its parent's transform and takes
    // its activity from there.
    if (parent) {
        o.transform_->parent_ = parent->transform_;
        parent->transform_->children_.push_back(o.transform_);
    } else {
        SetRootScene(o, &scene);
        scene.roots_.push_back(&o);
    }
    // Just the Transform can wake here. Components added later wake in AttachComponent if the
    // object is active by then.
    RefreshActive(o);
    return o;
}

void Runtime::SetRootScene(SceneObject& object, Scene* scene) {
    object.rootScene_ = scene;
}

void Runtime::AttachComponent(SceneObject& object, std::unique_ptr<Component> component,
                              const TypeRecord& type) {
    Component& c = *component;
    c.object_ = &object;
    c.transform_ = object.transform_;
    c.type_ = &type;
    c.hooks_ = type.hooks;
    object.components_.push_back(std::move(component));
    ++object.componentsVersion_;
    // On an inactive object nothing runs now; RefreshActive wakes the component when the object
    // becomes active. awoken_ is set before the call, so an Awake that switches the object off and
    // on does not run a second time.
    if (object.activeInHierarchy_) {
        c.awoken_ = true;
        Guard(&c, "Awake", [&] { c.Awake(); });
        // Awake may have disabled the component, deactivated the object or destroyed either. It
        // may also have toggled the object, in which case RefreshActive has already delivered
        // OnEnable and a second delivery must not follow.
        if (c.enabled_ && object.activeInHierarchy_ && !c.enableDelivered_ && !c.destroyPending_)
            DeliverEnable(c);
    }
}

bool Runtime::ParentActive(const SceneObject& object) const {
    // An object marked for destruction that is already inactive stays so. A root without a scene,
    // such as a clone not yet placed, counts as inactive too.
    if (object.destroyPending_ && !object.activeInHierarchy_) return false;
    Transform* p = object.transform_->parent_;
    if (p) return p->object_->activeInHierarchy_;
    return object.rootScene_ && object.rootScene_->live_;
}

void Runtime::CollectSubtree(SceneObject& top, std::vector<SceneObject*>& out) {
    out.push_back(&top);
    // The output doubles as the queue of a breadth-first walk: A with children B and C, and D
    // below B, gives A, B, C, D. Parents therefore come before their descendants, which
    // RefreshActive needs, and the reverse order frees children first in DestroyNow.
    for (std::size_t i = out.size() - 1; i < out.size(); ++i) {
        for (Transform* child : out[i]->transform_->children_) out.push_back(child->object_);
    }
}

// Brings the subtree's active-in-hierarchy state in line with the flags, running the hooks of
// every change. A hook may change the tree again; each object's state is recomputed when its turn
// comes, so the walk ends consistent whatever the hooks did.
void Runtime::RefreshActive(SceneObject& top) {
    std::vector<SceneObject*> nodes;
    CollectSubtree(top, nodes);
    // Hooks run between the entries and may free objects further down the list; a Ref to a freed
    // object yields null and is passed over.
    std::vector<Ref<SceneObject>> refs(nodes.begin(), nodes.end());
    for (auto& ref : refs) {
        SceneObject* o = ref.Get();
        if (!o) continue;
        // The parent's state was settled earlier in this walk, so its flag already holds the new
        // value when the child asks for it.
        bool want = o->activeSelf_ && !o->destroyPending_ && ParentActive(*o);
        if (want == o->activeInHierarchy_) continue;
        o->activeInHierarchy_ = want;
        if (want) {
            // The size is read again on every turn because a hook may add components. The walk
            // stops as soon as a hook deactivates the object, since the nested call has then
            // delivered the disables.
            for (std::size_t i = 0; i < o->components_.size() && o->activeInHierarchy_; ++i) {
                Component* c = o->components_[i].get();
                if (c->destroyPending_) continue;
                if (!c->awoken_) {
                    c->awoken_ = true;
                    Guard(c, "Awake", [&] { c->Awake(); });
                }
                if (c->enabled_ && o->activeInHierarchy_ && !c->enableDelivered_ && !c->destroyPending_)
                    DeliverEnable(*c);
            }
        } else {
            // OnDisable comes before the routines are ended, so a routine started from inside that
            // hook ends too. Routines of disabled components are stopped as well, because they
            // outlive a mere disable.
            for (std::size_t i = 0; i < o->components_.size(); ++i) {
                Component* c = o->components_[i].get();
                if (c->enableDelivered_) DeliverDisable(*c);
                StopAllRoutinesOf(*c);
            }
        }
    }
}

void Runtime::DeliverEnable(Component& c) {
    // Set ahead of the hook, so that nested activation changes see the enable as delivered. If
    // OnEnable disables its own component, the flag is false again afterwards and nothing is
    // queued or registered.
    c.enableDelivered_ = true;
    Guard(&c, "OnEnable", [&] { c.OnEnable(); });
    if (!c.enableDelivered_) return;
    // The first enable queues Start, and update hooks wait until Start has run. A component that
    // has started goes straight back into the lists. startQueued_ keeps one that is toggled before
    // its Start from being queued twice.
    if (!c.started_) {
        if (!c.startQueued_) {
            c.startQueued_ = true;
            pendingStarts_.emplace_back(&c);
        }
    } else {
        Register(c);
    }
}

void Runtime::DeliverDisable(Component& c) {
    // Clearing the flag and leaving the lists first means a disable triggered from within
    // OnDisable is not delivered again.
    c.enableDelivered_ = false;
    Unregister(c);
    Guard(&c, "OnDisable", [&] { c.OnDisable(); });
}

void Runtime::Register(Component& c) {
    // The position in this array also selects lists_[i] and listIndex_[i], so its order must match
    // the HookIndex values passed to RunHookList.
    static constexpr std::uint32_t bits[3] = {kHookUpdate, kHookFixedUpdate, kHookLateUpdate};
    for (int i = 0; i < 3; ++i) {
        // A list index of zero or more means the component is already listed, which makes repeated
        // calls harmless.
        if (!(c.hooks_ & bits[i]) || c.listIndex_[i] >= 0) continue;
        c.listIndex_[i] = static_cast<std::int32_t>(lists_[i].items.size());
        lists_[i].items.push_back(&c);
    }
}

void Runtime::Unregister(Component& c) {
    for (int i = 0; i < 3; ++i) {
        if (c.listIndex_[i] < 0) continue;
        HookList& list = lists_[i];
        // The entry becomes a hole instead of being erased, because RunHookList may be walking
        // this list and erasing would shift the entries after it. With no walk under way the hole
        // is closed at once.
        list.items[static_cast<std::size_t>(c.listIndex_[i])] = nullptr;
        list.holes = true;
        c.listIndex_[i] = -1;
        if (list.walking == 0) Compact(list, i);
    }
}

void Runtime::Compact(HookList& list, int index) {
    if (!list.holes) return;
    std::size_t out = 0;
    // Survivors slide down in their old order, so hooks keep their sequence: A, hole, C becomes A,
    // C, and C's index goes from 2 to 1. Writing never overtakes reading, so the list can be
    // rewritten in place.
    for (Component* c : list.items) {
        if (!c) continue;
        c->listIndex_[index] = static_cast<std::int32_t>(out);
        list.items[out++] = c;
    }
    list.items.resize(out);
    list.holes = false;
}

void Runtime::RunHookList(HookIndex index, void (Component::*hook)(), std::string_view name) {
    HookList& list = lists_[index];
    // A counter, not a flag, so that with nested walks the list is compacted just when the
    // outermost one ends.
    ++list.walking;
    // Components registered during the walk wait for the next one.
    const std::size_t n = list.items.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Read by index each time, as a hook may register components and reallocate the list. Null
        // is a component that left during this walk or a surrounding one.
        Component* c = list.items[i];
        if (!c) continue;
        try {
            (c->*hook)();
        } catch (...) {
            // A throwing hook is logged and the walk goes on with the next component.
            ReportException(c, name, std::current_exception());
        }
    }
    if (--list.walking == 0) Compact(list, index);
}

void Runtime::RunPendingStarts() {
    if (pendingStarts_.empty()) return;
    std::vector<Ref<Component>> starting;
    // The queue is taken whole, so anything enabled for the first time by a Start waits for the
    // next call, one frame later.
    starting.swap(pendingStarts_);
    for (auto& ref : starting) {
        Component* c = ref.Get();
        if (!c) continue;
        // Cleared before the checks, so a component that was disabled while waiting can be queued
        // again by its next enable.
        c->startQueued_ = false;
        if (c->started_ || !c->enableDelivered_ || c->destroyPending_) continue;
        c->started_ = true;
        Guard(c, "Start", [&] { c->Start(); });
        // Start may have disabled or destroyed the component. If it switched itself off and on,
        // DeliverEnable has registered it already and Register leaves it alone.
        if (c->enableDelivered_ && !c->destroyPending_) Register(*c);
    }
}

void Runtime::ReportException(const Component* component, std::string_view hook, std::exception_ptr e) {
    std::string what = "unknown exception";
    try {
        // Rethrowing is the way to look inside an exception_ptr. Types not derived from
        // std::exception keep the default text.
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        what = ex.what();
    } catch (...) {
    }
    std::string type = component && component->type_ ? component->type_->name : "Component";
    Log("Exception in " + type + "." + std::string(hook) + ": " + what);
}

// ---------------------------------------------------------------------------------------------
// Cloning

SceneObject* Runtime::CloneTree(const SceneObject& original, SceneObject* parent, CloneMap& map,
                                std::vector<std::pair<const Component*, Component*>>& pairs) {
    // The top of the copy becomes a root of the template store and the levels below hang under
    // their copied parents, so the whole tree stays inactive while it is built.
    SceneObject& copy = parent ? CreateObjectIn(*parent->scene(), original.name, parent)
                               : CreateObjectIn(templates_, original.name, nullptr);
    copy.tag = original.tag;
    copy.layer = original.layer;
    copy.navStatic = original.navStatic;
    copy.isStatic = original.isStatic;
    copy.activeSelf_ = original.activeSelf_;
    copy.transform_->localPosition_ = original.transform_->localPosition_;
    copy.transform_->localRotation_ = original.transform_->localRotation_;
    copy.transform_->localScale_ = original.transform_->localScale_;
    // The map pairs each original object, transform and component with its copy. CloneDetached
    // copies fields only after the whole tree is entered, so a field can refer to a part that was
    // cloned later.
    map.map[&original] = &copy;
    map.map[original.transform_] = copy.transform_;
    for (const auto& c : original.components_) {
        // CreateObjectIn has made the copy's Transform already; components marked for destruction
        // are not carried over.
        if (c.get() == original.transform_ || c->destroyPending_) continue;
        if (!c->type_->create) continue;
        auto made = c->type_->create();
        Component* raw = made.get();
        raw->enabled_ = c->enabled_;
        AttachComponent(copy, std::move(made), *c->type_);
        map.map[c.get()] = raw;
        pairs.emplace_back(c.get(), raw);
    }
    // The copy has a tree of its own, so the original's child list does not change while it is
    // walked.
    for (Transform* child : original.transform_->children_) CloneTree(*child->object_, &copy, map, pairs);
    return &copy;
}

// Builds the copy in the template store, where nothing wakes, so that every field is in place
// before the clone's Awake and OnEnable run.
SceneObject* Runtime::CloneDetached(const SceneObject& original) {
    CloneMap map;
    std::vector<std::pair<const Component*, Component*>> pairs;
    SceneObject* copy = CloneTree(original, nullptr, map, pairs);
    // Just the top is renamed; the objects below keep their names, so relative paths inside the
    // clone still match.
    copy->name = original.name + "(Clone)";
    for (auto& [src, dst] : pairs) {
        for (const auto& field : src->type_->fields) {
            try {
                field.Copy(dst, src, map);
            } catch (const std::exception& e) {
                // A field that fails with a standard exception is logged and skipped, and the rest
                // of the clone is still filled in.
                Log("Instantiate: cannot copy " + src->type_->name + "." + field.name + ": " + e.what());
            }
        }
    }
    // The finished copy leaves the template roots and belongs to no scene until PlaceClone links
    // it, so callers can set its pose while it is still inactive.
    auto& roots = templates_.roots_;
    roots.erase(std::remove(roots.begin(), roots.end(), copy), roots.end());
    copy->rootScene_ = nullptr;
    return copy;
}

void Runtime::PlaceClone(SceneObject& copy, SceneObject* parent) {
    if (parent) {
        copy.transform_->parent_ = parent->transform_;
        parent->transform_->children_.push_back(copy.transform_);
    } else {
        SetRootScene(copy, activeScene_);
        activeScene_->roots_.push_back(&copy);
    }
    copy.transform_->MarkMoved();
    // This is where the clone wakes, parents before children, with its fields and pose already
    // set.
    RefreshActive(copy);
}

SceneObject* Runtime::Instantiate(const SceneObject& original, SceneObject* parent) {
    SceneObject* copy = CloneDetached(original);
    PlaceClone(*copy, parent);
    return copy;
}

SceneObject* Runtime::Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation,
                                  SceneObject* parent) {
    SceneObject* copy = CloneDetached(original);
    if (parent) {
        Transform& p = *parent->transform_;
        // The arguments are a world pose, but the transform stores a local one. Under an
        // unrotated, unscaled parent at x = 10, a position of x = 12 becomes local x = 2; the
        // rotation has the parent's rotation taken off the same way.
        copy->transform_->SetLocalPose(p.InverseTransformPoint(position),
                                       glm::inverse(p.rotation()) * rotation);
    } else {
        copy->transform_->SetLocalPose(position, rotation);
    }
    PlaceClone(*copy, parent);
    return copy;
}

// ---------------------------------------------------------------------------------------------
// Destroying

void Runtime::Destroy(SceneObject* object, float delaySeconds) {
    if (!object || object->destroyPending_) return;
    if (delaySeconds > 0) {
        // The delay runs on scaled time, so it stands still while the time scale is 0. The object
        // is not marked until it falls due, and the Ref copes with it being freed earlier.
        delayedDestroys_.push_back({scaledTime_ + delaySeconds, Ref<SceneObject>(object), {}});
        return;
    }
    MarkDestroyed(*object);
}

void Runtime::Destroy(Component* component, float delaySeconds) {
    if (!component || component->destroyPending_) return;
    // Every other component of the object points to this Transform, and so do the tree links, so
    // it has to live as long as the object.
    if (component == component->object_->transform_) {
        Log("Destroy: a Transform cannot be destroyed on its own; destroy its object instead");
        return;
    }
    if (delaySeconds > 0) {
        delayedDestroys_.push_back({scaledTime_ + delaySeconds, {}, Ref<Component>(component)});
        return;
    }
    MarkDestroyed(*component);
}

void Runtime::MarkDestroyed(SceneObject& object) {
    std::vector<SceneObject*> nodes;
    CollectSubtree(object, nodes);
    for (SceneObject* o : nodes) {
        // The whole subtree leaves the update lists at once, while OnDisable, OnDestroy and the
        // freeing wait for ProcessDestroys. Its routines keep running until then.
        o->destroyPending_ = true;
        for (auto& c : o->components_) {
            c->destroyPending_ = true;
            Unregister(*c);
        }
    }
    // The top alone is queued, because DestroyNow gathers the subtree again.
    destroyQueue_.push_back(&object);
}

void Runtime::MarkDestroyed(Component& component) {
    component.destroyPending_ = true;
    Unregister(component);
    componentDestroyQueue_.push_back(&component);
}

void Runtime::ProcessDestroys() {
    // Delayed destroys that are due join the queue.
    for (std::size_t i = 0; i < delayedDestroys_.size();) {
        auto& d = delayedDestroys_[i];
        // A delay of 2 s given at scaled time 3 falls due at 5 and is taken in the first frame
        // whose scaled time has reached 5.
        if (d.due > scaledTime_) {
            ++i;
            continue;
        }
        // Marking runs no hooks, so delayedDestroys_ cannot change while d refers into it.
        if (auto* o = d.object.Get(); o && !o->destroyPending_) MarkDestroyed(*o);
        if (auto* c = d.component.Get(); c && !c->destroyPending_) MarkDestroyed(*c);
        delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // OnDestroy may destroy more; a bounded number of rounds keeps a destroy loop from hanging.
    for (int round = 0; round < 64 && (!destroyQueue_.empty() || !componentDestroyQueue_.empty()); ++round) {
        std::vector<Ref<Component>> components(componentDestroyQueue_.begin(), componentDestroyQueue_.end());
        // Emptied before any hook runs, so what OnDestroy destroys lands in a fresh queue for the
        // next round.
        componentDestroyQueue_.clear();
        for (auto& c : components)
            if (c) DestroyComponentNow(*c.Get());
        std::vector<Ref<SceneObject>> objects(destroyQueue_.begin(), destroyQueue_.end());
        destroyQueue_.clear();
        for (auto& o : objects)
            if (o) DestroyNow(*o.Get());
    }
}

void Runtime::DestroyComponentNow(Component& c) {
    SceneObject& o = *c.object_;
    // The order matters: OnDisable, then the end of the routines, then OnDestroy, while the
    // component is still in its object. One that never woke gets no OnDestroy.
    if (c.enableDelivered_) DeliverDisable(c);
    StopAllRoutinesOf(c);
    if (c.awoken_) Guard(&c, "OnDestroy", [&] { c.OnDestroy(); });
    auto it =
        std::find_if(o.components_.begin(), o.components_.end(), [&](auto& p) { return p.get() == &c; });
    if (it != o.components_.end()) {
        // This frees the component, so c must not be touched afterwards. The search comes after
        // the hooks because they may have moved entries.
        o.components_.erase(it);
        ++o.componentsVersion_;
    }
}

void Runtime::DestroyNow(SceneObject& object) {
    std::vector<SceneObject*> nodes;
    CollectSubtree(object, nodes);
    // The whole subtree is disabled before the first OnDestroy runs, so those hooks find every
    // object in it inactive but still allocated.
    for (SceneObject* o : nodes) {
        bool wasActive = o->activeInHierarchy_;
        o->activeInHierarchy_ = false;
        for (auto& c : o->components_) {
            if (wasActive && c->enableDelivered_) DeliverDisable(*c);
            StopAllRoutinesOf(*c);
        }
    }
    for (SceneObject* o : nodes)
        for (auto& c : o->components_)
            if (c->awoken_) Guard(c.get(), "OnDestroy", [&] { c->OnDestroy(); });
    DetachFromParentOrScene(object);
    // Free the nodes, deepest first, swapping each out of the object list.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        SceneObject* o = *it;
        std::size_t idx = o->index_;
        std::unique_ptr<SceneObject> owned = std::move(objects_[idx]);
        // The last object fills the gap, which avoids shifting the list: freeing index 1 of five
        // moves index 4 to 1 and updates its index_. If the freed object is itself the last,
        // nothing moves.
        if (idx + 1 != objects_.size()) {
            objects_[idx] = std::move(objects_.back());
            objects_[idx]->index_ = idx;
        }
        objects_.pop_back();
        // The children were freed in earlier turns, so these pointers must be gone before the
        // parent's destructor runs.
        owned->transform_->children_.clear();
    }
}

void Runtime::DetachFromParentOrScene(SceneObject& object) {
    Transform* t = object.transform_;
    // Afterwards the object has neither parent nor scene and ParentActive reports false, so the
    // caller must place it elsewhere or free it.
    if (t->parent_) {
        auto& siblings = t->parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), t), siblings.end());
        t->parent_ = nullptr;
    } else if (object.rootScene_) {
        auto& roots = object.rootScene_->roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), &object), roots.end());
        object.rootScene_ = nullptr;
    }
}

void Runtime::KeepAcrossLoads(SceneObject& object) {
    // Roots alone belong to a scene, so the whole tree around the object moves. Where it was
    // active it stays active, and RefreshActive then runs no hooks.
    SceneObject& root = object.transform_->root()->gameObject();
    if (root.rootScene_ == &kept_) return;
    DetachFromParentOrScene(root);
    SetRootScene(root, &kept_);
    kept_.roots_.push_back(&root);
    RefreshActive(root);
}

// ---------------------------------------------------------------------------------------------
// Searching

void Runtime::VisitObjects(const std::function<void(SceneObject&)>& visit) {
    std::vector<SceneObject*> stack;
    for (Scene* scene : {activeScene_, &kept_}) {
        // Roots and children are pushed in reverse so that they pop in their listed order: A with
        // children B and C, and D below B, is visited as A, B, D, C. The active scene comes before
        // the kept objects.
        for (auto rit = scene->roots_.rbegin(); rit != scene->roots_.rend(); ++rit) stack.push_back(*rit);
        while (!stack.empty()) {
            SceneObject* o = stack.back();
            stack.pop_back();
            if (!o->destroyPending_) visit(*o);
            auto& children = o->transform_->children_;
            for (auto cit = children.rbegin(); cit != children.rend(); ++cit)
                stack.push_back((*cit)->object_);
        }
    }
}

SceneObject* Runtime::FindByName(std::string_view nameOrPath) {
    if (nameOrPath.find('/') != std::string_view::npos) {
        std::string_view path = nameOrPath;
        if (path.starts_with('/')) path.remove_prefix(1);
        SceneObject* o = FindByPath(path);
        // FindByPath also returns inactive objects, so the filter that the plain name search
        // applies is repeated here.
        return o && o->activeInHierarchy_ && !o->destroyPending_ ? o : nullptr;
    }
    SceneObject* found = nullptr;
    VisitObjects([&](SceneObject& o) {
        // The first match in visiting order wins; the walk cannot be cut short, so later objects
        // are merely ignored.
        if (!found && o.activeInHierarchy_ && o.name == nameOrPath) found = &o;
    });
    return found;
}

SceneObject* Runtime::FindWithTag(std::string_view tag) {
    SceneObject* found = nullptr;
    VisitObjects([&](SceneObject& o) {
        if (!found && o.activeInHierarchy_ && o.tag == tag) found = &o;
    });
    return found;
}

std::vector<SceneObject*> Runtime::FindAllWithTag(std::string_view tag) {
    std::vector<SceneObject*> out;
    VisitObjects([&](SceneObject& o) {
        if (o.activeInHierarchy_ && o.tag == tag) out.push_back(&o);
    });
    return out;
}

SceneObject* Runtime::FindByPath(std::string_view path, bool includeTemplates) {
    if (path.empty()) return nullptr;
    std::string_view first = path.substr(0, path.find('/'));
    // "Level/Door/Handle" splits into "Level", matched against the roots, and "Door/Handle", which
    // is looked up below the matching root. If that lookup fails, the next root of the same name
    // is tried.
    std::string_view rest = first.size() < path.size() ? path.substr(first.size() + 1) : std::string_view{};
    std::vector<Scene*> scenes = {activeScene_, &kept_};
    if (includeTemplates) scenes.push_back(&templates_);
    for (Scene* scene : scenes) {
        for (SceneObject* root : scene->roots_) {
            if (root->name != first || root->destroyPending_) continue;
            if (rest.empty()) return root;
            if (Transform* t = root->transform_->Find(rest)) return t->object_;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Scenes

std::unique_ptr<Scene> Runtime::NewScene(std::string name, int buildIndex) {
    auto scene = std::make_unique<Scene>();
    scene->name = std::move(name);
    scene->buildIndex = buildIndex;
    // Objects put into the scene stay asleep until SwapActiveScene makes it live.
    scene->live_ = false;
    return scene;
}

void Runtime::DestroySceneObjects(Scene& scene) {
    std::vector<Ref<SceneObject>> roots(scene.roots_.begin(), scene.roots_.end());
    for (auto& r : roots)
        if (r) {
            // With the root marked, a Destroy call on it from one of its own hooks does nothing
            // instead of queueing an object that is about to be freed.
            r->destroyPending_ = true;
            DestroyNow(*r.Get());
        }
}

void Runtime::DestroyImmediate(SceneObject& object) {
    // Frees the object before returning, without waiting for the end of the frame, so the caller's
    // reference is dead afterwards.
    object.destroyPending_ = true;
    DestroyNow(object);
}

void Runtime::SwapActiveScene(std::unique_ptr<Scene> scene) {
    // The old scene is still the active one while its OnDestroy hooks run. Kept objects are not in
    // it and survive.
    DestroySceneObjects(*activeScene_);
    ownedActive_ = std::move(scene);
    activeScene_ = ownedActive_.get();
    // Must come before the refresh below, or ParentActive would report every root as inactive and
    // nothing would wake.
    activeScene_->live_ = true;
    std::vector<Ref<SceneObject>> roots(activeScene_->roots_.begin(), activeScene_->roots_.end());
    for (auto& r : roots)
        if (r) RefreshActive(*r.Get());
}

// ---------------------------------------------------------------------------------------------
// The frame loop

int Runtime::AddSystem(FramePhase phase, std::function<void()> run) {
    int id = nextSystemId_++;
    systems_.push_back({id, phase, std::move(run)});
    return id;
}

void Runtime::RemoveSystem(int id) {
    std::erase_if(systems_, [id](const System& s) { return s.id == id; });
}

void Runtime::RunSystems(FramePhase phase) {
    for (std::size_t i = 0; i < systems_.size(); ++i) {
        if (systems_[i].phase != phase) continue;
        try {
            // A copy is called because the system may add or remove systems, which can move or
            // destroy the stored function while it runs.
            auto run = systems_[i].run;
            run();
        } catch (const std::exception& e) {
            Log(std::string("Exception in engine system: ") + e.what());
        }
    }
}

void Runtime::Frame(double unscaledSeconds) {
    // Written as a negated comparison so that NaN, which fails every comparison, also becomes 0.
    if (!(unscaledSeconds >= 0)) unscaledSeconds = 0;
    lastFrameGiven_ = unscaledSeconds;
    insideFrame_ = true;

    // Clock.
    double dt = std::min(unscaledSeconds, static_cast<double>(Time::maxDeltaTime));
    // Negative and NaN scales become 0, positive infinity becomes 1.
    if (!(Time::timeScale >= 0) || !std::isfinite(Time::timeScale))
        Time::timeScale = Time::timeScale > 0 ? 1 : 0;
    double scaled = dt * Time::timeScale;
    ++Time::frameCount;
    // Real time takes the full duration, the other clocks the capped one. With a cap of 0.1 and a
    // scale of 0.5, a 3 s frame adds 3 to real time, 0.1 to unscaled and 0.05 to scaled time. The
    // sums are kept in double and published as float.
    realTime_ += unscaledSeconds;
    unscaledTime_ += dt;
    scaledTime_ += scaled;
    Time::realtimeSinceStartup = static_cast<float>(realTime_);
    Time::unscaledTime = static_cast<float>(unscaledTime_);
    Time::unscaledDeltaTime = static_cast<float>(dt);
    Time::time = static_cast<float>(scaledTime_);
    Time::deltaTime = static_cast<float>(scaled);
    // Set before any hook of the frame runs, so waits begun in it carry this frame's number and
    // are not due until a later one.
    routines_.SetClock(Time::frameCount, scaledTime_, realTime_);
    calls_.SetClock(Time::frameCount, scaledTime_);

    Input::BeginFrame(static_cast<float>(dt));
    RunPendingStarts();

    // Fixed steps owed by the scaled time.
    fixedAccumulator_ += scaled;
    const double step = Time::fixedDeltaTime > 0 ? Time::fixedDeltaTime : 0.02;
    int steps = 0;
    // With 1/60 s frames and a 0.02 s step, the first frame runs no step and the second runs one,
    // leaving about 0.0133 s owed. The small tolerance keeps rounding from delaying a step that is
    // just reached.
    while (fixedAccumulator_ + 1e-9 >= step && steps < 100) {
        fixedAccumulator_ -= step;
        fixedTime_ += step;
        ++steps;
        Time::fixedTime = static_cast<float>(fixedTime_);
        // Fixed hooks see the step length as deltaTime; the frame's own value is put back after
        // the loop.
        Time::deltaTime = static_cast<float>(step);
        RunHookList(kFixedList, &Component::FixedUpdate, "FixedUpdate");
        RunSystems(FramePhase::FixedStep);
    }
    // At the limit the remaining debt is dropped, so one very long frame does not burden the
    // following ones with its steps.
    if (steps == 100) fixedAccumulator_ = 0;
    Time::deltaTime = static_cast<float>(scaled);

    // Delayed calls and routines see the results of this frame's Update, and LateUpdate sees those
    // of routines, navigation and animation.
    RunHookList(kUpdateList, &Component::Update, "Update");
    calls_.RunDue();
    routines_.RunDue();
    RunSystems(FramePhase::Navigation);
    RunSystems(FramePhase::Animation);
    RunHookList(kLateList, &Component::LateUpdate, "LateUpdate");
    RunSystems(FramePhase::Interface);
    RunSystems(FramePhase::Render);

    // Runs after rendering, so an object destroyed during Update can still be reached through
    // plain pointers for the rest of the frame's hooks.
    ProcessDestroys();
    RunSystems(FramePhase::EndOfFrame);
    insideFrame_ = false;
}

void Runtime::Step(int frames) {
    for (int i = 0; i < frames && !quitRequested_; ++i) Frame(options_.frameSeconds);
}

void Runtime::Advance(double seconds) {
    // Without a positive frame length the clock would stand still and the loop below would not
    // end.
    if (options_.frameSeconds <= 0) return;
    // The tolerance absorbs rounding, so that 0.1 s at 0.02 s a frame takes five frames and not a
    // sixth.
    double target = unscaledTime_ + seconds - 1e-9;
    while (unscaledTime_ < target && !quitRequested_) Frame(options_.frameSeconds);
}

void Runtime::Quit() {
    if (quitDelivered_) return;
    // Set first, so a Quit called from inside OnApplicationQuit returns at once.
    quitDelivered_ = true;
    std::vector<Ref<Component>> all;
    VisitObjects([&](SceneObject& o) {
        if (!o.activeInHierarchy_) return;
        for (auto& c : o.components_) all.emplace_back(c.get());
    });
    for (auto& ref : all)
        if (Component* c = ref.Get()) Guard(c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); });
    // A frame already under way still finishes; Step and Advance check this flag before starting
    // another.
    quitRequested_ = true;
}

}  // namespace hh
