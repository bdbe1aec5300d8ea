// Animation-controller and clip assets: JSON read the way their files are, then built.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/animation/AnimationClipAsset.h"
#include "engine/animation/AnimatorControllerAsset.h"
#include "engine/core/JsonReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hh::Json json;
    try {
        json = hh::ParseJson({reinterpret_cast<const char*>(data), size});
    } catch (const hh::Json::parse_error&) {
        return 0;
    }
    std::string error;
    try {
        (void)hh::AnimatorControllerAsset::FromJson(json, error);
        (void)hh::AnimationClipAsset::FromJson(json, "fuzz", error);
    } catch (const hh::ValueError&) {
        // A value of the wrong kind is reported this way, by design.
    }
    return 0;
}
