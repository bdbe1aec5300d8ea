/*
 * Uses `canvasFromLocal` forwards to find an element's bounding box and scale, and inverted to
 * test whether a point hits it.
 */
#include "engine/ui/UILayout.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

namespace hh {

Rect UILayout::CanvasRect() const {
    Vector2 lo = localRect.min(), hi = localRect.max();
    // All four corners are needed: a 100-pixel square turned by 45 degrees has a box about 141
    // wide.
    Vector2 corners[] = {ToCanvas(lo), ToCanvas({lo.x, hi.y}), ToCanvas(hi), ToCanvas({hi.x, lo.y})};
    Vector2 a = corners[0], b = corners[0];
    for (Vector2 c : corners) {
        a = glm::min(a, c);
        b = glm::max(b, c);
    }
    return Rect::MinMax(a, b);
}

bool UILayout::Contains(Vector2 canvasPoint) const {
    if (glm::determinant(canvasFromLocal) == 0) return false;  // scaled to nothing
    Vector2 local = Vector2(glm::inverse(canvasFromLocal) * glm::vec3(canvasPoint, 1));
    return localRect.Contains(local);
}

Vector2 UILayout::Scale() const {
    // Column lengths are unaffected by rotation, and a mirrored axis still measures positive.
    return {glm::length(Vector2(canvasFromLocal[0])), glm::length(Vector2(canvasFromLocal[1]))};
}

}  // namespace hh
