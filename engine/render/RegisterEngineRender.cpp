/*
 * Registers the render component types under fixed string names, then has
 * RegisterRenderAssetLoaders add the asset loaders. That call takes no registry because loaders
 * are kept by Assets, apart from the component types.
 */
#include "engine/render/RegisterEngineRender.h"

#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/ScreenOverlay.h"
#include "engine/render/Terrain.h"

namespace hh {

void RegisterEngineRender(TypeRegistry& registry) {
    registry.Add<MeshFilter>("MeshFilter");
    registry.Add<MeshRenderer>("MeshRenderer");
    registry.Add<Camera>("Camera");
    registry.Add<Light>("Light");
    registry.Add<ParticleEmitter>("ParticleEmitter");
    registry.Add<Terrain>("Terrain");
    registry.Add<ScreenOverlay>("ScreenOverlay");
    RegisterRenderAssetLoaders();
}

}  // namespace hh
