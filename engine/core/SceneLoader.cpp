/*
 * Turns scene and template JSON into live objects, in two passes per scene or stored template:
 * objects and components are built first, and component field values are read afterwards from a
 * pending list, so a field may name an object written later in the file. A Build object carries
 * one load: it owns the parsed documents and the scopes that pending entries point into, so both
 * must last until the fields are read. SceneLoader wraps it and makes a load all or nothing:
 * faults are thrown as exceptions, caught at the top, and followed by removal of whatever the load
 * had created. Templates used as field values are built in the runtime's template store and shared
 * between loads through the cache.
 */
#include "engine/core/SceneLoader.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <iterator>
#include <optional>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace hh {
namespace {

using View = JsonTree::View;

// The one message of a failed load, carried from wherever the fault is found to the top of the
// load. Not a ValueError, so that the codecs' own catches let it through untouched.
struct LoadError {
    std::string message;
};

// Where the values being read were written: the scene file, or a template file expanded in it.
struct Scope {
    std::string file;             // as named in messages
    SceneObject* root = nullptr;  // a template's root as built; null for the scene file
    std::string rootName;         // the root's name in its file: paths starting with it stay inside
    // False for a template built into the store, and passed on to the instances expanded inside
    // it.
    bool sceneVisible = true;     // references may reach the scene being loaded
};

// The field values of one component, read once every object of the file exists.
struct PendingFields {
    // One entry per "fields" object or typed override. The view and the scope are borrowed: the
    // view points into a JsonTree and the scope into Build's deque, so neither may go away before
    // ReadFields has run.
    Component* component;
    View fields;
    const Scope* scope;
};
using PendingList = std::vector<PendingFields>;

// Where an object is written, for messages about an object that has no name yet: worked out only
// when a message needs it.
struct Where {
    const SceneObject* parent = nullptr;
    std::size_t index = 0;
    std::string_view label;  // when set, used as it is

    // With index 2 and no label this gives "objects[2]" at the top level, and
    // "Level/Door/children[2]" under a parent whose path is "Level/Door".
    [[nodiscard]] std::string Text() const {
        if (!label.empty()) return std::string(label);
        std::string at = "[" + std::to_string(index) + "]";
        return parent ? parent->Path() + "/children" + at : "objects" + at;
    }
};

// These lists are the whole accepted vocabulary: a key that is not listed fails the load, so a new
// key must be added here as well as read below.
constexpr std::string_view kSceneKeys[] = {"name", "base", "settings", "overrides", "objects"};
constexpr std::string_view kObjectKeys[] = {"name",      "tag",       "layer",      "active",
                                            "navStatic", "transform", "components", "children"};
// There is no "components" here: an instance takes its components from the template and changes
// their fields through "overrides".
constexpr std::string_view kInstanceKeys[] = {"template",  "name",      "tag",       "layer",   "active",
                                              "navStatic", "transform", "overrides", "children"};
// For overrides without a component type. "name" is left out, so an override cannot rename its
// object.
constexpr std::string_view kOverrideKeys[] = {"tag", "layer", "active", "navStatic", "transform"};
constexpr std::string_view kComponentKeys[] = {"type", "enabled", "fields"};
constexpr std::string_view kTransformKeys[] = {"position", "euler", "scale"};

// Gives the first key, in document order, that is not in the list. The returned text points into
// the tree's own characters, so it is valid only while that tree lives.
template <std::size_t N>
std::optional<std::string_view> UnknownKey(View j, const std::string_view (&allowed)[N]) {
    for (View member : j)
        if (std::find(std::begin(allowed), std::end(allowed), member.key()) == std::end(allowed))
            return member.key();
    return std::nullopt;
}

std::string Quoted(std::string_view s) {
    return "\"" + Printable(s) + "\"";
}

// Converts the whole value to Json, which is acceptable because it is called only while a failure
// message is being put together.
std::string Short(View v) {
    return JsonShort(v.ToJson());
}

// Reads a value of an object key through its codec, so that a wrong one gets the codec's message;
// the common kinds take a short way that makes no Json.
template <class T>
void ReadKey(View v, T& out) {
    // The short ways return only when the value has exactly the expected kind. Anything else, such
    // as a number where a bool belongs, falls through to the codec at the end, as does any type
    // not listed here, such as the int of "layer".
    if constexpr (std::is_same_v<T, bool>) {
        if (v.is_boolean()) return void(out = v.boolean());
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (v.is_string()) return void(out = v.str());
    } else if constexpr (std::is_same_v<T, Vector3>) {
        // The size check also bounds the writes to out[i]. An array of another length goes to the
        // codec.
        if (v.is_array() && v.size() == 3) {
            int i = 0;
            bool plain = true;
            for (View item : v) {
                double d = item.number();
                // The limit lies just under the largest float, about 3.4028e38. One element that
                // is not a number or is beyond the limit sends the whole array to the codec, even
                // though some of `out` has been written by then.
                plain = plain && item.is_number() && std::abs(d) <= 3.4e38;
                out[i++] = static_cast<float>(d);
            }
            if (plain) return;
        }
    }
    FieldCodec<T>::Read(out, v.ToJson(), DefaultValueContext());
}

// One load: the scene file and every template it expands or names, with what is needed to take it
// all back when something fails.
class Build {
public:
    Build(Runtime& runtime, const std::string& contentDir, TemplateCache& cache, std::string sceneLabel)
        : runtime_(runtime), contentDir_(contentDir), cache_(cache), sceneLabel_(std::move(sceneLabel)) {
        // Remembers which roots the template store held before this load, so that Rollback can
        // tell them from the ones the load adds.
        for (SceneObject* root : runtime_.templateStore().roots()) storeBefore_.emplace_back(root);
    }

