#pragma once

#include <glm/mat3x3.hpp>

#include "engine/core/Types.h"
#include "engine/render/Rect.h"

namespace hh {

// Where one user-interface element lies: its rectangle in its own local space (origin at its
// pivot, unscaled pixels) and the map from that space to canvas reference pixels (origin at the
// canvas's bottom-left corner), which carries the translations, scales and rotations of the
// element and everything above it.
struct UILayout {
    glm::mat3 canvasFromLocal{1};
    Rect localRect;

    [[nodiscard]] Vector2 ToCanvas(Vector2 local) const {
        return Vector2(canvasFromLocal * glm::vec3(local, 1));
    }
    // The canvas-aligned box around the rectangle's corners (the rectangle itself when unrotated).
    [[nodiscard]] Rect CanvasRect() const;
    [[nodiscard]] Vector2 CanvasCenter() const { return ToCanvas(localRect.center()); }
    // Whether a canvas point falls inside the rectangle, rotation included.
    [[nodiscard]] bool Contains(Vector2 canvasPoint) const;
    // Canvas pixels per local pixel along x and y.
    [[nodiscard]] Vector2 Scale() const;
};

}  // namespace hh
