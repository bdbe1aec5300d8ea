/*
 * Checks ImageTriangles, which turns a rectangle, a texture rectangle, a fill method and an amount
 * into a flat list of corners, three to a triangle. The tests fix no particular triangulation:
 * they compare the total area, the enclosing box and the texture coordinates, so the same shape
 * may be cut up differently and still pass.
 */
#include "engine/render/gl/UiGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace hh::gl {
namespace {

float Area(const std::vector<UiCorner>& corners) {
    float area = 0;
    for (std::size_t i = 0; i + 2 < corners.size(); i += 3) {
        Vector2 a = corners[i].position, b = corners[i + 1].position, c = corners[i + 2].position;
        // Half the cross product of two edges. The absolute value makes the winding irrelevant,
        // and overlapping triangles would be counted twice.
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    return area;
}

// The box around every corner.
Rect Extent(const std::vector<UiCorner>& corners) {
    // Starts inside out so that the first corner sets both ends. An empty list would leave it that
    // way, so the extent is checked only where some area is expected.
    Vector2 lo(1e9f), hi(-1e9f);
    for (const UiCorner& c : corners) {
        lo = glm::min(lo, c.position);
        hi = glm::max(hi, c.position);
    }
    return Rect::MinMax(lo, hi);
}

TEST(ImageTriangles, CoverTheFilledPartOfTheRectangle) {
    const Rect rect{10, 20, 200, 100};  // centre (110, 70)
    struct Case {
        const char* name;
        FillMethod method;
        float fill;
        float area;
        Rect extent;
    };
    // The whole is 200 × 100 = 20000. Amounts outside 0 to 1 act like the nearest end: 3 fills
    // everything and -1 nothing.
    const Case cases[] = {
        {"no fill method ignores the amount", FillMethod::None, 0.2f, 20000, rect},
        {"horizontal from the left", FillMethod::Horizontal, 0.25f, 5000, {10, 20, 50, 100}},
        {"vertical from the bottom", FillMethod::Vertical, 0.5f, 10000, {10, 20, 200, 50}},
        {"radial: the first quarter is the top-right",
         FillMethod::Radial360,
         0.25f,
         5000,
         {110, 70, 100, 50}},
        {"radial: half is the right half", FillMethod::Radial360, 0.5f, 10000, {110, 20, 100, 100}},
        {"radial: whole", FillMethod::Radial360, 1, 20000, rect},
        {"radial: past one is whole", FillMethod::Radial360, 3, 20000, rect},
        {"empty", FillMethod::Horizontal, 0, 0, {}},
        {"radial empty", FillMethod::Radial360, -1, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto corners = ImageTriangles(rect, {0, 0, 1, 1}, c.method, c.fill);
        EXPECT_EQ(corners.size() % 3, 0u);
        EXPECT_NEAR(Area(corners), c.area, 1);
        if (c.area > 0) {
            Rect e = Extent(corners);
            EXPECT_NEAR(e.x, c.extent.x, 0.01f);
            EXPECT_NEAR(e.y, c.extent.y, 0.01f);
            EXPECT_NEAR(e.width, c.extent.width, 0.01f);
            EXPECT_NEAR(e.height, c.extent.height, 0.01f);
        }
    }
}

TEST(ImageTriangles, RadialFillSweepsClockwiseFromTheTop) {
    // An eighth of a square is the triangle from the top middle to the top-right corner.
    const Rect square{0, 0, 100, 100};
    auto corners = ImageTriangles(square, {0, 0, 1, 1}, FillMethod::Radial360, 0.125f);
    // The triangle has two legs of 50, so 50 × 50 / 2 = 1250. Any other eighth would have the same
    // area, so the loop also checks where it lies.
    EXPECT_NEAR(Area(corners), 1250, 0.5f);
    for (const UiCorner& c : corners) {
        EXPECT_GE(c.position.x, 50 - 1e-3f);
        EXPECT_GE(c.position.y, 50 - 1e-3f);
        EXPECT_GE(c.position.y, c.position.x - 1e-3f);  // above the diagonal to the corner
    }
}

TEST(ImageTriangles, MapTextureCoordinatesAcrossTheWholeRectangle) {
    // A partly filled bar shows the matching part of its picture, not a squeezed whole.
    const Rect uv{0.5f, 0, 0.5f, 0.25f};
    auto corners = ImageTriangles({0, 0, 200, 40}, uv, FillMethod::Horizontal, 0.5f);
    for (const UiCorner& c : corners) {
        // The half-filled bar ends at x = 100, where u = 0.5 + 100 / 200 * 0.5 = 0.75; a squeezed
        // picture would reach 1 there.
        EXPECT_NEAR(c.uv.x, 0.5f + c.position.x / 200 * 0.5f, 1e-5f);
        EXPECT_NEAR(c.uv.y, c.position.y / 40 * 0.25f, 1e-5f);
        EXPECT_LE(c.uv.x, 0.75f + 1e-5f);
    }
}

}  // namespace
}  // namespace hh::gl
