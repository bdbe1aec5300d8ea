/*
 * Registers a canvas with the EventSystem while it is enabled and derives its scale and size from
 * the screen. Nothing is cached: each call reads the screen anew, so a resize shows at the next
 * one.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"

namespace hh {

void Canvas::Describe(TypeInfo<Canvas>& t) {
    t.Field("sortingOrder", &Canvas::sortingOrder).Field("referenceResolution", &Canvas::referenceResolution);
}

void Canvas::OnEnable() {
    gameObject().runtime().Get<EventSystem>().AddCanvas(*this);
}

void Canvas::OnDisable() {
    gameObject().runtime().Get<EventSystem>().RemoveCanvas(*this);
}

float Canvas::ScaleFactorFor(Vector2 reference) {
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // A reference of zero or less cannot be divided by, and a screen without area would give a
    // scale of 0, by which size() then divides; both cases give 1.
    if (reference.x <= 0 || reference.y <= 0) return 1;
    float scale = std::min(w / reference.x, h / reference.y);
    return scale > 0 ? scale : 1;
}

float Canvas::scaleFactor() const {
    return ScaleFactorFor(referenceResolution);
}

Vector2 Canvas::size() const {
    return Vector2(Screen::width(), Screen::height()) / scaleFactor();
}

UILayout Canvas::RootLayout() const {
    UILayout root;
    Vector2 s = size();
    root.localRect = {0, 0, s.x, s.y};
    return root;
}

UILayout Canvas::ScreenLayout() {
    UILayout root;
    Vector2 s = Vector2(Screen::width(), Screen::height()) / ScaleFactorFor({1280, 720});
    root.localRect = {0, 0, s.x, s.y};
    return root;
}

}  // namespace hh
