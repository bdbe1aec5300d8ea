/*
 * Poses a figure made of separate limbs from the animation state that is playing, using a table of
 * angles. Each Update finds the row for layer 0's state, turns the state's time into a sine wave,
 * and swings arms and legs around the row's base angles. The rifle layer then pulls the arms
 * toward its own pose by its weight, and the results are written to the transforms. Start must run
 * first, because the hips are placed relative to the rest position it records.
 */
#include "game/gameplay/FigurePose.h"

#include <array>
#include <cmath>
#include <numbers>

#include <glm/common.hpp>

#include "engine/animation/AnimationController.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace hh {

namespace {

using Pose = FigurePose::Pose;

// clang-format off
constexpr std::array kPoses{
    //    state                 lean drop   armL  armR swing  legL  legR swing cycles
    Pose{"Idle",                  0, 0,       5,    5,    0,    0,    0,    0, 1},
    Pose{"Walk",                  5, 0,       0,    0,   30,    0,    0,   30, 1},
    Pose{"Run",                  15, 0,      20,   20,   55,    0,    0,   50, 1},
    Pose{"Stop",                -10, 0.05f,  10,   10,    0,   30,  -10,    0, 1},
    Pose{"WalkBack",             -5, 0,       0,    0,   20,    0,    0,   25, 1},
    Pose{"RunBack",             -10, 0,      10,   10,   40,    0,    0,   40, 1},
    Pose{"StrafeLeft",            0, 0,       5,    5,   10,    0,    0,   20, 1},
    Pose{"StrafeRight",           0, 0,       5,    5,   10,    0,    0,   20, 1},
    Pose{"RunStrafeLeft",        10, 0,      15,   15,   25,    0,    0,   35, 1},
    Pose{"RunStrafeRight",       10, 0,      15,   15,   25,    0,    0,   35, 1},
    Pose{"Crouch",               25, 0.45f,  30,   30,    0,   70,   70,    0, 1},
    Pose{"CrouchWalk",           25, 0.45f,  30,   30,   15,   60,   60,   25, 1},
    Pose{"Jump",                  0, 0,     160,  160,    0,   40,  -10,    0, 1},
    Pose{"VaultUp",              25, 0,      90,   90,    0,   80,   20,    0, 1},
    Pose{"VaultDown",            10, 0,      60,   60,    0,   20,   60,    0, 1},
    Pose{"ClimbUp",               0, 0,     170,  170,   20,   30,   30,   40, 2},
    Pose{"ClimbOver",            30, 0.3f,   90,   90,    0,   70,   20,    0, 1},
    Pose{"KickDoor",            -15, 0,     -30,   30,    0,    0,   95,    0, 1},
    Pose{"SprintSlideToCower",  -30, 0.5f,   40,   40,    0,   80,   80,    0, 1},
    Pose{"Cover",                 5, 0.1f,   45,   45,    0,    5,    5,    0, 1},
    Pose{"GetInCar",              0, 0.35f,  40,   40,    0,   80,   80,    0, 1},
    Pose{"GetInLowCar",          10, 0.45f,  40,   40,    0,   85,   85,    0, 1},
    Pose{"GetOutCar",             0, 0.35f,  30,   30,    0,   80,   60,    0, 1},
    Pose{"Driving",               0, 0.45f,  60,   60,    4,   85,   85,    0, 1},
    Pose{"Gliding",              10, 0,     170,  170,    0,   10,   -5,   10, 1},
    Pose{"ChopTree",             15, 0.05f,  90,   90,   70,   15,  -10,    0, 3, true},
};
// Arms of the rifle layer's states, in its weight over layer 0's.
struct ArmPose {
    std::string_view state;
    // Degrees forward from hanging straight down, as Turn takes them.
    float leftArm, rightArm;
};
constexpr std::array kRiflePoses{ArmPose{"HoldRifle", 50, 35}, ArmPose{"AimRifle", 85, 90}};
// clang-format on

}  // namespace

