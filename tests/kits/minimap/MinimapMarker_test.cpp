/*
 * These tests change a MinimapMarker's state and compare its own report of being shown with what
 * the map lists after a refresh. They also cover removal, the look each icon kind gives its item,
 * and access to fields and operations by name. MinimapWorld supplies the map, the player and the
 * markers, and its ItemOf refreshes the map before searching, so a change to a marker can be
 * checked without stepping a frame.
 */
#include "kits/minimap/MinimapMarker.h"

#include <gtest/gtest.h>

#include "tests/kits/minimap/MinimapTestSupport.h"

namespace hh {
namespace {

TEST(MinimapMarkerTest, ShowsWhileEnabledOnAnActiveObjectAndNotHidden) {
    test::MinimapWorld world;
    MinimapMarker& marker = world.Marker({0, 0, 5});
    marker.SetEnabled(false);
    struct Step {
        const char* what;
        void (*act)(MinimapMarker&);
        bool shown;
    };
    // Each step acts on the state the previous ones left. Hiding and enabling are separate
    // conditions: enabling a hidden marker again does not bring it back, and showing the item does
    // so because the component is still enabled and its object active.
    const Step steps[] = {
        {"disabled", [](MinimapMarker&) {}, false},
        {"enabled", [](MinimapMarker& m) { m.SetEnabled(true); }, true},
        {"item hidden", [](MinimapMarker& m) { m.HideItem(); }, false},
        {"hidden, enabled again", [](MinimapMarker& m) { m.SetEnabled(true); }, false},
        {"item shown", [](MinimapMarker& m) { m.ShowItem(); }, true},
        {"object deactivated", [](MinimapMarker& m) { m.gameObject().SetActive(false); }, false},
        {"object activated", [](MinimapMarker& m) { m.gameObject().SetActive(true); }, true},
        {"disabled again", [](MinimapMarker& m) { m.SetEnabled(false); }, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.act(marker);
        world.Step();
        EXPECT_EQ(marker.isShown(), step.shown);
        // The marker's own answer and the map's list must agree after each step.
        EXPECT_EQ(world.ItemOf(marker) != nullptr, step.shown);
    }
    // The last step left the component disabled, so this checks that hiding does not switch it on.
    marker.HideItem();
    EXPECT_FALSE(marker.enabled()) << "hiding the item leaves the component as it was";
}

TEST(MinimapMarkerTest, RemovingTakesTheItemOffAtOnceOrAtTheEndOfTheFrame) {
    for (bool immediate : {true, false}) {
        SCOPED_TRACE(immediate ? "immediate" : "end of frame");
        test::MinimapWorld world;
        MinimapMarker& marker = world.Marker({0, 0, 5});
        // The handle turns false once the component is gone, so it can still be tested after the
        // step, when the plain reference must no longer be used.
        Ref<MinimapMarker> handle = &marker;
        // Taken before the removal, while the marker can still be asked for its object.
        SceneObject& destination = marker.gameObject();
        world.Step();

        marker.Remove(immediate);
        // An immediate removal hides the marker within the call; a deferred one leaves it on the
        // map until the frame has run.
        EXPECT_EQ(marker.isShown(), !immediate);
        EXPECT_EQ(world.ItemOf(marker) != nullptr, !immediate);
        EXPECT_TRUE(handle) << "the component is still there until the end of the frame";

        world.Step();
        EXPECT_FALSE(handle);
        EXPECT_EQ(destination.GetComponent<MinimapMarker>(), nullptr);
        // Refreshed directly, since ItemOf needs a marker and this one no longer exists.
        world.map.Refresh();
        EXPECT_TRUE(world.map.items().empty());
        EXPECT_EQ(world.runtime().FindByName("Destination"), &destination) << "its object stays";
    }
}

TEST(MinimapMarkerTest, EachKindHasItsOwnLook) {
    struct Case {
        MarkerIcon icon;
        Color color;
        MarkerShape shape;
    };
    // Every marker gets this colour and a ring, but just the Custom kind may use them. The enemy
    // coming out as a red dot shows that the fixed kinds ignore both fields.
    const Color custom{1, 0.5f, 0, 1};
    const Case cases[] = {
        {MarkerIcon::Enemy, {0.95f, 0.1f, 0.1f, 1}, MarkerShape::Dot},        // red dot
        {MarkerIcon::Destination, {0.2f, 0.45f, 1, 1}, MarkerShape::Ring},    // blue circle
        {MarkerIcon::HidingSpot, {0.2f, 0.85f, 0.3f, 1}, MarkerShape::Ring},  // green circle
        {MarkerIcon::Custom, custom, MarkerShape::Ring},
    };
    test::MinimapWorld world;
    for (const auto& c : cases) {
        SCOPED_TRACE(EnumName(c.icon));
        MinimapMarker& marker = world.Marker({0, 0, 5}, c.icon);
        marker.color = custom;
        marker.shape = MarkerShape::Ring;
        // The fields are set before this call because its refresh reads them into the item.
        const MinimapItem* item = world.ItemOf(marker);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->color, c.color);
        EXPECT_EQ(item->shape, c.shape);
    }
}

TEST(MinimapMarkerTest, SceneFieldsAndOperations) {
    test::MinimapWorld world;
    const TypeRecord* type = TypeRegistry::Instance().Find("MinimapMarker");
    ASSERT_NE(type, nullptr);
    MinimapMarker& marker = world.Marker({0, 0, 5});
    // The raw strings are JSON text, so the enum names keep their inner quotes. Each value is read
    // into the marker, written out again and must come back unchanged.
    for (auto [field, json] : {std::pair{"icon", R"("HidingSpot")"}, std::pair{"color", "[1, 0, 1, 1]"},
                               std::pair{"shape", R"("Dot")"}}) {
        SCOPED_TRACE(field);
        const auto* access = type->FindField(field);
        ASSERT_NE(access, nullptr);
        access->Read(&marker, Json::parse(json), DefaultValueContext());
        EXPECT_EQ(access->Write(&marker, DefaultValueContext()), Json::parse(json));
    }
    EXPECT_EQ(marker.icon, MarkerIcon::HidingSpot);

    // The remove operation as a button binding or the drive protocol calls it, with its flag.
    for (const char* op : {"HideItem", "ShowItem", "Remove"}) EXPECT_NE(type->FindOp(op), nullptr) << op;
    const OpInfo* remove = type->FindOp("Remove");
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->argKind, "bool");
    const Json immediate = true;
    // The flag asks for immediate removal, so the marker must be off without a frame being run.
    remove->Call(&marker, OpArg{nullptr, &immediate}, DefaultValueContext());
    EXPECT_FALSE(marker.isShown());
}

}  // namespace
}  // namespace hh
