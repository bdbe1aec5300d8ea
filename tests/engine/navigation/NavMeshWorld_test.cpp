/*
 * Bakes the navigation mesh from scene objects instead of raw triangles and judges it by the paths
 * it yields. Boxes marked navStatic are placed in a world, Bake() gathers their colliders, and
 * FindPath() from x = -6 to x = 6 shows by its status or length what got in the way. The last test
 * goes through SceneManager instead: loading a scene file has to bake the mesh by itself, with the
 * file's own settings, so that an agent in the scene can walk on it.
 */
#include "engine/navigation/NavMeshWorld.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/core/SceneManager.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/RegisterEngineNavigation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RegisterEnginePhysics.h"
#include "tests/support/World.h"

namespace hh {
namespace {

// Gives the object both things the bake looks for, the navStatic mark and a solid collider.
// `position` is the box's centre, so a box standing on the floor needs y at half its height.
SceneObject& StaticBox(test::World& world, const char* name, Vector3 position, Vector3 size) {
    SceneObject& o = world.Create(name);
    o.navStatic = true;
    o.transform().SetPosition(position);
    world.Add<BoxCollider>(o).SetSize(size);
    return o;
}

// A 20 x 20 m floor with its top at y = 0.
SceneObject& Floor(test::World& world) {
    return StaticBox(world, "Floor", {0, -0.1f, 0}, {20, 0.2f, 20});
}

TEST(NavStaticBakeTest, TheSolidEnabledCollidersOfActiveNavStaticObjectsShapeTheMesh) {
    // A 4 x 4 m box on the straight line between two points 12 m apart, changed by each case.
    struct Case {
        const char* name;
        std::function<void(SceneObject&)> change;
        bool blocks;
    };
    // The box covers x and z from -2 to 2, right across the line z = 0. A size of 2 x 2 x 2 scaled
    // by (2, 1, 2) is 4 x 2 x 4 again, so the bake must apply the transform. Moved to z = 7, the
    // box covers z = 5..9 and clears the line.
    const Case cases[] = {
        {"as made", [](SceneObject&) {}, true},
        {"not navStatic", [](SceneObject& o) { o.navStatic = false; }, false},
        {"a trigger", [](SceneObject& o) { o.GetComponent<BoxCollider>()->SetIsTrigger(true); }, false},
        {"collider disabled", [](SceneObject& o) { o.GetComponent<BoxCollider>()->SetEnabled(false); },
         false},
        {"object inactive", [](SceneObject& o) { o.SetActive(false); }, false},
        {"half the size, scaled back up by its transform",
         [](SceneObject& o) {
             o.GetComponent<BoxCollider>()->SetSize({2, 2, 2});
             o.transform().SetLocalScale({2, 1, 2});
         },
         true},
        {"moved out of the way",
         [](SceneObject& o) {
             o.transform().SetPosition({0, 1, 7});
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, so that no obstacle or mesh carries over.
        test::World world;
        Floor(world);
        // The obstacle is changed before Bake() runs, so the mesh is built from the changed state.
        c.change(StaticBox(world, "Obstacle", {0, 1, 0}, {4, 2, 4}));
        NavMeshWorld& nav = world.runtime().Get<NavMeshWorld>();
        std::string error;
        ASSERT_TRUE(nav.Bake(NavBakeSettings{}, error)) << error;
        // The floor stays navStatic throughout, so there is a mesh even where the obstacle drops
        // out.
        ASSERT_TRUE(nav.HasMesh());
        NavPath path = nav.FindPath({-6, 0, 0}, {6, 0, 0});
        ASSERT_EQ(path.status, NavPathStatus::Complete);
        // The free line is 12 m and the way round the box about 13.6 m, so 12.5 tells the two
        // apart.
        if (c.blocks)
            EXPECT_GT(path.Length(), 12.5f);
        else
            EXPECT_NEAR(path.Length(), 12, 0.05f);
    }
}

TEST(NavStaticBakeTest, TheSettingsDecideWhoFitsThroughAGap) {
    // A wall across the floor at x = 0 with a 1 m gap: room for an agent of radius 0.3, not 0.5.
    test::World world;
    Floor(world);
    // Walls 9.5 m long, centred at z = -5.25 and 5.25, reach from the floor's edges to z = -0.5
    // and 0.5.
    StaticBox(world, "WallSouth", {0, 1.5f, -5.25f}, {0.2f, 3, 9.5f});
    StaticBox(world, "WallNorth", {0, 1.5f, 5.25f}, {0.2f, 3, 9.5f});
    NavMeshWorld& nav = world.runtime().Get<NavMeshWorld>();
    std::string error;

    // The agent's centre keeps its radius from both walls: 1 - 2 x 0.3 leaves a strip 0.4 m wide,
    // while a radius of 0.5 leaves none.
    ASSERT_TRUE(nav.Bake(NavBakeSettings::FromJson(Json::parse(R"({"agentRadius": 0.3})")), error)) << error;
    EXPECT_FLOAT_EQ(nav.settings().agentRadius, 0.3f);
    EXPECT_EQ(nav.FindPath({-6, 0, 0}, {6, 0, 0}).status, NavPathStatus::Complete);

    ASSERT_TRUE(nav.Bake(NavBakeSettings{}, error)) << error;
    // Baking the same world again replaces the mesh. The path must merely not be Complete; which
    // other status it has is left open.
    EXPECT_NE(nav.FindPath({-6, 0, 0}, {6, 0, 0}).status, NavPathStatus::Complete);
}

// The floor has a collider but no mark. That is not a failure: Bake() returns true, and the lack
// of a mesh shows in HasMesh() and in Invalid paths.
TEST(NavStaticBakeTest, NothingMarkedMeansNoMesh) {
    test::World world;
    Floor(world).navStatic = false;
    NavMeshWorld& nav = world.runtime().Get<NavMeshWorld>();
    std::string error;
    EXPECT_TRUE(nav.Bake(NavBakeSettings{}, error)) << error;
    EXPECT_FALSE(nav.HasMesh());
    EXPECT_EQ(nav.FindPath({-6, 0, 0}, {6, 0, 0}).status, NavPathStatus::Invalid);
}

TEST(NavSceneLoadTest, ALoadedSceneIsBakedWithItsSettingsBeforeItsAgentsStart) {
    // The same wall with a 1 m gap, from a scene file whose agents are 0.3 m in radius.
    const char* scene = R"({
        "name": "Gap",
        "settings": {"agentRadius": 0.3},
        "objects": [
            {"name": "Floor", "navStatic": true, "transform": {"position": [0, -0.1, 0]},
             "components": [{"type": "BoxCollider", "fields": {"size": [20, 0.2, 20]}}]},
            {"name": "WallSouth", "navStatic": true, "transform": {"position": [0, 1.5, -5.25]},
             "components": [{"type": "BoxCollider", "fields": {"size": [0.2, 3, 9.5]}}]},
            {"name": "WallNorth", "navStatic": true, "transform": {"position": [0, 1.5, 5.25]},
             "components": [{"type": "BoxCollider", "fields": {"size": [0.2, 3, 9.5]}}]},
            {"name": "Guard", "transform": {"position": [-6, 0, 0]},
             "components": [{"type": "NavAgent", "fields": {"speed": 4, "radius": 0.3}}]}
        ]})";
    // The scene names its component types as strings, so the types must be registered before the
    // file is loaded.
    RegisterEnginePhysics(TypeRegistry::Instance());
    RegisterEngineNavigation(TypeRegistry::Instance());
    // The process id keeps test processes running side by side from writing the same file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("hh_nav_scene_" + std::to_string(::getpid()) + ".json");
    // The temporary stream is closed at the end of this statement, so the text is written out
    // before the load reads it.
    std::ofstream(file) << scene;

    test::World world;
    std::string error;
    ASSERT_TRUE(SceneManager::Instance().LoadFileNow(file.string(), error)) << error;
    std::filesystem::remove(file);

    NavMeshWorld& nav = world.runtime().Get<NavMeshWorld>();
    ASSERT_TRUE(nav.HasMesh());
    EXPECT_FLOAT_EQ(nav.settings().agentRadius, 0.3f);
    NavAgent* guard = world.runtime().FindByName("Guard")->GetComponent<NavAgent>();
    ASSERT_NE(guard, nullptr);
    // The test has not called Bake() itself, so the mesh under the guard must come from the load.
    EXPECT_TRUE(guard->isOnNavMesh());
    ASSERT_TRUE(guard->SetDestination({6, 0, 0}));
    // 12 m at 4 m/s takes 3 s; the other 2 s are slack for starting and stopping.
    world.Advance(5.0);
    EXPECT_LT(glm::distance(guard->transform().position(), Vector3(6, 0, 0)), 0.1f);
    EXPECT_FALSE(world.LogHas("navigation"));
}

}  // namespace
}  // namespace hh
