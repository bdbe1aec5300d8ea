#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Types.h"
#include "engine/ui/UIBinding.h"

namespace hh {

class RectTransform;
class UIScrollbar;

// A window (its own rectangle) onto a larger `content` that pointer drags move, along the
// enabled axes and no further than the content's edges. The scroll position per axis runs from 0
// (content's left or bottom edge at the window's) to 1 (its right or top edge at the window's);
// content no larger than the window does not move. Linked scrollbars show the position and, when
// code sets them, move the content to match after the frame's updates. At first the scrollbars are
// set from where the content stands. Every drag runs the `onDrag` bindings; an operation taking a
// 2-vector with no argument bound gets the drag's delta in canvas pixels.
class UIScrollView : public Component {
public:
    static void Describe(TypeInfo<UIScrollView>& t);

    Ref<RectTransform> content;
    bool horizontal = true;
    bool vertical = true;
    Ref<UIScrollbar> horizontalScrollbar;
    Ref<UIScrollbar> verticalScrollbar;
    std::vector<UIBinding> onDrag;

    void LateUpdate() override;

    // A drag of `delta` canvas pixels (what the pointer does; also an operation, "Drag").
    void Drag(Vector2 delta);

    [[nodiscard]] Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 position);

private:
    void SetAxis(int axis, float position);
    void WriteScrollbars();

    bool synced_ = false;
    Vector2 written_{-1, -1};  // the scrollbar values last set from the content
};

}  // namespace hh
