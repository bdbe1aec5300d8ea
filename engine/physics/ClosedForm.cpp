/*
 * Tests boxes, spheres and capsules for overlap by direct arithmetic, without a Bullet query.
 * MakeSolid reduces a shape to either a box or a segment with a radius, a sphere being a segment
 * of no length. Overlap then picks the test for the pair: separating axes for two boxes, otherwise
 * a squared distance against a squared radius. Solids that merely touch do not count as
 * overlapping.
 */
#include "engine/physics/ClosedForm.h"

#include <cmath>

#include "engine/physics/BulletShape.h"

namespace hh::closed_form {
namespace {

constexpr float kMinLength = 1e-4f;  // as the Bullet shapes are built

// Squared distance from a point, in a box's frame, to the box of half size `h`.
float PointBoxDistance2(const btVector3& local, const btVector3& h) {
    // Only axes on which the point lies outside add to the sum, so a point inside gives 0.
    float d2 = 0;
    for (int i = 0; i < 3; ++i) {
        const float out = std::abs(local[i]) - h[i];
        if (out > 0) d2 += out * out;
    }
    return d2;
}

// Squared distance from the segment to the box: convex along the segment, so a golden-section
// search brackets its least value.
float SegmentBoxDistance2(const Solid& box, const btVector3& centre, const btVector3& axis, float half) {
    // A vector times a matrix applies the transpose, which for a rotation is the inverse: this
    // takes world space into the box's frame.
    const btVector3 c = (centre - box.frame.getOrigin()) * box.frame.getBasis();
    const btVector3 a = axis * box.frame.getBasis();
    auto at = [&](float s) { return PointBoxDistance2(c + a * s, box.half); };
    if (half <= 0) return at(0);
    constexpr float kGolden = 0.618034f;
    float lo = -half, hi = half;
    // For half 1 the first probes are at about -0.236 and 0.236. Each round drops one end and
    // reuses the surviving probe, so it costs one new evaluation.
    float x1 = hi - kGolden * (hi - lo), x2 = lo + kGolden * (hi - lo);
    float f1 = at(x1), f2 = at(x2);
    for (int i = 0; i < 30 && hi - lo > 1e-5f; ++i) {
        // No distance is below 0, so the search can stop.
        if (f1 == 0 || f2 == 0) return 0;
        if (f1 < f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - kGolden * (hi - lo);
            f1 = at(x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + kGolden * (hi - lo);
            f2 = at(x2);
        }
    }
    // The probes stay inside the bracket, so the ends are measured separately.
    return std::min({f1, f2, at(-half), at(half)});
}

// Separating axes of two boxes: their 3 + 3 face normals and the 9 cross products of edges.
bool BoxesOverlap(const Solid& a, const Solid& b) {
    const btMatrix3x3& ra = a.frame.getBasis();
    const btMatrix3x3& rb = b.frame.getBasis();
    const btVector3 d = b.frame.getOrigin() - a.frame.getOrigin();
    btVector3 axesA[3], axesB[3];
    for (int i = 0; i < 3; ++i) {
        axesA[i] = ra.getColumn(i);
        axesB[i] = rb.getColumn(i);
    }
    auto separated = [&](const btVector3& n) {
        const float len2 = n.length2();
        if (len2 < 1e-10f) return false;  // parallel edges: the face axes decide
        float ea = 0, eb = 0;
        for (int i = 0; i < 3; ++i) {
            ea += a.half[i] * std::abs(axesA[i].dot(n));
            eb += b.half[i] * std::abs(axesB[i].dot(n));
        }
        // Both sides grow with the length of n, so it need not be normalised. Unit cubes with
        // centres 1 apart along x give 1 >= 0.5 + 0.5: separated.
        return std::abs(d.dot(n)) >= ea + eb;
    };
    for (int i = 0; i < 3; ++i)
        if (separated(axesA[i]) || separated(axesB[i])) return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (separated(axesA[i].cross(axesB[j]))) return false;
    return true;
}

}  // namespace

// The frame's origin must already be the shape's centre, as s.center is not read here. Returns
// false for meshes and terrain, which have no such form.
bool MakeSolid(const ColliderShape& s, const btTransform& frame, Solid& out) {
    out.frame = frame;
    switch (s.kind) {
        case ColliderShape::Kind::Box:
            out.box = true;
            out.half = ToBt(glm::max(s.halfExtents, Vector3(kMinLength)));
            return true;
        case ColliderShape::Kind::Sphere:
            out.box = false;
            out.radius = std::max(s.radius, kMinLength);
            out.halfSegment = 0;
            return true;
        case ColliderShape::Kind::Capsule:
            out.box = false;
            out.radius = std::max(s.radius, kMinLength);
            // Measured from the centre to a cap's centre: height 2 with radius 0.5 gives 0.5.
            out.halfSegment = std::max(s.height * 0.5f - out.radius, 0.0f);
            out.axis = frame.getBasis().getColumn(s.axis).normalized();
            return true;
        case ColliderShape::Kind::Mesh:
        case ColliderShape::Kind::Terrain:
            return false;
    }
    return false;
}

bool Overlap(const Solid& a, const Solid& b) {
    if (a.box && b.box) return BoxesOverlap(a, b);
    if (a.box || b.box) {
        const Solid& box = a.box ? a : b;
        const Solid& round = a.box ? b : a;
        const float r = round.radius;
        return SegmentBoxDistance2(box, round.frame.getOrigin(), round.axis, round.halfSegment) < r * r;
    }
    // Two round solids overlap when their segments come closer than the radii added together;
    // comparing squares spares a root.
    const float r = a.radius + b.radius;
    return SegmentGap(a.frame.getOrigin(), a.axis, a.halfSegment, b.frame.getOrigin(), b.axis, b.halfSegment)
               .length2() < r * r;
}

}  // namespace hh::closed_form
