#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace hh {

template <class T>
class TypeInfo;
class ShowcaseCamera;

// Two-finger gestures for the showcase camera, read each frame through TouchHandler: spreading the
// fingers zooms in (pinching zooms out), twisting them orbits, and sweeping both up or down raises
// or lowers the rig, the way the wheel and a secondary-button drag do at a desk. The camera's own
// clamps keep the values in range. Without `showcase` it drives the ShowcaseCamera on its object.
class ShowcaseTouchInput : public Component {
public:
    static void Describe(TypeInfo<ShowcaseTouchInput>& t);

    Ref<ShowcaseCamera> showcase;
    float zoomPerPixel = 0.05f;    // metres of zoom per pixel of pinch
    float orbitPerDegree = 1;      // degrees of orbit per degree of (scaled) twist
    float heightPerPixel = 0.01f;  // metres per pixel of sweep, as the secondary-button drag

    void Update() override;
};

}  // namespace hh
