/*
 * Turns clicks into calls and derives the button's look from its state. Click runs the bindings
 * and then the listeners without testing the state, while SimulateClick first checks that the
 * button would be hit at its centre and then goes through Click. The state is worked out on demand
 * from IsInteractable and `pressed_`, which the befriended EventSystem can also reach.
 */
#include "engine/ui/UIButton.h"

#include "engine/core/KeyCode.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIGroup.h"

namespace hh {

void UIButton::Describe(TypeInfo<UIButton>& t) {
    t.Field("interactable", &UIButton::interactable)
        .Field("onClick", &UIButton::onClick)
        .Field("keys", &UIButton::keys)
        .Field("normalColor", &UIButton::normalColor)
        .Field("pressedColor", &UIButton::pressedColor)
        .Field("disabledColor", &UIButton::disabledColor)
        .ReadOnly("isInteractable", &UIButton::IsInteractable)
        .Op("Click", &UIButton::Click)
        .Op("SimulateClick", &UIButton::SimulateClick);
}

// A key name that is not known is logged and left in `keys`; it does not stop the button from
// starting.
void UIButton::Start() {
    for (const std::string& key : keys)
        if (!KeyCodeFromName(key))
            Log("UIButton: \"" + gameObject().name + "\" names no key \"" + key + "\"");
}

// Without this, a button disabled while held would still count as pressed when enabled again.
void UIButton::OnDisable() {
    pressed_ = false;
}

void UIButton::Click() {
    // Copies, since a binding may change the button (or destroy it at the end of the frame).
    auto bindings = onClick;
    auto listeners = listeners_;
    for (const auto& b : bindings) b.Invoke(*this, "onClick");
    for (auto& listener : listeners) gameObject().runtime().Guard(this, "onClick", listener);
}

bool UIButton::SimulateClick() {
    if (!IsInteractable()) return false;
    Canvas* canvas = RectTransform::CanvasOf(gameObject());
    if (!canvas) return false;
    // ButtonAt is asked in screen coordinates, hence the conversion of the canvas centre.
    Vector2 centre = canvas->CanvasToScreen(RectTransform::LayoutOf(gameObject()).CanvasCenter());
    if (gameObject().runtime().Get<EventSystem>().ButtonAt(centre) != this) return false;
    Click();
    return true;
}

bool UIButton::IsInteractable() const {
    return interactable && isActiveAndEnabled() && UIGroup::AllowsInteraction(gameObject());
}

UIButtonState UIButton::state() const {
    // Tested before `pressed_`, so a button that a group turns off while held shows
    // `disabledColor`.
    if (!IsInteractable()) return UIButtonState::Disabled;
    return pressed_ ? UIButtonState::Pressed : UIButtonState::Normal;
}

Color UIButton::StateTint() const {
    switch (state()) {
        case UIButtonState::Normal:
            return normalColor;
        case UIButtonState::Pressed:
            return pressedColor;
        case UIButtonState::Disabled:
            return disabledColor;
    }
    return normalColor;
}

}  // namespace hh
