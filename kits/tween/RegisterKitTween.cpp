#include "kits/tween/RegisterKitTween.h"

#include "engine/core/TypeRegistry.h"
#include "kits/tween/Tween.h"
#include "kits/tween/TweenPosition.h"
#include "kits/tween/TweenRotation.h"
#include "kits/tween/TweenScale.h"

namespace hh {

void RegisterKitTween(TypeRegistry& registry) {
    // The base first, so that the tweens below take over its fields under its own name.
    registry.Add<Tween>("Tween");
    registry.Add<TweenPosition>("TweenPosition");
    registry.Add<TweenScale>("TweenScale");
    registry.Add<TweenRotation>("TweenRotation");
}

}  // namespace hh
