#include "engine/core/TypeRegistry.h"
#include "game/RegisterGame.h"
#include "game/ads/AdsManager.h"

namespace hh {

void RegisterAds(TypeRegistry& registry) {
    registry.Add<AdsManager>("AdsManager");
}

}  // namespace hh
