/*
 * Turns references in JSON into objects and components, and writes them back as text. A reference
 * is first split into path and type name, then the context finds the object, and the type registry
 * or the field's own test picks the component. The context reports a miss as null, sometimes with
 * an error text, and the resolving functions turn that into a ValueError.
 */
#include "engine/core/Value.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace hh {

SceneObject* ValueContext::ResolveObject(std::string_view path) {
    Runtime* rt = Runtime::TryCurrent();
    return rt ? rt->FindByPath(path, true) : nullptr;
}

// Failure comes back as null plus a text in `error`, which ResolveTemplateValue adds to its
// message.
SceneObject* ValueContext::ResolveTemplate(std::string_view path, std::string& error) {
    Runtime* rt = Runtime::TryCurrent();
    if (SceneManager* scenes = rt ? rt->Find<SceneManager>() : nullptr) return scenes->Template(path, error);
    error = "templates are not available here";
    return nullptr;
}

std::shared_ptr<Asset> ValueContext::ResolveAsset(std::type_index kind, std::string_view path,
                                                  std::string& error) {
    return Assets::Load(kind, path, error);
}

std::string ValueContext::PathOf(const SceneObject& object) {
    return object.Path();
}

ValueContext& DefaultValueContext() {
    static ValueContext context;
    return context;
}

std::string JsonShort(const Json& v) {
    // Invalid UTF-8 in a string is shown replaced rather than thrown at the one reporting it.
    std::string text = v.dump(-1, ' ', false, Json::error_handler_t::replace);
    // Anything over 60 bytes becomes 57 bytes and three dots, so the result never exceeds 60.
    if (text.size() > 60) text = text.substr(0, 57) + "...";
    return text;
}

float detail::ReadFloat(const Json& v) {
    if (!v.is_number()) Expected("a number", v);
    double d = v.get<double>();
    // The check is made on the double, before narrowing: 1e39 is a valid double but has no finite
    // float value, so it is refused here.
    if (!std::isfinite(d) || std::abs(d) > 3.4e38)
        throw ValueError("number " + v.dump() + " is out of range for a float");
    return static_cast<float>(d);
}

// "@/Root/Door:Hinge" gives path "Root/Door" and type name "Hinge"; "@Root/Door" leaves the type
// name empty.
ReferenceText ParseReference(const Json& v) {
    if (!v.is_string()) throw ValueError("expected a reference \"@Path\", got " + JsonShort(v));
    std::string text = v.get<std::string>();
    if (!text.starts_with('@')) throw ValueError("expected a reference \"@Path\", got " + JsonShort(v));
    ReferenceText ref;
    // The last colon separates the type, so "@A:B:Hinge" keeps "A:B" as its path.
    std::size_t colon = text.rfind(':');
    if (colon != std::string::npos && colon > 0) {
        ref.path = text.substr(1, colon - 1);
        ref.typeName = text.substr(colon + 1);
    } else {
        ref.path = text.substr(1);
    }
    if (ref.path.starts_with('/')) ref.path.erase(0, 1);
    // Tested after the "@", the type and one leading slash are gone, so "@", "@/" and "@:Hinge"
    // are all refused.
    if (ref.path.empty()) throw ValueError("empty reference path");
    return ref;
}

SceneObject* ResolveReferencedObject(const ReferenceText& ref, ValueContext& ctx) {
    SceneObject* object = ctx.ResolveObject(ref.path);
    if (!object) throw ValueError("no object at \"" + ref.path + "\"");
    return object;
}

// Null means either an unknown type name or an object without such a component; a caller that must
// tell them apart checks the registry first.
Component* FindComponentByTypeName(SceneObject& object, std::string_view typeName) {
    const TypeRecord* type = TypeRegistry::Instance().Find(typeName);
    return type ? object.GetComponent(*type) : nullptr;
}

