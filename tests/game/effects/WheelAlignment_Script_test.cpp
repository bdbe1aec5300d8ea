#include "game/effects/WheelAlignment_Script.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/trigonometric.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/WheelCollider.h"
#include "game/RegisterGame.h"
#include "tests/support/Expect.h"
#include "tests/support/GameRegistered.h"
#include "tests/support/World.h"

namespace hh {
namespace {

using Registered = test::GameRegistered;

// A wheel collider (radius 0.35 m, 0.3 m of travel) on its own mount above a floor whose top is at
// y = 0, and the wheel model that follows it; one physics step a frame.
class WheelAlignmentTest : public ::testing::Test, private Registered {
protected:
    WheelAlignmentTest() {
        floor.transform().SetPosition({0, -0.5f, 0});
        world.Add<BoxCollider>(floor).SetSize({40, 1, 40});
        wheel.radius = 0.35f;
        wheel.suspensionDistance = 0.3f;
        align.CorrespondingCollider = &wheel;
    }

    test::World world{0.02};
    SceneObject& floor = world.Create("Floor");
    SceneObject& mount = world.Create("Mount");
    WheelCollider& wheel = world.Add<WheelCollider>(mount);
    SceneObject& model = world.Create("WheelModel");
    WheelAlignment_Script& align = world.Add<WheelAlignment_Script>(model);
};

TEST_F(WheelAlignmentTest, TheModelRestsOnTheGroundOrHangsAtFullTravel) {
    struct Case {
        float mountHeight;
        float modelHeight;
    };
    // 0.6 m up the ray finds the floor, and the wheel stands on it; 5 m up it hangs 0.3 m down.
    const Case cases[] = {{0.6f, 0.35f}, {0.5f, 0.35f}, {5, 4.7f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mountHeight);
        mount.transform().SetPosition({1, c.mountHeight, 2});
        world.Step(2);
        test::ExpectNear(model.transform().position(), Vector3(1, c.modelHeight, 2), 1e-4f);
    }
}

TEST_F(WheelAlignmentTest, ATanksWheelNeverSteersAndACarsDoes) {
    mount.transform().SetPosition({0, 5, 0});
    for (bool tank : {false, true}) {
        SCOPED_TRACE(tank ? "tank" : "car");
        align.itsTank = tank;
        wheel.steerAngle = 20;
        world.Step();
        EXPECT_EQ(wheel.steerAngle, tank ? 0 : 20);
        const Vector3 forward = model.transform().forward();
        EXPECT_NEAR(glm::degrees(std::atan2(forward.x, forward.z)), tank ? 0 : 20, 1e-3f);
    }
}

TEST_F(WheelAlignmentTest, TheModelSpinsSixDegreesASecondForEachRevolutionAMinute) {
    mount.transform().SetPosition({0, 5, 0});
    wheel.motorTorque = 50;  // spins up freely in the air
    world.Step(10);
    ASSERT_GT(wheel.rpm(), 0);
    const float before = align.RotationValue;
    world.Step();
    EXPECT_NEAR(align.RotationValue, std::fmod(before + wheel.rpm() * 6 * 0.02f, 360.0f), 1e-3f);
    // The model shows the spin it had before this frame's: turned about its axle (x).
    const Vector3 up = model.transform().up();
    EXPECT_NEAR(up.x, 0, 1e-5f);
    EXPECT_NEAR(std::atan2(up.z, up.y),
                std::atan2(std::sin(glm::radians(before)), std::cos(glm::radians(before))), 1e-3f);
}

TEST_F(WheelAlignmentTest, AMissingColliderIsReportedAndSkipped) {
    align.CorrespondingCollider = nullptr;
    world.Step();
    EXPECT_TRUE(world.LogHas("Exception in WheelAlignment_Script.Update"));
}

}  // namespace
}  // namespace hh
