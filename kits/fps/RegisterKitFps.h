#pragma once

namespace hh {

class TypeRegistry;

// Adds the first-person kit's components (FpsWalker, FpsInput, MouseLook, WeaponManager,
// CombatAI, PlayerHealth, ScreenFade). The kit also uses the player controller's and the
// minimap's types, registered by RegisterKitPlayer and RegisterKitMinimap.
void RegisterKitFps(TypeRegistry& registry);

}  // namespace hh
