#pragma once

#include <vector>

#include "engine/core/Types.h"
#include "engine/render/Rect.h"
#include "engine/ui/UIImage.h"

namespace hh::gl {

// A corner of a user-interface triangle: a point in the element's local space and the texture
// coordinate there.
struct UiCorner {
    Vector2 position{0};
    Vector2 uv{0};
};

// The triangles (three corners each) that show an image's visible part: the whole rectangle
// without a fill method, else the `fill` fraction of it from the left (Horizontal), from the bottom
// (Vertical) or clockwise from the top around the centre (Radial360). Texture coordinates map the
// rectangle onto `uvRect` linearly, so a partly filled image shows the matching part of its
// picture rather than a squeezed whole. Nothing for an empty fill.
[[nodiscard]] std::vector<UiCorner> ImageTriangles(const Rect& rect, const Rect& uvRect, FillMethod method,
                                                   float fill);

}  // namespace hh::gl
