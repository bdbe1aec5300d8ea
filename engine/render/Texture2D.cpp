/*
 * Holds RGBA images as bytes with the bottom row first, and converts them to and from PNG, whose
 * rows start at the top. LoadFile limits the file's size and passes the bytes to DecodePNG, which
 * checks the header and the chunk lengths before stb_image decodes anything. Both the encoder and
 * the decoder flip the rows, so an image keeps its orientation through a round trip. Failures come
 * back as null with a message, and an empty image encodes to no bytes.
 */
#include "engine/render/Texture2D.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"

namespace hh {
namespace {

std::uint8_t ToByte(float channel) {
    // Rounds to the nearest step instead of cutting off, so 0.5 becomes 128, and a byte divided by
    // 255 in GetPixel comes back as the same byte.
    return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

// Negative sides count as 0. The buffer is sized from the clamped members, which are declared
// before it and so are set first.
Texture2D::Texture2D(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * height_ * 4, 255) {}

Color Texture2D::GetPixel(int x, int y) const {
    // Must come before the clamps, whose upper bound would be -1 for an empty image.
    if (width_ == 0 || height_ == 0) return {0, 0, 0, 0};
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    // Four bytes a pixel, row by row: in an image 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1)
    // * 4 = 36.
    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture2D::SetPixel(int x, int y, Color c) {
    // Unlike a read, a write outside is not clamped, so drawing past the border does not smear
    // onto the edge pixels.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
    std::vector<std::uint8_t> out;
    if (width_ == 0 || height_ == 0) return out;
    // PNG rows run from the top; ours from the bottom.
    const int stride = width_ * 4;
    // Starting at the last row in memory with a negative stride makes the writer step backwards,
    // so the top row comes first without a flipped copy.
    const std::uint8_t* lastRow = pixels_.data() + static_cast<std::size_t>(height_ - 1) * stride;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            // Appends, so the output is complete however many pieces the writer delivers it in.
            auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
            auto* begin = static_cast<const std::uint8_t*>(data);
            bytes->insert(bytes->end(), begin, begin + size);
        },
        &out, width_, height_, 4, lastRow, -stride);
    return out;
}

std::shared_ptr<Texture2D> Texture2D::LoadFile(const std::string& fullPath, std::string& error) {
    // A PNG of the largest image allowed, even stored uncompressed, is smaller than this.
    constexpr std::uintmax_t kMaxFileBytes = 80u << 20;
    std::error_code ec;
    // The size is taken before the buffer is allocated, so an oversized file costs no memory.
    const std::uintmax_t size = std::filesystem::file_size(fullPath, ec);
    if (ec) {
        error = "cannot read image: " + ec.message();
        return nullptr;
    }
    if (size > kMaxFileBytes) {
        error =
            "cannot read image: the file is " + std::to_string(size) + " bytes, more than any image allowed";
        return nullptr;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    std::ifstream in(fullPath, std::ios::binary);
    // A read that comes up short also fails here, for instance when the file shrank after its size
    // was taken.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        error = "cannot read image: cannot read the file";
        return nullptr;
    }
    return DecodePNG(bytes, error);
}

std::shared_ptr<Texture2D> Texture2D::DecodePNG(std::span<const std::uint8_t> bytes, std::string& error) {
    // The signature, then the IHDR chunk first of all: length 13, type, width, height (big-endian).
    static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 33 bytes are the 8 of the signature plus a whole IHDR chunk: 4 length, 4 type, 13 data and 4
    // checksum. The fixed offsets read below rely on this test.
    if (bytes.size() < 33 || !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin()) ||
        std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) {
        error = "cannot read image: not a PNG file (only PNG images are read)";
        return nullptr;
    }
    auto be32 = [&](std::size_t at) {
        return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
               std::uint32_t{bytes[at + 2]} << 8 | std::uint32_t{bytes[at + 3]};
    };
    const std::uint32_t declaredWidth = be32(16);
    const std::uint32_t declaredHeight = be32(20);
    // The sides are tested first, then the product in 64 bits: 8192 x 2048 just meets the pixel
    // limit, while 8192 x 8192 passes the side test but not this one.
    if (declaredWidth == 0 || declaredHeight == 0 || declaredWidth > kMaxImageSide ||
        declaredHeight > kMaxImageSide ||
        std::int64_t{declaredWidth} * std::int64_t{declaredHeight} > kMaxImagePixels) {
        error = "cannot read image: it declares " + std::to_string(declaredWidth) + " x " +
                std::to_string(declaredHeight) + " pixels; at most " + std::to_string(kMaxImageSide) +
                " a side and " + std::to_string(kMaxImagePixels) + " in all are read";
        return nullptr;
    }
    // stb grows its buffer to a chunk's declared length before it reads the chunk, so a file of a
    // few bytes declaring a chunk of 2 GB takes 2 GB; a chunk must fit in the file.
    for (std::size_t at = 8; at + 8 <= bytes.size();) {
        const std::uint32_t length = be32(at);
        // The loop condition ensures at + 8 does not exceed the size, so this unsigned subtraction
        // cannot wrap.
        if (length > bytes.size() - at - 8) {
            error = "cannot read image: a chunk of " + std::to_string(length) +
                    " bytes runs past the end of the file";
            return nullptr;
        }
        if (std::memcmp(bytes.data() + at + 4, "IEND", 4) == 0) break;
        // Length, type and checksum add 12 bytes to the data: from 8, the 13-byte IHDR leads to
        // 33.
        at += std::size_t{12} + length;
    }
    int w = 0, h = 0, channels = 0;
    // The final 4 asks for RGBA whatever the file holds, so the copy below can count on four bytes
    // a pixel; the file's own channel count goes unused.
    stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!data) {
        const char* why = stbi_failure_reason();
        // stb names an unknown chunk by its type's raw bytes.
        error = "cannot read image: " + Printable(why ? why : "unknown error");
        return nullptr;
    }
    auto texture = std::make_shared<Texture2D>(w, h);
    const std::size_t stride = static_cast<std::size_t>(w) * 4;
    // Row 0 from stb is the top of the picture and lands in the last row here.
    for (int row = 0; row < h; ++row)
        std::memcpy(&texture->pixels_[static_cast<std::size_t>(h - 1 - row) * stride], data + row * stride,
                    stride);
    // The buffer belongs to stb and is released once its rows have been copied.
    stbi_image_free(data);
    return texture;
}

}  // namespace hh
