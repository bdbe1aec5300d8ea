/*
 * Adds six component types from the cutscenes folder to the registry it is given, each under a
 * string spelled like its class; the string is a separate literal, so renaming a class does not
 * change its key.
 */
#include "engine/core/TypeRegistry.h"
#include "game/RegisterGame.h"
#include "game/cutscenes/CallCutScene.h"
#include "game/cutscenes/CameraShake.h"
#include "game/cutscenes/CutSceneScript.h"
#include "game/cutscenes/GameStartingCutScne.h"
#include "game/cutscenes/LastLevelCutScene.h"
#include "game/cutscenes/ShowCutSceneScript.h"

namespace hh {

void RegisterCutscenes(TypeRegistry& registry) {
    registry.Add<GameStartingCutScne>("GameStartingCutScne");
    registry.Add<CameraShake>("CameraShake");
    registry.Add<CutSceneScript>("CutSceneScript");
    registry.Add<ShowCutSceneScript>("ShowCutSceneScript");
    registry.Add<CallCutScene>("CallCutScene");
    registry.Add<LastLevelCutScene>("LastLevelCutScene");
}

}  // namespace hh
