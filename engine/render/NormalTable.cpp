/*
 * Splits a mesh's normals into a short list of distinct values and a per-vertex index into that
 * list, giving up on both when there are too many values.
 */
#include "engine/render/NormalTable.h"

#include <cstring>

#include "engine/render/VertexTransform.h"

namespace hh {

void NormalTable::Build(const std::vector<Vector3>& normals) {
    unit_ = VertexTransform::AreUnitOrZero(normals.data(), normals.size());
    values_.clear();
    which_.clear();
    which_.reserve(normals.size());
    for (const Vector3& n : normals) {
        // Bits, not ==: 0 and -0 may turn into different bits, and a NaN equals nothing.
        std::size_t k = 0;
        while (k < values_.size() && std::memcmp(&values_[k], &n, sizeof(Vector3)) != 0) ++k;
        if (k == values_.size()) {
            // A 17th distinct value ends the attempt. Both lists are emptied together, so indices
            // never remain without their values, while unit_ stays valid.
            if (k == kMaxValues) {
                values_.clear();
                which_.clear();
                which_.shrink_to_fit();
                return;
            }
            values_.push_back(n);
        }
        which_.push_back(static_cast<std::uint8_t>(k));
    }
}

}  // namespace hh
