/*
 * Checks how rigid bodies move: settling on a floor, forces and torques, frozen axes, drag,
 * kinematic pushing, teleporting and the centre of mass. The tests build small scenes through the
 * shared scene helpers, set a body's fields, step the world and compare transforms and velocities
 * with hand-worked values. A frame is one 0.02 s physics step, so 50 steps make one second, and
 * the expected numbers rest on that.
 */
#include "engine/physics/RigidBody.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/MathUtil.h"
#include "engine/physics/CapsuleCollider.h"
#include "tests/engine/physics/PhysicsTestScene.h"

namespace hh {
namespace {

using test::ExpectNear;

class RigidBodyTest : public ::testing::Test, public test::PhysicsScene {};

TEST_F(RigidBodyTest, FallingBodiesComeToRestOnTheFloor) {
    Floor();
    SceneObject& box = world.Create("Box");
    box.transform().SetPosition({-4, 3, 0});
    world.Add<BoxCollider>(box).SetSize({1, 0.4f, 1});
    world.Add<RigidBody>(box);
    SceneObject& ball = Ball("Ball", {0, 5, 0}, 0.3f);
    SceneObject& pill = world.Create("Capsule");
    pill.transform().SetPosition({4, 2, 0});
    world.Add<CapsuleCollider>(pill);  // upright, 2 m, its foot at 1 m over the floor
    // With rotation frozen the capsule cannot topple, which would change its resting height.
    world.Add<RigidBody>(pill).constraints = RigidbodyConstraints::FreezeRotation;
    // 4 s: the longest fall, the ball's 4.7 m, takes about 1 s, leaving the rest for settling.
    world.Step(200);
    ExpectNear(box.transform().position(), {-4, 0.2f, 0}, 0.02f);
    ExpectNear(ball.transform().position(), {0, 0.3f, 0}, 0.02f);
    ExpectNear(pill.transform().position(), {4, 1, 0}, 0.02f);
    EXPECT_NEAR(glm::length(ball.GetComponent<RigidBody>()->velocity()), 0, 0.05f);
}

TEST_F(RigidBodyTest, ForceModesChangeTheVelocityAsTheirUnitsSay) {
    struct Case {
        ForceMode mode;
        Vector3 amount;
        bool immediate;    // the velocity changes at once, not over the step
        Vector3 velocity;  // after one 0.02 s step, for a 2 kg body
    };
    const Case cases[] = {
        {ForceMode::Impulse, {4, 0, 0}, true, {2, 0, 0}},         // J / m
        {ForceMode::VelocityChange, {0, 0, 3}, true, {0, 0, 3}},  // whatever the mass
        {ForceMode::Force, {100, 0, 0}, false, {1, 0, 0}},        // F / m x dt
        {ForceMode::Acceleration, {0, 50, 0}, false, {0, 1, 0}},  // a x dt
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        SceneObject& o = Ball("Body", {0, 0, 0}, 0.5f, 2);
        auto& body = *o.GetComponent<RigidBody>();
        body.useGravity = false;
        world.Step(1);
        body.AddForce(c.amount, c.mode);
        // The impulse must show before a step runs: 4 / 2 kg = 2 m/s. The Force row is read after
        // the step instead: 100 / 2 x 0.02 = 1 m/s.
        if (c.immediate) ExpectNear(body.velocity(), c.velocity, 1e-3f);
        world.Step(1);
        ExpectNear(body.velocity(), c.velocity, 1e-3f);
        // The new velocity already moves the body in the same step, for the Force row 1 x 0.02 =
        // 0.02 m.
        ExpectNear(o.transform().position(), c.velocity * 0.02f, 1e-3f);
        world.runtime().Destroy(&o);
        // Destruction completes during a frame, so this step clears the origin before the next
        // case puts its ball there.
        world.Step(1);
    }
}

TEST_F(RigidBodyTest, RelativeForcesAndTorquesTurnWithTheBody) {
    SceneObject& o = Ball("Body", {0, 0, 0});
    o.transform().SetEulerAngles({0, 90, 0});  // forward is +x
    auto& body = *o.GetComponent<RigidBody>();
    body.useGravity = false;
    body.angularDrag = 0;
    body.AddRelativeForce({0, 0, 2}, ForceMode::VelocityChange);
    ExpectNear(body.velocity(), {2, 0, 0}, 1e-3f);
    // The body's own z axis now points along world x, so the spin appears about x. No step runs in
    // this test; the changes are read back at once.
    body.AddRelativeTorque({0, 0, 1}, ForceMode::VelocityChange);
    ExpectNear(body.angularVelocity(), {1, 0, 0}, 1e-3f);
    body.AddTorque({0, 1, 0}, ForceMode::VelocityChange);
    ExpectNear(body.angularVelocity(), {1, 1, 0}, 1e-3f);
}

TEST_F(RigidBodyTest, ConstraintsHoldTheFrozenAxes) {
    struct Case {
        RigidbodyConstraints constraints;
        bool moves, turns, falls;
    };
    using C = RigidbodyConstraints;
    const Case cases[] = {
        {C::FreezeAll, false, false, false},
        {C::FreezePosition, false, true, false},
        {C::FreezeRotation, true, false, true},
        {C::FreezePositionY, true, true, false},
        {C::None, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.constraints));
        SceneObject& o = world.Create("Crate");
        o.transform().SetPosition({0, 10, 0});
        world.Add<BoxCollider>(o);
        auto& body = world.Add<RigidBody>(o);
        body.constraints = c.constraints;
        world.Step(1);
        body.SetVelocity({1, 0, 0});
        body.SetAngularVelocity({0, 0, 2});
        body.AddForce({0, 0, 10});
        // Half a second separates free from frozen: about 0.5 m along x, over 1 m of fall, and
        // about 1 rad of turn, which takes the dot product of the up axes from 1 to near 0.54.
        world.Step(25);
        const Vector3 p = o.transform().position();
        EXPECT_EQ(std::abs(p.x) > 0.1f, c.moves);
        EXPECT_EQ(p.y < 9.9f, c.falls);
        EXPECT_EQ(std::abs(glm::dot(o.transform().up(), Vector3(0, 1, 0)) - 1) > 1e-3f, c.turns);
        // Reached for FreezeAll alone, and the one place where the push along z is judged.
        if (!c.moves && !c.turns) ExpectNear(p, {0, 10, 0}, 1e-5f);
        world.runtime().Destroy(&o);
        world.Step(1);
    }
}

TEST_F(RigidBodyTest, DragTakesItsShareOfTheVelocityEveryStep) {
    SceneObject& o = Ball("Body", {0, 0, 0});
    auto& body = *o.GetComponent<RigidBody>();
    body.useGravity = false;
    body.drag = 2;
    body.SetVelocity({10, 0, 0});
    world.Step(50);
    // Each step keeps 1 - 2 x 0.02 = 0.96 of the speed, leaving about 1.30 m/s. Smooth exponential
    // decay would leave about 1.35, just outside the tolerance.
    EXPECT_NEAR(body.velocity().x, 10 * std::pow(1 - 2 * 0.02f, 50), 0.05f);
}

TEST_F(RigidBodyTest, KinematicBodiesGoWhereToldAndPushDynamicOnes) {
    Floor();
    SceneObject& pusher = Box("Pusher", {-2, 0.5f, 0}, {1, 1, 1});
    auto& kinematic = world.Add<RigidBody>(pusher);
    kinematic.isKinematic = true;
    SceneObject& crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1});
    world.Add<RigidBody>(crate);
    world.Step(10);
    for (int i = 1; i <= 50; ++i) {
        // Targets are absolute, 0.04 m apart, so the pusher travels at 2 m/s and closes the 1 m
        // gap to the crate halfway through.
        kinematic.MovePosition({-2 + 0.04f * static_cast<float>(i), 0.5f, 0});
        world.Step(1);
    }
    ExpectNear(pusher.transform().position(), {0, 0.5f, 0}, 1e-4f);
    // The pusher's front face ends at x = 0.5, so the 1 m crate's centre must be near 1 or beyond.
    EXPECT_GT(crate.transform().position().x, 0.9f);  // shoved ahead of the pusher
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);
    // Forces do not move a kinematic body.
    kinematic.AddForce({0, 1000, 0}, ForceMode::Impulse);
    world.Step(5);
    ExpectNear(pusher.transform().position(), {0, 0.5f, 0}, 1e-4f);
}

