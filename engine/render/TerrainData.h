#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Types.h"
#include "engine/core/Value.h"

namespace hh {

class Mesh;

// A tree standing on a terrain. Its position is normalised: x and z run 0..1 across the terrain,
// y 0..1 up its height.
struct TreeInstance {
    Vector3 position{0};
    int prototypeIndex = 0;
    float widthScale = 1;
    float heightScale = 1;

    static void Describe(RecordInfo<TreeInstance>& r) {
        r.Field("position", &TreeInstance::position)
            .Field("prototypeIndex", &TreeInstance::prototypeIndex)
            .Field("widthScale", &TreeInstance::widthScale)
            .Field("heightScale", &TreeInstance::heightScale);
    }
};

// The shape of a terrain: its size in metres, a square height map of `heightmapResolution` ×
// `heightmapResolution` samples (each normalised 0..1 of the size's y) laid evenly over the size's
// x and z, and its trees. An asset from JSON:
//     {"size": [100, 30, 100], "heightmapResolution": 33, "heights": [[row z = 0], [row z = 1], ...],
//      "trees": [{"position": [0.5, 0, 0.5], "prototypeIndex": 0}], "treePrototypes":
//      ["templates/pine.json"]}
// or made in code. Sample [y][x] has x along the world x axis and y along the world z axis.
class TerrainData : public Asset {
public:
    TerrainData();

    std::string name;
    std::vector<TreeInstance> treeInstances;
    std::vector<std::string> treePrototypes;  // what each prototype index stands for (template paths)

    [[nodiscard]] Vector3 size() const { return size_; }
    void SetSize(Vector3 size);
    [[nodiscard]] int heightmapResolution() const { return resolution_; }
    // Resamples nothing: a new resolution starts flat. [Limits: 2 <= resolution <= 4097]
    void SetHeightmapResolution(int resolution);

    // A block of normalised heights, [row][column], starting at sample (xBase, yBase); parts
    // outside the map are left out, so the block may be smaller than asked for.
    [[nodiscard]] std::vector<std::vector<float>> GetHeights(int xBase, int yBase, int width,
                                                             int height) const;
    // Writes a block back at (xBase, yBase); values are clamped to 0..1, samples outside are skipped.
    void SetHeights(int xBase, int yBase, const std::vector<std::vector<float>>& heights);
    // One sample, normalised; clamped to the map's edge.
    [[nodiscard]] float GetHeight(int x, int y) const;
    // The height in metres at normalised coordinates (0..1 across x and z), interpolated.
    [[nodiscard]] float GetInterpolatedHeight(float u, float v) const;

    // Every sample, row after row (rows along z), as a TerrainCollider takes them.
    [[nodiscard]] const std::vector<float>& samples() const { return heights_; }
    // Bumped by every change of size or heights, so that a collider or the renderer can follow.
    [[nodiscard]] std::uint64_t version() const { return version_; }

    // The surface as a mesh in the terrain's local space (for colliders and drawing).
    [[nodiscard]] std::shared_ptr<Mesh> BuildMesh() const;

    static std::shared_ptr<TerrainData> FromJson(const Json& json, std::string& error);

private:
    Vector3 size_{100, 30, 100};
    int resolution_ = 33;
    std::vector<float> heights_;
    std::uint64_t version_ = 1;
};

}  // namespace hh
