/*
 * Adds two-finger gesture deltas to the showcase camera's target zoom, yaw and height, leaving the
 * movement itself to the camera.
 */
#include "game/effects/ShowcaseTouchInput.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/effects/ShowcaseCamera.h"
#include "game/effects/TouchHandler.h"

namespace hh {

void ShowcaseTouchInput::Describe(TypeInfo<ShowcaseTouchInput>& t) {
    t.Field("showcase", &ShowcaseTouchInput::showcase)
        .Field("zoomPerPixel", &ShowcaseTouchInput::zoomPerPixel)
        .Field("orbitPerDegree", &ShowcaseTouchInput::orbitPerDegree)
        .Field("heightPerPixel", &ShowcaseTouchInput::heightPerPixel);
}

void ShowcaseTouchInput::Update() {
    ShowcaseCamera* camera = showcase ? showcase.Get() : GetComponent<ShowcaseCamera>();
    if (!camera) throw MissingReference("\"" + gameObject().name + "\" has no ShowcaseCamera to drive");
    // Must precede the reads below; without a gesture it leaves the deltas at zero, so the camera
    // is unchanged.
    TouchHandler::Calculate();
    // Spreading by 20 pixels at 0.05 brings the target 1 metre closer.
    camera->targetZoom -= TouchHandler::pinchDistanceDelta * zoomPerPixel;
    camera->angle += TouchHandler::turnAngleDelta * orbitPerDegree;
    camera->targetHeight += TouchHandler::sweepDistanceDelta * heightPerPixel;
}

}  // namespace hh
