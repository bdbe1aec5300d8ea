// WAV files as the sound loader decodes them.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/audio/AudioClip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    (void)hh::AudioClip::FromWav({data, size}, "fuzz", error);
    return 0;
}
