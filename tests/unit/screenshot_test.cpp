// Screenshots: file names from the cartridge, the counter, the request, and
// JPEG files read back with libjpeg from a picture drawn on a real context.
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include "backend/backend.h"
#include "capture/capture.h"
#include "core/render_state.h"
#include "core/runtime.h"
#include "emulated_memory.h"
#include "gl_fixture.h"
#include "plugin_reset.h"
#include "screen/screen_geometry.h"
#include "temp_folder.h"

namespace kova::test {
namespace {

namespace fs = std::filesystem;

struct DecodedJpeg {
  bool ok = false;
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgb;  // top row first

  const uint8_t *Pixel(uint32_t x, uint32_t y) const { return &rgb[(size_t{y} * width + x) * 3]; }
};

struct DecodeErrors {
  jpeg_error_mgr standard;
  std::jmp_buf escape;
};

[[noreturn]] void DecodeFailed(j_common_ptr info) {
  std::longjmp(reinterpret_cast<DecodeErrors *>(info->err)->escape, 1);
}

// libjpeg's own decoder; no objects with destructors between setjmp and
// the calls that may jump.
bool DecodeInto(std::FILE *file, DecodedJpeg &out) {
  jpeg_decompress_struct info;
  DecodeErrors errors;
  info.err = jpeg_std_error(&errors.standard);
  errors.standard.error_exit = DecodeFailed;
  if (setjmp(errors.escape) != 0) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file);
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  out.width = info.output_width;
  out.height = info.output_height;
  out.rgb.resize(size_t{out.width} * out.height * 3);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = out.rgb.data() + size_t{info.output_scanline} * out.width * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

DecodedJpeg DecodeJpeg(const fs::path &path) {
  DecodedJpeg out;
  std::FILE *file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return out;
  out.ok = DecodeInto(file, out);
  std::fclose(file);
  return out;
}

std::string Rgb(const uint8_t *p) {
  char text[16];
  std::snprintf(text, sizeof text, "%02X%02X%02X", p[0], p[1], p[2]);
  return text;
}

// Compressed colours stay within this distance of the drawn ones.
bool Near(const uint8_t *p, uint8_t r, uint8_t g, uint8_t b) {
  const auto close = [](uint8_t a, uint8_t e) { return std::abs(int{a} - int{e}) <= 40; };
  return close(p[0], r) && close(p[1], g) && close(p[2], b);
}

TEST(Letterbox, BarsKeepTheShownPictureAtFourToThree) {
  struct Case {
    int32_t width, height, x, y;
  } cases[] = {
      {800, 600, 0, 0},   {1000, 600, 100, 0}, {800, 700, 0, 50},
      {640, 480, 0, 0},   {1001, 600, 100, 0},  // (1001 - 800) / 2 truncates
      {10, 1000, 0, 496},                       // tall: 3 * 10 / 4 = 7
      {0, 0, 0, 0},       {-8, 6, 0, 6},        // nonsense sizes give no negative bars
  };
  for (const Case &c : cases) {
    const screen::Letterbox bars = screen::LetterboxFor(c.width, c.height);
    EXPECT_EQ(bars.x0, c.x) << c.width << " x " << c.height;
    EXPECT_EQ(bars.y0, c.y) << c.width << " x " << c.height;
  }
}

TEST(ScreenshotFileStem, CartridgeNameBecomesAPlainFileName) {
  using namespace std::string_view_literals;
  struct Case {
    std::string_view name;  // up to 20 bytes, the rest zero
    const char *stem;
  } cases[] = {
      {"SUPER GAME          ", "SUPER_GAME"},
      {"A:B?C/D\\E", "A_B_C_D_E"},
      {"Zelda-64.!#$%&'()+,~", "Zelda-64.!#$%&'()+,~"},
      {"x;<=>@*\"|y", "x________y"},
      {"../../etc/passwd", ".._.._etc_passwd"},
      {"..", ".."},  // followed by "_0000.jpg": still a file in the folder
      {"\t TAB\x01", "__TAB_"},
      {"                    ", ""},
      {"", ""},
      {"AB\0CD"sv, "AB"},  // the name ends at its first zero byte
      {"AB \0 \0"sv, "AB"},
      {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST"},  // all 20 bytes, no terminator
  };
  for (const Case &c : cases) {
    uint8_t name[20] = {};
    std::memcpy(name, c.name.data(), std::min<size_t>(20, c.name.size()));
    EXPECT_EQ(capture::FileStemFromName(name), c.stem) << '"' << c.name << '"';
  }
}

TEST(WriteJpeg, RefusesMissingPicturesAndUnwritablePaths) {
  TempFolder temp;
  const std::vector<uint8_t> pixels(4 * 4 * 3, 0x80);
  const fs::path file = temp.path / "out.jpg";
  EXPECT_FALSE(capture::WriteJpeg(file.c_str(), 4, 4, nullptr));
  EXPECT_FALSE(capture::WriteJpeg(file.c_str(), 0, 4, pixels.data()));
  EXPECT_FALSE(capture::WriteJpeg(file.c_str(), 4, 0, pixels.data()));
  EXPECT_FALSE(fs::exists(file));
  EXPECT_FALSE(
      capture::WriteJpeg((temp.path / "missing" / "out.jpg").c_str(), 4, 4, pixels.data()));
  EXPECT_TRUE(capture::WriteJpeg(file.c_str(), 4, 4, pixels.data()));
  EXPECT_TRUE(DecodeJpeg(file).ok);
}

TEST(WriteJpeg, AnEncoderErrorReturnsFailureInsteadOfEndingTheProcess) {
  TempFolder temp;
  // Wider than any JPEG may be: libjpeg raises a fatal error at start.
  const uint32_t width = 70000;
  const std::vector<uint8_t> row(size_t{width} * 3, 0x40);
  EXPECT_FALSE(capture::WriteJpeg((temp.path / "wide.jpg").c_str(), width, 1, row.data()));
  // The writer is usable afterwards.
  EXPECT_TRUE(capture::WriteJpeg((temp.path / "small.jpg").c_str(), 2, 1, row.data()));
}

class ScreenshotTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    ResetPlugin();
    ASSERT_FALSE(temp.path.empty());
    std::snprintf(rt.capture.ExecutableFolder, sizeof rt.capture.ExecutableFolder, "%s",
                  temp.Text().c_str());
    SetInternalName("SUPER GAME          ");
    rs.host.HEADER = header.data();
  }
  void TearDown() override {
    rs.host.HEADER = nullptr;
    GlTest::TearDown();
  }

