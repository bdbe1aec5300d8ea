#pragma once

#include <array>
#include <string>
#include <utility>

#include "engine/core/Value.h"

namespace hh {

// Axes a RigidBody may not move along or turn about, in world space. Flags combine with `|`.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
    return static_cast<RigidbodyConstraints>(~static_cast<int>(a) &
                                             static_cast<int>(RigidbodyConstraints::FreezeAll));
}
// Whether every flag of `flags` is set in `c`.
constexpr bool HasAll(RigidbodyConstraints c, RigidbodyConstraints flags) {
    return (c & flags) == flags;
}

// Names in scene files: "None", "FreezeAll", or a list of these names (single axes or the
// FreezePosition / FreezeRotation groups).
constexpr auto EnumEntries(RigidbodyConstraints) {
    using C = RigidbodyConstraints;
    return std::array{std::pair{C::None, "None"},
                      std::pair{C::FreezePositionX, "FreezePositionX"},
                      std::pair{C::FreezePositionY, "FreezePositionY"},
                      std::pair{C::FreezePositionZ, "FreezePositionZ"},
                      std::pair{C::FreezeRotationX, "FreezeRotationX"},
                      std::pair{C::FreezeRotationY, "FreezeRotationY"},
                      std::pair{C::FreezeRotationZ, "FreezeRotationZ"},
                      std::pair{C::FreezePosition, "FreezePosition"},
                      std::pair{C::FreezeRotation, "FreezeRotation"},
                      std::pair{C::FreezeAll, "FreezeAll"}};
}

// A scene value for constraints: a name ("None", "FreezeAll", "FreezePositionY", ...) or a list
// of names, which combine.
template <>
struct FieldCodec<RigidbodyConstraints> : detail::PlainCopy<RigidbodyConstraints> {
    static std::string Kind() { return "constraint name or list of constraint names"; }
    static void Read(RigidbodyConstraints& out, const Json& v, ValueContext&) {
        auto one = [](const Json& name) {
            if (name.is_string())
                for (auto& [value, n] : EnumEntries(RigidbodyConstraints{}))
                    if (name.get<std::string>() == n) return value;
            detail::Expected("a constraint name (None, FreezeAll, FreezePositionX, ...)", name);
        };
        if (!v.is_array()) {
            out = one(v);
            return;
        }
        RigidbodyConstraints all = RigidbodyConstraints::None;
        for (const Json& name : v) all = all | one(name);
        out = all;
    }
    static Json Write(const RigidbodyConstraints& v, ValueContext&) {
        for (auto& [value, n] : EnumEntries(RigidbodyConstraints{}))
            if (value == v) return n;
        Json list = Json::array();
        for (auto& [value, n] : EnumEntries(RigidbodyConstraints{})) {
            int bits = static_cast<int>(value);
            if (bits != 0 && (bits & (bits - 1)) == 0 && HasAll(v, value)) list.push_back(n);
        }
        return list;
    }
};

// How AddForce and AddTorque read their vector: a force (newtons, over the step), an
// acceleration (m/s², whatever the mass), an impulse (N·s, at once) or a velocity change (m/s, at
// once, whatever the mass). Torques alike, in N·m and rad/s.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

constexpr auto EnumEntries(ForceMode) {
    return std::array{
        std::pair{ForceMode::Force, "Force"}, std::pair{ForceMode::Acceleration, "Acceleration"},
        std::pair{ForceMode::Impulse, "Impulse"}, std::pair{ForceMode::VelocityChange, "VelocityChange"}};
}

}  // namespace hh
