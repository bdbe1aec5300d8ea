#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace hh {

class Runtime;
class Scene;

// A thing in a scene: a name, a tag, a layer, an active flag, a transform and its components.
// It is active in the hierarchy when it and all its parents are active (and its scene is live).
class SceneObject : public Object {
public:
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool navStatic = false;  // its colliders feed the navigation bake
    bool isStatic = false;   // promised never to move (a combined mesh is baked into place)

    ~SceneObject() override;

    [[nodiscard]] bool activeSelf() const { return activeSelf_; }
    [[nodiscard]] bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    [[nodiscard]] bool CompareTag(std::string_view t) const { return tag == t; }

    [[nodiscard]] Transform& transform() const { return *transform_; }
    [[nodiscard]] Runtime& runtime() const { return *runtime_; }
    // The scene of its root object.
    [[nodiscard]] Scene* scene() const;
    // "/"-joined names from its root.
    [[nodiscard]] std::string Path() const;
    // Destroy has been asked for; the object still answers until the end of the frame.
    [[nodiscard]] bool destroyPending() const { return destroyPending_; }

    template <class T>
    T* AddComponent() {
        return static_cast<T*>(AddComponent(TypeRegistry::Instance().Get<T>()));
    }
    // Adds a component of a registered type. On an active object it is awoken and enabled at
    // once, and starts before its first update.
    Component* AddComponent(const TypeRecord& type);

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) out.push_back(t);
        return out;
    }
    // Depth first from this object; inactive objects only when asked for.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* child : transform_->children())
            if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto* t : GetComponents<T>()) out.push_back(t);
        for (Transform* child : transform_->children())
            child->gameObject().GetComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o;
             o = o->transform_->parent() ? &o->transform_->parent()->gameObject() : nullptr)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    // The component of a registered type by its name, or one derived from it.
    [[nodiscard]] Component* GetComponent(const TypeRecord& type) const;
    [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Changes whenever a component is added or taken away, so that what is found among them can be
    // kept until it does (a component marked for destroy is still there until the frame's end).
    [[nodiscard]] std::uint64_t componentsVersion() const { return componentsVersion_; }

    // Calls the operation on every component of this object that has it; none is no error.
    void SendMessage(std::string_view op, std::any argument = {}) const;

    // Searches of the loaded scene and the objects kept across loads; active objects only.
    static SceneObject* Find(std::string_view nameOrPath);
    static SceneObject* FindWithTag(std::string_view tag);
    static std::vector<SceneObject*> FindGameObjectsWithTag(std::string_view tag);

private:
    friend class Runtime;
    friend class Transform;
    friend class Component;

    SceneObject(Runtime& runtime, std::string name);

    Runtime* runtime_;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::uint64_t componentsVersion_ = 0;
    Scene* rootScene_ = nullptr;  // set on root objects only
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyPending_ = false;
    std::size_t index_ = 0;  // in the runtime's object list
};

template <class T>
T* Component::GetComponent() const {
    return object_->GetComponent<T>();
}

}  // namespace hh
