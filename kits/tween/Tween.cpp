/*
 * Advances a progress value by frame time and passes its eased blend to the derived tween's Apply.
 * The play calls set direction and delay and apply the current value at once; Update then uses up
 * the delay, advances and applies again. Stopping at an end only clears the playing flag, so the
 * component stays enabled.
 */
#include "kits/tween/Tween.h"

#include <cmath>

#include "engine/core/Time.h"

namespace hh {

namespace {
// Float frame lengths summed in double land a hair short of the end; this keeps the end on time.
constexpr double kEndSlack = 1e-6;
}  // namespace

// At t = 0.25, EaseIn gives 0.0625, EaseOut 0.4375 and EaseInOut 0.125; the two EaseInOut halves
// meet at 0.5.
float EvaluateEase(TweenEase ease, float t) {
    switch (ease) {
        case TweenEase::Linear:
            return t;
        case TweenEase::EaseIn:
            return t * t;
        case TweenEase::EaseOut:
            return 1 - (1 - t) * (1 - t);
        case TweenEase::EaseInOut:
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    }
    return t;
}

void Tween::Describe(TypeInfo<Tween>& t) {
    t.Field("duration", &Tween::duration)
        .Field("delay", &Tween::delay)
        .Field("ease", &Tween::ease)
        .Field("loopStyle", &Tween::loopStyle)
        .Field("ignoreTimeScale", &Tween::ignoreTimeScale)
        .Field("playOnEnable", &Tween::playOnEnable)
        .Property("enabled", &Component::enabled, &Component::SetEnabled)
        .ReadOnly("isPlaying", &Tween::isPlaying)
        .ReadOnly("factor", &Tween::factor)
        .Op("PlayForward", &Tween::PlayForward)
        .Op("PlayReverse", &Tween::PlayReverse)
        .Op("ResetToBeginning", &Tween::ResetToBeginning);
}

void Tween::OnEnable() {
    // When Play enables the component itself, restarting here would undo the direction and
    // progress just chosen.
    if (enablingToPlay_ || !playOnEnable) return;
    factor_ = 0;
    Play(1);
}

void Tween::PlayForward() {
    if (loopStyle == TweenLoop::Once && factor_ >= 1) factor_ = 0;
    Play(1);
}

void Tween::PlayReverse() {
    // A fresh Once tween stands at 0, so reversing it jumps to the end value first.
    if (loopStyle == TweenLoop::Once && factor_ <= 0) factor_ = 1;
    Play(-1);
}

void Tween::ResetToBeginning() {
    factor_ = 0;
    direction_ = 1;
    playing_ = false;
    delayLeft_ = 0;
    Sample();
}

bool Tween::isPlaying() const {
    return playing_ && isActiveAndEnabled();
}

void Tween::Play(int direction) {
    direction_ = direction;
    delayLeft_ = delay;
    playing_ = true;
    if (!enabled()) {
        enablingToPlay_ = true;
        SetEnabled(true);
        enablingToPlay_ = false;
    }
    // Comes after enabling, so that an OnEnable override can read the property before the tween
    // changes it.
    Sample();
}

void Tween::Update() {
    if (!playing_) return;
    double seconds = ignoreTimeScale ? Time::unscaledDeltaTime : Time::deltaTime;
    if (delayLeft_ > 0) {
        delayLeft_ -= seconds;
        if (delayLeft_ > kEndSlack) return;
        // The part of the frame after the delay ran out already moves the tween.
        seconds = -delayLeft_;
        delayLeft_ = 0;
    }
    Advance(seconds);
    Sample();
}

void Tween::Advance(double seconds) {
    // Avoids dividing by zero: the tween jumps to its end and stops, whatever the loop style.
    if (duration <= 0) {
        factor_ = direction_ > 0 ? 1 : 0;
        playing_ = false;
        return;
    }
    double step = seconds / duration;
    switch (loopStyle) {
        case TweenLoop::Once:
            factor_ += direction_ * step;
            if (direction_ > 0 && factor_ >= 1 - kEndSlack) {
                factor_ = 1;
                playing_ = false;
            } else if (direction_ < 0 && factor_ <= kEndSlack) {
                factor_ = 0;
                playing_ = false;
            }
            break;
        case TweenLoop::Loop:
            factor_ += direction_ * step;
            // Wraps both ways: 1.2 becomes 0.2, and in reverse -0.2 becomes 0.8.
            factor_ -= std::floor(factor_);
            break;
        case TweenLoop::PingPong: {
            // One round trip as a phase in [0, 2): out over [0, 1], back over [1, 2).
            double phase = direction_ > 0 ? factor_ : 2 - factor_;
            // From 0.9 going forward, a step of 0.3 gives phase 1.2, so the factor is 0.8 heading
            // back.
            phase = std::fmod(phase + step, 2.0);
            factor_ = phase <= 1 ? phase : 2 - phase;
            direction_ = phase < 1 ? 1 : -1;
            break;
        }
    }
}

}  // namespace hh
