#pragma once

#include "engine/core/Types.h"
#include "kits/tween/Tween.h"

namespace hh {

// A pulse that draws the eye to a control (the run and hint buttons of the tutorial): while
// enabled, its object's local scale swings between `from` and `to`, out over `duration` seconds
// and back over as many. Disabling it puts back the scale the object had when it was enabled.
// It scales user-interface elements and 3D objects alike (a RectTransform takes its scale from
// the Transform).
class TweenScale : public Tween {
public:
    static void Describe(TypeInfo<TweenScale>& t);

    Vector3 from{1, 1, 1};
    Vector3 to{1.15f, 1.15f, 1.15f};

    TweenScale();

    void OnEnable() override;
    void OnDisable() override;

protected:
    void Apply(float t) override;

private:
    Vector3 original_{1, 1, 1};
};

}  // namespace hh
