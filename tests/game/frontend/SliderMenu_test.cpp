/*
 * Runs a strip of ten slides in a test world and checks its layout, its opening slide, which slide
 * can be clicked and when it snaps. StripWorld builds the strip under a switched-off host, so a
 * test can still change fields, preferences or the chosen level before Start() switches it on and
 * lets it settle. The tests then read the scrollbar, where slide i stands at i / 9, and move the
 * strip either through the bar or through k and ButtonClicked.
 */
#include "game/frontend/SliderMenu.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIScrollbar.h"
#include "game/RegisterGame.h"
#include "game/frontend/LevelSelectManager.h"
#include "tests/support/World.h"

namespace hh {
namespace {

// A strip of ten slides, the first `unlocked` of them untagged, as level select leaves them; the
// strip starts when `Start()` is called, with the preferences and the last chosen level as set.
struct StripWorld {
    explicit StripWorld(int unlocked = 10) {
        RegisterEverything(TypeRegistry::Instance());
        SceneObject& host = world.Create("Strip");
        host.SetActive(false);
        bar = &world.Add<UIScrollbar>(world.Create("Scrollbar", &host));
        SceneObject& content = world.Create("Content", &host);
        content.AddComponent<RectTransform>();
        strip = &world.Add<SliderMenu>(host);
        strip->HorizontalScrollBar = bar;
        strip->ScrollContent = content.GetComponent<RectTransform>();
        strip->Enable_Show_ScrollBar = true;
        strip->Element_Width = 300;
        strip->Element_Height = 400;
        strip->Element_Margin = 40;
        strip->Element_Scale = 1.2f;
        strip->Transition_In = strip->Transition_Out = 0.25f;
        for (int i = 0; i < 10; ++i) {
            SceneObject& slide = world.Create("Slide" + std::to_string(i + 1), &content);
            slide.AddComponent<RectTransform>();
            slide.tag = i < unlocked ? "Untagged" : "Locked";
            // Every button begins unclickable, so a clickable one later can only be the strip's
            // doing.
            world.Add<UIButton>(slide).interactable = false;
            strip->LevelThumbnails.emplace_back(&slide);
        }
    }
    void Start() {
        strip->gameObject().SetActive(true);
        world.Advance(4);
    }
    // Reads the slide from where the bar stands, not from k, so the strip has to come to rest
    // before the answer is final.
    [[nodiscard]] int Centred() const { return strip->SlideAt(bar->value()); }
    [[nodiscard]] SceneObject& Slide(int i) const {
        return *strip->LevelThumbnails[static_cast<std::size_t>(i)];
    }
    [[nodiscard]] bool Clickable(int i) const { return Slide(i).GetComponent<UIButton>()->interactable; }

