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

// How a figure holds itself while one state of its controller plays. Angles are degrees of a
// joint's turn about its own x axis, forward positive (a limb forward, the upper body bent over).
struct FigurePose {
    std::string state;  // the controller state's name
    // 0: a pose of the whole figure. Above 0: the arms of that layer's state (a rifle held up),
    // over layer 0's arms by the layer's weight; only the arm angles count then.
    int layer = 0;
    float leftArmDegrees = 0, rightArmDegrees = 0;  // where the limbs rest in this pose
    float leftLegDegrees = 0, rightLegDegrees = 0;
    float armSwingDegrees = 0;       // each arm's swing about its rest, against the leg on its side
    float legSwingDegrees = 0;       // each leg's swing about its rest, against the other leg
    float cyclesPerLoop = 1;         // swings in one pass of the state's clip
    bool armsTogether = false;       // both arms swing as one (an axe held in two hands)
    float rightArmRaiseDegrees = 0;  // a blow: up and back down once over the clip
    float torsoLeanDegrees = 0;
    float hipsDropMetres = 0;  // crouching, sitting
    float bobMetres = 0;       // how far the hips rise and fall with each step

    static void Describe(RecordInfo<FigurePose>& r);
};

// Poses a jointed figure from what its animation controller plays, so that walking, running,
// crouching or a blow read at a glance without clips of their own. Each limb field is the joint
// of that limb (a shoulder or a hip, its mesh a child hanging from it), `torso` the joint the
// upper body bends at and `hips` the joint that carries legs and body (it moves down and up);
// the rig turns the joints about their x axes and moves the hips, nothing else, and leaves a
// missing joint alone. A state without a pose takes the pose of "Idle" (a figure standing
// straight if there is none). The figure eases into each new pose over `blendSeconds`.
// `animator` empty means the nearest controller on the rig's object or a parent; with none at
// all the rig leaves the joints alone, for a clip to key. It poses in Update, from the states
// the controller has reached by then, so that LateUpdate aims (a spine turned to look) come on
// top.
class FigureRig final : public Component {
public:
    static void Describe(TypeInfo<FigureRig>& t);

    Ref<AnimationController> animator;
    Ref<Transform> hips;
    Ref<Transform> torso;
    Ref<Transform> leftArm;
    Ref<Transform> rightArm;
    Ref<Transform> leftLeg;
    Ref<Transform> rightLeg;
    std::vector<FigurePose> poses;
    float blendSeconds = 0.15f;  // >= 0; 0 snaps to each pose

    void Start() override;
    void Update() override;

    // The angles the rig set last, forward positive, for tests and the drive protocol.
    [[nodiscard]] float leftArmAngle() const { return current_.leftArm; }
    [[nodiscard]] float rightArmAngle() const { return current_.rightArm; }
    [[nodiscard]] float leftLegAngle() const { return current_.leftLeg; }
    [[nodiscard]] float rightLegAngle() const { return current_.rightLeg; }
    [[nodiscard]] float torsoAngle() const { return current_.torso; }
    [[nodiscard]] float hipsDrop() const { return current_.drop; }

private:
    struct Angles {
        float leftArm = 0, rightArm = 0, leftLeg = 0, rightLeg = 0, torso = 0, drop = 0;
    };
    [[nodiscard]] const FigurePose* PoseFor(int layer, const std::string& state) const;
    [[nodiscard]] Angles Target() const;
    void Apply(const Angles& a);

    Angles current_;
    Vector3 hipsRest_{0};
};

}  // namespace hh
