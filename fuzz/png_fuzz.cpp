// PNG images as textures and sprites are decoded.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/render/Texture2D.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    (void)hh::Texture2D::DecodePNG({data, size}, error);
    return 0;
}
