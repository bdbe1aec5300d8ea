#pragma once

#include <any>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace hh {

using Json = nlohmann::json;

class SceneObject;
class Component;
class TypeRecord;

// A value from data that does not fit the field it is meant for. The message says what was
// expected and what was found; whoever reads the data adds where it was.
class ValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a value read from data may refer to: objects by path, assets by content path, templates.
// The scene loader and the drive protocol each supply their own.
class ValueContext {
public:
    virtual ~ValueContext() = default;
    // The object at a path from a root ("Root/Child"), inactive ones included; null when none.
    virtual SceneObject* ResolveObject(std::string_view path);
    // A template given as a value ("templates/door.json"); null when none.
    virtual SceneObject* ResolveTemplate(std::string_view path, std::string& error);
    virtual std::shared_ptr<Asset> ResolveAsset(std::type_index kind, std::string_view path,
                                                std::string& error);
    // How an object is written back: its path.
    virtual std::string PathOf(const SceneObject& object);
};

// The default context: paths resolve in the running game; assets through `Assets`.
ValueContext& DefaultValueContext();

// Maps the objects and components of an original subtree to their copies while cloning.
struct CloneMap {
    std::unordered_map<const Object*, Object*> map;

    template <class T>
    T* Map(T* original) const {
        if (!original) return nullptr;
        auto it = map.find(original);
        return it == map.end() ? original : static_cast<T*>(it->second);
    }
};

// Names of an enumeration's values, for data: specialise by defining, next to the enum,
//     constexpr auto EnumEntries(Shadows) { return std::array{std::pair{Shadows::None, "None"}, ...}; }
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    EnumEntries(e);
};

template <class E>
std::string_view EnumName(E value) {
    for (auto& [v, n] : EnumEntries(E{}))
        if (v == value) return n;
    return {};
}

// How one kind of field value is read from data, written back and copied into a clone.
//   Read(T&, const Json&, ValueContext&)   throws ValueError
//   Write(const T&, ValueContext&) -> Json
//   Copy(T& dst, const T& src, const CloneMap&)
//   Kind() -> the kind's name, for messages and docs
template <class T, class Enable = void>
struct FieldCodec;

std::string JsonShort(const Json& v);  // a value quoted in a message, cut short

namespace detail {
[[noreturn]] inline void Expected(std::string_view kind, const Json& got) {
    throw ValueError("expected " + std::string(kind) + ", got " + JsonShort(got));
}
template <class T>
struct PlainCopy {
    static void Copy(T& dst, const T& src, const CloneMap&) { dst = src; }
};
float ReadFloat(const Json& v);
}  // namespace detail

template <>
struct FieldCodec<bool> : detail::PlainCopy<bool> {
    static std::string Kind() { return "bool"; }
    static void Read(bool& out, const Json& v, ValueContext&) {
        if (!v.is_boolean()) detail::Expected("a bool", v);
        out = v.get<bool>();
    }
    static Json Write(const bool& v, ValueContext&) { return v; }
};

template <>
struct FieldCodec<int> : detail::PlainCopy<int> {
    static std::string Kind() { return "int"; }
    static void Read(int& out, const Json& v, ValueContext&) {
        if (v.is_number_integer()) {
            auto i = v.get<long long>();
            if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
                throw ValueError("integer " + v.dump() + " is out of range for a 32-bit int");
            out = static_cast<int>(i);
            return;
        }
        if (v.is_number_unsigned())
            throw ValueError("integer " + v.dump() + " is out of range for a 32-bit int");
        if (v.is_number_float()) {
            double d = v.get<double>();
            if (d == std::floor(d) && d >= std::numeric_limits<int>::min() &&
                d <= std::numeric_limits<int>::max()) {
                out = static_cast<int>(d);
                return;
            }
        }
        detail::Expected("an integer", v);
    }
    static Json Write(const int& v, ValueContext&) { return v; }
};

template <>
struct FieldCodec<float> : detail::PlainCopy<float> {
    static std::string Kind() { return "float"; }
    static void Read(float& out, const Json& v, ValueContext&) { out = detail::ReadFloat(v); }
    static Json Write(const float& v, ValueContext&) { return v; }
};

