// The cost of a frame at 1280 x 720 drawn offscreen by the OpenGL renderer: a night room of
// 20 x 20 m (floor, ceiling, four walls) with 50 boxes of furniture, lit by a torch on the camera
// and two lamps under dark ambient light, a little rain, and a canvas with the objective panel,
// a button, a hint and the crosshair. The camera turns a little every frame.
//
// BM_Frame is one whole frame: the runtime's frame (simulation and interface) plus drawing, with
// the GPU waited for; its counters split it into simulation_ms and draw_ms and give the share of
// the frame spent outside drawing. BM_DrawOnly draws the same frame again without simulating.
//
// With Mesa's software renderer the figures depend on its threads: the benchmark uses two
// (LP_NUM_THREADS=2) unless the environment says otherwise, and SDL's offscreen driver unless
// SDL_VIDEODRIVER names another.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "bench/OffscreenGl.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"

namespace hh {
namespace {

std::shared_ptr<Material> Standard(Color c, float glossiness = 0.2f) {
    auto m = std::make_shared<Material>(Shader::Default());
    m->color = c;
    m->SetFloat("_Glossiness", glossiness);
    return m;
}

SceneObject& Box(Runtime& rt, Vector3 position, Vector3 scale, std::shared_ptr<Material> material) {
    SceneObject& o = rt.CreateObject("Box");
    o.transform().SetPosition(position);
    o.transform().SetLocalScale(scale);
    o.AddComponent<MeshFilter>()->sharedMesh = Mesh::Primitive("box");
    o.AddComponent<MeshRenderer>()->sharedMaterials = {std::move(material)};
    return o;
}

SceneObject& Element(Runtime& rt, SceneObject& parent, Vector2 anchor, Vector2 position, Vector2 size) {
    SceneObject& o = rt.CreateObject("Element", &parent);
    auto* r = o.AddComponent<RectTransform>();
    r->anchorMin = r->anchorMax = anchor;
    r->anchoredPosition = position;
    r->sizeDelta = size;
    return o;
}

void AddText(Runtime& rt, SceneObject& parent, const char* text, int size, TextAnchor alignment) {
    SceneObject& o = rt.CreateObject("Text", &parent);
    auto* r = o.AddComponent<RectTransform>();
    r->anchorMin = {0, 0};
    r->anchorMax = {1, 1};
    r->sizeDelta = {-40, -40};
    auto* t = o.AddComponent<UIText>();
    t->text = text;
    t->fontSize = size;
    t->alignment = alignment;
}

// The runtime with the room, and the context and renderer that draw it.
struct RoomBench {
    Runtime runtime;
    bench::OffscreenGl gl;
    SceneObject* camera = nullptr;

    RoomBench() {
        BuildWorld();
        BuildInterface();
        runtime.Step(2);
    }

    void BuildWorld() {
        Runtime& rt = runtime;
        RenderSettings& settings = RenderSettings::Current();
        settings.ambientLight = {0.03f, 0.03f, 0.04f, 1};
        auto plaster = Standard({0.75f, 0.72f, 0.65f, 1}, 0.1f);
        auto wood = Standard({0.45f, 0.3f, 0.2f, 1}, 0.3f);
        Box(rt, {0, -0.1f, 0}, {20, 0.2f, 20}, wood);
        Box(rt, {0, 3.1f, 0}, {20, 0.2f, 20}, plaster);
        Box(rt, {0, 1.5f, 10}, {20, 3, 0.2f}, plaster);
        Box(rt, {0, 1.5f, -10}, {20, 3, 0.2f}, plaster);
        Box(rt, {10, 1.5f, 0}, {0.2f, 3, 20}, plaster);
        Box(rt, {-10, 1.5f, 0}, {0.2f, 3, 20}, plaster);
        for (int i = 0; i < 50; ++i) {
            float x = -8 + (i % 10) * 1.8f, z = -4 + (i / 10) * 3.0f;
            float h = 0.4f + 0.3f * static_cast<float>(i % 4);
            Color c{0.3f + 0.07f * static_cast<float>(i % 7), 0.25f + 0.05f * static_cast<float>(i % 5), 0.2f,
                    1};
            Box(rt, {x, h / 2, z}, {0.9f, h, 0.7f}, Standard(c));
        }

        camera = &rt.CreateObject("Main Camera");
        camera->tag = "MainCamera";
        camera->transform().SetPosition({0, 1.6f, -8});
        camera->AddComponent<Camera>()->clearFlags = CameraClearFlags::SolidColor;
        SceneObject& torch = rt.CreateObject("Torch", camera);
        torch.transform().SetLocalPosition({0.3f, -0.2f, 0.3f});
        auto* spot = torch.AddComponent<Light>();
        spot->lightType = LightType::Spot;
        spot->range = 15;
        spot->spotAngle = 45;
        spot->intensity = 1.5f;
        for (float x : {-6.0f, 6.0f}) {
            SceneObject& lamp = rt.CreateObject("Lamp");
            lamp.transform().SetPosition({x, 2.6f, 4});
            auto* l = lamp.AddComponent<Light>();
            l->lightType = LightType::Point;
            l->color = {1, 0.8f, 0.5f, 1};
            l->range = 7;
        }
        SceneObject& rain = rt.CreateObject("Rain");
        rain.transform().SetPosition({0, 2.9f, 2});
        rain.transform().SetEulerAngles({90, 0, 0});
        auto* drops = rain.AddComponent<ParticleEmitter>();
        drops->rateOverTime = 100;
        drops->startLifetime = 1;
        drops->startSpeed = 3;
        drops->startSize = 0.05f;
        drops->shapeAngle = 30;
    }

