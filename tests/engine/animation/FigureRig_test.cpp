/*
 * Checks how a rig turns the joints of a simple figure to suit the state its animation controller
 * is in. The fixture builds the controller from JSON, a tree of joints below it and a list of
 * poses, each matched to a state by name and layer. Tests set parameters or play states, step the
 * world, then read joint angles and the height of the hips. The last test builds a second figure
 * with no controller above it, whose joints must stay as they were set.
 */
#include "engine/animation/FigureRig.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/animation/AnimationController.h"
#include "engine/animation/RegisterEngineAnimation.h"
#include "engine/core/TypeRegistry.h"
#include "tests/support/World.h"

namespace hh {
namespace {

// Punch lasts 1 s and leaves for Idle at exit time 1, so a blow ends without further input. Dance
// and NoRifle get no pose in the fixture: the first tests the fallback to Idle, the second leaves
// the arms to the base layer until AimRifle is played.
constexpr const char* kFigureController = R"({
    "parameters": [{"name": "walk", "type": "bool"}, {"name": "punch", "type": "trigger"}],
    "layers": [
        {"states": [{"name": "Idle", "loop": true}, {"name": "Walk", "length": 1, "loop": true},
                    {"name": "Crouch", "loop": true}, {"name": "Dance", "loop": true}, {"name": "Punch", "length": 1}],
         "transitions": [
             {"from": "Any", "to": "Punch", "conditions": [{"param": "punch", "mode": "if"}]},
             {"from": "Idle", "to": "Walk", "conditions": [{"param": "walk", "mode": "if"}]},
             {"from": "Punch", "to": "Idle", "hasExitTime": true, "exitTime": 1}]},
        {"name": "Rifle Layer", "weight": 1,
         "states": [{"name": "NoRifle", "loop": true}, {"name": "AimRifle", "loop": true}]}]})";

// A figure whose controller sits on its parent, as on the neighbour and the adventure character:
// the hips carry the legs and the torso, the torso the arms.
struct FigureRigTest : ::testing::Test {
    FigureRigTest() {
        RegisterEngineAnimation(TypeRegistry::Instance());
        std::string error;
        anim.SetController(AnimatorControllerAsset::FromJson(Json::parse(kFigureController), error));
        EXPECT_EQ(error, "");
        rig.hips = &world.Create("Hips", &figure).transform();
        // The height at rest. Drops are taken from it: Crouch ends at 0.95 - 0.45 = 0.5, and a
        // state without a drop returns to 0.95.
        rig.hips->SetLocalPosition({0, 0.95f, 0});
        SceneObject& hips = rig.hips->gameObject();
        rig.torso = &world.Create("Torso", &hips).transform();
        rig.leftLeg = &world.Create("LeftLeg", &hips).transform();
        rig.rightLeg = &world.Create("RightLeg", &hips).transform();
        rig.leftArm = &world.Create("LeftArm", &rig.torso->gameObject()).transform();
        rig.rightArm = &world.Create("RightArm", &rig.torso->gameObject()).transform();
        FigurePose idle{.state = "Idle", .leftArmDegrees = 5, .rightArmDegrees = 5};
        FigurePose walk{.state = "Walk", .armSwingDegrees = 20, .legSwingDegrees = 30, .torsoLeanDegrees = 5};
        FigurePose crouch{
            .state = "Crouch", .leftLegDegrees = 70, .rightLegDegrees = 70, .hipsDropMetres = 0.45f};
        FigurePose punch{.state = "Punch", .rightArmRaiseDegrees = 100};
        FigurePose aim{.state = "AimRifle", .layer = 1, .leftArmDegrees = 85, .rightArmDegrees = 90};
        rig.poses = {idle, walk, crouch, punch, aim};
        // No easing, so a test can read a pose within a couple of frames of changing state. The
        // blend test sets its own time.
        rig.blendSeconds = 0;
        world.Step();
    }
    // Degrees the joint is turned forward, as a limb hanging down reads it.
    static float Forward(const Ref<Transform>& limb) {
        // A forward turn is negative about x and is read back as an angle just below 360: 355
        // gives 360 - 355 = 5 forward, while 30 gives -30, which is backward.
        const float x = limb->localEulerAngles().x;
        return x > 180 ? 360 - x : -x;
    }