template <>
struct FieldCodec<double> : detail::PlainCopy<double> {
    static std::string Kind() { return "float"; }
    static void Read(double& out, const Json& v, ValueContext&) {
        if (!v.is_number()) detail::Expected("a number", v);
        out = v.get<double>();
    }
    static Json Write(const double& v, ValueContext&) { return v; }
};

template <>
struct FieldCodec<std::string> : detail::PlainCopy<std::string> {
    static std::string Kind() { return "string"; }
    static void Read(std::string& out, const Json& v, ValueContext&) {
        if (!v.is_string()) detail::Expected("a string", v);
        out = v.get<std::string>();
    }
    static Json Write(const std::string& v, ValueContext&) { return v; }
};

// Vectors and colours are arrays of numbers: [x, y], [x, y, z], [x, y, z, w], [r, g, b, a]
// (a colour may leave out alpha, which is then 1).
template <int N, class V>
struct VectorCodec : detail::PlainCopy<V> {
    static std::string Kind() { return "vector" + std::to_string(N); }
    static void Read(V& out, const Json& v, ValueContext&) {
        if (!v.is_array() || v.size() != N)
            detail::Expected("an array of " + std::to_string(N) + " numbers", v);
        for (int i = 0; i < N; ++i) out[i] = detail::ReadFloat(v[i]);
    }
    static Json Write(const V& v, ValueContext&) {
        Json out = Json::array();
        for (int i = 0; i < N; ++i) out.push_back(v[i]);
        return out;
    }
};
template <>
struct FieldCodec<glm::vec2> : VectorCodec<2, glm::vec2> {};
template <>
struct FieldCodec<glm::vec3> : VectorCodec<3, glm::vec3> {};
template <>
struct FieldCodec<glm::vec4> : VectorCodec<4, glm::vec4> {};

template <>
struct FieldCodec<Color> : detail::PlainCopy<Color> {
    static std::string Kind() { return "colour"; }
    static void Read(Color& out, const Json& v, ValueContext&) {
        if (!v.is_array() || (v.size() != 3 && v.size() != 4)) detail::Expected("a colour [r, g, b, a]", v);
        out.r = detail::ReadFloat(v[0]);
        out.g = detail::ReadFloat(v[1]);
        out.b = detail::ReadFloat(v[2]);
        out.a = v.size() == 4 ? detail::ReadFloat(v[3]) : 1.0f;
    }
    static Json Write(const Color& c, ValueContext&) { return Json::array({c.r, c.g, c.b, c.a}); }
};

// Enumerations by name or by number.
template <NamedEnum E>
struct FieldCodec<E> : detail::PlainCopy<E> {
    static std::string Kind() {
        std::string names;
        for (auto& [v, n] : EnumEntries(E{})) names += (names.empty() ? "" : ", ") + std::string(n);
        return "one of " + names;
    }
    static void Read(E& out, const Json& v, ValueContext&) {
        for (auto& [value, name] : EnumEntries(E{})) {
            if ((v.is_string() && v.get<std::string>() == name) ||
                (v.is_number_integer() && v.get<long long>() == static_cast<long long>(value))) {
                out = value;
                return;
            }
        }
        detail::Expected(Kind(), v);
    }
    static Json Write(const E& v, ValueContext&) { return std::string(EnumName(v)); }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static std::string Kind() { return "array of " + FieldCodec<T>::Kind(); }
    static void Read(std::vector<T>& out, const Json& v, ValueContext& ctx) {
        if (!v.is_array()) detail::Expected("an array", v);
        std::vector<T> items(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            try {
                FieldCodec<T>::Read(items[i], v[i], ctx);
            } catch (const ValueError& e) {
                throw ValueError("[" + std::to_string(i) + "]: " + e.what());
            }
        }
        out = std::move(items);
    }
    static Json Write(const std::vector<T>& v, ValueContext& ctx) {
        Json out = Json::array();
        for (const auto& item : v) out.push_back(FieldCodec<T>::Write(item, ctx));
        return out;
    }
    static void Copy(std::vector<T>& dst, const std::vector<T>& src, const CloneMap& map) {
        dst.resize(src.size());
        for (std::size_t i = 0; i < src.size(); ++i) FieldCodec<T>::Copy(dst[i], src[i], map);
    }
};

