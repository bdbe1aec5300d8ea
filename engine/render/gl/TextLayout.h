#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Types.h"
#include "engine/ui/UIText.h"

namespace hh::gl {

// The code points of a UTF-8 text. A byte that does not start a valid sequence (a stray
// continuation byte, an overlong or truncated sequence, a surrogate, a value past U+10FFFF) reads as
// one U+FFFD, and decoding goes on with the next byte, so that bad text still shows.
[[nodiscard]] std::u32string DecodeUtf8(std::string_view text);

// What the layout needs to know of a font at one pixel size. Lengths are in pixels; `descent` is
// negative (below the baseline), as the font files give it.
class FontMetrics {
public:
    virtual ~FontMetrics() = default;
    [[nodiscard]] virtual float Advance(char32_t c) const = 0;
    [[nodiscard]] virtual float Kerning(char32_t left, char32_t right) const = 0;
    [[nodiscard]] virtual float ascent() const = 0;
    [[nodiscard]] virtual float descent() const = 0;
    [[nodiscard]] virtual float lineHeight() const = 0;
};

// One character placed in a text's rectangle: where its baseline starts, in pixels from the
// rectangle's bottom-left corner (y up).
struct PlacedGlyph {
    char32_t codepoint = 0;
    Vector2 pen{0};
};

struct TextBlock {
    std::vector<PlacedGlyph> glyphs;  // spaces and line breaks are left out
    int lineCount = 0;
};

// Lays a text out in a rectangle of `width` × `height` pixels: lines break at "\n" and, where a
// line would grow wider than the rectangle, at the last space (a word wider than the whole
// rectangle breaks between characters). Each line is placed by the alignment's column, the block
// of lines by its row. Lines that do not fit in the height overflow it rather than vanish, so a
// rectangle laid out too small still shows its whole text. A tab is as wide as four spaces.
[[nodiscard]] TextBlock LayoutText(std::u32string_view text, const FontMetrics& font, float width,
                                   float height, TextAnchor alignment);

}  // namespace hh::gl
