/*
 * Turns a collider description into a Bullet shape, with an offset to its origin and a volume.
 * Build makes boxes, spheres and capsules itself and hands meshes and terrain to helpers, which
 * first copy the source data into the result. Bullet's triangle mesh and height field keep
 * pointers into those copies, so the vectors must not be resized or freed while the shape is in
 * use.
 */
#include "engine/physics/BulletShape.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <numbers>

#include "engine/physics/CollisionMesh.h"

namespace hh {
namespace {

constexpr float kMinLength = 1e-4f;  // Bullet needs a shape of some size

void BuildMesh(const ColliderShape& s, bool convexOnly, BulletShape& out) {
    const CollisionMesh* mesh = s.mesh.get();
    // Without usable triangles the collider gets an empty shape that touches nothing; its volume
    // stays 0 until Build replaces it.
    if (!mesh || mesh->vertices.empty() || !mesh->Validate().empty() || mesh->triangles.empty()) {
        out.shape = std::make_unique<btEmptyShape>();
        return;
    }
    // The scale is baked into the copy; a mirroring scale turns the faces round, so the winding
    // is turned back to keep the fronts outside.
    const bool mirrored = s.scale.x * s.scale.y * s.scale.z < 0;
    for (Vector3 p : mesh->vertices) {
        Vector3 q = p * s.scale;
        out.vertices.insert(out.vertices.end(), {q.x, q.y, q.z});
    }
    // A copy, since a mirroring scale reorders the indices and the source mesh must stay as it is.
    out.indices = mesh->triangles;
    if (mirrored)
        for (std::size_t i = 0; i + 2 < out.indices.size(); i += 3)
            std::swap(out.indices[i + 1], out.indices[i + 2]);
    out.offset.setOrigin(ToBt(s.center));
    if (convexOnly) {
        // The hull copies the points, so unlike the triangle mesh below it does not depend on
        // out.vertices afterwards.
        auto hull = std::make_unique<btConvexHullShape>(out.vertices.data(),
                                                        static_cast<int>(out.vertices.size() / 3),
                                                        static_cast<int>(3 * sizeof(btScalar)));
        hull->optimizeConvexHull();
        hull->setMargin(0.01f);
        btVector3 lo, hi;
        hull->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 e = hi - lo;
        // The volume of the box around the hull stands in for the hull's own, which is never
        // larger.
        out.volume = e.x() * e.y() * e.z();
        out.shape = std::move(hull);
        return;
    }
    out.meshData = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(out.indices.size() / 3), out.indices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(out.vertices.size() / 3), out.vertices.data(),
        static_cast<int>(3 * sizeof(btScalar)));
    out.shape = std::make_unique<btBvhTriangleMeshShape>(out.meshData.get(), true);
}

// Needs s.heights set and holding at least one sample, columns times rows in all.
void BuildTerrain(const ColliderShape& s, BulletShape& out) {
    out.heights = *s.heights;
    auto [lo, hi] = std::minmax_element(out.heights.begin(), out.heights.end());
    float minH = *lo, maxH = *hi;
    // Level ground would give a height range of zero, so the top is lifted a little.
    if (maxH - minH < kMinLength) maxH = minH + kMinLength;
    // Up axis 1 is y. The field reads out.heights in place.
    auto field = std::make_unique<btHeightfieldTerrainShape>(s.columns, s.rows, out.heights.data(), 1.0f,
                                                             minH, maxH, 1, PHY_FLOAT, false);
    field->setLocalScaling(btVector3(std::max(s.scale.x, kMinLength), std::max(s.scale.y, kMinLength),
                                     std::max(s.scale.z, kMinLength)));
    // Bullet puts the field's origin in the middle of its box; ours is the first sample's corner.
    Vector3 mid(static_cast<float>(s.columns - 1) * s.scale.x * 0.5f, (minH + maxH) * 0.5f * s.scale.y,
                static_cast<float>(s.rows - 1) * s.scale.z * 0.5f);
    // With 5 columns at x scale 2 the field spans 8 metres, so its middle lies 4 metres from the
    // first sample.
    out.offset.setOrigin(ToBt(s.center + mid));
    out.shape = std::move(field);
}

}  // namespace

std::unique_ptr<BulletShape> BulletShape::Build(const ColliderShape& s, bool convexOnly) {
    auto out = std::make_unique<BulletShape>();
    constexpr float pi = std::numbers::pi_v<float>;
    switch (s.kind) {
        case ColliderShape::Kind::Box: {
            btVector3 h = ToBt(glm::max(s.halfExtents, Vector3(kMinLength)));
            // A half extent of 0.05 gives a margin of 0.01; from 0.2 upwards it stays at 0.04.
            auto box = std::make_unique<btBoxShape>(h);
            // Bullet keeps the margin inside the box; a thin one would lose its faces to it.
            box->setMargin(std::min(0.04f, 0.2f * std::min({h.x(), h.y(), h.z()})));
            out->shape = std::move(box);
            out->offset.setOrigin(ToBt(s.center));
            out->volume = 8 * h.x() * h.y() * h.z();
            break;
        }
        case ColliderShape::Kind::Sphere: {
            float r = std::max(s.radius, kMinLength);
            out->shape = std::make_unique<btSphereShape>(r);
            out->offset.setOrigin(ToBt(s.center));
            out->volume = 4.0f / 3.0f * pi * r * r * r;
            break;
        }
        case ColliderShape::Kind::Capsule: {
            float r = std::max(s.radius, kMinLength);
            // Bullet wants the length between the cap centres, not end to end: height 2 with
            // radius 0.5 leaves 1. At 0 the capsule is a sphere.
            float segment = std::max(s.height - 2 * r, 0.0f);
            std::unique_ptr<btCapsuleShape> capsule;
            if (s.axis == 0)
                capsule = std::make_unique<btCapsuleShapeX>(r, segment);
            else if (s.axis == 2)
                capsule = std::make_unique<btCapsuleShapeZ>(r, segment);
            else
                capsule = std::make_unique<btCapsuleShape>(r, segment);
            out->shape = std::move(capsule);
            out->offset.setOrigin(ToBt(s.center));
            // A cylinder over the segment plus the two caps, which together make one sphere.
            out->volume = pi * r * r * (segment + 4.0f / 3.0f * r);
            break;
        }
        case ColliderShape::Kind::Mesh:
            BuildMesh(s, convexOnly, *out);
            break;
        case ColliderShape::Kind::Terrain:
            BuildTerrain(s, *out);
            break;
    }
    // Triangle meshes, terrain and empty shapes set no volume; a small positive one keeps sums and
    // divisions by volume away from zero.
    if (out->volume <= 0) out->volume = 1e-3f;
    return out;
}

}  // namespace hh
