#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Value.h"

namespace hh {

template <class T>
class TypeInfo;
class AnimationController;

// How a figure holds itself while one state of its controller plays. Angles in degrees about the
// joint's own x axis (positive swings a limb forward).
struct FigurePose {
    std::string state;               // the controller state's name
    float legSwingDegrees = 0;       // each leg's swing to either side of hanging straight
    float armSwingDegrees = 0;       // each arm's swing, opposite to the leg on its side
    float cyclesPerLoop = 1;         // strides in one pass of the state's clip
    float rightArmRaiseDegrees = 0;  // a blow: raised and back down once over the clip
    float torsoLeanDegrees = 0;      // forward lean of the whole upper body
    float bobMetres = 0;             // how far the torso rises and falls with each step

    static void Describe(RecordInfo<FigurePose>& r);
};

// Poses a jointed figure from what its animation controller plays, so a walk, a run or a blow
// reads from across a room without clips of its own. Each limb field is the joint of that limb
// (a shoulder or a hip, its mesh a child hanging from it); the rig turns the joints about their
// x axes and sets nothing else on them. A state without a pose stands the figure straight; the
// figure eases into each new pose over `blendSeconds`. Runs after the animation step, in
// LateUpdate. `animator` empty means the nearest controller on the rig's object or a parent; with
// none at all the rig leaves the joints alone, for a clip to key.
class FigureRig final : public Component {
public:
    static void Describe(TypeInfo<FigureRig>& t);

    Ref<AnimationController> animator;
    Ref<Transform> torso;
    Ref<Transform> head;
    Ref<Transform> leftArm;
    Ref<Transform> rightArm;
    Ref<Transform> leftLeg;
    Ref<Transform> rightLeg;
    std::vector<FigurePose> poses;
    float blendSeconds = 0.15f;  // >= 0; 0 snaps to each pose

    void Start() override;
    void LateUpdate() override;

    // The joints' angles the rig set last, for tests and the drive protocol.
    [[nodiscard]] float leftLegAngle() const { return current_.leftLeg; }
    [[nodiscard]] float rightArmAngle() const { return current_.rightArm; }
    [[nodiscard]] float torsoAngle() const { return current_.torso; }

private:
    struct Angles {
        float leftArm = 0, rightArm = 0, leftLeg = 0, rightLeg = 0, torso = 0, bob = 0;
    };
    [[nodiscard]] const FigurePose* PoseFor(const std::string& state) const;
    [[nodiscard]] Angles Target() const;
    void Apply(const Angles& a);

    Angles current_;
    float torsoRestY_ = 0;
};

}  // namespace hh
