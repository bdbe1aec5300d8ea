/*
 * Keeps a grid of height samples and presents it as a terrain shape, falling back to a flat 2 x 2
 * grid when the counts do not match. Setters that change the grid raise version_ and then report
 * the change. SampleHeight works from the same Shape as the collision side, so both see the same
 * fallback and scale.
 */
#include "engine/physics/TerrainCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace hh {

void TerrainCollider::Describe(TypeInfo<TerrainCollider>& t) {
    t.Base<Collider>()
        .Property("size", &TerrainCollider::size, &TerrainCollider::SetSize)
        .Property("columns", &TerrainCollider::columnCount, &TerrainCollider::SetColumnCount)
        .Property("heights", &TerrainCollider::heightList, &TerrainCollider::SetHeightList);
}

void TerrainCollider::SetHeights(int columns, int rows, std::vector<float> heights) {
    columns_ = columns;
    rows_ = rows;
    heights_ = std::move(heights);
    ++version_;
    ShapeChanged();
}

void TerrainCollider::SetHeightList(std::vector<float> h) {
    const int c = std::max(columns_, 1);
    // Whole rows only: 7 samples in 3 columns give 2 rows, which valid() then rejects. The count
    // is taken before `h` is moved from.
    const int rows = static_cast<int>(h.size()) / c;
    SetHeights(c, rows, std::move(h));
}

void TerrainCollider::SetColumnCount(int c) {
    // The scene may give the columns before or after the samples; the list is split again.
    columns_ = std::max(c, 1);
    // Twelve samples first split into 2 columns and 6 rows become 3 rows once the columns are set
    // to 4.
    rows_ = static_cast<int>(heights_.size()) / columns_;
    ++version_;
    ShapeChanged();
}

bool TerrainCollider::valid() const {
    return columns_ >= 2 && rows_ >= 2 && heights_.size() == static_cast<std::size_t>(columns_) * rows_;
}

ColliderShape TerrainCollider::Shape() const {
    const Vector3 scale = glm::abs(transform().lossyScale());
    ColliderShape s;
    s.kind = ColliderShape::Kind::Terrain;
    s.center = center() * scale;
    // A grid that does not add up stands for flat ground.
    static const std::vector<float> flat(4, 0.0f);
    const bool ok = valid();
    // The shape borrows the samples, so it must not outlive this collider. The address stays the
    // same when samples are replaced; heightsVersion is what shows the change.
    s.heights = ok ? &heights_ : &flat;
    s.columns = ok ? columns_ : 2;
    s.rows = ok ? rows_ : 2;
    s.heightsVersion = version_;
    // Size is divided by the gaps between samples: 100 metres over 5 columns is a step of 25.
    s.scale = Vector3(size_.x / static_cast<float>(s.columns - 1), size_.y,
                      size_.z / static_cast<float>(s.rows - 1)) *
              scale;
    return s;
}

float TerrainCollider::SampleHeight(Vector3 worldPosition) const {
    const ColliderShape s = Shape();
    const Transform& t = transform();
    Vector3 local = glm::inverse(t.rotation()) * (worldPosition - t.position()) - s.center;
    const int columns = s.columns, rows = s.rows;
    float fx = s.scale.x > 0 ? std::clamp(local.x / s.scale.x, 0.0f, static_cast<float>(columns - 1)) : 0;
    float fz = s.scale.z > 0 ? std::clamp(local.z / s.scale.z, 0.0f, static_cast<float>(rows - 1)) : 0;
    // Stops one short of the last sample so that x0 + 1 and z0 + 1 exist. On the far edge of 5
    // columns, fx is 4, x0 is 3 and tx is 1.
    int x0 = std::min(static_cast<int>(fx), columns - 2), z0 = std::min(static_cast<int>(fz), rows - 2);
    float tx = fx - static_cast<float>(x0), tz = fz - static_cast<float>(z0);
    auto h = [&](int x, int z) { return (*s.heights)[static_cast<std::size_t>(z * columns + x)]; };
    // The same split of each cell into two triangles as the collision surface.
    float y = tx + tz <= 1 ? h(x0, z0) + (h(x0 + 1, z0) - h(x0, z0)) * tx + (h(x0, z0 + 1) - h(x0, z0)) * tz
                           : h(x0 + 1, z0 + 1) + (h(x0, z0 + 1) - h(x0 + 1, z0 + 1)) * (1 - tx) +
                                 (h(x0 + 1, z0) - h(x0 + 1, z0 + 1)) * (1 - tz);
    return (t.position() + t.rotation() * (s.center + Vector3(0, y * s.scale.y, 0))).y;
}

}  // namespace hh
