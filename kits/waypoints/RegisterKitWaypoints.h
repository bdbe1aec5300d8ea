#pragma once

namespace hh {

class TypeRegistry;

// Adds the waypoint package's components (WaypointPath, WaypointMover) to the registry.
void RegisterKitWaypoints(TypeRegistry& registry);

}  // namespace hh