    void BuildScene(View doc, Scene& scene, Json& settings);
    // A template file built into the template store, or the one built before. Null with `error`
    // when the file cannot be had; a fault inside the file throws LoadError.
    SceneObject* StoreTemplate(std::string_view path, std::string& error);
    // Takes back every template-store object and cache entry made by this load.
    void Rollback();

    SceneObject* Resolve(const Scope& scope, std::string_view path) const;

private:
    SceneObject& BuildObject(View j, Scene& target, SceneObject* parent, Scope& scope, PendingList& pending,
                             const Where& where);
    SceneObject& BuildInstance(View j, Scene& target, SceneObject* parent, Scope& outer, PendingList& pending,
                               const Where& where);
    void AddComponents(SceneObject& o, View components, Scope& scope, PendingList& pending);
    void BuildChildren(SceneObject& o, View children, Scene& target, Scope& scope, PendingList& pending);
    void ApplyObjectKeys(SceneObject& o, View j, const Scope& scope);
    void ApplyOverrides(SceneObject& root, View overrides, Scope& outer, PendingList& pending);
    // One override: `key` is "Path/From/Root:Type", ":Type" or an object path without a type.
    void ApplyOverride(SceneObject& root, const std::string& key, View values, Scope& outer,
                       PendingList& pending);
    // One scene file's part of the scene: its base first (when it names one), then its own settings
    // over the base's, its objects after the base's roots, and its overrides of any of them.
    void BuildSceneFile(View doc, const std::string& label, Json& settings, PendingList& pending);
    void ApplySceneOverrides(View overrides, Scope& scope, PendingList& pending);
    void ReadFields(const PendingList& pending);
    const JsonTree* TemplateDocument(std::string_view path, std::string& error);
    std::string TemplateLabel(std::string_view path) const;

    // Each caller's `rest` brings its own leading punctuation, giving for example: town.json:
    // object "Level/Door": unknown key "colour". Since this does not return, callers use a value
    // straight after checking it.
    [[noreturn]] static void Fail(const Scope& s, const std::string& objectPath, std::string_view rest) {
        throw LoadError{s.file + ": object " + Quoted(objectPath) + std::string(rest)};
    }

    Runtime& runtime_;
    // Held by reference, so the string passed to the constructor must outlive this object.
    const std::string& contentDir_;
    TemplateCache& cache_;
    std::string sceneLabel_;
    Scene* scene_ = nullptr;
    std::deque<Scope> scopes_;  // a deque, so that pending fields may point at its elements
    // Parsed files by path as written, so a template used many times is parsed once per load. Map
    // elements stay where they are as others are added, which keeps the views and JsonTree
    // pointers into them valid.
    std::map<std::string, JsonTree, std::less<>> documents_;
    std::vector<std::string> instanceStack_;  // template files being expanded, for cycles
    std::vector<std::string> baseStack_;      // scene files being built as bases, for cycles
    std::vector<Ref<SceneObject>> storeBefore_;
    // Cache keys filled by this load, for Rollback to erase.
    std::vector<std::string> addedTemplates_;
};

// Reading values for one batch of pending fields: paths resolve in the scope that wrote them.
class LoadContext : public ValueContext {
public:
    explicit LoadContext(Build& build) : build_(build) {}
    // Must be set before a field is read, because ResolveObject dereferences it. ReadFields sets
    // it anew for each pending entry.
    const Scope* scope = nullptr;

