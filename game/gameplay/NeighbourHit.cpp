#include "game/gameplay/NeighbourHit.h"

#include "engine/animation/AnimationController.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"

namespace hh {

void NeighbourHit::Describe(TypeInfo<NeighbourHit>&) {}

void NeighbourHit::OnCollisionEnter(const Collision& collision) {
    if (!collision.gameObject || collision.gameObject->name != "phone") return;
    // Through a Ref, so that a neighbour set up without an animation controller is reported in
    // the log instead of taking the frame down.
    Ref<AnimationController> anim = GetComponent<AnimationController>();
    anim->SetTrigger("hit");
    RigidBody* phoneBody =
        collision.rigidbody ? collision.rigidbody : collision.gameObject->GetComponent<RigidBody>();
    if (phoneBody) phoneBody->useGravity = true;
}

}  // namespace hh
