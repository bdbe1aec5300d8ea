#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "kits/player/DamageInfo.h"

namespace hh {

class NavAgent;
class SceneObject;

// A combat character that is not the player (an enemy of a wave). While `huntPlayer` is set it
// walks the navigation mesh toward the object tagged "Player" through the NavAgent on its object
// and, within `attackRange`, hits the PlayerHealth there every `attackIntervalSeconds`.
//
// It loses hit points through ApplyDamage, the "TakeDamage" message, and contact with a body
// tagged `projectileTag`. At 0 it dies once: the agent stops, the object is destroyed
// `destroyDelaySeconds` later, and the kill is counted in the level manager ("GameManager",
// reached through LevelManagerLink): its `killCount` goes up by 1; a character that started with
// more than 200 hit points (a boss) completes the level; any other completes the kill quota once
// `killCount` reaches `totalKillCount`, which enables the MinimapMarker on "Destination" and moves
// "DestinationLight" to it.
class CombatAI : public Component {
public:
    static void Describe(TypeInfo<CombatAI>& t);

    // Hit points above this at the start make a boss, whose death completes the level.
    static constexpr int kBossHitPoints = 200;

    bool huntPlayer = false;
    int hitPoints = 100;
    float attackRange = 1.5f;         // metres from the player where it strikes
    int attackDamage = 10;            // hit points a strike takes from the player
    float attackIntervalSeconds = 1;  // between strikes
    std::string projectileTag = "Bullet";
    int projectileDamage = 25;      // hit points a projectile's contact takes
    float destroyDelaySeconds = 3;  // from death to the object's removal

    [[nodiscard]] int initialHitPoints() const { return initialHitPoints_; }
    [[nodiscard]] bool isDead() const { return dead_; }

    void ApplyDamage(int amount);
    void TakeDamage(DamageInfo damage) { ApplyDamage(damage.value); }

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const Collision& collision) override;

private:
    void RecordInitialHitPoints();
    void Die();
    void CountKill();
    void Hunt();

    Ref<SceneObject> target_;
    int initialHitPoints_ = 0;
    bool initialRecorded_ = false;
    bool dead_ = false;
    bool hunting_ = false;
    float nextAttackTime_ = 0;
};

}  // namespace hh
