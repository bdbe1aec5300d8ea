/*
 * Checks a component that merges the meshes of an object's children into one mesh on the object
 * itself, with a sub-mesh for each material name. The fixture creates a holder and places pieces
 * under it; adding the component and stepping the world performs the merge. The tests then inspect
 * the holder's mesh, renderer and children. They cover grouping, removal of the pieces, mirrored
 * placement, the coordinate space of the result and the case in which the component refuses to
 * act.
 */
#include "game/effects/CombineMesh.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <memory>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/RegisterGame.h"
#include "tests/support/Expect.h"
#include "tests/support/GameRegistered.h"
#include "tests/support/World.h"

namespace hh {
namespace {

using Registered = test::GameRegistered;

// Makes a new material at each call, so two pieces given "Wood" hold different objects that agree
// only in name. That is what shows the grouping goes by name.
std::shared_ptr<Material> Named(const char* name) {
    auto m = std::make_shared<Material>();
    m->name = name;
    return m;
}

// One triangle facing up (+y) at the origin: clockwise seen from above.
std::shared_ptr<Mesh> UpTriangle() {
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}});
    mesh->SetNormals({{0, 1, 0}, {0, 1, 0}, {0, 1, 0}});
    mesh->SetUVs({{0, 0}, {0, 1}, {1, 0}});
    mesh->SetTriangles({0, 1, 2});
    return mesh;
}

// The way a triangle of the combined mesh faces, from its winding.
Vector3 FaceNormal(const Mesh& mesh, const std::vector<int>& t, std::size_t first) {
    const auto& v = mesh.vertices();
    // The cross product of the two edges leaving the first corner. For the up triangle it is (0,
    // 0, 1) x (1, 0, 0) = (0, 1, 0); swapping two indices reverses the sign.
    return glm::normalize(glm::cross(v[t[first + 1]] - v[t[first]], v[t[first + 2]] - v[t[first]]));
}

class CombineMeshTest : public ::testing::Test, private Registered {
protected:
    SceneObject& Piece(const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                       Vector3 position = Vector3(0), Vector3 scale = Vector3(1)) {
        SceneObject& o = world.Create(name, &holder);
        o.transform().SetLocalPosition(position);
        o.transform().SetLocalScale(scale);
        world.Add<MeshFilter>(o).SetMesh(std::move(mesh));
        world.Add<MeshRenderer>(o).SetSharedMaterial(std::move(material));
        return o;
    }

    // Usable only after the merge has run, since the holder has no MeshFilter before that.
    const Mesh& Combined() const { return *holder.GetComponent<MeshFilter>()->sharedMesh; }

    test::World world;
    // Initialised from the world, which must therefore stay declared above it.
    SceneObject& holder = world.Create("Decor");
};

TEST_F(CombineMeshTest, MaterialsOfTheSameNameShareOneSubMesh) {
    Piece("Chair", Mesh::Primitive("box"), Named("Wood"), {0, 0, 0});
    Piece("Table", Mesh::Primitive("box"), Named("Wood"), {2, 0, 0});
    Piece("Lamp", Mesh::Primitive("box"), Named("Brass"), {4, 0, 0});
    world.Add<CombineMesh>(holder);
    world.Step();

    auto* renderer = holder.GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_EQ(renderer->sharedMaterials.size(), 2u);
    EXPECT_EQ(renderer->sharedMaterials[0]->name, "Wood");
    EXPECT_EQ(renderer->sharedMaterials[1]->name, "Brass");
    const std::size_t boxIndices = Mesh::Primitive("box")->GetTriangles(0).size();
    ASSERT_EQ(Combined().subMeshCount(), 2);
    // Two wooden boxes and one brass box: the first sub-mesh holds twice a box's indices and the
    // second holds them once, while the vertices of all three share one buffer.
    EXPECT_EQ(Combined().GetTriangles(0).size(), 2 * boxIndices);
    EXPECT_EQ(Combined().GetTriangles(1).size(), boxIndices);
    EXPECT_EQ(Combined().vertexCount(), 3 * Mesh::Primitive("box")->vertexCount());
    // Unit boxes at x = 0, 2 and 4 span -0.5 to 4.5, so the middle is 2.
    test::ExpectNear(Combined().bounds().center, Vector3(2, 0, 0), 1e-4f);
}

