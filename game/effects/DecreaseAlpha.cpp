#include "game/effects/DecreaseAlpha.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/UIImage.h"

namespace hh {

void DecreaseAlpha::Describe(TypeInfo<DecreaseAlpha>&) {}

void DecreaseAlpha::Start() {
    StartRoutine(StartFading());
}

Routine DecreaseAlpha::StartFading() {
    Ref<UIImage> img = GetComponent<UIImage>();
    float i = 1;
    // Ten steps in single precision take `i` just below zero, so the last alpha shown is 0.1.
    do {
        co_await Seconds(kStepSeconds);
        img->color = Color{0, 0, 0, i};
        i -= 0.1f;
    } while (i >= 0);
}

}  // namespace hh
