/*
 * Turns a hard enough collision into damage on the CombatAI of the object that was hit.
 */
#include "game/gameplay/RunOver.h"

#include <glm/geometric.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collision.h"
#include "kits/fps/CombatAI.h"

namespace hh {

void RunOver::Describe(TypeInfo<RunOver>& t) {
    t.Field("minSpeed", &RunOver::minSpeed).Field("damage", &RunOver::damage);
}

void RunOver::OnCollisionEnter(const Collision& collision) {
    // The length of the whole relative velocity counts, whatever its direction: (2, 0, 2) is about
    // 2.8 and stays below the default 3, while exactly 3 does damage.
    if (!collision.gameObject || glm::length(collision.relativeVelocity) < minSpeed) return;
    auto* enemy = collision.gameObject->GetComponent<CombatAI>();
    if (enemy && !enemy->isDead()) enemy->ApplyDamage(damage);
}

}  // namespace hh
