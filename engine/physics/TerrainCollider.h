#pragma once

#include <cstdint>
#include <vector>

#include "engine/physics/Collider.h"

namespace hh {

// Ground given as a height field: `columns` samples along x by `rows` along z, row by row, each
// sample from 0 to 1 of `size.y` metres. The field spans `size.x` by `size.z` metres from the
// transform's position towards +x and +z, and is hit from above.
class TerrainCollider : public Collider {
public:
    static void Describe(TypeInfo<TerrainCollider>& t);

    [[nodiscard]] Vector3 size() const { return size_; }
    void SetSize(Vector3 s) { SetShapeField(size_, s); }

    // `heights` holds columns x rows samples (at least 2 x 2); a grid that does not add up
    // stands for flat ground at the transform's height.
    void SetHeights(int columns, int rows, std::vector<float> heights);
    [[nodiscard]] const std::vector<float>& heights() const { return heights_; }
    [[nodiscard]] int columns() const { return columns_; }
    [[nodiscard]] int rows() const { return rows_; }
    [[nodiscard]] bool valid() const;
    // The ground height in world space under a world position, or the transform's height off
    // the field.
    [[nodiscard]] float SampleHeight(Vector3 worldPosition) const;

    [[nodiscard]] ColliderShape Shape() const override;

private:
    // Scene fields: the samples as one list, its row length as `columns`.
    [[nodiscard]] std::vector<float> heightList() const { return heights_; }
    void SetHeightList(std::vector<float> h);
    [[nodiscard]] int columnCount() const { return columns_; }
    void SetColumnCount(int c);

    Vector3 size_{100, 10, 100};
    std::vector<float> heights_ = std::vector<float>(4, 0.0f);
    int columns_ = 2;
    int rows_ = 2;
    std::uint32_t version_ = 0;
};

}  // namespace hh
