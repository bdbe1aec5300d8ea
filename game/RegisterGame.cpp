/*
 * Fills one caller-supplied type registry in two layers: RegisterGame runs the registration
 * functions of the game's five folders, and RegisterEverything adds Transform, the engine and five
 * kits before ending with RegisterGame, so callers need just one of the two.
 */
#include "game/RegisterGame.h"

#include "engine/RegisterEngine.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "kits/fps/RegisterKitFps.h"
#include "kits/minimap/RegisterKitMinimap.h"
#include "kits/player/RegisterKitPlayer.h"
#include "kits/tween/RegisterKitTween.h"
#include "kits/waypoints/RegisterKitWaypoints.h"

namespace hh {

void RegisterGame(TypeRegistry& registry) {
    RegisterGameplay(registry);
    RegisterEffects(registry);
    RegisterAds(registry);
    RegisterCutscenes(registry);
    RegisterFrontend(registry);
}

void RegisterEverything(TypeRegistry& registry) {
    registry.Add<Transform>("Transform");
    RegisterEngine(registry);
    RegisterKitTween(registry);
    RegisterKitMinimap(registry);
    RegisterKitWaypoints(registry);
    RegisterKitPlayer(registry);
    RegisterKitFps(registry);
    RegisterGame(registry);
}

}  // namespace hh
