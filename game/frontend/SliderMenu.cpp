#include "game/frontend/SliderMenu.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIScrollbar.h"
#include "game/frontend/LevelSelectManager.h"

namespace hh {

void SliderMenu::Describe(TypeInfo<SliderMenu>& t) {
    t.Field("Enable_Show_ScrollBar", &SliderMenu::Enable_Show_ScrollBar)
        .Field("HorizontalScrollBar", &SliderMenu::HorizontalScrollBar)
        .Field("k", &SliderMenu::k)
        .Field("ButtonClicked", &SliderMenu::ButtonClicked)
        .Field("ScrollContent", &SliderMenu::ScrollContent)
        .Field("LevelThumbnails", &SliderMenu::LevelThumbnails)
        .Field("Element_Width", &SliderMenu::Element_Width)
        .Field("Element_Height", &SliderMenu::Element_Height)
        .Field("Element_Margin", &SliderMenu::Element_Margin)
        .Field("Element_Scale", &SliderMenu::Element_Scale)
        .Field("Transition_In", &SliderMenu::Transition_In)
        .Field("Transition_Out", &SliderMenu::Transition_Out)
        .Field("DesktopPlatform", &SliderMenu::DesktopPlatform)
        .Field("ScrollSteps", &SliderMenu::ScrollSteps)
        .Op("NextButton", &SliderMenu::NextButton)
        .Op("PreviousButton", &SliderMenu::PreviousButton)
        .Op("ContentDrag", &SliderMenu::ContentDrag);
}

void SliderMenu::Start() {
    const int count = static_cast<int>(LevelThumbnails.size());
    // Slide i's centre sits i + 1.5 cells from the content's left edge, a cell being a slide and
    // its margins; a viewport three cells wide then centres slide i at scroll position i / (count - 1).
    for (int i = 0; i < count; ++i) {
        const Ref<SceneObject>& slide = LevelThumbnails[static_cast<std::size_t>(i)];
        if (!slide) continue;
        if (auto* rect = slide->GetComponent<RectTransform>())
            rect->sizeDelta = {Element_Width, Element_Height};
        const float x = static_cast<float>(2 * i + 3) * (Element_Width / 2 + Element_Margin);
        slide->transform().SetLocalPosition({x, 0, 10});
    }
    ScrollContent->sizeDelta = {static_cast<float>(count + 2) * (Element_Width + 2 * Element_Margin),
                                Element_Height};
    if (count < 2) {
        Log("SliderMenu: \"" + gameObject().name + "\" has " + std::to_string(count) +
            " slides; a strip needs at least two, so it stays on the first");
        ScrollSteps = 1;
    } else {
        ScrollSteps = 1.0f / static_cast<float>(count - 1);
    }
    NextButton();
}

int SliderMenu::SlideAt(float v) const {
    // The smallest j with v <= (j + 0.5) steps; the last band is closed at 1.
    const int count = std::max(static_cast<int>(LevelThumbnails.size()), 1);
    const int j = static_cast<int>(std::ceil(v / ScrollSteps - 0.5f));
    return std::clamp(j, 0, count - 1);
}

void SliderMenu::Update() {
    HorizontalScrollBar->gameObject().SetActive(Enable_Show_ScrollBar);
    float v = HorizontalScrollBar->value();
    const float s = ScrollSteps;

    // Snapping: a held mouse button holds the strip as a finger does.
    const bool held = Input::touchCount() > 0 || Input::GetMouseButton(0);
    if (!DesktopPlatform && !held) {
        const int j = SlideAt(v);
        HorizontalScrollBar->SetValue(v + (static_cast<float>(j) * s - v) * kSteerFactor);
        v = HorizontalScrollBar->value();
    }
    const int target = SlideAt(k);
    k += (static_cast<float>(target) * s - k) * kSteerFactor;

    // The centred slide grows, draws on top and, unless locked, takes clicks.
    const int centred = SlideAt(v);
    for (int i = 0; i < static_cast<int>(LevelThumbnails.size()); ++i) {
        const Ref<SceneObject>& slide = LevelThumbnails[static_cast<std::size_t>(i)];
        if (!slide) continue;
        auto* button = slide->GetComponent<UIButton>();
        Transform& t = slide->transform();
        Vector3 scale = t.localScale();
        if (i == centred) {
            if (button && !slide->CompareTag("Locked")) button->interactable = true;
            scale.x += (Element_Scale - scale.x) * Transition_In;
            scale.y += (Element_Scale - scale.y) * Transition_In;
            scale.z = 0;
            t.SetLocalScale(scale);
            t.SetAsLastSibling();
        } else {
            if (button) button->interactable = false;
            scale.x += (1 - scale.x) * Transition_Out;
            scale.y += (1 - scale.y) * Transition_Out;
            t.SetLocalScale(scale);
        }
    }

    if (ButtonClicked) HorizontalScrollBar->SetValue(v + (k - v) * kSteerFactor);
}

void SliderMenu::StepForward() {
    k = std::clamp(k + ScrollSteps, 0.0f, 1.0f);
    ButtonClicked = true;
}

void SliderMenu::NextButton() {
    const int unlockedOrNone = Prefs::GetInt("UnlockedLevels", 0);
    const int chosen = LevelSelectManager::currentLevel;
    const int steps = chosen < unlockedOrNone - 1 ? chosen : Prefs::GetInt("UnlockedLevels", 1) - 1;
    // More steps than slides only pin the target at the end.
    const int limit = std::min(steps, static_cast<int>(LevelThumbnails.size()));
    for (int i = 0; i < limit; ++i) StepForward();
}

void SliderMenu::PreviousButton() {
    k = std::clamp(k - ScrollSteps, 0.0f, 1.0f);
    ButtonClicked = true;
}

void SliderMenu::ContentDrag() {
    ButtonClicked = false;
    k = std::clamp(HorizontalScrollBar->value(), 0.0f, 1.0f);
}

}  // namespace hh
