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
        .Field("legSwingDegrees", &FigurePose::legSwingDegrees)
        .Field("armSwingDegrees", &FigurePose::armSwingDegrees)
        .Field("cyclesPerLoop", &FigurePose::cyclesPerLoop)
        .Field("rightArmRaiseDegrees", &FigurePose::rightArmRaiseDegrees)
        .Field("torsoLeanDegrees", &FigurePose::torsoLeanDegrees)
        .Field("bobMetres", &FigurePose::bobMetres);
}

void FigureRig::Describe(TypeInfo<FigureRig>& t) {
    using Self = FigureRig;
    t.Field("animator", &Self::animator)
        .Field("torso", &Self::torso)
        .Field("head", &Self::head)
        .Field("leftArm", &Self::leftArm)
        .Field("rightArm", &Self::rightArm)
        .Field("leftLeg", &Self::leftLeg)
        .Field("rightLeg", &Self::rightLeg)
        .Field("poses", &Self::poses)
        .Field("blendSeconds", &Self::blendSeconds)
        .ReadOnly("leftLegAngle", &Self::leftLegAngle)
        .ReadOnly("rightArmAngle", &Self::rightArmAngle)
        .ReadOnly("torsoAngle", &Self::torsoAngle);
}

void FigureRig::Start() {
    if (!animator) animator = gameObject().GetComponentInParent<AnimationController>();
    if (torso) torsoRestY_ = torso->localPosition().y;
}

const FigurePose* FigureRig::PoseFor(const std::string& state) const {
    for (const FigurePose& pose : poses)
        if (pose.state == state) return &pose;
    return nullptr;
}

FigureRig::Angles FigureRig::Target() const {
    Angles a;
    const FigurePose* pose = PoseFor(animator->GetCurrentStateName(0));
    if (!pose) return a;
    const AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    constexpr float kTau = 2 * std::numbers::pi_v<float>;
    const float phase = info.normalizedTime * pose->cyclesPerLoop * kTau;
    const float swing = std::sin(phase);
    a.leftLeg = pose->legSwingDegrees * swing;
    a.rightLeg = -a.leftLeg;
    a.leftArm = -pose->armSwingDegrees * swing;
    a.rightArm = -a.leftArm;
    // A blow runs once: up and back down over one pass of a clip that does not loop.
    const float once = info.loop ? info.normalizedTime - std::floor(info.normalizedTime)
                                 : std::clamp(info.normalizedTime, 0.0f, 1.0f);
    a.rightArm += pose->rightArmRaiseDegrees * std::sin(std::numbers::pi_v<float> * once);
    a.torso = pose->torsoLeanDegrees;
    // Two steps to a stride: the body is highest as the legs pass each other.
    a.bob = pose->bobMetres * std::abs(std::cos(phase));
    return a;
}

void FigureRig::Apply(const Angles& a) {
    // A limb hangs down its joint's -y, so turning it forward is a negative turn about x.
    auto pitch = [](const Ref<Transform>& joint, float degrees) {
        if (joint) joint->SetLocalEulerAngles({-degrees, 0, 0});
    };
    pitch(leftArm, a.leftArm);
    pitch(rightArm, a.rightArm);
    pitch(leftLeg, a.leftLeg);
    pitch(rightLeg, a.rightLeg);
    if (torso) {
        torso->SetLocalEulerAngles({a.torso, 0, 0});
        Vector3 p = torso->localPosition();
        p.y = torsoRestY_ + a.bob;
        torso->SetLocalPosition(p);
    }
}

void FigureRig::LateUpdate() {
    // Without a controller the joints are someone else's (a cutscene's clip keys them).
    if (!animator) return;
    const Angles target = Target();
    const float dt = Time::deltaTime;
    // Eases exponentially, so a pose change mid-stride never snaps the limbs.
    const float k = blendSeconds <= 0 ? 1.0f : 1.0f - std::exp(-dt / blendSeconds);
    auto ease = [k](float& from, float to) { from += (to - from) * k; };
    ease(current_.leftArm, target.leftArm);
    ease(current_.rightArm, target.rightArm);
    ease(current_.leftLeg, target.leftLeg);
    ease(current_.rightLeg, target.rightLeg);
    ease(current_.torso, target.torso);
    ease(current_.bob, target.bob);
    Apply(current_);
}

}  // namespace hh
