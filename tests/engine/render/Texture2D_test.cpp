/*
 * Checks pixel access on textures, the PNG round trip and the refusal of bad image data. Pixels
 * are kept as bytes with the bottom row first, while PNG stores the top row first, so encoding and
 * decoding must each turn the rows over. The refusal cases start from a small valid PNG and change
 * a few of its bytes, apart from the bitmap and the empty input.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/render/Texture2D.h"

namespace hh {
namespace {

TEST(Texture2DTest, SetPixelGetPixelAndApply) {
    Texture2D t(4, 2);
    EXPECT_EQ(t.GetPixel(1, 1), (Color{1, 1, 1, 1}));
    t.SetPixel(0, 0, {1, 0, 0, 1});
    t.SetPixel(3, 1, {0, 0.5f, 1, 0.25f});
    t.SetPixel(4, 0, {0, 0, 0, 0});  // outside: ignored
    t.SetPixel(-1, 0, {0, 0, 0, 0});
    // Had the write at (-1, 0) been clamped to the edge as reads are, it would have cleared this
    // pixel.
    EXPECT_EQ(t.GetPixel(0, 0), (Color{1, 0, 0, 1}));
    Color c = t.GetPixel(3, 1);
    // Channels are stored in 8 bits: 0.5 of 255 is 127.5, which has to become a whole number, so
    // the value read back may be off by up to one step.
    EXPECT_NEAR(c.g, 0.5f, 1.0f / 255);
    EXPECT_NEAR(c.a, 0.25f, 1.0f / 255);
    EXPECT_EQ(t.GetPixel(9, 9), t.GetPixel(3, 1));  // clamped to the edge
    EXPECT_EQ(t.pixels()[0], 255);                  // row 0 is the bottom row
    auto before = t.version();
    t.Apply();
    EXPECT_GT(t.version(), before);
}

TEST(Texture2DTest, PngRoundTripKeepsTheBottomRowAtTheBottom) {
    Texture2D t(3, 2);
    // The two marks sit in opposite corners with different colours, so an image flipped either way
    // could not compare equal.
    t.SetPixel(0, 0, {1, 0, 0, 1});
    t.SetPixel(2, 1, {0, 0, 1, 0.5f});
    auto bytes = t.EncodeToPNG();
    ASSERT_FALSE(bytes.empty());
    auto file = std::filesystem::temp_directory_path() / "hh_texture_roundtrip.png";
    // The unnamed stream closes at the end of this statement, so the file is complete before it is
    // loaded.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());

    std::string error;
    auto loaded = Texture2D::LoadFile(file.string(), error);
    std::filesystem::remove(file);
    ASSERT_NE(loaded, nullptr) << error;
    EXPECT_EQ(loaded->width(), 3);
    EXPECT_EQ(loaded->height(), 2);
    EXPECT_EQ(loaded->pixels(), t.pixels());

    EXPECT_EQ(Texture2D::LoadFile("/nonexistent/none.png", error), nullptr);
    EXPECT_FALSE(error.empty());
}

// What the header declares is checked before anything is decoded: a small file may declare an
// image of gigabytes. Only PNG is read, and stb's reason for a bad chunk stays on one line.
TEST(Texture2DTest, DecodingRefusesHugeDeclaredSizesOtherFormatsAndKeepsReasonsOnOneLine) {
    const std::vector<std::uint8_t> good = Texture2D(2, 2).EncodeToPNG();
    // A PNG has an 8-byte signature, then the header chunk's 4-byte length and 4-byte type, so the
    // width starts at byte 16 and the height at 20. Both are big-endian: 9000 is 0x2328 and is
    // written as 0, 0, 0x23, 0x28.
    auto declaring = [&](std::uint32_t w, std::uint32_t h) {
        std::vector<std::uint8_t> bytes = good;
        for (int i = 0; i < 4; ++i) {
            bytes[16 + i] = static_cast<std::uint8_t>(w >> (24 - 8 * i));
            bytes[20 + i] = static_cast<std::uint8_t>(h >> (24 - 8 * i));
        }
        return bytes;
    };
    std::vector<std::uint8_t> unknownChunk = good;
    const std::uint8_t chunk[] = {0, 0, 0, 0, '\n', 0x01, 'A', 'B', 0, 0, 0, 0};
    // Byte 33 is just past the header chunk: 8 for the signature, then 4 + 4 + 13 + 4 for length,
    // type, data and checksum.
    unknownChunk.insert(unknownChunk.begin() + 33, std::begin(chunk), std::end(chunk));
    // A few bytes that declare a chunk of 2 GB, which the decoder would make room for first.
    std::vector<std::uint8_t> longChunk = good;
    // The first four bytes are the chunk's length, 0x7ffffff0 or 2147483632, far more than the
    // bytes that follow.
    const std::uint8_t tooLong[] = {0x7f, 0xff, 0xff, 0xf0, 'I', 'D', 'A', 'T', 0x78, 0x9c, 0, 0};
    longChunk.insert(longChunk.begin() + 33, std::begin(tooLong), std::end(tooLong));
    const std::vector<std::uint8_t> bitmap = {'B', 'M', 0x3a, 0, 0,    0, 0, 0, 0, 0, 0x36, 0,
                                              0,   0,   0x28, 0, 0,    0, 1, 0, 0, 0, 1,    0,
                                              0,   0,   1,    0, 0x18, 0, 0, 0, 0, 0, 0,    0};
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    };
    // The sizes test separate limits: 9000 x 1 has few pixels but too long a side, and 8192 x 8192
    // is refused for its 67108864 pixels. The unknown chunk's name holds a real line break, which
    // must come back as a backslash and an n.
    const Case cases[] = {
        {"16000 x 16000", declaring(16000, 16000), "declares 16000 x 16000 pixels"},
        {"a side past the limit", declaring(9000, 1), "declares 9000 x 1 pixels"},
        {"more pixels than allowed", declaring(8192, 8192), "declares 8192 x 8192 pixels"},
        {"no pixels", declaring(0, 5), "declares 0 x 5 pixels"},
        {"a bitmap", bitmap, "only PNG images are read"},
        {"nothing", {}, "only PNG images are read"},
        {"an unknown chunk", unknownChunk, "\\n\\x01AB PNG chunk not known"},
        {"a chunk longer than the file", longChunk,
         "a chunk of 2147483632 bytes runs past the end of the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_EQ(Texture2D::DecodePNG(c.bytes, error), nullptr);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    std::string error;
    // The unchanged bytes still decode, so the refusals above come from the edits and not from the
    // base image.
    EXPECT_NE(Texture2D::DecodePNG(good, error), nullptr) << error;
}

}  // namespace
}  // namespace hh
