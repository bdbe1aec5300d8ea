/*
 * Ties each component type of the kit to a name in the type registry.
 */
#include "kits/fps/RegisterKitFps.h"

#include "engine/core/TypeRegistry.h"
#include "kits/fps/CombatAI.h"
#include "kits/fps/FpsInput.h"
#include "kits/fps/FpsWalker.h"
#include "kits/fps/MouseLook.h"
#include "kits/fps/PlayerHealth.h"
#include "kits/fps/ScreenFade.h"
#include "kits/fps/WeaponManager.h"

namespace hh {

// The strings are separate from the class names, so renaming a class leaves its registered name
// unchanged until the string is edited too.
void RegisterKitFps(TypeRegistry& registry) {
    registry.Add<FpsWalker>("FpsWalker");
    registry.Add<FpsInput>("FpsInput");
    registry.Add<MouseLook>("MouseLook");
    registry.Add<WeaponManager>("WeaponManager");
    registry.Add<CombatAI>("CombatAI");
    registry.Add<PlayerHealth>("PlayerHealth");
    registry.Add<ScreenFade>("ScreenFade");
}

}  // namespace hh
