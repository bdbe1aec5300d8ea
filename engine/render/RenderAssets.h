#pragma once

#include <memory>
#include <string>

#include "engine/core/Value.h"

namespace hh {

// Registers the asset loaders of the render folder (materials, textures, sprites, meshes and
// "primitive:" meshes, terrain data) with Assets. Safe to call again.
void RegisterRenderAssetLoaders();

// A JSON file (comments allowed); false with `error` when it cannot be read or parsed.
bool ReadJsonFile(const std::string& fullPath, Json& out, std::string& error);

}  // namespace hh
