/*
 * Checks the rotation conventions and the parent-child arithmetic of Transform against poses
 * worked out by hand. The first two tests use only the Euler conversions, by turning the forward
 * and up axes; the others build objects in a test world and move, reparent and aim them. Results
 * are compared within small tolerances, since the rotations go through floating-point quaternions.
 */
#include <gtest/gtest.h>

#include "engine/core/MathUtil.h"
#include "engine/core/Runtime.h"
#include "tests/support/Expect.h"
#include "tests/support/World.h"

namespace hh {
namespace {

using test::ExpectNear;

TEST(TransformTest, EulerAnglesComposeZThenXThenY) {
    struct Case {
        Vector3 euler;
        Vector3 forward;
        Vector3 up;
    };
    // For {90, 90, 0}, pitch takes up from +Y to +Z and yaw then takes it to +X. In the other
    // order yaw would leave up alone and it would end at +Z.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}},    {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}},  // yaw right
        {{90, 0, 0}, {0, -1, 0}, {0, 0, 1}},                                       // pitch down
        {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},                                       // roll
        {{90, 90, 0}, {0, -1, 0}, {1, 0, 0}},                                      // pitch applied before yaw
        {{0, 90, 90}, {1, 0, 0}, {0, 0, 1}},                                       // roll before yaw
    };
    for (const auto& c : cases) {
        Quaternion q = EulerToQuaternion(c.euler);
        ExpectNear(q * Vector3(0, 0, 1), c.forward, 1e-4f);
        ExpectNear(q * Vector3(0, 1, 0), c.up, 1e-4f);
    }
}

TEST(TransformTest, EulerReadsBackInRange) {
    // Includes negative angles, more than a full turn, and a pitch of 300 that may come back as
    // another set of angles. So the test compares rotated axes: forward and up together fix a
    // rotation.
    const Vector3 cases[] = {{10, 20, 30}, {-10, -20, -30}, {0, 370, 0},
                             {45, 180, 0}, {89, 45, 0},     {300, 200, 100}};
    for (Vector3 e : cases) {
        Vector3 back = QuaternionToEuler(EulerToQuaternion(e));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0);
            EXPECT_LT(back[i], 360);
        }
        // The same rotation, whichever of its equivalent angle sets came back.
        ExpectNear(EulerToQuaternion(back) * Vector3(0, 0, 1), EulerToQuaternion(e) * Vector3(0, 0, 1),
                   1e-4f);
        ExpectNear(EulerToQuaternion(back) * Vector3(0, 1, 0), EulerToQuaternion(e) * Vector3(0, 1, 0),
                   1e-4f);
    }
}

TEST(TransformTest, HierarchyPosesAndReparenting) {
    test::World world;
    SceneObject& parent = world.Create("Parent");
    SceneObject& child = world.Create("Child", &parent);
    Transform& p = parent.transform();
    Transform& c = child.transform();
    p.SetPosition({10, 0, 0});
    p.SetEulerAngles({0, 90, 0});
    p.SetLocalScale({2, 2, 2});
    c.SetLocalPosition({0, 0, 1});
    // Scale, then rotation, then position: (0, 0, 1) doubles to (0, 0, 2), a yaw of 90 turns it to
    // (2, 0, 0), and adding 10 gives 12.
    ExpectNear(c.position(), {12, 0, 0}, 1e-4f);
    ExpectNear(c.forward(), {1, 0, 0}, 1e-4f);
    ExpectNear(p.InverseTransformPoint(c.position()), {0, 0, 1}, 1e-4f);
    ExpectNear(p.TransformDirection({0, 0, 1}), {1, 0, 0}, 1e-4f);
    EXPECT_NEAR(c.eulerAngles().y, 90, 1e-3);

    // True keeps the world pose, so the parent's scale of 2 moves into the child.
    c.SetParent(nullptr, true);
    ExpectNear(c.position(), {12, 0, 0}, 1e-4f);
    ExpectNear(c.lossyScale(), {2, 2, 2}, 1e-4f);
    // False keeps the local values instead: the 12 now counts from the parent, and the child moves
    // in the world.
    c.SetParent(&p, false);
    ExpectNear(c.localPosition(), {12, 0, 0}, 1e-4f);
    EXPECT_EQ(p.childCount(), 1);

    SceneObject& second = world.Create("Second", &parent);
    EXPECT_EQ(p.GetChild(1), &second.transform());
    c.SetAsLastSibling();
    EXPECT_EQ(p.GetChild(0), &second.transform());
    EXPECT_EQ(p.Find("Child"), &c);
    p.SetParent(&c);  // a parent cannot go under its own child
    EXPECT_EQ(p.parent(), nullptr);
}

TEST(TransformTest, RotateAndLookAt) {
    test::World world;
    Transform& t = world.Create("T").transform();
    t.Rotate({0, 45, 0});
    t.Rotate({0, 45, 0});
    EXPECT_NEAR(t.eulerAngles().y, 90, 1e-3);
    t.SetPosition({0, 0, 0});
    // LookAt takes a point and replaces the rotation, so the yaw of 90 from above has no part in
    // the result.
    t.LookAt(Vector3(0, 0, -5));
    ExpectNear(t.forward(), {0, 0, -1}, 1e-4f);
    EXPECT_NEAR(t.eulerAngles().y, 180, 1e-3);
    t.LookAt(Vector3(3, 0, 0));
    ExpectNear(t.forward(), {1, 0, 0}, 1e-4f);
}

}  // namespace
}  // namespace hh
