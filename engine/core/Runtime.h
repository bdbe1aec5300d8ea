#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/ScheduledCalls.h"
#include "engine/core/Types.h"

namespace hh {

// The moments of a frame where engine subsystems (physics, navigation, animation, interface,
// rendering, scene loading) do their work; see Component.h for the whole order.
enum class FramePhase {
    FixedStep,   // after FixedUpdate, once per fixed step: the physics step and its hooks
    Navigation,  // after routines
    Animation,   // after navigation
    Interface,   // after LateUpdate: pointer events, layout
    Render,      // after the interface
    EndOfFrame,  // after destroys: a requested scene load
};

// An engine subsystem that lives as long as its runtime (the physics world, the navigation mesh).
class Subsystem {
public:
    virtual ~Subsystem() = default;
};

struct RuntimeOptions {
    double frameSeconds = 1.0 / 60.0;  // the simulated clock's frame length
    std::uint32_t randomSeed = 1;
};

// One running game: every scene object, the frame loop, the clock and the schedulers. It is the
// current runtime from construction to destruction, and starting it puts every process-wide
// static back to its first value, so each test or drive session begins like a fresh process.
class Runtime {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static Runtime* TryCurrent();

    // Objects. New objects go into the active scene (or under `parent`).
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    // Creates an object in a given scene, for loaders that build a scene before it goes live.
    SceneObject& CreateObjectIn(Scene& scene, std::string name, SceneObject* parent = nullptr);
    // Copies the subtree with every registered field value; references inside it point at the
    // copies. The clone's name is the original's + "(Clone)". Its Awake and OnEnable run here.
    SceneObject* Instantiate(const SceneObject& original, SceneObject* parent = nullptr);
    SceneObject* Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation,
                             SceneObject* parent = nullptr);
    void Destroy(SceneObject* object, float delaySeconds = 0);
    void Destroy(Component* component, float delaySeconds = 0);
    void KeepAcrossLoads(SceneObject& object);

