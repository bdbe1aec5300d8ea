#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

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
    EXPECT_EQ(t.GetPixel(0, 0), (Color{1, 0, 0, 1}));
    Color c = t.GetPixel(3, 1);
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
    t.SetPixel(0, 0, {1, 0, 0, 1});
    t.SetPixel(2, 1, {0, 0, 1, 0.5f});
    auto bytes = t.EncodeToPNG();
    ASSERT_FALSE(bytes.empty());
    auto file = std::filesystem::temp_directory_path() / "hh_texture_roundtrip.png";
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

}  // namespace
}  // namespace hh
