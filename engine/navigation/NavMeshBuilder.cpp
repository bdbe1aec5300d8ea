#include "engine/navigation/NavMeshBuilder.h"

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace hh {

namespace {

// Detour's default query filter passes only polygons with a flag set.
constexpr unsigned short kWalkableFlag = 1;
constexpr int kMaxVertsPerPolygon = 6;
// Past this many cells the intermediate fields take hundreds of megabytes.
constexpr long long kMaxCells = 2048LL * 2048LL;

// Recast reports its failures through the context's log; the last error becomes the message.
class BakeContext : public rcContext {
public:
    BakeContext() : rcContext(true) { enableTimer(false); }
    std::string lastError;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR) lastError.assign(msg, static_cast<std::size_t>(len));
    }
};

struct RecastFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, RecastFree>;

// Cell counts from metres. The small allowance keeps 0.5 / 0.1 from rounding up to 6 cells in
// float, which would narrow every doorway by a cell on each side.
int CellsUp(float metres, float cell) {
    return static_cast<int>(std::ceil(metres / cell - 1e-3f));
}
int CellsDown(float metres, float cell) {
    return static_cast<int>(std::floor(metres / cell + 1e-3f));
}

NavMeshData Fail(NavMeshData& out, std::string message) {
    out.tile.clear();
    out.error = std::move(message);
    return std::move(out);
}

}  // namespace

