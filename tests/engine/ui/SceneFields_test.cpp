/*
 * Reads fields of the interface components from JSON as a scene file holds it, writes them back
 * and expects the same JSON. Types and fields are looked up by name in the TypeRegistry, so
 * RegisterEngineUI has to run before the lookups.
 */
#include <gtest/gtest.h>

#include "engine/ui/RegisterEngineUI.h"
#include "tests/support/World.h"

namespace hh {
namespace {

// The interface components' scene fields read as scene files write them and read back the same.
TEST(UISceneFieldsTest, FieldsReadAndWriteBackAsSceneFilesGiveThem) {
    test::World world;
    RegisterEngineUI(TypeRegistry::Instance());
    world.Create("GameManager");  // what the bindings below point at
    struct Case {
        const char* type;
        const char* field;
        const char* json;
    };
    // Enums travel as their names, vectors and colours as arrays. The fractions used here, such as
    // 0.25 and 0.75, are exact in binary, so they can be compared for equality after passing
    // through a float; a value such as 0.1 might not come back the same.
    const Case cases[] = {
        {"Canvas", "sortingOrder", "2"},
        {"RectTransform", "anchorMin", "[0, 0.5]"},
        {"RectTransform", "anchorMax", "[1, 1]"},
        {"RectTransform", "pivot", "[0, 1]"},
        {"RectTransform", "anchoredPosition", "[10, -20]"},
        {"RectTransform", "sizeDelta", "[300, 60]"},
        {"UIText", "text", R"("Find the girl")"},
        {"UIText", "fontSize", "32"},
        {"UIText", "color", "[1, 1, 1, 0.5]"},
        {"UIText", "alignment", R"("MiddleCenter")"},
        {"UIImage", "color", "[0, 0, 0, 0.75]"},
        {"UIImage", "fillAmount", "0.25"},
        {"UIImage", "fillMethod", R"("Radial360")"},
        {"UIImage", "raycastTarget", "false"},
        {"UIButton", "interactable", "false"},
        {"UIButton", "onClick",
         R"([{"target": "@GameManager", "type": "ScriptManager", "op": "StartLevel", "arg": 2}])"},
        {"UIScrollbar", "value", "0.5"},
        {"UIScrollbar", "direction", R"("BottomToTop")"},
        {"UIScrollView", "onDrag",
         R"([{"target": "@GameManager", "type": "LevelSelectManager", "op": "ContentDrag", "arg": null}])"},
        {"UIGroup", "alpha", "0.5"},
        {"UIGroup", "interactable", "false"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + "." + c.field);
        const Json given = Json::parse(c.json);
        // For the bindings this also means that "@GameManager" is written back as the same path.
        EXPECT_EQ(world.FieldRoundTrip(c.type, c.field, given), given);
    }
    // Values out of range are clamped, not refused.
    SceneObject& image = world.Create("Image");
    Component* c = image.AddComponent(*TypeRegistry::Instance().Find("UIImage"));
    const auto* fill = TypeRegistry::Instance().Find("UIImage")->FindField("fillAmount");
    // Reading 1.5 raises no error; the change shows only when the field is written back as 1.0,
    // the top of its range.
    fill->Read(c, Json(1.5), DefaultValueContext());
    EXPECT_EQ(fill->Write(c, DefaultValueContext()), Json(1.0));
}

}  // namespace
}  // namespace hh
