#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Value.h"

namespace hh {

// An operation callable from data (button bindings, animation events, scheduled calls, messages,
// the drive protocol), with at most one argument.
struct OpInfo {
    std::string name;
    std::string argKind;  // empty when it takes no argument
    Json (*call)(const void* fn, Component* target, const OpArg& arg, ValueContext& ctx) = nullptr;
    std::shared_ptr<const void> fn;

    Json Call(Component* target, const OpArg& arg, ValueContext& ctx) const {
        return call(fn.get(), target, arg, ctx);
    }
};

// A process-wide static field exposed for inspection (`ScriptManager::HoldingItem`).
struct StaticInfo {
    std::string name;
    std::function<Json(ValueContext&)> get;
    std::function<void(const Json&, ValueContext&)> set;
};

// Everything the runtime knows of one component type.
class TypeRecord {
public:
    std::string name;
    std::type_index type = std::type_index(typeid(void));
    std::uint32_t hooks = 0;
    std::unique_ptr<Component> (*create)() = nullptr;  // null for types that cannot be added by name
    bool (*isInstance)(const Component* c) = nullptr;
    std::vector<FieldAccess<Component>> fields;  // base type's fields first
    std::map<std::string, OpInfo, std::less<>> ops;
    std::vector<StaticInfo> statics;

    [[nodiscard]] const FieldAccess<Component>* FindField(std::string_view n) const;
    [[nodiscard]] const OpInfo* FindOp(std::string_view n) const;
    [[nodiscard]] const StaticInfo* FindStatic(std::string_view n) const;
};

template <class T>
class TypeInfo;

template <class T>
concept DescribedComponent = requires(TypeInfo<T>& t) {
    T::Describe(t);
};

// The one registry of component types. Types are added by an explicit call per folder
// (`RegisterEngineCore(registry)`, `RegisterGameplay(registry)`); a type first used in code
// without having been added is added then, under its class name.
class TypeRegistry {
public:
    static TypeRegistry& Instance();

    template <class T>
    TypeRecord& Add(std::string name = {});

    template <class T>
    const TypeRecord& Get() {
        auto it = byType_.find(std::type_index(typeid(T)));
        if (it != byType_.end()) return *it->second;
        return Add<T>();
    }
    [[nodiscard]] const TypeRecord* Find(std::string_view name) const;
    [[nodiscard]] const TypeRecord* Find(std::type_index type) const;
    [[nodiscard]] std::vector<const TypeRecord*> All() const;

    // Process-wide statics are put back to their first values when a runtime starts.
    void AddReset(void (*reset)());
    void ResetStatics();

private:
    // The name a new type is known by: the one asked for (or its class name) unless another type
    // has it already, which is logged and answered with a name of its own.
    std::string ClaimName(std::string wanted, const std::type_info& info);

    std::map<std::string, std::unique_ptr<TypeRecord>, std::less<>> byName_;
    std::map<std::type_index, TypeRecord*> byType_;
    std::vector<void (*)()> resets_;
};

std::string DemangledName(const std::type_info& info);

namespace detail {

template <class F>
struct MemberFnTraits;
template <class O, class R, class... A>
struct MemberFnTraits<R (O::*)(A...)> {
    using Owner = O;
    using Result = R;
    static constexpr std::size_t arity = sizeof...(A);
    using Arg = std::remove_cvref_t<std::tuple_element_t<0, std::tuple<A..., void>>>;
};
template <class O, class R, class... A>
struct MemberFnTraits<R (O::*)(A...) const> : MemberFnTraits<R (O::*)(A...)> {};

template <class Fn>
OpInfo MakeOp(std::string name, Fn fn) {
    using Traits = MemberFnTraits<Fn>;
    using Owner = typename Traits::Owner;
    using R = typename Traits::Result;
    static_assert(Traits::arity <= 1, "operations take at most one argument");
    OpInfo op;
    op.name = std::move(name);
    if constexpr (Traits::arity == 1) op.argKind = FieldCodec<typename Traits::Arg>::Kind();
    op.fn = std::make_shared<Fn>(fn);
    op.call = [](const void* f, Component* target, const OpArg& arg, ValueContext& ctx) -> Json {
        auto* owner = dynamic_cast<Owner*>(target);
        if (!owner) throw ValueError("operation called on a component of another type");
        Fn p = *static_cast<const Fn*>(f);
        auto invoke = [&]() -> decltype(auto) {
            if constexpr (Traits::arity == 0) {
                return (owner->*p)();
            } else {
                return (owner->*p)(arg.template As<typename Traits::Arg>(ctx));
            }
        };
        if constexpr (std::is_void_v<R>) {
            invoke();
            return nullptr;
        } else {
            return FieldCodec<std::remove_cvref_t<R>>::Write(invoke(), ctx);
        }
    };
    return op;
}

}  // namespace detail

// What a component type says of itself, next to its class:
//     void ScriptManager::Describe(TypeInfo<ScriptManager>& t) {
//         t.Field("levels", &ScriptManager::levels).Op("StartLevel", &ScriptManager::StartLevel);
//     }
template <class T>
class TypeInfo {
public:
    explicit TypeInfo(TypeRecord& record) : record_(record) {}

