/*
 * Keeps each enabled overlay in the RenderWorld lists and hands the active ones out sorted for
 * drawing, or an empty list when no runtime runs.
 */
#include "engine/render/ScreenOverlay.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/render/RenderWorld.h"

namespace hh {

void ScreenOverlay::Describe(TypeInfo<ScreenOverlay>& t) {
    t.Field("texture", &ScreenOverlay::texture)
        .Field("color", &ScreenOverlay::color)
        .Field("sortingOrder", &ScreenOverlay::sortingOrder)
        .Property("enabled", &Component::enabled, &Component::SetEnabled);
}

void ScreenOverlay::OnEnable() {
    gameObject().runtime().Get<RenderWorld>().Add(*this);
}

void ScreenOverlay::OnDisable() {
    gameObject().runtime().Get<RenderWorld>().Remove(*this);
}

std::vector<ScreenOverlay*> ScreenOverlay::All() {
    RenderWorld* world = RenderWorld::Current();
    if (!world) return {};
    auto all = world->All<ScreenOverlay>();
    // The sort has to be stable: overlays of equal sortingOrder then keep the order in which they
    // were enabled, the later one coming last.
    std::stable_sort(all.begin(), all.end(), [](const ScreenOverlay* a, const ScreenOverlay* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    return all;
}

}  // namespace hh
