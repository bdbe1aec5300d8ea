/*
 * Checks colliders from two sides: the triangles and bounds they report, and the rays that meet
 * them after a change. The ray tests build objects in a world, call Step so that the physics world
 * takes the shapes in, cast a ray and compare the distance to the near side. The order matters, as
 * a changed shape is looked for only after the next Step. Two further tests read text, a collision
 * mesh file and a scene with physics components, and check both the values that arrive and the
 * error messages.
 */
#include "engine/physics/Collider.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/core/SceneLoader.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/CollisionMesh.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RegisterEnginePhysics.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/physics/WheelCollider.h"
#include "tests/engine/physics/PhysicsTestScene.h"

namespace hh {
namespace {

using test::ExpectNear;

// PhysicsScene supplies the `world` and the Box() helper used by the tests below.
class ColliderTest : public ::testing::Test, public test::PhysicsScene {};

// Every triangle faces away from `inside`, and every vertex lies within `reach` of it.
void ExpectClosedAround(const std::vector<Vector3>& v, const std::vector<int>& t, Vector3 inside,
                        float reach) {
    // Checked first because the loop reads three indices at a time.
    ASSERT_EQ(t.size() % 3, 0u);
    for (std::size_t i = 0; i < t.size(); i += 3) {
        const Vector3 a = v[t[i]], b = v[t[i + 1]], c = v[t[i + 2]];
        // The cross product points to the side from which a, b, c run anticlockwise. Its dot
        // product with the direction from `inside` to the triangle's centroid must be positive, so
        // a flipped triangle fails, and so does one without area, whose normal is zero. This suits
        // shapes that bulge outwards around `inside`, as the ones passed here do.
        const Vector3 n = glm::cross(b - a, c - a);
        EXPECT_GT(glm::dot(n, (a + b + c) / 3.0f - inside), 0) << "triangle " << i / 3;
    }
    for (Vector3 p : v) EXPECT_LE(glm::length(p - inside), reach + 1e-4f);
}

// Scale comes first, then rotation, then position: 1 x 2 x 4 m becomes 2 x 2 x 4, the quarter turn
// about y makes it 4 x 2 x 2 along the world axes, and the centre (0, 1, 0) lands at (10, 1, 0).
TEST_F(ColliderTest, WorldTrianglesFollowTheTransform) {
    SceneObject& o = world.Create("Crate");
    o.transform().SetPosition({10, 0, 0});
    o.transform().SetEulerAngles({0, 90, 0});
    o.transform().SetLocalScale({2, 1, 1});
    auto& box = world.Add<BoxCollider>(o);
    box.SetSize({1, 2, 4});
    box.SetCenter({0, 1, 0});
    std::vector<Vector3> v = {{0, 0, 0}};  // appended after what is there
    std::vector<int> t;
    box.AppendWorldTriangles(v, t);
    // Twelve triangles of three indices, and eight corners after the one vertex already there.
    EXPECT_EQ(t.size(), 36u);
    EXPECT_EQ(v.size(), 9u);
    // An index of 0 would mean that the box had not offset its indices by the vertices already in
    // the list.
    for (int i : t) EXPECT_GE(i, 1);
    // Local x (2 m after scale) now runs along world z; local z (4 m) along world x.
    Bounds b = Bounds::FromMinMax(v[1], v[1]);
    // Starts at 1 because v[0] is the earlier vertex at the origin. It lies outside the box, which
    // covers x = 8..12, and would stretch the bounds.
    for (std::size_t i = 1; i < v.size(); ++i) b.Encapsulate(v[i]);
    ExpectNear(b.center, {10, 1, 0}, 1e-3f);
    ExpectNear(b.size(), {4, 2, 2}, 1e-3f);
    ExpectNear(box.bounds().center, {10, 1, 0}, 1e-3f);
    ExpectNear(box.bounds().size(), {4, 2, 2}, 1e-3f);
    // The corners are sqrt(4 + 1 + 1) = 2.45 m from the centre, just within the reach of 2.5.
    ExpectClosedAround(
        std::vector<Vector3>(v.begin() + 1, v.end()),
        [&] {
            // The copied vertices leave out the first one, so each index moves down by one.
            std::vector<int> shifted;
            for (int i : t) shifted.push_back(i - 1);
            return shifted;
        }(),
        {10, 1, 0}, 2.5f);
}

TEST_F(ColliderTest, RoundShapesAndTerrainsGiveCoarseClosedSurfaces) {
    SceneObject& ball = world.Create("Ball");
    ball.transform().SetPosition({0, 5, 0});
    world.Add<SphereCollider>(ball).SetRadius(1);
    SceneObject& pill = world.Create("Pill");
    auto& capsule = world.Add<CapsuleCollider>(pill);
    // Direction 2 is the z axis, and the height of 3 includes the round ends: the bounds come to 1
    // x 1 x 3, and a tip lies 1.5 m from the centre.
    capsule.SetDirection(2);
    capsule.SetHeight(3);
    for (Collider* c : std::initializer_list<Collider*>{ball.GetComponent<Collider>(), &capsule}) {
        std::vector<Vector3> v;
        std::vector<int> t;
        c->AppendWorldTriangles(v, t);
        // Only a lower limit, so a finer surface passes too. The reach below is the sphere's
        // radius or half the capsule's height, so no vertex may stick out beyond that distance.
        EXPECT_GE(t.size() / 3, 48u);
        ExpectClosedAround(v, t, c->bounds().center, c == &capsule ? 1.5f : 1.0f);
    }
    ExpectNear(capsule.bounds().size(), {1, 1, 3}, 1e-3f);

    SceneObject& ground = world.Create("Ground");
    auto& terrain = world.Add<TerrainCollider>(ground);
    terrain.SetSize({8, 4, 4});
    terrain.SetHeights(5, 3, std::vector<float>(15, 0.5f));
    std::vector<Vector3> v;
    std::vector<int> t;
    terrain.AppendWorldTriangles(v, t);
    // A grid of 5 x 3 points has 4 x 2 cells with two triangles in each, 16 in total.
    EXPECT_EQ(t.size() / 3, 2u * 4 * 2);
    for (std::size_t i = 0; i < t.size(); i += 3)
        EXPECT_GT(glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]).y, 0);  // facing up
    // A centre at x = 4, z = 2 shows that the object's position is a corner of the terrain and not
    // its middle.
    ExpectNear(terrain.bounds().center, {4, 2, 2}, 1e-3f);
    // A grid that does not add up is flat ground.
    terrain.SetHeights(5, 3, {1, 2, 3});
    // Three heights cannot fill 5 x 3 = 15 points. valid() reports it, while SampleHeight still
    // answers, with 0 and not with one of the heights given.
    EXPECT_FALSE(terrain.valid());
    EXPECT_NEAR(terrain.SampleHeight({1, 0, 1}), 0, 1e-6f);
}

