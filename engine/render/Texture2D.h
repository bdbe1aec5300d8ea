#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Types.h"

namespace hh {

// An image in memory: RGBA, 8 bits a channel, row 0 at the bottom (y up, like screen and canvas
// pixels). Loaded from PNG files in content/ or made in code. Pixel edits are seen by the renderer
// after `Apply`, which bumps `version`: the OpenGL backend uploads a texture whenever its version
// differs from the one it last uploaded.
class Texture2D : public Asset {
public:
    Texture2D() = default;
    // Filled with opaque white.
    Texture2D(int width, int height);

    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    // width × height × 4 bytes, rows from the bottom.
    [[nodiscard]] const std::vector<std::uint8_t>& pixels() const { return pixels_; }

    // Coordinates outside the image are clamped to its edge; an empty image reads (0, 0, 0, 0).
    [[nodiscard]] Color GetPixel(int x, int y) const;
    // Channels are clamped to 0..1; a pixel outside the image is ignored.
    void SetPixel(int x, int y, Color c);
    void Apply() { ++version_; }
    [[nodiscard]] std::uint64_t version() const { return version_; }

    // The image as a PNG file's bytes (empty for an empty image).
    [[nodiscard]] std::vector<std::uint8_t> EncodeToPNG() const;
    // A PNG file; null with `error` when it cannot be read (see DecodePNG).
    static std::shared_ptr<Texture2D> LoadFile(const std::string& fullPath, std::string& error);
    // A PNG image in memory. Only PNG is read (the one format content and screenshots use), at
    // most kMaxImageSide pixels a side and kMaxImagePixels in all, checked from the header before
    // anything is decoded: a small file may declare a huge image.
    static std::shared_ptr<Texture2D> DecodePNG(std::span<const std::uint8_t> bytes, std::string& error);
    static constexpr int kMaxImageSide = 8192;
    static constexpr std::int64_t kMaxImagePixels = 4096LL * 4096LL;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t version_ = 1;
};

}  // namespace hh