  void SetInternalName(const char *name) {
    for (uint32_t i = 0; i < 20; ++i) PokeByte(header, 0x20 + i, 0);
    for (uint32_t i = 0; i < 20 && name[i] != '\0'; ++i) {
      PokeByte(header, 0x20 + i, static_cast<uint8_t>(name[i]));
    }
  }

  fs::path Shots() const { return temp.path / "Screenshots"; }

  // Draws a window of width x height: green bars of the given widths on the
  // left and right, the picture between them red in its top half and blue
  // in its bottom half.
  static void DrawPicture(int32_t width, int32_t height, int32_t bar) {
    backend::SetCapability(kCapScissorTest, false);
    backend::SetClearColor(0, 1, 0, 1);
    backend::Clear(GL_COLOR_BUFFER_BIT);
    backend::SetCapability(kCapScissorTest, true);
    backend::SetScissor(bar, height / 2, width - 2 * bar, height - height / 2);
    backend::SetClearColor(1, 0, 0, 1);
    backend::Clear(GL_COLOR_BUFFER_BIT);
    backend::SetScissor(bar, 0, width - 2 * bar, height / 2);
    backend::SetClearColor(0, 0, 1, 1);
    backend::Clear(GL_COLOR_BUFFER_BIT);
    backend::SetCapability(kCapScissorTest, false);
    glFinish();
  }

