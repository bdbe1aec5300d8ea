/*
 * Reads JSON objects key by key with type checks, and loads JSON files. A Fields object remembers
 * the keys it was asked for, so its reads must all come before Done, which throws on the first key
 * not among them. Wrong types and missing keys end in Fail as a ValueError carrying the path,
 * while ReadFile reports an unreadable or malformed file through its result and error text.
 */
#include "engine/animation/AnimationJson.h"

#include <fstream>
#include <sstream>

#include "engine/core/JsonReader.h"

namespace hh::animjson {

void Fail(const std::string& where, std::string_view what) {
    throw ValueError(where.empty() ? std::string(what) : where + ": " + std::string(what));
}

// Keeps only a reference to the object, which must outlive this reader.
Fields::Fields(const Json& object, std::string where) : object_(object), where_(std::move(where)) {
    if (!object_.is_object()) Fail(where_, "expected an object, got " + JsonShort(object_));
}

// With where_ "layers[0]" and key "weight" this gives "layers[0].weight"; at the root, where
// where_ is empty, just "weight".
std::string Fields::Where(std::string_view key) const {
    return where_.empty() ? std::string(key) : where_ + "." + std::string(key);
}

const Json* Fields::Find(std::string_view key) {
    // Recorded even when the key is absent. An optional key must therefore be looked up before
    // Done whether or not its value matters, or Done rejects it when present.
    seen_.emplace(key);
    auto it = object_.find(key);
    return it == object_.end() ? nullptr : &*it;
}

const Json& Fields::Required(std::string_view key) {
    const Json* v = Find(key);
    if (!v) Fail(where_, "missing key \"" + std::string(key) + "\"");
    return *v;
}

std::string Fields::String(std::string_view key, std::string fallback) {
    const Json* v = Find(key);
    if (!v) return fallback;
    if (!v->is_string()) Fail(Where(key), "expected a string, got " + JsonShort(*v));
    return v->get<std::string>();
}

std::string Fields::RequiredString(std::string_view key) {
    // Throws when the key is absent, so the fallback below is never returned. An empty string
    // still passes; callers that need text check for it.
    Required(key);
    return String(key, {});
}

float Fields::Float(std::string_view key, float fallback) {
    const Json* v = Find(key);
    if (!v) return fallback;
    try {
        return detail::ReadFloat(*v);
    } catch (const ValueError& e) {
        // The reader's message does not know the key, so it is thrown again with the path in
        // front.
        Fail(Where(key), e.what());
    }
}

bool Fields::Bool(std::string_view key, bool fallback) {
    const Json* v = Find(key);
    if (!v) return fallback;
    if (!v->is_boolean()) Fail(Where(key), "expected a bool, got " + JsonShort(*v));
    return v->get<bool>();
}

Vector3 Fields::Vector(std::string_view key, Vector3 fallback) {
    const Json* v = Find(key);
    if (!v) return fallback;
    Vector3 out = fallback;
    try {
        FieldCodec<Vector3>::Read(out, *v, DefaultValueContext());
    } catch (const ValueError& e) {
        Fail(Where(key), e.what());
    }
    return out;
}

const Json& Fields::Array(std::string_view key) {
    // Static, so the reference returned for an absent key stays valid after the call.
    static const Json empty = Json::array();
    const Json* v = Find(key);
    if (!v) return empty;
    if (!v->is_array()) Fail(Where(key), "expected an array, got " + JsonShort(*v));
    return *v;
}

void Fields::Done() const {
    for (auto it = object_.begin(); it != object_.end(); ++it)
        if (!seen_.contains(it.key())) Fail(where_, "unknown key \"" + it.key() + "\"");
}

bool ReadFile(const std::string& fullPath, Json& out, std::string& error) {
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) {
        error = "cannot open " + fullPath;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    try {
        // A parse error leaves out as it was, since the assignment is not reached.
        out = ParseJson(text.str());
    } catch (const Json::parse_error& e) {
        error = fullPath + ": " + e.what();
        return false;
    }
    return true;
}

}  // namespace hh::animjson
