// Synthesised-sound descriptions: JSON read the way their files are, then rendered to samples.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/audio/AudioClip.h"
#include "fuzz/FuzzJson.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<hh::Json> json = hh::fuzz::ParseInput(data, size);
    if (!json) return 0;
    std::string error;
    (void)hh::AudioClip::FromSynth(*json, "fuzz", error);
    return 0;
}
