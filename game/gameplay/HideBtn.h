#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>

namespace hh {

template <class T>
class TypeInfo;
class PLayerHiding;
class MyColorTweening;
class UIText;

// The on-screen hide button. Spots tell it which of them the player entered last (`HidingCol`);
// a click toggles that spot and fades the hiding object to see-through on the way in and back to
// opaque on the way out. Bound to the button's click in the scene. Its `label`, when given, reads
// `hideText` while the player is out and `leaveText` while he is hidden.
class HideBtn : public Component {
public:
    static void Describe(TypeInfo<HideBtn>& t);

    // The opacity of the hiding object while the player is inside it.
    static constexpr float kHiddenOpacity = 0.4f;

    Ref<PLayerHiding> HidingCol;
    Ref<MyColorTweening> MatToChangeColor;
    Ref<UIText> label;  // may be empty
    std::string hideText = "HIDE";
    std::string leaveText = "LEAVE";

    void OnEnable() override { ShowLabel(); }
    void OnBtnClicked();

private:
    void ShowLabel();
};

}  // namespace hh
