/*
 * Drives a four-wheeled car over flat ground and checks its springs, motor, brakes, steering and
 * free-hanging wheels. SetUp builds the ground and the car, then runs 100 steps, so a test begins
 * with the car already at rest on its wheels. The tests set torque or steering on the wheels, step
 * the world, and read the outcome from the car's transform, its body and the wheels.
 */
#include "engine/physics/WheelCollider.h"

#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsTestScene.h"

namespace hh {
namespace {

using test::ExpectNear;

// A 1000 kg car: a 2 x 0.5 x 4 m body with four wheels at its corners, rear-wheel drive.
class WheelColliderTest : public ::testing::Test, public test::PhysicsScene {
protected:
    void SetUp() override {
        Box("Ground", {0, -0.5f, 0}, {400, 1, 400});
        car = &world.Create("Car");
        car->transform().SetPosition({0, 0.9f, 0});
        world.Add<BoxCollider>(*car).SetSize({2, 0.5f, 4});
        body = &world.Add<RigidBody>(*car);
        body->mass = 1000;
        const Vector3 corners[4] = {
            {-0.9f, -0.3f, 1.4f}, {0.9f, -0.3f, 1.4f}, {-0.9f, -0.3f, -1.4f}, {0.9f, -0.3f, -1.4f}};
        // The tests rely on this order: 0 and 1 are the front wheels (z = 1.4), 2 and 3 the rear;
        // even indices sit on the left (x = -0.9).
        for (int i = 0; i < 4; ++i) {
            SceneObject& w = world.Create(i < 2 ? "FrontWheel" : "RearWheel", car);
            w.transform().SetLocalPosition(corners[i]);
            auto& wheel = world.Add<WheelCollider>(w);
            wheel.radius = 0.35f;
            wheel.suspensionDistance = 0.3f;
            wheels[i] = &wheel;
        }
        world.Step(100);  // settle on the springs
    }

    SceneObject* car = nullptr;
    RigidBody* body = nullptr;
    WheelCollider* wheels[4] = {};
};

TEST_F(WheelColliderTest, ACarRestsOnItsSpringsWithoutDrifting) {
    for (WheelCollider* w : wheels) {
        EXPECT_TRUE(w->isGrounded());
        EXPECT_GT(w->compression(), 0.05f);
        EXPECT_LT(w->compression(), 0.95f);
    }
    const Vector3 before = car->transform().position();
    world.Step(100);
    ExpectNear(car->transform().position(), before, 0.01f);
    EXPECT_GT(car->transform().up().y, 0.999f);
    // The body floats on the springs, clear of the floor.
    EXPECT_GT(car->transform().position().y - 0.25f, 0.1f);
}

TEST_F(WheelColliderTest, TwoDrivenWheelsMoveTheCarForwardAndTheBrakesStopIt) {
    wheels[2]->motorTorque = 600;
    wheels[3]->motorTorque = 600;
    world.Step(150);  // 3 s
    const Vector3 p = car->transform().position();
    EXPECT_GT(p.z, 3);  // forward is +z
    EXPECT_NEAR(p.x, 0, 0.1f);
    EXPECT_GT(car->transform().up().y, 0.99f);
    EXPECT_GT(body->velocity().z, 1);
    EXPECT_GT(wheels[0]->rpm(), 10);  // the front wheels roll along

    // The motors are cut first, so the brakes have only the car's motion to overcome.
    wheels[2]->motorTorque = wheels[3]->motorTorque = 0;
    for (WheelCollider* w : wheels) w->brakeTorque = 3000;
    world.Step(150);
    EXPECT_LT(glm::length(body->velocity()), 0.05f);
    EXPECT_NEAR(wheels[2]->rpm(), 0, 1);
}

TEST_F(WheelColliderTest, SteeringTurnsTheCar) {
    wheels[0]->steerAngle = wheels[1]->steerAngle = 20;
    wheels[2]->motorTorque = wheels[3]->motorTorque = 600;
    world.Step(150);
    EXPECT_GT(car->transform().position().x, 0.5f);  // positive steering turns right, to +x
    EXPECT_GT(car->transform().eulerAngles().y, 5);
    // A left turn that reads as, say, 350 degrees would pass the check above; this bound rejects
    // it.
    EXPECT_LT(car->transform().eulerAngles().y, 180);
}

TEST_F(WheelColliderTest, AWheelInTheAirHangsAtFullTravel) {
    car->transform().SetPosition({0, 5, 0});
    // Without gravity or speed the body stays at y = 5, so the wheel's place can be worked out
    // exactly: 5 - 0.3 for its mount - 0.3 of suspension travel = 4.4.
    body->useGravity = false;
    body->SetVelocity({0, 0, 0});
    world.Step(1);
    Vector3 position;
    Quaternion rotation;
    wheels[0]->GetWorldPose(position, rotation);
    EXPECT_FALSE(wheels[0]->isGrounded());
    ExpectNear(position, {-0.9f, 5 - 0.3f - 0.3f, 1.4f}, 0.01f);
    wheels[0]->motorTorque = 50;
    world.Step(10);
    EXPECT_GT(wheels[0]->rpm(), 0);  // spins up freely
}

}  // namespace
}  // namespace hh