// The search climbs the parents and stops at the first enabled body. The trailer's body hides the
// car's from the hitch until it is disabled, and the answer changes at once, without a Step in
// between.
TEST_F(ColliderTest, AColliderBelongsToTheNearestBodyAbove) {
    SceneObject& car = world.Create("Car");
    auto& carBody = world.Add<RigidBody>(car);
    SceneObject& door = world.Create("Door", &car);
    auto& doorBox = world.Add<BoxCollider>(door);
    SceneObject& trailer = world.Create("Trailer", &car);
    auto& trailerBody = world.Add<RigidBody>(trailer);
    SceneObject& hitch = world.Create("Hitch", &trailer);
    auto& hitchBox = world.Add<BoxCollider>(hitch);
    EXPECT_EQ(doorBox.attachedRigidbody(), &carBody);
    EXPECT_EQ(hitchBox.attachedRigidbody(), &trailerBody);
    trailerBody.SetEnabled(false);
    EXPECT_EQ(hitchBox.attachedRigidbody(), &carBody);
}

TEST_F(ColliderTest, AColliderMovedUnderABodyJoinsIt) {
    SceneObject& cart = world.Create("Cart");
    auto& body = world.Add<RigidBody>(cart);
    // Without gravity, only the velocity set below moves the cart.
    body.useGravity = false;
    world.Add<BoxCollider>(cart);
    SceneObject& parcel = Box("Parcel", {0, 0, 3}, {1, 1, 1});
    // The parcel enters the world as a collider without a body, so the later change of parent has
    // to move an existing shape over to the cart's body.
    world.Step(1);
    EXPECT_EQ(parcel.GetComponent<Collider>()->attachedRigidbody(), nullptr);
    parcel.transform().SetParent(&cart.transform());
    body.SetVelocity({0, 0, 5});
    // Ten steps of 0.02 s at 5 m/s carry the cart from z = 0 to 1 and the parcel with it from 3 to
    // 4.
    world.Step(10);  // 1 m
    ExpectNear(parcel.transform().position(), {0, 0, 4}, 1e-3f);
    // From z = 10 the ray first meets the parcel's face at z = 4.5, 5.5 m away. The hit names the
    // parcel as its object but the cart's body as its rigidbody.
    auto hit = Physics::Raycast({0, 0, 10}, {0, 0, -1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject(), &parcel);
    EXPECT_EQ(hit->rigidbody, &body);
    EXPECT_NEAR(hit->distance, 5.5f, 1e-3f);
}

TEST_F(ColliderTest, AFieldChangedOnAColliderAtRestIsTakenInAtTheNextStep) {
    // Nothing moves, so only the fields tell the world the shape changed; a ray from x = -5
    // along +x meets the collider's near side.
    struct Case {
        const char* what;
        float before, after;  // distances to the near side
    };
    // The near side starts at x = -0.5, hence 4.5. A box of size 2 puts it at -1 (4 m), a centre
    // of -0.3 at -0.8 (4.2 m), a sphere radius of 0.8 also at -0.8, and a capsule radius of 0.3 at
    // -0.3 (4.7 m).
    const Case cases[] = {
        {"a box's size", 4.5f, 4},
        {"a box's centre", 4.5f, 4.2f},
        {"a sphere's radius", 4.5f, 4.2f},
        {"a capsule's radius", 4.5f, 4.7f},
        {"a capsule's direction", 4.5f, 3.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject& o = world.Create("Shape");
        // The name also chooses the collider and the field: the code below searches it for "box",
        // "sphere", "size" and "radius", and otherwise falls to the capsule, the centre or the
        // direction. Rewording a name can change what is tested.
        const std::string what = c.what;
        Collider* collider = nullptr;
        if (what.find("box") != std::string::npos) {
            collider = &world.Add<BoxCollider>(o);
        } else if (what.find("sphere") != std::string::npos) {
            collider = &world.Add<SphereCollider>(o);
        } else {
            auto& capsule = world.Add<CapsuleCollider>(o);
            capsule.SetHeight(3);
            capsule.SetDirection(1);
            collider = &capsule;
        }
        // Takes the new collider in, so that the change below meets a shape the world already
        // knows.
        world.Step(1);
        auto hit = Physics::Raycast({-5, 0, 0}, {1, 0, 0});
        ASSERT_TRUE(hit);
        EXPECT_NEAR(hit->distance, c.before, 1e-3f);
        if (auto* box = dynamic_cast<BoxCollider*>(collider)) {
            if (what.find("size") != std::string::npos)
                box->SetSize({2, 2, 2});
            else
                box->SetCenter({-0.3f, 0, 0});
        } else if (auto* sphere = dynamic_cast<SphereCollider*>(collider)) {
            sphere->SetRadius(0.8f);
        } else if (auto* capsule = dynamic_cast<CapsuleCollider*>(collider)) {
            if (what.find("radius") != std::string::npos)
                capsule->SetRadius(0.3f);
            else
                capsule->SetDirection(0);  // lying along x: its round end 1.5 m out
        }
        world.Step(1);
        hit = Physics::Raycast({-5, 0, 0}, {1, 0, 0});
        ASSERT_TRUE(hit);
        EXPECT_NEAR(hit->distance, c.after, 1e-3f);
        // Destroyed and stepped away before the next case, whose ray would otherwise meet this
        // shape.
        world.runtime().Destroy(&o);
        world.Step(1);
    }
}

TEST_F(ColliderTest, EveryWayOfSettingAShapeIsTakenInAtTheNextStep) {
    // A 1 m box at the origin at rest, static or on a kinematic body; a ray from x = -5 along +x
    // meets its near side 4.5 m away until the step after the change (`after`; 0: no hit).
    struct Case {
        const char* what;
        std::function<void(SceneObject&)> change;
        float after;
    };
    auto box = [](SceneObject& o) { return o.GetComponent<BoxCollider>(); };
    // Wherever the box ends up 2 m wide, by its size or by its scale, the near face moves from x =
    // -0.5 to -1 and the distance from 4.5 to 4.
    const Case cases[] = {
        {"its setter",
         [&](SceneObject& o) {
             box(o)->SetSize({2, 2, 2});
         },
         4},
        {"its field written as scene files and the drive protocol's set write it",
         [&](SceneObject& o) {
             // Writes through the reflected field and not through SetSize, so noticing a change
             // cannot depend on the setter alone.
             box(o)->type().FindField("size")->Read(box(o), Json::array({2, 2, 2}), DefaultValueContext());
         },
         4},
        {"its trigger flag", [&](SceneObject& o) { box(o)->SetIsTrigger(true); }, 0},
        {"its transform's scale",
         [&](SceneObject& o) {
             o.transform().SetLocalScale({2, 2, 2});
         },
         4},
        {"set and set back before the step",
         [&](SceneObject& o) {
             // Two changes before one step cancel out; the shape in the world must match the last
             // value, not the 2 m in between.
             box(o)->SetSize({2, 2, 2});
             box(o)->SetSize({1, 1, 1});
         },
         4.5f},
        {"set while disabled, then enabled",
         [&](SceneObject& o) {
             // The size changes while the collider is disabled, so enabling it must bring it back
             // with the new size and not the one it had when it left.
             box(o)->SetEnabled(false);
             box(o)->SetSize({2, 2, 2});
             box(o)->SetEnabled(true);
         },
         4},
        {"set, then the object cloned in its place and the original destroyed",
         [&](SceneObject& o) {
             // No step has taken the new size in when the clone is made, so the clone must carry
             // the 2 m over and get a shape from it. Cloning comes first because it needs the
             // original.
             box(o)->SetSize({2, 2, 2});
             world.runtime().Instantiate(o);
             world.runtime().Destroy(&o);
         },
         4},
    };
    // The whole list runs for a static box and for one on a body, since a change has to reach the
    // shape in both setups.
    for (bool onBody : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (onBody ? ", on a body" : ", static"));
            SceneObject& o = world.Create("Shape");
            // The tag lets the clean-up find whatever is left, which in the clone case is a
            // different object from `o`.
            o.tag = "Shape";
            world.Add<BoxCollider>(o);
            if (onBody) {
                auto& body = world.Add<RigidBody>(o);
                // Kinematic and without gravity, the body holds the box in place, so a different
                // distance can only come from the case's change.
                body.isKinematic = true;
                body.useGravity = false;
            }
            world.Step(1);
            auto hit = Physics::Raycast({-5, 0, 0}, {1, 0, 0});
            ASSERT_TRUE(hit);
            EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
            c.change(o);
            world.Step(1);
            hit = Physics::Raycast({-5, 0, 0}, {1, 0, 0});
            // This ray passes through triggers, so the trigger case, with `after` at 0, expects no
            // hit. The distance is read only where a hit exists.
            EXPECT_EQ(hit.has_value(), c.after > 0);
            if (hit && c.after > 0) {
                EXPECT_NEAR(hit->distance, c.after, 1e-3f);
            }
            // Goes by the tag because `o` may already have been destroyed by the case.
            for (SceneObject* left : SceneObject::FindGameObjectsWithTag("Shape"))
                world.runtime().Destroy(left);
            world.Step(1);
        }
    }
}

