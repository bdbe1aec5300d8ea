#pragma once

#include <cmath>
#include <vector>

#include "engine/core/Types.h"

namespace hh::test {

// Hand-made bake input: axis-aligned boxes as world-space triangles.
struct TriangleSoup {
    std::vector<Vector3> vertices;
    std::vector<int> indices;

    TriangleSoup& Box(Vector3 center, Vector3 size) {
        const Vector3 h = size * 0.5f;
        const int base = static_cast<int>(vertices.size());
        for (int i = 0; i < 8; ++i)
            vertices.push_back(center + Vector3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z));
        static constexpr int kFaces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6},
                                              {0, 1, 4}, {1, 5, 4}, {2, 6, 3}, {3, 6, 7},
                                              {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
        for (const auto& f : kFaces)
            for (int k : f) indices.push_back(base + k);
        return *this;
    }
    TriangleSoup& Add(const TriangleSoup& other) {
        const int base = static_cast<int>(vertices.size());
        vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
        for (int i : other.indices) indices.push_back(base + i);
        return *this;
    }
    // A floor whose top is at y = `top`, centred on (x, z).
    TriangleSoup& Floor(float x, float z, float width, float depth, float top = 0) {
        return Box({x, top - 0.1f, z}, {width, 0.2f, depth});
    }
    // One triangle-pair slab tilted about the x axis: a ramp rising `rise` over `run` along +z.
    TriangleSoup& Ramp(float x, float z0, float width, float run, float rise, float baseY = 0) {
        const int base = static_cast<int>(vertices.size());
        vertices.push_back({x - width / 2, baseY, z0});
        vertices.push_back({x + width / 2, baseY, z0});
        vertices.push_back({x - width / 2, baseY + rise, z0 + run});
        vertices.push_back({x + width / 2, baseY + rise, z0 + run});
        for (int k : {0, 2, 1, 1, 2, 3}) indices.push_back(base + k);
        return *this;
    }
};

// Whether `p` lies inside the box, grown by `margin` across x and z.
inline bool InsideBoxXZ(Vector3 p, Vector3 center, Vector3 size, float margin = 0) {
    return std::abs(p.x - center.x) < size.x / 2 + margin && std::abs(p.z - center.z) < size.z / 2 + margin;
}

}  // namespace hh::test
