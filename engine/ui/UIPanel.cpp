#include "engine/ui/UIPanel.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/EventSystem.h"

namespace hh {

void UIPanel::Describe(TypeInfo<UIPanel>& t) {
    t.Field("covers", &UIPanel::covers)
        .Field("closesOthers", &UIPanel::closesOthers)
        .Property("enabled", &Component::enabled, &Component::SetEnabled);
}

void UIPanel::OnEnable() {
    auto& events = gameObject().runtime().Get<EventSystem>();
    openedOrder_ = events.OpenPanel(*this);
    if (!closesOthers) return;
    // Only what lies under it: a panel on a canvas drawn above (an advertisement) stays.
    for (UIPanel* other : events.OpenPanels()) {
        if (other == this) break;
        if (!transform().IsChildOf(other->transform())) other->gameObject().SetActive(false);
    }
}

void UIPanel::OnDisable() {
    gameObject().runtime().Get<EventSystem>().ClosePanel(*this);
}

}  // namespace hh
