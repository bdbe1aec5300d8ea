// Animation-controller and clip assets: JSON read the way their files are, then built.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/animation/AnimationClipAsset.h"
#include "engine/animation/AnimatorControllerAsset.h"
#include "fuzz/FuzzJson.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<hh::Json> json = hh::fuzz::ParseInput(data, size);
    if (!json) return 0;
    std::string error;
    try {
        (void)hh::AnimatorControllerAsset::FromJson(*json, error);
        (void)hh::AnimationClipAsset::FromJson(*json, "fuzz", error);
    } catch (const hh::ValueError&) {
        // A value of the wrong kind is reported this way, by design.
    }
    return 0;
}