template <class T, std::size_t N>
struct FieldCodec<std::array<T, N>> {
    static std::string Kind() { return "array of " + std::to_string(N) + " " + FieldCodec<T>::Kind(); }
    static void Read(std::array<T, N>& out, const Json& v, ValueContext& ctx) {
        if (!v.is_array() || v.size() > N) detail::Expected("an array of at most " + std::to_string(N), v);
        for (std::size_t i = 0; i < v.size(); ++i) FieldCodec<T>::Read(out[i], v[i], ctx);
    }
    static Json Write(const std::array<T, N>& v, ValueContext& ctx) {
        Json out = Json::array();
        for (const auto& item : v) out.push_back(FieldCodec<T>::Write(item, ctx));
        return out;
    }
    static void Copy(std::array<T, N>& dst, const std::array<T, N>& src, const CloneMap& map) {
        for (std::size_t i = 0; i < N; ++i) FieldCodec<T>::Copy(dst[i], src[i], map);
    }
};

// References: "@Path/To/Object" or "@Path/To/Object:TypeName"; null for none. For a component
// reference a plain "@Path" means that object's component of the field's type.
struct ReferenceText {
    std::string path;
    std::string typeName;  // empty when not given
};
ReferenceText ParseReference(const Json& v);  // throws ValueError
SceneObject* ResolveReferencedObject(const ReferenceText& ref, ValueContext& ctx);
Component* FindComponentByTypeName(SceneObject& object, std::string_view typeName);
// The component a reference names: of the given type name when there is one, else the object's
// first component that `matches`. Throws ValueError when there is none.
Component* ResolveComponentReference(const ReferenceText& ref, ValueContext& ctx,
                                     bool (*matches)(const Component*));
// A template given as a value, {"template": "templates/bullet.json"}: the original in the template
// store. Throws ValueError when it cannot be had.
SceneObject* ResolveTemplateValue(const Json& v, ValueContext& ctx);
// The first component of a template's root that `matches`, for a component field given a template.
Component* ResolveTemplateComponent(const Json& v, ValueContext& ctx, bool (*matches)(const Component*));
std::string ObjectReferenceText(const SceneObject& object, ValueContext& ctx);
std::string ComponentReferenceText(const Component& component, ValueContext& ctx);

template <>
struct FieldCodec<Ref<SceneObject>> {
    static std::string Kind() { return "object reference"; }
    static void Read(Ref<SceneObject>& out, const Json& v, ValueContext& ctx);
    static Json Write(const Ref<SceneObject>& v, ValueContext& ctx);
    static void Copy(Ref<SceneObject>& dst, const Ref<SceneObject>& src, const CloneMap& map);
};

template <class C>
requires(std::is_base_of_v<Component, C>) struct FieldCodec<Ref<C>> {
    static std::string Kind() { return "component reference"; }
    static void Read(Ref<C>& out, const Json& v, ValueContext& ctx) {
        if (v.is_null()) {
            out = nullptr;
            return;
        }
        auto matches = [](const Component* x) { return dynamic_cast<const C*>(x) != nullptr; };
        Component* c = v.is_object() ? ResolveTemplateComponent(v, ctx, matches)
                                     : ResolveComponentReference(ParseReference(v), ctx, matches);
        out = dynamic_cast<C*>(c);
    }
    static Json Write(const Ref<C>& v, ValueContext& ctx) {
        if (!v) return nullptr;
        return ComponentReferenceText(*v.Get(), ctx);
    }
    static void Copy(Ref<C>& dst, const Ref<C>& src, const CloneMap& map) { dst = map.Map(src.Get()); }
};

