// Image operations of the texture cache and the colour operations of a
// single texture: plain processor work, no OpenGL.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "texture/cache.h"
#include "texture_fixture.h"

namespace kova::test {
namespace {

namespace tm = texmode;

// Texels named by one letter in red, so a picture prints as a small grid.
std::vector<Texel> Letters(const std::string &rows) {
  std::vector<Texel> texels;
  for (char c : rows) {
    // The slash only separates rows for the reader and is dropped, so the row width is lost here
    // and the caller must give it in the Image.
    if (c != '/') texels.push_back({static_cast<uint8_t>(c), 0, 0, 255});
  }
  return texels;
}
// Reads only red, with image.width as the row stride, so a wrong width left by an operation shows
// up as well as a wrong texel.
std::string Grid(const texture::Image &image) {
  std::string text;
  for (uint32_t y = 0; y < image.height; ++y) {
    if (y != 0) text += '/';
    for (uint32_t x = 0; x < image.width; ++x) {
      text += static_cast<char>(image.texels[y * image.width + x].r);
    }
  }
  return text;
}

TEST(TextureImage, MirrorRepeatAndClampExtension) {
  struct Case {
    const char *name;
    bool (*operation)(texture::Image &, uint32_t);
    // A factor on the current size, not a number of texels to add: clamping by 2 takes 3 columns
    // to 6, the last three being copies of the edge. The mirrors double the size and take no
    // count, so their lambdas drop it.
    uint32_t count;
    const char *expected;
  };
  const Case cases[] = {
      {"mirror s", [](texture::Image &i, uint32_t) { return texture::MirrorS(i); }, 0,
       "abccba/deffed"},
      {"mirror t", [](texture::Image &i, uint32_t) { return texture::MirrorT(i); }, 0,
       "abc/def/def/abc"},
      {"repeat s by 3", texture::RepeatS, 3, "abcabcabc/defdefdef"},
      {"clamp s by 2", texture::ClampExtendS, 2, "abcccc/deffff"},
      {"repeat t by 2", texture::RepeatT, 2, "abc/def/abc/def"},
      {"clamp t by 3", texture::ClampExtendT, 3, "abc/def/def/def/def/def"},
      {"repeat s once", texture::RepeatS, 1, "abc/def"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The operations grow the picture in place, so the buffer needs room well past the 6 starting
    // texels.
    std::vector<Texel> buffer(kTileTexelCapacity);
    const std::vector<Texel> start = Letters("abc/def");
    std::copy(start.begin(), start.end(), buffer.begin());
    texture::Image image = {buffer.data(), 3, 2};
    EXPECT_TRUE(c.operation(image, c.count));
    EXPECT_EQ(Grid(image), c.expected);
  }
}

TEST(TextureImage, OperationsThatWouldOutgrowTheBufferChangeNothing) {
  std::vector<Texel> buffer(kTileTexelCapacity);
  buffer[0] = {'a', 0, 0, 255};
  // 1024 x 1024 is 1048576 texels, already the full capacity, so doubling either side has to be
  // refused.
  texture::Image wide = {buffer.data(), 1024, 1024};
  EXPECT_FALSE(texture::MirrorS(wide));
  EXPECT_FALSE(texture::MirrorT(wide));
  texture::Image small = {buffer.data(), 512, 512};
  // 5 x 512 x 512 is 1310720 texels, over the capacity of 1048576.
  EXPECT_FALSE(texture::RepeatS(small, 5));
  EXPECT_FALSE(texture::ClampExtendT(small, 5));
  // A refusal must leave the size alone: RepeatT below starts from 512 rows and reaches 4 x 512 =
  // 2048.
  EXPECT_EQ(small.width, 512u);
  EXPECT_EQ(small.height, 512u);
  EXPECT_TRUE(texture::RepeatT(small, 4));  // exactly the capacity
  EXPECT_EQ(small.height, 2048u);
}

TEST(TextureImage, PowerOfTwoSizesStopAt512) {
  // Pairs of input and expected result. Zero gives 1, 300 rounds up to 512, and the inputs above
  // 512 come back as 512, smaller than they went in.
  const uint32_t sizes[][2] = {{0, 1},   {1, 1},     {2, 2},     {3, 4},      {40, 64},
                               {64, 64}, {300, 512}, {512, 512}, {1024, 512}, {100000, 512}};
  for (const auto &size : sizes) EXPECT_EQ(texture::PowerOfTwoSize(size[0]), size[1]) << size[0];
}

TEST(TextureImage, SingleTextureColorAndAlphaOperations) {
  // Colour 200 with alpha 100 through every combination of the table.
  struct Case {
    uint32_t bits;
    uint8_t color, alpha;
  };
  // Inverses are taken from 255, so colour 200 gives 55 and alpha 100 gives 155. A single source
  // passes through unscaled, while two are multiplied and shifted right by 8. Colour and alpha are
  // chosen by separate bits, and one with no bit set stays 255.
  const Case cases[] = {
      {0, 255, 255},
      {tm::UseT0, 200, 255},
      {tm::UseT0 | tm::UseT0Alpha, 200, 100},
      {tm::UseMT0Alpha, 100, 255},
      {tm::UseT0 | tm::UseMT0Alpha, 78, 255},  // 200 * 100 >> 8
      {tm::UseT0Iv, 55, 255},
      {tm::UseT0 | tm::UseT0Iv, 42, 255},        // 55 * 200 >> 8
      {tm::UseMT0Alpha | tm::UseT0Iv, 21, 255},  // 55 * 100 >> 8
      {tm::UseMT0AlphaIv, 155, 255},
      {tm::UseT0 | tm::UseMT0AlphaIv, 121, 255},        // 200 * 155 >> 8
      {tm::UseT0Iv | tm::UseMT0AlphaIv, 33, 255},       // 55 * 155 >> 8
      {tm::UseMT0Alpha | tm::UseMT0AlphaIv, 255, 255},  // no product of these: white
      {tm::UseT0 | tm::UseMT0Alpha | tm::UseT0Iv, 255, 255},
      {tm::UseT0AlphaIv, 255, 155},
      {tm::UseT0Alpha | tm::UseT0AlphaIv, 255, 60},  // 155 * 100 >> 8
  };
  for (const Case &c : cases) {
    Texel texel = {200, 200, 200, 100};
    texture::TransformSingleTexture(&texel, 1, c.bits);
    EXPECT_EQ(texel, (Texel{c.color, c.color, c.color, c.alpha})) << "bits " << c.bits;
  }
}

}  // namespace
}  // namespace kova::test
