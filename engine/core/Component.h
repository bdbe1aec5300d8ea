#pragma once

#include <any>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace hh {

class SceneObject;
class Transform;
class TypeRecord;
class Collider;
struct Collision;
class Runtime;

// Base of every scene component, engine and game alike. A component overrides only the hooks it
// uses; the runtime calls the per-frame hooks (`Update`, `FixedUpdate`, `LateUpdate`) only on the
// components whose type overrides them.
//
// The order of one frame: input is sampled; pending `Start`s run; as many fixed steps as the
// scaled time owes (each: `FixedUpdate` on all, the physics step, trigger and contact hooks);
// `Update` on all; scheduled calls that are due; routines that are due; navigation agents move;
// animation controllers advance; `LateUpdate` on all; user interface and rendering; at the end of
// the frame, destroys and then a requested scene load.
//
// Lifecycle: `Awake` runs the first time the object is active in the hierarchy (also for a
// disabled component); `OnEnable`/`OnDisable` whenever the component becomes enabled and active
// or stops being so; `Start` once, before the component's first `Update` or `FixedUpdate`.
// Loading a scene or cloning a template runs `Awake` and `OnEnable` for all of it before any
// `Start`. Deactivating the object ends the component's routines; disabling the component alone
// does not. An exception escaping a hook is logged as "Exception in <Type>.<hook>: <what>" and the
// runtime goes on with the next component.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnAnimatorMove() {}
    virtual void OnApplicationQuit() {}
    virtual void OnDestroy() {}

    [[nodiscard]] SceneObject& gameObject() const { return *object_; }
    [[nodiscard]] Transform& transform() const { return *transform_; }
    [[nodiscard]] const TypeRecord& type() const { return *type_; }
    [[nodiscard]] const std::string& TypeName() const;

    [[nodiscard]] bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled and on an object that is active in the hierarchy.
    [[nodiscard]] bool isActiveAndEnabled() const;
    // Destroy has been asked for; it still answers until the end of the frame.
    [[nodiscard]] bool destroyPending() const { return destroyPending_; }
    // Whether its type may override a trigger or contact hook.
    [[nodiscard]] bool hearsPhysicsEvents() const;
    // Whether its type may override OnTriggerStay.
    [[nodiscard]] bool hearsTriggerStay() const;

    // Components of the same object.
    template <class T>
    T* GetComponent() const;

    // Timed routines owned by this component.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle routine);
    void StopAllRoutines();

    // Scheduled calls of this component's own registered operations, on scaled time.
    void Invoke(std::string_view op, float delaySeconds);
    void InvokeRepeating(std::string_view op, float delaySeconds, float repeatSeconds);
    [[nodiscard]] bool IsInvoking() const;
    [[nodiscard]] bool IsInvoking(std::string_view op) const;
    void CancelInvoke();
    void CancelInvoke(std::string_view op);

    // Calls the operation `op` on every component of this object that has one; none is no error.
    void SendMessage(std::string_view op, std::any argument = {}) const;

private:
    friend class SceneObject;
    friend class Runtime;
    friend class RoutineScheduler;

    SceneObject* object_ = nullptr;
    Transform* transform_ = nullptr;  // its object's, asked for in the steps' inner loops
    const TypeRecord* type_ = nullptr;
    std::uint32_t hooks_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableDelivered_ = false;  // OnEnable ran and OnDisable has not
    bool destroyPending_ = false;
    bool startQueued_ = false;
    std::int32_t listIndex_[3] = {-1, -1, -1};
    std::uint32_t routineHead_ = UINT32_MAX;  // the owner's list of routine slots
};

// Which per-frame hooks a component type overrides, known at compile time.
enum HookBits : std::uint32_t {
    kHookUpdate = 1u << 0,
    kHookFixedUpdate = 1u << 1,
    kHookLateUpdate = 1u << 2,
    // Not a per-frame list: tells the animation controller that a component takes over root motion.
    kHookAnimatorMove = 1u << 3,
    // Not a per-frame list: the type overrides none of the trigger and contact hooks, so the
    // physics world need not call them. Unset (the safe side) for a type of unknown hooks.
    kHookNoPhysicsEvents = 1u << 4,
    // Not a per-frame list: the type does not override OnTriggerStay. Most listeners only want
    // the enter and the exit, and a trigger resting against walls would call them every step.
    kHookNoTriggerStay = 1u << 5,
};

template <class T>
constexpr std::uint32_t HookMaskOf() {
    std::uint32_t mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) mask |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) mask |= kHookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) mask |= kHookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnAnimatorMove), void (Component::*)()>)
        mask |= kHookAnimatorMove;
    if constexpr (std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider&)> &&
                  std::is_same_v<decltype(&T::OnTriggerStay), void (Component::*)(Collider&)> &&
                  std::is_same_v<decltype(&T::OnTriggerExit), void (Component::*)(Collider&)> &&
                  std::is_same_v<decltype(&T::OnCollisionEnter), void (Component::*)(const Collision&)>)
        mask |= kHookNoPhysicsEvents;
    if constexpr (std::is_same_v<decltype(&T::OnTriggerStay), void (Component::*)(Collider&)>)
        mask |= kHookNoTriggerStay;
    return mask;
}

inline bool Component::hearsPhysicsEvents() const {
    return (hooks_ & kHookNoPhysicsEvents) == 0;
}

inline bool Component::hearsTriggerStay() const {
    return (hooks_ & (kHookNoPhysicsEvents | kHookNoTriggerStay)) == 0;
}

}  // namespace hh
