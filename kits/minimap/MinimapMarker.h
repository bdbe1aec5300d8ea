#pragma once

#include <array>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Types.h"

namespace hh {

// What a marker stands for on the minimap; each kind has its own look (the level-1 hint reads
// "Red dot in map shows Enemy", "Blue Circle shows destination", "Green Circle shows hiding spot").
enum class MarkerIcon { Enemy, Destination, HidingSpot, Player, Custom };
constexpr auto EnumEntries(MarkerIcon) {
    return std::array{std::pair{MarkerIcon::Enemy, "Enemy"},
                      std::pair{MarkerIcon::Destination, "Destination"},
                      std::pair{MarkerIcon::HidingSpot, "HidingSpot"},
                      std::pair{MarkerIcon::Player, "Player"}, std::pair{MarkerIcon::Custom, "Custom"}};
}

// A filled dot or an open circle.
enum class MarkerShape { Dot, Ring };
constexpr auto EnumEntries(MarkerShape) {
    return std::array{std::pair{MarkerShape::Dot, "Dot"}, std::pair{MarkerShape::Ring, "Ring"}};
}

// Shows its object on every Minimap of the game while it is enabled on an active object: the
// level manager enables the markers of a level's destinations when the level starts. Hiding the
// item takes it off the map but leaves the component enabled; removing it takes the component
// away for good. Needs nothing else on its object; the Minimap reads the object's world position.
class MinimapMarker : public Component {
public:
    static void Describe(TypeInfo<MinimapMarker>& t);

    MarkerIcon icon = MarkerIcon::Destination;
    // The look of a Custom marker; the other kinds have their own.
    Color color{1, 1, 1, 1};
    MarkerShape shape = MarkerShape::Dot;
    // Shown only while the player is at most this far (metres); 0: at any distance.
    float showWithinMetres = 0;

    // Takes the item off the map (or puts it back) without enabling or disabling the component.
    void HideItem();
    void ShowItem();
    // Removes the marker: with `immediate`, its item leaves the map at once; otherwise it shows
    // until the end of the frame. Either way the component is destroyed at the end of the frame.
    void Remove(bool immediate);

    // On the map now: enabled, on an active object, not hidden and not removed.
    [[nodiscard]] bool isShown() const;
    [[nodiscard]] bool itemHidden() const { return hidden_; }
    // The item's look: the kind's own, or `color` and `shape` for a Custom marker.
    [[nodiscard]] Color itemColor() const;
    [[nodiscard]] MarkerShape itemShape() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    bool hidden_ = false;
    bool removed_ = false;
};

}  // namespace hh
