// The renderer's frame as a player sees it: scenes built in code, drawn offscreen, checked by the
// colours of regions of the screenshot. The screen is 320 × 180 pixels; the camera stands 5 m in
// front of the origin looking along +z over a blue background unless a test says otherwise.

#include <gtest/gtest.h>

#include <cmath>
#include <glm/trigonometric.hpp>

#include "engine/core/Transform.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Screen.h"
#include "engine/render/ScreenOverlay.h"
#include "engine/render/Terrain.h"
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

constexpr Color kBlack{0, 0, 0, 1};
constexpr Rect kCentre{150, 80, 20, 20};
constexpr Rect kCorner{0, 0, 20, 20};

bool IsRed(Color c) {
    return Near(c, kRed, 0.05f);
}

float Brightness(Color c) {
    return (c.r + c.g + c.b) / 3;
}

int RedRowsThroughTheMiddle(const Picture& shot) {
    int rows = 0;
    for (int y = 0; y < shot.height(); ++y) rows += IsRed(shot.At(shot.width() / 2, y)) ? 1 : 0;
    return rows;
}

class RendererTest : public test::GlTest {};

TEST_F(RendererTest, AnUnlitRedBoxShowsInTheMiddleOverTheBackground) {
    GlScene scene;
    scene.AddCamera();
    scene.AddBox("Box", {0, 0, 0}, GlScene::MakeMaterial("Unlit/Color", kRed));
    Picture shot = scene.Shoot();
    ASSERT_EQ(shot.width(), 320);
    ASSERT_EQ(shot.height(), 180);

    EXPECT_TRUE(Near(shot.Mean(kCentre), kRed)) << Describe(shot.Mean(kCentre));
    for (Rect corner : {Rect{0, 0, 20, 20}, Rect{300, 160, 20, 20}, Rect{0, 160, 20, 20}})
        EXPECT_TRUE(Near(shot.Mean(corner), kBlue)) << Describe(shot.Mean(corner));
    // The box's front face, 4.5 m away under a 60° field of view, is about a fifth of the height
    // (its back face, further away, would be smaller: the front is the one drawn).
    EXPECT_NEAR(RedRowsThroughTheMiddle(shot), 180 / (2 * 4.5 * std::tan(glm::radians(30.0f))), 2);
}

// Below full render scale the world is drawn smaller and stretched to the whole frame, the same
// shape; the interface is drawn over it at full size, a thin line as sharp as ever.
TEST_F(RendererTest, TheRenderScaleDrawsTheWorldSmallerAndTheInterfaceAtFullSize) {
    std::vector<int> greenColumns[2];
    for (int i = 0; i < 2; ++i) {
        const float scale = i == 0 ? 1.0f : 0.5f;
        SCOPED_TRACE(scale);
        GlScene scene;
        scene.AddCamera();
        scene.AddBox("Box", {0, 0, 0}, GlScene::MakeMaterial("Unlit/Color", kRed));
        scene.AddPanel("Line", scene.AddCanvas(), {160, 0, 8, 720}, kGreen);
        Screen::SetRenderScale(scale);
        Picture shot = scene.Shoot();
        ASSERT_EQ(shot.width(), 320);
        EXPECT_TRUE(Near(shot.Mean(kCentre), kRed)) << Describe(shot.Mean(kCentre));
        EXPECT_NEAR(RedRowsThroughTheMiddle(shot), 180 / (2 * 4.5 * std::tan(glm::radians(30.0f))), 2);
        for (int x = 0; x < shot.width(); ++x)
            if (Near(shot.At(x, 90), kGreen, 0.1f)) greenColumns[i].push_back(x);
    }
    EXPECT_FALSE(greenColumns[0].empty());
    EXPECT_EQ(greenColumns[0], greenColumns[1]) << "the interface is drawn at full size whatever the scale";
    test::World world;
    for (float given : {0.0f, 2.0f, std::nanf("")}) {
        Screen::SetRenderScale(given);
        EXPECT_GE(Screen::renderScale(), Screen::kMinRenderScale);
        EXPECT_LE(Screen::renderScale(), 1);
    }
}

