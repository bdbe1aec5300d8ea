#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Types.h"
#include "kits/player/PointerCapture.h"

namespace hh {

class RectTransform;

// The on-screen movement stick of touch screens, on a user-interface object with a
// RectTransform (its rectangle is the stick's pad). A press that begins on the pad holds it;
// while held, `value` is where the pointer stands from the pad's centre, a half-size away being 1
// (so the pad's edge reads ±1 on each axis), kept inside the unit circle; released or disabled it
// reads 0. The optional `handle` knob is moved to show it. A PlayerController adds the value to
// its movement axes. It reads the pointer in Update, so a controller that updates first sees the
// value a frame late.
class OnScreenStick : public Component {
public:
    static void Describe(TypeInfo<OnScreenStick>& t);

    Ref<RectTransform> handle;  // optional knob moved with the value
    float handleRange = 1;      // how far the knob travels, in half-sizes of the pad

    [[nodiscard]] Vector2 value() const { return value_; }
    [[nodiscard]] bool isHeld() const { return capture_.held(); }

    void Update() override;
    void OnDisable() override;

private:
    void Show();

    PointerCapture capture_;
    Vector2 value_{0};
};

}  // namespace hh