// Assets by content path; null for none.
template <class A>
requires(std::is_base_of_v<Asset, A>) struct FieldCodec<std::shared_ptr<A>> {
    static std::string Kind() { return "asset path"; }
    static void Read(std::shared_ptr<A>& out, const Json& v, ValueContext& ctx) {
        if (v.is_null()) {
            out.reset();
            return;
        }
        if (!v.is_string()) detail::Expected("an asset path", v);
        std::string error;
        auto asset = ctx.ResolveAsset(std::type_index(typeid(A)), v.get<std::string>(), error);
        auto typed = std::dynamic_pointer_cast<A>(asset);
        if (!typed)
            throw ValueError("cannot load asset \"" + v.get<std::string>() + "\"" +
                             (error.empty() ? "" : ": " + error));
        out = std::move(typed);
    }
    static Json Write(const std::shared_ptr<A>& v, ValueContext&) {
        if (!v) return nullptr;
        return v->path;
    }
    static void Copy(std::shared_ptr<A>& dst, const std::shared_ptr<A>& src, const CloneMap&) { dst = src; }
};

// Nested records (a weapon record, an ad placement record): a struct with
//     static void Describe(RecordInfo<T>& r) { r.Field("name", &T::name)...; }
// read from and written to a JSON object of its fields.
template <class T>
class RecordInfo;

template <class T>
concept DescribedRecord = requires(RecordInfo<T>& r) {
    T::Describe(r);
}
&&!std::is_base_of_v<Component, T>;

// Field access on a holder type (a component or a record), type-erased.
template <class Holder>
struct FieldAccess {
    std::string name;
    std::string kind;
    void (*read)(const void* member, Holder* holder, const Json& v, ValueContext& ctx) = nullptr;
    Json (*write)(const void* member, const Holder* holder, ValueContext& ctx) = nullptr;
    void (*copy)(const void* member, Holder* dst, const Holder* src, const CloneMap& map) = nullptr;
    std::shared_ptr<const void> member;  // what the functions above need: a member pointer, accessors
    bool readOnly = false;

    void Read(Holder* h, const Json& v, ValueContext& ctx) const { read(member.get(), h, v, ctx); }
    Json Write(const Holder* h, ValueContext& ctx) const { return write(member.get(), h, ctx); }
    void Copy(Holder* dst, const Holder* src, const CloneMap& map) const {
        if (copy) copy(member.get(), dst, src, map);
    }
};

namespace detail {

template <class Holder, class Owner, class M>
FieldAccess<Holder> MemberField(std::string name, M Owner::*member) {
    using Ptr = M Owner::*;
    FieldAccess<Holder> f;
    f.name = std::move(name);
    f.kind = FieldCodec<M>::Kind();
    f.member = std::make_shared<Ptr>(member);
    f.read = [](const void* m, Holder* h, const Json& v, ValueContext& ctx) {
        auto* owner = static_cast<Owner*>(h);
        FieldCodec<M>::Read(owner->*(*static_cast<const Ptr*>(m)), v, ctx);
    };
    f.write = [](const void* m, const Holder* h, ValueContext& ctx) {
        auto* owner = static_cast<const Owner*>(h);
        return FieldCodec<M>::Write(owner->*(*static_cast<const Ptr*>(m)), ctx);
    };
    f.copy = [](const void* m, Holder* dst, const Holder* src, const CloneMap& map) {
        Ptr p = *static_cast<const Ptr*>(m);
        FieldCodec<M>::Copy(static_cast<Owner*>(dst)->*p, static_cast<const Owner*>(src)->*p, map);
    };
    return f;
}

// A field seen through a getter and a setter (a transform's position, a source's volume).
template <class Holder, class Owner, class V>
FieldAccess<Holder> PropertyField(std::string name, V (Owner::*get)() const, void (Owner::*set)(V)) {
    struct Accessors {
        V (Owner::*get)() const;
        void (Owner::*set)(V);
    };
    using Value = std::remove_cvref_t<V>;
    FieldAccess<Holder> f;
    f.name = std::move(name);
    f.kind = FieldCodec<Value>::Kind();
    f.member = std::make_shared<Accessors>(Accessors{get, set});
    f.readOnly = set == nullptr;
    f.read = [](const void* m, Holder* h, const Json& v, ValueContext& ctx) {
        auto* a = static_cast<const Accessors*>(m);
        if (!a->set) throw ValueError("the field is read-only");
        Value value = (static_cast<Owner*>(h)->*(a->get))();
        FieldCodec<Value>::Read(value, v, ctx);
        (static_cast<Owner*>(h)->*(a->set))(value);
    };
    f.write = [](const void* m, const Holder* h, ValueContext& ctx) {
        auto* a = static_cast<const Accessors*>(m);
        return FieldCodec<Value>::Write((static_cast<const Owner*>(h)->*(a->get))(), ctx);
    };
    f.copy = [](const void* m, Holder* dst, const Holder* src, const CloneMap& map) {
        auto* a = static_cast<const Accessors*>(m);
        if (!a->set) return;
        Value value = (static_cast<const Owner*>(src)->*(a->get))();
        Value copy = value;
        FieldCodec<Value>::Copy(copy, value, map);
        (static_cast<Owner*>(dst)->*(a->set))(copy);
    };
    return f;
}

}  // namespace detail

