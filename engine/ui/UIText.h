#pragma once

#include <array>
#include <string>
#include <utility>

#include "engine/ui/UIGraphic.h"

namespace hh {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
constexpr auto EnumEntries(TextAnchor) {
    return std::array{std::pair{TextAnchor::UpperLeft, "UpperLeft"},
                      std::pair{TextAnchor::UpperCenter, "UpperCenter"},
                      std::pair{TextAnchor::UpperRight, "UpperRight"},
                      std::pair{TextAnchor::MiddleLeft, "MiddleLeft"},
                      std::pair{TextAnchor::MiddleCenter, "MiddleCenter"},
                      std::pair{TextAnchor::MiddleRight, "MiddleRight"},
                      std::pair{TextAnchor::LowerLeft, "LowerLeft"},
                      std::pair{TextAnchor::LowerCenter, "LowerCenter"},
                      std::pair{TextAnchor::LowerRight, "LowerRight"}};
}

// A text in its rectangle, wrapped at the rectangle's width and placed by `alignment`, in the
// default font (DejaVu Sans) at `fontSize` canvas pixels.
class UIText : public UIGraphic {
public:
    static void Describe(TypeInfo<UIText>& t);

    std::string text;
    int fontSize = 24;
    TextAnchor alignment = TextAnchor::UpperLeft;
};

}  // namespace hh
