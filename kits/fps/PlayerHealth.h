#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace hh {

// The player's hit points in combat: combat characters' strikes take them through ApplyDamage.
// At 0 the player dies, once: the level manager ("GameManager", reached through LevelManagerLink)
// is told `LevelFailed`, then the player's object is deactivated. It does not listen to the
// "TakeDamage" message, whose senders (the neighbour's catch) have already decided the level;
// that message is the PlayerController's.
class PlayerHealth : public Component {
public:
    static void Describe(TypeInfo<PlayerHealth>& t);

    int hitPoints = 100;

    [[nodiscard]] bool isDead() const { return dead_; }

    void ApplyDamage(int amount);
    // Dies at once, whatever the hit points.
    void Die();

private:
    bool dead_ = false;
};

}  // namespace hh
