#include "game/RegisterGame.h"

namespace hh {

void RegisterGame(TypeRegistry& registry) {
    RegisterGameplay(registry);
    RegisterEffects(registry);
    RegisterAds(registry);
    RegisterCutscenes(registry);
}

}  // namespace hh
