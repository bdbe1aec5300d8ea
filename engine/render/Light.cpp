/*
 * Binds a light's fields to their scene names and keeps the light listed in its runtime's
 * RenderWorld while it is enabled.
 */
#include "engine/render/Light.h"

#include "engine/core/SceneObject.h"
#include "engine/render/RenderWorld.h"

namespace hh {

void Light::Describe(TypeInfo<Light>& t) {
    // Scenes say "type" where the member is `lightType`. "enabled" is set through SetEnabled
    // rather than written as a plain field.
    t.Field("type", &Light::lightType)
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("range", &Light::range)
        .Field("spotAngle", &Light::spotAngle)
        .Field("innerSpotAngle", &Light::innerSpotAngle)
        .Field("roomCenter", &Light::roomCenter)
        .Field("roomSize", &Light::roomSize)
        .Field("shadows", &Light::shadows)
        .Property("enabled", &Component::enabled, &Component::SetEnabled);
}

void Light::OnEnable() {
    gameObject().runtime().Get<RenderWorld>().Add(*this);
}

// Must mirror OnEnable, so that RenderWorld keeps no reference to a disabled light.
void Light::OnDisable() {
    gameObject().runtime().Get<RenderWorld>().Remove(*this);
}

}  // namespace hh
