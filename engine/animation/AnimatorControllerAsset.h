#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/animation/AnimationEvent.h"
#include "engine/core/Asset.h"
#include "engine/core/Types.h"
#include "engine/core/Value.h"

namespace hh {

// The name hash of animation states: 32-bit FNV-1a of the UTF-8 bytes, read as a signed
// integer. Layer 0's states are named "Base Layer.<state>" in full.
constexpr int AnimatorNameHash(std::string_view text) {
    std::uint32_t h = 2166136261u;
    for (char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

enum class AnimatorParameterType { Bool, Float, Int, Trigger };
constexpr auto EnumEntries(AnimatorParameterType) {
    return std::array{
        std::pair{AnimatorParameterType::Bool, "bool"}, std::pair{AnimatorParameterType::Float, "float"},
        std::pair{AnimatorParameterType::Int, "int"}, std::pair{AnimatorParameterType::Trigger, "trigger"}};
}

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };
constexpr auto EnumEntries(AnimatorConditionMode) {
    return std::array{std::pair{AnimatorConditionMode::If, "if"},
                      std::pair{AnimatorConditionMode::IfNot, "ifNot"},
                      std::pair{AnimatorConditionMode::Greater, "greater"},
                      std::pair{AnimatorConditionMode::Less, "less"},
                      std::pair{AnimatorConditionMode::Equals, "equals"},
                      std::pair{AnimatorConditionMode::NotEqual, "notEqual"}};
}

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    double defaultValue = 0;  // bools and triggers as 0 or 1
};

struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

struct AnimatorState {
    std::string name;
    float length = 1;  // seconds of one pass of its clip at speed 1; > 0
    bool loop = false;
    float speed = 1;                     // >= 0
    Vector3 rootVelocity{0};             // metres per second of clip time, in the object's own axes
    std::vector<AnimationEvent> events;  // in time order
    int fullPathHash = 0;                // of "<layer>.<state>"
    int shortNameHash = 0;               // of "<state>"
};

inline constexpr int kAnyState = -1;

struct AnimatorTransition {
    int from = kAnyState;  // a state of the layer, or any state
    int to = 0;
    std::vector<AnimatorCondition> conditions;  // all must hold
    bool hasExitTime = false;
    // Normalised time of `from` at which it may leave: below 1 on every loop, else once reached.
    float exitTime = 1;
    float duration = 0;  // seconds of cross-fade; 0 switches at once
    float offset = 0;    // normalised time at which `to` starts
    // Only for transitions from any state: whether it may restart the state that is playing.
    bool canTransitionToSelf = false;
};

struct AnimatorLayer {
    std::string name;
    float weight = 1;
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;  // in the order they are tried

    // The state by its name or its full "<layer>.<state>" name; -1 when none.
    [[nodiscard]] int FindState(std::string_view name) const;
};

// An animation controller (content/animation/*.json): parameters, and layers of states with the
// transitions between them. docs/animation-audio.md describes the file. It holds no playback
// state; each AnimationController playing it keeps its own.
class AnimatorControllerAsset final : public Asset {
public:
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;  // at least one

    [[nodiscard]] const AnimatorParameter* FindParameter(std::string_view name) const;
    [[nodiscard]] int FindLayer(std::string_view name) const;

    // Null with `error` (naming the offending key) when the description is bad.
    static std::shared_ptr<AnimatorControllerAsset> FromJson(const Json& description, std::string& error);
    static std::shared_ptr<AnimatorControllerAsset> LoadFile(const std::string& fullPath, std::string& error);
};

}  // namespace hh
