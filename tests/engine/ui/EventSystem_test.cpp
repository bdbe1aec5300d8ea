/*
 * Drives pointer input through world steps and checks which button, if any, counts a click. Ui
 * builds a canvas with two buttons, and the cases then rearrange it before the pointer moves, so
 * that each starts from the same layout. A click is a press and a release with a step after each,
 * and both must land on the same button. SimulateClick has to agree with the pointer, and the last
 * test checks the draw order that decides what lies on top.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIGroup.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "tests/support/World.h"

namespace hh {
namespace {

// A canvas with two buttons side by side at the same size: A at (100, 100) and B at (300, 100),
// each 100 pixels square, counting their clicks.
struct Ui {
    // Must stay ahead of canvas: members are initialized in the order of their declaration, and
    // canvas is created in this world.
    test::World world;
    SceneObject& canvas = world.Create("Canvas");
    SceneObject* a = nullptr;
    SceneObject* b = nullptr;
    int clicksA = 0, clicksB = 0;

    Ui() {
        world.Add<Canvas>(canvas);
        a = &Element("A", canvas, {100, 100});
        b = &Element("B", canvas, {300, 100});
        // The listeners capture this, so a Ui must stay where it was built; a copy's buttons would
        // go on counting in the original.
        Button(*a).AddListener([this] { ++clicksA; });
        Button(*b).AddListener([this] { ++clicksB; });
    }
    // An image of 100 × 100 pixels with its bottom-left corner at `at`.
    SceneObject& Element(const char* name, SceneObject& parent, Vector2 at, Vector2 size = {100, 100}) {
        SceneObject& o = world.Create(name, &parent);
        auto& r = world.Add<RectTransform>(o);
        // With the anchors at the parent's bottom-left corner and the pivot at the element's own,
        // anchoredPosition is where that corner goes and sizeDelta is the full size.
        r.anchorMin = r.anchorMax = r.pivot = {0, 0};
        r.anchoredPosition = at;
        r.sizeDelta = size;
        // The image is what the pointer meets: a panel with one and no button still swallows a
        // click, unless its raycastTarget is off.
        world.Add<UIImage>(o);
        return o;
    }
    UIButton& Button(SceneObject& o) {
        // Adds a button on the first call for an object and returns the same one later, so the
        // tests also use this as a getter.
        return o.GetComponent<UIButton>() ? *o.GetComponent<UIButton>() : world.Add<UIButton>(o);
    }

    void Press(Vector2 at) {
        Input::SetMousePosition(at);
        Input::PressMouse(0);
        // Press and release each get a step of their own, so the press has been handled before the
        // release arrives.
        world.Step();
    }
    void Release(Vector2 at) {
        Input::SetMousePosition(at);
        Input::ReleaseMouse(0);
        world.Step();
    }
    void ClickAt(Vector2 at) {
        Press(at);
        Release(at);
    }
};

// Also inside B once a case moves B to (120, 120), where it covers 120 to 220 both ways. That
// overlap is what makes sibling order matter.
const Vector2 kCentreA{150, 150};

TEST(EventSystemTest, AClickGoesToTheTopMostElement) {
    struct Case {
        const char* what;
        std::function<void(Ui&)> arrange;
        int clicksA, clicksB;
    };
    // Among siblings the later one is on top, and between canvases the one with the higher
    // sortingOrder. A covering panel takes the click from A without passing it on, hence 0 and 0,
    // while a label that is a child of A leaves the click to A.
    const Case cases[] = {
        {"a button alone", [](Ui&) {}, 1, 0},
        {"a later sibling button over it",
         [](Ui& ui) {
             ui.b->GetComponent<RectTransform>()->anchoredPosition = {120, 120};
         },
         0, 1},
        {"an earlier sibling button under it",
         [](Ui& ui) {
             ui.b->GetComponent<RectTransform>()->anchoredPosition = {120, 120};
             ui.b->transform().SetAsFirstSibling();
         },
         1, 0},
        {"a covering panel",
         [](Ui& ui) {
             ui.Element("Panel", ui.canvas, {0, 0}, {1280, 720});
         },
         0, 0},
        {"a covering panel that is no raycast target",
         [](Ui& ui) {
             ui.Element("Panel", ui.canvas, {0, 0}, {1280, 720}).GetComponent<UIImage>()->raycastTarget =
                 false;
         },
         1, 0},
        {"an inactive covering panel",
         [](Ui& ui) {
             ui.Element("Panel", ui.canvas, {0, 0}, {1280, 720}).SetActive(false);
         },
         1, 0},
        {"a covering panel in a group that lets the pointer through",
         [](Ui& ui) {
             SceneObject& panel = ui.Element("Panel", ui.canvas, {0, 0}, {1280, 720});
             ui.world.Add<UIGroup>(panel).blocksRaycasts = false;
         },
         1, 0},
        {"a covering panel on a canvas drawn below",
         [](Ui& ui) {
             ui.canvas.GetComponent<Canvas>()->sortingOrder = 1;
             SceneObject& below = ui.world.Create("Below");
             ui.world.Add<Canvas>(below);
             ui.Element("Panel", below, {0, 0}, {1280, 720});
         },
         1, 0},
        {"a covering panel on a canvas drawn above",
         [](Ui& ui) {
             SceneObject& above = ui.world.Create("Above");
             ui.world.Add<Canvas>(above).sortingOrder = 1;
             ui.Element("Panel", above, {0, 0}, {1280, 720});
         },
         0, 0},
        {"its own label on top of it",
         [](Ui& ui) {
             SceneObject& label = ui.world.Create("Label", ui.a);
             ui.world.Add<UIText>(label).text = "Play";
         },
         1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Ui ui;
        c.arrange(ui);
        ui.ClickAt(kCentreA);
        EXPECT_EQ(ui.clicksA, c.clicksA);
        EXPECT_EQ(ui.clicksB, c.clicksB);
        // The drive protocol's click takes the same path.
        EXPECT_EQ(ui.Button(*ui.a).SimulateClick(), c.clicksA == 1);
        // The simulated click adds one where the pointer got through, so 1 becomes 2, and a
        // blocked button stays at 0.
        EXPECT_EQ(ui.clicksA, 2 * c.clicksA);
    }
}

TEST(EventSystemTest, ButtonsThatAreNotInteractableIgnoreThePointer) {
    struct Case {
        const char* what;
        std::function<void(Ui&)> arrange;
    };
    // The causes lie at different levels: the button's own flag, a group on the canvas above it,
    // the component being disabled, and the object being inactive.
    const Case cases[] = {
        {"interactable off", [](Ui& ui) { ui.Button(*ui.a).interactable = false; }},
        {"a group above that is not interactable",
         [](Ui& ui) { ui.world.Add<UIGroup>(ui.canvas).interactable = false; }},
        {"the button disabled", [](Ui& ui) { ui.Button(*ui.a).SetEnabled(false); }},
        {"its object inactive", [](Ui& ui) { ui.a->SetActive(false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Ui ui;
        c.arrange(ui);
        EXPECT_FALSE(ui.Button(*ui.a).IsInteractable());
        // Whatever the cause, the button reports the same state, so code that shows it need not
        // ask why.
        EXPECT_EQ(ui.Button(*ui.a).state(), UIButtonState::Disabled);
        ui.ClickAt(kCentreA);
        EXPECT_FALSE(ui.Button(*ui.a).SimulateClick());
        EXPECT_EQ(ui.clicksA, 0);
        // Code may still click it.
        ui.Button(*ui.a).Click();
        // Click goes past the checks that SimulateClick makes, so the count rises from 0 to 1 even
        // on an inactive object.
        EXPECT_EQ(ui.clicksA, 1);
    }
    // A group that is not interactable still draws and blocks; once it allows it, clicks come.
    Ui ui;
    auto& group = ui.world.Add<UIGroup>(ui.canvas);
    group.interactable = false;
    ui.ClickAt(kCentreA);
    group.interactable = true;
    ui.ClickAt(kCentreA);
    // Only the second click counts; the one made while the group refused it is not kept for later.
    EXPECT_EQ(ui.clicksA, 1);
}

TEST(EventSystemTest, PressAndReleaseMustMeetOnTheSameButton) {
    struct Case {
        const char* what;
        Vector2 press, release;
        int clicksA, clicksB;
    };
    // The two ends need not be the same point: (110, 110) to (190, 190) stays within A's 100 to
    // 200. Sliding from A to B clicks neither.
    const Case cases[] = {
        {"on A", kCentreA, kCentreA, 1, 0},
        {"moved within A", {110, 110}, {190, 190}, 1, 0},
        {"from A to B", kCentreA, {350, 150}, 0, 0},
        {"from outside onto A", {700, 500}, kCentreA, 0, 0},
        {"from A to outside", kCentreA, {700, 500}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Ui ui;
        ui.Press(c.press);
        // Held down, a pressed button shows it.
        bool onA = Rect{100, 100, 100, 100}.Contains(c.press);
        // For the press at (700, 500) A must stay Normal, which shows that the state follows the
        // press position.
        EXPECT_EQ(ui.Button(*ui.a).state(), onA ? UIButtonState::Pressed : UIButtonState::Normal);
        ui.Release(c.release);
        EXPECT_EQ(ui.clicksA, c.clicksA);
        EXPECT_EQ(ui.clicksB, c.clicksB);
        // Normal is expected even where the pointer still rests on A after the release.
        EXPECT_EQ(ui.Button(*ui.a).state(), UIButtonState::Normal);
    }
}

TEST(EventSystemTest, TouchesClickLikeTheMouse) {
    Ui ui;
    Screen::SetResolution(2560, 1440, true);  // canvas scale 2: screen pixels are halved
    Touch t;
    // Canvas point (150, 150) is screen point (300, 300). Taken as canvas pixels unscaled, that
    // would miss A, which ends at 200, and B, which also ends at 200 in height.
    t.position = kCentreA * 2.0f;
    t.phase = TouchPhase::Began;
    Input::SetTouches({t});
    ui.world.Step();
    // The second step gets the same touch at the same place, now ended, which stands in for
    // releasing the mouse button.
    t.phase = TouchPhase::Ended;
    Input::SetTouches({t});
    ui.world.Step();
    EXPECT_EQ(ui.clicksA, 1);
}

TEST(EventSystemTest, DrawOrderIsDepthFirstInSiblingOrderAcrossCanvases) {
    Ui ui;
    SceneObject& label = ui.world.Create("Label", ui.a);
    ui.world.Add<UIText>(label);
    SceneObject& top = ui.world.Create("Top");
    ui.world.Add<Canvas>(top).sortingOrder = 5;
    ui.Element("Overlay", top, {0, 0});
    ui.b->transform().SetAsFirstSibling();
    std::vector<std::string> order;
    for (const UIDrawItem& item : ui.world.runtime().Get<EventSystem>().DrawList())
        order.push_back(item.graphic->gameObject().name);
    // B comes first as the first sibling, Label follows its parent A, and Overlay is last because
    // its canvas has sortingOrder 5. The canvas objects themselves are not in the list.
    EXPECT_EQ(order, (std::vector<std::string>{"B", "A", "Label", "Overlay"}));
}

}  // namespace
}  // namespace hh
