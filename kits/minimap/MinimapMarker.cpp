/*
 * Decides whether a marker shows and how it looks, and keeps it listed in the runtime's marker set
 * while it is enabled. Hiding a marker leaves it in the set, so whoever reads the set must still
 * ask isShown, as Minimap does.
 */
#include "kits/minimap/MinimapMarker.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "kits/minimap/MinimapMarkerSet.h"

namespace hh {

namespace {

struct IconLook {
    MarkerIcon icon;
    Color color;
    MarkerShape shape;
};

// The look of each kind but Custom, which brings its own.
constexpr std::array kIconLooks{
    IconLook{MarkerIcon::Enemy, {0.95f, 0.1f, 0.1f, 1}, MarkerShape::Dot},
    IconLook{MarkerIcon::Destination, {0.2f, 0.45f, 1, 1}, MarkerShape::Ring},
    IconLook{MarkerIcon::HidingSpot, {0.2f, 0.85f, 0.3f, 1}, MarkerShape::Ring},
    IconLook{MarkerIcon::Player, {1, 1, 1, 1}, MarkerShape::Dot},
};

// Returns null for a kind without a row, and the callers then fall back to the marker's own
// `color` and `shape`. A new kind needs a row here to have a fixed look.
const IconLook* LookOf(MarkerIcon icon) {
    for (const auto& look : kIconLooks)
        if (look.icon == icon) return &look;
    return nullptr;
}

}  // namespace

void MinimapMarker::Describe(TypeInfo<MinimapMarker>& t) {
    t.Field("icon", &MinimapMarker::icon)
        .Field("color", &MinimapMarker::color)
        .Field("shape", &MinimapMarker::shape)
        .Field("showWithinMetres", &MinimapMarker::showWithinMetres)
        .Property("enabled", &Component::enabled, &Component::SetEnabled)
        .ReadOnly("isShown", &MinimapMarker::isShown)
        .Op("HideItem", &MinimapMarker::HideItem)
        .Op("ShowItem", &MinimapMarker::ShowItem)
        .Op("Remove", &MinimapMarker::Remove);
}

void MinimapMarker::HideItem() {
    hidden_ = true;
}

void MinimapMarker::ShowItem() {
    hidden_ = false;
}

void MinimapMarker::Remove(bool immediate) {
    // The component lives on until the end of the frame, so this flag is what makes isShown false
    // before then.
    if (immediate) removed_ = true;
    gameObject().runtime().Destroy(this);
}

bool MinimapMarker::isShown() const {
    // The conditions are independent: ShowItem does not bring back a marker that is disabled or
    // removed.
    return !hidden_ && !removed_ && isActiveAndEnabled();
}

Color MinimapMarker::itemColor() const {
    const IconLook* look = LookOf(icon);
    return look ? look->color : color;
}

MarkerShape MinimapMarker::itemShape() const {
    const IconLook* look = LookOf(icon);
    return look ? look->shape : shape;
}

void MinimapMarker::OnEnable() {
    // Get makes the set if there is none yet, so the first marker needs no setup.
    gameObject().runtime().Get<MinimapMarkerSet>().Add(*this);
}

void MinimapMarker::OnDisable() {
    // Find, not Get: a marker switched off while its runtime goes down must not make a new set.
    if (auto* set = gameObject().runtime().Find<MinimapMarkerSet>()) set->Remove(*this);
}

}  // namespace hh
