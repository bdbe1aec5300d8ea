#pragma once

// Every engine type registered, as the scene and drive targets need them to build what they read.

#include "engine/animation/RegisterEngineAnimation.h"
#include "engine/audio/RegisterEngineAudio.h"
#include "engine/core/TypeRegistry.h"
#include "engine/navigation/RegisterEngineNavigation.h"
#include "engine/physics/RegisterEnginePhysics.h"
#include "engine/render/RegisterEngineRender.h"
#include "engine/ui/RegisterEngineUI.h"

namespace hh::fuzz {

inline void RegisterEngineTypes(TypeRegistry& registry) {
    RegisterEnginePhysics(registry);
    RegisterEngineNavigation(registry);
    RegisterEngineAnimation(registry);
    RegisterEngineAudio(registry);
    RegisterEngineRender(registry);
    RegisterEngineUI(registry);
}

}  // namespace hh::fuzz
