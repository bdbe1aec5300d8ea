#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Types.h"
#include "engine/ui/UILayout.h"

namespace hh {

// The root of a user interface drawn over the screen. Its elements are laid out in reference
// pixels on a canvas of at least 1280 × 720 (`referenceResolution`): the canvas is scaled by
// min(screen width / 1280, screen height / 720), so the whole reference area always fits, and it
// grows in the screen's longer direction (a 1920 × 720 screen gives a 1920 × 720 canvas, a 2560 ×
// 1440 screen a 1280 × 720 one at scale 2). Canvas pixels start at the bottom-left corner, y up.
//
// A canvas always covers the screen, also when it sits under another one; canvases are drawn
// and hit in ascending `sortingOrder` (the order they were enabled at equal order). A RectTransform
// on the canvas's own object is ignored. Enabling a canvas starts the EventSystem.
class Canvas : public Component {
public:
    static void Describe(TypeInfo<Canvas>& t);

    int sortingOrder = 0;
    Vector2 referenceResolution{1280, 720};

    void OnEnable() override;
    void OnDisable() override;

    // Screen pixels per canvas pixel.
    [[nodiscard]] float scaleFactor() const;
    // The canvas's size in canvas pixels.
    [[nodiscard]] Vector2 size() const;
    [[nodiscard]] UILayout RootLayout() const;
    [[nodiscard]] Vector2 ScreenToCanvas(Vector2 screenPixels) const { return screenPixels / scaleFactor(); }
    [[nodiscard]] Vector2 CanvasToScreen(Vector2 canvasPixels) const { return canvasPixels * scaleFactor(); }

    // The layout of a default canvas on the current screen, for elements outside every canvas.
    static UILayout ScreenLayout();
    static float ScaleFactorFor(Vector2 referenceResolution);
};

}  // namespace hh
