#pragma once

#include <array>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace hh {

// How a tween's progress (0 at its start, 1 at its end) maps to the blend of its two values.
enum class TweenEase { Linear, EaseIn, EaseOut, EaseInOut };
constexpr auto EnumEntries(TweenEase) {
    return std::array{std::pair{TweenEase::Linear, "Linear"}, std::pair{TweenEase::EaseIn, "EaseIn"},
                      std::pair{TweenEase::EaseOut, "EaseOut"}, std::pair{TweenEase::EaseInOut, "EaseInOut"}};
}

// What a tween does on reaching its end: stop there, start over, or turn back (and turn again at
// the start, for ever).
enum class TweenLoop { Once, Loop, PingPong };
constexpr auto EnumEntries(TweenLoop) {
    return std::array{std::pair{TweenLoop::Once, "Once"}, std::pair{TweenLoop::Loop, "Loop"},
                      std::pair{TweenLoop::PingPong, "PingPong"}};
}

// The eased blend for a progress `t` in 0..1: quadratic in, out, or in and out.
[[nodiscard]] float EvaluateEase(TweenEase ease, float t);

// The clock shared by the interface toolkit's tweens (TweenPosition, TweenScale, TweenRotation):
// it plays a progress from 0 to 1 (forward) or from 1 to 0 (reverse) over `duration` seconds,
// after `delay` seconds, and hands the eased blend to the concrete tween, which sets its object's
// property between its `from` and `to` values. It runs in Update on scaled time, or on unscaled
// time with `ignoreTimeScale` (for panels shown while the game is paused).
//
// With `playOnEnable`, every enable (of the component, or of its object) starts it again from the
// beginning, forward; the start value is applied at once. A finished Once tween stays enabled at
// its end, so enabling it again does nothing until it has been disabled. Disabling pauses it
// where it is; PlayForward and PlayReverse enable it if it is not.
class Tween : public Component {
public:
    static void Describe(TypeInfo<Tween>& t);

    float duration = 1;  // seconds from start to end; a ping-pong takes twice that for a round trip
    float delay = 0;     // seconds of waiting at the start of every play, before anything moves
    TweenEase ease = TweenEase::Linear;
    TweenLoop loopStyle = TweenLoop::Once;
    bool ignoreTimeScale = false;
    bool playOnEnable = true;

    // Plays toward the end from where the tween stands; a Once tween that is already at its end
    // starts again from its beginning. PlayReverse is the same toward the start.
    void PlayForward();
    void PlayReverse();
    // Back to the start value at once, not playing.
    void ResetToBeginning();

    // Playing (or waiting out its delay) and enabled on an active object.
    [[nodiscard]] bool isPlaying() const;
    // Progress before easing: 0 at the start value, 1 at the end value.
    [[nodiscard]] float factor() const { return static_cast<float>(factor_); }

    void OnEnable() override;
    void Update() override;

protected:
    Tween() = default;
    // Sets the tweened property to the blend `t` of `from` (0) and `to` (1).
    virtual void Apply(float t) = 0;

private:
    void Play(int direction);
    void Advance(double seconds);
    void Sample() { Apply(EvaluateEase(ease, static_cast<float>(factor_))); }

    // Double precision so that a long tween summed from float frame lengths still ends on its frame.
    double factor_ = 0;
    int direction_ = 1;
    double delayLeft_ = 0;
    bool playing_ = false;
    bool enablingToPlay_ = false;  // PlayForward/PlayReverse enabling the component themselves
};

}  // namespace hh
