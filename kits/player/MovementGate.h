#pragma once

namespace hh {

// A component beside a PlayerController that can hold the player still: while any gate on the
// controller's object answers false, the controller moves nothing (as under its movement lock).
// The first-person kit's walker and input components are gates, so a cutscene that disables them
// freezes the player without knowing the controller. The controller asks every frame, so gates
// keep no state of their own about it.
class MovementGate {
public:
    virtual ~MovementGate() = default;
    [[nodiscard]] virtual bool AllowsMovement() const = 0;
};

}  // namespace hh