// Flat layers over the whole screen (a fade, a dialog's backdrop) darken a stretched world as
// they darken one at full size, alone, stacked, under a small panel or over one.
TEST_F(RendererTest, FlatLayersOverTheWholeScreenLookTheSameAtEveryRenderScale) {
    enum Layers { Backdrop, TwoBackdrops, PanelThenBackdrop, BackdropThenPanel, Overlay };
    const Rect panelRect{0, 0, 320, 180};  // canvas pixels: the screen's bottom-left 80 × 45
    for (Layers layers : {Backdrop, TwoBackdrops, PanelThenBackdrop, BackdropThenPanel, Overlay}) {
        SCOPED_TRACE(static_cast<int>(layers));
        Color centre[2], corner[2];
        for (int i = 0; i < 2; ++i) {
            GlScene scene;
            scene.AddCamera();
            scene.AddBox("Box", {0, 0, 0}, GlScene::MakeMaterial("Unlit/Color", kRed));
            SceneObject& canvas = scene.AddCanvas();
            const Color shade{0, 0, 0, 0.5f};
            if (layers == PanelThenBackdrop) scene.AddPanel("Panel", canvas, panelRect, kGreen);
            if (layers != Overlay) scene.AddPanel("Backdrop", canvas, {0, 0, 1280, 720}, shade);
            if (layers == TwoBackdrops) scene.AddPanel("Tint", canvas, {0, 0, 1280, 720}, {1, 1, 1, 0.25f});
            if (layers == BackdropThenPanel) scene.AddPanel("Panel", canvas, panelRect, kGreen);
            if (layers == Overlay) scene.world.Add<ScreenOverlay>(scene.world.Create("Fade")).color = shade;
            Screen::SetRenderScale(i == 0 ? 1.0f : 0.5f);
            Picture shot = scene.Shoot();
            centre[i] = shot.Mean(kCentre);
            corner[i] = shot.Mean({10, 160, 20, 10});  // the background, clear of the panel
            if (layers == PanelThenBackdrop || layers == BackdropThenPanel) {
                Color panel = shot.Mean({5, 5, 20, 20});
                EXPECT_TRUE(Near(panel, layers == PanelThenBackdrop ? Color{0, 0.5f, 0, 1} : kGreen, 0.02f))
                    << Describe(panel);
            }
        }
        EXPECT_TRUE(Near(centre[0], centre[1], 0.01f)) << Describe(centre[0]) << " " << Describe(centre[1]);
        EXPECT_TRUE(Near(corner[0], corner[1], 0.01f)) << Describe(corner[0]) << " " << Describe(corner[1]);
        // Red box and blue background, halved, and a quarter of white over that for two layers.
        const float bright = layers == TwoBackdrops ? 0.5f * 0.75f + 0.25f : 0.5f;
        for (int i = 0; i < 2; ++i) {
            EXPECT_NEAR(centre[i].r, bright, 0.02f) << Describe(centre[i]);
            EXPECT_NEAR(corner[i].b, bright, 0.02f) << Describe(corner[i]);
        }
    }
    Screen::SetRenderScale(1);
}

