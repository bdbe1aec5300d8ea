/*
 * Registers the path type first and then the mover, each under its own type name.
 */
#include "kits/waypoints/RegisterKitWaypoints.h"

#include "engine/core/TypeRegistry.h"
#include "kits/waypoints/WaypointMover.h"
#include "kits/waypoints/WaypointPath.h"

namespace hh {

void RegisterKitWaypoints(TypeRegistry& registry) {
    registry.Add<WaypointPath>("WaypointPath");
    registry.Add<WaypointMover>("WaypointMover");
}

}  // namespace hh