    void BuildInterface() {
        Runtime& rt = runtime;
        SceneObject& canvas = rt.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        SceneObject& panel = Element(rt, canvas, {0.5f, 0.5f}, {0, 60}, {700, 300});
        panel.AddComponent<UIImage>()->color = {0, 0, 0, 0.8f};
        AddText(rt, panel, "Norah should be around somewhere. You need a map of this house.", 30,
                TextAnchor::UpperLeft);
        SceneObject& ok = Element(rt, panel, {0.5f, 0}, {0, 50}, {180, 70});
        ok.AddComponent<UIImage>()->color = {0.9f, 0.9f, 0.9f, 1};
        ok.AddComponent<UIButton>();
        SceneObject& label = Element(rt, ok, {0.5f, 0.5f}, {0, 0}, {180, 70});
        auto* okText = label.AddComponent<UIText>();
        okText->text = "OK";
        okText->fontSize = 32;
        okText->color = {0, 0, 0, 1};
        okText->alignment = TextAnchor::MiddleCenter;
        SceneObject& hint = Element(rt, canvas, {0.5f, 0}, {0, 60}, {900, 60});
        hint.AddComponent<UIImage>()->color = {0.1f, 0.1f, 0.1f, 0.6f};
        AddText(rt, hint, "Hide in the wardrobe when he comes", 24, TextAnchor::MiddleCenter);
        SceneObject& cross = Element(rt, canvas, {0.5f, 0.5f}, {0, 0}, {8, 8});
        cross.AddComponent<UIImage>()->color = {1, 1, 1, 0.8f};
        SceneObject& map = Element(rt, canvas, {1, 1}, {-130, -130}, {220, 220});
        auto* mapImage = map.AddComponent<UIImage>();
        mapImage->color = {0.2f, 0.3f, 0.2f, 0.7f};
        mapImage->fillMethod = FillMethod::Radial360;
        mapImage->SetFillAmount(0.8f);
    }

    void Turn(int frame) { camera->transform().SetEulerAngles({5, 20 * std::sin(frame * 0.05f), 0}); }
};

RoomBench& Bench() {
    static RoomBench bench;
    return bench;
}

void BM_Frame(benchmark::State& state) {
    RoomBench& b = Bench();
    if (!b.gl.renderer) {
        state.SkipWithError(("no OpenGL context: " + b.gl.error).c_str());
        return;
    }
    double simulation = 0, draw = 0;
    int frame = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        b.Turn(++frame);
        b.runtime.Frame(1.0 / 60);
        auto simulated = std::chrono::steady_clock::now();
        b.gl.Draw();
        auto drawn = std::chrono::steady_clock::now();
        simulation += bench::Milliseconds(simulated - start);
        draw += bench::Milliseconds(drawn - simulated);
    }
    double n = static_cast<double>(state.iterations());
    state.counters["simulation_ms"] = simulation / n;
    state.counters["draw_ms"] = draw / n;
    state.counters["simulation_share"] = simulation / (simulation + draw);
    state.counters["draw_calls"] = b.gl.renderer->stats().drawCalls;
    state.counters["triangles"] = b.gl.renderer->stats().triangles;
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DrawOnly(benchmark::State& state) {
    RoomBench& b = Bench();
    if (!b.gl.renderer) {
        state.SkipWithError(("no OpenGL context: " + b.gl.error).c_str());
        return;
    }
    for (auto _ : state) {
        b.gl.Draw();
    }
}
BENCHMARK(BM_DrawOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace hh

BENCHMARK_MAIN();
