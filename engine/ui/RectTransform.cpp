/*
 * Works out where an element lies on its canvas from its anchors, pivot, size and transform. One
 * step places an element in its parent's layout; a full layout walks up to the nearest canvas,
 * then applies that step from the top down. Results are not stored, so each query repeats the
 * walk.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

namespace hh {

void RectTransform::Describe(TypeInfo<RectTransform>& t) {
    t.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta)
        .ReadOnly("worldRect", &RectTransform::worldRectVector);
}

UILayout RectTransform::Layout(const UILayout& parent) const {
    const Rect& p = parent.localRect;
    Vector2 anchorLo = p.min() + p.size() * anchorMin;
    Vector2 anchorHi = p.min() + p.size() * anchorMax;
    // Anchors 0 and 1 across a 1280-pixel parent with a sizeDelta of -40 give a width of 1240;
    // with equal anchors sizeDelta is the size itself.
    Vector2 size = anchorHi - anchorLo + sizeDelta;
    const Transform& t = transform();
    Vector3 offset = t.localPosition();
    // Where the pivot lands in the parent: 640 in that example at pivot 0.5, before the offsets.
    Vector2 at = anchorLo + (anchorHi - anchorLo) * pivot + anchoredPosition + Vector2(offset.x, offset.y);

    // Only the turn about z counts: where the rotation takes the x axis, seen in the plane.
    Vector3 xAxis = t.localRotation() * Vector3(1, 0, 0);
    float planar = std::sqrt(xAxis.x * xAxis.x + xAxis.y * xAxis.y);
    // An x axis turned along z has no direction in the plane and counts as unrotated.
    float c = planar > 1e-6f ? xAxis.x / planar : 1.0f;
    float s = planar > 1e-6f ? xAxis.y / planar : 0.0f;
    Vector3 scale = t.localScale();
    // Translate · rotate · scale, column by column.
    glm::mat3 local(1);
    local[0] = glm::vec3(c * scale.x, s * scale.x, 0);
    local[1] = glm::vec3(-s * scale.y, c * scale.y, 0);
    local[2] = glm::vec3(at, 1);

    UILayout out;
    out.canvasFromLocal = parent.canvasFromLocal * local;
    // The pivot is the origin, so rotation and scale act about it: the example runs from -620 to
    // 620.
    out.localRect = {-size.x * pivot.x, -size.y * pivot.y, size.x, size.y};
    return out;
}

Rect RectTransform::rect() const {
    return LayoutOf(gameObject()).localRect;
}

Rect RectTransform::GetWorldRect() const {
    return LayoutOf(gameObject()).CanvasRect();
}

Vector4 RectTransform::worldRectVector() const {
    Rect r = GetWorldRect();
    return {r.x, r.y, r.width, r.height};
}

Canvas* RectTransform::CanvasOf(const SceneObject& object) {
    return object.GetComponentInParent<Canvas>();
}

UILayout RectTransform::LayoutOf(const SceneObject& object) {
    // The chain from the canvas down to the object.
    std::vector<const RectTransform*> chain;
    const Canvas* canvas = nullptr;
    for (const SceneObject* o = &object; o;) {
        // Stopping here, before the canvas object's RectTransform is collected, is what leaves
        // that one out.
        if ((canvas = o->GetComponent<Canvas>())) break;
        if (auto* r = o->GetComponent<RectTransform>()) chain.push_back(r);
        Transform* parent = o->transform().parent();
        o = parent ? &parent->gameObject() : nullptr;
    }
    UILayout layout = canvas ? canvas->RootLayout() : Canvas::ScreenLayout();
    // The chain was collected upwards, so it is applied in reverse: each step needs its parent's
    // layout.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) layout = (*it)->Layout(layout);
    return layout;
}

}  // namespace hh
