#pragma once

#include <cstddef>

#include "engine/core/Types.h"

namespace hh {

// The loops that move a mesh's vertex arrays by a matrix, for combining. Positions and normals
// are three floats each, back to back; every loop is one pass without branches inside, written so
// that the compiler turns it into vector code. Input and output never overlap.
//
// A placement is sorted first, so that each piece takes the cheapest loop that gives its result:
// an identity is a copy; a translation copies the normals; a rotation, a mirror or a uniform
// scale turns unit normals without normalising them again (their length cannot change); anything
// else (a non-uniform scale, a shear) turns the normals by the inverse transpose and normalises.
class VertexTransform {
public:
    enum class Kind { kIdentity, kTranslation, kRigid, kGeneral };

    // How far a rigid placement's columns may stray from equal length and right angles (relative
    // to the squared scale): matrices built from rotations in floats carry errors around 1e-7,
    // and a normal turned by one within this bound keeps its length to about 5e-6.
    static constexpr float kRigidTolerance = 1e-5f;

    explicit VertexTransform(const Matrix4& place);

    [[nodiscard]] Kind kind() const { return kind_; }

    // out = place * (in, 1), `count` positions.
    void Points(const Vector3* in, Vector3* out, std::size_t count) const;
    // `count` normals moved with the placement. `unitNormals` promises that every input normal is
    // of unit length or zero (see AreUnitOrZero); without it, or for a general placement, each is
    // normalised (a zero or non-finite result becomes zero).
    void Normals(const Vector3* in, Vector3* out, std::size_t count, bool unitNormals) const;

    // Normals() is a plain copy for normals of unit length or zero.
    [[nodiscard]] bool CopiesNormals(bool unitNormals) const {
        return unitNormals && (kind_ == Kind::kIdentity || kind_ == Kind::kTranslation);
    }

    // Every normal has length 1 (within the rigid tolerance) or is exactly zero.
    [[nodiscard]] static bool AreUnitOrZero(const Vector3* normals, std::size_t count);
    // Widens the box from `lo` to `hi` to hold `count` more positions.
    static void GrowBounds(const Vector3* positions, std::size_t count, Vector3& lo, Vector3& hi);

private:
    Kind kind_ = Kind::kGeneral;
    glm::mat3 linear_{1};
    Vector3 move_{0};
    // What turns normals: the linear part divided by its scale for a rigid placement, the inverse
    // transpose for a general one.
    glm::mat3 turn_{1};
};

}  // namespace hh
