/*
 * The minimap tests place markers, a player and box colliders in a world, then check the map's
 * item list and the interface objects it creates as children. Positions go from metres around the
 * player to pixels around the map's centre, turned by his heading when the map rotates with him.
 * The list is checked first for placement and following, then against the images drawn from it,
 * and a final scene covers walls, the player's arrow and markers limited by distance.
 */
#include "kits/minimap/Minimap.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/MathUtil.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/UIImage.h"
#include "tests/kits/minimap/MinimapTestSupport.h"

namespace hh {
namespace {

// Compares the distance between the points, so an error on both axes counts together against the
// tolerance.
bool Near(Vector2 a, Vector2 b, float eps = 1e-3f) {
    return glm::length(a - b) <= eps;
}

TEST(MinimapTest, PlacesMarkersAroundThePlayer) {
    // A pinned marker keeps its direction. One at 60 m east and 60 m north lies at 45 degrees, so
    // its 100 pixels split into about 70.7 on each axis.
    const float d = 100 / std::sqrt(2.0f);
    struct Case {
        const char* what;
        Vector3 playerEuler;
        bool rotateWithPlayer;
        Vector3 markerOffset;  // metres from the player
        Vector2 position;      // pixels from the map's centre; 100 to the rim, 30 m away
        bool atEdge;
    };
    // The scale is 100 pixels for 30 m, so 15 m gives 50 pixels and 29.9 m gives 99.6667. World x
    // becomes map x and world z becomes map y. With a rotating map the player's heading points up:
    // facing east, a marker to the east lands at {0, 50} and one to the north at {-50, 0}.
    const Case cases[] = {
        {"facing north, marker north", {0, 0, 0}, true, {0, 0, 15}, {0, 50}, false},
        {"facing north, marker east", {0, 0, 0}, true, {15, 0, 0}, {50, 0}, false},
        {"facing north, marker south-west", {0, 0, 0}, true, {-6, 0, -3}, {-20, -10}, false},
        {"facing east, marker east: ahead", {0, 90, 0}, true, {15, 0, 0}, {0, 50}, false},
        {"facing east, marker north: on the left", {0, 90, 0}, true, {0, 0, 15}, {-50, 0}, false},
        {"facing east, not turning the map", {0, 90, 0}, false, {0, 0, 15}, {0, 50}, false},
        {"facing south, marker east: on the left", {0, 180, 0}, true, {15, 0, 0}, {-50, 0}, false},
        {"looking down while facing east", {40, 90, 0}, true, {15, 0, 0}, {0, 50}, false},
        {"height makes no difference", {0, 0, 0}, true, {0, 6, 15}, {0, 50}, false},
        {"beyond the rim: pinned to it", {0, 0, 0}, true, {60, 0, 60}, {d, d}, true},
        {"just inside the rim", {0, 0, 0}, true, {0, 0, 29.9f}, {0, 99.6667f}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh world per case keeps the list to a single marker.
        test::MinimapWorld world;
        world.player.transform().SetEulerAngles(c.playerEuler);
        world.map.rotateWithPlayer = c.rotateWithPlayer;
        MinimapMarker& marker = world.Marker(c.markerOffset);
        world.Step();
        ASSERT_EQ(world.map.items().size(), 1u);
        const MinimapItem& item = world.map.items()[0];
        EXPECT_EQ(item.marker, &marker);
        EXPECT_TRUE(Near(item.position, c.position)) << item.position.x << ", " << item.position.y;
        EXPECT_EQ(item.atEdge, c.atEdge);
    }
}

TEST(MinimapTest, FollowsThePlayerAsHeMoves) {
    test::MinimapWorld world;
    MinimapMarker& marker = world.Marker({0, 0, 15});
    world.Step();
    // The marker stays 15 m north of where the player began. After he walks 9 m towards it 6 m are
    // left, which is 20 pixels.
    world.player.transform().SetPosition(world.playerAt + Vector3(0, 0, 9));
    world.Step();
    ASSERT_EQ(world.map.items().size(), 1u);
    EXPECT_TRUE(Near(world.map.items()[0].position, {0, 20}));
    EXPECT_EQ(world.map.items()[0].marker, &marker);
}

TEST(MinimapTest, WithoutAPlayerItFollowsTheObjectTaggedPlayer) {
    test::MinimapWorld world;
    // MinimapWorld assigns the player itself, so the reference is cleared to reach the lookup by
    // tag.
    world.map.player = nullptr;
    world.Marker({15, 0, 0});
    world.Step();
    EXPECT_TRUE(world.map.items().empty()) << "nothing tagged yet";
    world.player.tag = "Player";
    world.Step();
    ASSERT_EQ(world.map.items().size(), 1u);
    EXPECT_TRUE(Near(world.map.items()[0].position, {50, 0}));
}

TEST(MinimapTest, DrawsOneImagePerItemInItsLook) {
    test::MinimapWorld world;
    world.Marker({0, 0, 15}, MarkerIcon::Enemy, "Chacha");
    MinimapMarker& spot = world.Marker({15, 0, 0}, MarkerIcon::HidingSpot, "Wardrobe");
    world.Marker({-15, 0, 0}, MarkerIcon::Destination);

    // Counts active children alone, so an icon that is switched off rather than destroyed does not
    // count as drawn.
    auto activeIcons = [&] {
        std::vector<SceneObject*> out;
        for (Transform* child : world.mapObject.transform().children())
            if (child->gameObject().activeSelf() && child->gameObject().name == "Minimap Icon")
                out.push_back(&child->gameObject());
        return out;
    };
    world.Step();
    auto icons = activeIcons();
    ASSERT_EQ(icons.size(), 3u);
    for (std::size_t i = 0; i < icons.size(); ++i) {
        SCOPED_TRACE(i);
        // Icons pair with items by index, so the order of the icon children has to match the order
        // of the list.
        const MinimapItem& item = world.map.items()[i];
        auto* image = icons[i]->GetComponent<UIImage>();
        auto* rect = icons[i]->GetComponent<RectTransform>();
        ASSERT_TRUE(image && rect);
        EXPECT_EQ(image->color, item.color);
        EXPECT_NE(image->sprite, nullptr);
        // An icon that took raycasts could catch pointer input meant for something else on the
        // screen.
        EXPECT_FALSE(image->raycastTarget);
        EXPECT_TRUE(Near(rect->anchoredPosition, item.position));
        // Drawn where the item says, from the map's centre.
        Vector2 centre = RectTransform::LayoutOf(world.mapObject).CanvasCenter();
        EXPECT_TRUE(Near(RectTransform::LayoutOf(*icons[i]).CanvasCenter() - centre, item.position, 0.01f));
    }
    // The dot and the circles are different pictures.
    EXPECT_NE(icons[0]->GetComponent<UIImage>()->sprite, icons[1]->GetComponent<UIImage>()->sprite);
    // Items come in the order the markers were made: the enemy's dot, then the hiding spot and the
    // destination, which share the ring picture and differ in colour.
    EXPECT_EQ(icons[1]->GetComponent<UIImage>()->sprite, icons[2]->GetComponent<UIImage>()->sprite);

    spot.HideItem();
    world.Step();
    EXPECT_EQ(activeIcons().size(), 2u);
    // No step follows, so disabling the map must take its icons off within the call.
    world.map.SetEnabled(false);
    EXPECT_EQ(activeIcons().size(), 0u);
}

// A house of one room, 4 m square around the player, with a door gap in its south wall, a rug
// on the floor and a table lower than his chest: only the walls are drawn, each where it stands.
TEST(MinimapTest, DrawsTheWallsThePlayerAsAnArrowAndNearMarkersOnly) {
    test::MinimapWorld world;
    // With north kept up, a wall's expected place is its offset times the scale, with no turn to
    // allow for.
    world.map.rotateWithPlayer = false;
    SceneObject& house = world.Create("House");
    world.map.walls = &house.transform();
    // Adds a box under the house, the object the map takes its walls from. The position is the
    // box's centre relative to the player and the size is in metres before the yaw is applied.
    auto box = [&](const char* name, Vector3 at, Vector3 size, float yaw = 0) {
        SceneObject& o = world.Create(name, &house);
        o.transform().SetPosition(world.playerAt + at);
        o.transform().SetEulerAngles({0, yaw, 0});
        world.Add<BoxCollider>(o).SetSize(size);
        return &o;
    };
    // On the map this wall is centred about 6.67 pixels above the middle and measures about 13.33
    // by 2 pixels.
    box("North", {0, 1.5f, 2}, {4, 3, 0.6f});
    box("East", {2, 1.5f, 0}, {0.2f, 3, 4});
    // Four metres long on its own x axis and turned 90 degrees, it runs north to south like the
    // east wall but gets there through its rotation.
    box("WestTurned", {-2, 1.5f, 0}, {4, 3, 0.2f}, 90);
    box("Rug", {0, 0, 0}, {3, 0.02f, 3});
    // Centred at 0.4 m and 0.8 m tall, the table stands from the floor to 0.8 m, while the walls
    // reach 3 m.
    box("Table", {1, 0.4f, 1}, {1, 0.8f, 1});
    SceneObject* trigger = box("Trigger", {0, 1, 0}, {1, 2, 1});
    // The trigger reaches from the floor to 2 m, so height would not rule it out; being a trigger
    // has to.
    trigger->GetComponent<BoxCollider>()->SetIsTrigger(true);
    MinimapMarker& neighbour = world.Marker({0, 0, 20}, MarkerIcon::Enemy, "Chacha");
    // 20 m is inside the 30 m rim but beyond this 12 m limit, so the marker is left off rather
    // than pinned to the edge.
    neighbour.showWithinMetres = 12;
    world.player.transform().SetEulerAngles({0, 90, 0});  // facing east
    world.Step();

    std::vector<SceneObject*> walls, arrows;
    for (Transform* child : world.mapObject.transform().children()) {
        SceneObject& o = child->gameObject();
        if (!o.activeSelf()) continue;
        if (o.name == "Minimap Wall") walls.push_back(&o);
        if (o.name == "Minimap Player") arrows.push_back(&o);
    }
    // The checks below index the walls in the order their boxes were made: north, east, then the
    // turned west one. For the last, both 90 and 270 degrees pass, as either lays the wall along
    // the same line.
    ASSERT_EQ(walls.size(), 3u) << "walls only: no rug, no low table, no trigger";
    const float pixelsPerMetre = 100.0f / 30;
    EXPECT_TRUE(
        Near(walls[0]->GetComponent<RectTransform>()->anchoredPosition, Vector2(0, 2) * pixelsPerMetre));
    EXPECT_TRUE(Near(walls[0]->GetComponent<RectTransform>()->sizeDelta, Vector2(4, 0.6f) * pixelsPerMetre));
    EXPECT_TRUE(
        Near(walls[1]->GetComponent<RectTransform>()->anchoredPosition, Vector2(2, 0) * pixelsPerMetre));
    // A wall turned a quarter lies north to south on the map.
    EXPECT_NEAR(std::abs(walls[2]->transform().localEulerAngles().z - 180), 90, 0.01f);
    ASSERT_EQ(arrows.size(), 1u);
    // Yaw grows clockwise seen from above, while a rotation about z on the interface grows
    // anticlockwise. Facing east at 90 is therefore -90 on the map, which reads back as 270.
    EXPECT_NEAR(arrows[0]->transform().localEulerAngles().z, 270, 0.01f) << "the arrow points east";
    // Later siblings are drawn over earlier ones, so the arrow has to be the last child.
    EXPECT_EQ(arrows[0]->transform().GetSiblingIndex(), world.mapObject.transform().childCount() - 1)
        << "the player is drawn over everything";
    EXPECT_EQ(world.ItemOf(neighbour), nullptr) << "the neighbour shows only while he is near";
    // 8 m is within the 12 m limit. ItemOf refreshes the map, so the move counts without another
    // step.
    neighbour.transform().SetPosition(world.playerAt + Vector3(0, 0, 8));
    EXPECT_NE(world.ItemOf(neighbour), nullptr);
}

}  // namespace
}  // namespace hh
