/*
 * Checks the transforms used when meshes are combined against plain matrix arithmetic. A matrix is
 * first sorted into a kind, which decides how much work its normals need, and the results must
 * agree whichever path is taken. Placements() supplies the matrices for most of the tests, and
 * Scatter() builds meshes large and irregular enough to reach the block loops and their tails.
 * Combining also remembers whether a mesh has unit normals, so that answer has to follow changes
 * to the mesh.
 */
#include "engine/render/VertexTransform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/MathUtil.h"
#include "engine/render/Mesh.h"
#include "tests/support/Expect.h"

namespace hh {
namespace {

using test::ExpectNear;
using Kind = VertexTransform::Kind;

Matrix4 Turn(Vector3 euler) {
    return glm::mat4_cast(EulerToQuaternion(euler));
}
Matrix4 Move(Vector3 by) {
    return glm::translate(Matrix4(1), by);
}
Matrix4 Scale(Vector3 by) {
    return glm::scale(Matrix4(1), by);
}

// Every placement the combining loops tell apart, and the ones near their borders.
struct Placement {
    const char* name;
    Matrix4 matrix;
    // The kind expected for the matrix, written by hand and not computed.
    Kind kind;
};

std::vector<Placement> Placements() {
    Matrix4 shear(1);
    // glm indexes by column first, so this adds half of y to x: (0, 1, 0) goes to (0.5, 1, 0). The
    // axes are then no longer at right angles.
    shear[1][0] = 0.5f;
    // Mirrors and uniform scales still count as rigid, since they change all normals by one common
    // length, which normalising removes. Scales that differ by axis, even by 0.001, bend normals
    // and need the general path.
    return {
        {"identity", Matrix4(1), Kind::kIdentity},
        {"translation", Move({1, -2, 3}), Kind::kTranslation},
        {"rotation", Move({4, 0, 1}) * Turn({10, 75, -30}), Kind::kRigid},
        {"rotation and uniform scale", Turn({0, 33, 0}) * Scale(Vector3(2.5f)), Kind::kRigid},
        {"mirror", Scale({-1, 1, 1}), Kind::kRigid},
        {"turned mirror, scaled", Turn({20, 40, 60}) * Scale({-0.5f, 0.5f, 0.5f}), Kind::kRigid},
        {"half turn by two mirrors", Scale({-1, -1, 1}), Kind::kRigid},
        {"non-uniform scale", Scale({1, 3, 0.5f}), Kind::kGeneral},
        {"rotation of a non-uniform scale", Turn({0, 45, 10}) * Scale({2, 1, 1}), Kind::kGeneral},
        {"mirrored non-uniform scale", Scale({-2, 1, 1}), Kind::kGeneral},
        {"shear", shear, Kind::kGeneral},
        {"almost uniform scale", Scale({1, 1, 1.001f}), Kind::kGeneral},
        {"flattened", Scale({1, 0, 1}), Kind::kGeneral},
    };
}

TEST(VertexTransformTest, SortsPlacementsByWhatTheyDoToNormals) {
    for (const Placement& p : Placements()) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(VertexTransform(p.matrix).kind(), p.kind);
    }
}

// A mesh of `count` scattered vertices whose normals come from `normal(i)`.
template <class Normal>
std::shared_ptr<Mesh> Scatter(int count, Normal normal) {
    std::vector<Vector3> positions(count), normals(count);
    std::vector<int> indices;
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i);
        // The sines run at different rates and x drifts with the index, which scatters the points
        // so that the extremes do not fall at a regular place.
        positions[i] = {std::sin(t) * 3 + t * 0.01f, std::cos(t * 1.7f) * 2, std::sin(t * 0.3f) - 5};
        normals[i] = normal(i);
    }
    // Stopping at i + 2 keeps the indices in range. With 4103 vertices the last two belong to no
    // triangle, yet combining must still carry them over.
    for (int i = 0; i + 2 < count; i += 3) indices.insert(indices.end(), {i, i + 1, i + 2});
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices(std::move(positions));
    mesh->SetNormals(std::move(normals));
    mesh->SetTriangles(std::move(indices));
    return mesh;
}

