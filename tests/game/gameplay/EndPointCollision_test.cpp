#include "game/gameplay/EndPointCollision.h"

#include <gtest/gtest.h>

#include "engine/physics/RigidBody.h"
#include "engine/ui/UIImage.h"
#include "tests/game/gameplay/ObjectiveTestWorld.h"

namespace hh {
namespace {

// An end point at the origin with its progress bar, and a car far off: a body on the root
// object, its collider on a child tagged "Vehicle". Every frame is one physics step.
class EndPointCollisionTest : public ::testing::Test, public test::ObjectiveWorld {
protected:
    EndPointCollisionTest() : ObjectiveWorld(1, 0.02) {
        bar = Inactive("ParkingBar");
        image = &world.Add<UIImage>(*bar);
        endPoint = &world.Add<EndPointCollision>(Zone("EndPoint", {0, 0, 0}));
        endPoint->parkingImage = bar;

        car = &world.Create("Car");
        car->transform().SetPosition(kAway);
        body = &world.Add<RigidBody>(*car);
        body->useGravity = false;
        SceneObject& shell = world.Create("Shell", car);
        shell.tag = "Vehicle";
        world.Add<BoxCollider>(shell);
        world.Step();
    }

    void CarTo(Vector3 position) { car->transform().SetPosition(position); }

    // Steps until the level is completed here, at most `limit`; the steps taken, or -1.
    int StepsUntilDone(int limit) {
        for (int i = 1; i <= limit; ++i) {
            world.Step();
            if (endPoint->done()) return i;
        }
        return -1;
    }

    SceneObject* bar = nullptr;
    UIImage* image = nullptr;
    EndPointCollision* endPoint = nullptr;
    SceneObject* car = nullptr;
    RigidBody* body = nullptr;
};

TEST_F(EndPointCollisionTest, ACarParkedTwoSecondsFillsTheBarCompletesOnceAndIsHeld) {
    image->SetFillAmount(0.7f);
    CarTo({0, 0, 0});
    world.Step();
    EXPECT_TRUE(world.LogHas("Enter in endpoint"));
    EXPECT_TRUE(bar->activeSelf());
    EXPECT_FLOAT_EQ(image->fillAmount(), 0) << "entering starts an empty bar";

    world.Step(50);  // one second of stay
    EXPECT_NEAR(image->fillAmount(), 0.5f, 1e-4f);
    EXPECT_NEAR(endPoint->parkedSeconds(), 1, 1e-4f);
    EXPECT_TRUE(world.LogHas("LEVELSUCESSSCHECKKK"));

    // The bar counts to two seconds and then one more step hands the level over.
    const int more = StepsUntilDone(60);
    EXPECT_GE(more, 51);
    EXPECT_LE(more, 52);
    EXPECT_EQ(Completions(), 1);
    EXPECT_TRUE(levelManager->levelcomplete);
    EXPECT_FLOAT_EQ(image->fillAmount(), 1);
    EXPECT_FLOAT_EQ(endPoint->parkedSeconds(), 2);
    EXPECT_FALSE(bar->activeSelf());
    EXPECT_EQ(body->constraints, RigidbodyConstraints::FreezeAll);

    const int checks = LogCount("LEVELSUCESSSCHECKKK");
    world.Advance(3);
    EXPECT_EQ(Completions(), 1);
    EXPECT_EQ(LogCount("LEVELSUCESSSCHECKKK"), checks) << "a finished end point stops counting";
}

TEST_F(EndPointCollisionTest, LeavingEmptiesTheBarSoTheTwoSecondsMustBeOneStay) {
    CarTo({0, 0, 0});
    world.Step(1 + 75);  // entered, then 1.5 s
    EXPECT_NEAR(image->fillAmount(), 0.75f, 1e-4f);

    CarTo(kAway);
    world.Step();
    EXPECT_FLOAT_EQ(image->fillAmount(), 0);
    EXPECT_FLOAT_EQ(endPoint->parkedSeconds(), 0);
    EXPECT_FALSE(bar->activeSelf());

    CarTo({0.5f, 0, 0});
    world.Step(1 + 75);
    EXPECT_FALSE(endPoint->done()) << "3 s in all, but never 2 s at once";
    const int more = StepsUntilDone(60);
    EXPECT_GE(more, 26);
    EXPECT_LE(more, 27);
    EXPECT_EQ(Completions(), 1);
}

TEST_F(EndPointCollisionTest, AWalkingPlayerIsNoVehicle) {
    PlayerTo({0, 0, 0});
    world.Advance(3);
    EXPECT_FALSE(world.LogHas("Enter in endpoint"));
    EXPECT_FALSE(bar->activeSelf());
    EXPECT_FALSE(endPoint->done());
    EXPECT_EQ(Completions(), 0);
}

}  // namespace
}  // namespace hh
