#pragma once

#include <string>

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "kits/minimap/Minimap.h"
#include "kits/minimap/MinimapMarker.h"
#include "kits/minimap/RegisterKitMinimap.h"
#include "tests/support/World.h"

namespace hh::test {

// A game screen with a 240 × 200 minimap (a rim 100 pixels from its centre, 30 m away in the
// world) following a player at (10, 0, -5) who faces north.
class MinimapWorld : public World {
public:
    MinimapWorld() {
        RegisterKitMinimap(TypeRegistry::Instance());
        Add<Canvas>(canvas);
        Add<RectTransform>(mapObject).sizeDelta = {240, 200};
        player.transform().SetPosition(playerAt);
        map.player = &player.transform();
    }

    // A marker `offset` from the player.
    MinimapMarker& Marker(Vector3 offset, MarkerIcon icon = MarkerIcon::Destination,
                          std::string name = "Destination") {
        SceneObject& o = Create(std::move(name));
        o.transform().SetPosition(playerAt + offset);
        MinimapMarker& marker = Add<MinimapMarker>(o);
        marker.icon = icon;
        return marker;
    }

    // The item of a marker after a refresh, or null when it is not on the map.
    const MinimapItem* ItemOf(const MinimapMarker& marker) {
        map.Refresh();
        for (const auto& item : map.items())
            if (item.marker == &marker) return &item;
        return nullptr;
    }

    const Vector3 playerAt{10, 0, -5};
    SceneObject& canvas = Create("Canvas");
    SceneObject& mapObject = Create("map", &canvas);
    Minimap& map = Add<Minimap>(mapObject);
    SceneObject& player = Create("Player");
};

}  // namespace hh::test
