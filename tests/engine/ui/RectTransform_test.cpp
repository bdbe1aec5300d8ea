/*
 * Checks the rectangles that GetWorldRect derives from anchors, pivot, offset and size, together
 * with the Transform's scale, position and rotation and those of the parents. Place creates one
 * element under a given parent from a Placement, so a case is just a row of numbers. Results are
 * in canvas units with the origin at the bottom left.
 */
#include <gtest/gtest.h>

#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/World.h"

namespace hh {
namespace {

// The defaults describe a 100 × 100 element centred on its parent. Most cases fill the members in
// by position, so changing their order would change what those rows mean.
struct Placement {
    Vector2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f}, position{0}, size{100};
    Vector3 scale{1};
};

RectTransform& Place(test::World& world, SceneObject& parent, const Placement& p) {
    SceneObject& o = world.Create("Element", &parent);
    auto& r = world.Add<RectTransform>(o);
    r.anchorMin = p.anchorMin;
    r.anchorMax = p.anchorMax;
    r.pivot = p.pivot;
    r.anchoredPosition = p.position;
    r.sizeDelta = p.size;
    // Scale belongs to the object's Transform, not to the RectTransform, yet it must show in the
    // world rectangle, growing about the pivot.
    o.transform().SetLocalScale(p.scale);
    return r;
}

TEST(RectTransformTest, WorldRectsFromAnchorsAndPivots) {
    struct Case {
        const char* what;
        Vector2 screen;
        Placement placement;
        Rect rect;
    };
    // With the anchors together sizeDelta is the size; with them apart it is added to the span, so
    // the top bar is 1280 - 20 = 1260 wide. At 2560 × 1440 the canvas scales by 2 and the
    // rectangle stays the same. At 1920 × 720 the canvas is 1920 wide, so the centre moves to 960
    // and x to 910.
    const Case cases[] = {
        {"defaults: centred square", {1280, 720}, {}, {590, 310, 100, 100}},
        {"stretched over the canvas",
         {1280, 720},
         {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
         {0, 0, 1280, 720}},
        {"bottom-left corner", {1280, 720}, {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {200, 50}}, {10, 20, 200, 50}},
        {"top-right corner",
         {1280, 720},
         {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 40}},
         {1170, 670, 100, 40}},
        {"top bar with margins",
         {1280, 720},
         {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {-20, 80}},
         {10, 640, 1260, 80}},
        {"scaled about its pivot", {1280, 720}, {.scale = {2, 2, 1}}, {540, 260, 200, 200}},
        {"scaled about a corner pivot",
         {1280, 720},
         {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 10}, {3, 3, 1}},
         {0, 0, 30, 30}},
        {"a larger screen scales the canvas", {2560, 1440}, {}, {590, 310, 100, 100}},
        {"a wider screen widens the canvas", {1920, 720}, {}, {910, 310, 100, 100}},
        {"a taller screen heightens the canvas",
         {1280, 1440},
         {{0, 1}, {0, 1}, {0, 1}, {0, 0}, {100, 100}},
         {0, 1340, 100, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::World world;
        Screen::SetResolution(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y), false);
        SceneObject& canvas = world.Create("Canvas");
        world.Add<Canvas>(canvas);
        Rect r = Place(world, canvas, c.placement).GetWorldRect();
        EXPECT_NEAR(r.x, c.rect.x, 1e-3f);
        EXPECT_NEAR(r.y, c.rect.y, 1e-3f);
        EXPECT_NEAR(r.width, c.rect.width, 1e-3f);
        EXPECT_NEAR(r.height, c.rect.height, 1e-3f);
    }
}

TEST(RectTransformTest, ChildrenFollowTheirParentsRectScaleAndRotation) {
    test::World world;
    SceneObject& canvas = world.Create("Canvas");
    world.Add<Canvas>(canvas);
    RectTransform& panel = Place(world, canvas, {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {200, 50}});
    // A stretched child with a 5-pixel margin, and a fixed one at the panel's right edge.
    RectTransform& inset =
        Place(world, panel.gameObject(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-10, -10}});
    RectTransform& badge =
        Place(world, panel.gameObject(), {{1, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {20, 20}});
    // The inset starts at (10 + 5, 20 + 5) and loses 10 each way. The badge's centre is on the
    // panel's right edge at (210, 45), so its corner is at (200, 35).
    EXPECT_EQ(inset.GetWorldRect(), (Rect{15, 25, 190, 40}));
    EXPECT_EQ(badge.GetWorldRect(), (Rect{200, 35, 20, 20}));

    // The Transform's own position adds to the anchored position; a parent's scale scales the
    // children's offsets too.
    badge.transform().SetLocalPosition({5, 0, 0});
    EXPECT_EQ(badge.GetWorldRect(), (Rect{205, 35, 20, 20}));
    panel.transform().SetLocalScale({2, 2, 1});
    // The badge's centre is (205, 25) from the panel's corner. Doubled and added to (10, 20) that
    // is (420, 70), and half the doubled size, 20, comes off each.
    EXPECT_EQ(badge.GetWorldRect(), (Rect{400, 50, 40, 40}));

    // A quarter turn of the panel about its corner swings the badge above it.
    panel.transform().SetLocalScale({1, 1, 1});
    panel.transform().SetLocalEulerAngles({0, 0, 90});
    Rect turned = badge.GetWorldRect();
    // A quarter turn takes the offset (205, 25) to (-25, 205); the last 10 is half the badge's
    // size.
    EXPECT_NEAR(turned.x, 10 - 25 - 10, 1e-3f);
    EXPECT_NEAR(turned.y, 20 + 205 - 10, 1e-3f);
}

}  // namespace
}  // namespace hh
