/*
 * Narrows two per-step passes of Bullet's world to the bodies that need them. The add and remove
 * overrides keep rigidBodies_ matched to the world, and saveKinematicState follows every pointer
 * in that list, so a body must be removed before it is destroyed.
 */
#include "engine/physics/SimulationWorld.h"

namespace hh {
namespace {

// What Bullet's own save would give a kinematic body again: the same place and no velocity.
bool StandsStill(const btRigidBody& body) {
    const btVector3 zero(0, 0, 0);
    return body.getWorldTransform() == body.getInterpolationWorldTransform() &&
           body.getLinearVelocity() == zero && body.getAngularVelocity() == zero &&
           body.getInterpolationLinearVelocity() == zero && body.getInterpolationAngularVelocity() == zero;
}

}  // namespace

void SimulationWorld::updateAabbs() {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isActive() && !body->isStaticOrKinematicObject()) updateSingleAabb(body);
    }
}

void SimulationWorld::addRigidBody(btRigidBody* body) {
    btDiscreteDynamicsWorld::addRigidBody(body);
    rigidBodies_.push_back(body);
}

void SimulationWorld::addRigidBody(btRigidBody* body, int group, int mask) {
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    rigidBodies_.push_back(body);
}

void SimulationWorld::removeRigidBody(btRigidBody* body) {
    rigidBodies_.remove(body);
    btDiscreteDynamicsWorld::removeRigidBody(body);
}

void SimulationWorld::saveKinematicState(btScalar timeStep) {
    for (int i = 0; i < rigidBodies_.size(); ++i) {
        btRigidBody* body = rigidBodies_[i];
        if (body->getActivationState() == ISLAND_SLEEPING || !body->isKinematicObject()) continue;
        // In the first step after a body stops, its transforms match but a velocity is left, so it
        // is saved once more and gets zero. From then on it is skipped.
        if (!StandsStill(*body)) body->saveKinematicState(timeStep);
    }
}

}  // namespace hh
