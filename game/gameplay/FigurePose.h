#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace hh {

template <class T>
class TypeInfo;
class AnimationController;
class Transform;

// Poses a figure built of primitive limbs from what its animation controller plays: every frame
// each limb's pivot (shoulder, hip) is turned forward or back by the pose of layer 0's state (a
// base angle and a swing that runs with the state's clip time: walking, running, climbing,
// chopping), the hips drop for crouching and sitting and the spine leans, and the arms take the
// rifle layer's pose (holding, aiming) by that layer's weight. The animation moves the body; this
// only makes its limbs show what it does. States it does not know stand like "Idle".
//
// Needs `animator` (else the controller on its object or above) and the limb pivots; a missing
// limb is left alone.
class FigurePose : public Component {
public:
    static void Describe(TypeInfo<FigurePose>& t);

    // How a state holds the figure: degrees forward of each limb and of the spine, the swing
    // about that (arms against legs, left against right) and how often it swings per pass of
    // the state's clip, and metres the hips drop.
    struct Pose {
        std::string_view state;
        float lean = 0;
        float hipsDrop = 0;
        float leftArm = 0, rightArm = 0, armSwing = 0;
        float leftLeg = 0, rightLeg = 0, legSwing = 0;
        float cycles = 1;
        bool armsTogether = false;  // both arms swing as one (an axe in two hands)
    };

    // The pose of layer 0's state `state`, or Idle's.
    [[nodiscard]] static const Pose& PoseOf(std::string_view state);

    Ref<AnimationController> animator;
    Ref<Transform> hips;
    Ref<Transform> spine;
    Ref<Transform> leftArm;
    Ref<Transform> rightArm;
    Ref<Transform> leftLeg;
    Ref<Transform> rightLeg;
    int rifleLayer = 1;  // the animation layer whose states hold the rifle

    void Start() override;
    void Update() override;

private:
    void Turn(Transform* limb, float forwardDegrees);

    Vector3 hipsRest_{0};
    bool started_ = false;
};

}  // namespace hh
