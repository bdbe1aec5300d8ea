#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Types.h"
#include "engine/render/gl/TextLayout.h"

namespace hh::gl {

// Where a glyph's picture lies: its box beside the pen in pixels (y up, `offset` is the box's
// lower-left corner from the pen on the baseline) and its place in the atlas (texture coordinates
// of the box's upper-left and lower-right corners).
struct GlyphImage {
    Vector2 offset{0};
    Vector2 size{0};
    Vector2 uvTopLeft{0};
    Vector2 uvBottomRight{0};
};

// One TrueType font rasterised by stb_truetype into a single-channel atlas, glyph by glyph at
// each pixel size as text asks for it. When the atlas is full it starts again empty (the
// generation changes), so a long run with many sizes never runs out; glyph places handed out
// before are then stale.
class FontAtlas {
public:
    static constexpr int kAtlasSize = 1024;
    static constexpr int kMaxPixelSize = 256;

    FontAtlas();
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // Reads a .ttf file; false with the reason when it cannot be read or is not a font.
    bool Load(const std::string& path, std::string& error);
    [[nodiscard]] bool loaded() const { return font_ != nullptr; }

    // The font's metrics at a size in pixels (clamped to 1..kMaxPixelSize). Needs a loaded font.
    [[nodiscard]] const FontMetrics& Metrics(int pixelSize);
    // A glyph's picture, baked on first use; an empty box for characters with nothing to draw.
    [[nodiscard]] GlyphImage Glyph(char32_t c, int pixelSize);

    // kAtlasSize × kAtlasSize coverage values, row 0 at the top.
    [[nodiscard]] const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // Changes whenever the atlas's pixels change.
    [[nodiscard]] std::uint64_t version() const { return version_; }
    // Changes whenever the atlas starts again empty.
    [[nodiscard]] std::uint64_t generation() const { return generation_; }
    // The rows changed since the last call, as [first, first + count); count 0 when none.
    void TakeChangedRows(int& first, int& count);

private:
    class Face;
    struct Font;

    int GlyphIndex(char32_t c);
    bool Place(int width, int height, int& x, int& y);
    void Clear();

    std::vector<std::uint8_t> fontData_;
    std::unique_ptr<Font> font_;
    std::map<int, std::unique_ptr<Face>> faces_;
    std::unordered_map<char32_t, int> glyphIndices_;
    std::unordered_map<std::uint64_t, GlyphImage> glyphs_;
    std::vector<std::uint8_t> pixels_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    int changedFrom_ = 0, changedTo_ = 0;  // rows
    std::uint64_t version_ = 1;
    std::uint64_t generation_ = 1;
};

}  // namespace hh::gl
