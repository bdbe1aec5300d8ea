/*
 * Turns UTF-8 into code points and places text as glyphs in a rectangle measured from its lower
 * left corner, y upwards. Layout splits the text into paragraphs, breaks each into index ranges
 * that fit the width, then positions those ranges by the anchor. Breaking and placing add up
 * advances and kerning alike, so a line comes out as wide as it was measured.
 */
#include "engine/render/gl/TextLayout.h"

namespace hh::gl {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t';
}

struct Line {
    std::size_t begin = 0;
    std::size_t end = 0;  // past the last visible character
};

class Measurer {
public:
    Measurer(std::u32string_view text, const FontMetrics& font) : text_(text), font_(font) {}

    [[nodiscard]] float Kerning(char32_t left, char32_t right) const { return font_.Kerning(left, right); }
    [[nodiscard]] float Advance(char32_t c) const {
        return c == U'\t' ? 4 * font_.Advance(U' ') : font_.Advance(c);
    }
    // The width of [begin, end), kerning included.
    [[nodiscard]] float Width(std::size_t begin, std::size_t end) const {
        float x = 0;
        for (std::size_t i = begin; i < end; ++i) {
            // Only pairs inside the range are kerned, so a line's first character is not shifted
            // by the end of the line before.
            if (i > begin) x += font_.Kerning(text_[i - 1], text_[i]);
            x += Advance(text_[i]);
        }
        return x;
    }

private:
    std::u32string_view text_;
    const FontMetrics& font_;
};

std::size_t TrimEnd(std::u32string_view text, std::size_t begin, std::size_t end) {
    while (end > begin && IsSpace(text[end - 1])) --end;
    return end;
}

// Breaks one paragraph (no "\n" in it) into lines no wider than `width`.
void BreakParagraph(std::u32string_view text, std::size_t begin, std::size_t end, const Measurer& m,
                    float width, std::vector<Line>& out) {
    std::size_t lineStart = begin;
    std::size_t lastSpace = std::u32string_view::npos;
    float x = 0;  // the width of [lineStart, i)
    std::size_t i = begin;
    while (i < end) {
        char32_t c = text[i];
        float grown = x + (i > lineStart ? m.Kerning(text[i - 1], c) : 0) + m.Advance(c);
        // Spaces may run past the edge, since they are trimmed from the line's end. A width of
        // zero or less turns wrapping off, and a line's first character is taken however wide it
        // is, so the loop moves on. With advances of 10, no kerning and width 35, "ab cd" reaches
        // 40 at "c" and breaks into "ab" and "cd".
        if (IsSpace(c) || width <= 0 || i == lineStart || grown <= width + 0.01f) {
            if (IsSpace(c)) lastSpace = i;
            x = grown;
            ++i;
            continue;
        }
        // This character does not fit: break at the last space of the line, or right here when the
        // line is one long word.
        std::size_t lineEnd =
            lastSpace != std::u32string_view::npos ? TrimEnd(text, lineStart, lastSpace) : lineStart;
        // If only spaces precede the long word, trimming leaves nothing, so the break falls at i
        // instead of at the space.
        std::size_t next = lineEnd > lineStart ? lastSpace : i;
        out.push_back({lineStart, lineEnd > lineStart ? lineEnd : TrimEnd(text, lineStart, i)});
        while (next < end && IsSpace(text[next])) ++next;
        lineStart = i = next;
        lastSpace = std::u32string_view::npos;
        x = 0;
    }
    // Runs for an empty paragraph too, which gives blank lines their row.
    out.push_back({lineStart, TrimEnd(text, lineStart, end)});
}

}  // namespace

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        auto byte = static_cast<unsigned char>(text[i]);
        int length = byte < 0x80           ? 1
                     : (byte >> 5) == 0x6  ? 2
                     : (byte >> 4) == 0xE  ? 3
                     : (byte >> 3) == 0x1E ? 4
                                           : 0;
        if (length == 1) {
            out.push_back(byte);
            ++i;
            continue;
        }
        char32_t c = length == 2 ? byte & 0x1F : length == 3 ? byte & 0x0F : byte & 0x07;
        // The length is checked first, so a sequence cut off by the end of the text is not read
        // past it.
        bool valid = length > 0 && i + length <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) valid = false;
            c = (c << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past the last code point are not characters.
        static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (valid && (c < kSmallest[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)) valid = false;
        if (valid) {
            out.push_back(c);
            i += length;
        } else {
            // Only one byte is skipped, so a good character after a broken sequence survives: E2
            // 41 gives a replacement and then "A".
            out.push_back(kReplacement);
            ++i;
        }
    }
    return out;
}

TextBlock LayoutText(std::u32string_view text, const FontMetrics& font, float width, float height,
                     TextAnchor alignment) {
    TextBlock block;
    if (text.empty()) return block;
    Measurer m(text, font);

    // Lines: paragraphs at "\n", each broken to the width.
    std::vector<Line> lines;
    std::size_t start = 0;
    // Runs one past the last character to close the final paragraph; "a\n" therefore gives two
    // lines, the second empty.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == U'\n') {
            std::size_t end = i;
            if (end > start && text[end - 1] == U'\r') --end;
            BreakParagraph(text, start, end, m, width, lines);
            start = i + 1;
        }
    }
    block.lineCount = static_cast<int>(lines.size());

    // The block of lines in the rectangle, then each line in its row.
    int column = static_cast<int>(alignment) % 3;  // left, centre, right
    int row = static_cast<int>(alignment) / 3;     // upper, middle, lower
    float lineHeight = font.lineHeight();
    // There is at least one line here, so the unsigned subtraction cannot wrap. With ascent 8,
    // descent -2, line height 12 and two lines the block is 22 high; in a height of 50 the first
    // baseline is at 42, 28 or 14 for upper, middle and lower.
    float blockHeight = (lines.size() - 1) * lineHeight + font.ascent() - font.descent();
    float firstBaseline = row == 0   ? height - font.ascent()
                          : row == 1 ? (height + blockHeight) * 0.5f - font.ascent()
                                     : blockHeight - font.ascent();
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const Line& line = lines[k];
        float lineWidth = m.Width(line.begin, line.end);
        float x = column == 0 ? 0 : column == 1 ? (width - lineWidth) * 0.5f : width - lineWidth;
        float y = firstBaseline - k * lineHeight;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            if (i > line.begin) x += font.Kerning(text[i - 1], text[i]);
            // Spaces and stray carriage returns leave no glyph but still move x on.
            if (!IsSpace(text[i]) && text[i] != U'\r') block.glyphs.push_back({text[i], {x, y}});
            x += m.Advance(text[i]);
        }
    }
    return block;
}

}  // namespace hh::gl
