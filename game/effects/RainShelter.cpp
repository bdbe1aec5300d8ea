/*
 * Stops a list of rain emitters when the player enters a trigger volume and restarts them when he
 * leaves. No count of overlaps is kept, so the latest event decides.
 */
#include "game/effects/RainShelter.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleEmitter.h"

namespace hh {

void RainShelter::Describe(TypeInfo<RainShelter>& t) {
    t.Field("rainEmitters", &RainShelter::rainEmitters);
}

void RainShelter::OnTriggerEnter(Collider& other) {
    if (other.gameObject().CompareTag("Player")) SetRaining(false);
}

void RainShelter::OnTriggerExit(Collider& other) {
    if (other.gameObject().CompareTag("Player")) SetRaining(true);
}

// Unset entries in the list are passed over.
void RainShelter::SetRaining(bool raining) {
    for (const auto& emitter : rainEmitters)
        if (emitter) emitter->emitting = raining;
}

}  // namespace hh
