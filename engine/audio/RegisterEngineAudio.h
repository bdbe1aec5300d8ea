#pragma once

namespace hh {

class TypeRegistry;

// Adds AudioSource to the registry and the AudioClip loader (".wav" files and ".json" synth
// descriptions) to Assets.
void RegisterEngineAudio(TypeRegistry& registry);

}  // namespace hh
