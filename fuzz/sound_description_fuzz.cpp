// Synthesised-sound descriptions: JSON read the way their files are, then rendered to samples.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/JsonReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hh::Json json;
    try {
        json = hh::ParseJson({reinterpret_cast<const char*>(data), size});
    } catch (const hh::Json::parse_error&) {
        return 0;
    }
    std::string error;
    (void)hh::AudioClip::FromSynth(json, "fuzz", error);
    return 0;
}
