/*
 * Bakes navigation meshes from hand-made triangles and checks what comes out: paths and sample
 * points on a good mesh, the error text and missing mesh after a bad bake, and the reading of bake
 * settings from JSON. A NavBakeTest case holds one NavMeshWorld and may bake into it several
 * times, so a later bake has to replace what an earlier one left. TriangleSoup supplies the
 * vertices and indices, and FindPath and SamplePosition then question the mesh. Lengths are in
 * metres, and floors have their top at y = 0.
 */
#include "engine/navigation/NavMeshBuilder.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/navigation/NavMeshWorld.h"
#include "tests/engine/navigation/NavTestGeometry.h"
#include "tests/support/World.h"

namespace hh {
namespace {

using test::TriangleSoup;

class NavBakeTest : public ::testing::Test {
protected:
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and don't
    // compile in a function that returns one. The test therefore goes on after a failed bake.
    NavMeshWorld& Bake(const TriangleSoup& soup, NavBakeSettings settings = {}) {
        std::string error;
        EXPECT_TRUE(nav.BakeTriangles(soup.vertices, soup.indices, settings, error)) << error;
        return nav;
    }

    test::World world;
    // Must stay declared after `world`, since members are initialised in order of declaration.
    NavMeshWorld& nav = world.runtime().Get<NavMeshWorld>();
};

TEST_F(NavBakeTest, PathGoesAroundABoxAndKeepsTheAgentRadiusFromIt) {
    const Vector3 box{0, 1, 0}, boxSize{4, 2, 4};
    Bake(TriangleSoup().Floor(0, 0, 20, 20).Box(box, boxSize));
    ASSERT_TRUE(nav.HasMesh());
    EXPECT_GT(nav.polygonCount(), 0);

    NavPath path = nav.FindPath({-6, 0, 0}, {6, 0, 0});
    ASSERT_EQ(path.status, NavPathStatus::Complete);
    // With a radius of 0.5 the route turns near x = -2.5 and x = 2.5, 2.5 m to one side: 4.3 + 5 +
    // 4.3 = 13.6 m. The bounds leave room for the coarseness of the cells.
    EXPECT_GT(path.Length(), 12.5f);  // the straight line is 12 m and runs through the box
    EXPECT_LT(path.Length(), 16.0f);
    EXPECT_NEAR(path.corners.back().x, 6, 0.05f);
    // Straight segments between the corners stay clear of the box by (almost) the radius.
    for (std::size_t i = 1; i < path.corners.size(); ++i)
        for (float t = 0; t <= 1; t += 0.05f) {
            Vector3 p = glm::mix(path.corners[i - 1], path.corners[i], t);
            EXPECT_FALSE(test::InsideBoxXZ(p, box, boxSize, 0.4f)) << p.x << ", " << p.z;
        }

    // The box's top is walkable but cut off (too high to step up): a nearby sample lands there
    // or on the floor, never inside the box.
    Vector3 onMesh;
    // This point is 0.3 m from the box's face at z = 2, closer than the agent's centre may come,
    // so the sample has to be moved outwards.
    ASSERT_TRUE(nav.SamplePosition({0, 0, 2.3f}, 1.0f, onMesh));
    EXPECT_GE(onMesh.z, 2.4f);
    EXPECT_NEAR(onMesh.y, 0, 0.1f);
    // The floor ends at z = 10, which is 20 m short of this point and far outside the 1 m search.
    EXPECT_FALSE(nav.SamplePosition({0, 0, 30}, 1.0f, onMesh));
}

// A wall across z = 0 of a 12 m wide floor, with a gap in its middle.
TriangleSoup WallWithGap(float gap) {
    // A gap of 1.2 gives side = 5.4, so the boxes cover x = -6..-0.6 and 0.6..6. A gap of 0.8
    // gives 5.6 and an opening from -0.4 to 0.4.
    float side = (12 - gap) / 2;
    return TriangleSoup()
        .Box({-6 + side / 2, 1.5f, 0}, {side, 3, 0.2f})
        .Box({6 - side / 2, 1.5f, 0}, {side, 3, 0.2f});
}

TEST_F(NavBakeTest, WhatAnAgentCanReach) {
    // Each case: what stands between the start (z = -4) and the goal on a 12 x 12 m floor.
    struct Case {
        const char* name;
        TriangleSoup between;
        Vector3 goal;
        bool reachable;
    };
    // A ramp's angle follows from rise over run: atan(1.732 / 3) is 30 degrees, atan(1.732 / 1) is
    // 60. Both ramps end at a box of their own height, which carries the goal. The last wall spans
    // y = 1..3, leaving 1 m beneath it.
    const Case cases[] = {
        {"open floor", TriangleSoup(), {0, 0, 4}, true},
        {"doorway 1.2 m wide", WallWithGap(1.2f), {0, 0, 4}, true},
        {"doorway narrower than the agent", WallWithGap(0.8f), {0, 0, 4}, false},
        {"step of 0.3 m", TriangleSoup().Box({0, 0.15f, 3}, {12, 0.3f, 6}), {0, 0.3f, 4}, true},
        {"step of 0.6 m", TriangleSoup().Box({0, 0.3f, 3}, {12, 0.6f, 6}), {0, 0.6f, 4}, false},
        {"ramp of 30 degrees",
         TriangleSoup().Ramp(0, -1, 4, 3, 1.732f).Box({0, 0.866f, 3.5f}, {4, 1.732f, 3}),
         {0, 1.732f, 4},
         true},
        {"ramp of 60 degrees",
         TriangleSoup().Ramp(0, -1, 4, 1, 1.732f).Box({0, 0.866f, 1}, {4, 1.732f, 2}),
         {0, 1.732f, 1},
         false},
        {"gap under a wall lower than the agent",
         TriangleSoup().Box({0, 2, 0}, {12, 2, 0.2f}),
         {0, 0, 4},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bake(TriangleSoup().Floor(0, 0, 12, 12).Add(c.between));
        NavPath path = nav.FindPath({0, 0, -4}, c.goal);
        ASSERT_NE(path.status, NavPathStatus::Invalid);
        // Complete alone is not enough: the last corner must also lie within 0.3 m of the goal,
        // which rules out a path that ended on some other piece of mesh. corners.back() is read
        // only once the status is Complete.
        bool reached =
            path.status == NavPathStatus::Complete && glm::distance(path.corners.back(), c.goal) < 0.3f;
        EXPECT_EQ(reached, c.reachable);
    }
}

TEST_F(NavBakeTest, FailuresLeaveNoMeshAndSayWhy) {
    struct Case {
        const char* name;
        TriangleSoup soup;
        NavBakeSettings settings;
        const char* message;
    };
    TriangleSoup floor;
    floor.Floor(0, 0, 10, 10);
    TriangleSoup badIndex = floor;
    // Three indices are added so that the list still holds whole triangles and only the 99 is
    // wrong; the floor has 8 vertices.
    badIndex.indices.push_back(99);
    badIndex.indices.push_back(0);
    badIndex.indices.push_back(1);
    TriangleSoup wallsOnly;
    // The wall's top faces up but is only 0.2 m across, too narrow for the agent.
    wallsOnly.Box({0, 1.5f, 0}, {10, 3, 0.2f});
    // Far enough out that the cell count overflows an int to a negative number.
    TriangleSoup farOut = floor;
    farOut.Box({0, 0, 3.4e38f}, {1, 1, 1});
    TriangleSoup infinite = floor;
    // No triangle uses this vertex, so the check has to cover the vertex list itself and not just
    // what the indices name.
    infinite.vertices.push_back({0, 0, std::numeric_limits<float>::infinity()});
    NavBakeSettings zeroRadius;
    zeroRadius.agentRadius = 0;
    NavBakeSettings tooFine;
    tooFine.cellSize = 0.01f;
    const Case cases[] = {
        {"nothing", TriangleSoup(), {}, "no geometry"},
        {"index out of range", badIndex, {}, "out of range"},
        {"zero radius", floor, zeroRadius, "agentRadius"},
        {"cell size below the limit", floor, tooFine, "cellSize"},
        {"no walkable surface", wallsOnly, {}, "no walkable surface"},
        {"a box at the far end of float", farOut, {}, "cells; use a larger cellSize"},
        {"an infinite vertex", infinite, {}, "not a finite position"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A good mesh goes in first, so that HasMesh() being false below shows that the failed
        // bake dropped it.
        Bake(floor);
        std::string error;
        EXPECT_FALSE(nav.BakeTriangles(c.soup.vertices, c.soup.indices, c.settings, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_FALSE(nav.HasMesh());
        EXPECT_EQ(nav.FindPath({0, 0, 0}, {1, 0, 1}).status, NavPathStatus::Invalid);
    }
}

// Unlike BakeTriangles with an empty soup, which fails, a scene bake that finds nothing marked
// succeeds, and it still clears the mesh baked just before.
TEST_F(NavBakeTest, SceneWithoutNavStaticGeometryBakesToNoMesh) {
    Bake(TriangleSoup().Floor(0, 0, 10, 10));
    std::string error;
    EXPECT_TRUE(nav.Bake(NavBakeSettings{}, error)) << error;
    EXPECT_FALSE(nav.HasMesh());
}

// A missing key leaves its default in place, and an unknown one such as privacyPolicyUrl is passed
// over. Validate() returns an empty string when it has no complaint.
TEST(NavBakeSettingsTest, ReadsTheSceneSettingsKeys) {
    NavBakeSettings s = NavBakeSettings::FromJson(Json::parse(
        R"({"agentRadius": 0.3, "agentHeight": 1.8, "stepHeight": 0.25, "maxSlope": 30, "cellSize": 0.2,
            "privacyPolicyUrl": "https://example.com"})"));
    EXPECT_FLOAT_EQ(s.agentRadius, 0.3f);
    EXPECT_FLOAT_EQ(s.agentHeight, 1.8f);
    EXPECT_FLOAT_EQ(s.stepHeight, 0.25f);
    EXPECT_FLOAT_EQ(s.maxSlope, 30);
    EXPECT_FLOAT_EQ(s.cellSize, 0.2f);

    NavBakeSettings defaults = NavBakeSettings::FromJson(Json::parse(R"({"agentRadius": 0.4})"));
    EXPECT_FLOAT_EQ(defaults.agentRadius, 0.4f);
    EXPECT_FLOAT_EQ(defaults.agentHeight, NavBakeSettings{}.agentHeight);
    EXPECT_EQ(NavBakeSettings::FromJson(Json()).Validate(), "");

    // A value of the wrong type throws and names its key; it does not fall back to the default.
    try {
        (void)NavBakeSettings::FromJson(Json::parse(R"({"maxSlope": "steep"})"));
        FAIL() << "a string slope was accepted";
    } catch (const ValueError& e) {
        EXPECT_NE(std::string(e.what()).find("maxSlope"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace hh