TEST_F(RigidBodyTest, SettingTheTransformTeleportsAndGravityCanBeSwitched) {
    SceneObject& o = Ball("Body", {0, 0, 0});
    auto& body = *o.GetComponent<RigidBody>();
    body.useGravity = false;
    world.Step(10);
    ExpectNear(o.transform().position(), {0, 0, 0}, 1e-3f);
    o.transform().SetPosition({5, 5, 5});
    world.Step(1);
    ExpectNear(o.transform().position(), {5, 5, 5}, 1e-3f);
    body.useGravity = true;
    world.Step(50);  // 1 s: 4.9 m, and a little more for the steps
    // Velocity grows before position moves, so step k falls k x g x dt², and the sum is 5.003 m.
    // The continuous formula gives 4.905 m, which the tolerance would reject.
    EXPECT_NEAR(o.transform().position().y, 5 - 9.81f * 0.02f * 0.02f * (50 * 51 / 2), 0.01f);
}

TEST_F(RigidBodyTest, TheCentreOfMassFollowsTheColliders) {
    SceneObject& root = world.Create("Lever");
    auto& body = world.Add<RigidBody>(root);
    body.useGravity = false;
    body.angularDrag = 0;
    SceneObject& weight = world.Create("Weight", &root);
    weight.transform().SetLocalPosition({2, 0, 0});
    world.Add<SphereCollider>(weight);
    // The root has no collider, so the child sphere alone sets the centre, and it is read before
    // any step.
    ExpectNear(body.centerOfMass(), {2, 0, 0}, 1e-3f);
    ExpectNear(body.worldCenterOfMass(), {2, 0, 0}, 1e-3f);
    // Spinning about its centre of mass, the root swings round it.
    body.SetAngularVelocity({0, glm::pi<float>(), 0});
    world.Step(50);  // half a turn
    // The weight sits on the pivot and stays put while the root swings from x = 0 to 4. Turning
    // about the root's origin would carry the weight to x = -2.
    ExpectNear(weight.transform().position(), {2, 0, 0}, 0.02f);
    ExpectNear(root.transform().position(), {4, 0, 0}, 0.02f);
}

}  // namespace
}  // namespace hh
