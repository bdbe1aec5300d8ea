/*
 * Chases and strikes the player while hunting, loses hit points to damage, and on death reports
 * the kill to the level manager. Update drives Hunt each frame, while messages and projectile
 * contacts lead to ApplyDamage, then Die, then CountKill. The dead_ flag stops both paths, so a
 * character neither strikes nor dies again while it waits to be removed.
 */
#include "kits/fps/CombatAI.h"

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/navigation/NavAgent.h"
#include "engine/physics/Collision.h"
#include "kits/fps/LevelManagerLink.h"
#include "kits/fps/PlayerHealth.h"
#include "kits/minimap/MinimapMarker.h"

namespace hh {

void CombatAI::Describe(TypeInfo<CombatAI>& t) {
    t.Field("huntPlayer", &CombatAI::huntPlayer)
        .Field("hitPoints", &CombatAI::hitPoints)
        .Field("attackRange", &CombatAI::attackRange)
        .Field("attackDamage", &CombatAI::attackDamage)
        .Field("attackIntervalSeconds", &CombatAI::attackIntervalSeconds)
        .Field("projectileTag", &CombatAI::projectileTag)
        .Field("projectileDamage", &CombatAI::projectileDamage)
        .Field("destroyDelaySeconds", &CombatAI::destroyDelaySeconds)
        .ReadOnly("initialHitPoints", &CombatAI::initialHitPoints)
        .ReadOnly("isDead", &CombatAI::isDead)
        .Op("ApplyDamage", &CombatAI::ApplyDamage)
        .Op("TakeDamage", &CombatAI::TakeDamage);
}

// Keeps the first value only, whether Start or an early hit comes first. A character spawned with
// 250 points and hit for 25 before Start still records 250, which CountKill later compares with
// kBossHitPoints.
void CombatAI::RecordInitialHitPoints() {
    if (initialRecorded_) return;
    initialRecorded_ = true;
    initialHitPoints_ = hitPoints;
}

void CombatAI::Start() {
    RecordInitialHitPoints();
}

void CombatAI::ApplyDamage(int amount) {
    if (dead_) return;
    // Hit before it started (the frame it was spawned): what it had is what it started with.
    RecordInitialHitPoints();
    hitPoints -= amount;
    if (hitPoints <= 0) {
        // A hit may take more than is left: 20 points less 25 gives -5, stored as 0.
        hitPoints = 0;
        Die();
    }
}

void CombatAI::OnCollisionEnter(const Collision& collision) {
    // An empty projectileTag turns contact damage off.
    if (collision.gameObject && !projectileTag.empty() && collision.gameObject->CompareTag(projectileTag))
        ApplyDamage(projectileDamage);
}

void CombatAI::Die() {
    // Set before the calls below, so that damage arriving during them or during the destroy delay
    // cannot count the kill twice.
    dead_ = true;
    if (auto* agent = GetComponent<NavAgent>()) agent->SetIsStopped(true);
    gameObject().runtime().Destroy(&gameObject(), destroyDelaySeconds);
    CountKill();
}

void CombatAI::CountKill() {
    SceneObject* manager = LevelManagerLink::Find();
    if (!manager) {
        Log("CombatAI: no GameManager to count the kill of " + gameObject().name);
        return;
    }
    const int kills = LevelManagerLink::ReadInt(*manager, "killCount").value_or(0) + 1;
    LevelManagerLink::WriteInt(*manager, "killCount", kills);
    // Judged by the starting points, since hitPoints is 0 by now. Exactly 200 is not a boss. A
    // boss's kill has been counted above, but the quota check is skipped.
    if (initialHitPoints_ > kBossHitPoints) {
        LevelManagerLink::Call(*manager, "LevelComplete");
        return;
    }
    // With a totalKillCount of 10, the ninth kill returns here and the tenth goes on. A missing
    // total reads as 0, which the first kill already meets.
    if (kills < LevelManagerLink::ReadInt(*manager, "totalKillCount").value_or(0)) return;

    // The quota is met: the way out shows on the minimap, lit.
    SceneObject* destination = SceneObject::Find("Destination");
    if (!destination) return;
    if (auto* marker = destination->GetComponent<MinimapMarker>()) marker->SetEnabled(true);
    if (SceneObject* light = SceneObject::Find("DestinationLight"))
        light->transform().SetPosition(destination->transform().position());
}

void CombatAI::Update() {
    if (dead_) return;
    if (huntPlayer) {
        Hunt();
    } else if (hunting_) {
        // Runs once when huntPlayer is switched off after a chase; without the reset the agent
        // would keep its path to the player's last position.
        hunting_ = false;
        if (auto* agent = GetComponent<NavAgent>()) agent->ResetPath();
    }
}

void CombatAI::Hunt() {
    // The tag search is repeated only when the Ref is empty or the object inactive, as it is after
    // PlayerHealth::Die.
    if (!target_ || !target_->activeInHierarchy()) target_ = SceneObject::FindWithTag("Player");
    SceneObject* player = target_.Get();
    if (!player) return;
    hunting_ = true;

    const Vector3 at = player->transform().position();
    auto* agent = GetComponent<NavAgent>();
    // Across the ground: the agent stands on the mesh, the player's transform may be his centre.
    Vector3 apart = at - transform().position();
    apart.y = 0;
    // A player 1 metre away along the ground and 2 metres higher is at distance 1, within the
    // default range of 1.5; counting height would give about 2.24 and no strike.
    const bool inReach = glm::length(apart) <= attackRange;
    if (agent) {
        // Asking for the same point again does not replan, so the chase can ask every frame.
        agent->SetIsStopped(inReach);
        if (!inReach) agent->SetDestination(at);
    }
    // nextAttackTime_ starts at 0, so the first strike lands on reaching the player. Leaving and
    // returning does not shorten the interval.
    if (!inReach || Time::time < nextAttackTime_) return;
    nextAttackTime_ = Time::time + attackIntervalSeconds;
    if (auto* health = player->GetComponent<PlayerHealth>()) health->ApplyDamage(attackDamage);
}

}  // namespace hh
