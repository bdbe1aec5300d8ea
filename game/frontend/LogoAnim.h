#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace hh {

template <class T>
class TypeInfo;
class SceneObject;

// The logo overlay over the main menu, once a run. The overlay's animation (a ClipAnimation on the
// same object) plays the logo and calls `OnAnimEnd` at its end, which slides in `tweenObjects`
// (each with a TweenPosition, disabled and at its start in the scene) and hides the overlay, the
// parent of this object. Once the logo has played, later entries of the menu skip it at creation.
class LogoAnim : public Component {
public:
    static void Describe(TypeInfo<LogoAnim>& t);

    // The logo has finished once in this run.
    static inline bool OnAnimDone = false;
    static void ResetStatics();

    std::vector<Ref<SceneObject>> tweenObjects;

    void Awake() override;

    void OnAnimEnd();
    // An animation event that asks for nothing.
    void CallAd() {}
};

}  // namespace hh
