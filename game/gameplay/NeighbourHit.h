#pragma once

#include "engine/core/Component.h"

namespace hh {

template <class T>
class TypeInfo;

// Makes the neighbour flinch when the phone the player throws strikes him: the "hit" trigger of
// his animation controller is set and the phone, until then held up without gravity, drops to
// the floor. It sits on the neighbour next to his AnimationController and needs a collider there;
// the phone brings the RigidBody that makes the contact reach this object. Anything else that
// touches him is ignored.
class NeighbourHit final : public Component {
public:
    static void Describe(TypeInfo<NeighbourHit>& t);

    void OnCollisionEnter(const Collision& collision) override;
};

}  // namespace hh