    test::World world;
    // The members below build on one another: the controller goes on this object, the figure under
    // it and the rig on the figure. Keep them in this order.
    SceneObject& owner = world.Create("Neighbour");
    AnimationController& anim = world.Add<AnimationController>(owner);
    SceneObject& figure = world.Create("Figure", &owner);
    FigureRig& rig = world.Add<FigureRig>(figure);
};

TEST_F(FigureRigTest, TheLimbsTakeThePoseOfThePlayingState) {
    world.Step(2);
    EXPECT_NEAR(Forward(rig.leftArm), 5, 0.01f) << "Idle's arms";

    // A quarter into the walk's loop the legs swing widest apart and each arm against its leg.
    anim.SetBool("walk", true);
    world.Advance(0.25);
    // The loop is 1 s long, so 0.25 s is where the 30 degree swing peaks. Near a peak the angle
    // changes slowly, and the margin of 3 absorbs a frame of difference.
    EXPECT_NEAR(Forward(rig.leftLeg), 30, 3);
    EXPECT_NEAR(Forward(rig.rightLeg), -Forward(rig.leftLeg), 0.5f);
    EXPECT_LT(Forward(rig.leftArm), 0);
    EXPECT_NEAR(rig.torso->localEulerAngles().x, 5, 0.01f) << "the body leans forward, a positive turn";

    // The walk parameter is still set, but only Idle has a transition on it, so Crouch, and Dance
    // after it, hold their state.
    anim.Play("Crouch");
    world.Step(2);
    EXPECT_NEAR(rig.hips->localPosition().y, 0.95f - 0.45f, 1e-4f);
    EXPECT_NEAR(Forward(rig.leftLeg), 70, 0.01f);

    // A state without a pose stands as Idle.
    anim.Play("Dance");
    world.Step(2);
    EXPECT_NEAR(rig.hips->localPosition().y, 0.95f, 1e-5f);
    EXPECT_NEAR(Forward(rig.rightArm), 5, 0.01f);
}

TEST_F(FigureRigTest, APunchRaisesTheRightArmOnceOverTheBlow) {
    anim.SetTrigger("punch");
    world.Advance(0.5);  // the middle of the blow
    // The raise climbs to its 100 degrees at half of the 1 s state and falls again after that.
    EXPECT_NEAR(rig.rightArmAngle(), 100, 3);
    // This makes 1.5 s in all, past the end of the blow at 1 s, so the arm is back at Idle's 5
    // degrees.
    world.Advance(1);
    EXPECT_NEAR(rig.rightArmAngle(), 5, 1) << "back down to Idle's once the blow has played";
}

TEST_F(FigureRigTest, AHigherLayerHoldsTheArmsByItsWeight) {
    // The layer given here has to match the layer of the AimRifle pose, which is 1.
    anim.Play("AimRifle", 1);
    for (const float weight : {1.0f, 0.5f, 0.0f}) {
        anim.SetLayerWeight(1, weight);
        world.Step(2);
        // The layer blends from Idle's 5 degrees towards its own 90: weight 1 gives 90, 0.5 gives
        // 47.5 and 0 leaves 5.
        EXPECT_NEAR(Forward(rig.rightArm), 5 + (90 - 5) * weight, 0.1f) << weight;
    }
}

TEST_F(FigureRigTest, ANewPoseIsEasedIntoOverTheBlendTime) {
    rig.blendSeconds = 0.15f;
    anim.Play("Crouch");
    world.Step();
    // One frame is a ninth of the 0.15 s blend, and an even ramp would have dropped about 0.05 m
    // by now. The bounds ask only that the drop has begun and is less than half done.
    const float early = rig.hipsDrop();
    EXPECT_GT(early, 0.0f);
    EXPECT_LT(early, 0.2f) << "not at once";
    world.Advance(1);
    EXPECT_NEAR(rig.hipsDrop(), 0.45f, 0.01f);
}

TEST_F(FigureRigTest, WithoutAControllerTheJointsAreLeftToWhateverKeysThem) {
    SceneObject& loose = world.Create("CutsceneFigure");
    FigureRig& standIn = world.Add<FigureRig>(loose);
    standIn.leftLeg = &world.Create("LeftLeg", &loose).transform();
    // The same poses as the working rig, so the missing controller is the only reason for the leg
    // to stay put.
    standIn.poses = rig.poses;
    standIn.leftLeg->SetLocalEulerAngles({40, 0, 0});
    world.Advance(0.5);
    EXPECT_NEAR(standIn.leftLeg->localEulerAngles().x, 40, 0.01f);
}

}  // namespace
}  // namespace hh
