#pragma once

#include <optional>
#include <string_view>

namespace hh {

class SceneObject;

// The kit's way into the game's level manager, which it must not include: the active scene
// object named "GameManager", whose components are reached through the type registry by the
// names of their operations ("LevelComplete", "LevelFailed") and integer fields ("killCount",
// "totalKillCount"). A missing object, operation or field is no error; the calls report it.
class LevelManagerLink {
public:
    static constexpr std::string_view kObjectName = "GameManager";

    // The active "GameManager", or null.
    [[nodiscard]] static SceneObject* Find();
    // Calls the operation, without argument, on every component of `manager` that has it. An
    // exception it raises is logged like any hook's. False when no component has it.
    static bool Call(SceneObject& manager, std::string_view op);
    // The first component's integer field of that name; nullopt when none has one.
    [[nodiscard]] static std::optional<int> ReadInt(SceneObject& manager, std::string_view field);
    // Sets it on the first component that has it; false when none has.
    static bool WriteInt(SceneObject& manager, std::string_view field, int value);
};

}  // namespace hh
