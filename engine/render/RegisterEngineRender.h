#pragma once

namespace hh {

class TypeRegistry;

// Adds the render folder's component types (MeshFilter, MeshRenderer, Camera, Light,
// ParticleEmitter, Terrain, ScreenOverlay) to the registry and its asset loaders (Material,
// Texture2D, Sprite, Mesh with the "primitive:" meshes, TerrainData) to Assets.
void RegisterEngineRender(TypeRegistry& registry);

}  // namespace hh
