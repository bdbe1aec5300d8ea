#include "game/gameplay/BulletScript.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/RigidBody.h"

namespace hh {

void BulletScript::Describe(TypeInfo<BulletScript>& t) {
    t.Field("shootForce", &BulletScript::shootForce).Op("Destroy", &BulletScript::Destroy);
}

void BulletScript::OnEnable() {
    // Scheduled before the push, so that a bullet without a body still goes back to the pool.
    Invoke("Destroy", kLifeSeconds);
    auto* body = GetComponent<RigidBody>();
    if (!body) throw MissingReference("\"" + gameObject().name + "\" carries no RigidBody");
    // A body keeps its velocity while its object is inactive: a reused bullet would carry its last
    // flight's speed and direction into this one.
    body->SetVelocity(Vector3(0));
    body->SetAngularVelocity(Vector3(0));
    body->AddForce(transform().forward() * shootForce);
}

void BulletScript::OnDisable() {
    CancelInvoke();
}

void BulletScript::Destroy() {
    gameObject().SetActive(false);
}

}  // namespace hh
