/*
 * Builds an animator controller asset from JSON and resolves its names while reading. Parameters
 * come first, then the layers, and within a layer the states before the default state and the
 * transitions, because the later parts are looked up in the earlier ones. State names in
 * transitions become indexes into the layer's states, while conditions keep the parameter's name
 * once it is known to exist. A reader that finds a fault throws a ValueError with the path of the
 * value, which FromJson turns into a null result and an error text.
 */
#include "engine/animation/AnimatorControllerAsset.h"

#include "engine/animation/AnimationJson.h"

namespace hh {
namespace {

using animjson::Fail;
using animjson::Fields;

// An absent key gives the fallback; callers that insist on the key call Required first. The
// codec's error is thrown again with the key's path in front.
template <class E>
E ReadEnum(Fields& f, std::string_view key, E fallback) {
    const Json* v = f.Find(key);
    if (!v) return fallback;
    E out = fallback;
    try {
        FieldCodec<E>::Read(out, *v, DefaultValueContext());
    } catch (const ValueError& e) {
        Fail(f.Where(key), e.what());
    }
    return out;
}

AnimatorParameter ReadParameter(const Json& j, const std::string& where) {
    Fields f(j, where);
    AnimatorParameter p;
    p.name = f.RequiredString("name");
    if (p.name.empty()) Fail(f.Where("name"), "must not be empty");
    f.Required("type");
    p.type = ReadEnum(f, "type", AnimatorParameterType::Bool);
    // The type must be known by now, as it decides which JSON values are accepted. Bools and
    // triggers are stored as 1 or 0, so a default of true becomes 1.
    if (const Json* d = f.Find("default")) {
        switch (p.type) {
            case AnimatorParameterType::Bool:
            case AnimatorParameterType::Trigger:
                if (!d->is_boolean()) Fail(f.Where("default"), "expected a bool, got " + JsonShort(*d));
                p.defaultValue = d->get<bool>() ? 1 : 0;
                break;
            case AnimatorParameterType::Int: {
                int i = 0;
                try {
                    FieldCodec<int>::Read(i, *d, DefaultValueContext());
                } catch (const ValueError& e) {
                    Fail(f.Where("default"), e.what());
                }
                p.defaultValue = i;
                break;
            }
            case AnimatorParameterType::Float:
                p.defaultValue = f.Float("default", 0);
                break;
        }
    }
    f.Done();
    return p;
}

AnimatorState ReadState(const Json& j, const std::string& layerName, const std::string& where) {
    Fields f(j, where);
    AnimatorState s;
    s.name = f.RequiredString("name");
    // "Any" is reserved: as a transition's source it stands for kAnyState, so a state of that name
    // could not be told from it.
    if (s.name.empty() || s.name == "Any") Fail(f.Where("name"), "\"" + s.name + "\" cannot name a state");
    s.length = f.Float("length", 1);
    // Written as a negation so that NaN fails too.
    if (!(s.length > 0)) Fail(f.Where("length"), "must be more than 0 seconds");
    s.loop = f.Bool("loop", false);
    s.speed = f.Float("speed", 1);
    if (s.speed < 0) Fail(f.Where("speed"), "must not be negative");
    s.rootVelocity = f.Vector("rootVelocity", Vector3(0));
    // Needs the length read above, since each event's time must lie within it.
    s.events = ReadAnimationEvents(f.Array("events"), s.length, f.Where("events"));
    // The full name is hashed with the layer's name in front, so equally named states in two
    // layers differ here but share the short hash.
    s.fullPathHash = AnimatorNameHash(layerName + "." + s.name);
    s.shortNameHash = AnimatorNameHash(s.name);
    f.Done();
    return s;
}

// The parameter must already be in the asset, as its type decides which modes are allowed.
AnimatorCondition ReadCondition(const Json& j, const AnimatorControllerAsset& asset,
                                const std::string& where) {
    Fields f(j, where);
    AnimatorCondition c;
    c.parameter = f.RequiredString("param");
    const AnimatorParameter* p = asset.FindParameter(c.parameter);
    if (!p) Fail(f.Where("param"), "no parameter named \"" + c.parameter + "\"");
    f.Required("mode");
    c.mode = ReadEnum(f, "mode", AnimatorConditionMode::If);
    c.threshold = f.Float("threshold", 0);
    f.Done();
    using M = AnimatorConditionMode;
    using T = AnimatorParameterType;
    bool fits = false;
    // If and IfNot take bools and triggers, Greater and Less take floats and ints, and Equals and
    // NotEqual take ints only. A mode added to the enum without a case here leaves fits false and
    // is rejected.
    switch (c.mode) {
        case M::If:
        case M::IfNot:
            fits = p->type == T::Bool || p->type == T::Trigger;
            break;
        case M::Greater:
        case M::Less:
            fits = p->type == T::Float || p->type == T::Int;
            break;
        case M::Equals:
        case M::NotEqual:
            fits = p->type == T::Int;
            break;
    }
    if (!fits)
        Fail(f.Where("mode"), "\"" + std::string(EnumName(c.mode)) + "\" does not apply to the " +
                                  std::string(EnumName(p->type)) + " parameter \"" + c.parameter + "\"");
    return c;
}

// Gives an index into the layer's states, or kAnyState for "Any" where the caller allows it. The
// lookup goes through the layer's FindState, so "<layer>.<state>" works in files as well. The
// index stays right only while the order of the states does.
int StateIndex(Fields& f, std::string_view key, const AnimatorLayer& layer, bool anyAllowed) {
    std::string name = f.RequiredString(key);
    if (anyAllowed && name == "Any") return kAnyState;
    int index = layer.FindState(name);
    if (index < 0) Fail(f.Where(key), "no state named \"" + name + "\" in layer \"" + layer.name + "\"");
    return index;
}

AnimatorTransition ReadTransition(const Json& j, const AnimatorLayer& layer,
                                  const AnimatorControllerAsset& asset, const std::string& where) {
    Fields f(j, where);
    AnimatorTransition t;
    // A transition may start from "Any" but must end in a real state.
    t.from = StateIndex(f, "from", layer, true);
    t.to = StateIndex(f, "to", layer, false);
    const Json& conditions = f.Array("conditions");
    for (std::size_t i = 0; i < conditions.size(); ++i)
        t.conditions.push_back(
            ReadCondition(conditions[i], asset, f.Where("conditions") + "[" + std::to_string(i) + "]"));
    t.hasExitTime = f.Bool("hasExitTime", false);
    t.exitTime = f.Float("exitTime", 1);
    if (t.exitTime < 0) Fail(f.Where("exitTime"), "must not be negative");
    t.duration = f.Float("duration", 0);
    if (t.duration < 0) Fail(f.Where("duration"), "must not be negative");
    t.offset = f.Float("offset", 0);
    if (t.offset < 0 || t.offset > 1) Fail(f.Where("offset"), "must lie between 0 and 1");
    t.canTransitionToSelf = f.Bool("canTransitionToSelf", false);
    // Checked before the test below, so a misspelt "hasExitTime" is reported as an unknown key and
    // not as a missing condition.
    f.Done();
    // Without either it would be taken again every frame.
    if (t.conditions.empty() && !t.hasExitTime) Fail(where, "a transition needs a condition or an exit time");
    return t;
}

AnimatorLayer ReadLayer(const Json& j, std::size_t index, const AnimatorControllerAsset& asset,
                        const std::string& where) {
    Fields f(j, where);
    AnimatorLayer layer;
    // An unnamed layer is named by its position, the second one "Layer 1". The name has to be
    // settled before the states are read, because their full hashes include it.
    layer.name = f.String("name", index == 0 ? "Base Layer" : "Layer " + std::to_string(index));
    // Only the first layer starts at full weight by default; a later one starts at 0 unless the
    // file gives it a weight.
    layer.weight = f.Float("weight", index == 0 ? 1.0f : 0.0f);
    if (layer.weight < 0 || layer.weight > 1) Fail(f.Where("weight"), "must lie between 0 and 1");
    const Json& states = f.Array("states");
    // An absent "states" key reads as an empty array and so fails here too.
    if (states.empty()) Fail(where, "a layer needs at least one state");
    for (std::size_t i = 0; i < states.size(); ++i) {
        AnimatorState s = ReadState(states[i], layer.name, f.Where("states") + "[" + std::to_string(i) + "]");
        // Each state is compared with those already added, so the error points at the second of
        // two equal names.
        if (layer.FindState(s.name) >= 0)
            Fail(f.Where("states") + "[" + std::to_string(i) + "]",
                 "a second state named \"" + s.name + "\"");
        layer.states.push_back(std::move(s));
    }
    // The states are complete from here on, so the default state and the transitions may name one
    // that stands anywhere in the array.
    if (f.Find("defaultState")) layer.defaultState = StateIndex(f, "defaultState", layer, false);
    const Json& transitions = f.Array("transitions");
    for (std::size_t i = 0; i < transitions.size(); ++i)
        layer.transitions.push_back(ReadTransition(transitions[i], layer, asset,
                                                   f.Where("transitions") + "[" + std::to_string(i) + "]"));
    f.Done();
    return layer;
}

}  // namespace

int AnimatorLayer::FindState(std::string_view stateName) const {
    // In a layer "Base Layer", the name "Base Layer.Run" is looked up as "Run". "Base Layer." has
    // nothing after the dot, so it is left whole, and a prefix naming another layer stays on too.
    if (stateName.size() > name.size() + 1 && stateName.starts_with(name) && stateName[name.size()] == '.')
        stateName.remove_prefix(name.size() + 1);
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

const AnimatorParameter* AnimatorControllerAsset::FindParameter(std::string_view name) const {
    for (const auto& p : parameters)
        if (p.name == name) return &p;
    return nullptr;
}

int AnimatorControllerAsset::FindLayer(std::string_view name) const {
    for (std::size_t i = 0; i < layers.size(); ++i)
        if (layers[i].name == name) return static_cast<int>(i);
    return -1;
}

// On failure the half-built asset is dropped and error is set; on success error is left untouched.
std::shared_ptr<AnimatorControllerAsset> AnimatorControllerAsset::FromJson(const Json& description,
                                                                           std::string& error) {
    auto asset = std::make_shared<AnimatorControllerAsset>();
    try {
        Fields f(description, "");
        const Json& parameters = f.Array("parameters");
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            std::string where = "parameters[" + std::to_string(i) + "]";
            AnimatorParameter p = ReadParameter(parameters[i], where);
            // Conditions find parameters by name and the first match wins, so a second one of the
            // same name could never be reached.
            if (asset->FindParameter(p.name)) Fail(where, "a second parameter named \"" + p.name + "\"");
            asset->parameters.push_back(std::move(p));
        }
        const Json& layers = f.Array("layers");
        if (layers.empty()) Fail("layers", "a controller needs at least one layer");
        for (std::size_t i = 0; i < layers.size(); ++i) {
            std::string where = "layers[" + std::to_string(i) + "]";
            // The asset is passed while still being filled; by now it holds all its parameters,
            // which the conditions in the layer are checked against.
            AnimatorLayer layer = ReadLayer(layers[i], i, *asset, where);
            // Compared after default names are given, so a first layer explicitly named "Layer 1"
            // clashes with an unnamed second one.
            if (asset->FindLayer(layer.name) >= 0) Fail(where, "a second layer named \"" + layer.name + "\"");
            asset->layers.push_back(std::move(layer));
        }
        f.Done();
    } catch (const ValueError& e) {
        error = e.what();
        return nullptr;
    }
    return asset;
}

std::shared_ptr<AnimatorControllerAsset> AnimatorControllerAsset::LoadFile(const std::string& fullPath,
                                                                           std::string& error) {
    Json description;
    if (!animjson::ReadFile(fullPath, description, error)) return nullptr;
    auto asset = FromJson(description, error);
    // FromJson knows only the path inside the JSON, so the file is named here. ReadFile's errors
    // already name it and are returned as they are.
    if (!asset) error = fullPath + ": " + error;
    return asset;
}

}  // namespace hh
