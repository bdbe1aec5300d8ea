/*
 * Registers the controller and its two touch controls, which the controller can find by type when
 * its references are empty.
 */
#include "kits/player/RegisterKitPlayer.h"

#include "engine/core/TypeRegistry.h"
#include "kits/player/OnScreenStick.h"
#include "kits/player/PlayerController.h"
#include "kits/player/RunButton.h"

namespace hh {

void RegisterKitPlayer(TypeRegistry& registry) {
    registry.Add<PlayerController>("PlayerController");
    registry.Add<OnScreenStick>("OnScreenStick");
    registry.Add<RunButton>("RunButton");
}

}  // namespace hh