    // Takes over the fields and operations of a registered base type.
    template <class Parent>
    requires std::is_base_of_v<Parent, T> TypeInfo& Base() {
        const TypeRecord& base = TypeRegistry::Instance().Get<Parent>();
        record_.fields.insert(record_.fields.begin(), base.fields.begin(), base.fields.end());
        for (const auto& [n, op] : base.ops) record_.ops.emplace(n, op);
        return *this;
    }

    template <class M, class Owner>
    requires std::is_base_of_v<Owner, T> TypeInfo& Field(std::string name, M Owner::*member) {
        record_.fields.push_back(detail::MemberField<Component, Owner, M>(std::move(name), member));
        return *this;
    }

    template <class V, class Owner>
    requires std::is_base_of_v<Owner, T> TypeInfo& Property(std::string name, V (Owner::*get)() const,
                                                            void (Owner::*set)(V)) {
        record_.fields.push_back(detail::PropertyField<Component, Owner, V>(std::move(name), get, set));
        return *this;
    }

    template <class V, class Owner>
    requires std::is_base_of_v<Owner, T> TypeInfo& ReadOnly(std::string name, V (Owner::*get)() const) {
        record_.fields.push_back(detail::PropertyField<Component, Owner, V>(std::move(name), get, nullptr));
        return *this;
    }

    template <class Fn>
    TypeInfo& Op(std::string name, Fn fn) {
        auto op = detail::MakeOp(name, fn);
        record_.ops.insert_or_assign(std::move(name), std::move(op));
        return *this;
    }

    template <class V>
    TypeInfo& Static(std::string name, V* variable) {
        StaticInfo s;
        s.name = std::move(name);
        s.get = [variable](ValueContext& ctx) { return FieldCodec<V>::Write(*variable, ctx); };
        s.set = [variable](const Json& v, ValueContext& ctx) { FieldCodec<V>::Read(*variable, v, ctx); };
        record_.statics.push_back(std::move(s));
        return *this;
    }

    // Puts the type's process-wide statics back to their first values.
    TypeInfo& OnReset(void (*reset)()) {
        TypeRegistry::Instance().AddReset(reset);
        return *this;
    }

private:
    TypeRecord& record_;
};

template <class T>
TypeRecord& TypeRegistry::Add(std::string name) {
    static_assert(std::is_base_of_v<Component, T>, "only components are registered");
    auto key = std::type_index(typeid(T));
    if (auto it = byType_.find(key); it != byType_.end()) return *it->second;
    name = ClaimName(std::move(name), typeid(T));
    auto record = std::make_unique<TypeRecord>();
    record->name = name;
    record->type = key;
    record->hooks = HookMaskOf<T>();
    record->isInstance = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        record->create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
    }
    TypeRecord& ref = *record;
    byType_[key] = record.get();
    byName_[name] = std::move(record);
    if constexpr (DescribedComponent<T>) {
        TypeInfo<T> info(ref);
        T::Describe(info);
    }
    return ref;
}

}  // namespace hh
