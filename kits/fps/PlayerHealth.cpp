/*
 * Takes hit points away until none are left, then fails the level and switches the player's object
 * off.
 */
#include "kits/fps/PlayerHealth.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "kits/fps/LevelManagerLink.h"

namespace hh {

void PlayerHealth::Describe(TypeInfo<PlayerHealth>& t) {
    t.Field("hitPoints", &PlayerHealth::hitPoints)
        .ReadOnly("isDead", &PlayerHealth::isDead)
        .Op("ApplyDamage", &PlayerHealth::ApplyDamage)
        .Op("Die", &PlayerHealth::Die);
}

void PlayerHealth::ApplyDamage(int amount) {
    if (dead_) return;
    hitPoints -= amount;
    if (hitPoints <= 0) {
        hitPoints = 0;
        Die();
    }
}

void PlayerHealth::Die() {
    if (dead_) return;
    // Set before LevelFailed is called, so damage or another Die arriving from inside that call
    // returns at once and the level fails only once.
    dead_ = true;
    // Die can be called directly with points left.
    hitPoints = 0;
    if (SceneObject* manager = LevelManagerLink::Find()) {
        LevelManagerLink::Call(*manager, "LevelFailed");
    } else {
        Log("PlayerHealth: no GameManager to fail the level");
    }
    gameObject().SetActive(false);
}

}  // namespace hh
