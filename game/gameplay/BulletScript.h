#pragma once

#include "engine/core/Component.h"

namespace hh {

template <class T>
class TypeInfo;

// A pooled projectile. Each time it is enabled (taken from the PoolManager and activated at the
// muzzle) it pushes its RigidBody forward once and, three seconds of game time later, deactivates
// its own object, which makes it idle in the pool again. Contact does not stop it. A bullet that is
// deactivated early drops its pending return, so a later flight is never cut short by it.
//
// Needs a RigidBody on its object, listed before this component so that the body is in the world
// when the push comes.
class BulletScript : public Component {
public:
    static void Describe(TypeInfo<BulletScript>& t);

    static constexpr float kLifeSeconds = 3;

    float shootForce = 100;  // newtons, one physics step along the bullet's forward

    void OnEnable() override;
    void OnDisable() override;

private:
    // Back to the pool: the scheduled end of a flight.
    void Destroy();
};

}  // namespace hh