    // Searches: active objects only, the loaded scene first, then the kept objects.
    SceneObject* FindByName(std::string_view nameOrPath);
    SceneObject* FindWithTag(std::string_view tag);
    std::vector<SceneObject*> FindAllWithTag(std::string_view tag);
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) {
        T* found = nullptr;
        VisitObjects([&](SceneObject& o) {
            if (found || (!includeInactive && !o.activeInHierarchy())) return;
            found = o.GetComponent<T>();
        });
        return found;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
        std::vector<T*> out;
        VisitObjects([&](SceneObject& o) {
            if (!includeInactive && !o.activeInHierarchy()) return;
            for (T* t : o.GetComponents<T>()) out.push_back(t);
        });
        return out;
    }
    // An object by a "/"-joined path from a root, inactive objects too: the loaded scene first,
    // then the kept objects (and, when asked, the template store).
    SceneObject* FindByPath(std::string_view path, bool includeTemplates = false);
    // Every object in the loaded scene and the kept set, depth first in order.
    void VisitObjects(const std::function<void(SceneObject&)>& visit);

    // Scenes.
    Scene& activeScene() { return *activeScene_; }
    Scene& keptScene() { return kept_; }
    Scene& templateStore() { return templates_; }
    // A new scene that is not live yet: its objects stay inactive until MakeLive.
    std::unique_ptr<Scene> NewScene(std::string name, int buildIndex);
    // Replaces the active scene by `scene`: destroys every object of the old one (not the kept
    // set), then wakes the new one's objects: Awake and OnEnable for all before any Start.
    void SwapActiveScene(std::unique_ptr<Scene> scene);
    void DestroySceneObjects(Scene& scene);
    // Destroys an object and its subtree at once, hooks included, rather than at the end of the
    // frame: for loaders taking back what they built (never inside a walk over the tree).
    void DestroyImmediate(SceneObject& object);

    // The frame loop.
    void Frame(double unscaledSeconds);
    void Step(int frames = 1);
    void Advance(double unscaledSeconds);  // whole frames of the set length, at least the given time
    void SetFrameSeconds(double s) { options_.frameSeconds = s; }
    [[nodiscard]] double frameSeconds() const { return options_.frameSeconds; }
    [[nodiscard]] bool insideFrame() const { return insideFrame_; }
    // The length the latest Frame was given, exactly (before the cap), for an input recording.
    [[nodiscard]] double lastFrameGiven() const { return lastFrameGiven_; }

    // Quitting: OnApplicationQuit on every component of the active objects, then the loop ends.
    void Quit();
    [[nodiscard]] bool quitRequested() const { return quitRequested_; }

    int AddSystem(FramePhase phase, std::function<void()> run);
    void RemoveSystem(int id);
    template <class T>
    T& Get() {
        auto key = std::type_index(typeid(T));
        auto it = subsystems_.find(key);
        if (it == subsystems_.end()) {
            auto made = std::make_unique<T>(*this);
            T& ref = *made;
            subsystems_.emplace(key, std::move(made));
            subsystemOrder_.push_back(key);
            return ref;
        }
        return static_cast<T&>(*it->second);
    }
    template <class T>
    T* Find() {
        auto it = subsystems_.find(std::type_index(typeid(T)));
        return it == subsystems_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    RoutineScheduler& routines() { return routines_; }
    ScheduledCalls& scheduledCalls() { return calls_; }

    // Logs an exception that escaped a hook and carries on.
    void ReportException(const Component* component, std::string_view hook, std::exception_ptr e);
    // Runs a hook of a component, containing what it throws.
    template <class F>
    void Guard(Component* c, std::string_view hook, F&& f) {
        try {
            f();
        } catch (...) {
            ReportException(c, hook, std::current_exception());
        }
    }

private:
    friend class SceneObject;
    friend class Component;
    friend class Transform;

    struct HookList {
        std::vector<Component*> items;
        int walking = 0;
        bool holes = false;
    };
    enum HookIndex { kUpdateList = 0, kFixedList = 1, kLateList = 2 };
    struct System {
        int id;
        FramePhase phase;
        std::function<void()> run;
    };
    struct DelayedDestroy {
        double due;
        Ref<SceneObject> object;
        Ref<Component> component;
    };

    // Lifecycle plumbing.
    void AttachComponent(SceneObject& object, std::unique_ptr<Component> component, const TypeRecord& type);
    void RefreshActive(SceneObject& top);
    void DeliverEnable(Component& c);
    void DeliverDisable(Component& c);
    void Register(Component& c);
    void Unregister(Component& c);
    void RunHookList(HookIndex list, void (Component::*hook)(), std::string_view name);
    void Compact(HookList& list, int index);
    void RunPendingStarts();
    void RunSystems(FramePhase phase);
    void MarkDestroyed(SceneObject& object);
    void MarkDestroyed(Component& component);
    void ProcessDestroys();
    void DestroyNow(SceneObject& object);
    void DestroyComponentNow(Component& component);
    void DetachFromParentOrScene(SceneObject& object);
    bool ParentActive(const SceneObject& object) const;
    void SetRootScene(SceneObject& object, Scene* scene);
    void CollectSubtree(SceneObject& top, std::vector<SceneObject*>& out);
    SceneObject* CloneDetached(const SceneObject& original);
    void PlaceClone(SceneObject& copy, SceneObject* parent);
    void StopAllRoutinesOf(Component& c);
    SceneObject* CloneTree(const SceneObject& original, SceneObject* parent, CloneMap& map,
                           std::vector<std::pair<const Component*, Component*>>& pairs);

    RuntimeOptions options_;
    Runtime* previous_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::unique_ptr<Scene> ownedActive_;
    Scene* activeScene_ = nullptr;
    Scene kept_;
    Scene templates_;
    HookList lists_[3];
    std::vector<Ref<Component>> pendingStarts_;
    // Handles, not pointers: a queued object may be freed first (a scene swapped out between frames).
    std::vector<Ref<SceneObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<System> systems_;
    int nextSystemId_ = 1;
    std::map<std::type_index, std::unique_ptr<Subsystem>> subsystems_;
    std::vector<std::type_index> subsystemOrder_;
    RoutineScheduler routines_;
    ScheduledCalls calls_;
    double scaledTime_ = 0;
    double unscaledTime_ = 0;
    double realTime_ = 0;
    double lastFrameGiven_ = 0;
    double fixedTime_ = 0;
    double fixedAccumulator_ = 0;
    bool insideFrame_ = false;
    bool quitRequested_ = false;
    bool quitDelivered_ = false;
};

// The current runtime's object operations, as game code writes them.
inline SceneObject* Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation,
                                SceneObject* parent = nullptr) {
    return Runtime::Current().Instantiate(original, position, rotation, parent);
}
inline SceneObject* Instantiate(const SceneObject& original, SceneObject* parent = nullptr) {
    return Runtime::Current().Instantiate(original, parent);
}
inline void Destroy(SceneObject* object, float delaySeconds = 0) {
    Runtime::Current().Destroy(object, delaySeconds);
}
inline void Destroy(Component* component, float delaySeconds = 0) {
    Runtime::Current().Destroy(component, delaySeconds);
}
inline void KeepAcrossLoads(SceneObject& object) {
    Runtime::Current().KeepAcrossLoads(object);
}
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    return Runtime::Current().FindObjectOfType<T>(includeInactive);
}

}  // namespace hh