TEST_F(ColliderTest, CollisionMeshFilesLoadOrSayWhatIsWrong) {
    const std::string dir = ::testing::TempDir() + "collision_meshes";
    std::filesystem::create_directories(dir);
    struct Case {
        const char* text;
        const char* error;  // null: loads
    };
    // Each bad file has one thing wrong: index 2 with only two vertices, two indices where a
    // multiple of three is needed, a vertex of two numbers, and text that does not parse.
    const Case cases[] = {
        {R"({"vertices": [[0, 0, 0], [0, 1, 0], [1, 0, 0]], "triangles": [0, 1, 2]})", nullptr},
        {R"({"vertices": [[0, 0, 0], [0, 1, 0]], "triangles": [0, 1, 2]})", "names no vertex"},
        {R"({"vertices": [[0, 0, 0], [0, 1, 0], [1, 0, 0]], "triangles": [0, 1]})", "whole triangles"},
        {R"({"vertices": [[0, 0]], "triangles": []})", "[x, y, z]"},
        {R"(not json)", "JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The same path is rewritten for each case, so Load has to read the file anew; a result
        // remembered by path would make the second case fail.
        const std::string path = dir + "/mesh.json";
        std::ofstream(path) << c.text;
        std::string error;
        // The cast gives null both when Load failed and when it returned something other than a
        // CollisionMesh, so one check covers both.
        auto mesh = std::dynamic_pointer_cast<CollisionMesh>(CollisionMesh::Load(path, error));
        EXPECT_EQ(mesh != nullptr, c.error == nullptr);
        if (c.error) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        } else {
            EXPECT_EQ(mesh->triangleCount(), 1);
        }
    }
}

