#pragma once

namespace hh {

class TypeRegistry;

// Adds the user-interface component types (Canvas, RectTransform, UIText, UIImage, UIButton,
// UIScrollbar, UIScrollView, UIGroup) to the registry.
void RegisterEngineUI(TypeRegistry& registry);

}  // namespace hh
