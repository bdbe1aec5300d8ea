/*
 * Blends two positions in a straight line and writes the result to the RectTransform if the object
 * has one, otherwise to the Transform.
 */
#include "kits/tween/TweenPosition.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace hh {

void TweenPosition::Describe(TypeInfo<TweenPosition>& t) {
    t.Base<Tween>().Field("from", &TweenPosition::from).Field("to", &TweenPosition::to);
}

void TweenPosition::Apply(float t) {
    Vector3 at = glm::mix(from, to, t);
    // Looked up on every call, so no pointer is kept.
    if (auto* rect = GetComponent<RectTransform>())
        rect->anchoredPosition = Vector2(at.x, at.y);
    else
        transform().SetLocalPosition(at);
}

}  // namespace hh