Component* ResolveComponentReference(const ReferenceText& ref, ValueContext& ctx,
                                     bool (*matches)(const Component*)) {
    SceneObject* object = ResolveReferencedObject(ref, ctx);
    if (!ref.typeName.empty()) {
        // Checked separately so that a misspelt type is not reported as a component missing from
        // the object.
        if (!TypeRegistry::Instance().Find(ref.typeName))
            throw ValueError("unknown type \"" + ref.typeName + "\"");
        Component* c = FindComponentByTypeName(*object, ref.typeName);
        if (!c) throw ValueError("\"" + ref.path + "\" has no " + ref.typeName);
        // A type name in the data does not override the field's type: the component codec casts
        // the result to its own type, and a mismatch would silently become null there.
        if (!matches(c)) throw ValueError(ref.typeName + " does not fit this field");
        return c;
    }
    // Without a type name the order of the object's components decides, and those waiting to be
    // destroyed are passed over.
    for (const auto& c : object->components())
        if (!c->destroyPending() && matches(c.get())) return c.get();
    throw ValueError("\"" + ref.path + "\" has no component of the field's type");
}

std::string ObjectReferenceText(const SceneObject& object, ValueContext& ctx) {
    return "@" + ctx.PathOf(object);
}

// The type name goes after the last colon, where ParseReference splits it off again.
std::string ComponentReferenceText(const Component& component, ValueContext& ctx) {
    return "@" + ctx.PathOf(component.gameObject()) + ":" + component.TypeName();
}

void FieldCodec<Ref<SceneObject>>::Read(Ref<SceneObject>& out, const Json& v, ValueContext& ctx) {
    if (v.is_null()) {
        out = nullptr;
        return;
    }
    // A JSON object can only mean a template here; a reference to an object in the scene is a
    // string.
    if (v.is_object()) {
        out = ResolveTemplateValue(v, ctx);
        return;
    }
    ReferenceText ref = ParseReference(v);
    SceneObject* object = ResolveReferencedObject(ref, ctx);
    // Assigned only once everything has resolved, so a ValueError leaves the field's old value in
    // place.
    out = object;
}

SceneObject* ResolveTemplateValue(const Json& v, ValueContext& ctx) {
    auto path = v.find("template");
    // "template" must be the sole key: {"template": "a.json", "x": 1} is refused rather than
    // having "x" ignored.
    if (v.size() != 1 || path == v.end() || !path->is_string())
        throw ValueError("expected a reference \"@Path\" or {\"template\": \"path\"}, got " + JsonShort(v));
    std::string error;
    SceneObject* object = ctx.ResolveTemplate(path->get<std::string>(), error);
    if (!object)
        throw ValueError("cannot use template \"" + path->get<std::string>() + "\"" +
                         (error.empty() ? "" : ": " + error));
    return object;
}

// Only components on the template's root are tried, not those of its children.
// ResolveTemplateValue has already checked the shape of `v`, so the error message below can read
// "template" from it.
Component* ResolveTemplateComponent(const Json& v, ValueContext& ctx, bool (*matches)(const Component*)) {
    SceneObject* original = ResolveTemplateValue(v, ctx);
    for (const auto& c : original->components())
        if (matches(c.get())) return c.get();
    throw ValueError("the root of template \"" + v.at("template").get<std::string>() +
                     "\" has no component of the field's type");
}

Json FieldCodec<Ref<SceneObject>>::Write(const Ref<SceneObject>& v, ValueContext& ctx) {
    // An empty reference is written as JSON null, which Read accepts as empty again.
    if (!v) return nullptr;
    return ObjectReferenceText(*v.Get(), ctx);
}

void FieldCodec<Ref<SceneObject>>::Copy(Ref<SceneObject>& dst, const Ref<SceneObject>& src,
                                        const CloneMap& map) {
    // A reference into the cloned subtree moves to the copy; one to an object outside it keeps
    // pointing at the same object, and null stays null.
    dst = map.Map(src.Get());
}

}  // namespace hh
