#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Types.h"
#include "kits/player/MovementGate.h"

namespace hh {

// The first-person player's input, sampled once a frame while enabled: the movement axes
// ("Horizontal", "Vertical"), the look axes ("Mouse X", "Mouse Y") and the run button ("Fire3").
// Disabled, it reads nothing (all zero) and, as a MovementGate, holds the PlayerController on its
// object still, so a cutscene that takes the input away also stops the player walking.
class FpsInput : public Component, public MovementGate {
public:
    static void Describe(TypeInfo<FpsInput>& t);

    [[nodiscard]] Vector2 move() const { return move_; }
    [[nodiscard]] Vector2 look() const { return look_; }
    [[nodiscard]] bool run() const { return run_; }

    [[nodiscard]] bool AllowsMovement() const override { return enabled(); }

    void Update() override;
    void OnDisable() override;

private:
    Vector2 move_{0};
    Vector2 look_{0};
    bool run_ = false;
};

}  // namespace hh
