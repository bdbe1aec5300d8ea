#include "engine/render/gl/LightSelection.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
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

}  // namespace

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
        float distance = DistanceToBox(box, l.position);
        if (distance >= l.range) continue;
        if (l.type == LightType::Spot && !ConeReaches(l, box)) continue;
        if (l.confined && !l.room.Intersects(box)) continue;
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
