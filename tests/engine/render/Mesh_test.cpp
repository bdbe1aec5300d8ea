/*
 * Checks the built-in shapes, the combining of meshes, world bounds and the reading of mesh files.
 * Combining transforms each piece's vertices, appends them to one list and shifts the piece's
 * indices by the number of vertices before it. The expected results are worked out again here from
 * the source meshes and matrices. Primitives are shared between all who ask for them, so code that
 * edits one must go through a filter's own copy.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/MathUtil.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/Expect.h"
#include "tests/support/World.h"

namespace hh {
namespace {

using test::ExpectNear;

TEST(MeshTest, PrimitivesHaveTheirSizesAndFaceOutwards) {
    test::World world;
    struct Case {
        const char* kind;
        Vector3 min, max;
    };
    const Case cases[] = {
        {"primitive:box", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {"primitive:plane", {-5, 0, -5}, {5, 0, 5}},
        {"primitive:sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {"primitive:capsule", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        {"primitive:cylinder", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        auto mesh = Mesh::Primitive(c.kind);
        ASSERT_NE(mesh, nullptr);
        ExpectNear(mesh->bounds().min(), c.min, 1e-4f);
        ExpectNear(mesh->bounds().max(), c.max, 1e-4f);
        ASSERT_EQ(mesh->normals().size(), mesh->vertices().size());
        ASSERT_EQ(mesh->triangles().size() % 3, 0u);
        // Normals recalculated from the winding agree with the built ones: every face is front
        // side out. (Seam vertices at a pole may be left unused.)
        Mesh copy = *mesh;
        // Recalculation derives normals from triangle winding alone, so it gives an independent
        // check on the stored normals.
        copy.RecalculateNormals();
        std::vector<bool> used(mesh->vertices().size());
        // A vertex that no triangle names has no winding to take a normal from, so the comparison
        // skips it.
        for (int index : mesh->triangles()) used[index] = true;
        for (std::size_t i = 0; i < mesh->normals().size(); ++i) {
            if (used[i]) {
                // For unit normals a dot product above 0.5 means less than 60 degrees apart. That
                // leaves room for smooth shading on coarse faces, while a triangle wound the wrong
                // way would give a negative value.
                ASSERT_GT(glm::dot(copy.normals()[i], mesh->normals()[i]), 0.5f) << "vertex " << i;
            }
        }
    }
    // This compares pointers, so it shows that the prefix is optional and that both spellings
    // reach the same object.
    EXPECT_EQ(Mesh::Primitive("box"), Mesh::Primitive("primitive:box"));  // one shared mesh
    EXPECT_EQ(Mesh::Primitive("primitive:teapot"), nullptr);
}

TEST(MeshTest, CombinedMeshKeepsEveryVertexWhereItsMatrixPutsIt) {
    test::World world;
    auto box = Mesh::CreateBox();
    auto plane = Mesh::CreatePlane();
    // The matrix on the right applies first: the box turns about its own centre and is then moved
    // to x = 3.
    const Matrix4 moveBox =
        glm::translate(Matrix4(1), Vector3(3, 0, 0)) * glm::mat4_cast(EulerToQuaternion({0, 90, 0}));
    const Matrix4 movePlane =
        glm::translate(Matrix4(1), Vector3(0, -2, 0)) * glm::scale(Matrix4(1), Vector3(2));
    // The piece with a null mesh must be skipped: it adds no vertices, and in the unmerged case
    // the count below is 2 sub-meshes, not 3.
    std::vector<CombineInstance> pieces = {
        {box, 0, moveBox}, {nullptr, 0, Matrix4(1)}, {plane, 0, movePlane}};

    // Both modes must give the same vertices and the same full triangle list. Only the division
    // into sub-meshes differs.
    for (bool merge : {true, false}) {
        SCOPED_TRACE(merge ? "merged" : "one sub-mesh each");
        Mesh combined;
        combined.CombineMeshes(pieces, merge);
        const int boxCount = box->vertexCount();
        ASSERT_EQ(combined.vertexCount(), boxCount + plane->vertexCount());
        for (int i = 0; i < boxCount; ++i) {
            ExpectNear(combined.vertices()[i], Vector3(moveBox * Vector4(box->vertices()[i], 1)), 1e-4f);
            // A w of 0 keeps the translation out of the normal. The box's matrix only turns and
            // moves, so the plain matrix is right for normals here.
            ExpectNear(combined.normals()[i], Vector3(moveBox * Vector4(box->normals()[i], 0)), 1e-4f);
        }
        for (int i = 0; i < plane->vertexCount(); ++i)
            ExpectNear(combined.vertices()[boxCount + i],
                       Vector3(movePlane * Vector4(plane->vertices()[i], 1)), 1e-4f);

        // The triangles still join the same corners.
        std::vector<int> expected = box->triangles();
        // The plane's vertices follow the box's, so its index 0 becomes boxCount.
        for (int index : plane->triangles()) expected.push_back(index + boxCount);
        EXPECT_EQ(combined.triangles(), expected);
        EXPECT_EQ(combined.subMeshCount(), merge ? 1 : 2);
        if (!merge) {
            EXPECT_EQ(combined.GetTriangles(0), box->triangles());
        }
        // The plane, 5 out from its centre and scaled by 2, reaches 10 in x and z and lies at y =
        // -2. The box adds only the top at y = 0.5, since its x runs from 2.5 to 3.5.
        ExpectNear(combined.bounds().min(), {-10, -2, -10}, 1e-4f);
        ExpectNear(combined.bounds().max(), {10, 0.5f, 10}, 1e-4f);
    }
}

// Combining reuses what the mesh held: a mesh that is itself one of the pieces is read whole
// before it changes, and a second, smaller combination leaves nothing of the first behind.
TEST(MeshTest, CombiningReplacesTheMeshEvenWhenItIsOneOfThePieces) {
    test::World world;
    auto mesh = Mesh::CreateBox();
    // A copy, because combining into the mesh replaces the vertices it would otherwise refer to.
    const std::vector<Vector3> box = mesh->vertices();
    const Matrix4 up = glm::translate(Matrix4(1), Vector3(0, 5, 0));
    mesh->CombineMeshes({{mesh, 0, up}, {mesh, 0, Matrix4(1)}});
    ASSERT_EQ(mesh->vertexCount(), 2 * static_cast<int>(box.size()));
    for (std::size_t i = 0; i < box.size(); ++i) {
        ExpectNear(mesh->vertices()[i], box[i] + Vector3(0, 5, 0), 1e-5f);
        ExpectNear(mesh->vertices()[box.size() + i], box[i], 1e-5f);
    }
    // The raised copy tops out at 0.5 + 5 = 5.5.
    ExpectNear(mesh->bounds().max(), {0.5f, 5.5f, 0.5f}, 1e-5f);

    auto plane = Mesh::CreatePlane();
    mesh->CombineMeshes({{plane, 0, Matrix4(1)}});
    EXPECT_EQ(mesh->vertexCount(), plane->vertexCount());
    EXPECT_EQ(mesh->triangles(), plane->triangles());
    // Bounds left over from the two boxes would run from -0.5 to 5.5 in y and put the centre at
    // 2.5 instead of 0.
    ExpectNear(mesh->bounds().center, plane->bounds().center, 1e-5f);
}

TEST(MeshTest, RendererBoundsFollowTheirObject) {
    test::World world;
    SceneObject& crate = world.Create("Crate");
    crate.transform().SetPosition({10, 1, 0});
    crate.transform().SetLocalScale({2, 4, 2});
    crate.transform().SetEulerAngles({0, 45, 0});
    world.Add<MeshFilter>(crate).sharedMesh = Mesh::Primitive("box");
    auto& renderer = world.Add<MeshRenderer>(crate);
    const float half = std::sqrt(2.0f);  // a turned 2 m square reaches √2 m out
    // In y the unit box is scaled to 4, so it reaches 2 either side of the object's height of 1,
    // from -1 to 3. The turn about y does not change that.
    ExpectNear(renderer.bounds().min(), {10 - half, -1, -half}, 1e-4f);
    ExpectNear(renderer.bounds().max(), {10 + half, 3, half}, 1e-4f);

    // A filter's own mesh is a copy: changing it leaves the shared primitive alone.
    auto own = crate.GetComponent<MeshFilter>()->mesh();
    own->SetVertices({});
    EXPECT_EQ(Mesh::Primitive("box")->vertexCount(), 24);
}

TEST(MeshTest, MeshFilesAreCheckedWhenRead) {
    struct Case {
        const char* json;
        const char* error;  // empty when it loads
    };
    // In the valid triangle the edges from corner 0 are (0,0,1) and (1,0,0), whose cross product
    // is (0,1,0). With three positions the highest valid index is 2, so 3 is refused.
    const Case cases[] = {
        {R"({"positions": [[0,0,0],[0,0,1],[1,0,0]], "indices": [0,1,2]})", ""},
        {R"({"positions": [[0,0,0],[0,0,1],[1,0,0]], "indices": [0,1,3]})", "index 3 is not a position"},
        {R"({"positions": [[0,0,0],[0,0,1],[1,0,0]], "indices": [0,1]})", "three per triangle"},
        {R"({"positions": [[0,0,0]], "normals": []})", "one entry per position"},
        {R"({"vertices": []})", "unknown key \"vertices\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        std::string error;
        auto mesh = Mesh::FromJson(Json::parse(c.json), error);
        if (*c.error == 0) {
            ASSERT_NE(mesh, nullptr) << error;
            // Normals come from the winding when the file has none: this triangle faces up.
            ExpectNear(mesh->normals()[0], {0, 1, 0}, 1e-4f);
        } else {
            EXPECT_EQ(mesh, nullptr);
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

}  // namespace
}  // namespace hh
