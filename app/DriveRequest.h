#pragma once

#include <charconv>
#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Types.h"
#include "engine/core/Value.h"

namespace hh::app {

// Answers keep their keys in the order written, "ok" first.
using Reply = nlohmann::ordered_json;

// Something wrong with a request; the message names the argument and what was wrong with it.
class RequestError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The arguments of one drive request, read with messages that say which argument was missing or
// of the wrong kind. Every reader throws RequestError.
class Request {
public:
    explicit Request(const Json& json) : json_(json) {}

    [[nodiscard]] bool Has(std::string_view key) const { return Find(key) != nullptr; }
    // The argument, or null when it was not given.
    [[nodiscard]] const Json* Find(std::string_view key) const {
        auto it = json_.find(key);
        return it == json_.end() ? nullptr : &*it;
    }
    [[nodiscard]] const Json& Need(std::string_view key) const {
        const Json* v = Find(key);
        if (!v) throw RequestError("missing \"" + std::string(key) + "\"");
        return *v;
    }

    [[nodiscard]] std::string String(std::string_view key) const {
        const Json& v = Need(key);
        if (!v.is_string()) throw RequestError(Quoted(key) + " must be a string, got " + JsonShort(v));
        return v.get<std::string>();
    }

    // An integer in [lo, hi]; a number with no fraction (3.0) counts as one.
    [[nodiscard]] int Int(std::string_view key, long long lo, long long hi) const {
        const Json& v = Need(key);
        bool fits = false;
        long long i = 0;
        if (v.is_number_integer() && !v.is_number_unsigned()) {
            i = v.get<long long>();
            fits = true;
        } else if (v.is_number_unsigned()) {
            fits = v.get<unsigned long long>() <= static_cast<unsigned long long>(hi);
            if (fits) i = static_cast<long long>(v.get<unsigned long long>());
        } else if (v.is_number_float()) {
            double d = v.get<double>();
            fits = std::isfinite(d) && d == std::floor(d) && d >= static_cast<double>(lo) &&
                   d <= static_cast<double>(hi);
            if (fits) i = static_cast<long long>(d);
        }
        if (!fits || i < lo || i > hi)
            throw RequestError(Quoted(key) + " must be an integer from " + std::to_string(lo) + " to " +
                               std::to_string(hi) + ", got " + JsonShort(v));
        return static_cast<int>(i);
    }

    // A finite number in [lo, hi].
    [[nodiscard]] double Number(std::string_view key, double lo, double hi) const {
        const Json& v = Need(key);
        if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < lo || v.get<double>() > hi)
            throw RequestError(Quoted(key) + " must be a number from " + Plain(lo) + " to " + Plain(hi) +
                               ", got " + JsonShort(v));
        return v.get<double>();
    }

    // [x, y] of numbers in float range.
    [[nodiscard]] Vector2 Vec2(std::string_view key) const {
        const Json& v = Need(key);
        Vector2 out{0};
        try {
            FieldCodec<Vector2>::Read(out, v, DefaultValueContext());
        } catch (const ValueError& e) {
            throw RequestError(Quoted(key) + ": " + e.what());
        }
        return out;
    }

    // Refuses keys the command does not take, so that a misspelt argument is not silently ignored.
    // "cmd" and "id" belong to every request.
    void CheckKeys(const std::vector<std::string_view>& allowed, bool allowCommon = true) const {
        for (auto it = json_.begin(); it != json_.end(); ++it) {
            const std::string& key = it.key();
            if (allowCommon && (key == "cmd" || key == "id")) continue;
            bool known = false;
            for (auto a : allowed) known = known || a == key;
            if (known) continue;
            std::string takes;
            for (auto a : allowed) takes += (takes.empty() ? "" : ", ") + Quoted(a);
            throw RequestError("unknown argument " + Quoted(key) + " (takes " +
                               (takes.empty() ? "none" : takes) + ")");
        }
    }
    void CheckKeys(std::initializer_list<std::string_view> allowed, bool allowCommon = true) const {
        CheckKeys(std::vector<std::string_view>(allowed), allowCommon);
    }

private:
    static std::string Plain(double d) {
        char text[32];
        return std::string(text, std::to_chars(text, text + sizeof text, d).ptr);
    }
    static std::string Quoted(std::string_view key) { return JsonShort(Json(std::string(key))); }

    const Json& json_;
};

}  // namespace hh::app
