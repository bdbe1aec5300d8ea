#pragma once

#include <array>
#include <memory>
#include <utility>

#include "engine/render/Sprite.h"
#include "engine/ui/UIGraphic.h"

namespace hh {

enum class FillMethod { None, Horizontal, Vertical, Radial360 };
constexpr auto EnumEntries(FillMethod) {
    return std::array{std::pair{FillMethod::None, "None"}, std::pair{FillMethod::Horizontal, "Horizontal"},
                      std::pair{FillMethod::Vertical, "Vertical"},
                      std::pair{FillMethod::Radial360, "Radial360"}};
}

// A sprite (or a plain rectangle without one) stretched over its rectangle and tinted by its
// colour. With a fill method only `fillAmount` of it shows: from the left (Horizontal), from the
// bottom (Vertical) or clockwise from the top (Radial360).
class UIImage : public UIGraphic {
public:
    static void Describe(TypeInfo<UIImage>& t);

    std::shared_ptr<Sprite> sprite;
    FillMethod fillMethod = FillMethod::None;

    [[nodiscard]] float fillAmount() const { return fillAmount_; }
    // Clamped to 0..1.
    void SetFillAmount(float amount);

private:
    float fillAmount_ = 1;
};

}  // namespace hh
