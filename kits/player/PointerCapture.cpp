/*
 * Keeps one pointer tied to one control, using touch ids from 0 up for fingers and negative values
 * for the mouse and for nothing held. Update first follows the current holder and returns, so a
 * new press is looked for only in frames that began with the control free.
 */
#include "kits/player/PointerCapture.h"

#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace hh {

bool PointerCapture::Hits(const SceneObject& area, Vector2 screenPoint) {
    const Canvas* canvas = RectTransform::CanvasOf(area);
    const float scale = canvas ? canvas->scaleFactor() : Canvas::ScaleFactorFor({1280, 720});
    // Layouts are in canvas units, so the screen point is divided by the scale before the test.
    if (!RectTransform::LayoutOf(area).Contains(screenPoint / scale)) return false;
    // Find, not Get: without a user interface there is nothing that could cover the control.
    auto* events = area.runtime().Find<EventSystem>();
    if (!events) return true;
    auto hit = events->Raycast(screenPoint);
    // An element parented under the area belongs to the control and does not block the press.
    return !hit || hit->object->transform().IsChildOf(area.transform());
}

bool PointerCapture::Update(const SceneObject& area) {
    const auto& touches = Input::touches();
    // Follow the finger that holds the control.
    if (finger_ >= 0) {
        bool found = false;
        for (const Touch& t : touches) {
            if (t.fingerId != finger_) continue;
            found = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
            position_ = t.position;
        }
        // A finger missing from the list counts as lifted, just like one that ended or was
        // cancelled.
        if (!found) finger_ = kNone;
        return held();
    }
    if (finger_ == kMouse) {
        // Any touch ends a mouse hold, so the two never drive the control together.
        if (Input::GetMouseButton(0) && touches.empty()) {
            position_ = Input::mousePosition();
        } else {
            finger_ = kNone;
        }
        return held();
    }

    // Take a new press that begins on the control.
    for (const Touch& t : touches) {
        if (t.phase == TouchPhase::Began && Hits(area, t.position)) {
            finger_ = t.fingerId;
            position_ = t.position;
            return true;
        }
    }
    if (touches.empty() && Input::GetMouseButtonDown(0) && Hits(area, Input::mousePosition())) {
        finger_ = kMouse;
        position_ = Input::mousePosition();
    }
    return held();
}

}  // namespace hh
