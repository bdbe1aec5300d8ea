#pragma once

#include <array>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Types.h"

namespace hh {

enum class LightType { Directional, Point, Spot };
constexpr auto EnumEntries(LightType) {
    return std::array{std::pair{LightType::Directional, "Directional"}, std::pair{LightType::Point, "Point"},
                      std::pair{LightType::Spot, "Spot"}};
}

enum class LightShadows { None, Hard, Soft };
constexpr auto EnumEntries(LightShadows) {
    return std::array{std::pair{LightShadows::None, "None"}, std::pair{LightShadows::Hard, "Hard"},
                      std::pair{LightShadows::Soft, "Soft"}};
}

// A light at its object's transform: directional lights shine along the transform's forward from
// infinitely far; point lights in all directions up to `range` metres; spot lights along forward
// in a cone of `spotAngle` degrees (full angle) up to `range`, at full strength inside
// `innerSpotAngle` and fading out from there to the cone's edge. A light given a room (a box in
// world space) lights nothing outside it: a lamp stops at the walls of its room the way a shadow
// would stop it, at no cost beyond a box test. A disabled light gives no light.
class Light : public Component {
public:
    static void Describe(TypeInfo<Light>& t);

    LightType lightType = LightType::Directional;  // scene field "type"
    Color color{1, 1, 1, 1};
    float intensity = 1;
    float range = 10;
    float spotAngle = 30;
    // Full angle in degrees, 0 to spotAngle; negative (the default) means 80% of spotAngle. A
    // small inner angle gives a torch's soft-edged pool of light instead of a sharp disc.
    float innerSpotAngle = -1;
    // The box, in world space, outside which this light gives no light; a size with any component
    // at or below 0 (the default) leaves it unconfined. Directional lights ignore it.
    Vector3 roomCenter{0};
    Vector3 roomSize{0};
    [[nodiscard]] bool confined() const { return roomSize.x > 0 && roomSize.y > 0 && roomSize.z > 0; }
    LightShadows shadows = LightShadows::None;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace hh
