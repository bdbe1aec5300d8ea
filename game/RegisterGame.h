#pragma once

namespace hh {

class TypeRegistry;

// Adds every component type of the game to the registry, folder by folder.
void RegisterGame(TypeRegistry& registry);

void RegisterGameplay(TypeRegistry& registry);
void RegisterEffects(TypeRegistry& registry);
void RegisterAds(TypeRegistry& registry);
void RegisterCutscenes(TypeRegistry& registry);

}  // namespace hh
