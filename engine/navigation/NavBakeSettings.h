#pragma once

#include <string>

#include "engine/core/Value.h"

namespace hh {

// What the walkable mesh is baked for: the size and climbing ability of the agents that walk it,
// and how finely the scene is sampled. A scene gives them in its "settings" object (keys as the
// field names); any key left out keeps its default.
struct NavBakeSettings {
    float agentRadius = 0.5f;  // metres kept clear of walls and obstacles [Limit: > 0]
    float agentHeight = 2.0f;  // metres of headroom a walkable place needs [Limit: > 0]
    float stepHeight = 0.4f;   // metres an agent steps up or down without a ramp [Limit: >= 0]
    float maxSlope = 45.0f;    // degrees; steeper ground is not walkable [Limits: 0 <= value < 90]
    // Metres between samples across the ground. Doorways stay open when it divides agentRadius
    // (0.1 for a radius of 0.5); smaller is finer and slower. [Limits: 0.05 <= value <= 1]
    float cellSize = 0.1f;

    // The settings found in a scene's "settings" object; other keys there are ignored. Throws
    // ValueError naming the key when a value is not a number.
    static NavBakeSettings FromJson(const Json& settings);

    // Empty when the settings can be baked; otherwise what is wrong with them.
    [[nodiscard]] std::string Validate() const;
};

}  // namespace hh