TEST_F(ColliderTest, SceneFilesSetEveryPhysicsField) {
    // The scene text names component types as strings, so they must be registered before the
    // loader reads it.
    RegisterEnginePhysics(TypeRegistry::Instance());
    const char* scene = R"({"name": "Garage", "objects": [
        {"name": "Crate", "components": [
            {"type": "BoxCollider", "fields": {"center": [0, 1, 0], "size": [2, 2, 2], "isTrigger": true}},
            {"type": "RigidBody", "fields": {"mass": 5, "isKinematic": true, "useGravity": false, "drag": 1,
                                             "angularDrag": 0.5, "constraints": ["FreezePositionY", "FreezeRotation"]}}]},
        {"name": "Frozen", "components": [{"type": "RigidBody", "fields": {"constraints": "FreezeAll"}},
                                          {"type": "SphereCollider", "fields": {"radius": 2}}]},
        {"name": "Player", "components": [
            {"type": "CharacterMover", "fields": {"center": [0, 1, 0], "radius": 0.3, "height": 1.8,
                                                  "stepOffset": 0.4, "slopeLimit": 50}},
            {"type": "CapsuleCollider", "fields": {"radius": 0.25, "height": 1.5, "direction": 2}}]},
        {"name": "Wheel", "components": [{"type": "WheelCollider", "fields": {"center": [0, 0.1, 0],
            "radius": 0.4, "suspensionDistance": 0.2, "mass": 15}}]},
        {"name": "Hill", "components": [{"type": "TerrainCollider", "fields": {"size": [10, 2, 10],
            "heights": [0, 0, 1, 1, 0, 0], "columns": 2}}]}
    ]})";
    TemplateCache templates;
    SceneLoader loader(world.runtime(), HH_CONTENT_DIR, templates);
    auto result = loader.LoadText(scene, "garage.json", "", 0);
    ASSERT_TRUE(result.scene) << result.error;
    // The loaded scene is handed over here and becomes the active one, before the lookups by name
    // below.
    world.runtime().SwapActiveScene(std::move(result.scene));

    auto* crate = SceneObject::Find("Crate");
    ASSERT_TRUE(crate);
    auto* box = crate->GetComponent<BoxCollider>();
    ExpectNear(box->center(), {0, 1, 0}, 1e-3f);
    ExpectNear(box->size(), {2, 2, 2}, 1e-3f);
    EXPECT_TRUE(box->isTrigger());
    auto* body = crate->GetComponent<RigidBody>();
    EXPECT_EQ(body->mass, 5);
    EXPECT_TRUE(body->isKinematic);
    EXPECT_FALSE(body->useGravity);
    EXPECT_EQ(body->drag, 1);
    EXPECT_EQ(body->angularDrag, 0.5f);
    // Names in a list are combined into one set of flags; a single string, as on the Frozen
    // object, is accepted too.
    EXPECT_EQ(body->constraints,
              RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    EXPECT_EQ(SceneObject::Find("Frozen")->GetComponent<RigidBody>()->constraints,
              RigidbodyConstraints::FreezeAll);
    auto* mover = SceneObject::Find("Player")->GetComponent<CharacterMover>();
    EXPECT_EQ(mover->radius(), 0.3f);
    EXPECT_EQ(mover->height(), 1.8f);
    EXPECT_EQ(mover->stepOffset, 0.4f);
    EXPECT_EQ(mover->slopeLimit, 50);
    EXPECT_EQ(SceneObject::Find("Player")->GetComponent<CapsuleCollider>()->direction(), 2);
    auto* wheel = SceneObject::Find("Wheel")->GetComponent<WheelCollider>();
    EXPECT_EQ(wheel->radius, 0.4f);
    EXPECT_EQ(wheel->suspensionDistance, 0.2f);
    EXPECT_EQ(wheel->mass, 15);
    auto* hill = SceneObject::Find("Hill")->GetComponent<TerrainCollider>();
    EXPECT_EQ(hill->columns(), 2);
    // The file gives no row count: six heights in 2 columns make 3 rows.
    EXPECT_EQ(hill->rows(), 3);
    EXPECT_TRUE(hill->valid());

    // Constraints read back as written, and a wrong name is an error naming the field.
    ValueContext& ctx = DefaultValueContext();
    EXPECT_EQ(FieldCodec<RigidbodyConstraints>::Write(RigidbodyConstraints::None, ctx), "None");
    // FreezeRotation covers three flags and is written as the three axis names, so the list is
    // longer than the one in the scene text but means the same value.
    EXPECT_EQ(FieldCodec<RigidbodyConstraints>::Write(body->constraints, ctx),
              Json::array({"FreezePositionY", "FreezeRotationX", "FreezeRotationY", "FreezeRotationZ"}));
    auto bad = loader.LoadText(R"({"objects": [{"name": "X", "components": [
        {"type": "RigidBody", "fields": {"constraints": ["FreezeUp"]}}]}]})",
                               "bad.json", "", 0);
    // One bad field rejects the whole scene; no partly filled one is handed back.
    EXPECT_FALSE(bad.scene);
    EXPECT_NE(bad.error.find("constraints"), std::string::npos) << bad.error;
}

}  // namespace
}  // namespace hh
