#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Types.h"
#include "engine/render/Rect.h"
#include "engine/ui/UILayout.h"

namespace hh {

class Canvas;

// The rectangle of a user-interface element, relative to its parent's rectangle (or to its
// canvas, which covers the screen). The anchors are fractions of the parent's rectangle; the
// element's size is the anchors' span plus `sizeDelta`; its `pivot` (a fraction of its own size)
// sits at `anchoredPosition` from the anchors' reference point (the anchor box at the pivot's
// fractions). So anchors (0.5, 0.5) with size (100, 100) is a fixed 100-pixel square at the
// parent's centre, and anchors (0, 0)-(1, 1) with sizeDelta 0 fills the parent.
//
// It sits beside the object's Transform, which adds its local position (x, y, pixels) to the
// anchored position, scales the element by its local scale (x, y) and turns it by its z angle,
// both about the pivot; so position, scale and rotation tweens move user-interface elements too.
// An object under a canvas without a RectTransform takes its parent's rectangle.
class RectTransform : public Component {
public:
    static void Describe(TypeInfo<RectTransform>& t);

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};

    // This element's layout inside a parent laid out as `parent`.
    [[nodiscard]] UILayout Layout(const UILayout& parent) const;
    // The rectangle in its own space: origin at the pivot, unscaled pixels.
    [[nodiscard]] Rect rect() const;
    // The rectangle in canvas reference pixels, origin at the canvas's bottom-left corner.
    [[nodiscard]] Rect GetWorldRect() const;
    // The same as (x, y, width, height), for data ("worldRect", read-only).
    [[nodiscard]] Vector4 worldRectVector() const;

    // The layout of any object under a canvas, from the canvas down; an object outside every
    // canvas is laid out on a screen-sized reference canvas.
    static UILayout LayoutOf(const SceneObject& object);
    // The canvas an object belongs to: the nearest one on it or above it; null when none.
    static Canvas* CanvasOf(const SceneObject& object);
};

}  // namespace hh
