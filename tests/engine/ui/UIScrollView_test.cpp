/*
 * Drags a wide strip inside a narrower window and checks the strip's position, the scrollbar, the
 * drag events and whether the button under the pointer still clicks. Strip builds the objects and
 * connects the scroll view to its content, its scrollbar and a logging component; Pointer then
 * feeds one frame of input at a time. The single test runs in sequence, and its stages start from
 * the scroll position the earlier ones left.
 */
#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIScrollView.h"
#include "engine/ui/UIScrollbar.h"
#include "tests/support/World.h"

namespace hh {
namespace {

// Records what the scroll view's drag event delivers. The names registered in Describe are the
// strings used by the onDrag entries in Strip, so both have to change together.
class DragLog : public Component {
public:
    static void Describe(TypeInfo<DragLog>& t) {
        t.Op("ContentDrag", &DragLog::ContentDrag).Op("Moved", &DragLog::Moved);
    }
    void ContentDrag() { ++drags; }
    void Moved(Vector2 delta) { total += delta; }
    int drags = 0;
    Vector2 total{0};
};

// A 400-pixel window at the canvas's left edge onto a 1200-pixel strip of level buttons.
struct Strip {
    test::World world;
    SceneObject& canvas = world.Create("Canvas");
    SceneObject& window = world.Create("Window", &canvas);
    SceneObject& strip = world.Create("Strip", &window);
    SceneObject& level = world.Create("Level1", &strip);
    SceneObject& bar = world.Create("Bar", &canvas);
    UIScrollView& view = world.Add<UIScrollView>(window);
    UIScrollbar& scrollbar = world.Add<UIScrollbar>(bar);
    DragLog& log = world.Add<DragLog>(canvas);
    int clicks = 0;

    Strip() {
        world.Add<Canvas>(canvas);
        Rect(window, {0, 0}, {0, 0}, {0, 200}, {400, 200});
        world.Add<UIImage>(window);
        // The anchors span the window's full height and the extra height is 0, so the strip is as
        // tall as the window, while its width is a fixed 1200.
        auto& content = Rect(strip, {0, 0}, {0, 1}, {0, 0}, {1200, 0});
        Rect(level, {0, 0}, {0, 0}, {50, 50}, {100, 100});
        world.Add<UIImage>(level);
        world.Add<UIButton>(level).AddListener([this] { ++clicks; });
        Rect(bar, {0, 0}, {0, 0}, {0, 100}, {400, 20});
        view.content = &content;
        view.vertical = false;
        view.horizontalScrollbar = &scrollbar;
        // One event feeds two handlers: the first takes no argument and counts, the second takes
        // the movement and adds it up.
        view.onDrag.push_back({&canvas, "DragLog", "ContentDrag", nullptr});
        view.onDrag.push_back({&canvas, "DragLog", "Moved", nullptr});
    }
    RectTransform& Rect(SceneObject& o, Vector2 anchorMin, Vector2 anchorMax, Vector2 at, Vector2 size) {
        auto& r = world.Add<RectTransform>(o);
        r.anchorMin = anchorMin;
        r.anchorMax = anchorMax;
        r.pivot = {0, 0};
        r.anchoredPosition = at;
        r.sizeDelta = size;
        return r;
    }
    // Position and button changes are set before a single step, so a move and a release can arrive
    // in the same frame.
    void Pointer(Vector2 at, bool press, bool release) {
        Input::SetMousePosition(at);
        if (press) Input::PressMouse(0);
        if (release) Input::ReleaseMouse(0);
        world.Step();
    }
};

TEST(UIScrollViewTest, DragsMoveTheContentUpToItsEdgesAndCancelTheClick) {
    Strip s;
    s.world.Step();
    EXPECT_EQ(s.scrollbar.value(), 0);
    // The window shows 400 of 1200 pixels, which makes the handle a third of the bar.
    EXPECT_NEAR(s.scrollbar.size(), 1.0f / 3, 1e-5f);

    // Press on a level button and drag left by 300 pixels: the strip follows, no click.
    s.Pointer({100, 300}, true, false);
    s.Pointer({90, 300}, false, false);
    s.Pointer({-200, 300}, false, false);
    s.Pointer({-200, 300}, false, true);
    EXPECT_EQ(s.clicks, 0);
    EXPECT_EQ(s.view.content->anchoredPosition.x, -300);
    // The strip can travel 1200 - 400 = 800 pixels, so an offset of 300 is 0.375 of the way.
    EXPECT_NEAR(s.scrollbar.value(), 300.0f / 800, 1e-5f);
    // The two moves give -10 and -290, which add up to -300. The press and release frames stay in
    // place and add no event.
    EXPECT_EQ(s.log.drags, 2);
    EXPECT_EQ(s.log.total, Vector2(-300, 0));

    // Dragging past the end stops at the strip's right edge.
    s.Pointer({350, 300}, true, false);
    s.Pointer({0, 300}, false, false);
    s.Pointer({-900, 300}, false, true);
    // From -300 the first move of -350 leads to -650, and the next would go on to -1550 but is
    // held at -800. That last move shares its frame with the release, so it still counts.
    EXPECT_EQ(s.view.content->anchoredPosition.x, -800);
    EXPECT_EQ(s.scrollbar.value(), 1);

    // Code moving the scrollbar moves the strip after the frame's updates.
    s.scrollbar.SetValue(0.5f);
    s.world.Step();
    // Half of the 800 pixels of travel.
    EXPECT_EQ(s.view.content->anchoredPosition.x, -400);

    // A press and release without moving still clicks the level button.
    s.view.SetNormalizedPosition({0, 0});
    // The strip has been put back at its start, because the button would otherwise lie left of the
    // window. There it covers x 50 to 150 and y 250 to 350 on the canvas, with the pointer at its
    // centre.
    s.Pointer({100, 300}, true, false);
    s.Pointer({100, 300}, false, true);
    EXPECT_EQ(s.clicks, 1);
}

}  // namespace
}  // namespace hh
