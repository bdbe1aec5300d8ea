#include "engine/render/gl/RoomSplit.h"

#include <algorithm>
#include <glm/geometric.hpp>

namespace hh::gl {

namespace {

// A face of a box: the plane where coordinate `axis` is `at`.
struct Plane {
    int axis = 0;
    float at = 0;
};

// Twice a triangle's area below this (square metres) draws nothing.
constexpr float kNoArea = 1e-9f;

// The point where the plane crosses the edge from `below` (negative side) to `above`. Always
// worked out from the end below, so that two triangles sharing the edge get the same point.
SurfaceVertex Crossing(const SurfaceVertex& below, const SurfaceVertex& above, float dBelow, float dAbove,
                       const Plane& plane) {
    const float t = dBelow / (dBelow - dAbove);
    SurfaceVertex v;
    v.position = below.position + (above.position - below.position) * t;
    v.position[plane.axis] = plane.at;
    v.normal = below.normal + (above.normal - below.normal) * t;
    v.uv = below.uv + (above.uv - below.uv) * t;
    return v;
}

using Polygon = std::vector<SurfaceVertex>;

// Cuts a convex polygon in two along the plane; a polygon wholly on one side goes there whole.
void CutPolygon(const Polygon& polygon, const Plane& plane, std::vector<Polygon>& out) {
    bool anyBelow = false, anyAbove = false;
    for (const SurfaceVertex& v : polygon) {
        const float d = v.position[plane.axis] - plane.at;
        anyBelow |= d < 0;
        anyAbove |= d > 0;
    }
    if (!anyBelow || !anyAbove) {
        out.push_back(polygon);
        return;
    }
    Polygon below, above;
    const std::size_t n = polygon.size();
    for (std::size_t i = 0; i < n; ++i) {
        const SurfaceVertex& a = polygon[i];
        const SurfaceVertex& b = polygon[(i + 1) % n];
        const float da = a.position[plane.axis] - plane.at;
        const float db = b.position[plane.axis] - plane.at;
        // A vertex on the plane belongs to both halves.
        if (da <= 0) below.push_back(a);
        if (da >= 0) above.push_back(a);
        if ((da < 0 && db > 0) || (da > 0 && db < 0)) {
            SurfaceVertex x = da < 0 ? Crossing(a, b, da, db, plane) : Crossing(b, a, db, da, plane);
            below.push_back(x);
            above.push_back(x);
        }
    }
    out.push_back(std::move(below));
    out.push_back(std::move(above));
}

bool HasArea(const SurfaceVertex& a, const SurfaceVertex& b, const SurfaceVertex& c) {
    return glm::length(glm::cross(b.position - a.position, c.position - a.position)) > kNoArea;
}

}  // namespace

RoomSplit RoomSplit::Cut(const std::vector<SurfaceVertex>& triangles, const std::vector<Bounds>& rooms) {
    const int roomCount = std::min<int>(static_cast<int>(rooms.size()), kMaxRooms);
    std::vector<Plane> planes;
    for (int r = 0; r < roomCount; ++r) {
        const Vector3 lo = rooms[r].min(), hi = rooms[r].max();
        for (int axis = 0; axis < 3; ++axis) {
            planes.push_back({axis, lo[axis]});
            planes.push_back({axis, hi[axis]});
        }
    }

    // Each triangle cut by every plane through it, then gathered by the rooms its pieces lie in,
    // in the order the sets first appear.
    struct Gathered {
        std::uint32_t rooms;
        std::vector<SurfaceVertex> vertices;
    };
    std::vector<Gathered> gathered;
    std::vector<Polygon> polygons, next;
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        polygons.assign(1, Polygon{triangles[t], triangles[t + 1], triangles[t + 2]});
        for (const Plane& plane : planes) {
            next.clear();
            for (const Polygon& p : polygons) CutPolygon(p, plane, next);
            std::swap(polygons, next);
        }
        for (const Polygon& p : polygons) {
            if (p.size() < 3) continue;
            Vector3 centre(0);
            for (const SurfaceVertex& v : p) centre += v.position;
            centre /= static_cast<float>(p.size());
            std::uint32_t inside = 0;
            for (int r = 0; r < roomCount; ++r)
                if (rooms[r].Contains(centre)) inside |= 1u << r;
            auto group = std::find_if(gathered.begin(), gathered.end(),
                                      [&](const Gathered& g) { return g.rooms == inside; });
            if (group == gathered.end()) group = gathered.insert(gathered.end(), Gathered{inside, {}});
            // A convex polygon is a fan around its first corner.
            for (std::size_t i = 1; i + 1 < p.size(); ++i) {
                if (!HasArea(p[0], p[i], p[i + 1])) continue;
                group->vertices.insert(group->vertices.end(), {p[0], p[i], p[i + 1]});
            }
        }
    }

    RoomSplit split;
    for (Gathered& g : gathered) {
        if (g.vertices.empty()) continue;
        Piece piece;
        piece.first = static_cast<int>(split.indices.size());
        piece.count = static_cast<int>(g.vertices.size());
        piece.rooms = g.rooms;
        piece.bounds = Bounds::FromMinMax(g.vertices.front().position, g.vertices.front().position);
        for (const SurfaceVertex& v : g.vertices) {
            piece.bounds.Encapsulate(v.position);
            split.indices.push_back(static_cast<std::uint32_t>(split.vertices.size()));
            split.vertices.push_back(v);
        }
        split.pieces.push_back(piece);
    }
    return split;
}

}  // namespace hh::gl
