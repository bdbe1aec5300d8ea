/*
 * Blends two sets of euler angles for the base clock, and switches off the base's default of
 * playing on enable.
 */
#include "kits/tween/TweenRotation.h"

#include "engine/core/Transform.h"

namespace hh {

void TweenRotation::Describe(TypeInfo<TweenRotation>& t) {
    t.Base<Tween>().Field("from", &TweenRotation::from).Field("to", &TweenRotation::to);
}

TweenRotation::TweenRotation() {
    playOnEnable = false;
}

void TweenRotation::Apply(float t) {
    transform().SetLocalEulerAngles(glm::mix(from, to, t));
}

}  // namespace hh
