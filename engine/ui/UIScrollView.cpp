/*
 * Converts between a scroll position of 0 to 1 and the content's anchored position. The position
 * is not stored but measured from the canvas rectangles of window and content, so it stays right
 * when code moves the content. Drag and SetNormalizedPosition move the content through SetAxis and
 * then write the scrollbars. LateUpdate goes the other way, and `written_` tells it which bar
 * values did not come from here.
 */
#include "engine/ui/UIScrollView.h"

#include <algorithm>
#include <any>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIScrollbar.h"

namespace hh {
namespace {

// The layout the content is placed in: its parent's.
UILayout ParentLayout(const RectTransform& content) {
    Transform* parent = content.transform().parent();
    // Content without a parent gets the identity layout, whose scale is 1.
    return parent ? RectTransform::LayoutOf(parent->gameObject()) : UILayout{};
}

}  // namespace

void UIScrollView::Describe(TypeInfo<UIScrollView>& t) {
    t.Field("content", &UIScrollView::content)
        .Field("horizontal", &UIScrollView::horizontal)
        .Field("vertical", &UIScrollView::vertical)
        .Field("horizontalScrollbar", &UIScrollView::horizontalScrollbar)
        .Field("verticalScrollbar", &UIScrollView::verticalScrollbar)
        .Field("onDrag", &UIScrollView::onDrag)
        .Property("normalizedPosition", &UIScrollView::normalizedPosition,
                  &UIScrollView::SetNormalizedPosition)
        .Op("Drag", &UIScrollView::Drag);
}

Vector2 UIScrollView::normalizedPosition() const {
    Vector2 out(0);
    if (!content) return out;
    Rect view = RectTransform::LayoutOf(gameObject()).CanvasRect();
    Rect c = content->GetWorldRect();
    for (int axis = 0; axis < 2; ++axis) {
        float range = c.size()[axis] - view.size()[axis];
        // For a window 100 wide at 0 and content 300 wide starting at -50, the range is 200 and
        // the position 50 / 200 = 0.25. Content that fits the window leaves 0.
        if (range > 0) out[axis] = std::clamp((view.min()[axis] - c.min()[axis]) / range, 0.0f, 1.0f);
    }
    return out;
}

void UIScrollView::SetAxis(int axis, float position) {
    if (!content) return;
    Rect view = RectTransform::LayoutOf(gameObject()).CanvasRect();
    Rect c = content->GetWorldRect();
    float range = c.size()[axis] - view.size()[axis];
    if (range <= 0) return;
    // The inverse of normalizedPosition: with the same window and content, 0.25 puts the content's
    // edge at 0 - 0.25 * 200 = -50.
    float wantedMin = view.min()[axis] - std::clamp(position, 0.0f, 1.0f) * range;
    float scale = ParentLayout(*content).Scale()[axis];
    // The gap is in canvas pixels but `anchoredPosition` is in the parent's, so 30 canvas pixels
    // under a scale of 2 add 15. The test avoids dividing by a zero scale.
    if (scale > 0) content->anchoredPosition[axis] += (wantedMin - c.min()[axis]) / scale;
}

void UIScrollView::SetNormalizedPosition(Vector2 position) {
    SetAxis(0, position.x);
    SetAxis(1, position.y);
    WriteScrollbars();
}

void UIScrollView::Drag(Vector2 delta) {
    if (content) {
        Vector2 before = normalizedPosition();
        Vector2 scale = ParentLayout(*content).Scale();
        Rect view = RectTransform::LayoutOf(gameObject()).CanvasRect();
        Rect c = content->GetWorldRect();
        const bool axes[2] = {horizontal, vertical};
        for (int axis = 0; axis < 2; ++axis) {
            float range = c.size()[axis] - view.size()[axis];
            if (!axes[axis] || range <= 0 || scale[axis] <= 0) continue;
            // Moving the content by the delta moves the position against it; the edges hold it.
            float position = before[axis] - delta[axis] / range;
            // With a range of 200, a delta of 20 takes 0.25 to 0.15. SetAxis clamps the result.
            SetAxis(axis, position);
        }
        WriteScrollbars();
    }
    std::any moved = delta;
    // Runs even when there is no content or it could not move. The loop uses a copy, so a binding
    // may change `onDrag` meanwhile.
    for (const auto& b : std::vector<UIBinding>(onDrag)) b.Invoke(*this, "onDrag", &moved, "vector2");
}

void UIScrollView::WriteScrollbars() {
    if (!content) return;
    Vector2 position = normalizedPosition();
    Rect view = RectTransform::LayoutOf(gameObject()).CanvasRect();
    Rect c = content->GetWorldRect();
    UIScrollbar* bars[2] = {horizontalScrollbar.Get(), verticalScrollbar.Get()};
    for (int axis = 0; axis < 2; ++axis) {
        if (!bars[axis]) continue;
        bars[axis]->SetValue(position[axis]);
        float extent = c.size()[axis];
        // A window of 100 over content of 300 gives a handle a third long; SetSize limits the
        // ratio to 1 when the content is smaller.
        bars[axis]->SetSize(extent > 0 ? view.size()[axis] / extent : 1.0f);
        // Read back after clamping, so LateUpdate does not mistake this write for a change made by
        // code.
        written_[axis] = bars[axis]->value();
    }
    synced_ = true;
}

void UIScrollView::LateUpdate() {
    // The bars are written before they are first read, or their starting values would move the
    // content. Without content `synced_` stays false, and this is tried again on the next call.
    if (!synced_) {
        WriteScrollbars();
        return;
    }
    // Follow scrollbars that code moved since they were last set from the content.
    UIScrollbar* bars[2] = {horizontalScrollbar.Get(), verticalScrollbar.Get()};
    for (int axis = 0; axis < 2; ++axis) {
        if (bars[axis] && bars[axis]->value() != written_[axis]) {
            SetAxis(axis, bars[axis]->value());
            written_[axis] = bars[axis]->value();
        }
    }
}

}  // namespace hh
