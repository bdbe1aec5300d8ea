/*
 * Stores a square grid of normalised heights in one row-major array, with edits by block,
 * interpolated reads, conversion to a mesh and loading from JSON. Heights stay in 0..1 and are
 * multiplied by the size's y only when read in metres or built into a mesh, so resizing never
 * touches the samples. The array must hold resolution squared entries at all times, which is why
 * changing the resolution replaces it. Size, resolution and height setters raise the version;
 * edits to the public tree lists do not.
 */
#include "engine/render/TerrainData.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Mesh.h"

namespace hh {

// The resolution is declared before the heights and so is already set here: 33 x 33 gives 1089
// flat samples.
TerrainData::TerrainData() : heights_(static_cast<std::size_t>(resolution_) * resolution_, 0.0f) {}

void TerrainData::SetSize(Vector3 size) {
    // Negative sides become 0, taken axis by axis.
    size_ = glm::max(size, Vector3(0));
    ++version_;
}

void TerrainData::SetHeightmapResolution(int resolution) {
    // Two samples a side is the least that makes a cell: the mesh step divides by resolution - 1,
    // and interpolation reads a neighbour on each axis.
    resolution_ = std::clamp(resolution, 2, 4097);
    heights_.assign(static_cast<std::size_t>(resolution_) * resolution_, 0.0f);
    ++version_;
}

std::vector<std::vector<float>> TerrainData::GetHeights(int xBase, int yBase, int width, int height) const {
    std::vector<std::vector<float>> out;
    // The block is cut to the map, so its first entry may not be the base asked for: xBase = -2
    // with width 5 returns samples 0, 1 and 2. To write such a block back in place, pass the base
    // raised to 0.
    int x0 = std::max(xBase, 0), y0 = std::max(yBase, 0);
    int x1 = std::min(xBase + width, resolution_), y1 = std::min(yBase + height, resolution_);
    for (int y = y0; y < y1; ++y) {
        auto& row = out.emplace_back();
        for (int x = x0; x < x1; ++x) row.push_back(heights_[static_cast<std::size_t>(y) * resolution_ + x]);
    }
    return out;
}

void TerrainData::SetHeights(int xBase, int yBase, const std::vector<std::vector<float>>& heights) {
    ++version_;  // even for an empty block: writing one back is how callers ask for a refresh
    for (std::size_t r = 0; r < heights.size(); ++r) {
        // The position comes from the block's own indices, so a base below 0 skips leading rows
        // and keeps the rest aligned. Rows may differ in length.
        int y = yBase + static_cast<int>(r);
        if (y < 0 || y >= resolution_) continue;
        for (std::size_t c = 0; c < heights[r].size(); ++c) {
            int x = xBase + static_cast<int>(c);
            if (x < 0 || x >= resolution_) continue;
            heights_[static_cast<std::size_t>(y) * resolution_ + x] = std::clamp(heights[r][c], 0.0f, 1.0f);
        }
    }
}

float TerrainData::GetHeight(int x, int y) const {
    x = std::clamp(x, 0, resolution_ - 1);
    y = std::clamp(y, 0, resolution_ - 1);
    return heights_[static_cast<std::size_t>(y) * resolution_ + x];
}

float TerrainData::GetInterpolatedHeight(float u, float v) const {
    // Spans the gaps between samples, not the samples: with 33 a side, u = 0.1 gives 3.2, which is
    // a fifth of the way from sample 3 to sample 4.
    float fx = std::clamp(u, 0.0f, 1.0f) * (resolution_ - 1);
    float fy = std::clamp(v, 0.0f, 1.0f) * (resolution_ - 1);
    // Stops at the last cell so that x + 1 exists: at u = 1 with 33 samples, fx is 32, x is 31 and
    // tx is 1, which yields sample 32 exactly.
    int x = std::min(static_cast<int>(fx), resolution_ - 2);
    int y = std::min(static_cast<int>(fy), resolution_ - 2);
    float tx = fx - x, ty = fy - y;
    // Blends along x on the two rows that bound the point, then between those results along z.
    float low = GetHeight(x, y) + (GetHeight(x + 1, y) - GetHeight(x, y)) * tx;
    float high = GetHeight(x, y + 1) + (GetHeight(x + 1, y + 1) - GetHeight(x, y + 1)) * tx;
    return (low + (high - low) * ty) * size_.y;
}

std::shared_ptr<Mesh> TerrainData::BuildMesh() const {
    std::vector<Vector3> positions;
    std::vector<Vector2> uv;
    std::vector<int> indices;
    const float step = 1.0f / (resolution_ - 1);
    // Vertices go out in the same order as the samples, so that y * resolution + x below is also a
    // vertex index.
    for (int y = 0; y < resolution_; ++y) {
        for (int x = 0; x < resolution_; ++x) {
            positions.emplace_back(x * step * size_.x, GetHeight(x, y) * size_.y, y * step * size_.z);
            uv.emplace_back(x * step, y * step);
        }
    }
    // One cell fewer than samples on each axis: 33 samples make 32 x 32 cells, or 2048 triangles.
    for (int y = 0; y + 1 < resolution_; ++y) {
        for (int x = 0; x + 1 < resolution_; ++x) {
            // The cell's corner nearest the origin. With 3 samples a side, the first cell gives
            // triangles 0, 3, 1 and 3, 4, 1.
            int a = y * resolution_ + x;
            // Clockwise seen from above, so the faces point up.
            indices.insert(indices.end(),
                           {a, a + resolution_, a + 1, a + resolution_, a + resolution_ + 1, a + 1});
        }
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name.empty() ? "Terrain" : name;
    mesh->SetVertices(std::move(positions));
    mesh->SetUVs(std::move(uv));
    mesh->SetTriangles(std::move(indices));
    // Needs both the positions and the triangles, so it follows the setters.
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<TerrainData> TerrainData::FromJson(const Json& json, std::string& error) {
    if (!json.is_object()) {
        error = "a terrain file is an object {\"size\": ..., \"heightmapResolution\": ..., ...}";
        return nullptr;
    }
    auto data = std::make_shared<TerrainData>();
    auto& ctx = DefaultValueContext();
    // Held aside until every key has been read, then written in one go at the end.
    std::vector<std::vector<float>> heights;
    try {
        // The resolution first, since setting it clears the heights.
        if (auto r = json.find("heightmapResolution"); r != json.end()) {
            int resolution = 0;
            FieldCodec<int>::Read(resolution, *r, ctx);
            // Refused here because the setter would quietly clamp a bad value, and the file would
            // load with another resolution than it states.
            if (resolution < 2 || resolution > 4097) throw ValueError("heightmapResolution must be 2..4097");
            data->SetHeightmapResolution(resolution);
        }
        for (auto it = json.begin(); it != json.end(); ++it) {
            const std::string& key = it.key();
            try {
                if (key == "heightmapResolution") continue;
                if (key == "name") {
                    FieldCodec<std::string>::Read(data->name, it.value(), ctx);
                } else if (key == "size") {
                    Vector3 size;
                    FieldCodec<Vector3>::Read(size, it.value(), ctx);
                    data->SetSize(size);
                } else if (key == "heights") {
                    FieldCodec<std::vector<std::vector<float>>>::Read(heights, it.value(), ctx);
                    // Compared with the resolution already in force, the default 33 if the file
                    // gives none, so the position of "heights" among the keys does not matter.
                    if (heights.size() != static_cast<std::size_t>(data->resolution_))
                        throw ValueError("expected " + std::to_string(data->resolution_) + " rows");
                    for (const auto& row : heights)
                        if (row.size() != static_cast<std::size_t>(data->resolution_))
                            throw ValueError("expected " + std::to_string(data->resolution_) +
                                             " samples a row");
                } else if (key == "trees") {
                    FieldCodec<std::vector<TreeInstance>>::Read(data->treeInstances, it.value(), ctx);
                } else if (key == "treePrototypes") {
                    FieldCodec<std::vector<std::string>>::Read(data->treePrototypes, it.value(), ctx);
                } else {
                    throw ValueError("unknown key");
                }
            } catch (const ValueError& e) {
                // Adds the key in front, so that the outer handler can report where the value was
                // wrong.
                throw ValueError(key + ": " + e.what());
            }
        }
    } catch (const ValueError& e) {
        error = e.what();
        return nullptr;
    }
    // Clamps each sample to 0..1. Without "heights" the block is empty and the map stays flat.
    data->SetHeights(0, 0, heights);
    return data;
}

}  // namespace hh
