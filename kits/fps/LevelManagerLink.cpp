/*
 * Searches the components of the manager's object in order for an operation or field of a given
 * name. Integer values travel as Json through the field's own accessors, where Write takes the
 * value out of the component and Read puts it in.
 */
#include "kits/fps/LevelManagerLink.h"

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace hh {

namespace {

// A field of another type counts as missing: a float named "killCount" gives null, and the callers
// go on to the next component.
const FieldAccess<Component>* IntField(const Component& c, std::string_view name) {
    const FieldAccess<Component>* field = c.type().FindField(name);
    return field && field->kind == FieldCodec<int>::Kind() ? field : nullptr;
}

}  // namespace

SceneObject* LevelManagerLink::Find() {
    return SceneObject::Find(kObjectName);
}

bool LevelManagerLink::Call(SceneObject& manager, std::string_view op) {
    bool called = false;
    // Handles: the operation may destroy components of the manager's object.
    std::vector<Ref<Component>> components;
    for (const auto& c : manager.components()) components.emplace_back(c.get());
    for (const Ref<Component>& ref : components) {
        Component* c = ref.Get();
        // An operation called earlier in this loop may have destroyed this component or marked it
        // for destruction.
        if (!c || c->destroyPending()) continue;
        const OpInfo* info = c->type().FindOp(op);
        if (!info) continue;
        // Set before the call, so an operation that raises an exception still counts as called.
        called = true;
        manager.runtime().Guard(c, op, [&] { info->Call(c, OpArg{}, DefaultValueContext()); });
    }
    return called;
}

std::optional<int> LevelManagerLink::ReadInt(SceneObject& manager, std::string_view field) {
    for (const auto& c : manager.components()) {
        if (const auto* f = IntField(*c, field)) {
            const Json value = f->Write(c.get(), DefaultValueContext());
            if (value.is_number_integer()) return value.get<int>();
        }
    }
    return std::nullopt;
}

bool LevelManagerLink::WriteInt(SceneObject& manager, std::string_view field, int value) {
    for (const auto& c : manager.components()) {
        if (const auto* f = IntField(*c, field)) {
            f->Read(c.get(), Json(value), DefaultValueContext());
            return true;
        }
    }
    return false;
}

}  // namespace hh
