#include <gtest/gtest.h>

#include "engine/render/Terrain.h"
#include "tests/support/World.h"

namespace hh {
namespace {

TEST(TerrainTest, SampleHeightInterpolatesTheHeightMap) {
    test::World world;
    SceneObject& ground = world.Create("Ground");
    ground.transform().SetPosition({100, 7, 50});
    auto& terrain = world.Add<Terrain>(ground);
    auto data = std::make_shared<TerrainData>();
    data->SetHeightmapResolution(3);
    data->SetSize({10, 20, 10});
    data->SetHeights(0, 0, {{0, 0, 0}, {0, 1, 0.5f}, {0, 0, 0}});
    terrain.SetTerrainData(data);

    struct Case {
        Vector3 at;
        float height;  // above the terrain's own y
    };
    const Case cases[] = {
        {{105, 0, 55}, 20},       // the middle sample
        {{102.5f, 0, 52.5f}, 5},  // a quarter of the way between corners 0 and 1
        {{110, 0, 55}, 10},       // the right edge's middle
        {{107.5f, 99, 55}, 15},   // the world height asked from does not matter
        {{90, 0, 40}, 0},         // outside: the nearest edge
        {{130, 0, 55}, 10},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(terrain.SampleHeight(c.at), c.height, 1e-4f) << c.at.x << "," << c.at.z;
}

TEST(TerrainTest, HeightBlocksAndTrees) {
    test::World world;
    SceneObject& ground = world.Create("Ground");
    ground.transform().SetPosition({-50, 0, -50});
    auto& terrain = world.Add<Terrain>(ground);
    EXPECT_EQ(Terrain::activeTerrain(), &terrain);
    TerrainData& data = *terrain.terrainData();
    data.SetHeightmapResolution(5);

    // Blocks are clipped to the map; values to 0..1; an empty block changes nothing.
    data.SetHeights(3, 4, {{0.25f, 2, 0.5f}});
    EXPECT_EQ(data.GetHeights(3, 4, 3, 1), (std::vector<std::vector<float>>{{0.25f, 1}}));
    auto version = data.version();
    data.SetHeights(0, 0, data.GetHeights(0, 0, 0, 0));
    EXPECT_TRUE(data.GetHeights(0, 0, 0, 0).empty());
    EXPECT_GT(data.version(), version);  // still a refresh for whoever follows the data
    EXPECT_EQ(data.GetHeight(4, 4), 1);

    terrain.SetTreeInstances({{{0.5f, 0, 0.25f}, 0, 1, 1}, {{1, 0, 1}, 1, 2, 2}});
    ASSERT_EQ(terrain.treeInstances().size(), 2u);
    Vector3 where = terrain.TreeWorldPosition(terrain.treeInstances()[0]);
    EXPECT_EQ(where, Vector3(0, 0, -25));  // default size 100 × 30 × 100

    ground.SetActive(false);
    EXPECT_EQ(Terrain::activeTerrain(), nullptr);
}

}  // namespace
}  // namespace hh
