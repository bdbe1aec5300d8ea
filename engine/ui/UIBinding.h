#pragma once

#include <any>
#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/core/Value.h"

namespace hh {

class Component;
class SceneObject;

// Any JSON value, kept as it is: an argument read when it is used, not when the scene loads.
template <>
struct FieldCodec<Json> : detail::PlainCopy<Json> {
    static std::string Kind() { return "any value"; }
    static void Read(Json& out, const Json& v, ValueContext&) { out = v; }
    static Json Write(const Json& v, ValueContext&) { return v; }
};

// "When this happens, call that": the operation `op` of the component of type `type` on the
// object `target`, with `arg` (read as the operation's argument kind, none when null). In scene
// files: {"target": "@Canvas/Panel", "type": "ScriptManager", "op": "StartLevel", "arg": 3}. The
// type "SceneObject" names the object itself, whose one operation is "SetActive" (a bool).
struct UIBinding {
    Ref<SceneObject> target;
    std::string type;
    std::string op;
    Json arg;

    static void Describe(RecordInfo<UIBinding>& r) {
        r.Field("target", &UIBinding::target)
            .Field("type", &UIBinding::type)
            .Field("op", &UIBinding::op)
            .Field("arg", &UIBinding::arg);
    }

    // Makes the call under the runtime's guard, so a bad binding is logged as
    // "Exception in <owner's type>.<hook>: ..." and the caller goes on. When `arg` is null and
    // the operation takes an argument of kind `fallbackKind`, `fallback` is passed instead (a
    // scroll view's drag delta).
    void Invoke(Component& owner, std::string_view hook, const std::any* fallback = nullptr,
                std::string_view fallbackKind = {}) const;
};

}  // namespace hh
