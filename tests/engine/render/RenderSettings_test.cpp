/*
 * Loads small scene files and checks which render settings are in force when their components
 * awake. Each file is written to a temporary folder with one probe object, whose Awake copies the
 * settings for the test to read afterwards. The scenes load one after another in the same world,
 * so settings left over from the previous scene would show up in the next.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Asset.h"
#include "engine/core/SceneManager.h"
#include "engine/render/RegisterEngineRender.h"
#include "engine/render/RenderSettings.h"
#include "tests/support/World.h"

namespace hh {
namespace {

// What the render settings looked like when a scene's Awake ran.
class SkyProbe : public Component {
public:
    // Values are copied at this moment because the current settings may differ later. They match
    // the scene's only if its settings are applied before its objects awake.
    void Awake() override {
        RenderSettings& s = RenderSettings::Current();
        sky = s.skyboxMaterial()->name;
        fog = s.fog;
    }
    std::string sky;
    bool fog = false;
};

TEST(RenderSettingsTest, EachSceneStartsFromItsOwnSettings) {
    test::World world;
    RegisterEngineRender(TypeRegistry::Instance());
    // Scene files name components by type, so the probe must be registered before a file that uses
    // it is loaded.
    TypeRegistry::Instance().Add<SkyProbe>("SkyProbe");
    std::string previous = Assets::ContentRoot();
    Assets::SetContentRoot(HH_CONTENT_DIR);
    auto dir = std::filesystem::temp_directory_path() / "hh_render_settings";
    std::filesystem::create_directories(dir);
    auto write =
        [&](const char* name, const char* settings) {
            // The unnamed stream is destroyed at the end of this statement, which flushes and
            // closes the file before its path is handed to the loader.
            std::ofstream(dir / name)
                << R"({"settings": )" << settings
                << R"(, "objects": [{"name": "Probe", "components": [{"type": "SkyProbe"}]}]})";
            return (dir / name).string();
        };
    struct Case {
        const char* file;
        const char* settings;
        const char* sky;
        bool fog;
        const char* log;
    };
    // Order matters: Storm turns fog on, so Plain proves that it goes back off. In Bad the fog is
    // valid but stands beside an unknown key; the render block is then dropped whole, while the
    // scene still loads.
    const Case cases[] = {
        {"Storm.json", R"({"render": {"skybox": "materials/sky.json", "fog": true}})", "sky", true, ""},
        {"Plain.json", "{}", "Default-Skybox", false, ""},
        {"Bad.json", R"({"render": {"fog": true, "sun": 1}})", "Default-Skybox", false,
         "Bad: render.sun: unknown key"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::string error;
        ASSERT_TRUE(SceneManager::Instance().LoadFileNow(write(c.file, c.settings), error)) << error;
        auto* probe = world.runtime().FindObjectOfType<SkyProbe>();
        ASSERT_NE(probe, nullptr);
        EXPECT_EQ(probe->sky, c.sky);
        EXPECT_EQ(probe->fog, c.fog);
        EXPECT_EQ(RenderSettings::Current().fog, c.fog);
        if (*c.log) {
            EXPECT_TRUE(world.LogHas(c.log));
        }
    }
    // The sky asset's tint is what the lightning flashes.
    std::string error;
    ASSERT_TRUE(SceneManager::Instance().LoadFileNow(
        write("Storm.json", R"({"render": {"skybox": "materials/sky.json"}})"), error));
    EXPECT_EQ(RenderSettings::skybox().GetColor("_Tint"), (Color{0.5f, 0.5f, 0.5f, 1}));
    std::filesystem::remove_all(dir);
    Assets::SetContentRoot(previous);
}

}  // namespace
}  // namespace hh
