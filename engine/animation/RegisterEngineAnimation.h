#pragma once

namespace hh {

class TypeRegistry;

// Adds AnimationController and ClipAnimation to the registry, and the loaders of their JSON
// assets (AnimatorControllerAsset, AnimationClipAsset) to Assets.
void RegisterEngineAnimation(TypeRegistry& registry);

}  // namespace hh
