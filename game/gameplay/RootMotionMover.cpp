#include "game/gameplay/RootMotionMover.h"

#include <algorithm>

#include "engine/animation/AnimationController.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/CharacterMover.h"

namespace hh {

void RootMotionMover::Describe(TypeInfo<RootMotionMover>& t) {
    t.Field("gravity", &RootMotionMover::gravity).Field("maxFallSpeed", &RootMotionMover::maxFallSpeed);
}

void RootMotionMover::OnAnimatorMove() {
    auto* animator = GetComponent<AnimationController>();
    const Vector3 delta = animator ? animator->deltaPosition() : Vector3(0);
    auto* mover = GetComponent<CharacterMover>();
    if (!mover || !mover->enabled()) {
        fallSpeed_ = 0;
        if (delta != Vector3(0)) transform().SetPosition(transform().position() + delta);
        return;
    }
    const float dt = Time::deltaTime;
    fallSpeed_ = mover->isGrounded() ? 0.0f : std::min(fallSpeed_ + gravity * dt, maxFallSpeed);
    // A downward push even on the ground keeps the feet on it down slopes and steps, and the mover
    // then knows it stands.
    mover->Move(delta + Vector3(0, -(fallSpeed_ + kStickToGround) * dt, 0));
}

}  // namespace hh
