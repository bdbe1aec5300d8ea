#pragma once

namespace hh {

class TypeRegistry;

// Adds the minimap package's components (MinimapMarker, Minimap) to the registry.
void RegisterKitMinimap(TypeRegistry& registry);

}  // namespace hh
