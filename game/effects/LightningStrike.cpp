/*
 * Supplies the spot light's share of a strike by handing `mySpotLight` to the base's Flash.
 */
#include "game/effects/LightningStrike.h"

#include "engine/core/SceneObject.h"

namespace hh {

void LightningStrike::FlashSpotLight() {
    Flash(*mySpotLight, "light_intensity");
}

}  // namespace hh
