#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Types.h"
#include "engine/render/Bounds.h"

namespace hh::gl {

// A vertex as the surface programs take it, in world space.
struct SurfaceVertex {
    Vector3 position{0};
    Vector3 normal{0, 1, 0};
    Vector2 uv{0};
};

// Triangles cut along the faces of a few boxes (the rooms of confined lights) and gathered into
// pieces, one piece for each set of boxes its triangles lie in. A surface that runs through
// several rooms is lit per pixel by every room's lamp, each tested against its room; drawn in
// pieces, each piece takes only the lamps of the rooms it lies in, with no test, and the image
// stays the same: the cuts run where the per-pixel test would have switched the light anyway.
//
// The cuts keep the surface watertight: a point on an edge that two triangles share is worked
// out from the edge's ends in the same order for both.
struct RoomSplit {
    struct Piece {
        int first = 0;  // index of its first index
        int count = 0;  // indices, three a triangle
        Bounds bounds;
        std::uint32_t rooms = 0;  // bit i: the piece lies in box i
    };
    std::vector<SurfaceVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<Piece> pieces;

    // The most boxes one split takes into account; later ones are left out.
    static constexpr int kMaxRooms = 32;

    // Cuts `triangles` (three vertices each, wound as given) along every face of `rooms` that
    // passes through one, leaving out triangles the cuts leave without area. A piece lies in a
    // box when its triangles' centres do, faces included.
    [[nodiscard]] static RoomSplit Cut(const std::vector<SurfaceVertex>& triangles,
                                       const std::vector<Bounds>& rooms);
};

}  // namespace hh::gl
