/*
 * Turns the JSON description of a property-animation clip into a checked AnimationClipAsset and
 * evaluates its curves at a given time. LoadFile reads the file and hands it to FromJson, which
 * has ReadCurve build the curves one at a time. The checks made while reading carry the later
 * work: Sample relies on the keys being in time order and of one kind, and does not test for it
 * again. A ValueError raised while reading ends the whole load, so a caller gets a complete clip
 * or null with a message, not a clip missing some curves.
 */
#include "engine/animation/AnimationClipAsset.h"

#include <algorithm>
#include <filesystem>

#include "engine/animation/AnimationJson.h"

namespace hh {
namespace {

using animjson::Fail;
using animjson::Fields;

enum class ValueKind { Number, Bool, String, Numbers };

// Sorts a key's value into one of the four kinds a curve can hold. An empty array or one with a
// non-number in it belongs to none and fails the load, so Lerp meets numbers at the leaves.
ValueKind KindOf(const Json& v, const std::string& where) {
    if (v.is_boolean()) return ValueKind::Bool;
    if (v.is_number()) return ValueKind::Number;
    if (v.is_string()) return ValueKind::String;
    if (v.is_array() && !v.empty() &&
        std::all_of(v.begin(), v.end(), [](const Json& x) { return x.is_number(); }))
        return ValueKind::Numbers;
    Fail(where, "expected a number, a bool, a string or an array of numbers, got " + JsonShort(v));
}

// Blends arrays element by element by calling itself on each pair, indexing b by a's size;
// ReadCurve's equal-size check keeps that in range. Halfway between [0, 10] and [4, 20] is [2,
// 15].
Json Lerp(const Json& a, const Json& b, double u) {
    if (a.is_number()) return a.get<double>() + (b.get<double>() - a.get<double>()) * u;
    Json out = Json::array();
    for (std::size_t i = 0; i < a.size(); ++i) out.push_back(Lerp(a[i], b[i], u));
    return out;
}

ClipCurve ReadCurve(const Json& j, float length, const std::string& where) {
    Fields f(j, where);
    ClipCurve c;
    c.path = f.String("path", "");
    c.type = f.String("type", "");
    c.field = f.RequiredString("field");
    if (c.type.empty() && c.field != "active")
        Fail(f.Where("field"), "without a \"type\" a curve can only key the object's \"active\" flag");
    if (const Json* mode = f.Find("interpolation")) {
        try {
            // The codec's message is passed on through Fail so that it carries the place in the
            // file.
            FieldCodec<ClipInterpolation>::Read(c.interpolation, *mode, DefaultValueContext());
        } catch (const ValueError& e) {
            Fail(f.Where("interpolation"), e.what());
        }
    }
    const Json& keys = f.Array("keys");
    if (keys.empty()) Fail(where, "a curve needs at least one key");
    for (std::size_t i = 0; i < keys.size(); ++i) {
        Fields k(keys[i], f.Where("keys") + "[" + std::to_string(i) + "]");
        ClipKey key;
        // A key without "t" sits at 0, which gets past the order check below only while the keys
        // before it are at 0 too.
        key.time = k.Float("t", 0);
        if (key.time < 0 || key.time > length) Fail(k.Where("t"), "must lie between 0 and the clip's length");
        // Equal times are allowed: two keys at one time make the value jump there, since Sample
        // goes on from the later of them.
        if (!c.keys.empty() && key.time < c.keys.back().time)
            Fail(k.Where("t"), "keys must be in time order");
        key.value = k.Required("value");
        ValueKind kind = KindOf(key.value, k.Where("value"));
        if (!c.keys.empty()) {
            // Comparing with the first key is enough, as each key before this one has already
            // matched it.
            const Json& first = c.keys.front().value;
            if (kind != KindOf(first, k.Where("value")) ||
                (kind == ValueKind::Numbers && key.value.size() != first.size()))
                Fail(k.Where("value"), "every key of a curve needs a value of the same kind");
        }
        if ((c.field == "active" || c.field == "enabled") && kind != ValueKind::Bool)
            Fail(k.Where("value"), "\"" + c.field + "\" is keyed with bools");
        k.Done();
        c.keys.push_back(std::move(key));
    }
    // Flags and names cannot be halfway between two keys.
    if (c.keys.front().value.is_boolean() || c.keys.front().value.is_string())
        c.interpolation = ClipInterpolation::Step;
    f.Done();
    return c;
}

}  // namespace

Json ClipCurve::Sample(double time) const {
    if (keys.empty()) return nullptr;
    // Also covers a time equal to the first key's, so the search below cannot return begin() and
    // stepping back one from it is valid.
    if (time <= keys.front().time) return keys.front().value;
    // The last key at or before `time`.
    auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                  [](double t, const ClipKey& k) { return t < static_cast<double>(k.time); });
    const ClipKey& before = *(after - 1);
    if (after == keys.end() || interpolation == ClipInterpolation::Step) return before.value;
    double span = static_cast<double>(after->time) - before.time;
    if (span <= 0) return after->value;
    // With keys 0 at 1 s and 10 at 3 s, a time of 1.5 s gives (1.5 - 1) / 2 = 0.25 and so 2.5.
    return Lerp(before.value, after->value, (time - before.time) / span);
}

std::shared_ptr<AnimationClipAsset> AnimationClipAsset::FromJson(const Json& description,
                                                                 std::string defaultName,
                                                                 std::string& error) {
    auto clip = std::make_shared<AnimationClipAsset>();
    try {
        Fields f(description, "");
        clip->name = f.String("name", std::move(defaultName));
        clip->length = f.Float("length", 1);
        // Written as a negation so that a NaN length is refused as well as zero and negative ones.
        if (!(clip->length > 0)) Fail("length", "must be more than 0 seconds");
        clip->loop = f.Bool("loop", false);
        const Json& curves = f.Array("curves");
        for (std::size_t i = 0; i < curves.size(); ++i)
            clip->curves.push_back(ReadCurve(curves[i], clip->length, "curves[" + std::to_string(i) + "]"));
        clip->events = ReadAnimationEvents(f.Array("events"), clip->length, "events");
        f.Done();
    } catch (const ValueError& e) {
        error = e.what();
        return nullptr;
    }
    return clip;
}

std::shared_ptr<AnimationClipAsset> AnimationClipAsset::LoadFile(const std::string& fullPath,
                                                                 std::string& error) {
    Json description;
    if (!animjson::ReadFile(fullPath, description, error)) return nullptr;
    auto clip = FromJson(description, std::filesystem::path(fullPath).stem().string(), error);
    if (!clip) error = fullPath + ": " + error;
    return clip;
}

}  // namespace hh
