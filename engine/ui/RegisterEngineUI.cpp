/*
 * Adds the user-interface component types to the registry, each under the string name by which a
 * UIBinding's `type` looks it up. UIGraphic is added before UIText and UIImage, whose Describe
 * functions name it as their base.
 */
#include "engine/ui/RegisterEngineUI.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIGroup.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIScrollView.h"
#include "engine/ui/UIScrollbar.h"
#include "engine/ui/UIText.h"

namespace hh {

void RegisterEngineUI(TypeRegistry& registry) {
    registry.Add<Canvas>("Canvas");
    registry.Add<RectTransform>("RectTransform");
    registry.Add<UIGraphic>("UIGraphic");
    registry.Add<UIText>("UIText");
    registry.Add<UIImage>("UIImage");
    registry.Add<UIButton>("UIButton");
    registry.Add<UIScrollbar>("UIScrollbar");
    registry.Add<UIScrollView>("UIScrollView");
    registry.Add<UIGroup>("UIGroup");
    registry.Add<UIPanel>("UIPanel");
}

}  // namespace hh
