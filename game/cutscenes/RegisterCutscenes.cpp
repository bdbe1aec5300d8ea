#include "engine/core/TypeRegistry.h"
#include "game/RegisterGame.h"
#include "game/cutscenes/CameraShake.h"
#include "game/cutscenes/GameStartingCutScne.h"

namespace hh {

void RegisterCutscenes(TypeRegistry& registry) {
    registry.Add<GameStartingCutScne>("GameStartingCutScne");
    registry.Add<CameraShake>("CameraShake");
}

}  // namespace hh
