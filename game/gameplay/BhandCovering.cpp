/*
 * Start launches a routine that sleeps in game time, so a stopped clock holds it back, then
 * activates `ObjToEnable` once.
 */
#include "game/gameplay/BhandCovering.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace hh {

void BhandCovering::Describe(TypeInfo<BhandCovering>& t) {
    t.Field("ObjToEnable", &BhandCovering::ObjToEnable);
}

void BhandCovering::Start() {
    StartRoutine(EnableAfterDelay());
}

Routine BhandCovering::EnableAfterDelay() {
    co_await Seconds(kDelaySeconds);
    ObjToEnable->SetActive(true);
}

}  // namespace hh
