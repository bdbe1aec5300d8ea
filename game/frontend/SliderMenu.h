#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace hh {

template <class T>
class TypeInfo;
class SceneObject;
class RectTransform;
class UIScrollbar;

// The level strip: the slides (`LevelThumbnails`, one level button each) laid out side by side in
// `ScrollContent`, scrolled by `HorizontalScrollBar` (0 shows the first slide centred, 1 the
// last). Every frame it snaps the strip toward the nearest slide while nothing holds the pointer,
// grows the centred slide, draws it on top and makes its button clickable unless it is tagged
// "Locked"; the other slides shrink back and cannot be clicked. The previous and next buttons and
// its opening steer the strip toward a target position `k`; dragging the strip gives it back to
// the finger.
//
// It opens on the slide after the level last chosen in this run while that lies below the highest
// unlocked level, else on the highest unlocked level (LevelSelectManager::currentLevel and
// "UnlockedLevels"). It needs at least two slides.
class SliderMenu : public Component {
public:
    static void Describe(TypeInfo<SliderMenu>& t);

    // Of the way toward its target, per frame, that the strip and `k` move.
    static constexpr float kSteerFactor = 0.1f;

    bool Enable_Show_ScrollBar = false;
    Ref<UIScrollbar> HorizontalScrollBar;
    float k = 0;  // target position, 0..1
    bool ButtonClicked = false;
    Ref<RectTransform> ScrollContent;
    std::vector<Ref<SceneObject>> LevelThumbnails;
    float Element_Width = 300;  // canvas pixels
    float Element_Height = 400;
    float Element_Margin = 40;  // on each side of a slide
    float Element_Scale = 1.2f;
    float Transition_In = 0.2f;    // 0..1 of the way to the centred scale per frame
    float Transition_Out = 0.2f;   // 0..1 of the way back to scale 1 per frame
    bool DesktopPlatform = false;  // never snap on its own
    float ScrollSteps = 1;         // scroll distance between neighbouring slides

    void Start() override;
    void Update() override;

    void NextButton();
    void PreviousButton();
    void ContentDrag();

    // The slide whose band holds the scroll position `v`: from (j - 0.5) steps, exclusive, to
    // (j + 0.5) steps (at most 1), inclusive.
    [[nodiscard]] int SlideAt(float v) const;

private:
    void StepForward();
};

}  // namespace hh
