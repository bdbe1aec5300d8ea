#include "engine/render/VertexTransform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/matrix.hpp>

namespace hh {

// The loops read positions and normals as plain floats, three a vertex.
static_assert(sizeof(Vector3) == 3 * sizeof(float), "a position is three floats, back to back");

namespace {

// The nine factors of a 3x3 matrix by row, so that the loops below read plain floats.
struct Rows {
    float m00, m01, m02, m10, m11, m12, m20, m21, m22;

    explicit Rows(const glm::mat3& m)
        : m00(m[0][0]),
          m01(m[1][0]),
          m02(m[2][0]),
          m10(m[0][1]),
          m11(m[1][1]),
          m12(m[2][1]),
          m20(m[0][2]),
          m21(m[1][2]),
          m22(m[2][2]) {}
};

// Whether the columns of `m` are of one length and at right angles; `scale` is that length.
bool IsRigid(const glm::mat3& m, float& scale) {
    const float xx = glm::dot(m[0], m[0]), yy = glm::dot(m[1], m[1]), zz = glm::dot(m[2], m[2]);
    const float squared = (xx + yy + zz) / 3;
    if (!(squared > 0) || !std::isfinite(squared)) return false;
    const float bound = VertexTransform::kRigidTolerance * squared;
    const bool sameLength =
        std::abs(xx - squared) <= bound && std::abs(yy - squared) <= bound && std::abs(zz - squared) <= bound;
    const bool square = std::abs(glm::dot(m[0], m[1])) <= bound && std::abs(glm::dot(m[1], m[2])) <= bound &&
                        std::abs(glm::dot(m[0], m[2])) <= bound;
    if (!sameLength || !square) return false;
    scale = std::sqrt(squared);
    return true;
}

}  // namespace

VertexTransform::VertexTransform(const Matrix4& place) : linear_(place), move_(place[3]) {
    float scale = 1;
    if (linear_ == glm::mat3(1)) {
        kind_ = move_ == Vector3(0) ? Kind::kIdentity : Kind::kTranslation;
    } else if (IsRigid(linear_, scale)) {
        // For s times an orthogonal matrix the inverse transpose is that matrix over s: the
        // orthogonal part alone turns a normal and keeps its length.
        kind_ = Kind::kRigid;
        turn_ = linear_ * (1 / scale);
    } else {
        kind_ = Kind::kGeneral;
        turn_ = glm::transpose(glm::inverse(linear_));
    }
}

void VertexTransform::Points(const Vector3* in, Vector3* out, std::size_t count) const {
    // An empty array's data may be null, which memcpy must not see even for no bytes.
    if (count == 0) return;
    if (kind_ == Kind::kIdentity) {
        std::memcpy(out, in, count * sizeof(Vector3));
        return;
    }
    const Rows m(linear_);
    const float tx = move_.x, ty = move_.y, tz = move_.z;
    const float* __restrict from = reinterpret_cast<const float*>(in);
    float* __restrict to = reinterpret_cast<float*>(out);
    for (std::size_t i = 0; i < 3 * count; i += 3) {
        const float x = from[i], y = from[i + 1], z = from[i + 2];
        to[i] = m.m00 * x + m.m01 * y + m.m02 * z + tx;
        to[i + 1] = m.m10 * x + m.m11 * y + m.m12 * z + ty;
        to[i + 2] = m.m20 * x + m.m21 * y + m.m22 * z + tz;
    }
}

void VertexTransform::Normals(const Vector3* in, Vector3* out, std::size_t count, bool unitNormals) const {
    if (count == 0) return;
    if (CopiesNormals(unitNormals)) {
        std::memcpy(out, in, count * sizeof(Vector3));
        return;
    }
    const Rows m(turn_);
    const float* __restrict from = reinterpret_cast<const float*>(in);
    float* __restrict to = reinterpret_cast<float*>(out);
    if (unitNormals && kind_ == Kind::kRigid) {
        for (std::size_t i = 0; i < 3 * count; i += 3) {
            const float x = from[i], y = from[i + 1], z = from[i + 2];
            to[i] = m.m00 * x + m.m01 * y + m.m02 * z;
            to[i + 1] = m.m10 * x + m.m11 * y + m.m12 * z;
            to[i + 2] = m.m20 * x + m.m21 * y + m.m22 * z;
        }
        return;
    }
    for (std::size_t i = 0; i < 3 * count; i += 3) {
        const float x = from[i], y = from[i + 1], z = from[i + 2];
        const float nx = m.m00 * x + m.m01 * y + m.m02 * z;
        const float ny = m.m10 * x + m.m11 * y + m.m12 * z;
        const float nz = m.m20 * x + m.m21 * y + m.m22 * z;
        const float squared = nx * nx + ny * ny + nz * nz;
        // Everything worked out, then one select: a zero (or NaN) length gives a zero normal.
        const float shrink = 1.0f / std::sqrt(squared);
        const bool keep = squared > 0;
        to[i] = keep ? nx * shrink : 0.0f;
        to[i + 1] = keep ? ny * shrink : 0.0f;
        to[i + 2] = keep ? nz * shrink : 0.0f;
    }
}

bool VertexTransform::AreUnitOrZero(const Vector3* normals, std::size_t count) {
    const float* __restrict f = reinterpret_cast<const float*>(normals);
    // Counted, not returned early, so that the loop stays one branch-free pass.
    std::size_t off = 0;
    for (std::size_t i = 0; i < 3 * count; i += 3) {
        const float squared = f[i] * f[i] + f[i + 1] * f[i + 1] + f[i + 2] * f[i + 2];
        const bool unit = std::abs(squared - 1) <= kRigidTolerance;
        off += (unit || squared == 0) ? 0 : 1;
    }
    return off == 0;
}

void VertexTransform::GrowBounds(const Vector3* positions, std::size_t count, Vector3& lo, Vector3& hi) {
    // Four positions (twelve floats, three vectors) at a time, with a running minimum and maximum
    // per vector, so that each lane always meets the same axis; the lanes are folded at the end.
    // Written with the compiler's vector type: a minimum is not a reduction the vectoriser may
    // reorder by itself (a NaN would land elsewhere), though lane by lane it keeps the order of
    // std::min exactly.
    using Lanes = float __attribute__((vector_size(16)));
    constexpr std::size_t kBlock = 12;
    const float* f = reinterpret_cast<const float*>(positions);
    const std::size_t floats = 3 * count, whole = floats - floats % kBlock;
    float given[2][kBlock];
    for (std::size_t j = 0; j < kBlock; ++j) {
        given[0][j] = lo[j % 3];
        given[1][j] = hi[j % 3];
    }
    Lanes low[3], high[3];
    std::memcpy(low, given[0], sizeof(low));
    std::memcpy(high, given[1], sizeof(high));
    for (std::size_t i = 0; i < whole; i += kBlock) {
        Lanes block[3];
        std::memcpy(block, f + i, sizeof(block));
        for (int k = 0; k < 3; ++k) {
            low[k] = block[k] < low[k] ? block[k] : low[k];
            high[k] = high[k] < block[k] ? block[k] : high[k];
        }
    }
    float lowest[kBlock], highest[kBlock];
    std::memcpy(lowest, low, sizeof(lowest));
    std::memcpy(highest, high, sizeof(highest));
    for (std::size_t i = whole; i < floats; ++i) {
        lowest[i % 3] = std::min(lowest[i % 3], f[i]);
        highest[i % 3] = std::max(highest[i % 3], f[i]);
    }
    for (std::size_t j = 3; j < kBlock; ++j) {
        lowest[j % 3] = std::min(lowest[j % 3], lowest[j]);
        highest[j % 3] = std::max(highest[j % 3], highest[j]);
    }
    lo = Vector3(lowest[0], lowest[1], lowest[2]);
    hi = Vector3(highest[0], highest[1], highest[2]);
}

}  // namespace hh
