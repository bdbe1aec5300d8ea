/*
 * Turns an image's rectangle, texture rectangle and fill into a plain list of triangles. The fill
 * method picks the points of the visible part, and one shared linear mapping gives each point its
 * texture coordinate. No state is kept between calls.
 */
#include "engine/render/gl/UiGeometry.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace hh::gl {

namespace {

// The size is held at 1e-6 or more so that a rectangle without width or height does not divide by
// zero.
UiCorner At(const Rect& rect, const Rect& uvRect, Vector2 p) {
    Vector2 t = (p - rect.min()) / glm::max(rect.size(), Vector2(1e-6f));
    return {p, uvRect.min() + t * uvRect.size()};
}

// Coordinates are taken against the full `rect`, not `shown`: 50 shown pixels of a 200-pixel width
// reach a quarter of the way across `uvRect`.
void AddQuad(std::vector<UiCorner>& out, const Rect& rect, const Rect& uvRect, const Rect& shown) {
    Vector2 lo = shown.min(), hi = shown.max();
    UiCorner a = At(rect, uvRect, lo), b = At(rect, uvRect, {lo.x, hi.y});
    UiCorner c = At(rect, uvRect, hi), d = At(rect, uvRect, {hi.x, lo.y});
    out.insert(out.end(), {a, b, c, a, c, d});
}

// Where a ray from the rectangle's centre at `angle` (radians clockwise from straight up) leaves it.
Vector2 EdgePoint(const Rect& rect, float angle) {
    Vector2 c = rect.center();
    Vector2 half = rect.size() * 0.5f;
    Vector2 dir(std::sin(angle), std::cos(angle));
    // The ray leaves by the side it meets first, hence the smaller distance below. A direction
    // almost parallel to a pair of sides gets 1e30, so the other pair decides.
    float tx = std::abs(dir.x) > 1e-6f ? half.x / std::abs(dir.x) : 1e30f;
    float ty = std::abs(dir.y) > 1e-6f ? half.y / std::abs(dir.y) : 1e30f;
    return c + dir * std::min(tx, ty);
}

}  // namespace

std::vector<UiCorner> ImageTriangles(const Rect& rect, const Rect& uvRect, FillMethod method, float fill) {
    std::vector<UiCorner> out;
    fill = std::clamp(fill, 0.0f, 1.0f);
    // Without a fill method the whole image shows, even at a fill of 0.
    if (method != FillMethod::None && fill <= 0) return out;
    switch (method) {
        case FillMethod::None:
            AddQuad(out, rect, uvRect, rect);
            break;
        case FillMethod::Horizontal:
            AddQuad(out, rect, uvRect, {rect.x, rect.y, rect.width * fill, rect.height});
            break;
        case FillMethod::Vertical:
            AddQuad(out, rect, uvRect, {rect.x, rect.y, rect.width, rect.height * fill});
            break;
        case FillMethod::Radial360: {
            // A fan around the centre. Between two neighbouring break angles the ray meets one edge,
            // so each triangle is exact: the breaks are the edges' midpoints, the corners and the end.
            const float twoPi = glm::two_pi<float>();
            // The angle from straight up to the top-right corner: 45 degrees for a square, about
            // 63 for 200 × 100.
            float corner = std::atan2(rect.width, rect.height);
            float breaks[] = {0,
                              corner,
                              glm::half_pi<float>(),
                              glm::pi<float>() - corner,
                              glm::pi<float>(),
                              glm::pi<float>() + corner,
                              1.5f * glm::pi<float>(),
                              twoPi - corner,
                              twoPi};
            float end = fill * twoPi;
            UiCorner centre = At(rect, uvRect, rect.center());
            float from = 0;
            for (float to : breaks) {
                // Skips the leading 0 and any break equal to the last, which would give an empty
                // triangle.
                if (to <= from) continue;
                // A square filled to 0.3 ends at 108 degrees, so its triangles span 0 to 45, 45 to
                // 90 and 90 to 108.
                float stop = std::min(to, end);
                out.insert(out.end(), {centre, At(rect, uvRect, EdgePoint(rect, from)),
                                       At(rect, uvRect, EdgePoint(rect, stop))});
                from = stop;
                if (stop >= end) break;
            }
            break;
        }
    }
    return out;
}

}  // namespace hh::gl
