/*
 * Registers a text's own fields on top of those of its UIGraphic base.
 */
#include "engine/ui/UIText.h"

namespace hh {

void UIText::Describe(TypeInfo<UIText>& t) {
    t.Base<UIGraphic>()
        .Field("text", &UIText::text)
        .Field("fontSize", &UIText::fontSize)
        .Field("alignment", &UIText::alignment);
}

}  // namespace hh
