/*
 * Makes the physics components known to the type registry by name, and collision meshes loadable
 * as assets.
 */
#include "engine/physics/RegisterEnginePhysics.h"

#include "engine/core/Asset.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/CollisionMesh.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/physics/WheelCollider.h"

namespace hh {

void RegisterEnginePhysics(TypeRegistry& r) {
    // The strings are separate from the C++ names, so renaming a class leaves its registered name
    // as it was.
    r.Add<Collider>("Collider");
    r.Add<BoxCollider>("BoxCollider");
    r.Add<SphereCollider>("SphereCollider");
    r.Add<CapsuleCollider>("CapsuleCollider");
    r.Add<MeshCollider>("MeshCollider");
    r.Add<TerrainCollider>("TerrainCollider");
    r.Add<CharacterMover>("CharacterMover");
    r.Add<RigidBody>("RigidBody");
    r.Add<WheelCollider>("WheelCollider");
    // Goes to Assets and not to `r`, so calling this reaches beyond the registry passed in.
    Assets::RegisterLoader<CollisionMesh>(&CollisionMesh::Load);
}

}  // namespace hh
