#pragma once

namespace hh {

class TypeRegistry;

// Adds the interface toolkit's tweens (Tween, TweenPosition, TweenScale, TweenRotation) to the
// registry.
void RegisterKitTween(TypeRegistry& registry);

}  // namespace hh
