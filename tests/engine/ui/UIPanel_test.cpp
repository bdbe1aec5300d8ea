/*
 * Builds a small screen of panels and buttons, then checks which panel is on top, what is drawn
 * and which buttons answer clicks and keys. Screen owns the world, lays out the objects and counts
 * clicks by object name; each of its tests builds a fresh one, so no counts carry over. The usual
 * path is to switch a panel with SetActive, step the world so the change takes effect, send
 * pointer or key input, and then read the draw list, the top panel or the counts. Reading before a
 * step would show the state from before the change.
 */
#include "engine/ui/UIPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "tests/support/World.h"

namespace hh {
namespace {

// A game screen: a "Hud" with a button at (100, 100), and two panels, "Story" (a full-screen
// picture with a button of its own) and "Result" (small, in the middle, closing what is open under
// it), both covering the Hud. Every button counts its clicks under its name.
struct Screen {
    // Declared first because the canvas initialiser below already calls world.Create; members are
    // initialised in declaration order.
    test::World world;
    SceneObject& canvas = world.Create("Canvas");
    SceneObject* hud = nullptr;
    SceneObject* story = nullptr;
    SceneObject* result = nullptr;
    std::map<std::string, int> clicks;

    // Both panels are built while active and switched off before the first step, so a test begins
    // with the Hud alone on screen.
    Screen() {
        world.Add<Canvas>(canvas);
        // The Hud spans the whole canvas but is no raycast target, so its own image does not take
        // the pointer.
        hud = &Element("Hud", canvas, {0, 0}, {1280, 720}, false);
        Button(Element("HudButton", *hud, {100, 100}), {"E"});
        story = &Element("Story", canvas, {0, 0}, {1280, 720});
        Button(Element("StoryOk", *story, {900, 100}), {"Return"});
        world.Add<UIPanel>(*story).covers = {hud};
        story->SetActive(false);
        result = &Element("Result", canvas, {440, 260}, {400, 200});
        // Shares "Return" with StoryOk, so which of the two reacts depends on which panel is open.
        Button(Element("ResultNext", *result, {100, 50}), {"Return", "N"});
        auto& panel = world.Add<UIPanel>(*result);
        panel.covers = {hud};
        panel.closesOthers = true;
        result->SetActive(false);
        world.Step();
    }
    // Anchors and pivot all sit at the (0, 0) corner, so positions simply add up from parent to
    // child. ResultNext at (100, 50) inside Result at (440, 260) starts at (540, 310) on the
    // canvas and ends at (640, 410).
    SceneObject& Element(const char* name, SceneObject& parent, Vector2 at, Vector2 size = {100, 100},
                         bool target = true) {
        SceneObject& o = world.Create(name, &parent);
        auto& r = world.Add<RectTransform>(o);
        r.anchorMin = r.anchorMax = r.pivot = {0, 0};
        r.anchoredPosition = at;
        r.sizeDelta = size;
        world.Add<UIImage>(o).raycastTarget = target;
        return o;
    }
    // The path is relative to the game canvas and must exist, since the result of Find is
    // dereferenced unchecked. Objects on another canvas, such as the overlay below, cannot be
    // reached through it.
    SceneObject& At(std::string_view path) { return canvas.transform().Find(path)->gameObject(); }
    void Button(SceneObject& o, std::vector<std::string> keys) {
        auto& b = world.Add<UIButton>(o);
        b.keys = std::move(keys);
        // The name is captured when the listener is added, so a later rename would not move the
        // count. The listener also holds this, so a Screen must stay where it was built.
        b.AddListener([this, name = o.name] { ++clicks[name]; });
    }
    // Press and release fall in separate steps, so the button sees the pointer go down in one
    // frame and up in the next.
    void ClickAt(Vector2 at) {
        Input::SetMousePosition(at);
        Input::PressMouse(0);
        world.Step();
        Input::ReleaseMouse(0);
        world.Step();
    }
    void Tap(KeyCode key) {
        Input::TapKey(key);
        world.Step();
        world.Step();
    }
    // Matches by object identity and looks at the object's own graphic; a drawn child does not
    // make its parent count as drawn.
    bool Drawn(const SceneObject& o) {
        auto items = world.runtime().Get<EventSystem>().DrawList();
        return std::any_of(items.begin(), items.end(),
                           [&](const UIDrawItem& d) { return &d.graphic->gameObject() == &o; });
    }
};

// Centres of the two 100 by 100 buttons: 100 + 50 on both axes for the Hud's, and (900 + 50, 100 +
// 50) for the story's.
const Vector2 kHudButton{150, 150};
const Vector2 kStoryOk{950, 150};

TEST(UIPanelTest, AnOpenPanelTakesThePointerAndHidesWhatItCovers) {
    Screen s;
    s.ClickAt(kHudButton);
    EXPECT_EQ(s.clicks["HudButton"], 1);

    s.story->SetActive(true);
    s.world.Step();
    EXPECT_FALSE(s.Drawn(s.At("Hud/HudButton"))) << "the covered controls do not show through";
    EXPECT_TRUE(s.Drawn(s.At("Story/StoryOk")));
    s.ClickAt(kHudButton);
    EXPECT_EQ(s.clicks["HudButton"], 1) << "nothing under the panel is clickable";
    s.ClickAt(kStoryOk);
    EXPECT_EQ(s.clicks["StoryOk"], 1);

    s.story->SetActive(false);
    s.world.Step();
    EXPECT_TRUE(s.Drawn(s.At("Hud/HudButton")));
    s.ClickAt(kHudButton);
    EXPECT_EQ(s.clicks["HudButton"], 2) << "the controls come back with the panel gone";
}

TEST(UIPanelTest, APanelOutsideTheTopOneTakesNoClickEvenWhereItIsDrawnAlone) {
    Screen s;
    // The result panel spans x 440 to 840 and y 260 to 460, so the Hud button's centre at (150,
    // 150) lies well outside it.
    s.result->SetActive(true);
    s.world.Step();
    // The result panel is small: the pointer beside it meets nothing, not the Hud under it.
    s.ClickAt(kHudButton);
    EXPECT_EQ(s.clicks["HudButton"], 0);
    // The centre of ResultNext: 440 + 100 + 50 = 590 and 260 + 50 + 50 = 360.
    s.ClickAt({590, 360});
    EXPECT_EQ(s.clicks["ResultNext"], 1);
}

TEST(UIPanelTest, AResultPanelClosesTheStoryPanelsUnderIt) {
    Screen s;
    // The step between the two activations fixes the order: the story is already open when the
    // result comes up over it.
    s.story->SetActive(true);
    s.world.Step();
    s.result->SetActive(true);
    s.world.Step();
    EXPECT_FALSE(s.story->activeSelf());
    EXPECT_EQ(s.world.runtime().Get<EventSystem>().TopPanel(), s.result->GetComponent<UIPanel>());
    EXPECT_FALSE(s.Drawn(s.At("Story/StoryOk")));
}

// An advertisement's panel on a canvas drawn above the game's stays on top and open when a result
// panel, which closes what lies under it, comes up after it.
TEST(UIPanelTest, APanelOnAHigherCanvasStaysOnTopWhenAGamePanelOpensAfterIt) {
    Screen s;
    SceneObject& overlay = s.world.Create("Overlay");
    s.world.Add<Canvas>(overlay).sortingOrder = 50;
    SceneObject& advert = s.Element("Advert", overlay, {0, 0}, {1280, 720});
    s.Button(s.Element("Close", advert, {1100, 600}), {"Return"});
    s.world.Add<UIPanel>(advert);
    s.world.Step();
    s.result->SetActive(true);
    s.world.Step();
    EXPECT_TRUE(advert.activeSelf()) << "not closed as if it lay under the result";
    EXPECT_EQ(s.world.runtime().Get<EventSystem>().TopPanel(), advert.GetComponent<UIPanel>());
    // The centre of ResultNext again, which takes a click when nothing lies above the result
    // panel.
    s.ClickAt({590, 360});
    EXPECT_EQ(s.clicks["ResultNext"], 0) << "the result under the advertisement takes no click";
    // The centre of the Close button: 1100 + 50 and 600 + 50.
    s.ClickAt({1150, 650});
    EXPECT_EQ(s.clicks["Close"], 1);
}

TEST(UIPanelTest, ALowerPanelIsNotDrawnWhileAnotherIsOnTop) {
    Screen s;
    // With closing switched off the story stays active, so its absence from the draw list below
    // can come only from the rule that the top panel alone is drawn.
    s.result->GetComponent<UIPanel>()->closesOthers = false;
    s.story->SetActive(true);
    s.world.Step();
    s.result->SetActive(true);
    s.world.Step();
    EXPECT_TRUE(s.story->activeSelf());
    EXPECT_FALSE(s.Drawn(*s.story)) << "one panel owns the screen";
    s.result->SetActive(false);
    s.world.Step();
    EXPECT_TRUE(s.Drawn(*s.story)) << "and the one under it is back when it goes";
}

TEST(UIPanelTest, KeysClickOnlyTheButtonsThePlayerCouldClickNow) {
    struct Case {
        const char* what;
        bool storyOpen;
        KeyCode key;
        const char* clicked;  // null: none
    };
    const Case cases[] = {
        {"a key of a shown control", false, KeyCode::E, "HudButton"},
        {"a key of a covered control", true, KeyCode::E, nullptr},
        {"a key of the open panel", true, KeyCode::Return, "StoryOk"},
        {"a key of a closed panel", false, KeyCode::Return, nullptr},
        {"a key no button has", false, KeyCode::Z, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Screen s;
        s.story->SetActive(c.storyOpen);
        s.world.Step();
        s.Tap(c.key);
        // The sum over all buttons also catches a click on a wrong one. With the story closed,
        // Return belongs to StoryOk and ResultNext, both on inactive panels, so the total must
        // stay 0.
        int total = 0;
        for (auto& [name, n] : s.clicks) total += n;
        EXPECT_EQ(total, c.clicked ? 1 : 0);
        // The guard is needed because a null name cannot be turned into the map's string key.
        if (c.clicked) {
            EXPECT_EQ(s.clicks[c.clicked], 1);
        }
    }
}

TEST(UIPanelTest, AKeyClicksOnceAPressAndNotTheButtonItsClickBringsUp) {
    Screen s;
    // The Hud's button opens the story panel, whose OK shares its key.
    s.At("Hud/HudButton").GetComponent<UIButton>()->AddListener([&] { s.story->SetActive(true); });
    // Replaces "Return", so both buttons now answer to E.
    s.At("Story/StoryOk").GetComponent<UIButton>()->keys = {"E"};
    // The key goes down and stays down for three steps. The first click opens the story, which
    // leaves StoryOk reachable while E is still held; a button that looked at the held state
    // instead of the press would click then.
    Input::PressKey(KeyCode::E);
    s.world.Step();
    s.world.Step();
    s.world.Step();
    EXPECT_EQ(s.clicks["HudButton"], 1);
    EXPECT_EQ(s.clicks["StoryOk"], 0) << "holding the key is one press";
    Input::ReleaseKey(KeyCode::E);
    s.world.Step();
    // After the release this is a new press. The Hud button is now covered, so the click goes to
    // StoryOk.
    s.Tap(KeyCode::E);
    EXPECT_EQ(s.clicks["StoryOk"], 1);
}

// Needs no Screen: a lone button and one step are enough for the unknown key name to be logged
// together with the object's name.
TEST(UIPanelTest, AButtonNamingNoKeySaysSo) {
    test::World world;
    SceneObject& o = world.Create("Odd");
    world.Add<UIButton>(o).keys = {"Hyperspace"};
    world.Step();
    EXPECT_TRUE(world.LogHas("UIButton: \"Odd\" names no key \"Hyperspace\""));
}

}  // namespace
}  // namespace hh
