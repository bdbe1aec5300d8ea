#include "engine/render/gl/RoomSplitCache.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace hh::gl {
namespace {

// Two rooms meeting at x = 0; the 10 m plane at the origin runs through both.
const std::vector<Bounds> kRooms = {Bounds::FromMinMax({-10, -1, -10}, {0.02f, 3, 10}),
                                    Bounds::FromMinMax({-0.02f, -1, -10}, {10, 3, 10})};

TEST(RoomSplitCache, CutsWhatHasStoodStillLongEnoughAndAgainWhenItMoves) {
    RoomSplitCache cache;
    const auto plane = Mesh::Primitive("plane");
    int owner = 0;
    const Matrix4 still(1);
    int frame = 1;
    for (; frame < RoomSplitCache::kSettleFrames + 1; ++frame)
        EXPECT_EQ(cache.Get(&owner, 0, plane, still, false, kRooms, frame), nullptr) << frame;
    const RoomSplitCache::Pieces* pieces = cache.Get(&owner, 0, plane, still, false, kRooms, frame);
    ASSERT_NE(pieces, nullptr);
    EXPECT_EQ(pieces->bounds.size(), 3u) << "west, the band where both rooms meet, east";
    EXPECT_EQ(pieces->mesh->subMeshCount(), 3);

    // Moved: drawn whole again until it has stood still once more.
    const Matrix4 moved = glm::translate(Matrix4(1), Vector3(0.5f, 0, 0));
    EXPECT_EQ(cache.Get(&owner, 0, plane, moved, false, kRooms, ++frame), nullptr);
    // A static object is cut at once.
    int other = 0;
    EXPECT_NE(cache.Get(&other, 0, plane, moved, true, kRooms, frame), nullptr);
}

// A mirrored placement turns the winding around, which the renderer undoes with the face it
// culls; pieces are drawn unmirrored, so their triangles must face where the surface does.
TEST(RoomSplitCache, PiecesOfAMirroredSurfaceFaceTheWayItDoes) {
    for (float mirror : {1.0f, -1.0f}) {
        SCOPED_TRACE(mirror);
        RoomSplitCache cache;
        int owner = 0;
        const Matrix4 model = glm::scale(Matrix4(1), Vector3(mirror, 1, 1));
        const RoomSplitCache::Pieces* pieces =
            cache.Get(&owner, 0, Mesh::Primitive("plane"), model, true, kRooms, 1);
        ASSERT_NE(pieces, nullptr);
        const Mesh& m = *pieces->mesh;
        for (int s = 0; s < m.subMeshCount(); ++s) {
            const auto& t = m.GetTriangles(s);
            for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
                const auto& v = m.vertices();
                // Clockwise from the front in this left-handed world: the face normal is
                // cross(b - a, c - a), and the plane faces up.
                const Vector3 n = glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
                EXPECT_GT(n.y, 0);
                EXPECT_GT(m.normals()[t[i]].y, 0);
            }
        }
    }
}

}  // namespace
}  // namespace hh::gl
