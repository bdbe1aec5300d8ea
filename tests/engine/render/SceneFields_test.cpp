/*
 * Passes one JSON value at a time through a render component's field and expects the same value
 * back. The component types must be registered first, and the content root must point at the real
 * content because some fields name material files. The old root is put back at the end.
 */
#include <gtest/gtest.h>

#include "engine/core/Asset.h"
#include "engine/render/RegisterEngineRender.h"
#include "tests/support/World.h"

namespace hh {
namespace {

// The render components' scene fields read as scene files write them and read back the same.
TEST(RenderSceneFieldsTest, FieldsReadAndWriteBackAsSceneFilesGiveThem) {
    test::World world;
    RegisterEngineRender(TypeRegistry::Instance());
    std::string previous = Assets::ContentRoot();
    Assets::SetContentRoot(HH_CONTENT_DIR);
    struct Case {
        const char* type;
        const char* field;
        const char* json;
    };
    // The table mixes the forms a field can take in a file: asset names, lists, numbers, flags,
    // enum names as text, colours, vectors and nested records.
    const Case cases[] = {
        {"MeshFilter", "mesh", R"("primitive:capsule")"},
        {"MeshRenderer", "materials", R"(["materials/door_simple.json", "materials/door_glow.json"])"},
        {"MeshRenderer", "enabled", "false"},
        {"Camera", "fieldOfView", "45"},
        {"Camera", "near", "0.1"},
        {"Camera", "far", "500"},
        {"Light", "type", R"("Spot")"},
        {"Light", "color", "[1, 0.5, 0.25, 1]"},
        {"Light", "intensity", "2"},
        {"Light", "range", "20"},
        {"Light", "spotAngle", "45"},
        {"Light", "shadows", R"("Soft")"},
        {"ParticleEmitter", "rateOverTime", "40"},
        {"ParticleEmitter", "emitting", "false"},
        {"Terrain", "size", "[200, 40, 200]"},
        {"Terrain", "treeInstances",
         R"([{"position": [0.5, 0, 0.5], "prototypeIndex": 1, "widthScale": 1, "heightScale": 2}])"},
        {"ScreenOverlay", "color", "[0, 0, 0, 0.5]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + "." + c.field);
        const Json given = Json::parse(c.json);
        const Json back = world.FieldRoundTrip(c.type, c.field, given);
        // Single numbers get a tolerance because a float cannot hold a value such as 0.1 exactly
        // and reads back slightly off as a double. The other cases are compared exactly, and the
        // numbers inside their arrays, such as 0.25, are all ones a float holds without loss.
        if (given.is_number()) {
            EXPECT_NEAR(back.get<double>(), given.get<double>(), 1e-6);
        } else {
            EXPECT_EQ(back, given);
        }
    }
    Assets::SetContentRoot(previous);
}

}  // namespace
}  // namespace hh
