#pragma once

// Internal to engine/physics: Bullet's dynamics world with the per-step work for what stands still
// taken out.
#include <btBulletDynamicsCommon.h>

namespace hh {

// Bullet boxes every awake object and works out every kinematic body's velocity each step, and the
// physics world keeps its kinematic bodies (doors), movers and triggers on bodies awake, so that
// they are never left asleep when they move. Most of them stand still most of the time. Here the
// step boxes only the bodies Bullet moves itself (dynamic ones); whatever the physics world places
// (static colliders, kinematic bodies, movers, triggers) is boxed again where it places it. A
// kinematic body standing where it stood, with no velocity left, keeps its zero velocity without
// Bullet working it out again.
class SimulationWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // Also after the step, so that queries find the dynamic bodies where the step left them.
    void updateAabbs() override;

    void addRigidBody(btRigidBody* body) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;

protected:
    void saveKinematicState(btScalar timeStep) override;

private:
    // Every rigid body in the world: Bullet's own list of them leaves out the kinematic ones (made
    // with no mass, they count as static there).
    btAlignedObjectArray<btRigidBody*> rigidBodies_;
};

}  // namespace hh
