#pragma once

#include "engine/core/Types.h"

namespace hh {

// An axis-aligned rectangle with its origin at the bottom-left corner (y up): user-interface
// rectangles in canvas pixels, sprite rectangles in texture pixels.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    static Rect MinMax(Vector2 lo, Vector2 hi) { return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}; }

    [[nodiscard]] Vector2 min() const { return {x, y}; }
    [[nodiscard]] Vector2 max() const { return {x + width, y + height}; }
    [[nodiscard]] Vector2 size() const { return {width, height}; }
    [[nodiscard]] Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // The lower and left edges are inside, the upper and right ones outside, so rectangles that
    // share an edge never both hold a point on it.
    [[nodiscard]] bool Contains(Vector2 p) const {
        return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height;
    }

    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace hh
