/*
 * Counts a path's waypoints and fetches one by index; both methods choose between list and
 * children by the same test, so a count fits the indexes.
 */
#include "kits/waypoints/WaypointPath.h"

#include "engine/core/SceneObject.h"

namespace hh {

void WaypointPath::Describe(TypeInfo<WaypointPath>& t) {
    t.Field("waypoints", &WaypointPath::waypoints).Op("Count", &WaypointPath::Count);
}

int WaypointPath::Count() const {
    return waypoints.empty() ? transform().childCount() : static_cast<int>(waypoints.size());
}

Transform* WaypointPath::At(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return waypoints.empty() ? transform().GetChild(index) : waypoints[index].Get();
}

}  // namespace hh
