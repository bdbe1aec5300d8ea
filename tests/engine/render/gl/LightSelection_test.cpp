#include "engine/render/gl/LightSelection.h"

#include <gtest/gtest.h>

namespace hh::gl {
namespace {

SceneLight Point(Vector3 at, float range = 10, float intensity = 1) {
    SceneLight l;
    l.type = LightType::Point;
    l.position = at;
    l.range = range;
    l.color = Vector3(intensity);
    return l;
}

SceneLight Spot(Vector3 at, Vector3 direction, float angle = 30) {
    SceneLight l = Point(at);
    l.type = LightType::Spot;
    l.direction = direction;
    l.spotAngle = angle;
    return l;
}

SceneLight InRoom(SceneLight l, Vector3 roomCentre, Vector3 roomSize) {
    l.confined = true;
    l.room = Bounds{roomCentre, roomSize * 0.5f};
    return l;
}

SceneLight Sun() {
    SceneLight l;
    l.type = LightType::Directional;
    l.direction = {0, -1, 0};
    return l;
}

// A 1 m box at the origin.
const Bounds kBox{Vector3(0), Vector3(0.5f)};

TEST(PickLights, TakesWhatReachesTheBoxBrightestFirstAndDirectionalLightsAlways) {
    struct Case {
        const char* name;
        std::vector<SceneLight> lights;
        std::vector<int> picked;
    };
    const Case cases[] = {
        {"nothing", {}, {}},
        {"a sun anywhere", {Sun()}, {0}},
        {"a lamp in range", {Point({3, 0, 0})}, {0}},
        {"a lamp out of range", {Point({20, 0, 0})}, {}},
        // Its range reaches the box's side, not its centre.
        {"a lamp reaching the box's edge", {Point({3, 0, 0}, 2.6f)}, {0}},
        {"a dark lamp", {Point({1, 0, 0}, 10, 0)}, {}},
        {"nearer first", {Point({5, 0, 0}), Point({2, 0, 0})}, {1, 0}},
        {"suns before lamps", {Point({1, 0, 0}, 10, 5), Sun()}, {1, 0}},
        {"a torch at the box", {Spot({0, 0, -5}, {0, 0, 1})}, {0}},
        {"a torch turned away", {Spot({0, 0, -5}, {0, 0, -1})}, {}},
        {"a torch beside, its narrow cone missing", {Spot({3, 0, -5}, {0, 0, 1}, 10)}, {}},
        // A lamp kept to the room next door, behind the wall at x = 2.
        {"a lamp of the next room", {InRoom(Point({3, 0, 0}), {4, 0, 0}, {4, 3, 4})}, {}},
        {"a lamp of a room the box is in", {InRoom(Point({3, 0, 0}), {2, 0, 0}, {6, 3, 4})}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PickLights(c.lights, kBox), c.picked);
    }
}

TEST(PickLights, KeepsTheBrightestWhenMoreReachThanADrawTakes) {
    std::vector<SceneLight> lights;
    for (int i = 0; i < 12; ++i) lights.push_back(Point({1.0f + i * 0.5f, 0, 0}));
    std::vector<int> picked = PickLights(lights, kBox);
    ASSERT_EQ(picked.size(), static_cast<std::size_t>(kMaxLightsPerDraw));
    for (int i = 0; i < kMaxLightsPerDraw; ++i) EXPECT_EQ(picked[i], i);
    EXPECT_EQ(PickLights(lights, kBox, 3), (std::vector<int>{0, 1, 2}));
}

TEST(PickLights, LeavesOutTheLampOfARoomTheBoxOnlyTouches) {
    // The room, margin included, ends half a millimetre inside the box: as far as a piece cut
    // along its face reaches past it by rounding.
    SceneLight lamp = InRoom(Point({-2, 0, 0}), {-2.5195f, 0, 0}, {4, 3, 4});
    EXPECT_EQ(PickLights({lamp}, kBox), (std::vector<int>{}));
    // A flat box lying in the face is lit, as the per-pixel test lights it.
    const Bounds flat{{-0.5f, 0, 0}, {0, 0.5f, 0.5f}};
    EXPECT_EQ(PickLights({lamp}, flat), (std::vector<int>{0}));
}

TEST(RoomsThrough, NamesTheRoomsADrawWouldTestPerPixel) {
    struct Case {
        const char* name;
        SceneLight light;
        bool wholly;
        int rooms;
    };
    const Case cases[] = {
        {"a lamp without a room", Point({1, 0, 0}), false, 0},
        {"a room holding the box", InRoom(Point({1, 0, 0}), {0, 0, 0}, {4, 4, 4}), true, 0},
        // The margin counts: a box on the room's wall is in it.
        {"a room just holding the box", InRoom(Point({0, 0, 0}), {0, 0, 0}, {0.98f, 0.98f, 0.98f}), true, 0},
        {"a room through the box", InRoom(Point({1, 0, 0}), {2, 0, 0}, {4, 4, 4}), false, 1},
        {"a room through the box, its lamp out of range", InRoom(Point({9, 0, 0}, 3), {2, 0, 0}, {4, 4, 4}),
         false, 0},
        {"a room beside the box", InRoom(Point({3, 0, 0}), {4, 0, 0}, {4, 4, 4}), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WhollyInRoom(c.light, kBox), c.wholly);
        std::vector<Bounds> rooms = RoomsThrough({c.light}, kBox);
        ASSERT_EQ(static_cast<int>(rooms.size()), c.rooms);
        if (!rooms.empty()) {
            EXPECT_NEAR(rooms[0].min().x, -kRoomMargin, 1e-5f);
        }
    }
    // Two lamps of one room cut along its faces once.
    SceneLight a = InRoom(Point({1, 0, 0}), {2, 0, 0}, {4, 4, 4});
    SceneLight b = InRoom(Point({3, 0, 0}), {2, 0, 0}, {4, 4, 4});
    EXPECT_EQ(RoomsThrough({a, b}, kBox).size(), 1u);
}

TEST(RangeAttenuation, FallsFromFullAtTheLightToNothingAtItsRange) {
    EXPECT_FLOAT_EQ(RangeAttenuation(0, 10), 1);
    EXPECT_NEAR(RangeAttenuation(5, 10), 0.316f, 0.001f);
    EXPECT_FLOAT_EQ(RangeAttenuation(10, 10), 0);
    EXPECT_FLOAT_EQ(RangeAttenuation(12, 10), 0);
    EXPECT_FLOAT_EQ(RangeAttenuation(1, 0), 0);
    float previous = 2;
    for (float d = 0; d <= 10; d += 0.25f) {
        float a = RangeAttenuation(d, 10);
        EXPECT_LT(a, previous) << d;
        previous = a;
    }
}

}  // namespace
}  // namespace hh::gl
