#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Types.h"

namespace hh {

// What UIImage and UIText share: a colour (alpha included) and whether the element catches the
// pointer. A graphic that is a raycast target hides whatever lies under it from the pointer, also
// when it is fully transparent. Drawn over its parent and under its later siblings.
class UIGraphic : public Component {
public:
    static void Describe(TypeInfo<UIGraphic>& t);

    Color color{1, 1, 1, 1};
    bool raycastTarget = true;

    // The colour as drawn: with the alpha of the groups above and the tint of its button's state.
    [[nodiscard]] Color EffectiveColor() const;

protected:
    UIGraphic() = default;
};

}  // namespace hh
