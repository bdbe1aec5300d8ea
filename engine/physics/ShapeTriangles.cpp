/*
 * Turns collider shapes into triangles and works out the boxes around them. Append picks a helper
 * by the shape's kind; the helper takes the current vertex count as its base, pushes its points
 * and writes indices offset by that base, so several shapes can share the same two lists. Box,
 * rounded and terrain triangles are wound to face a given direction, while a mesh follows its own
 * index order. LocalBounds reads the shape itself, not these triangles, and Rotated carries such a
 * box into world space.
 */
#include "engine/physics/ShapeTriangles.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/physics/CollisionMesh.h"

namespace hh {
namespace {

// Coarse enough for a navigation bake, fine enough that a sphere reads as one.
constexpr int kSegments = 12;
constexpr int kRings = 6;  // from pole to pole; even, so that capsules split at the equator

// Adds a triangle wound so that its front (cross(b - a, c - a)) faces `outward`.
void AddFacing(std::vector<Vector3>& v, std::vector<int>& out, int a, int b, int c, Vector3 outward) {
    Vector3 n = glm::cross(v[b] - v[a], v[c] - v[a]);
    // A negative dot product means the front faces away from `outward`, and swapping two corners
    // reverses it. Callers may therefore pass corners in either order, but the direction must not
    // lie in the triangle's plane.
    if (glm::dot(n, outward) < 0) std::swap(b, c);
    out.insert(out.end(), {a, b, c});
}

void AppendBox(const ColliderShape& s, std::vector<Vector3>& v, std::vector<int>& out) {
    const int base = static_cast<int>(v.size());
    for (int i = 0; i < 8; ++i) {
        Vector3 corner((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
        v.push_back(s.center + corner * s.halfExtents);
    }
    // Each face: the four corners whose bit `axis` equals `side`, in cyclic order.
    for (int axis = 0; axis < 3; ++axis) {
        const int u = 1 << ((axis + 1) % 3), w = 1 << ((axis + 2) % 3);
        for (int side = 0; side < 2; ++side) {
            const int fixed = side ? (1 << axis) : 0;
            // For axis 0 and side 1, fixed is 1, u is 2 and w is 4, giving corners 1, 3, 7, 5.
            // Neighbours differ in one bit, so the quad follows the face's edges.
            const int quad[4] = {fixed, fixed | u, fixed | u | w, fixed | w};
            Vector3 outward(0);
            outward[axis] = side ? 1.0f : -1.0f;
            AddFacing(v, out, base + quad[0], base + quad[1], base + quad[2], outward);
            AddFacing(v, out, base + quad[0], base + quad[2], base + quad[3], outward);
        }
    }
}

// A latitude-longitude sphere around `axis`; a capsule is one whose two halves are pushed apart
// by `halfSegment`, the equator ring doubled so that the cylinder joins them.
void AppendRounded(const ColliderShape& s, float halfSegment, std::vector<Vector3>& v,
                   std::vector<int>& out) {
    const int axis = s.kind == ColliderShape::Kind::Capsule ? s.axis : 1;
    const int u = (axis + 1) % 3, w = (axis + 2) % 3;
    auto point = [&](float polar, float azimuth, float shift) {
        Vector3 p(0);
        p[axis] = std::cos(polar) * s.radius + shift;
        p[u] = std::sin(polar) * std::cos(azimuth) * s.radius;
        p[w] = std::sin(polar) * std::sin(azimuth) * s.radius;
        return s.center + p;
    };
    const int base = static_cast<int>(v.size());
    v.push_back(point(0, 0, halfSegment));
    // Rings 1..kRings-1; the equator (kRings / 2) appears once per half.
    std::vector<int> ringStart;
    for (int r = 1; r < kRings; ++r) {
        const float polar = std::numbers::pi_v<float> * static_cast<float>(r) / kRings;
        // With kRings at 6, ring 3 is the equator. A capsule gets it twice, shifted up and then
        // down, so it has 6 rings against a sphere's 5. Doubling it at a zero halfSegment would
        // leave a band of zero-area triangles.
        const int copies = (halfSegment > 0 && r == kRings / 2) ? 2 : 1;
        for (int c = 0; c < copies; ++c) {
            const float shift = (r < kRings / 2 || (r == kRings / 2 && c == 0)) ? halfSegment : -halfSegment;
            ringStart.push_back(static_cast<int>(v.size()));
            for (int k = 0; k < kSegments; ++k)
                v.push_back(
                    point(polar, 2 * std::numbers::pi_v<float> * static_cast<float>(k) / kSegments, shift));
        }
    }
    const int bottom = static_cast<int>(v.size());
    v.push_back(point(std::numbers::pi_v<float>, 0, -halfSegment));

    // Outward from the axis segment, for winding.
    auto outwardOf = [&](Vector3 p) {
        // Taking away the nearest point of the axis segment leaves a purely radial direction along
        // the cylinder and one from the cap's centre at the ends. With halfSegment 0.5, an axis
        // offset of 0.8 becomes 0.3 and one of 0.2 becomes 0.
        Vector3 q = p - s.center;
        q[axis] = q[axis] > halfSegment ? q[axis] - halfSegment
                                        : (q[axis] < -halfSegment ? q[axis] + halfSegment : 0);
        return q;
    };
    auto tri = [&](int a, int b, int c) {
        AddFacing(v, out, a, b, c, outwardOf((v[a] + v[b] + v[c]) / 3.0f));
    };
    // Fans close the two poles; k1 wraps from 11 to 0, so the last segment joins the first without
    // repeated vertices.
    for (int k = 0; k < kSegments; ++k) {
        const int k1 = (k + 1) % kSegments;
        tri(base, ringStart.front() + k, ringStart.front() + k1);
        tri(bottom, ringStart.back() + k1, ringStart.back() + k);
    }
    // Joins each ring to the next one pushed, two triangles per segment. The band between a
    // capsule's two equator copies is its cylinder wall, so the order of ringStart matters.
    for (std::size_t r = 0; r + 1 < ringStart.size(); ++r) {
        for (int k = 0; k < kSegments; ++k) {
            const int k1 = (k + 1) % kSegments;
            const int a = ringStart[r] + k, b = ringStart[r] + k1;
            const int c = ringStart[r + 1] + k, d = ringStart[r + 1] + k1;
            tri(a, c, d);
            tri(a, d, b);
        }
    }
}

void AppendMesh(const ColliderShape& s, std::vector<Vector3>& v, std::vector<int>& out) {
    if (!s.mesh) return;
    const int base = static_cast<int>(v.size());
    for (Vector3 p : s.mesh->vertices) v.push_back(s.center + p * s.scale);
    const int n = static_cast<int>(s.mesh->vertices.size());
    const auto& t = s.mesh->triangles;
    // A mirroring scale turns the faces round; the winding is turned back.
    const bool mirrored = s.scale.x * s.scale.y * s.scale.z < 0;
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        // An index outside the mesh would, once base is added, reach another shape's vertices or
        // run past the list. Only that triangle is dropped; the loop condition also ignores one or
        // two leftover indices at the end.
        if (t[i] < 0 || t[i + 1] < 0 || t[i + 2] < 0 || t[i] >= n || t[i + 1] >= n || t[i + 2] >= n) continue;
        if (mirrored)
            out.insert(out.end(), {base + t[i], base + t[i + 2], base + t[i + 1]});
        else
            out.insert(out.end(), {base + t[i], base + t[i + 1], base + t[i + 2]});
    }
}

void AppendTerrain(const ColliderShape& s, std::vector<Vector3>& v, std::vector<int>& out) {
    if (!s.heights || s.columns < 2 || s.rows < 2) return;
    if (s.heights->size() < static_cast<std::size_t>(s.columns) * static_cast<std::size_t>(s.rows)) return;
    const int base = static_cast<int>(v.size());
    for (int z = 0; z < s.rows; ++z)
        for (int x = 0; x < s.columns; ++x)
            v.push_back(s.center +
                        Vector3(static_cast<float>(x) * s.scale.x,
                                (*s.heights)[static_cast<std::size_t>(z * s.columns + x)] * s.scale.y,
                                static_cast<float>(z) * s.scale.z));
    const Vector3 up(0, 1, 0);
    for (int z = 0; z + 1 < s.rows; ++z) {
        for (int x = 0; x + 1 < s.columns; ++x) {
            // Here a and b are neighbours along x, and c and d lie one row further on. Both
            // triangles share the diagonal b-c, which TerrainCollider::SampleHeight relies on too,
            // so the two must change together.
            const int a = base + z * s.columns + x, b = a + 1, c = a + s.columns, d = c + 1;
            AddFacing(v, out, a, c, b, up);
            AddFacing(v, out, b, c, d, up);
        }
    }
}

}  // namespace

void ShapeTriangles::Append(const ColliderShape& shape, std::vector<Vector3>& vertices,
                            std::vector<int>& indices) {
    switch (shape.kind) {
        case ColliderShape::Kind::Box:
            AppendBox(shape, vertices, indices);
            break;
        case ColliderShape::Kind::Sphere:
            AppendRounded(shape, 0, vertices, indices);
            break;
        case ColliderShape::Kind::Capsule:
            // The height includes both caps: height 2 and radius 0.5 leave a halfSegment of 0.5. A
            // height below twice the radius gives 0, and the capsule becomes a sphere.
            AppendRounded(shape, std::max(0.0f, shape.height * 0.5f - shape.radius), vertices, indices);
            break;
        case ColliderShape::Kind::Mesh:
            AppendMesh(shape, vertices, indices);
            break;
        case ColliderShape::Kind::Terrain:
            AppendTerrain(shape, vertices, indices);
            break;
    }
}

Bounds ShapeTriangles::LocalBounds(const ColliderShape& s) {
    switch (s.kind) {
        case ColliderShape::Kind::Box:
            return {s.center, s.halfExtents};
        case ColliderShape::Kind::Sphere:
            return {s.center, Vector3(s.radius)};
        case ColliderShape::Kind::Capsule: {
            Vector3 e(s.radius);
            // Equals the halfSegment passed to AppendRounded plus the radius.
            e[s.axis] = std::max(s.radius, s.height * 0.5f);
            return {s.center, e};
        }
        case ColliderShape::Kind::Mesh: {
            if (!s.mesh || s.mesh->vertices.empty()) return {s.center, Vector3(0)};
            Vector3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
            for (Vector3 p : s.mesh->vertices) {
                // Points are scaled before they are compared, because a negative scale swaps the
                // lowest and highest vertex.
                lo = glm::min(lo, p * s.scale);
                hi = glm::max(hi, p * s.scale);
            }
            return Bounds::FromMinMax(s.center + lo, s.center + hi);
        }
        case ColliderShape::Kind::Terrain: {
            float lo = 0, hi = 0;
            if (s.heights && !s.heights->empty()) {
                auto [mn, mx] = std::minmax_element(s.heights->begin(), s.heights->end());
                lo = *mn * s.scale.y;
                hi = *mx * s.scale.y;
            }
            Vector3 far(static_cast<float>(std::max(0, s.columns - 1)) * s.scale.x, hi,
                        static_cast<float>(std::max(0, s.rows - 1)) * s.scale.z);
            return Bounds::FromMinMax(s.center + Vector3(0, lo, 0), s.center + far);
        }
    }
    return {};
}

// Sums the absolute share of each turned local axis, which gives the new half size without
// visiting eight corners. A cube of half size 1 turned 45 degrees about y gets about 1.41 on x and
// z, and 1 on y. The result encloses the turned box, so it can be looser than the shape inside.
Bounds ShapeTriangles::Rotated(const Bounds& local, Vector3 position, Quaternion rotation) {
    glm::mat3 r = glm::mat3_cast(rotation);
    Vector3 e(0);
    for (int col = 0; col < 3; ++col) e += glm::abs(r[col]) * local.extents[col];
    return {position + rotation * local.center, e};
}

}  // namespace hh
