#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Types.h"
#include "engine/render/Texture2D.h"

namespace hh {

// A picture over the whole screen, for fades and tints: its texture (plain colour without one)
// multiplied by `color`, alpha included. Overlays and canvases are drawn together after the world,
// in ascending `sortingOrder`; at equal order an overlay goes under the canvas. Overlays never
// catch pointer events. A disabled overlay is not drawn.
class ScreenOverlay : public Component {
public:
    static void Describe(TypeInfo<ScreenOverlay>& t);

    std::shared_ptr<Texture2D> texture;
    Color color{0, 0, 0, 1};
    int sortingOrder = 0;

    void OnEnable() override;
    void OnDisable() override;

    // All enabled overlays on active objects, in drawing order.
    static std::vector<ScreenOverlay*> All();
};

}  // namespace hh
