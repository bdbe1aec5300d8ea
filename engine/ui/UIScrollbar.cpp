/*
 * Holds a position and a handle size, both clamped to 0..1 by their setters, and turns pointer
 * drags into position changes. It does not notify a linked scroll view, which compares the value
 * in its own LateUpdate.
 */
#include "engine/ui/UIScrollbar.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace hh {
namespace {
float Clamp01(float v) {
    return v > 0 ? std::min(v, 1.0f) : 0.0f;  // NaN reads as 0
}
}  // namespace

void UIScrollbar::Describe(TypeInfo<UIScrollbar>& t) {
    t.Property("value", &UIScrollbar::value, &UIScrollbar::SetValue)
        .Property("size", &UIScrollbar::size, &UIScrollbar::SetSize)
        .Field("direction", &UIScrollbar::direction);
}

void UIScrollbar::SetValue(float v) {
    value_ = Clamp01(v);
}

void UIScrollbar::SetSize(float s) {
    size_ = Clamp01(s);
}

void UIScrollbar::OnDrag(Vector2 delta) {
    Rect r = RectTransform::LayoutOf(gameObject()).CanvasRect();
    bool horizontal =
        direction == ScrollbarDirection::LeftToRight || direction == ScrollbarDirection::RightToLeft;
    // The handle travels only over the length it leaves free: a bar of 200 with size 0.2 leaves
    // 160, so a drag of 40 adds 0.25.
    float travel = (horizontal ? r.width : r.height) * (1 - size_);
    // A handle filling the bar has no travel, and would divide by zero below.
    if (travel <= 0) return;
    float along = horizontal ? delta.x : delta.y;
    if (direction == ScrollbarDirection::RightToLeft || direction == ScrollbarDirection::TopToBottom)
        along = -along;
    SetValue(value_ + along / travel);
}

}  // namespace hh
