#pragma once

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/animation/AnimationEvent.h"
#include "engine/core/Asset.h"
#include "engine/core/Value.h"

namespace hh {

enum class ClipInterpolation { Linear, Step };
constexpr auto EnumEntries(ClipInterpolation) {
    return std::array{std::pair{ClipInterpolation::Linear, "linear"},
                      std::pair{ClipInterpolation::Step, "step"}};
}

struct ClipKey {
    float time = 0;  // seconds
    Json value;      // a number, a bool, a string or an array of numbers
};

// One property keyed over a clip's time: a registered field of a component (a light's
// "intensity", a transform's "localPosition"), a component's "enabled" flag, or, with no
// type, the object's "active" flag. The target is found by `path` from the animated object.
struct ClipCurve {
    std::string path;   // "/"-joined child names; empty: the animated object itself
    std::string type;   // the component's registered type name; empty: the object
    std::string field;  // the field, "enabled", or "active" (object)
    ClipInterpolation interpolation = ClipInterpolation::Linear;  // bools and strings always step
    std::vector<ClipKey> keys;  // in time order, at least one, values of one kind

    // The value at `time`: the first key's before it, the last key's after it, in between
    // interpolated (numbers and arrays of numbers) or held from the key before.
    [[nodiscard]] Json Sample(double time) const;
};

// A clip for ClipAnimation (content/animation/*.json with "curves"): a length, a loop flag,
// curves and events. docs/animation-audio.md describes the file.
class AnimationClipAsset final : public Asset {
public:
    std::string name;  // what Play(name) asks for; the file's name without extension by default
    float length = 1;  // seconds, > 0
    bool loop = false;
    std::vector<ClipCurve> curves;
    std::vector<AnimationEvent> events;

    static std::shared_ptr<AnimationClipAsset> FromJson(const Json& description, std::string defaultName,
                                                        std::string& error);
    static std::shared_ptr<AnimationClipAsset> LoadFile(const std::string& fullPath, std::string& error);
};

}  // namespace hh
