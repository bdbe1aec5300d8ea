/*
 * Works out the drawn colour from `color`, the tint of a button on the same object and the groups'
 * alpha, leaving `color` itself unchanged.
 */
#include "engine/ui/UIGraphic.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIGroup.h"

namespace hh {

void UIGraphic::Describe(TypeInfo<UIGraphic>& t) {
    t.Field("color", &UIGraphic::color).Field("raycastTarget", &UIGraphic::raycastTarget);
}

Color UIGraphic::EffectiveColor() const {
    Color c = color;
    if (auto* button = GetComponent<UIButton>()) {
        Color tint = button->StateTint();
        c = {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
    }
    // Alpha 0.8 under a tint of 0.5 and a group of 0.5 gives 0.2.
    c.a *= UIGroup::AlphaOf(gameObject());
    return c;
}

}  // namespace hh
