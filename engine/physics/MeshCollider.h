#pragma once

#include <memory>

#include "engine/physics/Collider.h"
#include "engine/physics/CollisionMesh.h"

namespace hh {

// A collider made of a triangle mesh (`mesh`, a CollisionMesh asset), scaled by the transform.
// Static and kinematic bodies test against the triangles themselves, hit from the front only;
// on a dynamic body the mesh stands for its convex hull, since a moving body needs a closed
// convex volume to rest and roll on.
class MeshCollider : public Collider {
public:
    static void Describe(TypeInfo<MeshCollider>& t);

    [[nodiscard]] std::shared_ptr<CollisionMesh> mesh() const { return mesh_; }
    void SetMesh(std::shared_ptr<CollisionMesh> m) { SetShapeField(mesh_, std::move(m)); }

    [[nodiscard]] ColliderShape Shape() const override;

private:
    std::shared_ptr<CollisionMesh> mesh_;
};

}  // namespace hh
