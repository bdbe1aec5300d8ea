#pragma once

#include <array>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Types.h"

namespace hh {

enum class ScrollbarDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
constexpr auto EnumEntries(ScrollbarDirection) {
    return std::array{std::pair{ScrollbarDirection::LeftToRight, "LeftToRight"},
                      std::pair{ScrollbarDirection::RightToLeft, "RightToLeft"},
                      std::pair{ScrollbarDirection::BottomToTop, "BottomToTop"},
                      std::pair{ScrollbarDirection::TopToBottom, "TopToBottom"}};
}

// A scroll position from 0 to 1 along its rectangle, with a handle `size` (0..1) long. Dragging
// the pointer over it moves the handle with the pointer; a scroll view linked to it follows it and
// sets it as its content moves.
class UIScrollbar : public Component {
public:
    static void Describe(TypeInfo<UIScrollbar>& t);

    ScrollbarDirection direction = ScrollbarDirection::LeftToRight;

    [[nodiscard]] float value() const { return value_; }
    // Clamped to 0..1.
    void SetValue(float v);
    [[nodiscard]] float size() const { return size_; }
    // Clamped to 0..1.
    void SetSize(float s);

    // A pointer drag of `delta` canvas pixels over the bar.
    void OnDrag(Vector2 delta);

private:
    float value_ = 0;
    float size_ = 0.2f;
};

}  // namespace hh
