/*
 * Checks that materials blend, find their shaders by name, load from JSON and are copied per
 * renderer. A material takes its render queue and default values from its shader, while values set
 * on the material outlive a change of shader. Content files are looked up under one global content
 * root, so the test that changes it puts the old one back. A renderer starts with the materials it
 * is given and swaps its own copies into the slots on request.
 */
#include <gtest/gtest.h>

#include "engine/core/Asset.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RegisterEngineRender.h"
#include "tests/support/World.h"

namespace hh {
namespace {

void ExpectColor(Color got, Color want) {
    EXPECT_NEAR(got.r, want.r, 1e-5f);
    EXPECT_NEAR(got.g, want.g, 1e-5f);
    EXPECT_NEAR(got.b, want.b, 1e-5f);
    EXPECT_NEAR(got.a, want.a, 1e-5f);
}

TEST(MaterialTest, LerpInterpolatesColoursAndFloatsBothHave) {
    Material a, b;
    a.color = {1, 0, 0, 1};
    b.color = {0, 0, 1, 0};
    a.SetColor("_Tint", {0, 0, 0, 1});
    b.SetColor("_Tint", {1, 1, 1, 1});
    a.SetFloat("_Glossiness", 0);
    b.SetFloat("_Glossiness", 1);
    // Lerp needs a property on both ends. This one is missing from a, so the target must keep
    // whatever it held before.
    b.SetFloat("_OnlyInB", 9);
    struct Case {
        float t;
        Color color, tint;
        float glossiness;
    };
    const Case cases[] = {
        {0, {1, 0, 0, 1}, {0, 0, 0, 1}, 0},
        {0.5f, {0.5f, 0, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f, 1}, 0.5f},
        {1, {0, 0, 1, 0}, {1, 1, 1, 1}, 1},
        {3, {0, 0, 1, 0}, {1, 1, 1, 1}, 1},  // clamped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        Material m;
        // Preset to 2 so that a wrong write shows: blending from 0 towards 9 at t = 0.5 would give
        // 4.5.
        m.SetFloat("_OnlyInB", 2);
        m.Lerp(a, b, c.t);
        ExpectColor(m.color, c.color);
        ExpectColor(m.GetColor("_Tint"), c.tint);
        EXPECT_NEAR(m.GetFloat("_Glossiness"), c.glossiness, 1e-5f);
        EXPECT_EQ(m.GetFloat("_OnlyInB"), 2);
    }
}

TEST(MaterialTest, ShadersAreFoundByName) {
    test::World world;
    struct Case {
        const char* name;
        bool transparent;
        int queue;
    };
    const Case cases[] = {{"Standard", false, 2000},
                          {"Legacy Shaders/Transparent/VertexLit", true, 3000},
                          {"Unlit/Color", false, 2000},
                          {"Unlit/Texture", false, 2000},
                          {"Skybox", false, 1000}};
    for (const auto& c : cases) {
        const Shader* s = Shader::Find(c.name);
        ASSERT_NE(s, nullptr) << c.name;
        EXPECT_EQ(s->name, c.name);
        EXPECT_EQ(s->transparent, c.transparent);
        Material m(s);
        EXPECT_EQ(m.renderQueue(), c.queue);
    }
    // Successful lookups must log nothing, so this comes before the failing lookup that logs its
    // own line.
    EXPECT_TRUE(world.TakeLog().empty());
    EXPECT_EQ(Shader::Find("Legacy Shaders/Diffuse"), nullptr);
    EXPECT_TRUE(world.LogHas("Shader.Find: no shader named \"Legacy Shaders/Diffuse\""));

    // Switching shaders keeps what is set and brings the new shader's defaults.
    Material m;
    m.color.a = 0.4f;
    m.SetShader(Shader::Find("Skybox"));
    EXPECT_FALSE(m.transparent());
    EXPECT_EQ(m.color.a, 0.4f);
    // _Tint was never set on m, so this grey can only come from the Skybox shader's defaults.
    ExpectColor(m.GetColor("_Tint"), {0.5f, 0.5f, 0.5f, 1});
}

TEST(MaterialTest, LoadsFromContentFiles) {
    test::World world;
    RegisterEngineRender(TypeRegistry::Instance());
    std::string previous = Assets::ContentRoot();
    Assets::SetContentRoot(HH_CONTENT_DIR);
    std::string error;
    auto glow = Assets::Load<Material>("materials/door_glow.json", error);
    auto missing = Assets::Load<Material>("materials/none.json", error);
    // Restored before the first ASSERT, which returns from the test on failure and would leave
    // later tests with the changed root.
    Assets::SetContentRoot(previous);
    ASSERT_NE(glow, nullptr) << error;
    EXPECT_EQ(glow->name, "door_glow");
    EXPECT_EQ(glow->shader()->name, "Standard");
    ExpectColor(glow->color, {1, 0.85f, 0.4f, 1});
    ExpectColor(glow->GetColor("_EmissionColor"), {1, 0.7f, 0.2f, 1});
    EXPECT_EQ(glow->GetFloat("_Glossiness"), 0.2f);
    EXPECT_EQ(missing, nullptr);

    struct Case {
        const char* json;
        const char* error;
    };
    const Case bad[] = {{R"({"shader": "Nope"})", "shader: no shader named \"Nope\""},
                        {R"({"color": [1, 0]})", "color: expected a colour"},
                        {R"({"floats": {"_Glossiness": "high"}})", "floats: _Glossiness: expected a number"},
                        {R"({"colour": [1, 1, 1]})", "unknown key \"colour\""}};
    for (const auto& c : bad) {
        // Cleared so that a message from an earlier load cannot satisfy the search below.
        error.clear();
        EXPECT_EQ(Material::FromJson(Json::parse(c.json), error), nullptr);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(MaterialTest, RenderersMakeTheirOwnInstancesOnFirstUse) {
    test::World world;
    auto shared = std::make_shared<Material>();
    shared->name = "Door";
    auto second = std::make_shared<Material>();
    SceneObject& door = world.Create("Door");
    auto& renderer = world.Add<MeshRenderer>(door);
    renderer.SetMaterials({shared, second});

    auto mine = renderer.material();
    ASSERT_NE(mine, shared);
    EXPECT_EQ(mine->name, "Door");
    EXPECT_EQ(renderer.material(), mine);  // made once
    // The instance has taken the slot itself, so the shared getter returns it too and no longer
    // the material passed in.
    EXPECT_EQ(renderer.sharedMaterial(), mine);
    mine->color = {0, 1, 0, 1};
    EXPECT_EQ(shared->color, (Color{1, 1, 1, 1}));

    // Asking for the whole list makes copies for the slots that have none. Slot 0 keeps the
    // instance made above and slot 1 gets its first.
    const auto& all = renderer.materials();
    EXPECT_EQ(all[0], mine);
    EXPECT_NE(all[1], second);

    // Putting a shared material back in the slot makes a fresh instance next time.
    renderer.SetSharedMaterial(shared);
    // The test still holds mine, so its address cannot be reused and a different pointer really
    // means a new object.
    EXPECT_NE(renderer.material(), mine);
    EXPECT_NE(renderer.material(), shared);
}

}  // namespace
}  // namespace hh
