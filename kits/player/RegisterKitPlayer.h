#pragma once

namespace hh {

class TypeRegistry;

// Adds the player controller package's components (PlayerController, OnScreenStick, RunButton).
void RegisterKitPlayer(TypeRegistry& registry);

}  // namespace hh
