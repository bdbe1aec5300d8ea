/*
 * Checks a table that stores each distinct normal once and gives every vertex a small index into
 * that list. Building either fills both lists or, past kMaxValues distinct normals, leaves both
 * empty, and a later build starts afresh. Whether the normals are of unit length is reported in
 * either case.
 */
#include "engine/render/NormalTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace hh {
namespace {

// `distinct` different unit normals, each used by three vertices in turn.
std::vector<Vector3> Repeating(std::size_t distinct) {
    std::vector<Vector3> normals;
    for (int round = 0; round < 3; ++round)
        for (std::size_t k = 0; k < distinct; ++k) {
            // A full turn is not a whole number of 0.3 radian steps, so no angle comes round again
            // and each k gives a different normal.
            const float angle = static_cast<float>(k) * 0.3f;
            normals.push_back({std::cos(angle), 0, std::sin(angle)});
        }
    return normals;
}

TEST(NormalTableTest, FewDistinctNormalsAreListedOnceWithEachVertexsPlace) {
    // One value and exactly kMaxValues are the two ends of the range that still gets a table.
    for (std::size_t distinct : {std::size_t{1}, NormalTable::kMaxValues}) {
        SCOPED_TRACE(distinct);
        const auto normals = Repeating(distinct);
        NormalTable table;
        table.Build(normals);
        ASSERT_EQ(table.values().size(), distinct);
        ASSERT_EQ(table.which().size(), normals.size());
        for (std::size_t i = 0; i < normals.size(); ++i)
            EXPECT_EQ(table.values()[table.which()[i]], normals[i]);
        EXPECT_TRUE(table.unit());
    }
}

TEST(NormalTableTest, TooManyDistinctNormalsLeaveNoTable) {
    NormalTable table;
    table.Build(Repeating(NormalTable::kMaxValues + 1));
    EXPECT_TRUE(table.values().empty());
    EXPECT_TRUE(table.which().empty());
    EXPECT_TRUE(table.unit());
    // Built again from fewer, it lists them.
    table.Build({{0, 2, 0}, {0, 2, 0}});
    // The two equal normals share one entry, and their length of 2 makes unit() false.
    EXPECT_EQ(table.values().size(), 1u);
    EXPECT_FALSE(table.unit());
}

TEST(NormalTableTest, ZeroAndMinusZeroAreKeptApart) {
    NormalTable table;
    table.Build({{0, 1, 0}, {-0.0f, 1, 0}, {0, 1, 0}});
    // The two zeros compare equal as floats, so a table built on plain equality would list one
    // value here.
    EXPECT_EQ(table.values().size(), 2u);
    EXPECT_EQ(table.which(), (std::vector<std::uint8_t>{0, 1, 0}));
}

}  // namespace
}  // namespace hh
