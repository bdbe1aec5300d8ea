/*
 * Checks a component that gathers the meshes below a room into one new child per material and
 * switches the source renderers off instead of removing them. The fixture places unit boxes under
 * a room that stands away from the origin, so a mix-up of world and room space would show. Each
 * test adds the component last, steps once and examines the children it made, found by their name.
 * The tests cover grouping and order, pieces with several materials, and pieces that must be
 * passed over.
 */
#include "game/effects/CombineMeshes.h"

#include <gtest/gtest.h>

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

std::shared_ptr<Material> Named(const char* name) {
    auto m = std::make_shared<Material>();
    m->name = name;
    return m;
}

// A room object at (100, 0, 0), its pieces unit boxes placed under it.
class CombineMeshesTest : public ::testing::Test, private Registered {
protected:
    CombineMeshesTest() { room.transform().SetPosition({100, 0, 0}); }

    MeshRenderer& Box(const char* name, Vector3 position, std::vector<std::shared_ptr<Material>> materials) {
        SceneObject& box = world.Create(name, &room);
        // A world position: a box at 104 stands at x = 4 in the room's space.
        box.transform().SetPosition(position);
        world.Add<MeshFilter>(box).SetMesh(Mesh::Primitive("box"));
        auto& renderer = world.Add<MeshRenderer>(box);
        renderer.SetMaterials(std::move(materials));
        return renderer;
    }

    // The children the combining made, in order.
    std::vector<SceneObject*> Combined() const {
        std::vector<SceneObject*> out;
        for (Transform* child : room.transform().children())
            if (child->gameObject().name == CombineMeshes::kChildName) out.push_back(&child->gameObject());
        return out;
    }

    static const Mesh& MeshOf(const SceneObject& o) { return *o.GetComponent<MeshFilter>()->sharedMesh; }

    test::World world;
    // Needs the world above it to exist already, so the order of these members matters.
    SceneObject& room = world.Create("Room");
    // Shared by all boxes of a test, so the results can be compared by pointer and not just by
    // name.
    std::shared_ptr<Material> a = Named("A"), b = Named("B");
};

TEST_F(CombineMeshesTest, OneChildPerMaterialInFirstUseOrderWithTheSourcesSwitchedOff) {
    // The materials alternate so that order of first use, A then B, is checked together with the
    // gathering of pieces that are not neighbours.
    std::vector<MeshRenderer*> sources = {&Box("A1", {100, 0, 0}, {a}), &Box("B1", {102, 0, 0}, {b}),
                                          &Box("A2", {104, 0, 0}, {a}), &Box("B2", {106, 0, 0}, {b}),
                                          &Box("A3", {108, 0, 0}, {a})};
    world.Add<CombineMeshes>(room);
    world.Step();

    auto combined = Combined();
    ASSERT_EQ(combined.size(), 2u);
    EXPECT_EQ(combined[0]->GetComponent<MeshRenderer>()->sharedMaterial(), a);
    EXPECT_EQ(combined[1]->GetComponent<MeshRenderer>()->sharedMaterial(), b);
    for (MeshRenderer* r : sources) EXPECT_FALSE(r->enabled()) << r->gameObject().name;
    for (SceneObject* c : combined) {
        // The new children add no offset or scale of their own, so their vertices have to be in
        // the room's space already.
        test::ExpectNear(c->transform().localPosition(), Vector3(0), 1e-6f);
        EXPECT_EQ(c->transform().localScale(), Vector3(1));
    }

    // The boxes are where they were, in the room's own space: A's at x = 0, 4 and 8.
    const Mesh& boxA = MeshOf(*combined[0]);
    const int boxVertices = Mesh::Primitive("box")->vertexCount();
    ASSERT_EQ(boxA.vertexCount(), 3 * boxVertices);
    EXPECT_EQ(boxA.subMeshCount(), 1);
    EXPECT_EQ(boxA.GetTriangles(0).size(), 3 * Mesh::Primitive("box")->GetTriangles(0).size());
    test::ExpectNear(boxA.bounds().center, Vector3(4, 0, 0), 1e-4f);
    // Unit boxes centred at 0, 4 and 8 span -0.5 to 8.5, which gives a centre of 4 and a
    // half-width of 4.5.
    test::ExpectNear(boxA.bounds().extents, Vector3(4.5f, 0.5f, 0.5f), 1e-4f);
    // The renderer's bounds are in world space: B's boxes at 102 and 106 have their middle at 104,
    // whereas the mesh itself is centred at 4.
    test::ExpectNear(combined[1]->GetComponent<MeshRenderer>()->bounds().center, Vector3(104, 0, 0), 1e-4f);
}