TEST(VertexTransformTest, EveryPlacementGivesWhatTheInverseTransposeAndNormalisingGive) {
    // Unit normals (the cheap paths may skip normalising), normals of other lengths and zero
    // normals (they must be normalised, or stay zero), and a count that is not a multiple of
    // the loops' blocks and spans more than one of the box's stretches.
    struct Normals {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        Vector3 (*normal)(int);
    };
    const Normals kinds[] = {
        {"unit", [](int i) { return glm::normalize(Vector3(std::sin(i * 0.7f), 1, std::cos(i * 0.4f))); }},
        {"long and short", [](int i) { return Vector3(0, (i % 2) ? 2.0f : 0.25f, 0); }},
        {"unit and zero", [](int i) { return (i % 3) ? Vector3(1, 0, 0) : Vector3(0); }},
    };
    for (const Normals& n : kinds) {
        // 4103 leaves 3 over after blocks of four, so the tail loops have work to do as well.
        auto mesh = Scatter(4103, n.normal);
        for (const Placement& p : Placements()) {
            SCOPED_TRACE(std::string(n.name) + " normals, " + p.name);
            Mesh combined;
            combined.CombineMeshes({{mesh, 0, p.matrix}});
            ASSERT_EQ(combined.vertexCount(), mesh->vertexCount());
            // The inverse transpose keeps normals at right angles to their surface. For a scale of
            // (1, 3, 0.5) it scales normals by (1, 1/3, 2), so (0, 2, 0) becomes (0, 2/3, 0) and
            // then (0, 1, 0) once normalised.
            const glm::mat3 turn = glm::transpose(glm::inverse(glm::mat3(p.matrix)));
            // Starting the wrong way round, at the largest and smallest floats, makes the first
            // vertex replace both corners.
            Vector3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
            int misses = 0;
            // Stopping after five wrong vertices keeps a broken path from flooding the output.
            for (int i = 0; i < mesh->vertexCount() && misses < 5; ++i) {
                const Vector3 at = Vector3(p.matrix * Vector4(mesh->vertices()[i], 1));
                Vector3 normal = turn * mesh->normals()[i];
                // A flattening placement has no inverse; its normals come out as whatever is
                // finite or zero, and only their positions are checked.
                const bool checkNormal = std::isfinite(glm::dot(normal, normal));
                // A zero normal has no direction and dividing by its length would give NaN, so it
                // is expected to stay zero.
                normal = glm::dot(normal, normal) > 0 ? glm::normalize(normal) : Vector3(0);
                const Vector3 gotAt = combined.vertices()[i], gotNormal = combined.normals()[i];
                // A plain comparison decides first and the expectation macros run only for misses,
                // because these loops cover about 160000 vertices: 3 sets of normals, 13
                // placements and 4103 vertices each.
                const bool near = glm::all(glm::lessThanEqual(glm::abs(gotAt - at), Vector3(1e-4f))) &&
                                  (!checkNormal || glm::all(glm::lessThanEqual(glm::abs(gotNormal - normal),
                                                                               Vector3(2e-5f))));
                if (!near) {
                    ++misses;
                    ADD_FAILURE() << "vertex " << i;
                    ExpectNear(gotAt, at, 1e-4f);
                    if (checkNormal) ExpectNear(gotNormal, normal, 2e-5f);
                }
                // The box is grown from the combined mesh's own positions and not from the
                // expected ones, so the bounds can be compared exactly below.
                lo = glm::min(lo, gotAt);
                hi = glm::max(hi, gotAt);
            }
            const Bounds box = Bounds::FromMinMax(lo, hi);
            EXPECT_EQ(combined.bounds().min(), box.min());
            EXPECT_EQ(combined.bounds().max(), box.max());
        }
    }
}

TEST(VertexTransformTest, APieceWithoutNormalsGetsZerosBesideOnesWithThem) {
    auto bare = std::make_shared<Mesh>();
    bare->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
    bare->SetTriangles({0, 1, 2});
    auto box = Mesh::CreateBox();
    for (const Placement& p : Placements()) {
        SCOPED_TRACE(p.name);
        Mesh combined;
        combined.CombineMeshes({{bare, 0, p.matrix}, {box, 0, p.matrix}, {bare, 0, p.matrix}});
        // The piece without normals comes both before and after the box, 3 vertices each time. The
        // zeros must therefore fill the right places without shifting the box's normals.
        ASSERT_EQ(combined.normals().size(), 6u + box->normals().size());
        for (std::size_t i : {0u, 1u, 2u}) {
            EXPECT_EQ(combined.normals()[i], Vector3(0));
            // Counting back from the end reaches the three vertices of the last piece.
            EXPECT_EQ(combined.normals()[combined.normals().size() - 1 - i], Vector3(0));
        }
    }
}

