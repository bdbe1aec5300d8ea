/*
 * Keeps a list of marker references without duplicates, passing over those whose marker is gone.
 */
#include "kits/minimap/MinimapMarkerSet.h"

#include <algorithm>

#include "kits/minimap/MinimapMarker.h"

namespace hh {

void MinimapMarkerSet::Add(MinimapMarker& marker) {
    if (std::find(markers_.begin(), markers_.end(), &marker) == markers_.end())
        markers_.emplace_back(&marker);
}

void MinimapMarkerSet::Remove(MinimapMarker& marker) {
    // Clears out empty references on the way, so they do not pile up.
    std::erase_if(markers_, [&](const Ref<MinimapMarker>& m) { return !m || m == &marker; });
}

// The result is a separate list, so changes to the set do not disturb a caller's loop.
std::vector<MinimapMarker*> MinimapMarkerSet::Markers() const {
    std::vector<MinimapMarker*> out;
    out.reserve(markers_.size());
    for (const auto& m : markers_)
        if (MinimapMarker* marker = m.Get()) out.push_back(marker);
    return out;
}

}  // namespace hh
