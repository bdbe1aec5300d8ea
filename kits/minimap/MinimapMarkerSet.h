#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"

namespace hh {

class MinimapMarker;

// The markers of a running game that are enabled on active objects, in the order they were
// enabled (`runtime.Get<MinimapMarkerSet>()`), so that a Minimap need not search the scene every
// frame. Markers add and take themselves out.
class MinimapMarkerSet final : public Subsystem {
public:
    explicit MinimapMarkerSet(Runtime&) {}

    void Add(MinimapMarker& marker);
    void Remove(MinimapMarker& marker);
    // The live markers, in enabling order.
    [[nodiscard]] std::vector<MinimapMarker*> Markers() const;

private:
    std::vector<Ref<MinimapMarker>> markers_;
};

}  // namespace hh
