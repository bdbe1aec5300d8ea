#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Types.h"
#include "engine/navigation/NavBakeSettings.h"

namespace hh {

// A baked walkable mesh, ready for NavMeshWorld to load: one tile in Detour's own format, kept as
// plain bytes so that no Detour type crosses the engine's headers.
struct NavMeshData {
    std::vector<std::uint8_t> tile;  // empty when the bake failed
    std::string error;               // why, when it failed
    NavBakeSettings settings;        // what it was baked for
    int polygonCount = 0;
    int vertexCount = 0;
    int gridWidth = 0;  // cells sampled across x and z
    int gridDepth = 0;

    [[nodiscard]] bool ok() const { return !tile.empty(); }
};

// Bakes a walkable mesh from world-space triangles with Recast: the triangles are sampled into
// columns of solid cells, the tops where an agent of the settings' size can stand (headroom,
// slope, step height, clearance from edges) are joined into regions and outlined as convex
// polygons. Triangles count from both sides, since collider surfaces need not be wound
// consistently. The whole area is one tile, which suits a house and its garden; a scene of more
// than 65,535 mesh vertices fails with a message.
class NavMeshBuilder {
public:
    // `indices` holds three vertex indices per triangle.
    [[nodiscard]] static NavMeshData Build(const std::vector<Vector3>& vertices,
                                           const std::vector<int>& indices, const NavBakeSettings& settings);
};

}  // namespace hh
