#include "engine/render/gl/RoomSplit.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <set>
#include <tuple>

namespace hh::gl {
namespace {

SurfaceVertex At(float x, float z, float u = 0) {
    SurfaceVertex v;
    v.position = {x, 0, z};
    v.uv = {u, 0};
    return v;
}

// A floor from x = -4 to 4, z = 0 to 2, as two triangles.
std::vector<SurfaceVertex> Floor() {
    SurfaceVertex a = At(-4, 0, 0), b = At(-4, 2, 0), c = At(4, 2, 1), d = At(4, 0, 1);
    return {a, b, c, a, c, d};
}

float Area(const RoomSplit& split, const RoomSplit::Piece& piece) {
    float area = 0;
    for (int i = piece.first; i + 2 < piece.first + piece.count; i += 3) {
        const Vector3 a = split.vertices[split.indices[i]].position;
        const Vector3 b = split.vertices[split.indices[i + 1]].position;
        const Vector3 c = split.vertices[split.indices[i + 2]].position;
        area += glm::length(glm::cross(b - a, c - a)) * 0.5f;
    }
    return area;
}

const RoomSplit::Piece* PieceIn(const RoomSplit& split, std::uint32_t rooms) {
    for (const RoomSplit::Piece& p : split.pieces)
        if (p.rooms == rooms) return &p;
    return nullptr;
}

TEST(RoomSplit, CutsASurfaceAlongTheRoomsItRunsThroughAndKeepsItsArea) {
    // West room x < 0, east room x > 0, overlapping in a 2 cm band around the wall at x = 0.
    const Bounds west = Bounds::FromMinMax({-10, -1, -1}, {0.01f, 3, 3});
    const Bounds east = Bounds::FromMinMax({-0.01f, -1, -1}, {10, 3, 3});
    RoomSplit split = RoomSplit::Cut(Floor(), {west, east});
    ASSERT_EQ(split.pieces.size(), 3u);
    const RoomSplit::Piece* westOnly = PieceIn(split, 0b01);
    const RoomSplit::Piece* both = PieceIn(split, 0b11);
    const RoomSplit::Piece* eastOnly = PieceIn(split, 0b10);
    ASSERT_TRUE(westOnly && both && eastOnly);
    EXPECT_NEAR(Area(split, *westOnly), 2 * 3.99f, 1e-3f);
    EXPECT_NEAR(Area(split, *both), 2 * 0.02f, 1e-4f);
    EXPECT_NEAR(Area(split, *eastOnly), 2 * 3.99f, 1e-3f);
    EXPECT_NEAR(westOnly->bounds.max().x, -0.01f, 1e-5f);
    EXPECT_NEAR(eastOnly->bounds.min().x, 0.01f, 1e-5f);
    // Texture coordinates run on across the cuts.
    for (const SurfaceVertex& v : split.vertices) EXPECT_NEAR(v.uv.x, (v.position.x + 4) / 8, 1e-5f);
}

TEST(RoomSplit, LeavesWhatNoRoomCutsWholeAndGroupsItByRoom) {
    struct Case {
        const char* name;
        std::vector<Bounds> rooms;
        std::uint32_t rooms0;  // the only piece's rooms
    };
    const Case cases[] = {
        {"no rooms", {}, 0},
        {"a room holding it all", {Bounds::FromMinMax({-5, -1, -1}, {5, 1, 3})}, 1},
        {"a room beside it", {Bounds::FromMinMax({5, -1, -1}, {9, 1, 3})}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoomSplit split = RoomSplit::Cut(Floor(), c.rooms);
        ASSERT_EQ(split.pieces.size(), 1u);
        EXPECT_EQ(split.pieces[0].rooms, c.rooms0);
        EXPECT_EQ(split.pieces[0].count, 6);
    }
}

// Two triangles sharing an edge that a cut crosses must meet at the same point, or a crack of
// background shows along the cut.
TEST(RoomSplit, TrianglesSharingAnEdgeAreCutAtTheSamePoint) {
    const Bounds room = Bounds::FromMinMax({-1.3f, -1, -1}, {0.7f, 1, 3});
    RoomSplit split = RoomSplit::Cut(Floor(), {room});
    // Every vertex on the shared diagonal from (-4, 0) to (4, 2) must be a corner of both halves.
    std::set<std::tuple<float, float>> onDiagonal[2];
    for (int t = 0; t + 2 < static_cast<int>(split.indices.size()); t += 3) {
        for (int k = 0; k < 3; ++k) {
            const Vector3 p = split.vertices[split.indices[t + k]].position;
            if (std::abs((p.x + 4) / 8 * 2 - p.z) > 1e-4f) continue;
            // Which of the floor's two triangles this piece came from: the first lies above the diagonal.
            Vector3 centre(0);
            for (int j = 0; j < 3; ++j) centre += split.vertices[split.indices[t + j]].position / 3.0f;
            const int half = centre.z > (centre.x + 4) / 8 * 2 ? 0 : 1;
            onDiagonal[half].insert({p.x, p.z});
        }
    }
    EXPECT_EQ(onDiagonal[0], onDiagonal[1]);
    EXPECT_EQ(onDiagonal[0].size(), 4u) << "both ends and the two cuts";
}

}  // namespace
}  // namespace hh::gl
