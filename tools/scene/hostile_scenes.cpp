/*
 * Builds graphics tasks that each ask for far more drawing, loading or decoding than a frame
 * needs, while the lists stay small enough for 8 MiB of RDRAM. A builder function writes textures,
 * matrices, vertices and commands into the scene's memory at fixed addresses, adds one task that
 * starts at the frame list, or at a random address for random words, and returns the scene. Most
 * go through two templates, one repeating a short sub-list, the other loading new texels before
 * each rectangle. Set-up commands must come before the call into the repeated list, whose commands
 * rely on that state. The table at the end pairs names with builders.
 */
#include "hostile_scenes.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>

#include "demo_layout.h"
#include "geometry_data.h"
#include "scene_builder.h"

namespace kova::scene {

namespace {

using E = DisplayListEncoder;

// Holds 1,000 commands and an end; at 8 bytes each that is 8,008 bytes, ending at 0x011F48, well
// before the viewport.
constexpr uint32_t kSubList = 0x010000;
constexpr uint32_t kViewport = 0x020000;
constexpr uint32_t kProjection = 0x020040;
constexpr uint32_t kModelview = 0x020080;
// Room for the 32 vertices of 16 bytes that VertexLoads writes, up to 0x020300, short of the
// texture.
constexpr uint32_t kVertices = 0x020100;
constexpr uint32_t kTexture = 0x021000;  // 32 x 32 RGBA16
constexpr uint32_t kPalette = 0x023000;  // 16 RGBA16 entries
// One 24-byte record per texture: 16,384 of them take 0x60000 bytes and end at 0x090000, below the
// long list.
constexpr uint32_t kBackgrounds = 0x030000;
// The longest user is TextureChurn: 150,000 times three 8-byte commands is 3,600,000 bytes, ending
// near 0x56EE80, so the list stays below the random texels it loads.
constexpr uint32_t kLongList = 0x200000;  // lists of one command or more per texture
constexpr uint32_t kRandomTexels = 0x600000;
// Ends at 0x780000, inside RDRAM. TextureChurn reads furthest: its last load starts 1,199,992
// bytes in and takes 512 more, of 1,572,864 available.
constexpr uint32_t kRandomTexelBytes = 0x180000;
// Lists of one new texture each: as many as any bound allows.
constexpr uint32_t kTextureCount = 16384;

// The state must not be zero: the shifts and exclusive ors would then return zero for ever. Both
// callers set the lowest bit of their seed for this reason.
uint32_t NextRandom(uint32_t &state) {
  // xorshift32: the same words on every machine.
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

// Fills from up to but not including end, a word at a time, so both should be multiples of 4.
// Setting the lowest bit of the seed keeps the state from zero, and makes an even seed give the
// same words as the odd one after it: 6 and 7 fill memory alike.
void FillRandom(Memory &rdram, uint32_t from, uint32_t end, uint32_t seed) {
  uint32_t state = seed | 1u;
  for (uint32_t a = from; a < end; a += 4) PokeWord(rdram, a, NextRandom(state));
}

// The colour and depth images of a 320 x 240 frame, the whole screen
// scissored in, one-cycle drawing with depth compare and update.
E StartFrame(SceneBuilder &b) {
  E list = ListAt(b, kFrameList);
  list.setcimg(0, 2, 320, kColorImage)
      .setzimg(kDepthImage)
      .setscissor(0, 0, 0, 320 << 2, 240 << 2)
      .setcycletype(E::G_CYC_1CYCLE)
      .setrendermode(0x30)
      .setprimcolor(200, 180, 255, 255);
  // The list is left open: the caller adds its own state and drawing, then must end it.
  return list;
}

// The screen's viewport, the centred pixel projection, a 32 x 32 RGBA16
// texture and a combiner of texture times shade, with smooth shading and
// the depth buffer: a game's ordinary textured draw.
void TexturedGeometry(SceneBuilder &b, E &list) {
  PokeScreenViewport(b.rdram, kViewport);
  PokeFixedMatrix(b.rdram, kProjection, kCentredPixelProjection);
  PokeFixedMatrix(b.rdram, kModelview, kIdentity);
  for (uint32_t i = 0; i < 32 * 32; ++i) {
    // The lowest bit of an RGBA 5551 texel is its alpha, so setting it makes every texel opaque.
    // The product is cut to 16 bits: texel 2 is 0x13C6E, with the bit set 0x13C6F, stored as
    // 0x3C6F.
    PokeHalf(b.rdram, kTexture + 2 * i, static_cast<uint16_t>(i * 0x9E37u | 1u));
  }
  // Family 4 takes the smooth shading flag at bit 21, the others the encoder's constant.
  const uint32_t smooth = b.family == 4 ? 0x00200000 : E::G_SHADING_SMOOTH;
  // Tile 7 only carries the load and tile 0 describes the texels for drawing. A row of 32 texels
  // of 2 bytes is 64 bytes, or 8 words of 64 bits: hence the line of 8 and the load's row step of
  // 2048 / 8. Mask 5 wraps the texture every 32 texels, which lets large primitives repeat it.
  list.viewport(kViewport)
      .mtx(kProjection, E::G_MTX_PROJECTION | E::G_MTX_LOAD)
      .mtx(kModelview, E::G_MTX_LOAD)
      .setgeometrymode(E::G_SHADE | E::G_ZBUFFER | smooth)
      .setcombine1(E::G_CCMUX_TEXEL0, E::G_CCMUX_0, E::G_CCMUX_SHADE, E::G_CCMUX_0,
                   E::G_ACMUX_TEXEL0, E::G_ACMUX_0, E::G_ACMUX_SHADE, E::G_ACMUX_0)
      .settimg(0, 2, 32, kTexture)
      .settile(0, 2, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0)
      .loadblock(7, 0, 0, 32 * 32, 2048 / 8)
      .settile(0, 2, 8, 0, 0, 0, 0, 5, 0, 0, 5, 0)
      .settilesize(0, 0, 0, 31 << 2, 31 << 2)
      .texture(0x8000, 0x8000, 0, 1);
}

// Vertices from the given corners in console pixels from the screen's
// centre, each coloured and textured differently, loaded into entries 0 on.
void LoadCorners(SceneBuilder &b, E &list, std::initializer_list<std::array<int16_t, 2>> corners) {
  uint32_t i = 0;
  for (const auto &corner : corners) {
    // Four corners get 60, 120, 180 and 240; a fifth would be 300 and wrap to 44 in a byte.
    const auto shade = static_cast<uint8_t>(60 + 60 * i);
    // Each call writes from the same address, and the list reads the vertices only when the task
    // runs, so a scene can hold one set of corners: a second call would replace the first for both
    // loads.
    PokeVertex(b.rdram, kVertices + 16 * i,
               {corner[0],
                corner[1],
                0,
                0,
                static_cast<int16_t>(i * 512),
                static_cast<int16_t>((i & 1) * 512),
                {shade, 200, 255, 255}});
    ++i;
  }
  // After the loop i is the number of corners, which is the count to load.
  list.vtx(0, i, kVertices);
}

// A scene of one task: the frame started, set up, then a million times the
// commands written by command (called with the sub-list and the number of
// the time, 0 to 999), by a sub-list of 1,000 times called 1,000 times.
template <typename SetUp, typename Command>
Scene MillionCommands(const std::string &name, const std::string &description, int family,
                      SetUp setUp, Command command) {
  // Written flat, a million commands of 8 bytes would fill 8,000,000 of RDRAM's 8,388,608 bytes;
  // nesting needs about 2,000 commands in all.
  SceneBuilder b = StartScene("hostile-" + name, description, family);
  E list = StartFrame(b);
  setUp(b, list);
  E sub = ListAt(b, kSubList);
  // The callback runs 1,000 times while the scene is built, not a million: each of the 1,000 calls
  // replays the same commands, so anything that varies with i repeats with every pass.
  for (uint32_t i = 0; i < 1000; ++i) command(sub, i);
  sub.enddl();
  for (int i = 0; i < 1000; ++i) list.dl(kSubList);
  list.enddl();
  AddTask(b, kFrameList);
  return b.scene;
}

// Combiner of texture times primitive colour, the other state texture
// rectangles need left as the frame started it.
void TextureRectangleCombiner(SceneBuilder &, E &list) {
  // A rectangle has no vertices to give a shade, so the primitive colour from StartFrame takes its
  // place. Where TexturedGeometry is used too, this must follow it to replace its combiner.
  list.setcombine1(E::G_CCMUX_TEXEL0, E::G_CCMUX_0, E::G_CCMUX_PRIMITIVE, E::G_CCMUX_0,
                   E::G_ACMUX_TEXEL0, E::G_ACMUX_0, E::G_ACMUX_PRIMITIVE, E::G_ACMUX_0);
}

// A scene of one task whose list, after its set-up, loads texture memory
// from new random bytes kTextureCount times (texels of the given format,
// loaded as 16-bit words), each time drawing a texture rectangle of 64 x 60
// pixels somewhere on the screen with tile 0.
template <typename SetUp>
Scene NewTileUnderEachRectangle(const std::string &name, const std::string &description, int family,
                                uint8_t format, SetUp setUp) {
  SceneBuilder b = StartScene("hostile-" + name, description, family);
  FillRandom(b.rdram, kRandomTexels, kRandomTexels + kRandomTexelBytes, kTextureCount);
  E list = StartFrame(b);
  TextureRectangleCombiner(b, list);
  // Runs after the default combiner, so a set-up can replace it, as MergedTiles does. It describes
  // the tiles to draw with; the loop below redefines tile 7 alone, so they hold for every
  // rectangle.
  setUp(b, list);
  E textures = ListAt(b, kLongList);
  for (uint32_t i = 0; i < kTextureCount; ++i) {
    // Steps through a grid of 5 by 4 cells that together fill 320 x 240, then starts again: i = 7
    // gives x = 128, y = 60, and i = 20 is back at 0, 0.
    const uint32_t x = (i % 5) * 64, y = (i / 5 % 4) * 60;
    // Each load starts 8 bytes after the last and fills all 4 KiB of texture memory, so the
    // contents shift and a texture decoded for an earlier rectangle does not match.
    textures.settimg(format, 2, 1, kRandomTexels + 8 * i)
        .settile(format, 2, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0)
        .loadblock(7, 0, 0, 2048, 0)
        .texrect(0, x << 2, y << 2, (x + 63) << 2, (y + 59) << 2, 0, 0, 1 << 10, 1 << 10);
  }
  textures.enddl();
  list.dl(kLongList).enddl();
  AddTask(b, kFrameList);
  return b.scene;
}

}  // namespace

Scene ScreenTriangles() {
  return MillionCommands(
      "screen-triangles", "1,000,000 textured triangles each covering the screen", 0,
      [](SceneBuilder &b, E &list) {
        TexturedGeometry(b, list);
        // The triangle reaches past the screen so that its long side clears the far corner: at
        // (160, 120) the sum 330 / 670 + 250 / 530 is about 0.96, and below 1 is inside.
        LoadCorners(b, list, {{-170, -130}, {500, -130}, {-170, 400}});
      },
      [](E &sub, uint32_t) { sub.tri1(0, 1, 2); });
}

Scene ScreenQuads() {
  return MillionCommands(
      "screen-quads", "1,000,000 textured quadrangles each covering the screen", 4,
      [](SceneBuilder &b, E &list) {
        TexturedGeometry(b, list);
        // The corners go round the screen in order, 10 pixels beyond each edge.
        LoadCorners(b, list, {{-170, -130}, {170, -130}, {170, 130}, {-170, 130}});
      },
      [](E &sub, uint32_t) { sub.quad(0, 1, 2, 3); });
}

Scene ScreenTextureRectangles() {
  return MillionCommands(
      "screen-texture-rectangles", "1,000,000 texture rectangles each covering the screen", 0,
      [](SceneBuilder &b, E &list) {
        // Needed for the texture and tile 0; the geometry state goes unused by rectangles.
        TexturedGeometry(b, list);
        TextureRectangleCombiner(b, list);
      },
      [](E &sub, uint32_t) { sub.texrect(0, 0, 0, 319 << 2, 239 << 2, 0, 0, 1 << 8, 1 << 8); });
}

Scene ScreenFillRectangles() {
  return MillionCommands(
      "screen-fill-rectangles", "1,000,000 blended fill rectangles each covering the screen", 0,
      [](SceneBuilder &, E &list) { list.setrendermode(0x0C184240); },
      [](E &sub, uint32_t) { sub.fillrect(0, 0, 319 << 2, 239 << 2); });
}

Scene ScreenLines() {
  return MillionCommands(
      "screen-lines", "1,000,000 lines across the screen", 0,
      [](SceneBuilder &b, E &list) {
        TexturedGeometry(b, list);
        // A diagonal whose ends lie 10 pixels outside the screen, so it crosses the whole of it.
        LoadCorners(b, list, {{-170, -130}, {170, 130}});
      },
      [](E &sub, uint32_t) { sub.line3d(0, 1); });
}

Scene TinyTriangles() {
  return MillionCommands(
      "tiny-triangles", "2,000,000 triangles of a pixel or two, two a command", 0,
      [](SceneBuilder &b, E &list) {
        TexturedGeometry(b, list);
        LoadCorners(b, list, {{0, 0}, {1, 0}, {0, 1}});
      },
      [](E &sub, uint32_t) { sub.tri2(0, 1, 2, 0, 1, 2); });
}

Scene VertexLoads(int family) {
  // Family 0 loads 16 vertices at a time; any other family given here loads 32.
  const uint32_t count = family == 0 ? 16 : 32;
  return MillionCommands(
      "vertex-loads-family" + std::to_string(family), "1,000,000 vertex loads", family,
      [](SceneBuilder &b, E &list) {
        TexturedGeometry(b, list);
        // All 32 are written whatever the count. The remainders keep x and y from 0 to 99, within
        // the screen: vertex 8 is at (56, 4).
        for (uint32_t i = 0; i < 32; ++i) {
          const auto x = static_cast<int16_t>(i * 7 % 100), y = static_cast<int16_t>(i * 13 % 100);
          PokeVertex(b.rdram, kVertices + 16 * i, {x, y, 0, 0, 0, 0, {200, 100, 50, 255}});
        }
      },
      [count](E &sub, uint32_t) { sub.vtx(0, count, kVertices); });
}

Scene BlockLoads() {
  return MillionCommands(
      "block-loads", "1,000,000 loads of 4 KiB", 0,
      [](SceneBuilder &, E &list) {
        // The image and tile 7 are set once, so the repeated command is the load alone: 2,048
        // texels of 16 bits, the whole of texture memory.
        list.settimg(0, 2, 1, kTexture).settile(0, 2, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0);
      },
      [](E &sub, uint32_t) { sub.loadblock(7, 0, 0, 2048, 0); });
}

Scene PaletteLoads() {
  return MillionCommands(
      "palette-loads", "1,000,000 loads of 256 palette entries", 0,
      [](SceneBuilder &, E &list) {
        // Palettes live in the upper half of texture memory, which starts at word 256. Each entry
        // is stored four times, so 256 entries fill all 2,048 bytes of it.
        list.settimg(0, 2, 1, kTexture).settile(0, 2, 0, 256, 7, 0, 0, 0, 0, 0, 0, 0);
      },
      [](E &sub, uint32_t) { sub.loadtlut(7, 0, 255); });
}

Scene RepeatedBinds() {
  return MillionCommands(
      "repeated-binds", "1,000,000 texture rectangles of one pixel on a 4 KiB tile", 0,
      [](SceneBuilder &b, E &list) {
        TexturedGeometry(b, list);
        TextureRectangleCombiner(b, list);
      },
      [](E &sub, uint32_t) { sub.texrect(0, 4, 4, 8, 8, 0, 0, 1 << 10, 1 << 10); });
}

Scene ColorImageSwitches() {
  Scene scene = MillionCommands(
      "color-image-switches", "1,000,000 switches between two colour images, each written back", 0,
      [](SceneBuilder &, E &) {},
      [](E &sub, uint32_t) {
        // The flag flips 1,000 times per build, an even number, so it ends as it began and the
        // next build writes the same commands. The sub-list starts with the first image and ends
        // with the second, so the images also alternate from one pass to the next.
        static bool second = false;
        // A 320 x 240 image of 16-bit pixels takes 0x25800 bytes, so 0x40000 further on the two do
        // not overlap.
        sub.setcimg(0, 2, 320, second ? kColorImage + 0x40000 : kColorImage);
        second = !second;
      });
  scene.settings.push_back({"", "FrameBuffer", "1"});
  return scene;
}

Scene RescaledTiles() {
  // 361 16-bit texels a row: 91 words of 64 bits; the tile wraps round the
  // 4 KiB loaded, as a tile larger than texture memory does.
  return NewTileUnderEachRectangle(
      "rescaled-tiles", "texture rectangles, each on a new 361 x 361 tile to resample", 4, 0,
      [](SceneBuilder &, E &list) {
        // Tile corners are inclusive, so 0 to 360 is 361 texels. At 728 bytes a row the tile spans
        // 262,808 bytes, about 64 times texture memory.
        list.settile(0, 2, 91, 0, 0, 0, 0, 0, 0, 0, 0, 0).settilesize(0, 0, 0, 360 << 2, 360 << 2);
      });
}

Scene MergedTiles() {
  return NewTileUnderEachRectangle(
      "merged-tiles", "texture rectangles, each on two new 361 x 361 tiles merged", 0, 0,
      [](SceneBuilder &, E &list) {
        // Replaces the primitive colour with the second tile's texel. Tile 1 starts at word 256,
        // halfway through texture memory, so it shows other texels than tile 0 from the same load.
        list.setcombine1(E::G_CCMUX_TEXEL0, E::G_CCMUX_0, E::G_CCMUX_TEXEL1, E::G_CCMUX_0,
                         E::G_ACMUX_TEXEL0, E::G_ACMUX_0, E::G_ACMUX_TEXEL1, E::G_ACMUX_0)
            .settile(0, 2, 91, 0, 0, 0, 0, 0, 0, 0, 0, 0)
            .settilesize(0, 0, 0, 360 << 2, 360 << 2)
            .settile(0, 2, 91, 256, 1, 0, 0, 0, 0, 0, 0, 0)
            .settilesize(1, 0, 0, 360 << 2, 360 << 2);
      });
}

Scene DecodeHeavyTiles() {
  return NewTileUnderEachRectangle(
      "decode-heavy-tiles",
      "texture rectangles, each on a new tile of 512 x 256 four-bit palette texels", 4, 2,
      [](SceneBuilder &b, E &list) {
        for (uint32_t i = 0; i < 16; ++i) {
          PokeHalf(b.rdram, kPalette + 2 * i, static_cast<uint16_t>(i * 0x1111u | 1u));
        }
        // Here tile 7 loads the palette; the loop later points it at the texels. In tile 0 a row
        // of 512 four-bit texels is 256 bytes, or 32 words, and 256 rows make 64 KiB, wrapping
        // round the 4 KiB of texture memory.
        list.settimg(0, 2, 1, kPalette)
            .settile(0, 2, 0, 256, 7, 0, 0, 0, 0, 0, 0, 0)
            .loadtlut(7, 0, 15)
            .setothermode_h(14, 2, 2 << 14)  // palette of RGBA16 entries
            .settile(2, 0, 32, 0, 0, 0, 0, 0, 0, 0, 0, 0)
            .settilesize(0, 0, 0, 511 << 2, 255 << 2);
      });
}

Scene TextureChurn() {
  SceneBuilder b = StartScene("hostile-texture-churn",
                              "150,000 texture loads, each a new texture drawn once", 0);
  FillRandom(b.rdram, kRandomTexels, kRandomTexels + kRandomTexelBytes, 150);
  E list = StartFrame(b);
  TexturedGeometry(b, list);
  LoadCorners(b, list, {{-20, -20}, {20, -20}, {-20, 20}});
  // Overrides the 32 x 32 tile from TexturedGeometry: 16 texels of 2 bytes are 4 words a row, and
  // mask 4 wraps at 16. Set once, since the loop changes only the image address.
  list.settile(0, 2, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0)
      .settile(0, 2, 4, 0, 0, 0, 0, 4, 0, 0, 4, 0)
      .settilesize(0, 0, 0, 15 << 2, 15 << 2);
  // Each load's 16 x 16 texels start 8 bytes after the last one's; the
  // flush before the next load draws the triangle with it.
  E loads = ListAt(b, kLongList);
  for (uint32_t i = 0; i < 150000; ++i) {
    loads.settimg(0, 2, 1, kRandomTexels + 8 * i).loadblock(7, 0, 0, 256, 2048 / 4).tri1(0, 1, 2);
  }
  loads.enddl();
  list.dl(kLongList).enddl();
  AddTask(b, kFrameList);
  return b.scene;
}

Scene Backgrounds() {
  SceneBuilder b =
      StartScene("hostile-backgrounds", "backgrounds over the screen, each a new image", 4);
  FillRandom(b.rdram, kRandomTexels, kRandomTexels + kRandomTexelBytes, 9);
  E list = StartFrame(b);
  E images = ListAt(b, kLongList);
  for (uint32_t i = 0; i < kTextureCount; ++i) {
    const uint32_t record = kBackgrounds + 24 * i;
    // Sizes are in 10.2: a 512 x 256 image shown in a 320 x 240 frame. It takes 262,144 bytes, so
    // even the last one, starting 131,064 bytes in, stays within the random texels.
    PokeBackground(b.rdram, record,
                   {0, 512 * 4, 0, 320 * 4, 0, 256 * 4, 0, 240 * 4, kRandomTexels + 8 * i, 2});
    images.bg_1cyc(record);
  }
  images.enddl();
  list.dl(kLongList).enddl();
  AddTask(b, kFrameList);
  return b.scene;
}

Scene InlineFillRectangles() {
  SceneBuilder b = StartScene("hostile-inline-fill-rectangles",
                              "blended fill rectangles each covering the screen, in runs of "
                              "128 inline commands nested four deep",
                              6);
  E list = StartFrame(b);
  list.setrendermode(0x0C184240);
  // Each run's 128 commands run the next run, the last run's are the
  // rectangles: 128 to the fourth power of them.
  constexpr uint32_t kRunBytes = 128 * 8;
  // A run has no end command: the count of 0x80 given by its caller ends it. Every command must
  // therefore take exactly 8 bytes, or a run would spill into the next level's. Four levels fit in
  // 4 KiB yet make 128 x 128 x 128 x 128 = 268,435,456 rectangles.
  for (uint32_t level = 0; level < 4; ++level) {
    E run = ListAt(b, kLongList + kRunBytes * level);
    for (uint32_t i = 0; i < 128; ++i) {
      if (level < 3) {
        run.runinline(0x80, kLongList + kRunBytes * (level + 1));
      } else {
        run.fillrect(0, 0, 319 << 2, 239 << 2);
      }
    }
  }
  list.runinline(0x80, kLongList).enddl();
  AddTask(b, kFrameList);
  return b.scene;
}

Scene RandomCommands(int family, uint32_t seed, uint32_t bytes) {
  // Rounds down to whole 8-byte commands, then keeps at least one and at most all of RDRAM: 20
  // becomes 16, and 5 becomes 0 and then 8. The lower bound also keeps the remainder below from
  // dividing by zero.
  bytes = std::clamp<uint32_t>(bytes & ~7u, 8, kRdramSize);
  SceneBuilder b =
      StartScene("hostile-random-family" + std::to_string(family) + "-" + std::to_string(seed),
                 "random words over RDRAM, the list at a random address among them", family);
  FillRandom(b.rdram, 0, bytes, seed);
  // A separate sequence from the one that filled memory, so the start address is not simply the
  // first word written.
  uint32_t state = seed * 0x9E3779B9u | 1u;
  // The remainder is taken before the mask, which aligns the address to a command: with 16 bytes,
  // 29 gives 13 and then 8. No frame is set up and no end written, so the random words alone
  // decide what runs.
  AddTask(b, NextRandom(state) % bytes & ~7u);
  return b.scene;
}

std::span<const HostileScene> HostileScenes() {
  // Static, so the returned span stays valid for the rest of the program. Nothing is built until
  // an entry's function is called. Lambdas without captures convert to plain function pointers and
  // fix the family and seed. Each name is the scene's own without the "hostile-" prefix and is
  // kept in step by hand.
  static const HostileScene kScenes[] = {
      {"screen-triangles", ScreenTriangles},
      {"screen-quads", ScreenQuads},
      {"rescaled-tiles", RescaledTiles},
      {"texture-churn", TextureChurn},
      {"decode-heavy-tiles", DecodeHeavyTiles},
      {"random-family4-7", [] { return RandomCommands(4, 7); }},
      {"random-family4-24", [] { return RandomCommands(4, 24); }},
      {"random-family4-34", [] { return RandomCommands(4, 34); }},
      {"random-family4-111", [] { return RandomCommands(4, 111); }},
      {"random-family7-7", [] { return RandomCommands(7, 7); }},
      {"random-family7-24", [] { return RandomCommands(7, 24); }},
      {"random-family7-34", [] { return RandomCommands(7, 34); }},
      {"random-family7-111", [] { return RandomCommands(7, 111); }},
      {"screen-texture-rectangles", ScreenTextureRectangles},
      {"screen-fill-rectangles", ScreenFillRectangles},
      {"screen-lines", ScreenLines},
      {"merged-tiles", MergedTiles},
      {"color-image-switches", ColorImageSwitches},
      {"backgrounds", Backgrounds},
      {"inline-fill-rectangles", InlineFillRectangles},
      {"tiny-triangles", TinyTriangles},
      {"vertex-loads-family0", [] { return VertexLoads(0); }},
      {"vertex-loads-family7", [] { return VertexLoads(7); }},
      {"block-loads", BlockLoads},
      {"palette-loads", PaletteLoads},
      {"repeated-binds", RepeatedBinds},
  };
  return kScenes;
}

}  // namespace kova::scene
