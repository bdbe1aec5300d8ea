#include "engine/render/gl/LightSelection.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vector_relational.hpp>
#include <limits>

namespace hh::gl {

namespace {

float DistanceToBox(const Bounds& box, Vector3 p) {
    Vector3 d = glm::max(glm::abs(p - box.center) - box.extents, Vector3(0));
    return glm::length(d);
}

// Whether a spot's cone can reach a box, tested against the sphere around the box.
bool ConeReaches(const SceneLight& light, const Bounds& box) {
    Vector3 toCentre = box.center - light.position;
    float distance = glm::length(toCentre);
    float radius = glm::length(box.extents);
    if (distance <= radius) return true;
    float half = glm::radians(std::clamp(light.spotAngle, 0.0f, 179.0f) * 0.5f);
    float angle =
        std::acos(std::clamp(glm::dot(toCentre / distance, glm::normalize(light.direction)), -1.0f, 1.0f));
    return angle - std::asin(std::min(radius / distance, 1.0f)) <= half;
}

// The room a confined light shines in, margin included.
Bounds LitRoom(const SceneLight& light) {
    return {light.room.center, light.room.extents + Vector3(kRoomMargin)};
}

// Whether a box reaches into a confined light's room. A box that only touches one of its faces
// (within rounding) stays out: a piece cut along that face lies on the other side.
bool MeetsRoom(const SceneLight& light, const Bounds& box) {
    constexpr float kTouch = 1e-3f;
    const Bounds room = LitRoom(light);
    const Vector3 d = glm::abs(box.center - room.center);
    const Vector3 e = box.extents + room.extents;
    for (int axis = 0; axis < 3; ++axis) {
        // Lying flat within the face itself still counts as inside.
        const float slack = box.extents[axis] > kTouch ? kTouch : 0.0f;
        if (d[axis] > e[axis] - slack) return false;
    }
    return true;
}

// Whether a point or spot light can reach a box at all, its room aside.
bool Reaches(const SceneLight& light, const Bounds& box) {
    if (light.type == LightType::Directional) return true;
    if (DistanceToBox(box, light.position) >= light.range) return false;
    return light.type != LightType::Spot || ConeReaches(light, box);
}

}  // namespace

bool WhollyInRoom(const SceneLight& light, const Bounds& box) {
    if (!light.confined) return false;
    // A box cut along the room's faces ends on them, give or take rounding.
    constexpr float kSlack = 1e-3f;
    const Bounds room = LitRoom(light);
    return glm::all(glm::greaterThanEqual(box.min(), room.min() - kSlack)) &&
           glm::all(glm::lessThanEqual(box.max(), room.max() + kSlack));
}

std::vector<Bounds> RoomsThrough(const std::vector<SceneLight>& lights, const Bounds& box) {
    std::vector<Bounds> rooms;
    for (const SceneLight& l : lights) {
        if (!l.confined || !MeetsRoom(l, box) || WhollyInRoom(l, box) || !Reaches(l, box)) continue;
        const Bounds room = LitRoom(l);
        // Lamps that share a room cut along the same faces.
        auto same = [&](const Bounds& b) { return b.center == room.center && b.extents == room.extents; };
        if (std::none_of(rooms.begin(), rooms.end(), same)) rooms.push_back(room);
    }
    return rooms;
}

float RangeAttenuation(float distance, float range) {
    if (range <= 0) return 0;
    float f = std::clamp(1 - (distance / range) * (distance / range), 0.0f, 1.0f);
    f *= f;
    return f * f;
}

std::vector<int> PickLights(const std::vector<SceneLight>& lights, const Bounds& box, int max) {
    struct Candidate {
        int index;
        float strength;
    };
    std::vector<Candidate> candidates;
    for (int i = 0; i < static_cast<int>(lights.size()); ++i) {
        const SceneLight& l = lights[i];
        float brightness = std::max({l.color.r, l.color.g, l.color.b});
        if (brightness <= 0) continue;
        if (l.type == LightType::Directional) {
            // Ahead of every local light, whatever its brightness.
            candidates.push_back({i, std::numeric_limits<float>::infinity()});
            continue;
        }
        if (!Reaches(l, box)) continue;
        float distance = DistanceToBox(box, l.position);
        if (l.confined && !MeetsRoom(l, box)) continue;
        candidates.push_back({i, brightness * RangeAttenuation(distance, l.range)});
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.strength > b.strength; });
    std::vector<int> out;
    for (const Candidate& c : candidates) {
        if (static_cast<int>(out.size()) >= max) break;
        out.push_back(c.index);
    }
    return out;
}

}  // namespace hh::gl