TEST_F(CombineMeshesTest, ALaterMaterialGetsAnEmptyChildAndTheFirstSubMeshGoesToTheFirst) {
    // A copy, so splitting the triangles changes this mesh and not the one the other boxes are
    // compared with.
    auto twoParts = std::make_shared<Mesh>(*Mesh::Primitive("box"));
    std::vector<int> all = twoParts->GetTriangles(0);
    const std::size_t half = all.size() / 2;
    // The first half of the indices becomes sub-mesh 0 and the rest sub-mesh 1, each paired by
    // position with one of the two materials.
    twoParts->SetTriangles(std::vector<int>(all.begin(), all.begin() + half), 0);
    twoParts->SetTriangles(std::vector<int>(all.begin() + half, all.end()), 1);
    Box("Both", {100, 0, 0}, {a, b}).GetComponent<MeshFilter>()->SetMesh(twoParts);
    world.Add<CombineMeshes>(room);
    world.Step();

    auto combined = Combined();
    ASSERT_EQ(combined.size(), 2u);
    // Only the first half arrives, under the first material. The second material still gets its
    // child, but with no vertices or triangles.
    EXPECT_EQ(MeshOf(*combined[0]).GetTriangles(0).size(), half);
    EXPECT_EQ(combined[1]->GetComponent<MeshRenderer>()->sharedMaterial(), b);
    EXPECT_EQ(MeshOf(*combined[1]).vertexCount(), 0);
    EXPECT_TRUE(MeshOf(*combined[1]).GetTriangles(0).empty());
}

TEST_F(CombineMeshesTest, HiddenAndIncompletePiecesAreLeftAsTheyAre) {
    MeshRenderer& hidden = Box("Hidden", {100, 0, 0}, {a});
    // Each piece up to "Inactive" lacks one condition: an enabled renderer, a material, a renderer
    // at all, or an active object.
    hidden.SetEnabled(false);
    MeshRenderer& bare = Box("NoMaterial", {101, 0, 0}, {});
    SceneObject& meshOnly = world.Create("MeshOnly", &room);
    world.Add<MeshFilter>(meshOnly).SetMesh(Mesh::Primitive("box"));
    SceneObject& asleep = world.Create("Inactive", &room);
    asleep.SetActive(false);
    world.Add<MeshFilter>(asleep).SetMesh(Mesh::Primitive("box"));
    // The inactive piece is the only one using B, so taking it in by mistake would produce a
    // second child.
    world.Add<MeshRenderer>(asleep).SetSharedMaterial(b);
    Box("Shown", {102, 0, 0}, {a});
    world.Add<CombineMeshes>(room);
    world.Step();

    auto combined = Combined();
    ASSERT_EQ(combined.size(), 1u);
    // A single box's worth of vertices shows that "Hidden" was not merged in, although it shares
    // material A with "Shown".
    EXPECT_EQ(MeshOf(*combined[0]).vertexCount(), Mesh::Primitive("box")->vertexCount());
    // The renderer without a material was not merged, so it must not be switched off either.
    EXPECT_TRUE(bare.enabled());
    EXPECT_FALSE(hidden.enabled());
}

}  // namespace
}  // namespace hh
