#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/TerrainData.h"

namespace hh {

// A height-mapped ground with trees, its corner (sample 0, 0) at its object's position and
// spreading along +x and +z; rotation and scale of the object are ignored. The shape is a
// TerrainData, shared when it comes from an asset; without one the terrain makes a flat one of its
// own. The active terrain is the first enabled one on an active object. Its collider is the
// TerrainCollider on the same object (physics).
//
// Scene fields: "terrainData" (asset), or the data inline: "size", "heightmapResolution",
// "treeInstances" (these change the terrain's data, so give them after any "terrainData").
class Terrain : public Component {
public:
    static void Describe(TypeInfo<Terrain>& t);

    void OnEnable() override;
    void OnDisable() override;

    static Terrain* activeTerrain();
    static std::vector<Terrain*> activeTerrains();

    // Never null.
    [[nodiscard]] std::shared_ptr<TerrainData> terrainData() const;
    void SetTerrainData(std::shared_ptr<TerrainData> data);

    // The ground's height under a world point, in metres above the terrain's own position (add
    // its y for a world height); the edge's height outside the terrain.
    [[nodiscard]] float SampleHeight(Vector3 worldPosition) const;
    // Where a tree stands in the world: its normalised position times the size, plus the
    // terrain's position.
    [[nodiscard]] Vector3 TreeWorldPosition(const TreeInstance& tree) const;

    [[nodiscard]] std::vector<TreeInstance> treeInstances() const { return terrainData()->treeInstances; }
    void SetTreeInstances(std::vector<TreeInstance> trees) {
        terrainData()->treeInstances = std::move(trees);
    }
    [[nodiscard]] Vector3 size() const { return terrainData()->size(); }
    void SetSize(Vector3 s) { terrainData()->SetSize(s); }
    [[nodiscard]] int heightmapResolution() const { return terrainData()->heightmapResolution(); }
    void SetHeightmapResolution(int r) { terrainData()->SetHeightmapResolution(r); }

private:
    mutable std::shared_ptr<TerrainData> data_;
};

}  // namespace hh