  TempFolder temp;
  Memory header = Memory(0x40);
};

TEST_F(ScreenshotTest, WideOutputIsCapturedWithoutBarsTopRowFirst) {
  DrawPicture(1000, 600, 100);
  capture::RequestScreenshot(Shots().c_str());
  capture::TakeRequestedScreenshot({0, 0, 1000, 600});

  const DecodedJpeg jpeg = DecodeJpeg(Shots() / "SUPER_GAME_0000.jpg");
  ASSERT_TRUE(jpeg.ok);
  EXPECT_EQ(jpeg.width, 800u);
  EXPECT_EQ(jpeg.height, 600u);
  // The first scanline is the top of the window: red. No bar at either side.
  for (const auto &[x, y, r, b] :
       {std::tuple{0u, 0u, 255, 0}, std::tuple{799u, 0u, 255, 0}, std::tuple{400u, 10u, 255, 0},
        std::tuple{0u, 599u, 0, 255}, std::tuple{799u, 599u, 0, 255},
        std::tuple{400u, 590u, 0, 255}}) {
    EXPECT_TRUE(Near(jpeg.Pixel(x, y), r, 0, b)) << x << ", " << y << ": " << Rgb(jpeg.Pixel(x, y));
  }
  EXPECT_EQ(rt.capture.ScreenshotRequested, 0u);
  EXPECT_EQ(std::string(rt.capture.ScreenshotFolder), temp.Text() + "Screenshots");
}

TEST_F(ScreenshotTest, OnlyThePictureRowsAreRead) {
  // An 800 x 600 picture, top half red and bottom half blue, on a green
  // window: between bars of 50 rows in an 800 x 700 output, and above 30
  // rows of status bar.
  struct Case {
    screen::PictureArea area;
    int32_t pictureBottom;  // OpenGL row
  };
  for (const Case &c : {Case{{0, 0, 800, 700}, 50}, Case{{0, 30, 800, 600}, 30}}) {
    backend::SetCapability(kCapScissorTest, false);
    backend::SetClearColor(0, 1, 0, 1);
    backend::Clear(GL_COLOR_BUFFER_BIT);
    backend::SetCapability(kCapScissorTest, true);
    backend::SetScissor(0, c.pictureBottom + 300, 800, 300);
    backend::SetClearColor(1, 0, 0, 1);
    backend::Clear(GL_COLOR_BUFFER_BIT);
    backend::SetScissor(0, c.pictureBottom, 800, 300);
    backend::SetClearColor(0, 0, 1, 1);
    backend::Clear(GL_COLOR_BUFFER_BIT);
    backend::SetCapability(kCapScissorTest, false);
    capture::RequestScreenshot(Shots().c_str());
    capture::TakeRequestedScreenshot(c.area);

    const DecodedJpeg jpeg = DecodeJpeg(Shots() / "SUPER_GAME_0000.jpg");
    fs::remove(Shots() / "SUPER_GAME_0000.jpg");
    rt.capture.ScreenshotCounter = 0;
    ASSERT_TRUE(jpeg.ok);
    EXPECT_EQ(jpeg.width, 800u);
    EXPECT_EQ(jpeg.height, 600u);
    EXPECT_TRUE(Near(jpeg.Pixel(400, 0), 255, 0, 0)) << Rgb(jpeg.Pixel(400, 0));
    EXPECT_TRUE(Near(jpeg.Pixel(400, 599), 0, 0, 255)) << Rgb(jpeg.Pixel(400, 599));
  }
}

TEST_F(ScreenshotTest, EachShotTakesTheNextNumberAndOnlyARequestTakesOne) {
  DrawPicture(800, 600, 0);
  capture::TakeRequestedScreenshot({0, 0, 800, 600});  // nothing asked for
  EXPECT_FALSE(fs::exists(Shots()));
  EXPECT_EQ(rt.capture.ScreenshotCounter, 0);

  for (int shot = 0; shot < 3; ++shot) {
    // Several requests before a frame give one screenshot.
    capture::RequestScreenshot(Shots().c_str());
    capture::RequestScreenshot(Shots().c_str());
    capture::TakeRequestedScreenshot({0, 0, 800, 600});
    capture::TakeRequestedScreenshot({0, 0, 800, 600});
  }
  EXPECT_EQ(FileNames(Shots()),
            (std::vector<std::string>{"SUPER_GAME_0000.jpg", "SUPER_GAME_0001.jpg",
                                      "SUPER_GAME_0002.jpg"}));
  EXPECT_EQ(rt.capture.ScreenshotCounter, 3);
}

TEST_F(ScreenshotTest, ANameWithPathCharactersStaysInsideTheFolder) {
  SetInternalName("../../A:B?C\\D");
  DrawPicture(800, 600, 0);
  capture::RequestScreenshot(Shots().c_str());
  capture::TakeRequestedScreenshot({0, 0, 800, 600});
  EXPECT_EQ(FileNames(Shots()), std::vector<std::string>{".._.._A_B_C_D_0000.jpg"});
  EXPECT_EQ(FileNames(temp.path), std::vector<std::string>{"Screenshots"});
}

TEST_F(ScreenshotTest, AnUnwritableFolderFailsSilentlyAndClearsTheRequest) {
  DrawPicture(800, 600, 0);
  struct Case {
    const char *what;
    void (*prepare)(const fs::path &shots);
  } cases[] = {
      // The host's folder is created; the one used beside the executable is not.
      {"no Screenshots folder", [](const fs::path &) {}},
      {"a file where the folder should be",
       [](const fs::path &shots) { std::fclose(std::fopen(shots.c_str(), "w")); }},
      {"a folder where the file should be",
       [](const fs::path &shots) { fs::create_directories(shots / "SUPER_GAME_0002.jpg"); }},
  };
  int32_t counter = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Shots());
    c.prepare(Shots());
    capture::RequestScreenshot((temp.path / "HostFolder").c_str());
    capture::TakeRequestedScreenshot({0, 0, 800, 600});
    EXPECT_EQ(rt.capture.ScreenshotRequested, 0u);
    EXPECT_EQ(rt.capture.ScreenshotCounter, ++counter);  // advanced all the same
    EXPECT_TRUE(fs::is_directory(temp.path / "HostFolder"));
    EXPECT_FALSE(
        fs::is_regular_file(Shots() / ("SUPER_GAME_000" + std::to_string(counter - 1) + ".jpg")));
  }
}

