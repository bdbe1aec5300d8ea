/*
 * Pulses the scale through the base clock, one second per round trip by default.
 */
#include "kits/tween/TweenScale.h"

#include "engine/core/Transform.h"

namespace hh {

void TweenScale::Describe(TypeInfo<TweenScale>& t) {
    t.Base<Tween>().Field("from", &TweenScale::from).Field("to", &TweenScale::to);
}

TweenScale::TweenScale() {
    duration = 0.5f;
    ease = TweenEase::EaseInOut;
    loopStyle = TweenLoop::PingPong;
}

void TweenScale::OnEnable() {
    // Must come before the base call, which may apply `from` at once and overwrite the scale to be
    // restored.
    original_ = transform().localScale();
    Tween::OnEnable();
}

void TweenScale::OnDisable() {
    transform().SetLocalScale(original_);
}

void TweenScale::Apply(float t) {
    transform().SetLocalScale(glm::mix(from, to, t));
}

}  // namespace hh
