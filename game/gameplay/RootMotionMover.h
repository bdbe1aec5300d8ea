#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace hh {

template <class T>
class TypeInfo;
class AnimationController;
class CharacterMover;

// Carries the adventure character where its animation's root motion takes it: through the
// CharacterMover on its object, so that walking and running meet walls and climb steps, and
// falling under gravity while the mover stands on nothing. While the mover is off (vaulting,
// climbing, seated) the root motion moves the object directly and nothing falls.
// Needs an AnimationController and a CharacterMover on its object.
class RootMotionMover : public Component {
public:
    static void Describe(TypeInfo<RootMotionMover>& t);

    static constexpr float kStickToGround = 2;  // metres per second down, on the ground too

    float gravity = 9.81f;    // metres per second squared while off the ground
    float maxFallSpeed = 20;  // metres per second

    void OnAnimatorMove() override;

    [[nodiscard]] float fallSpeed() const { return fallSpeed_; }

private:
    float fallSpeed_ = 0;
};

}  // namespace hh