NavMeshData NavMeshBuilder::Build(const std::vector<Vector3>& vertices, const std::vector<int>& indices,
                                  const NavBakeSettings& settings) {
    NavMeshData out;
    out.settings = settings;
    if (std::string bad = settings.Validate(); !bad.empty()) return Fail(out, bad);
    if (vertices.empty() || indices.empty()) return Fail(out, "navigation bake: no geometry to bake");
    if (indices.size() % 3 != 0) return Fail(out, "navigation bake: the index count is not a multiple of 3");
    const int vertexCount = static_cast<int>(vertices.size());
    for (int i : indices)
        if (i < 0 || i >= vertexCount) return Fail(out, "navigation bake: a triangle index is out of range");

    // Configuration, in cells.
    rcConfig cfg;
    std::memset(&cfg, 0, sizeof(cfg));
    cfg.cs = settings.cellSize;
    cfg.ch = settings.cellSize * 0.5f;
    cfg.walkableSlopeAngle = settings.maxSlope;
    cfg.walkableHeight = std::max(3, CellsUp(settings.agentHeight, cfg.ch));
    cfg.walkableClimb = CellsDown(settings.stepHeight, cfg.ch);
    cfg.walkableRadius = CellsUp(settings.agentRadius, cfg.cs);
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = CellsUp(1.0f, cfg.cs * cfg.cs);    // islands under 1 m² are dropped
    cfg.mergeRegionArea = CellsUp(4.0f, cfg.cs * cfg.cs);  // regions under 4 m² join a neighbour
    cfg.maxVertsPerPoly = kMaxVertsPerPolygon;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;

    const float* verts = &vertices[0].x;
    const int* tris = indices.data();
    const int triCount = static_cast<int>(indices.size() / 3);
    for (const Vector3& v : vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            return Fail(out, "navigation bake: a vertex is not a finite position");
    rcCalcBounds(verts, vertexCount, cfg.bmin, cfg.bmax);
    // Counted in double before Recast counts them in int: geometry far out (a box at z = 3.4e38)
    // would overflow the int counts to a negative number that passes a guard on their product.
    const double across = (static_cast<double>(cfg.bmax[0]) - cfg.bmin[0]) / cfg.cs + 0.5;
    const double along = (static_cast<double>(cfg.bmax[2]) - cfg.bmin[2]) / cfg.cs + 0.5;
    if (!(across * along <= static_cast<double>(kMaxCells))) {
        char spans[64];
        std::snprintf(spans, sizeof spans, "%.4g x %.4g", std::floor(across), std::floor(along));
        return Fail(out, std::string("navigation bake: the geometry spans ") + spans +
                             " cells; use a larger cellSize");
    }
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    out.gridWidth = cfg.width;
    out.gridDepth = cfg.height;

    BakeContext ctx;
    auto failed = [&](const char* step) {
        return Fail(out, std::string("navigation bake: ") + step + " failed" +
                             (ctx.lastError.empty() ? "" : ": " + ctx.lastError));
    };

    // Sample the triangles into columns of solid cells; tops flat enough to walk are marked.
    RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return failed("creating the height field");
    const float walkableY = std::cos(glm::radians(settings.maxSlope));
    std::vector<unsigned char> areas(static_cast<std::size_t>(triCount), RC_NULL_AREA);
    for (int t = 0; t < triCount; ++t) {
        const Vector3& a = vertices[static_cast<std::size_t>(tris[t * 3])];
        const Vector3& b = vertices[static_cast<std::size_t>(tris[t * 3 + 1])];
        const Vector3& c = vertices[static_cast<std::size_t>(tris[t * 3 + 2])];
        Vector3 n = glm::cross(b - a, c - a);
        float len = glm::length(n);
        if (len > 1e-12f && std::abs(n.y) / len > walkableY)
            areas[static_cast<std::size_t>(t)] = RC_WALKABLE_AREA;
    }
    if (!rcRasterizeTriangles(&ctx, verts, vertexCount, tris, areas.data(), triCount, *solid,
                              cfg.walkableClimb))
        return failed("rasterising the triangles");

    // Keep only the places an agent fits: no low ceilings, no ledges, steps it can climb.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    // Open space above the solid cells, shrunk by the agent's radius.
    RecastPtr<rcCompactHeightfield> open(rcAllocCompactHeightfield());
    if (!open || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *open))
        return failed("building the open space");
    solid.reset();
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *open)) return failed("keeping clear of edges");

    // Regions by watershed: the best-shaped polygons for open rooms.
    if (!rcBuildDistanceField(&ctx, *open)) return failed("building the distance field");
    if (!rcBuildRegions(&ctx, *open, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return failed("building regions");

    // Outlines, convex polygons, and the detail mesh that follows the ground's height.
    RecastPtr<rcContourSet> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *open, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return failed("outlining regions");
    RecastPtr<rcPolyMesh> polys(rcAllocPolyMesh());
    if (!polys || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *polys))
        return failed("building polygons");
    RecastPtr<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
    if (!detail ||
        !rcBuildPolyMeshDetail(&ctx, *polys, *open, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail))
        return failed("building the detail mesh");
    if (polys->npolys == 0) return Fail(out, "navigation bake: no walkable surface in the geometry");
    if (polys->nverts >= 0xffff)
        return Fail(out, "navigation bake: " + std::to_string(polys->nverts) +
                             " vertices are too many for one tile; use a larger cellSize");

    for (int i = 0; i < polys->npolys; ++i)
        polys->flags[i] = polys->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;

    // Detour's tile.
    dtNavMeshCreateParams params;
    std::memset(&params, 0, sizeof(params));
    params.verts = polys->verts;
    params.vertCount = polys->nverts;
    params.polys = polys->polys;
    params.polyAreas = polys->areas;
    params.polyFlags = polys->flags;
    params.polyCount = polys->npolys;
    params.nvp = polys->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    params.walkableHeight = settings.agentHeight;
    params.walkableRadius = settings.agentRadius;
    params.walkableClimb = settings.stepHeight;
    std::memcpy(params.bmin, polys->bmin, sizeof(params.bmin));
    std::memcpy(params.bmax, polys->bmax, sizeof(params.bmax));
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) return failed("creating the Detour tile");
    out.tile.assign(data, data + size);
    dtFree(data);
    out.polygonCount = polys->npolys;
    out.vertexCount = polys->nverts;
    return out;
}

}  // namespace hh
