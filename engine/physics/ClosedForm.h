#pragma once

// Internal to engine/physics: closed-form geometry of boxes, spheres and capsules, shared by the
// character mover's sweeps and the trigger volumes' overlap tests.
#include <btBulletCollisionCommon.h>

#include <algorithm>

#include "engine/physics/ColliderShape.h"

namespace hh::closed_form {

// The nearest points of segments p + a s (|s| <= ha) and q + b u (|u| <= hb), a and b unit:
// the vector between them, from the second to the first.
inline btVector3 SegmentGap(const btVector3& p, const btVector3& a, float ha, const btVector3& q,
                            const btVector3& b, float hb) {
    const btVector3 w = p - q;
    const float ab = a.dot(b), aw = a.dot(w), bw = b.dot(w);
    const float denom = 1 - ab * ab;
    float s = denom > 1e-8f ? std::clamp((ab * bw - aw) / denom, -ha, ha) : 0.0f;
    const float u = std::clamp(bw + ab * s, -hb, hb);
    s = std::clamp(ab * u - aw, -ha, ha);
    return w + a * s - b * u;
}

// A box, sphere or capsule placed in the world: a box by its frame and half size, the round
// ones as a segment (centre, unit axis, half length; 0 for a sphere) and a radius.
struct Solid {
    bool box = false;
    btTransform frame = btTransform::getIdentity();  // the Bullet shape's frame
    btVector3 half{0, 0, 0};
    btVector3 axis{0, 1, 0};
    float halfSegment = 0;
    float radius = 0;
};

// The shape at `frame`, false for meshes and height fields.
bool MakeSolid(const ColliderShape& s, const btTransform& frame, Solid& out);

// Whether two solids overlap (touching at a single point does not count).
bool Overlap(const Solid& a, const Solid& b);

}  // namespace hh::closed_form
