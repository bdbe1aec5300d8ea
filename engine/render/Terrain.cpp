/*
 * Places a height map in the world: converts between world points and the normalised coordinates
 * of its TerrainData, and enters the component in the RenderWorld while it is enabled. The static
 * queries read that same registry, so a disabled terrain is not found.
 */
#include "engine/render/Terrain.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderWorld.h"

namespace hh {

void Terrain::Describe(TypeInfo<Terrain>& t) {
    t.Property("terrainData", &Terrain::terrainData, &Terrain::SetTerrainData)
        .Property("size", &Terrain::size, &Terrain::SetSize)
        .Property("heightmapResolution", &Terrain::heightmapResolution, &Terrain::SetHeightmapResolution)
        .Property("treeInstances", &Terrain::treeInstances, &Terrain::SetTreeInstances);
}

void Terrain::OnEnable() {
    gameObject().runtime().Get<RenderWorld>().Add(*this);
}

void Terrain::OnDisable() {
    gameObject().runtime().Get<RenderWorld>().Remove(*this);
}

Terrain* Terrain::activeTerrain() {
    auto all = activeTerrains();
    return all.empty() ? nullptr : all.front();
}

std::vector<Terrain*> Terrain::activeTerrains() {
    RenderWorld* world = RenderWorld::Current();
    return world ? world->All<Terrain>() : std::vector<Terrain*>{};
}

std::shared_ptr<TerrainData> Terrain::terrainData() const {
    // Made on first use and then kept, so the inline setters and later reads share one object;
    // setting null data brings a fresh flat one at the next read.
    if (!data_) data_ = std::make_shared<TerrainData>();
    return data_;
}

void Terrain::SetTerrainData(std::shared_ptr<TerrainData> data) {
    data_ = std::move(data);
}

float Terrain::SampleHeight(Vector3 worldPosition) const {
    const TerrainData& d = *terrainData();
    Vector3 local = worldPosition - transform().position();
    Vector3 size = d.size();
    // A terrain at x = 10 that is 100 wide puts world x = 35 at u = 0.25; a side of zero length
    // gives 0 instead of a division by zero.
    float u = size.x > 0 ? local.x / size.x : 0;
    float v = size.z > 0 ? local.z / size.z : 0;
    return d.GetInterpolatedHeight(u, v);
}

Vector3 Terrain::TreeWorldPosition(const TreeInstance& tree) const {
    // The tree's own y sets its height, not the ground below it: (0.5, 0, 0.5) on a 100 x 30 x 100
    // terrain lies 50 along x and z, level with the terrain's position.
    return tree.position * terrainData()->size() + transform().position();
}

}  // namespace hh
