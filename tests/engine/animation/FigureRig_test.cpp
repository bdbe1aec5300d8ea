#include "engine/animation/FigureRig.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/animation/AnimationController.h"
#include "engine/animation/RegisterEngineAnimation.h"
#include "engine/core/TypeRegistry.h"
#include "tests/support/World.h"

namespace hh {
namespace {

constexpr const char* kFigureController = R"({
    "parameters": [{"name": "walk", "type": "bool"}, {"name": "punch", "type": "trigger"}],
    "layers": [{"states": [{"name": "Idle", "loop": true}, {"name": "Walk", "length": 1, "loop": true},
                           {"name": "Punch", "length": 1}],
                "transitions": [
                    {"from": "Any", "to": "Punch", "conditions": [{"param": "punch", "mode": "if"}]},
                    {"from": "Idle", "to": "Walk", "conditions": [{"param": "walk", "mode": "if"}]},
                    {"from": "Punch", "to": "Idle", "hasExitTime": true, "exitTime": 1}]}]})";

// A figure whose controller sits on its parent, as on the neighbour: legs and arms are joints.
struct FigureRigTest : ::testing::Test {
    FigureRigTest() {
        RegisterEngineAnimation(TypeRegistry::Instance());
        std::string error;
        anim.SetController(AnimatorControllerAsset::FromJson(Json::parse(kFigureController), error));
        rig.leftLeg = &world.Create("LeftLeg", &figure).transform();
        rig.rightLeg = &world.Create("RightLeg", &figure).transform();
        rig.rightArm = &world.Create("RightArm", &figure).transform();
        rig.poses = {{"Walk", 30, 20, 1, 0, 5, 0}, {"Punch", 0, 0, 1, 100, 0, 0}};
        rig.blendSeconds = 0;
    }
    test::World world;
    SceneObject& owner = world.Create("Neighbour");
    AnimationController& anim = world.Add<AnimationController>(owner);
    SceneObject& figure = world.Create("Figure", &owner);
    FigureRig& rig = world.Add<FigureRig>(figure);
};

TEST_F(FigureRigTest, AWalkSwingsTheLegsAgainstEachOtherAndAPunchRaisesTheRightArm) {
    world.Step(2);
    EXPECT_FLOAT_EQ(rig.leftLegAngle(), 0) << "Idle has no pose: the figure stands straight";

    anim.SetBool("walk", true);
    world.Advance(0.25);  // a quarter stride: the legs at their widest
    EXPECT_NEAR(rig.leftLegAngle(), 30, 3);
    EXPECT_NEAR(rig.leftLeg->localEulerAngles().x, 360 - 30, 3) << "forward is a negative turn about x";
    EXPECT_NEAR(rig.rightLeg->localEulerAngles().x, 30, 3);

    anim.SetBool("walk", false);
    anim.SetTrigger("punch");
    world.Advance(0.5);  // the middle of the blow
    EXPECT_NEAR(rig.rightArmAngle(), 100, 5);
    world.Advance(1);
    EXPECT_NEAR(rig.rightArmAngle(), 0, 1) << "the arm is down again once the blow has played";
}

TEST_F(FigureRigTest, WithoutAControllerTheJointsAreLeftToWhateverKeysThem) {
    SceneObject& loose = world.Create("CutsceneFigure");
    FigureRig& standIn = world.Add<FigureRig>(loose);
    standIn.leftLeg = &world.Create("LeftLeg", &loose).transform();
    standIn.poses = rig.poses;
    standIn.leftLeg->SetLocalEulerAngles({40, 0, 0});
    world.Advance(0.5);
    EXPECT_NEAR(standIn.leftLeg->localEulerAngles().x, 40, 0.01);
}

}  // namespace
}  // namespace hh
