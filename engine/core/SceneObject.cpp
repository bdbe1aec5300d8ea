/*
 * Implements the parts of a scene object that need its transform or the runtime. Activation and
 * component attachment are handed to the runtime, while scene and path are found by climbing the
 * parents. Components marked for destroy stay in the list but are passed over by lookups and
 * messages.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace hh {

SceneObject::SceneObject(Runtime& runtime, std::string n) : name(std::move(n)), runtime_(&runtime) {}

SceneObject::~SceneObject() {
    // Components go before the object so that their handles die while the object still exists.
    while (!components_.empty()) components_.pop_back();
}

void SceneObject::SetActive(bool active) {
    // Setting the same value again must not trigger another refresh.
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    runtime_->RefreshActive(*this);
}

Scene* SceneObject::scene() const {
    return transform_->root()->gameObject().rootScene_;
}

std::string SceneObject::Path() const {
    std::string path = name;
    // Names are put in front while climbing, so a torch under a camera under a player gives
    // "player/camera/torch".
    for (Transform* t = transform_->parent(); t; t = t->parent()) path = t->gameObject().name + "/" + path;
    return path;
}

Component* SceneObject::AddComponent(const TypeRecord& type) {
    // An object keeps its one transform, so asking for another returns the existing one.
    if (type.type == std::type_index(typeid(Transform))) return transform_;
    if (!type.create) {
        Log("AddComponent: " + type.name + " cannot be added by name");
        return nullptr;
    }
    auto made = type.create();
    // Taken before ownership moves into AttachComponent.
    Component* raw = made.get();
    runtime_->AttachComponent(*this, std::move(made), type);
    return raw;
}

Component* SceneObject::GetComponent(const TypeRecord& type) const {
    for (const auto& c : components_)
        if (!c->destroyPending_ && type.isInstance(c.get())) return c.get();
    return nullptr;
}

void SceneObject::SendMessage(std::string_view op, std::any argument) const {
    OpArg arg{&argument, nullptr};
    // Receivers are gathered as handles first, because an operation may add or destroy components
    // and so change the list. One that dies before its turn reads as null and is skipped.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : components_)
        if (!c->destroyPending_ && c->type_->FindOp(op)) receivers.emplace_back(c.get());
    for (auto& r : receivers) {
        Component* c = r.Get();
        if (!c) continue;
        const OpInfo* info = c->type_->FindOp(op);
        runtime_->Guard(c, op, [&] { info->Call(c, arg, DefaultValueContext()); });
    }
}

SceneObject* SceneObject::Find(std::string_view nameOrPath) {
    return Runtime::Current().FindByName(nameOrPath);
}

SceneObject* SceneObject::FindWithTag(std::string_view tag) {
    return Runtime::Current().FindWithTag(tag);
}

std::vector<SceneObject*> SceneObject::FindGameObjectsWithTag(std::string_view tag) {
    return Runtime::Current().FindAllWithTag(tag);
}

}  // namespace hh
