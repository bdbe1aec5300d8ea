#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace hh {

// An ordered list of waypoints for a WaypointMover: the transforms of `waypoints`, or, when that
// list is empty, the direct children of its own object in sibling order (a path object with
// "Waypoint 1", "Waypoint 2", ... under it). The waypoints are read when asked, so moving or
// reordering them changes the path at once.
class WaypointPath : public Component {
public:
    static void Describe(TypeInfo<WaypointPath>& t);

    std::vector<Ref<Transform>> waypoints;

    [[nodiscard]] int Count() const;
    // The waypoint at `index`; null out of range or when that waypoint's object is gone.
    [[nodiscard]] Transform* At(int index) const;
};

}  // namespace hh
