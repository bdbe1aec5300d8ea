#pragma once

#include <set>
#include <string>
#include <string_view>

#include "engine/core/Types.h"
#include "engine/core/Value.h"

namespace hh::animjson {

// Reads the keys of one JSON object of an animation file. Every error names where it is
// ("layers[0].states[2].length: expected a number, got \"x\"") and is thrown as a ValueError;
// `Done` rejects the keys nobody asked for, so a misspelt key is an error, not a silent default.
class Fields {
public:
    Fields(const Json& object, std::string where);

    [[nodiscard]] const Json* Find(std::string_view key);
    const Json& Required(std::string_view key);  // throws when absent
    std::string String(std::string_view key, std::string fallback);
    std::string RequiredString(std::string_view key);
    float Float(std::string_view key, float fallback);
    bool Bool(std::string_view key, bool fallback);
    Vector3 Vector(std::string_view key, Vector3 fallback);
    // An array under `key` (empty when the key is absent).
    const Json& Array(std::string_view key);

    [[nodiscard]] std::string Where(std::string_view key) const;
    [[nodiscard]] const std::string& where() const { return where_; }
    void Done() const;

private:
    const Json& object_;
    std::string where_;
    std::set<std::string, std::less<>> seen_;
};

[[noreturn]] void Fail(const std::string& where, std::string_view what);

// Parses a content file (comments allowed); false with `error` when it cannot be read or parsed.
bool ReadFile(const std::string& fullPath, Json& out, std::string& error);

}  // namespace hh::animjson
