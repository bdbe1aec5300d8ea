#pragma once

// Internal to engine/physics: the only headers besides PhysicsWorldImpl.h that name Bullet types.
#include <btBulletCollisionCommon.h>

#include <memory>
#include <vector>

#include "engine/physics/ColliderShape.h"

namespace hh {

// A Bullet shape built from a ColliderShape, with the data it points into. Bullet centres some
// shapes differently from ours (a height field on the middle of its box); `offset` goes from the
// collider's shape frame (its transform's position and rotation) to Bullet's shape origin, and
// includes the centre offset.
struct BulletShape {
    std::unique_ptr<btCollisionShape> shape;
    btTransform offset = btTransform::getIdentity();
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::vector<float> heights;
    std::unique_ptr<btTriangleIndexVertexArray> meshData;
    float volume = 0;  // cubic metres, for spreading a body's mass over its colliders

    // `convexOnly` asks for a shape a dynamic body can carry: a mesh becomes its convex hull.
    static std::unique_ptr<BulletShape> Build(const ColliderShape& s, bool convexOnly);
};

inline btVector3 ToBt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
inline glm::vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline glm::quat FromBt(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}

}  // namespace hh
