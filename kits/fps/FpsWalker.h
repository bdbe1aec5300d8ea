#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "kits/player/MovementGate.h"

namespace hh {

// The first-person player's walking, as cutscenes switch it: in this game the PlayerController
// on the same object does the moving, and the walker is the switch in front of it. While the
// walker is enabled the controller may move the player; disabled, it holds him still (see
// MovementGate). Without a PlayerController beside it, it does nothing.
class FpsWalker : public Component, public MovementGate {
public:
    static void Describe(TypeInfo<FpsWalker>& t);

    [[nodiscard]] bool AllowsMovement() const override { return enabled(); }
};

}  // namespace hh
