// The settings file (build.json): a build list and settings, or one error message.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/SceneManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hh::BuildSettings settings;
    std::string error;
    if (hh::BuildSettings::Parse({reinterpret_cast<const char*>(data), size}, "build.json", settings, error))
        (void)settings.SettingString("urls/privacyPolicy", "");
    return 0;
}
