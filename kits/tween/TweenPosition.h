#pragma once

#include "engine/core/Types.h"
#include "kits/tween/Tween.h"

namespace hh {

// Slides its object from `from` to `to` (the slide-in of menu buttons). On a user-interface
// element (an object with a RectTransform) the positions are its anchored position in canvas
// pixels (x and y; z is ignored); on any other object they are its local position in metres.
// Plays once, forward, every time it is enabled.
class TweenPosition : public Tween {
public:
    static void Describe(TypeInfo<TweenPosition>& t);

    Vector3 from{0};
    Vector3 to{0};

protected:
    void Apply(float t) override;
};

}  // namespace hh
