#include "engine/ui/UIBinding.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace hh {

void UIBinding::Invoke(Component& owner, std::string_view hook, const std::any* fallback,
                       std::string_view fallbackKind) const {
    owner.gameObject().runtime().Guard(&owner, hook, [&] {
        // A button may serve several props, one of which has been used up and destroyed: its
        // binding has nothing left to do. A target never set is a fault of the scene, and said.
        if (target.WasDestroyed()) return;
        SceneObject* object = target.Get();
        if (!object) throw MissingReference("the target of a binding to " + type + "." + op + " is not set");
        ValueContext& ctx = DefaultValueContext();
        if (type == "SceneObject") {
            if (op != "SetActive") throw ValueError("SceneObject has no operation \"" + op + "\"");
            bool on = false;
            FieldCodec<bool>::Read(on, arg, ctx);
            object->SetActive(on);
            return;
        }
        const TypeRecord* record = TypeRegistry::Instance().Find(type);
        if (!record) throw ValueError("unknown type \"" + type + "\"");
        Component* component = object->GetComponent(*record);
        if (!component) throw ValueError("\"" + object->Path() + "\" has no " + type);
        const OpInfo* info = record->FindOp(op);
        if (!info) throw ValueError(type + " has no operation \"" + op + "\"");
        OpArg given{nullptr, &arg};
        if (arg.is_null() && fallback && !info->argKind.empty() && info->argKind == fallbackKind)
            given = OpArg{fallback, nullptr};
        info->Call(component, given, ctx);
    });
}

}  // namespace hh