// The sky and lit surfaces take the layers' shade as unlit ones do.
TEST_F(RendererTest, AFlatLayerOverTheWholeScreenShadesTheSkyAndLitSurfaces) {
    Color sky[2], lit[2];
    for (int i = 0; i < 2; ++i) {
        GlScene scene;
        scene.AddCamera({0, 0, -5}, CameraClearFlags::Skybox);
        scene.AddBox("Box", {0, 0, 0}, GlScene::MakeMaterial("Standard", {1, 1, 1, 1}));
        // The moon along the view, full on the box's front face.
        scene.world.Add<Light>(scene.world.Create("Moon")).lightType = LightType::Directional;
        if (i == 1) scene.AddPanel("Backdrop", scene.AddCanvas(), {0, 0, 1280, 720}, {0, 0, 0, 0.5f});
        Picture shot = scene.Shoot();
        sky[i] = shot.Mean(kCorner);
        lit[i] = shot.Mean(kCentre);
    }
    EXPECT_GT(Brightness(sky[0]), 0.05f) << Describe(sky[0]);
    EXPECT_GT(Brightness(lit[0]), 0.05f) << Describe(lit[0]);
    EXPECT_NEAR(Brightness(sky[1]), Brightness(sky[0]) * 0.5f, 0.01f) << Describe(sky[1]);
    EXPECT_NEAR(Brightness(lit[1]), Brightness(lit[0]) * 0.5f, 0.01f) << Describe(lit[1]);
}

TEST_F(RendererTest, TheFieldOfViewScalesTheView) {
    for (float fov : {30.0f, 60.0f, 90.0f}) {
        SCOPED_TRACE(fov);
        GlScene scene;
        scene.AddCamera().fieldOfView = fov;
        scene.AddBox("Box", {0, 0, 0}, GlScene::MakeMaterial("Unlit/Color", kRed));
        EXPECT_NEAR(RedRowsThroughTheMiddle(scene.Shoot()), 180 / (2 * 4.5 * std::tan(glm::radians(fov / 2))),
                    2);
    }
}

