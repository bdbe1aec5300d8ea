/*
 * Enters the three advertising components in the registry, each under a string equal to its class
 * name.
 */
#include "engine/core/TypeRegistry.h"
#include "game/RegisterGame.h"
#include "game/ads/AdsCall.h"
#include "game/ads/AdsManager.h"
#include "game/ads/ConsentScript.h"

namespace hh {

void RegisterAds(TypeRegistry& registry) {
    registry.Add<AdsManager>("AdsManager");
    registry.Add<AdsCall>("AdsCall");
    registry.Add<ConsentScript>("ConsentScript");
}

}  // namespace hh
