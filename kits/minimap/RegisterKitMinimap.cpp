/*
 * Registers MinimapMarker before Minimap, each under the type name given here as a string.
 */
#include "kits/minimap/RegisterKitMinimap.h"

#include "engine/core/TypeRegistry.h"
#include "kits/minimap/Minimap.h"
#include "kits/minimap/MinimapMarker.h"

namespace hh {

void RegisterKitMinimap(TypeRegistry& registry) {
    registry.Add<MinimapMarker>("MinimapMarker");
    registry.Add<Minimap>("Minimap");
}

}  // namespace hh
