#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "tests/support/World.h"

namespace hh {
namespace {

// Ending a run frees every object at once; a body under a parent hands its colliders back while
// looking up the hierarchy, so parents must outlive their children (ASan catches the reverse).
TEST(PhysicsTeardown, BodiesUnderParentsAndBodiesAboveCollidersEndCleanly) {
    for (int layout = 0; layout < 2; ++layout) {
        test::World world(0.02);
        SceneObject& parent = world.Create("Parent");
        SceneObject& child = world.Create("Child", &parent);
        SceneObject& grandchild = world.Create("Grandchild", &child);
        if (layout == 0) {
            child.AddComponent<BoxCollider>();
            child.AddComponent<RigidBody>();
        } else {
            parent.AddComponent<RigidBody>();
            grandchild.AddComponent<BoxCollider>();
        }
        world.Step(3);
    }
    SUCCEED();
}

}  // namespace
}  // namespace hh
