#include "engine/animation/FigureRig.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/animation/AnimationController.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace hh {

void FigurePose::Describe(RecordInfo<FigurePose>& r) {
    r.Field("state", &FigurePose::state)
        .Field("layer", &FigurePose::layer)
        .Field("leftArmDegrees", &FigurePose::leftArmDegrees)
        .Field("rightArmDegrees", &FigurePose::rightArmDegrees)
        .Field("leftLegDegrees", &FigurePose::leftLegDegrees)
        .Field("rightLegDegrees", &FigurePose::rightLegDegrees)
        .Field("armSwingDegrees", &FigurePose::armSwingDegrees)
        .Field("legSwingDegrees", &FigurePose::legSwingDegrees)
        .Field("cyclesPerLoop", &FigurePose::cyclesPerLoop)
        .Field("armsTogether", &FigurePose::armsTogether)
        .Field("rightArmRaiseDegrees", &FigurePose::rightArmRaiseDegrees)
        .Field("torsoLeanDegrees", &FigurePose::torsoLeanDegrees)
        .Field("hipsDropMetres", &FigurePose::hipsDropMetres)
        .Field("bobMetres", &FigurePose::bobMetres);
}

void FigureRig::Describe(TypeInfo<FigureRig>& t) {
    using Self = FigureRig;
    t.Field("animator", &Self::animator)
        .Field("hips", &Self::hips)
        .Field("torso", &Self::torso)
        .Field("leftArm", &Self::leftArm)
        .Field("rightArm", &Self::rightArm)
        .Field("leftLeg", &Self::leftLeg)
        .Field("rightLeg", &Self::rightLeg)
        .Field("poses", &Self::poses)
        .Field("blendSeconds", &Self::blendSeconds)
        .ReadOnly("leftArmAngle", &Self::leftArmAngle)
        .ReadOnly("rightArmAngle", &Self::rightArmAngle)
        .ReadOnly("leftLegAngle", &Self::leftLegAngle)
        .ReadOnly("rightLegAngle", &Self::rightLegAngle)
        .ReadOnly("torsoAngle", &Self::torsoAngle)
        .ReadOnly("hipsDrop", &Self::hipsDrop);
}

void FigureRig::Start() {
    if (!animator) animator = gameObject().GetComponentInParent<AnimationController>();
    if (hips) hipsRest_ = hips->localPosition();
}

const FigurePose* FigureRig::PoseFor(int layer, const std::string& state) const {
    for (const FigurePose& pose : poses)
        if (pose.layer == layer && pose.state == state) return &pose;
    return nullptr;
}

FigureRig::Angles FigureRig::Target() const {
    Angles a;
    const AnimationController& anim = *animator;
    const FigurePose* pose = PoseFor(0, anim.GetCurrentStateName(0));
    if (!pose) pose = PoseFor(0, "Idle");
    if (pose) {
        const AnimatorStateInfo info = anim.GetCurrentAnimatorStateInfo(0);
        const float phase = 2 * std::numbers::pi_v<float> * pose->cyclesPerLoop * info.normalizedTime;
        const float swing = std::sin(phase);
        a.leftLeg = pose->leftLegDegrees + pose->legSwingDegrees * swing;
        a.rightLeg = pose->rightLegDegrees - pose->legSwingDegrees * swing;
        a.leftArm = pose->leftArmDegrees + pose->armSwingDegrees * (pose->armsTogether ? swing : -swing);
        a.rightArm = pose->rightArmDegrees + pose->armSwingDegrees * swing;
        // A blow runs once: up and back down over one pass of a clip that does not loop.
        const float once = info.loop ? info.normalizedTime - std::floor(info.normalizedTime)
                                     : std::clamp(info.normalizedTime, 0.0f, 1.0f);
        a.rightArm += pose->rightArmRaiseDegrees * std::sin(std::numbers::pi_v<float> * once);
        a.torso = pose->torsoLeanDegrees;
        // Two steps to a stride: the body is highest as the legs pass each other.
        a.drop = pose->hipsDropMetres - pose->bobMetres * std::abs(std::cos(phase));
    }
    // Arms held by the layers above, each over what is below it by its weight.
    for (int layer = 1; layer < anim.layerCount(); ++layer) {
        const FigurePose* arms = PoseFor(layer, anim.GetCurrentStateName(layer));
        if (!arms) continue;
        const float w = std::clamp(anim.GetLayerWeight(layer), 0.0f, 1.0f);
        a.leftArm += (arms->leftArmDegrees - a.leftArm) * w;
        a.rightArm += (arms->rightArmDegrees - a.rightArm) * w;
    }
    return a;
}

void FigureRig::Apply(const Angles& a) {
    // A limb hangs down its joint's -y, so turning it forward is a negative turn about x; the
    // upper body stands up from its joint, so bending it forward is a positive one.
    auto turn = [](const Ref<Transform>& joint, float degrees) {
        if (joint) joint->SetLocalEulerAngles({degrees, 0, 0});
    };
    turn(leftArm, -a.leftArm);
    turn(rightArm, -a.rightArm);
    turn(leftLeg, -a.leftLeg);
    turn(rightLeg, -a.rightLeg);
    turn(torso, a.torso);
    if (hips) hips->SetLocalPosition(hipsRest_ - Vector3(0, a.drop, 0));
}

void FigureRig::Update() {
    // Without a controller the joints are someone else's (a cutscene's clip keys them).
    if (!animator) return;
    const Angles target = Target();
    const float dt = Time::deltaTime;
    // Eases exponentially, so that a pose change mid-stride never snaps the limbs.
    const float k = blendSeconds <= 0 ? 1.0f : 1.0f - std::exp(-dt / blendSeconds);
    auto ease = [k](float& from, float to) { from += (to - from) * k; };
    ease(current_.leftArm, target.leftArm);
    ease(current_.rightArm, target.rightArm);
    ease(current_.leftLeg, target.leftLeg);
    ease(current_.rightLeg, target.rightLeg);
    ease(current_.torso, target.torso);
    ease(current_.drop, target.drop);
    Apply(current_);
}

}  // namespace hh
