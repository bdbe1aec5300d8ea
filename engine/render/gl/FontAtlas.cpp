/*
 * Turns a TrueType font into coverage pictures packed in one square atlas, baking a glyph the
 * first time it is asked for at a size. A font has to load first; then a request goes from
 * character to glyph index, to the cache of finished pictures, and on a miss to packing and
 * rasterising. The packing cursor, the cache and the pixels describe one another, so they are
 * emptied together when room runs out.
 */
#include "engine/render/gl/FontAtlas.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace hh::gl {

struct FontAtlas::Font {
    stbtt_fontinfo info{};
};

// The metrics at one pixel size: stb's font units scaled so that the em square is that size, which
// is what a font size means to people who set one.
class FontAtlas::Face : public FontMetrics {
public:
    Face(FontAtlas& atlas, int pixelSize) : atlas_(atlas) {
        const stbtt_fontinfo& info = atlas.font_->info;
        scale_ = stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(pixelSize));
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
        ascent_ = ascent * scale_;
        descent_ = descent * scale_;
        // stb gives the descent as a negative number, so subtracting it adds to the height. With
        // 2048 units to the em and size 32 the scale is 0.015625; an ascent of 1900, a descent of
        // -500 and no gap make 2400 units, or 37.5 pixels.
        lineHeight_ = (ascent - descent + gap) * scale_;
    }

    [[nodiscard]] float Advance(char32_t c) const override {
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&atlas_.font_->info, atlas_.GlyphIndex(c), &advance, &bearing);
        return advance * scale_;
    }
    [[nodiscard]] float Kerning(char32_t left, char32_t right) const override {
        return stbtt_GetGlyphKernAdvance(&atlas_.font_->info, atlas_.GlyphIndex(left),
                                         atlas_.GlyphIndex(right)) *
               scale_;
    }
    [[nodiscard]] float ascent() const override { return ascent_; }
    [[nodiscard]] float descent() const override { return descent_; }
    [[nodiscard]] float lineHeight() const override { return lineHeight_; }
    [[nodiscard]] float scale() const { return scale_; }

private:
    FontAtlas& atlas_;
    float scale_ = 1;
    float ascent_ = 0, descent_ = 0, lineHeight_ = 0;
};

FontAtlas::FontAtlas() : pixels_(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0) {}

// Defined here because the unique_ptr members need Font and Face to be complete types when they
// delete them.
FontAtlas::~FontAtlas() = default;

bool FontAtlas::Load(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read the font " + path;
        return false;
    }
    std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto font = std::make_unique<Font>();
    // Font and bytes stay in locals until both checks pass, so a failed load leaves the earlier
    // font in use.
    int offset = data.empty() ? -1 : stbtt_GetFontOffsetForIndex(data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&font->info, data.data(), offset)) {
        error = path + " is not a TrueType font";
        return false;
    }
    // stb keeps pointing into the bytes, so they move in together.
    fontData_ = std::move(data);
    font->info.data = fontData_.data();
    font_ = std::move(font);
    // Metrics and glyph indices belong to the font they came from. Dropping the faces ends the
    // references Metrics returned before.
    faces_.clear();
    glyphIndices_.clear();
    Clear();
    return true;
}

int FontAtlas::GlyphIndex(char32_t c) {
    auto it = glyphIndices_.find(c);
    if (it != glyphIndices_.end()) return it->second;
    int index = stbtt_FindGlyphIndex(&font_->info, static_cast<int>(c));
    glyphIndices_.emplace(c, index);
    return index;
}

const FontMetrics& FontAtlas::Metrics(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    auto& face = faces_[pixelSize];
    if (!face) face = std::make_unique<Face>(*this, pixelSize);
    return *face;
}

void FontAtlas::Clear() {
    glyphs_.clear();
    std::fill(pixels_.begin(), pixels_.end(), 0);
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    // Wiped rows count as changed too, so the whole height is reported.
    changedFrom_ = 0;
    changedTo_ = kAtlasSize;
    ++version_;
    ++generation_;
}

// Shelf packing: glyphs left to right in rows as tall as the tallest glyph in them.
bool FontAtlas::Place(int width, int height, int& x, int& y) {
    constexpr int kPadding = 1;
    if (width + kPadding > kAtlasSize || height + kPadding > kAtlasSize) return false;
    // A 10x12 glyph on an empty atlas lands at (0, 0) and an 8x20 one at (11, 0). The row is then
    // 21 tall, so the next row starts at y = 21.
    if (shelfX_ + width + kPadding > kAtlasSize) {
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + height + kPadding > kAtlasSize) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += width + kPadding;
    shelfHeight_ = std::max(shelfHeight_, height + kPadding);
    return true;
}

void FontAtlas::TakeChangedRows(int& first, int& count) {
    first = changedFrom_;
    count = std::max(changedTo_ - changedFrom_, 0);
    changedFrom_ = changedTo_ = 0;
}

GlyphImage FontAtlas::Glyph(char32_t c, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    int index = GlyphIndex(c);
    // Keyed by glyph index, so characters that share a glyph share its picture. The size is at
    // most 256 and fits the low 16 bits: index 36 at size 24 gives 36 * 65536 + 24 = 2359320.
    std::uint64_t key = (static_cast<std::uint64_t>(index) << 16) | static_cast<std::uint64_t>(pixelSize);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

    const auto& face = static_cast<const Face&>(Metrics(pixelSize));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&font_->info, index, face.scale(), face.scale(), &x0, &y0, &x1, &y1);
    GlyphImage image;
    int w = x1 - x0, h = y1 - y0;
    if (w > 0 && h > 0) {
        int ax = 0, ay = 0;
        if (!Place(w, h, ax, ay)) {
            // One retry on the emptied atlas; a glyph too large even for that is cached as an
            // empty box.
            Clear();
            if (!Place(w, h, ax, ay)) return glyphs_[key];
        }
        stbtt_MakeGlyphBitmap(&font_->info, &pixels_[static_cast<std::size_t>(ay) * kAtlasSize + ax], w, h,
                              kAtlasSize, face.scale(), face.scale(), index);
        ++version_;
        // When no rows are pending, the old start must stay out of the minimum: after a take both
        // ends are 0, and a glyph at row 300 would otherwise report rows from 0.
        changedFrom_ = changedFrom_ < changedTo_ ? std::min(changedFrom_, ay) : ay;
        changedTo_ = std::max(changedTo_, ay + h);
        // stb's boxes run y down from the baseline; ours run up.
        image.offset = {static_cast<float>(x0), static_cast<float>(-y1)};
        image.size = {static_cast<float>(w), static_cast<float>(h)};
        image.uvTopLeft = Vector2(ax, ay) / static_cast<float>(kAtlasSize);
        image.uvBottomRight = Vector2(ax + w, ay + h) / static_cast<float>(kAtlasSize);
    }
    return glyphs_[key] = image;
}

}  // namespace hh::gl
