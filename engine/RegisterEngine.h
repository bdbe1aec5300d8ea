#pragma once

// Every engine folder's types, for a program that links them all (the game, the fuzz targets).

#include "engine/animation/RegisterEngineAnimation.h"
#include "engine/audio/RegisterEngineAudio.h"
#include "engine/core/TypeRegistry.h"
#include "engine/navigation/RegisterEngineNavigation.h"
#include "engine/physics/RegisterEnginePhysics.h"
#include "engine/render/RegisterEngineRender.h"
#include "engine/ui/RegisterEngineUI.h"

namespace hh {

inline void RegisterEngine(TypeRegistry& registry) {
    RegisterEnginePhysics(registry);
    RegisterEngineNavigation(registry);
    RegisterEngineAnimation(registry);
    RegisterEngineAudio(registry);
    RegisterEngineRender(registry);
    RegisterEngineUI(registry);
}

}  // namespace hh