    SceneObject* ResolveObject(std::string_view path) override { return build_.Resolve(*scope, path); }
    SceneObject* ResolveTemplate(std::string_view path, std::string& error) override {
        return build_.StoreTemplate(path, error);
    }

private:
    Build& build_;
};

// Fields are read once the base scenes, the scene's own objects and the expanded templates all
// exist. Until then nothing resolves a reference held in a component field.
void Build::BuildScene(View doc, Scene& scene, Json& settings) {
    scene_ = &scene;
    PendingList pending;
    BuildSceneFile(doc, sceneLabel_, settings, pending);
    ReadFields(pending);
}

// Recursion handles the base chain: the deepest base is built first, and each variant then adds to
// the same scene, settings and pending list. Later pending entries are read later, so a variant's
// field values replace those of its base.
void Build::BuildSceneFile(View doc, const std::string& label, Json& settings, PendingList& pending) {
    if (!doc.is_object())
        throw LoadError{label + ": a scene file holds one object {\"name\", \"settings\", \"objects\"}"};
    if (auto key = UnknownKey(doc, kSceneKeys)) throw LoadError{label + ": unknown key " + Quoted(*key)};
    if (View name = doc.find("name"); name && !name.is_string())
        throw LoadError{label + ": \"name\" must be a string"};
    if (View base = doc.find("base")) {
        if (!base.is_string()) throw LoadError{label + ": \"base\" must be a scene's content path"};
        const std::string path(base.str());
        // The stack holds bases only, not the scene that started the load. If a.json has base
        // b.json and b.json has base a.json, the stack grows to b.json, a.json; the next b.json is
        // then found on it, and the message reads "b.json -> a.json -> b.json".
        if (std::find(baseStack_.begin(), baseStack_.end(), path) != baseStack_.end()) {
            std::string cycle;
            for (const std::string& p : baseStack_) cycle += p + " -> ";
            throw LoadError{label + ": base cycle: " + cycle + path};
        }
        std::string error;
        const JsonTree* baseDoc = TemplateDocument(path, error);
        if (!baseDoc) throw LoadError{label + ": base: " + error};
        // Pushed only around the recursive call, so the stack lists just the bases still being
        // built.
        baseStack_.push_back(path);
        BuildSceneFile(baseDoc->root(), TemplateLabel(path), settings, pending);
        baseStack_.pop_back();
    }
    if (View s = doc.find("settings")) {
        if (!s.is_object()) throw LoadError{label + ": \"settings\" must be an object"};
        // Key by key over the base's, nested objects too, so a variant names only what it changes.
        if (!settings.is_object()) settings = Json::object();
        // As a JSON merge patch, a null in the variant removes the base's key, and an array
        // replaces the base's array whole rather than being joined to it.
        settings.merge_patch(s.ToJson());
    }
    // One scope per scene file, so that messages about a base's fields name the base and not the
    // variant. It has no root: paths are looked up among the roots of the scene.
    Scope& scope = scopes_.emplace_back(Scope{label, nullptr, {}, true});
    if (View objects = doc.find("objects")) {
        if (!objects.is_array()) throw LoadError{label + ": \"objects\" must be an array"};
        std::size_t i = 0;
        for (View object : objects)
            BuildObject(object, *scene_, nullptr, scope, pending, Where{nullptr, i++, {}});
    }
    // Comes after the file's own objects, so an override may target them as well as those of the
    // base.
    if (View overrides = doc.find("overrides")) ApplySceneOverrides(overrides, scope, pending);
}

void Build::ApplySceneOverrides(View overrides, Scope& scope, PendingList& pending) {
    if (!overrides.is_object()) throw LoadError{scope.file + ": \"overrides\" must be an object"};
    for (View values : overrides) {
        const std::string key(values.key());
        // Cuts at the last colon. "Level/Door:Light" gives the object path "Level/Door", 10
        // characters, and passes ":Light" on to ApplyOverride. Without a colon the whole key is
        // the path and an empty key is passed on, which means the object's own keys.
        const std::string objectPath = key.substr(0, key.rfind(':'));
        // Resolve also searches the objects kept across loads, so the check of the target's scene
        // below is what stops a scene file from overriding one of those.
        SceneObject* target = Resolve(Scope{scope.file, nullptr, {}, true}, objectPath);
        if (objectPath.empty() || !target || target->scene() != scene_)
            throw LoadError{scope.file + ": override " + Quoted(key) + ": the scene has no object " +
                            Quoted(objectPath)};
        // Read as if the object were the root of an instance.
        ApplyOverride(*target, key.substr(objectPath.size()), values, scope, pending);
    }
}

SceneObject& Build::BuildObject(View j, Scene& target, SceneObject* parent, Scope& scope,
                                PendingList& pending, const Where& where) {
    if (!j.is_object())
        throw LoadError{scope.file + ": " + where.Text() + ": expected an object, got " + Short(j)};
    // A "template" key makes this an instance, with its own set of allowed keys and an optional
    // name. This also holds for the root of a template file, so a template may be built on another
    // one.
    if (j.contains("template")) return BuildInstance(j, target, parent, scope, pending, where);
    View name = j.find("name");
    if (!name || !name.is_string())
        throw LoadError{scope.file + ": " + where.Text() + ": an object needs a \"name\" string"};
    // Created before the remaining checks so that their messages can give its path. If one of them
    // fails, the object stays in the target until the load's cleanup removes it.
    SceneObject& o = runtime_.CreateObjectIn(target, std::string(name.str()), parent);
    if (auto key = UnknownKey(j, kObjectKeys)) Fail(scope, o.Path(), ": unknown key " + Quoted(*key));
    ApplyObjectKeys(o, j, scope);
    if (View components = j.find("components")) AddComponents(o, components, scope, pending);
    if (View children = j.find("children")) BuildChildren(o, children, target, scope, pending);
    return o;
}

// Adds components in file order but only queues their "fields", while "enabled" takes effect at
// once.
void Build::AddComponents(SceneObject& o, View components, Scope& scope, PendingList& pending) {
    if (!components.is_array()) Fail(scope, o.Path(), ", key \"components\": expected an array");
    std::size_t i = 0;
    for (View entry : components) {
        std::string at = ", components[" + std::to_string(i++) + "]";
        if (!entry.is_object()) Fail(scope, o.Path(), at + ": expected an object {\"type\": ...}");
        View typeName = entry.find("type");
        if (!typeName || !typeName.is_string())
            Fail(scope, o.Path(), at + ": a component needs a \"type\" string");
        std::string name(typeName.str());
        const TypeRecord* type = TypeRegistry::Instance().Find(name);
        if (!type) Fail(scope, o.Path(), ", component " + name + ": unknown type");
        if (auto key = UnknownKey(entry, kComponentKeys))
            Fail(scope, o.Path(), ", component " + name + ": unknown key " + Quoted(*key));
        // A type with no create function is refused here. Transform is the exception, so a
        // components entry may name it to give its fields.
        if (!type->create && type->type != std::type_index(typeid(Transform)))
            Fail(scope, o.Path(), ", component " + name + ": this type cannot be added from a scene file");
        Component* c = o.AddComponent(*type);
        if (View enabled = entry.find("enabled")) {
            if (!enabled.is_boolean())
                Fail(scope, o.Path(),
                     ", component " + name + ", key \"enabled\": expected a bool, got " + Short(enabled));
            c->SetEnabled(enabled.boolean());
        }
        if (View fields = entry.find("fields")) {
            if (!fields.is_object())
                Fail(scope, o.Path(), ", component " + name + ", key \"fields\": expected an object");
            // Keeps the address of `scope`, so callers must pass an element of scopes_, not a
            // temporary.
            pending.push_back({c, fields, &scope});
        }
    }
}

void Build::BuildChildren(SceneObject& o, View children, Scene& target, Scope& scope, PendingList& pending) {
    if (!children.is_array()) Fail(scope, o.Path(), ", key \"children\": expected an array");
    std::size_t i = 0;
    for (View child : children) BuildObject(child, target, &o, scope, pending, Where{&o, i++, {}});
}

// Works from the inside out: the template is built as it stands, then the instance's name, keys
// and overrides are laid over it, and its extra children come last. Later steps win, so the order
// decides which value survives.
SceneObject& Build::BuildInstance(View j, Scene& target, SceneObject* parent, Scope& outer,
                                  PendingList& pending, const Where& where) {
    View pathValue = j.find("template");
    View name = j.find("name");
    // The object does not exist yet, so its path for messages is put together from the parent and
    // the name, or from its position when there is no usable name.
    std::string here = name && name.is_string()
                           ? (parent ? parent->Path() + "/" : "") + std::string(name.str())
                           : where.Text();
    if (!pathValue.is_string()) Fail(outer, here, ", key \"template\": expected a content path string");
    if (auto key = UnknownKey(j, kInstanceKeys)) Fail(outer, here, ": unknown key " + Quoted(*key));
    if (name && !name.is_string()) Fail(outer, here, ", key \"name\": expected a string, got " + Short(name));
    std::string path(pathValue.str());

    // Only templates still being expanded count, so using one twice side by side is allowed. With
    // a, b, c on the stack and b asked for again, the message starts at the first b: "b -> c ->
    // b".
    if (auto seen = std::find(instanceStack_.begin(), instanceStack_.end(), path);
        seen != instanceStack_.end()) {
        std::string cycle;
        for (auto it = seen; it != instanceStack_.end(); ++it) cycle += *it + " -> ";
        Fail(outer, here, ": template cycle: " + cycle + path);
    }
    std::string error;
    const JsonTree* doc = TemplateDocument(path, error);
    if (!doc) Fail(outer, here, ": " + error);

    // The template's own values resolve inside the copy being built; the instance's keys and
    // overrides are written in the outer file and resolve there.
    Scope& inner = scopes_.emplace_back(Scope{TemplateLabel(path), nullptr, {}, outer.sceneVisible});
    instanceStack_.push_back(path);
    SceneObject& root = BuildObject(doc->root(), target, parent, inner, pending, Where{nullptr, 0, path});
    instanceStack_.pop_back();
    // Both can wait until now because paths are resolved only when fields are read. The name is
    // taken before the instance renames the root: if the file calls it "Lamp" and the instance
    // "Lamp2", a path "Lamp/Bulb" in the template still finds the bulb of this copy.
    inner.root = &root;
    inner.rootName = root.name;

    if (name) root.name = std::string(name.str());
    ApplyObjectKeys(root, j, outer);
    // Runs before the instance's children are added, so these override paths can reach only what
    // the template itself provides.
    if (View overrides = j.find("overrides")) ApplyOverrides(root, overrides, outer, pending);
    if (View children = j.find("children")) BuildChildren(root, children, target, outer, pending);
    return root;
}

// Shared by new objects, instances and untyped overrides. A key that is absent leaves the current
// value alone, which is how an instance keeps what its template set.
void Build::ApplyObjectKeys(SceneObject& o, View j, const Scope& scope) {
    auto key = [&](const char* name, auto& value) -> bool {
        View v = j.find(name);
        if (!v) return false;
        try {
            ReadKey(v, value);
        } catch (const ValueError& e) {
            Fail(scope, o.Path(), ", key " + Quoted(name) + ": " + e.what());
        }
        return true;
    };
    key("tag", o.tag);
    // Read into a local so that the object's layer changes only after the range check.
    int layer = o.layer;
    if (key("layer", layer)) {
        if (layer < 0 || layer > 31)
            Fail(scope, o.Path(),
                 ", key \"layer\": layer " + std::to_string(layer) + " is out of range 0..31");
        o.layer = layer;
    }
    key("navStatic", o.navStatic);
    bool active = o.activeSelf();
    if (key("active", active)) o.SetActive(active);

    View transform = j.find("transform");
    if (!transform) return;
    if (!transform.is_object()) Fail(scope, o.Path(), ", key \"transform\": expected an object");
    if (auto unknown = UnknownKey(transform, kTransformKeys))
        Fail(scope, o.Path(), ", key \"transform\": unknown key " + Quoted(*unknown));
    Transform& t = o.transform();
    auto vector = [&](const char* name, Vector3& out) -> bool {
        View v = transform.find(name);
        if (!v) return false;
        try {
            ReadKey(v, out);
        } catch (const ValueError& e) {
            Fail(scope, o.Path(), ", key \"transform\", " + Quoted(name) + ": " + e.what());
        }
        return true;
    };
    // Starts from the current pose, so a part that is not given keeps its value. With only "euler"
    // given and a template position of (1, 2, 3), the pose is set to (1, 2, 3) with the new
    // rotation; with only "position" given, the rotation is not touched.
    Vector3 position = t.localPosition(), euler(0), scale = t.localScale();
    bool moved = vector("position", position);
    if (vector("euler", euler)) {
        t.SetLocalPose(position, EulerToQuaternion(euler));
    } else if (moved) {
        t.SetLocalPosition(position);
    }
    if (vector("scale", scale)) t.SetLocalScale(scale);
}

void Build::ApplyOverrides(SceneObject& root, View overrides, Scope& outer, PendingList& pending) {
    if (!overrides.is_object()) Fail(outer, root.Path(), ", key \"overrides\": expected an object");
    for (View values : overrides) ApplyOverride(root, std::string(values.key()), values, outer, pending);
}

// "Door/Bulb:Light" reaches the Light on a descendant, ":Light" the one on the root itself, and
// "Door/Bulb" the object's own keys. Object keys are applied at once, while component fields join
// the pending list.
void Build::ApplyOverride(SceneObject& root, const std::string& key, View values, Scope& outer,
                          PendingList& pending) {
    // The last colon counts, so an object name may itself contain colons as long as a type
    // follows.
    std::size_t colon = key.rfind(':');
    std::string objectPath = key.substr(0, colon);
    std::string at = ", override " + Quoted(key);
    SceneObject* target = &root;
    if (!objectPath.empty()) {
        Transform* t = root.transform().Find(objectPath);
        if (!t) Fail(outer, root.Path(), at + ": the template has no object " + Quoted(objectPath));
        target = &t->gameObject();
    }
    if (!values.is_object()) Fail(outer, root.Path(), at + ": expected an object, got " + Short(values));
    if (colon == std::string::npos) {
        // An object's own keys: its active flag, tag, layer, transform.
        if (auto unknown = UnknownKey(values, kOverrideKeys))
            Fail(outer, root.Path(), at + ": unknown key " + Quoted(*unknown));
        ApplyObjectKeys(*target, values, outer);
        return;
    }
    std::string typeName = key.substr(colon + 1);
    const TypeRecord* type = TypeRegistry::Instance().Find(typeName);
    if (!type) Fail(outer, root.Path(), at + ": unknown type " + Quoted(typeName));
    // An override changes a component that is already there; it does not add one.
    Component* c = target->GetComponent(*type);
    if (!c) Fail(outer, root.Path(), at + ": " + Quoted(target->Path()) + " has no " + typeName);
    // Read after the template's own values, so the override wins.
    pending.push_back({c, values, &outer});
}

// Reads in list order, so when two entries set the same field the later one stands. A field that
// names a template may call StoreTemplate and so come back here, but that call brings its own list
// and context and leaves this loop's undisturbed.
void Build::ReadFields(const PendingList& pending) {
    LoadContext context(*this);
    for (const PendingFields& p : pending) {
        context.scope = p.scope;
        const TypeRecord& type = p.component->type();
        for (View value : p.fields) {
            auto fail = [&](std::string_view reason) {
                Fail(*p.scope, p.component->gameObject().Path(),
                     ", component " + type.name + ", field " + Quoted(value.key()) + ": " +
                         std::string(reason));
            };
            const FieldAccess<Component>* field = type.FindField(value.key());
            if (!field) {
                std::string known;
                for (const auto& f : type.fields) known += (known.empty() ? "" : ", ") + f.name;
                fail("unknown field (" + type.name + " has " + (known.empty() ? "none" : known) + ")");
            }
            if (field->readOnly) fail("the field is read-only");
            try {
                // A fault inside a template named by this field arrives as a LoadError, which
                // neither catch below takes, so its message still names the template file.
                field->Read(p.component, value.ToJson(), context);
            } catch (const ValueError& e) {
                fail(e.what());
            } catch (const std::exception& e) {
                fail(e.what());
            }
        }
    }
}

// Looks in the template copy first, then in the scene being loaded, then among the objects kept
// across loads, and gives null when none match. The nearest match wins, so a template's own parts
// hide scene objects with the same path.
SceneObject* Build::Resolve(const Scope& scope, std::string_view path) const {
    // "Lamp/Bulb/Glass" splits into the root name "Lamp" and the rest "Bulb/Glass". Without a
    // slash the rest is empty and the root itself is the answer.
    std::size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    auto descend = [&](SceneObject* root) -> SceneObject* {
        if (rest.empty()) return root;
        Transform* t = root->transform().Find(rest);
        return t ? &t->gameObject() : nullptr;
    };
    if (scope.root && first == scope.rootName)
        if (SceneObject* o = descend(scope.root)) return o;
    if (scope.sceneVisible && scene_) {
        // Root names may repeat: if the first root with the name lacks the rest of the path, the
        // search goes on to the next.
        for (SceneObject* root : scene_->roots())
            if (root->name == first)
                if (SceneObject* o = descend(root)) return o;
    }
    for (SceneObject* root : runtime_.keptScene().roots())
        if (root->name == first && !root->destroyPending())
            if (SceneObject* o = descend(root)) return o;
    return nullptr;
}

SceneObject* Build::StoreTemplate(std::string_view path, std::string& error) {
    // An entry whose reference tests false is not used; the template is built again and the entry
    // replaced.
    if (auto it = cache_.find(path); it != cache_.end() && it->second) return it->second.Get();
    const JsonTree* doc = TemplateDocument(path, error);
    if (!doc) return nullptr;

    // A template used as a value outlives the scene that names it, so it may refer only to itself
    // and to the objects kept across loads.
    Scope& scope = scopes_.emplace_back(Scope{TemplateLabel(path), nullptr, {}, false});
    std::vector<std::string> outerStack = std::move(instanceStack_);
    // Expansion starts afresh with this template's own path on the stack, so a template that has
    // an instance of itself among its children is reported as a cycle.
    instanceStack_ = {std::string(path)};
    PendingList pending;
    SceneObject& root =
        BuildObject(doc->root(), runtime_.templateStore(), nullptr, scope, pending, Where{nullptr, 0, path});
    instanceStack_ = std::move(outerStack);
    scope.root = &root;
    scope.rootName = root.name;
    // In the cache before its own fields are read, so that a template may name itself.
    cache_[std::string(path)] = &root;
    // Noted before the fields are read, so that a failure while reading them still lets Rollback
    // drop the cache entry.
    addedTemplates_.emplace_back(path);
    ReadFields(pending);
    return &root;
}

// Serves base scenes as well as templates. A bad path or an unreadable file returns null with
// `error`, for the caller to add where it was used; a syntax error or a root that is not an object
// throws, as that message already names the file.
const JsonTree* Build::TemplateDocument(std::string_view path, std::string& error) {
    if (auto it = documents_.find(path); it != documents_.end()) return &it->second;
    std::filesystem::path relative(path);
    // The check uses the normalised form: "props/../lamp.json" becomes "lamp.json" and passes,
    // while "props/../../lamp.json" becomes "../lamp.json" and is refused.
    if (path.empty() || relative.is_absolute() || relative.lexically_normal().string().starts_with("..")) {
        error = "template path " + Quoted(path) + " must be relative to the content folder";
        return nullptr;
    }
    std::string text;
    if (!ReadTextFile((std::filesystem::path(contentDir_) / relative).string(), text)) {
        error = "cannot read template " + Quoted(path);
        return nullptr;
    }
    JsonTree doc;
    std::string label = TemplateLabel(path);
    if (!doc.Parse(text, label, error)) throw LoadError{error};
    if (!doc.root().is_object()) throw LoadError{label + ": a template file holds one object"};
    // Moved into the map before any lasting view is taken, because a view holds the address of its
    // tree.
    return &documents_.emplace(std::string(path), std::move(doc)).first->second;
}

// Gives for example "props/lamp.json (in scenes/town.json)", or the bare path when the template is
// loaded on its own, without a scene.
std::string Build::TemplateLabel(std::string_view path) const {
    std::string label(path);
    if (!sceneLabel_.empty()) label += " (in " + sceneLabel_ + ")";
    return label;
}

// Covers the template store and the cache only; LoadText removes the scene's own objects itself.
void Build::Rollback() {
    for (const std::string& path : addedTemplates_) cache_.erase(path);
    // The roots are gathered first and destroyed afterwards, so the store's list is not changed
    // while it is being walked.
    std::vector<Ref<SceneObject>> made;
    for (SceneObject* root : runtime_.templateStore().roots()) {
        bool before = std::any_of(storeBefore_.begin(), storeBefore_.end(),
                                  [&](const Ref<SceneObject>& r) { return r.Get() == root; });
        if (!before) made.emplace_back(root);
    }
    for (auto& r : made)
        if (r) runtime_.DestroyImmediate(*r.Get());
}

}  // namespace

