// The user interface as drawn over the world: panels, images and their fills, texts, buttons,
// groups, scroll views and the canvas's scale. The screen is 640 × 360 pixels, so the canvas is at
// half scale: canvas pixel (x, y) lands on screen pixel (x / 2, y / 2). A blue camera background
// lies under everything.

#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "engine/core/Transform.h"
#include "engine/render/Screen.h"
#include "engine/render/ScreenOverlay.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIGroup.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIScrollView.h"
#include "tests/engine/render/gl/GlScene.h"

namespace hh {
namespace {

using test::Describe;
using test::GlScene;
using test::kBlue;
using test::kGreen;
using test::kRed;
using test::Near;
using test::Picture;

constexpr Color kGrey{0.25f, 0.25f, 0.25f, 1};

bool IsInk(Color c) {
    return c.r > 0.7f && c.g > 0.7f && c.b > 0.7f;
}

// Screen pixels of a canvas rectangle at half scale.
Rect OnScreen(Rect canvas) {
    return {canvas.x / 2, canvas.y / 2, canvas.width / 2, canvas.height / 2};
}

// The mean position of the white text pixels in a rectangle.
Vector2 InkCentre(const Picture& shot, Rect r) {
    Vector2 sum(0);
    int n = 0;
    for (int y = int(r.y); y < int(r.y + r.height); ++y)
        for (int x = int(r.x); x < int(r.x + r.width); ++x)
            if (IsInk(shot.At(x, y))) {
                sum += Vector2(x, y);
                ++n;
            }
    return n ? sum / float(n) : Vector2(-1);
}

struct Ui {
    GlScene scene{640, 360};
    SceneObject& canvas;
    Ui() : canvas(scene.AddCanvas()) { scene.AddCamera(); }
};

class InterfaceTest : public test::GlTest {};

TEST_F(InterfaceTest, APanelWithTextShowsThePanelColourAndTheText) {
    Ui ui;
    const Rect panel{200, 200, 800, 300};
    SceneObject& box = ui.scene.AddPanel("Objective", ui.canvas, panel, kGrey);
    ui.scene.AddLabel("Text", box, {0, 0, 800, 300}, "Find the girl", 48, {1, 1, 1, 1},
                      TextAnchor::MiddleCenter);
    Picture shot = ui.scene.Shoot();

    Rect screen = OnScreen(panel);
    EXPECT_TRUE(Near(shot.Mean({screen.x + 2, screen.y + 2, 20, 20}), kGrey))
        << Describe(shot.Mean({102, 102, 20, 20}));
    int ink = shot.Count(screen, IsInk);
    EXPECT_GT(ink, 300) << "text pixels";
    EXPECT_LT(ink, screen.width * screen.height / 4) << "text pixels";
    // All of the text is on the panel; around it lies the world.
    EXPECT_EQ(shot.Count(shot.all(), IsInk), ink);
    EXPECT_TRUE(Near(shot.Mean({0, 0, 90, 90}), kBlue));
}

TEST_F(InterfaceTest, TextIsPlacedByItsAlignment) {
    const Rect box{200, 100, 800, 500};  // screen (100, 50) to (500, 300)
    struct Case {
        TextAnchor alignment;
        int column;  // -1 left, 0 centre, 1 right
        int row;     // 1 upper, 0 middle, -1 lower
    };
    const Case cases[] = {
        {TextAnchor::UpperLeft, -1, 1},  {TextAnchor::UpperCenter, 0, 1},  {TextAnchor::UpperRight, 1, 1},
        {TextAnchor::MiddleLeft, -1, 0}, {TextAnchor::MiddleCenter, 0, 0}, {TextAnchor::MiddleRight, 1, 0},
        {TextAnchor::LowerLeft, -1, -1}, {TextAnchor::LowerCenter, 0, -1}, {TextAnchor::LowerRight, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        Ui ui;
        ui.scene.AddLabel("Text", ui.canvas, box, "Level 1", 60, {1, 1, 1, 1}, c.alignment);
        Picture shot = ui.scene.Shoot();
        Vector2 centre = InkCentre(shot, shot.all());
        Rect screen = OnScreen(box);
        // Where the ink lies in thirds of the box, across and up.
        float across = (centre.x - screen.x) / screen.width;
        float up = (centre.y - screen.y) / screen.height;
        EXPECT_NEAR(across, 0.5f + c.column * 0.4f, 0.12f) << centre.x;
        EXPECT_NEAR(up, 0.5f + c.row * 0.43f, 0.08f) << centre.y;
    }
}

TEST_F(InterfaceTest, LongTextWrapsWithinItsWidth) {
    Ui ui;
    const Rect box{200, 100, 400, 600};  // screen x 100 to 300
    ui.scene.AddLabel("Text", ui.canvas, box,
                      "The neighbour keeps the girl somewhere in his house. Find her before he finds you.",
                      48, {1, 1, 1, 1});
    Picture shot = ui.scene.Shoot();
    int inkOutside = shot.Count({0, 0, 100, 360}, IsInk) + shot.Count({301, 0, 339, 360}, IsInk);
    EXPECT_EQ(inkOutside, 0);
    // Lines stack downwards from the top of the box: ink spans several lines (each about 28 pixels).
    int lowest = 360, highest = 0;
    for (int y = 0; y < 360; ++y)
        if (shot.Count({100, float(y), 200, 1}, IsInk) > 0) {
            lowest = std::min(lowest, y);
            highest = std::max(highest, y);
        }
    EXPECT_GT(highest - lowest, 5 * 20);
    EXPECT_LE(highest, 350);
}

TEST_F(InterfaceTest, TextDecodesUtf8) {
    // An accent adds ink to its letter; the same letter without one draws less.
    auto inkOf = [](const std::string& text) {
        Ui ui;
        ui.scene.AddLabel("Text", ui.canvas, {100, 100, 1000, 400}, text, 80, {1, 1, 1, 1});
        Picture shot = ui.scene.Shoot();
        return shot.Count(shot.all(), IsInk);
    };
    int plain = inkOf("eee");
    int accented = inkOf("\xC3\xA9\xC3\xA9\xC3\xA9");  // "ééé"
    EXPECT_GT(plain, 0);
    EXPECT_GT(accented, plain);
    // Two bytes of one character are one glyph, not two replacement marks.
    EXPECT_LT(accented, 2 * plain);
}

TEST_F(InterfaceTest, ImagesShowTheirFill) {
    const Rect image{400, 200, 400, 400};  // screen (200, 100), 200 pixels square
    struct Case {
        const char* name;
        FillMethod method;
        float amount;
        Rect filled;  // screen rectangles: one that shows the image, one that shows the world
        Rect empty;
    };
    const Case cases[] = {
        {"whole", FillMethod::None, 0.3f, {205, 105, 190, 190}, {0, 0, 0, 0}},
        {"left half", FillMethod::Horizontal, 0.5f, {205, 105, 90, 190}, {305, 105, 90, 190}},
        {"bottom quarter", FillMethod::Vertical, 0.25f, {205, 105, 190, 40}, {205, 155, 190, 140}},
        {"first quarter clockwise", FillMethod::Radial360, 0.25f, {305, 205, 90, 90}, {205, 205, 90, 90}},
        {"three quarters clockwise", FillMethod::Radial360, 0.75f, {205, 105, 90, 90}, {205, 205, 90, 90}},
        {"nothing", FillMethod::Horizontal, 0, {0, 0, 0, 0}, {205, 105, 190, 190}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ui ui;
        SceneObject& o = ui.scene.AddPanel("Bar", ui.canvas, image, kRed);
        auto* img = o.GetComponent<UIImage>();
        img->fillMethod = c.method;
        img->SetFillAmount(c.amount);
        Picture shot = ui.scene.Shoot();
        if (c.filled.width > 0) {
            EXPECT_TRUE(Near(shot.Mean(c.filled), kRed)) << Describe(shot.Mean(c.filled));
        }
        if (c.empty.width > 0) {
            EXPECT_TRUE(Near(shot.Mean(c.empty), kBlue)) << Describe(shot.Mean(c.empty));
        }
    }
}

TEST_F(InterfaceTest, SpritesShowTheirPartOfTheTexture) {
    Ui ui;
    // An atlas: red on the left half, green on the right.
    auto texture = std::make_shared<Texture2D>(16, 1);
    for (int x = 0; x < 16; ++x) texture->SetPixel(x, 0, x < 8 ? kRed : kGreen);
    texture->Apply();
    SceneObject& o = ui.scene.AddPanel("Icon", ui.canvas, {400, 200, 400, 400}, {1, 1, 1, 1});
    o.GetComponent<UIImage>()->sprite = Sprite::Create(texture, {8, 0, 8, 1});
    Picture shot = ui.scene.Shoot();
    // Filtering blends the atlas's neighbouring texel into the outer half texel; inside it, only green.
    Rect inside{220, 105, 175, 190};
    EXPECT_TRUE(Near(shot.Mean(inside), kGreen)) << Describe(shot.Mean(inside));
}

TEST_F(InterfaceTest, ButtonsTintTheirGraphicByTheirState) {
    const Rect button{400, 200, 400, 200};
    const Color face{0.5f, 1, 1, 1};
    struct Case {
        const char* name;
        bool interactable;
        bool held;
        Color expected;
    };
    const Case cases[] = {
        {"normal", true, false, face},
        {"pressed", true, true, {0.392f, 0.784f, 0.784f, 1}},
        // Disabled: 0.784 of the colour at half opacity over the blue world.
        {"disabled", false, false, {0.196f, 0.392f, 0.892f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ui ui;
        SceneObject& o = ui.scene.AddPanel("Play", ui.canvas, button, face);
        ui.scene.world.Add<UIButton>(o).interactable = c.interactable;
        if (c.held) {
            Input::SetMousePosition({300, 150});
            Input::PressMouse(0);
            ui.scene.world.Step();
        }
        Picture shot = ui.scene.Shoot();
        Color seen = shot.Mean({210, 110, 180, 80});
        EXPECT_TRUE(Near(seen, c.expected, 0.03f)) << Describe(seen);
        Input::ReleaseMouse(0);
    }
}

TEST_F(InterfaceTest, GroupAlphaFadesEverythingUnderIt) {
    for (float alpha : {1.0f, 0.5f, 0.0f}) {
        SCOPED_TRACE(alpha);
        Ui ui;
        SceneObject& panel = ui.scene.AddPanel("Pause", ui.canvas, {400, 200, 400, 400}, {0, 0, 0, 0});
        ui.scene.world.Add<UIGroup>(panel).alpha = alpha;
        ui.scene.AddPanel("Inner", panel, {0, 0, 400, 400}, kRed);
        Color seen = ui.scene.Shoot().Mean({210, 110, 180, 180});
        EXPECT_TRUE(Near(seen, {alpha, 0, 1 - alpha, 1}, 0.03f)) << Describe(seen);
    }
}

TEST_F(InterfaceTest, ScrollViewsClipTheirContentToTheirRectangle) {
    Ui ui;
    SceneObject& view = ui.scene.AddPanel("Levels", ui.canvas, {400, 200, 400, 400}, {0, 0, 0, 0});
    auto& scroll = ui.scene.world.Add<UIScrollView>(view);
    SceneObject& content = ui.scene.AddPanel("Content", view, {-200, -200, 1200, 1200}, kRed);
    scroll.content = content.GetComponent<RectTransform>();
    // A label across the window's top-right corner: partly in the window, partly beyond it.
    ui.scene.AddLabel("Label", content, {0, 0, 1200, 1200}, "Level 1 Level 2 Level 3 Level 4", 80,
                      {1, 1, 1, 1}, TextAnchor::MiddleCenter);
    Picture shot = ui.scene.Shoot();
    Rect window = OnScreen({400, 200, 400, 400});
    EXPECT_TRUE(Near(shot.Mean({window.x + 5, window.y + 5, 20, 20}), kRed));
    // Content beyond the window's edges is not drawn, text included.
    for (Rect outside : {Rect{100, 60, 80, 30}, Rect{420, 320, 50, 30}, Rect{190, 305, 200, 40}}) {
        EXPECT_TRUE(Near(shot.Mean(outside), kBlue)) << Describe(shot.Mean(outside));
    }
    EXPECT_GT(shot.Count(window, IsInk), 50);
    EXPECT_EQ(shot.Count({0, 0, 640, 360}, IsInk), shot.Count(window, IsInk));
}

TEST_F(InterfaceTest, TheCanvasScalesFromItsReferenceSizeToTheScreen) {
    struct Case {
        int width, height;
        Rect expected;  // screen pixels of a canvas rectangle (100, 100, 200, 100) from the bottom-left
    };
    const Case cases[] = {
        {320, 180, {25, 25, 50, 25}},
        {640, 360, {50, 50, 100, 50}},
        {1280, 720, {100, 100, 200, 100}},
        // Wider than 16:9: the height sets the scale, the canvas grows sideways.
        {960, 360, {50, 50, 100, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        GlScene scene(c.width, c.height);
        SceneObject& canvas = scene.AddCanvas();
        scene.AddCamera();
        scene.AddPanel("Panel", canvas, {100, 100, 200, 100}, kRed);
        Picture shot = scene.Shoot();
        Rect e = c.expected;
        EXPECT_TRUE(Near(shot.Mean({e.x + 1, e.y + 1, e.width - 2, e.height - 2}), kRed));
        EXPECT_TRUE(Near(shot.Mean({e.x + e.width + 1, e.y, 4, e.height}), kBlue));
        EXPECT_TRUE(Near(shot.Mean({e.x, e.y + e.height + 1, e.width, 4}), kBlue));
        EXPECT_TRUE(Near(shot.Mean({e.x - 5, e.y - 5, 4, 4}), kBlue));
    }
}

TEST_F(InterfaceTest, OverlaysAndCanvasesDrawInSortingOrder) {
    for (int overlayOrder : {0, 1}) {
        SCOPED_TRACE(overlayOrder);
        Ui ui;
        ui.scene.AddPanel("Menu", ui.canvas, {0, 0, 1280, 720}, kRed);
        SceneObject& fade = ui.scene.world.Create("Fade");
        auto& overlay = ui.scene.world.Add<ScreenOverlay>(fade);
        overlay.color = {0, 1, 0, 1};
        overlay.sortingOrder = overlayOrder;
        // At equal order the overlay lies under the canvas.
        EXPECT_TRUE(Near(ui.scene.Shoot().Mean({300, 160, 40, 40}), overlayOrder == 0 ? kRed : kGreen));
    }
}

TEST_F(InterfaceTest, TurnedAndScaledElementsFollowTheirTransform) {
    Ui ui;
    SceneObject& o = ui.scene.AddPanel("Spinner", ui.canvas, {540, 260, 200, 200}, kRed);
    o.GetComponent<RectTransform>()->pivot = {0.5f, 0.5f};
    o.GetComponent<RectTransform>()->anchoredPosition = {640, 360};
    o.transform().SetLocalScale({2, 1, 1});
    o.transform().SetLocalEulerAngles({0, 0, 90});
    Picture shot = ui.scene.Shoot();
    // 400 × 200 turned a quarter: 100 × 200 screen pixels standing up around the centre (320, 180).
    EXPECT_TRUE(Near(shot.Mean({275, 85, 90, 190}), kRed)) << Describe(shot.Mean({275, 85, 90, 190}));
    EXPECT_TRUE(Near(shot.Mean({380, 160, 40, 40}), kBlue)) << Describe(shot.Mean({380, 160, 40, 40}));
}

}  // namespace
}  // namespace hh