TEST_F(RendererTest, AFullScreenOverlayCoversTheWorldByItsOpacity) {
    struct Case {
        const char* name;
        float alpha;
        bool enabled;
        Color centre, corner;
    };
    const Case cases[] = {
        {"opaque black", 1, true, kBlack, kBlack},
        {"half black", 0.5f, true, {0.5f, 0, 0, 1}, {0, 0, 0.5f, 1}},
        {"disabled", 1, false, kRed, kBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GlScene scene;
        scene.AddCamera();
        scene.AddBox("Box", {0, 0, 0}, GlScene::MakeMaterial("Unlit/Color", kRed));
        SceneObject& fade = scene.world.Create("Fade");
        auto& overlay = scene.world.Add<ScreenOverlay>(fade);
        overlay.color = {0, 0, 0, c.alpha};
        overlay.SetEnabled(c.enabled);
        Picture shot = scene.Shoot();
        EXPECT_TRUE(Near(shot.Mean(kCentre), c.centre)) << Describe(shot.Mean(kCentre));
        EXPECT_TRUE(Near(shot.Mean(kCorner), c.corner)) << Describe(shot.Mean(kCorner));
        if (c.alpha == 1 && c.enabled) {
            EXPECT_EQ(shot.Count(shot.all(), [](Color p) { return !Near(p, kBlack, 0); }), 0);
        }
    }
}

// A white wall 5 m ahead filling the view, at night (ambient 0.02), lit by one light.
TEST_F(RendererTest, LightsFallOffWithRangeAndConeAndFacing) {
    struct Case {
        const char* name;
        LightType type;
        Vector3 position;
        Vector3 euler;
        float range, spotAngle, intensity;
        float centreAtLeast, centreAtMost;
        float edgeAtMost;  // brightness at the left edge of the view, about 10 m off the centre
    };
    const Case cases[] = {
        {"no light", LightType::Point, {0, 0, -100}, {0, 0, 0}, 1, 30, 0, 0, 0.03f, 0.03f},
        // A torch held at the camera: bright in its cone, night outside it.
        {"torch", LightType::Spot, {0, 0, -5}, {0, 0, 0}, 20, 30, 1.5f, 0.35f, 1, 0.03f},
        {"torch pointing away", LightType::Spot, {0, 0, -5}, {0, 180, 0}, 20, 30, 1.5f, 0, 0.03f, 0.03f},
        // A lamp 1 m before the wall lights it nearby, and nothing past its range.
        {"lamp", LightType::Point, {0, 0, 4}, {0, 0, 0}, 3, 30, 1, 0.3f, 1, 0.03f},
        {"lamp behind the wall", LightType::Point, {0, 0, 6}, {0, 0, 0}, 3, 30, 1, 0, 0.03f, 0.03f},
        // The moon shining at the wall's face lights it evenly; from behind, not at all.
        {"moon", LightType::Directional, {0, 0, 0}, {0, 0, 0}, 10, 30, 0.5f, 0.45f, 0.6f, 0.6f},
        {"moon behind", LightType::Directional, {0, 0, 0}, {0, 180, 0}, 10, 30, 0.5f, 0, 0.03f, 0.03f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GlScene scene;
        scene.AddCamera();
        RenderSettings::Current().ambientLight = {0.02f, 0.02f, 0.02f, 1};
        // Matte, so that the figures are the diffuse light alone.
        auto matte = GlScene::MakeMaterial("Standard", {1, 1, 1, 1});
        matte->SetFloat("_Glossiness", 0);
        scene.AddPlane("Wall", {0, 0, 5}, {-90, 0, 0}, matte).transform().SetLocalScale(Vector3(3));
        SceneObject& lamp = scene.world.Create("Light");
        lamp.transform().SetPosition(c.position);
        lamp.transform().SetEulerAngles(c.euler);
        auto& light = scene.world.Add<Light>(lamp);
        light.lightType = c.type;
        light.range = c.range;
        light.spotAngle = c.spotAngle;
        light.intensity = c.intensity;
        Picture shot = scene.Shoot();

        float centre = Brightness(shot.Mean(kCentre));
        float edge = Brightness(shot.Mean({0, 80, 8, 20}));
        EXPECT_GE(centre, c.centreAtLeast);
        EXPECT_LE(centre, c.centreAtMost);
        EXPECT_LE(edge, c.edgeAtMost);
        // Ambient light alone still shows the wall, barely.
        EXPECT_GT(Brightness(shot.Mean({0, 80, 8, 20})), 0.005f);
    }
}

// A torch 10 m before a matte white wall, in the dark, shining straight at it; negative
// `innerSpotAngle` keeps the light's default.
Picture TorchOnAWall(float intensity, float innerSpotAngle = -1) {
    GlScene scene;
    scene.AddCamera();
    RenderSettings::Current().ambientLight = {0, 0, 0, 1};
    scene.AddPlane("Wall", {0, 0, 5}, {-90, 0, 0}, GlScene::MakeMaterial("Standard", {1, 1, 1, 1}))
        .transform()
        .SetLocalScale(Vector3(3));
    SceneObject& torch = scene.world.Create("Torch");
    torch.transform().SetPosition({0, 0, -5});
    auto& light = scene.world.Add<Light>(torch);
    light.lightType = LightType::Spot;
    light.spotAngle = 40;
    light.innerSpotAngle = innerSpotAngle;
    light.range = 30;
    light.intensity = intensity;
    return scene.Shoot();
}

TEST_F(RendererTest, TheTorchConeFadesAtItsEdge) {
    Picture shot = TorchOnAWall(1.5f);
    // Along a row from the middle outwards the light only ever weakens, down to nothing.
    float previous = 2;
    for (int x = 160; x < 320; x += 8) {
        float b = Brightness(shot.At(x, 90));
        EXPECT_LE(b, previous + 0.01f) << "at x " << x;
        previous = b;
    }
    EXPECT_GT(Brightness(shot.At(160, 90)), 0.5f);
    EXPECT_LT(Brightness(shot.At(319, 90)), 0.01f);
}

// A spot's inner angle sets where its fade begins: a small one gives a soft pool, one as wide as
// the cone a hard-edged disc.
TEST_F(RendererTest, ASpotFadesFromItsInnerAngleToItsEdge) {
    // From the middle of the pool to halfway to its edge.
    auto fall = [](float innerSpotAngle) {
        Picture shot = TorchOnAWall(1, innerSpotAngle);
        return Brightness(shot.At(160, 90)) - Brightness(shot.At(160 + 28, 90));
    };
    const float hard = fall(40);
    const float soft = fall(0);
    EXPECT_LT(hard, 0.15f) << "full strength across the cone, but for the wall's slant";
    EXPECT_GT(soft, hard + 0.15f) << "already fading halfway out";
}

// A lamp given a room lights nothing outside it, however near: a wall's far side stays dark.
TEST_F(RendererTest, ALightConfinedToARoomLightsNothingOutsideIt) {
    struct Case {
        const char* name;
        LightType type;
        Vector3 roomSize;
        bool rightLit;
    };
    const Case cases[] = {
        {"lamp of the left room", LightType::Point, {10, 10, 10}, false},
        {"torch of the left room", LightType::Spot, {10, 10, 10}, false},
        {"lamp without a room", LightType::Point, {0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GlScene scene;
        scene.AddCamera();
        RenderSettings::Current().ambientLight = {0, 0, 0, 1};
        auto matte = GlScene::MakeMaterial("Standard", {1, 1, 1, 1});
        matte->SetFloat("_Glossiness", 0);
        scene.AddPlane("Wall", {0, 0, 5}, {-90, 0, 0}, matte).transform().SetLocalScale(Vector3(3));
        SceneObject& lamp = scene.world.Create("Lamp");
        lamp.transform().SetPosition({0, 0, 1});
        auto& light = scene.world.Add<Light>(lamp);
        light.lightType = c.type;
        light.spotAngle = 120;
        light.range = 10;
        // The room ends at x = 0, the middle of the view.
        light.roomCenter = {-5, 0, 4};
        light.roomSize = c.roomSize;
        Picture shot = scene.Shoot();
        EXPECT_GT(Brightness(shot.Mean({120, 80, 20, 20})), 0.2f);
        const float right = Brightness(shot.Mean({180, 80, 20, 20}));
        if (c.rightLit)
            EXPECT_GT(right, 0.2f);
        else
            EXPECT_LT(right, 0.01f);
    }
}

// A wall through two rooms, each with its own lamp, is drawn in pieces cut along the rooms once
// it is known not to move; the pieces must look as the whole wall tested per pixel does, mirrored
// or not.
TEST_F(RendererTest, ASurfaceThroughTwoRoomsLooksTheSameDrawnInPieces) {
    for (float mirror : {1.0f, -1.0f}) {
        SCOPED_TRACE(mirror < 0 ? "mirrored" : "plain");
        GlScene scene;
        scene.AddCamera();
        RenderSettings::Current().ambientLight = {0.05f, 0.05f, 0.05f, 1};
        auto plaster = GlScene::MakeMaterial("Standard", {1, 1, 1, 1});
        plaster->SetFloat("_Glossiness", 0.4f);
        SceneObject& wall = scene.AddPlane("Wall", {0, 0, 5}, {-90, 0, 0}, plaster);
        wall.transform().SetLocalScale({3 * mirror, 3, 3});
        const struct {
            const char* name;
            float x;
            Color color;
        } lamps[] = {{"West", -2, kRed}, {"East", 2, kGreen}};
        for (const auto& l : lamps) {
            SceneObject& lamp = scene.world.Create(l.name);
            lamp.transform().SetPosition({l.x, 0.5f, 3});
            auto& light = scene.world.Add<Light>(lamp);
            light.lightType = LightType::Point;
            light.range = 8;
            light.color = l.color;
            // The rooms meet at x = 0, the middle of the view.
            light.roomCenter = {l.x * 2.5f, 0, 5};
            light.roomSize = {10, 10, 10};
        }
        Picture whole = scene.Shoot();
        wall.isStatic = true;
        Picture pieces = scene.Shoot();
        ASSERT_EQ(whole.width(), pieces.width());
        int differing = 0;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x)
                differing += Near(whole.At(x, y), pieces.At(x, y), 0.01f) ? 0 : 1;
        EXPECT_EQ(differing, 0);
        const Color west = pieces.Mean({120, 80, 20, 20}), east = pieces.Mean({180, 80, 20, 20});
        EXPECT_GT(west.r, 0.2f);
        EXPECT_LT(west.g, 0.1f) << Describe(west);
        EXPECT_GT(east.g, 0.2f);
        EXPECT_LT(east.r, 0.1f) << Describe(east);
    }
}

TEST_F(RendererTest, EmissionShowsWithoutLight) {
    GlScene scene;
    scene.AddCamera();
    RenderSettings::Current().ambientLight = {0, 0, 0, 1};
    auto glow = GlScene::MakeMaterial("Standard", {0.2f, 0.2f, 0.2f, 1});
    glow->SetColor("_EmissionColor", {1, 0.5f, 0, 1});
    scene.AddBox("Door", {0, 0, 0}, glow);
    EXPECT_TRUE(Near(scene.Shoot().Mean(kCentre), {1, 0.5f, 0, 1})) << Describe(scene.Shoot().Mean(kCentre));
}

TEST_F(RendererTest, MaterialsBlendByTheirAlphaWhenTheirShaderOrQueueSaysSo) {
    struct Case {
        const char* shader;
        int queue;
        Color expected;
    };
    const Case cases[] = {
        {"Unlit/Transparent", -1, {0.5f, 0, 0.5f, 1}},
        {"Unlit/Color", -1, kRed},
        {"Unlit/Color", 3000, {0.5f, 0, 0.5f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shader) + " " + std::to_string(c.queue));
        GlScene scene;
        scene.AddCamera();
        auto glass = GlScene::MakeMaterial(c.shader, {1, 0, 0, 0.5f});
        glass->SetRenderQueue(c.queue);
        scene.AddBox("Glass", {0, 0, 0}, glass);
        Color centre = scene.Shoot().Mean(kCentre);
        EXPECT_TRUE(Near(centre, c.expected, 0.03f)) << Describe(centre);
    }
}

TEST_F(RendererTest, TheSkyTakesTheSkyboxTint) {
    for (Color tint : {Color{1, 0, 0, 1}, Color{0, 0.5f, 1, 1}}) {
        SCOPED_TRACE(Describe(tint));
        GlScene scene;
        scene.AddCamera({0, 0, -5}, CameraClearFlags::Skybox);
        RenderSettings::skybox().SetColor("_Tint", tint);
        scene.AddBox("Box", {0, 0, 0}, GlScene::MakeMaterial("Unlit/Color", kGreen));
        Picture shot = scene.Shoot();
        Color sky = shot.Mean({0, 100, 40, 40});
        // The sky is the tint's hue, darker or lighter with height; the box stands in front of it.
        EXPECT_NEAR(sky.r * tint.b, sky.b * tint.r, 0.02f) << Describe(sky);
        EXPECT_NEAR(sky.g * tint.b, sky.b * tint.g, 0.02f) << Describe(sky);
        EXPECT_GT(Brightness(sky), 0.1f);
        EXPECT_TRUE(Near(shot.Mean(kCentre), kGreen)) << Describe(shot.Mean(kCentre));
    }
}

// A sky with a colour of its own takes the tint as an exposure: 0.5 shows the colour, 1 four times it.
TEST_F(RendererTest, ASkyWithItsOwnColourIsBrightenedByItsTint) {
    const Color base{0.02f, 0.03f, 0.06f, 1};
    float brightness[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        GlScene scene;
        scene.AddCamera({0, 0, -5}, CameraClearFlags::Skybox);
        RenderSettings::skybox().SetColor("_SkyColor", base);
        RenderSettings::skybox().SetColor("_Tint", i == 0 ? Color{0.5f, 0.5f, 0.5f, 1} : Color{1, 1, 1, 1});
        Color sky = scene.Shoot().Mean({0, 100, 40, 40});
        EXPECT_NEAR(sky.r * base.b, sky.b * base.r, 0.02f) << Describe(sky);
        brightness[i] = Brightness(sky);
    }
    EXPECT_NEAR(brightness[1], 4 * brightness[0], 0.03f);
}

TEST_F(RendererTest, FogFadesDistantSurfacesToItsColour) {
    GlScene scene;
    scene.AddCamera();
    RenderSettings& settings = RenderSettings::Current();
    settings.fog = true;
    settings.fogColor = kGreen;
    settings.fogDensity = 0.05f;
    auto red = GlScene::MakeMaterial("Unlit/Color", kRed);
    scene.AddBox("Near", {0, 0, 0}, red);
    scene.AddBox("Far", {30, 0, 55}, red, Vector3(10));
    Picture shot = scene.Shoot();
    Color near = shot.Mean(kCentre);
    Color far = shot.Mean({232, 85, 10, 10});
    EXPECT_GT(near.r, 0.9f) << Describe(near);
    EXPECT_GT(far.g, 0.9f) << Describe(far);
    EXPECT_LT(far.r, 0.1f) << Describe(far);
    // The background is not a surface: fog leaves it alone.
    EXPECT_TRUE(Near(shot.Mean(kCorner), kBlue));
}

TEST_F(RendererTest, ParticlesShowAsSpotsFacingTheCamera) {
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        GlScene scene;
        scene.AddCamera();
        SceneObject& sparks = scene.world.Create("Sparks");
        auto& emitter = scene.world.Add<ParticleEmitter>(sparks);
        emitter.startSpeed = 0;
        emitter.rateOverTime = 0;
        emitter.startSize = 1;
        emitter.startColor = {1, 1, 0, 1};
        emitter.Emit(5);
        emitter.SetEnabled(enabled);
        Picture shot = scene.Shoot();
        Color centre = shot.At(160, 90);
        if (enabled) {
            EXPECT_TRUE(Near(centre, {1, 1, 0, 1}, 0.05f)) << Describe(centre);
            // Round, not square: the corners of a particle's quad let the background through.
            float half = 180 / (2 * 5 * std::tan(glm::radians(30.0f))) / 2;
            EXPECT_TRUE(Near(shot.At(int(160 + half * 0.9f), int(90 + half * 0.9f)), kBlue, 0.05f));
        } else {
            EXPECT_TRUE(Near(centre, kBlue)) << Describe(centre);
        }
    }
}

TEST_F(RendererTest, TheTerrainLiesUnderTheHorizon) {
    GlScene scene;
    Camera& camera = scene.AddCamera({0, 2, 0});
    camera.transform().SetEulerAngles({10, 0, 0});
    SceneObject& ground = scene.world.Create("Ground");
    ground.transform().SetPosition({-50, 0, -10});
    scene.world.Add<Terrain>(ground).SetSize({100, 10, 100});
    SceneObject& sun = scene.world.Create("Sun");
    sun.transform().SetEulerAngles({50, 30, 0});
    scene.world.Add<Light>(sun);
    Picture shot = scene.Shoot();
    Color below = shot.Mean({0, 0, 320, 40});
    EXPECT_FALSE(Near(below, kBlue, 0.1f)) << Describe(below);
    EXPECT_GT(below.g, below.b) << Describe(below);
    EXPECT_TRUE(Near(shot.Mean({0, 160, 320, 20}), kBlue));
}

TEST_F(RendererTest, TheCullingMaskLeavesLayersOut) {
    for (bool seen : {true, false}) {
        GlScene scene;
        Camera& camera = scene.AddCamera();
        if (!seen) camera.cullingMask = ~(1 << 8);
        scene.AddBox("Box", {0, 0, 0}, GlScene::MakeMaterial("Unlit/Color", kRed)).layer = 8;
        EXPECT_EQ(Near(scene.Shoot().Mean(kCentre), kRed), seen);
    }
}

TEST_F(RendererTest, CamerasDrawInDepthOrderEachWithItsClear) {
    struct Case {
        CameraClearFlags second;
        Color centre;  // the first camera's box
        Color left;    // the second camera's box
    };
    const Case cases[] = {
        {CameraClearFlags::Depth, kRed, kGreen},
        {CameraClearFlags::SolidColor, kBlack, kGreen},
    };
    for (const Case& c : cases) {
        GlScene scene;
        Camera& second = scene.AddCamera({100, 0, -5}, c.second, kBlack);
        second.depth = 1;
        scene.AddCamera();
        scene.AddBox("Red", {0, 0, 0}, GlScene::MakeMaterial("Unlit/Color", kRed));
        scene.AddBox("Green", {98.5f, 0, 0}, GlScene::MakeMaterial("Unlit/Color", kGreen));
        Picture shot = scene.Shoot();
        EXPECT_TRUE(Near(shot.Mean(kCentre), c.centre)) << Describe(shot.Mean(kCentre));
        EXPECT_TRUE(Near(shot.Mean({108, 85, 10, 10}), c.left)) << Describe(shot.Mean({108, 85, 10, 10}));
    }
}

TEST_F(RendererTest, TexturesShowAndFollowTheirAppliedChanges) {
    GlScene scene;
    scene.AddCamera();
    auto picture = std::make_shared<Texture2D>(2, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) picture->SetPixel(x, y, kGreen);
    picture->Apply();
    auto material = GlScene::MakeMaterial("Unlit/Texture", {1, 1, 1, 1});
    material->mainTexture = picture;
    scene.AddBox("Box", {0, 0, 0}, material);
    EXPECT_TRUE(Near(scene.Shoot().Mean(kCentre), kGreen));

    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) picture->SetPixel(x, y, {1, 1, 0, 1});
    EXPECT_TRUE(Near(scene.Shoot().Mean(kCentre), kGreen)) << "shown before Apply";
    picture->Apply();
    EXPECT_TRUE(Near(scene.Shoot().Mean(kCentre), {1, 1, 0, 1}));
}

TEST_F(RendererTest, MeshEditsShowInTheNextFrame) {
    GlScene scene;
    scene.AddCamera();
    SceneObject& box = scene.AddBox("Box", {0, 0, 0}, GlScene::MakeMaterial("Unlit/Color", kRed));
    EXPECT_TRUE(Near(scene.Shoot().Mean(kCentre), kRed));
    auto mesh = box.GetComponent<MeshFilter>()->mesh();
    std::vector<Vector3> moved = mesh->vertices();
    for (Vector3& v : moved) v.x += 1.5f;
    mesh->SetVertices(moved);
    mesh->RecalculateBounds();
    Picture shot = scene.Shoot();
    EXPECT_TRUE(Near(shot.Mean(kCentre), kBlue)) << Describe(shot.Mean(kCentre));
    EXPECT_TRUE(Near(shot.Mean({205, 85, 10, 10}), kRed)) << Describe(shot.Mean({205, 85, 10, 10}));
    // The shared box everyone else draws did not move.
    EXPECT_EQ(Mesh::Primitive("box")->vertices()[0], mesh->vertices()[0] - Vector3(1.5f, 0, 0));
}

TEST_F(RendererTest, ScreenshotsRepeatEachPixelBySuperSize) {
    GlScene scene;
    scene.AddCamera();
    scene.AddBox("Box", {0, 0, 0}, GlScene::MakeMaterial("Unlit/Color", kRed));
    Picture big = scene.Shoot(2);
    ASSERT_EQ(big.width(), 640);
    ASSERT_EQ(big.height(), 360);
    EXPECT_TRUE(Near(big.Mean({300, 170, 40, 20}), kRed));
    EXPECT_TRUE(Near(big.Mean({0, 0, 40, 40}), kBlue));
}

TEST_F(RendererTest, AWorldWithoutCamerasIsBlack) {
    GlScene scene;
    scene.AddBox("Box", {0, 0, 0}, GlScene::MakeMaterial("Unlit/Color", kRed));
    Picture shot = scene.Shoot();
    EXPECT_EQ(shot.Count(shot.all(), [](Color p) { return !Near(p, kBlack, 0); }), 0);
}

}  // namespace
}  // namespace hh
