#include "game/effects/IncreaseAlpha.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/UIImage.h"

namespace hh {

void IncreaseAlpha::Describe(TypeInfo<IncreaseAlpha>&) {}

void IncreaseAlpha::Start() {
    StartRoutine(StartFading());
}

Routine IncreaseAlpha::StartFading() {
    Ref<UIImage> img = GetComponent<UIImage>();
    float i = 0;
    // The bound sits a tenth above 1 so that single-precision drift still lets 1.0 be shown.
    do {
        co_await Seconds(kStepSeconds);
        img->color = Color{0, 0, 0, i};
        i += 0.1f;
    } while (i <= 1.1f);
    Time::timeScale = 0;
}

}  // namespace hh
