#include "game/effects/myLighteningEffect.h"

#include "engine/core/SceneObject.h"

namespace hh {

void myLighteningEffect::FlashSpotLight() {
    if (mySpotLight) Flash(*mySpotLight, "light_intensityPoint");
}

}  // namespace hh
