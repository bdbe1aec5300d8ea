/*
 * Turns a captured pointer into a movement value each frame, then places the knob from that same
 * value. Update clears the value first, so anything but a held press on a pad with a real size
 * reads 0.
 */
#include "kits/player/OnScreenStick.h"

#include <glm/geometric.hpp>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace hh {

void OnScreenStick::Describe(TypeInfo<OnScreenStick>& t) {
    t.Field("handle", &OnScreenStick::handle)
        .Field("handleRange", &OnScreenStick::handleRange)
        .ReadOnly("value", &OnScreenStick::value)
        .ReadOnly("isHeld", &OnScreenStick::isHeld);
}

void OnScreenStick::Update() {
    value_ = Vector2(0);
    if (capture_.Update(gameObject())) {
        const UILayout layout = RectTransform::LayoutOf(gameObject());
        const Canvas* canvas = RectTransform::CanvasOf(gameObject());
        // PointerCapture::Hits uses the same fallback scale, so the press test and this value
        // agree on where the pad lies.
        const float scale = canvas ? canvas->scaleFactor() : Canvas::ScaleFactorFor({1280, 720});
        const Vector2 centre = layout.CanvasCenter() * scale;
        const Vector2 halfSize = layout.localRect.size() * 0.5f * layout.Scale() * scale;
        if (halfSize.x > 0 && halfSize.y > 0) {
            // A pointer 50 pixels right of the centre of a 200 pixel wide pad gives x = 0.5.
            value_ = (capture_.position() - centre) / halfSize;
            const float length = glm::length(value_);
            if (length > 1) value_ /= length;
        }
    }
    Show();
}

// Update does not run while disabled, so the press is dropped and the knob recentred here.
void OnScreenStick::OnDisable() {
    capture_.Release();
    value_ = Vector2(0);
    Show();
}

void OnScreenStick::Show() {
    RectTransform* knob = handle.Get();
    const auto* pad = GetComponent<RectTransform>();
    if (!knob || !pad) return;
    knob->anchoredPosition = value_ * pad->rect().size() * 0.5f * handleRange;
}

}  // namespace hh
