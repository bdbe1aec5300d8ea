/*
 * Describes an image's data and keeps the fill amount within 0..1, with `fillAmount` registered
 * through its clamping setter rather than as a plain field.
 */
#include "engine/ui/UIImage.h"

#include <algorithm>

namespace hh {

void UIImage::Describe(TypeInfo<UIImage>& t) {
    t.Base<UIGraphic>()
        .Field("sprite", &UIImage::sprite)
        .Property("fillAmount", &UIImage::fillAmount, &UIImage::SetFillAmount)
        .Field("fillMethod", &UIImage::fillMethod);
}

void UIImage::SetFillAmount(float amount) {
    fillAmount_ = amount > 0 ? std::min(amount, 1.0f) : 0.0f;  // NaN reads as empty
}

}  // namespace hh
