/*
 * Toggles the player's hiding from a button, then brings the label and the fade into line with the
 * result.
 */
#include "game/gameplay/HideBtn.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/UIText.h"
#include "game/effects/MyColorTweening.h"
#include "game/gameplay/PLayerHiding.h"

namespace hh {

void HideBtn::Describe(TypeInfo<HideBtn>& t) {
    t.Field("HidingCol", &HideBtn::HidingCol)
        .Field("MatToChangeColor", &HideBtn::MatToChangeColor)
        .Field("label", &HideBtn::label)
        .Field("hideText", &HideBtn::hideText)
        .Field("leaveText", &HideBtn::leaveText)
        .Op("OnBtnClicked", &HideBtn::OnBtnClicked);
}

void HideBtn::ShowLabel() {
    if (UIText* text = label.Get()) text->text = PLayerHiding::isHiding ? leaveText : hideText;
}

void HideBtn::OnBtnClicked() {
    // Has to come first: ShowLabel and the fade below both read PLayerHiding::isHiding as the
    // toggle leaves it.
    HidingCol->HidingToggle();
    ShowLabel();
    // A spot without a fader still hides the player; there is just nothing to see through.
    if (!MatToChangeColor) return;
    // Going in fades from 1 to kHiddenOpacity, and coming out runs the same range backwards.
    if (PLayerHiding::isHiding)
        MatToChangeColor->lerpingStartNow(1, kHiddenOpacity, true);
    else
        MatToChangeColor->lerpingStartNow(kHiddenOpacity, 1, false);
}

}  // namespace hh
