/*
 * Bakes a small floor, stores the mesh under a key made from its triangles and settings, and then
 * looks it up again with the file intact or damaged. The cache's folder and memory are shared by
 * the process, so the fixture sets both before a test and clears them afterwards.
 */
#include "engine/navigation/NavBakeCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace hh {
namespace {

// A 10 x 10 m floor of two triangles.
struct Floor {
    std::vector<Vector3> vertices{{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    // Two triangles sharing the diagonal from corner 0 to corner 2, both wound the same way round.
    std::vector<int> indices{0, 2, 1, 0, 3, 2};
};

class NavBakeCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the folder, so tests running side by side don't share files.
        folder =
            std::filesystem::temp_directory_path() /
            ("hh_navcache_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        NavBakeCache::SetFolder(folder.string());
        NavBakeCache::ClearMemory();
    }
    void TearDown() override {
        NavBakeCache::SetFolder("");
        NavBakeCache::ClearMemory();
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
};

TEST_F(NavBakeCacheTest, AKeptMeshIsFoundByWhatItWasBakedFromAndADamagedFileIsNot) {
    Floor floor;
    NavBakeSettings settings;
    const std::uint64_t key = NavBakeCache::KeyOf(floor.vertices, floor.indices, settings);
    const NavMeshData baked = NavMeshBuilder::Build(floor.vertices, floor.indices, settings);
    ASSERT_TRUE(baked.ok());
    NavBakeCache::Store(key, baked);
    const std::string file = NavBakeCache::FileOf(key);
    ASSERT_TRUE(std::filesystem::exists(file));
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses keep this from being read as a function declaration.
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    // Other settings or other triangles are another key.
    NavBakeSettings wider = settings;
    wider.agentRadius = 0.3f;
    EXPECT_NE(NavBakeCache::KeyOf(floor.vertices, floor.indices, wider), key);
    Floor moved;
    // Moves one corner by a metre and leaves the indices alone, so the key has to depend on the
    // coordinates.
    moved.vertices[0].x = -6;
    EXPECT_NE(NavBakeCache::KeyOf(moved.vertices, moved.indices, settings), key);

    struct Case {
        const char* what;
        std::string bytes;
        bool found;
    };
    std::string flipped = good;
    // Flips one bit in the middle and keeps the length, so a size check alone would not notice.
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x40);
    const Case cases[] = {
        {"the file as written", good, true},
        {"a byte of the tile changed", flipped, false},
        {"cut short", good.substr(0, good.size() - 7), false},
        {"with bytes after it", good + "xx", false},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, Find could answer from memory and the damaged file would go unread.
        NavBakeCache::ClearMemory();  // as a later run would find it
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
        const std::optional<NavMeshData> found = NavBakeCache::Find(key, settings);
        // Damage has to give no mesh at all, not a partial one.
        ASSERT_EQ(found.has_value(), c.found);
        if (found) {
            EXPECT_EQ(found->tile, baked.tile);
            EXPECT_EQ(found->polygonCount, baked.polygonCount);
        }
    }
}

}  // namespace
}  // namespace hh
