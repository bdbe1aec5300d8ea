/*
 * Checks that text becomes placed glyphs in two stages: DecodeUtf8 turns bytes into code points,
 * and LayoutText breaks those into lines and gives the visible characters a pen position in a box.
 * The layout tests measure with FixedFont, whose round numbers let the expected positions be
 * worked out by hand. Lines folds the placed glyphs back into strings, so that line breaks can be
 * compared without positions. Y grows upwards, so the first line has the greatest pen y.
 */
#include "engine/render/gl/TextLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hh::gl {
namespace {

// Every character 10 pixels wide, "AV" kerned 2 pixels closer; ascent 8, descent -2, lines 12 apart.
class FixedFont : public FontMetrics {
public:
    // The character is ignored, so a space is as wide as a letter and "aaa bbb" measures 70.
    [[nodiscard]] float Advance(char32_t) const override { return 10; }
    [[nodiscard]] float Kerning(char32_t a, char32_t b) const override {
        return a == U'A' && b == U'V' ? -2 : 0;
    }
    [[nodiscard]] float ascent() const override { return 8; }
    [[nodiscard]] float descent() const override { return -2; }
    [[nodiscard]] float lineHeight() const override { return 12; }
};

// The laid-out text as lines of characters, top line first.
std::vector<std::u32string> Lines(const TextBlock& block) {
    std::vector<std::u32string> lines;
    // Starts at a height no pen reaches, so the first glyph opens a line and lines.back() never
    // runs on an empty vector.
    float y = 1e9f;
    for (const PlacedGlyph& g : block.glyphs) {
        // A change of pen y is the only sign of a new line. An empty line has no glyphs and leaves
        // no entry, which is why the tests check lineCount as well.
        if (g.pen.y != y) {
            lines.emplace_back();
            y = g.pen.y;
        }
        lines.back() += g.codepoint;
    }
    return lines;
}

TEST(DecodeUtf8, ReadsCharactersAndReplacesWhatIsNotUtf8) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u32string expected;
    };
    // In the ill-formed cases each offending byte gives its own U+FFFD: E2 82 before z gives two,
    // not one for the broken sequence. The z after them must still come through.
    const Case cases[] = {
        {"ascii", "abc", U"abc"},
        {"two bytes", "\xC3\xA9t\xC3\xA9", U"\u00E9t\u00E9"},
        {"three bytes", "\xE2\x82\xAC", U"\u20AC"},
        {"four bytes", "\xF0\x9F\x98\x80", U"\U0001F600"},
        {"stray continuation", "a\x80z", U"a\uFFFDz"},
        {"truncated at the end", "a\xC3", U"a\uFFFD"},
        {"interrupted", "\xE2\x82z", U"\uFFFD\uFFFDz"},
        {"overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"past the last code point", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"not a lead byte", "\xFF", U"\uFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecodeUtf8(c.bytes), c.expected);
    }
}

TEST(LayoutText, BreaksLinesAtNewlinesAndAtTheLastSpaceThatFits) {
    struct Case {
        const char* name;
        std::u32string text;
        float width;
        std::vector<std::u32string> lines;
        int lineCount;
    };
    // At width 45, "aaa" takes 30 and a space and one more letter would reach 50, so each word
    // gets its own line; at 55, "aa bb" takes 50 and fits.
    const Case cases[] = {
        {"fits", U"aaa bbb", 100, {U"aaabbb"}, 1},
        {"a word a line", U"aaa bbb ccc", 45, {U"aaa", U"bbb", U"ccc"}, 3},
        {"two words a line", U"aa bb cc dd", 55, {U"aabb", U"ccdd"}, 2},
        {"runs of spaces vanish at a break", U"aa     bb", 25, {U"aa", U"bb"}, 2},
        {"a long word breaks between characters", U"aaaaaaaaaa", 45, {U"aaaa", U"aaaa", U"aa"}, 3},
        {"newlines", U"a\nb", 100, {U"a", U"b"}, 2},
        {"an empty line counts", U"a\n\nb", 100, {U"a", U"b"}, 3},
        {"carriage returns are dropped", U"a\r\nb", 100, {U"a", U"b"}, 2},
        {"no width: no wrapping", U"aaa bbb ccc", 0, {U"aaabbbccc"}, 1},
    };
    FixedFont font;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextBlock block = LayoutText(c.text, font, c.width, 100, TextAnchor::UpperLeft);
        EXPECT_EQ(Lines(block), c.lines);
        EXPECT_EQ(block.lineCount, c.lineCount);
    }
}

TEST(LayoutText, PlacesLinesByTheAlignment) {
    // "ab" is 20 wide in a 100 × 50 box; the block of one line is 10 high (ascent 8 + descent 2).
    struct Case {
        TextAnchor alignment;
        Vector2 firstPen;
    };
    // Pen y is the baseline: 50 - 8 = 42 at the top, (50 - 10) / 2 + 2 = 22 in the middle, 0 + 2 =
    // 2 at the bottom. Pen x is 0, (100 - 20) / 2 = 40 or 100 - 20 = 80.
    const Case cases[] = {
        {TextAnchor::UpperLeft, {0, 42}},     {TextAnchor::UpperCenter, {40, 42}},
        {TextAnchor::UpperRight, {80, 42}},   {TextAnchor::MiddleLeft, {0, 22}},
        {TextAnchor::MiddleCenter, {40, 22}}, {TextAnchor::MiddleRight, {80, 22}},
        {TextAnchor::LowerLeft, {0, 2}},      {TextAnchor::LowerCenter, {40, 2}},
        {TextAnchor::LowerRight, {80, 2}},
    };
    FixedFont font;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        TextBlock block = LayoutText(U"ab", font, 100, 50, c.alignment);
        ASSERT_EQ(block.glyphs.size(), 2u);
        EXPECT_EQ(block.glyphs[0].pen, c.firstPen);
        EXPECT_EQ(block.glyphs[1].pen, c.firstPen + Vector2(10, 0));
    }
}

TEST(LayoutText, CentresEachLineOnItsOwnAndStacksLinesFromTheTop) {
    FixedFont font;
    TextBlock block = LayoutText(U"abcd\nab", font, 100, 50, TextAnchor::MiddleCenter);
    ASSERT_EQ(block.glyphs.size(), 6u);
    // Two lines: a block 12 + 10 high, centred; the second line 12 below the first.
    EXPECT_EQ(block.glyphs[0].pen, Vector2(30, 28));
    // The newline places no glyph, so index 4 starts the second line, whose 20 pixels centre at x
    // = 40.
    EXPECT_EQ(block.glyphs[4].pen, Vector2(40, 16));
}

TEST(LayoutText, KernsPairsAndLeavesSpacesOut) {
    FixedFont font;
    TextBlock block = LayoutText(U"AV A", font, 100, 20, TextAnchor::UpperLeft);
    ASSERT_EQ(block.glyphs.size(), 3u);
    // Kerning pulls V from 10 to 8; the space then moves the pen from 18 to 28 without leaving a
    // glyph.
    EXPECT_EQ(block.glyphs[1].pen.x, 8);
    EXPECT_EQ(block.glyphs[2].pen.x, 28);
    EXPECT_EQ(LayoutText(U"", font, 100, 20, TextAnchor::UpperLeft).lineCount, 0);
}

}  // namespace
}  // namespace hh::gl