template <class T>
class RecordInfo {
public:
    template <class M, class Owner>
    requires std::is_base_of_v<Owner, T> RecordInfo& Field(std::string name, M Owner::*member) {
        fields.push_back(detail::MemberField<void, Owner, M>(std::move(name), member));
        return *this;
    }
    std::vector<FieldAccess<void>> fields;
};

template <class T>
const RecordInfo<T>& RecordInfoOf() {
    static const RecordInfo<T> info = [] {
        RecordInfo<T> r;
        T::Describe(r);
        return r;
    }();
    return info;
}

template <DescribedRecord T>
struct FieldCodec<T> {
    static std::string Kind() { return "record"; }
    static void Read(T& out, const Json& v, ValueContext& ctx) {
        if (!v.is_object()) detail::Expected("an object of fields", v);
        const auto& info = RecordInfoOf<T>();
        for (auto it = v.begin(); it != v.end(); ++it) {
            const FieldAccess<void>* field = nullptr;
            for (const auto& f : info.fields)
                if (f.name == it.key()) field = &f;
            if (!field) throw ValueError("unknown field \"" + it.key() + "\" in record");
            try {
                field->Read(&out, it.value(), ctx);
            } catch (const ValueError& e) {
                throw ValueError(it.key() + ": " + e.what());
            }
        }
    }
    static Json Write(const T& v, ValueContext& ctx) {
        Json out = Json::object();
        for (const auto& f : RecordInfoOf<T>().fields) out[f.name] = f.Write(&v, ctx);
        return out;
    }
    static void Copy(T& dst, const T& src, const CloneMap& map) {
        dst = src;
        for (const auto& f : RecordInfoOf<T>().fields) f.Copy(&dst, &src, map);
    }
};

// An argument handed to an operation: from code as a typed value, or from data as JSON.
struct OpArg {
    const std::any* value = nullptr;
    const Json* json = nullptr;

    [[nodiscard]] bool empty() const { return (!value || !value->has_value()) && (!json || json->is_null()); }

    template <class A>
    A As(ValueContext& ctx) const {
        if (value && value->has_value()) {
            if (auto* a = std::any_cast<A>(value)) return *a;
            if constexpr (std::is_same_v<A, float>) {
                if (auto* d = std::any_cast<double>(value)) return static_cast<float>(*d);
                if (auto* i = std::any_cast<int>(value)) return static_cast<float>(*i);
            }
            if constexpr (std::is_same_v<A, std::string>) {
                if (auto* s = std::any_cast<const char*>(value)) return *s;
            }
            throw ValueError("argument is not of kind " + FieldCodec<A>::Kind());
        }
        A out{};
        if (!json) throw ValueError("missing argument of kind " + FieldCodec<A>::Kind());
        FieldCodec<A>::Read(out, *json, ctx);
        return out;
    }
};

}  // namespace hh
