#pragma once

namespace hh {

class TypeRegistry;

// Adds every component type of the game to the registry, folder by folder.
void RegisterGame(TypeRegistry& registry);

// Adds every type a gameplay scene file may name: the engine's, the kits' and the game's. What
// the program, the benchmarks and whole-scene tests register before loading the game's content.
void RegisterEverything(TypeRegistry& registry);

void RegisterGameplay(TypeRegistry& registry);
void RegisterEffects(TypeRegistry& registry);
void RegisterAds(TypeRegistry& registry);
void RegisterCutscenes(TypeRegistry& registry);
void RegisterFrontend(TypeRegistry& registry);

}  // namespace hh
