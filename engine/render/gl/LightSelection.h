#pragma once

#include <vector>

#include "engine/core/Types.h"
#include "engine/render/Bounds.h"
#include "engine/render/Light.h"

namespace hh::gl {

// How many lights one draw takes into account.
inline constexpr int kMaxLightsPerDraw = 8;

// How far past its room's box a confined light still shines (metres), so that a wall's face on
// the box's boundary is lit. The surface programs test the same margin per pixel.
inline constexpr float kRoomMargin = 0.02f;

// A light as the renderer sees it in one frame.
struct SceneLight {
    LightType type = LightType::Directional;
    Vector3 position{0};
    Vector3 direction{0, 0, 1};  // where it shines (the light's forward)
    Vector3 color{1};            // colour × intensity
    float range = 10;
    float spotAngle = 30;       // full cone angle, degrees
    float innerSpotAngle = -1;  // full angle of full strength, degrees; negative: 80% of spotAngle
    bool confined = false;      // lights nothing outside `room`
    Bounds room;                // world space
};

// The lights that reach a box, at most `max` of them, for one draw: every directional light, then
// the point and spot lights whose range reaches the box (and, for spots, whose cone can, and for
// a light confined to a room, whose room with its margin reaches into the box, not merely touching
// it), brightest at the box first. Answers indices into `lights`.
[[nodiscard]] std::vector<int> PickLights(const std::vector<SceneLight>& lights, const Bounds& box,
                                          int max = kMaxLightsPerDraw);

// Whether a box lies wholly inside a confined light's room, margin included, so that a draw of it
// needs no per-pixel test of the room.
[[nodiscard]] bool WhollyInRoom(const SceneLight& light, const Bounds& box);

// The rooms (margin included) of the confined lights that reach a box without holding it whole:
// the rooms a draw of it would test per pixel, along whose faces it can be cut instead
// (RoomSplit).
[[nodiscard]] std::vector<Bounds> RoomsThrough(const std::vector<SceneLight>& lights, const Bounds& box);

// The part of a point or spot light's colour that arrives at `distance`: (1 - (d / range)²)⁴, full
// at the light, a third at half the range, nothing from the range on. The shaders use the same
// curve.
[[nodiscard]] float RangeAttenuation(float distance, float range);

}  // namespace hh::gl