    test::World world;
    UIScrollbar* bar = nullptr;
    SliderMenu* strip = nullptr;
};

TEST(SliderMenu, LaysTheSlidesOutOneCellApartWithAnEmptyCellAtEachEnd) {
    StripWorld w;
    w.Start();
    for (int i = 0; i < 10; ++i) {
        const Vector3 at = w.Slide(i).transform().localPosition();
        // A cell is 300 + 2 * 40 = 380 wide, half of it 190. Slide 0 is centred at 3 * 190 = 570,
        // the middle of the second cell, because the first cell stays empty; slide 9 is at 21 *
        // 190 = 3990.
        EXPECT_FLOAT_EQ(at.x, static_cast<float>(2 * i + 3) * 190) << i;
        EXPECT_FLOAT_EQ(at.z, 10) << i;
        EXPECT_EQ(w.Slide(i).GetComponent<RectTransform>()->sizeDelta, Vector2(300, 400));
    }
    EXPECT_EQ(w.strip->ScrollContent->sizeDelta, Vector2(12 * 380, 400));
    // Ten slides have nine gaps between them, so one step is a ninth of the bar's range.
    EXPECT_FLOAT_EQ(w.strip->ScrollSteps, 1.0f / 9);
}

TEST(SliderMenu, OpensOnTheSlideAfterTheLastChoiceOrOnTheHighestUnlocked) {
    struct Case {
        int chosen;    // LevelSelectManager::currentLevel
        int unlocked;  // -1: not stored
        int centred;   // slide index
    };
    // With a stored count, the expected slide is the smallest of the chosen level, unlocked - 1
    // and 9. Chosen 4 of 7 opens on index 4, the fifth slide; 7 of 7 stops at index 6; 10 with 42
    // stored stops at index 9.
    const Case cases[] = {
        {0, -1, 0},  // a fresh run
        {0, 7, 0},  {4, 7, 4}, {7, 7, 6}, {3, 1, 0}, {9, 10, 9}, {2, 42, 2}, {10, 42, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("chosen " + std::to_string(c.chosen) + ", unlocked " + std::to_string(c.unlocked));
        StripWorld w(std::max(c.unlocked, 1));
        if (c.unlocked != -1) Prefs::SetInt("UnlockedLevels", c.unlocked);
        LevelSelectManager::currentLevel = c.chosen;
        w.Start();
        EXPECT_EQ(w.Centred(), c.centred);
        EXPECT_NEAR(w.bar->value(), static_cast<float>(c.centred) / 9, 1e-3);
    }
}

TEST(SliderMenu, OnlyTheCentredUnlockedSlideIsClickableAndItGrowsOnTop) {
    StripWorld w(2);
    w.Start();
    ASSERT_EQ(w.Centred(), 0);
    EXPECT_TRUE(w.Clickable(0));
    EXPECT_FALSE(w.Clickable(1));

    // Steered onto a locked slide: it grows and draws on top, but cannot be clicked.
    w.strip->k = 3.0f / 9;
    // k holds the bar position to steer to, and the strip follows it while ButtonClicked is set.
    w.strip->ButtonClicked = true;
    w.world.Advance(4);
    ASSERT_EQ(w.Centred(), 3);
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(w.Clickable(i)) << i;
    EXPECT_NEAR(w.Slide(3).transform().localScale().x, 1.2f, 1e-3);
    EXPECT_NEAR(w.Slide(0).transform().localScale().x, 1, 1e-3);
    Transform& content = *w.Slide(3).transform().parent();
    // The last child is drawn over its siblings. Slide(3) still finds the right object after the
    // reordering because LevelThumbnails keeps its own order.
    EXPECT_EQ(content.GetChild(content.childCount() - 1), &w.Slide(3).transform());

    // Two steps back from slide 3 lead to slide 1, the last unlocked one.
    w.strip->PreviousButton();
    w.strip->PreviousButton();
    w.world.Advance(4);
    EXPECT_EQ(w.Centred(), 1);
    EXPECT_TRUE(w.Clickable(1));
}

TEST(SliderMenu, SnapsToTheNearestSlideUnlessHeldOrOnADesktop) {
    struct Case {
        const char* name;
        bool finger, desktop;
        bool snaps;
    };
    const Case cases[] = {{"free", false, false, true},
                          {"a finger on the screen", true, false, false},
                          {"desktop", false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StripWorld w;
        w.strip->DesktopPlatform = c.desktop;
        w.Start();
        // A drag leaves the strip between slides 4 and 5, nearer 4.
        w.bar->SetValue(4.3f / 9);
        // Copies the bar's present value into k, so the bar has to be set first.
        w.strip->ContentDrag();
        EXPECT_FALSE(w.strip->ButtonClicked) << "dragging ends the steering";
        EXPECT_FLOAT_EQ(w.strip->k, 4.3f / 9);
        if (c.finger) Input::SetTouches({Touch{0, {100, 100}, {0, 0}, TouchPhase::Stationary}});
        w.world.Advance(3);
        // 4.3 / 9 and 4 / 9 lie about 0.033 apart, far beyond the tolerance of 0.001, so the two
        // outcomes cannot be confused.
        EXPECT_NEAR(w.bar->value(), c.snaps ? 4.0f / 9 : 4.3f / 9, 1e-3);
    }
}

}  // namespace
}  // namespace hh