TEST(VertexTransformTest, NormalsThatWouldNotNormaliseComeOutZero) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The third has a length whose square, 1e-60, is too small for a float and becomes 0, so it
    // counts as zero. The last is an ordinary normal that must still come out with length 1.
    const std::vector<Vector3> in = {{0, 0, 0}, {nan, 0, 0}, {0, 1e-30f, 0}, {0, 0, 4}};
    for (const Placement& p : Placements()) {
        // The flattening matrix has determinant 0 and so no inverse, which leaves no defined
        // normals to expect.
        if (p.kind == Kind::kGeneral && glm::determinant(glm::mat3(p.matrix)) == 0) continue;
        SCOPED_TRACE(p.name);
        // Filled with 7 so that an entry the call fails to write cannot pass for a zero.
        std::vector<Vector3> out(in.size(), Vector3(7));
        VertexTransform(p.matrix).Normals(in.data(), out.data(), in.size(), false);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(out[i], Vector3(0)) << "normal " << i;
        EXPECT_NEAR(glm::length(out[3]), 1, 1e-6f);
    }
}

TEST(VertexTransformTest, BoundsHoldEveryPositionWhateverTheCount) {
    // Counts below, at and past the four-position blocks, with the extremes in the last position,
    // where only the tail loop sees them, or in the first, which only the starting box holds.
    for (std::size_t count : {1u, 3u, 4u, 5u, 8u, 11u, 12u}) {
        for (bool last : {true, false}) {
            SCOPED_TRACE(std::to_string(count) + (last ? " extremes last" : " extremes first"));
            std::vector<Vector3> at(count);
            for (std::size_t i = 0; i < count; ++i) {
                const float t = static_cast<float>(i);
                // These stay within about 1 of the origin, so the point (-9, 9, -9) alone sets the
                // lower x and z and the upper y.
                at[i] = Vector3(std::sin(t), -t * 0.1f, std::cos(t * 2));
            }
            (last ? at.back() : at.front()) = Vector3(-9, 9, -9);
            // GrowBounds widens a box that already exists, so both corners must start at a real
            // position.
            Vector3 lo = at[0], hi = at[0], wantLo = at[0], wantHi = at[0];
            for (const Vector3& v : at) {
                wantLo = glm::min(wantLo, v);
                wantHi = glm::max(wantHi, v);
            }
            VertexTransform::GrowBounds(at.data(), count, lo, hi);
            EXPECT_EQ(lo, wantLo);
            EXPECT_EQ(hi, wantHi);
        }
    }
}

TEST(VertexTransformTest, UnitNormalsAreToldFromOthers) {
    const std::vector<Vector3> unit = {{1, 0, 0}, {0, 0, 0}, glm::normalize(Vector3(1, 2, 3))};
    EXPECT_TRUE(VertexTransform::AreUnitOrZero(unit.data(), unit.size()));
    // With a count of 0 the pointer must not be read, and no normals at all count as unit.
    EXPECT_TRUE(VertexTransform::AreUnitOrZero(nullptr, 0));
    for (Vector3 odd :
         {Vector3(0, 1.01f, 0), Vector3(0, 0.5f, 0), Vector3(std::numeric_limits<float>::quiet_NaN())}) {
        std::vector<Vector3> normals = unit;
        // The odd one goes last, after three good ones, so a check that stops early would miss it.
        normals.push_back(odd);
        EXPECT_FALSE(VertexTransform::AreUnitOrZero(normals.data(), normals.size()));
    }
}

TEST(VertexTransformTest, ChangedNormalsAreCheckedAgain) {
    // The combining remembers that a mesh's normals are unit ones; a change must forget it.
    auto mesh = Scatter(6, [](int) { return Vector3(0, 1, 0); });
    const Matrix4 turn = Turn({0, 0, 90});
    Mesh combined;
    combined.CombineMeshes({{mesh, 0, turn}});
    // A quarter turn about z takes the y axis to minus x.
    ExpectNear(combined.normals()[0], Vector3(-1, 0, 0), 1e-6f);
    mesh->SetNormals(std::vector<Vector3>(6, Vector3(0, 3, 0)));
    combined.CombineMeshes({{mesh, 0, turn}});
    // If the mesh were still taken to have unit normals, skipping the normalising would give (-3,
    // 0, 0).
    ExpectNear(combined.normals()[0], Vector3(-1, 0, 0), 1e-6f);
}

}  // namespace
}  // namespace hh
