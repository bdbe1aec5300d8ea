#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Types.h"

namespace hh {

// What combining needs to know about a mesh's normals, worked out once per version of the mesh:
// whether each is of unit length or zero (then a rotation need not normalise them again), and,
// when they take only a few distinct values (flat faces: boxes, walls, floors), those values and
// which of them each vertex has, so that a placement turns and normalises a handful of normals
// instead of one per vertex, with the very same arithmetic.
class NormalTable {
public:
    static constexpr std::size_t kMaxValues = 16;

    void Build(const std::vector<Vector3>& normals);

    [[nodiscard]] bool unit() const { return unit_; }
    // The distinct normals in first-met order (the same bits count as one); empty when there are
    // more than kMaxValues.
    [[nodiscard]] const std::vector<Vector3>& values() const { return values_; }
    // Per vertex, its normal's place in values(); empty with them.
    [[nodiscard]] const std::vector<std::uint8_t>& which() const { return which_; }

private:
    bool unit_ = false;
    std::vector<Vector3> values_;
    std::vector<std::uint8_t> which_;
};

}  // namespace hh
