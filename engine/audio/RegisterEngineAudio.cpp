/*
 * Makes audio reachable without callers naming its classes: the source type is found by name, the
 * clip loader by asset kind.
 */
#include "engine/audio/RegisterEngineAudio.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/TypeRegistry.h"

namespace hh {

void RegisterEngineAudio(TypeRegistry& registry) {
    registry.Add<AudioSource>("AudioSource");
    Assets::RegisterLoader<AudioClip>(
        [](const std::string& fullPath, std::string& error) -> std::shared_ptr<Asset> {
            return AudioClip::LoadFile(fullPath, error);
        });
}

}  // namespace hh