TEST_F(ScreenshotTest, ALetterboxAsLargeAsTheWindowWritesNothing) {
  capture::RequestScreenshot(Shots().c_str());
  capture::TakeRequestedScreenshot({0, 0, 1, 1000});  // 3 x 1 / 4 = 0: bars of 500 rows leave none
  EXPECT_EQ(rt.capture.ScreenshotRequested, 0u);
  capture::RequestScreenshot(Shots().c_str());
  capture::TakeRequestedScreenshot({0, 0, 0, 0});
  EXPECT_EQ(rt.capture.ScreenshotRequested, 0u);
  EXPECT_TRUE(FileNames(Shots()).empty());
}

TEST(CaptureScreenRequest, CreatesTheHostFolderAndKeepsItsName) {
  ResetPlugin();
  TempFolder temp;
  const fs::path folder = temp.path / "Shots";
  capture::RequestScreenshot(folder.c_str());
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(std::string(rt.capture.ScreenshotFolder), folder.string());
  EXPECT_EQ(rt.capture.ScreenshotRequested, 1u);
  // Again, with the folder already there; and with no folder at all.
  capture::RequestScreenshot(folder.c_str());
  EXPECT_TRUE(fs::is_directory(folder));
  rt.capture.ScreenshotRequested = 0;
  capture::RequestScreenshot(nullptr);
  EXPECT_EQ(rt.capture.ScreenshotRequested, 1u);
}

}  // namespace
}  // namespace kova::test