SceneLoader::SceneLoader(Runtime& runtime, std::string contentDir, TemplateCache& templates)
    : runtime_(runtime), contentDir_(std::move(contentDir)), templates_(templates) {}

// With the content folder "content", "content/scenes/town.json" becomes "scenes/town.json". A path
// outside the folder, or one that cannot be made relative, is kept as given but with forward
// slashes.
std::string SceneLoader::Label(const std::string& path) const {
    std::filesystem::path p(path);
    std::error_code ec;
    auto relative = std::filesystem::relative(p, contentDir_, ec);
    if (!ec && !relative.empty() && !relative.string().starts_with("..")) return relative.generic_string();
    return p.generic_string();
}

SceneLoader::Result SceneLoader::LoadFile(const std::string& path, std::string sceneName, int buildIndex) {
    std::string text;
    if (!ReadTextFile(path, text)) {
        Result result;
        result.error = Label(path) + ": cannot read the scene file";
        return result;
    }
    Result result = LoadText(text, Label(path), std::move(sceneName), buildIndex);
    // Set only on success, since a failed load returns no scene.
    if (result.scene) result.scene->path = path;
    return result;
}

// Returns either a finished scene or an error with no scene and empty settings. `doc` stays alive
// through BuildScene, which the pending views need.
SceneLoader::Result SceneLoader::LoadText(std::string_view text, const std::string& fileLabel,
                                          std::string sceneName, int buildIndex) {
    Result result;
    JsonTree doc;
    // A syntax error returns before a scene has been made, so there is nothing to take back.
    if (!doc.Parse(text, fileLabel, result.error)) return result;
    std::unique_ptr<Scene> scene = runtime_.NewScene(std::move(sceneName), buildIndex);
    Build build(runtime_, contentDir_, templates_, fileLabel);
    try {
        build.BuildScene(doc.root(), *scene, result.settings);
    } catch (const LoadError& e) {
        result.error = Printable(e.message);
    } catch (const std::exception& e) {
        result.error = fileLabel + ": " + e.what();
    }
    // The error text is the only sign of failure, whichever catch filled it.
    if (!result.error.empty()) {
        runtime_.DestroySceneObjects(*scene);
        build.Rollback();
        // The settings of a base or of the file itself may already have been merged in when the
        // fault came.
        result.settings = Json::object();
        return result;
    }
    // The caller's name comes first, then the file's "name", then the file name without its
    // extension, so "scenes/town.json" gives "town". A base's name is not used. BuildSceneFile has
    // already checked that "name" is a string.
    if (scene->name.empty()) {
        View name = doc.root().find("name");
        scene->name = name ? std::string(name.str()) : std::filesystem::path(fileLabel).stem().string();
    }
    result.scene = std::move(scene);
    return result;
}

// Loads a template outside any scene, so its references can reach only its own objects and those
// kept across loads.
SceneObject* SceneLoader::Template(std::string_view contentPath, std::string& error) {
    if (auto it = templates_.find(contentPath); it != templates_.end() && it->second) return it->second.Get();
    Build build(runtime_, contentDir_, templates_, {});
    try {
        // A null returned from here needs no Rollback: StoreTemplate returns null only when the
        // document cannot be had, before it has built anything. Later faults throw and reach the
        // Rollback below.
        return build.StoreTemplate(contentPath, error);
    } catch (const LoadError& e) {
        error = Printable(e.message);
    } catch (const std::exception& e) {
        error = std::string(contentPath) + ": " + e.what();
    }
    build.Rollback();
    return nullptr;
}

}  // namespace hh