void FigurePose::Describe(TypeInfo<FigurePose>& t) {
    t.Field("animator", &FigurePose::animator)
        .Field("hips", &FigurePose::hips)
        .Field("spine", &FigurePose::spine)
        .Field("leftArm", &FigurePose::leftArm)
        .Field("rightArm", &FigurePose::rightArm)
        .Field("leftLeg", &FigurePose::leftLeg)
        .Field("rightLeg", &FigurePose::rightLeg)
        .Field("rifleLayer", &FigurePose::rifleLayer);
}

const FigurePose::Pose& FigurePose::PoseOf(std::string_view state) {
    for (const Pose& pose : kPoses)
        if (pose.state == state) return pose;
    // A state without a row takes the first one, so "Idle" has to stay at the top of the table.
    // The returned reference points into that constant table and stays valid.
    return kPoses[0];
}

void FigurePose::Start() {
    // An animator that is already set is kept; otherwise one is searched for up the hierarchy.
    if (!animator) animator = gameObject().GetComponentInParent<AnimationController>();
    if (hips) hipsRest_ = hips->localPosition();
    started_ = true;
}

void FigurePose::Update() {
    // Before Start the hips' rest position is not recorded yet, and posing would move them to a
    // wrong height.
    if (!animator || !started_) return;
    const AnimationController& a = *animator;
    const Pose& pose = PoseOf(a.GetCurrentStateName(0));
    const AnimatorStateInfo info = a.GetCurrentAnimatorStateInfo(0);
    // Runs between -1 and 1, with pose.cycles full swings per unit of normalizedTime. At 0.25
    // "Walk" is at its peak of 1, while "ClimbUp" with 2 cycles is already back at 0.
    const float phase = std::sin(2 * std::numbers::pi_v<float> * pose.cycles * info.normalizedTime);

    // The arms swing against each other unless the row sets armsTogether. At phase 1 "Walk" gives
    // -30 for the left arm and 30 for the right; "ChopTree" gives 90 + 70 = 160 for both.
    float leftArmDegrees = pose.leftArm + pose.armSwing * phase * (pose.armsTogether ? 1.0f : -1.0f);
    float rightArmDegrees = pose.rightArm + pose.armSwing * phase;
    // Layer 0 is the base pose, so a rifleLayer of 0 or less turns the blend off, as does an index
    // the controller does not have.
    if (rifleLayer > 0 && rifleLayer < a.layerCount()) {
        const std::string held = a.GetCurrentStateName(rifleLayer);
        const float weight = a.GetLayerWeight(rifleLayer);
        for (const ArmPose& arms : kRiflePoses) {
            if (arms.state != held) continue;
            // Weight 0 keeps the swinging arm and 1 replaces it. For "Walk" at phase 1 with
            // "HoldRifle" at weight 0.5, the left arm goes from -30 to 10 and the right from 30 to
            // 32.5.
            leftArmDegrees = glm::mix(leftArmDegrees, arms.leftArm, weight);
            rightArmDegrees = glm::mix(rightArmDegrees, arms.rightArm, weight);
        }
    }
    Turn(leftArm.Get(), leftArmDegrees);
    Turn(rightArm.Get(), rightArmDegrees);
    // The legs take opposite signs, and the left leg goes forward as the right arm does, which
    // gives the crossed gait of walking.
    Turn(leftLeg.Get(), pose.leftLeg + pose.legSwing * phase);
    Turn(rightLeg.Get(), pose.rightLeg - pose.legSwing * phase);
    // The spine stands up from its pivot, so a forward lean is the other way about.
    if (spine) spine->SetLocalEulerAngles(Vector3(pose.lean, 0, 0));
    // Measured from the stored rest position rather than the current one, so the drop does not add
    // up over frames. Hips resting at height 1 sit at 0.55 in "Crouch".
    if (hips) hips->SetLocalPosition(hipsRest_ - Vector3(0, pose.hipsDrop, 0));
}

void FigurePose::Turn(Transform* limb, float forwardDegrees) {
    // A limb hangs down from its pivot; turning it about x by a negative angle swings it forward.
    if (limb) limb->SetLocalEulerAngles(Vector3(-forwardDegrees, 0, 0));
}

}  // namespace hh
