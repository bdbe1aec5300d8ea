#pragma once

#include "engine/core/Types.h"
#include "kits/tween/Tween.h"

namespace hh {

// Turns its object's local rotation from the euler angles `from` to `to` (degrees, blended angle
// by angle, so 0 to 360 is a whole turn); on a user-interface element only the z angle shows. It
// waits to be asked: PlayForward turns it to `to` (the page turn of the story panel), PlayReverse
// back to `from`. Set `playOnEnable` to have it play on every enable instead.
class TweenRotation : public Tween {
public:
    static void Describe(TypeInfo<TweenRotation>& t);

    Vector3 from{0};
    Vector3 to{0};

    TweenRotation();

protected:
    void Apply(float t) override;
};

}  // namespace hh