TEST_F(CombineMeshTest, TheHolderIsStaticAndTheOnlyRendererLeft) {
    SceneObject& chair = Piece("Chair", Mesh::Primitive("box"), Named("Wood"));
    // A grandchild without a mesh, to show that whatever hangs below a piece goes with it.
    world.Create("Cushion", &chair);
    world.Add<CombineMesh>(holder);
    world.Step(2);

    EXPECT_TRUE(holder.isStatic);
    EXPECT_EQ(holder.transform().childCount(), 0);
    std::vector<MeshRenderer*> renderers;
    // The search includes the holder itself, so its own renderer is the one expected.
    holder.GetComponentsInChildren(renderers);
    ASSERT_EQ(renderers.size(), 1u);
    EXPECT_EQ(renderers[0], holder.GetComponent<MeshRenderer>());
}

// A placement that mirrors turns a triangle around; the combination turns it back, so that it still
// faces where the piece faces. Two mirrored axes are a half turn, not a mirror.
TEST_F(CombineMeshTest, MirroredPiecesStillFaceOutwards) {
    struct Case {
        Vector3 scale;
        Vector3 facing;
    };
    // With x mirrored, the third corner moves to (-1, 0, 0) and the unchanged winding would face
    // down, so it has to be reversed. With y mirrored, the flat triangle's corners stay put but
    // its normal turns down, so the winding must follow. With both mirrored, the moved corner
    // already turns the face down and no reversal is needed.
    const Case cases[] = {
        {{1, 1, 1}, {0, 1, 0}},
        {{-1, 1, 1}, {0, 1, 0}},
        {{1, -1, 1}, {0, -1, 0}},
        {{-1, -1, 1}, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        // Merging uses up the pieces, so each case builds its own world.
        test::World fresh;
        SceneObject& decor = fresh.Create("Decor");
        SceneObject& part = fresh.Create("Part", &decor);
        part.transform().SetLocalScale(c.scale);
        fresh.Add<MeshFilter>(part).SetMesh(UpTriangle());
        fresh.Add<MeshRenderer>(part).SetSharedMaterial(Named("Paint"));
        fresh.Add<CombineMesh>(decor);
        fresh.Step();
        const Mesh& mesh = *decor.GetComponent<MeshFilter>()->sharedMesh;
        ASSERT_EQ(mesh.GetTriangles(0).size(), 3u);
        SCOPED_TRACE(testing::Message() << "scale " << c.scale.x << ", " << c.scale.y << ", " << c.scale.z);
        test::ExpectNear(FaceNormal(mesh, mesh.GetTriangles(0), 0), c.facing, 1e-5f);
        // The stored normals are checked apart from the winding, since either could be wrong
        // alone.
        test::ExpectNear(mesh.normals()[0], c.facing, 1e-5f);
    }
}

TEST_F(CombineMeshTest, PiecesArePlacedInTheHoldersSpace) {
    holder.transform().SetPosition({10, 0, 0});
    holder.transform().SetLocalScale(Vector3(2));
    Piece("Rug", UpTriangle(), Named("Wool"), {1, 0, 0});
    world.Add<CombineMesh>(holder);
    // Had world positions been stored, the corner at 12 would be transformed by the holder once
    // more and drawn at 10 + 2 × 12 = 34.
    world.Step();
    // The rug's corner stands at world 10 + 2 × 1; in the holder's space that is 1 again.
    test::ExpectNear(Combined().vertices()[0], Vector3(1, 0, 0), 1e-5f);
    EXPECT_EQ(Combined().uv()[1], Vector2(0, 1));
}

TEST_F(CombineMeshTest, AHolderWithAMeshOfItsOwnIsLeftAlone) {
    // An empty MeshFilter is enough to make the component refuse; no mesh has to be set on it.
    world.Add<MeshFilter>(holder);
    SceneObject& chair = Piece("Chair", Mesh::Primitive("box"), Named("Wood"));
    world.Add<CombineMesh>(holder);
    world.Step(2);
    EXPECT_TRUE(world.LogHas("carries a MeshFilter of its own"));
    EXPECT_FALSE(holder.isStatic);
    EXPECT_EQ(holder.transform().childCount(), 1);
    EXPECT_TRUE(chair.GetComponent<MeshRenderer>()->enabled());
}

}  // namespace
}  // namespace hh
