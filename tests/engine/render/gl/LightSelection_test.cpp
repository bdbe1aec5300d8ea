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
