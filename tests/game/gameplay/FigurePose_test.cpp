/*
 * Checks that a figure made of pivots takes the pose of the animation state its body is playing.
 * The body carries the AnimationController and the figure below it the FigurePose, which turns the
 * limbs and lowers the hips. The tests play a state, step the world so that the pose is applied,
 * and compare the pivots with FigurePose::PoseOf or with worked angles.
 */
#include "game/gameplay/FigurePose.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/animation/AnimationController.h"
#include "engine/animation/AnimatorControllerAsset.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "game/RegisterGame.h"
#include "tests/support/World.h"

namespace hh {
namespace {

// A figure of pivots under an animated body, whose controller has the states of the table plus a
// rifle layer.
struct FigureWorld {
    FigureWorld() {
        RegisterGame(TypeRegistry::Instance());
        SceneObject& body = world.Create("Body");
        animator = &world.Add<AnimationController>(body);
        std::string error;
        // The order matters: the first state, Idle, is what plays before any Play call, and the
        // rifle layer comes second because the tests address it as layer 1.
        animator->SetController(AnimatorControllerAsset::FromJson(Json::parse(R"({"layers": [
            {"states": [{"name": "Idle", "loop": true}, {"name": "Walk", "loop": true}, {"name": "Crouch", "loop": true},
                        {"name": "Dance", "loop": true}]},
            {"name": "Rifle Layer", "weight": 1,
             "states": [{"name": "NoRifle", "loop": true}, {"name": "AimRifle", "loop": true}]}]})"),
                                                                  error));
        // EXPECT and not ASSERT, since the fatal macros return from the function and cannot be
        // used in a constructor.
        EXPECT_EQ(error, "");
        SceneObject& figure = world.Create("Figure", &body);
        pose = &world.Add<FigurePose>(figure);
        hips = &world.Create("Hips", &figure).transform();
        hips->SetLocalPosition({0, 0.95f, 0});
        // Looping over the addresses of the four members fills each with its own pivot. All hang
        // under the hips, so lowering the hips carries the limbs along.
        for (Transform** limb : {&leftArm, &rightArm, &leftLeg, &rightLeg})
            *limb = &world.Create("Limb", &hips->gameObject()).transform();
        pose->hips = hips;
        pose->leftArm = leftArm;
        pose->rightArm = rightArm;
        pose->leftLeg = leftLeg;
        pose->rightLeg = rightLeg;
        world.Step();
    }
    // Degrees the limb swings forward.
    static float Forward(const Transform* limb) {
        // Angles read back from 0 to 360, and a forward swing is a negative turn about x: 330
        // gives 30 forward, while 20 gives -20, which is backward.
        float x = limb->localEulerAngles().x;
        return x > 180 ? 360 - x : -x;
    }

    test::World world;
    AnimationController* animator = nullptr;
    FigurePose* pose = nullptr;
    Transform* hips = nullptr;
    Transform *leftArm = nullptr, *rightArm = nullptr, *leftLeg = nullptr, *rightLeg = nullptr;
};

TEST(FigurePose, TheLimbsTakeThePoseOfThePlayingState) {
    FigureWorld f;
    f.world.Advance(0.3);
    EXPECT_NEAR(FigureWorld::Forward(f.leftArm), FigurePose::PoseOf("Idle").leftArm, 0.01f);
    EXPECT_NEAR(f.hips->localPosition().y, 0.95f, 1e-5f);

    // A quarter into the walk's loop the legs swing apart and each arm against its leg.
    f.animator->Play("Walk");
    f.world.Advance(0.25);
    const float legL = FigureWorld::Forward(f.leftLeg), legR = FigureWorld::Forward(f.rightLeg);
    EXPECT_GT(legL, 20);
    EXPECT_NEAR(legR, -legL, 0.5f);
    EXPECT_LT(FigureWorld::Forward(f.leftArm), 0);

    f.animator->Play("Crouch");
    f.world.Step(2);
    // The drop is taken from the height the hips had at the start, 0.95.
    EXPECT_NEAR(f.hips->localPosition().y, 0.95f - FigurePose::PoseOf("Crouch").hipsDrop, 1e-4f);

    // A state the table does not know stands as Idle.
    f.animator->Play("Dance");
    f.world.Step(2);
    // Compares addresses: the unknown name yields the very entry of Idle, not a copy with equal
    // values.
    EXPECT_EQ(&FigurePose::PoseOf("Dance"), &FigurePose::PoseOf("Idle"));
    // Back at full height after the crouch, so drops do not add up from one state to the next.
    EXPECT_NEAR(f.hips->localPosition().y, 0.95f, 1e-5f);
}

TEST(FigurePose, TheRifleLayerRaisesTheArmsByItsWeight) {
    FigureWorld f;
    f.animator->Play("AimRifle", 1);
    for (const float weight : {1.0f, 0.5f, 0.0f}) {
        f.animator->SetLayerWeight(1, weight);
        f.world.Step(2);
        // The base layer still plays Idle with the right arm at 5 degrees, and aiming raises it to
        // 90. The weight blends between them: 1 gives 90, 0.5 gives 47.5 and 0 gives 5.
        EXPECT_NEAR(FigureWorld::Forward(f.rightArm), 5 + (90 - 5) * weight, 0.1f) << weight;
    }
}

}  // namespace
}  // namespace hh
