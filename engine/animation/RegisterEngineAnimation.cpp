/*
 * Makes the animation components known to the registry by name and ties both JSON asset types to
 * the functions that load them.
 */
#include "engine/animation/RegisterEngineAnimation.h"

#include "engine/animation/AnimationClipAsset.h"
#include "engine/animation/AnimationController.h"
#include "engine/animation/AnimatorControllerAsset.h"
#include "engine/animation/ClipAnimation.h"
#include "engine/animation/FigureRig.h"
#include "engine/core/TypeRegistry.h"

namespace hh {

void RegisterEngineAnimation(TypeRegistry& registry) {
    registry.Add<AnimationController>("AnimationController");
    registry.Add<ClipAnimation>("ClipAnimation");
    registry.Add<FigureRig>("FigureRig");
    // The lambda spells out its return type so that the loaded pointer converts to the base Asset
    // pointer; a null passes through with `error` filled by LoadFile.
    Assets::RegisterLoader<AnimatorControllerAsset>(
        [](const std::string& fullPath, std::string& error) -> std::shared_ptr<Asset> {
            return AnimatorControllerAsset::LoadFile(fullPath, error);
        });
    Assets::RegisterLoader<AnimationClipAsset>(
        [](const std::string& fullPath, std::string& error) -> std::shared_ptr<Asset> {
            return AnimationClipAsset::LoadFile(fullPath, error);
        });
}

}  // namespace hh
