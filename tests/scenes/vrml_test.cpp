// Frames exported as VRML97 worlds by kova-replay --vrml, read back and
// checked against what the scenes draw: one Shape a triangle pass, one face
// a triangle, every index in range, every texture there.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "png_file.h"
#include "temp_files.h"
#include "temp_folder.h"
#include "tool_run.h"

namespace kova::test {
namespace {

namespace fs = std::filesystem;

// What a world's text holds, read with a tokeniser of the VRML97 syntax
// (comments, brackets, braces and commas apart).
struct Shape {
  std::string url;
  std::vector<float> points;     // x, y, z
  std::vector<float> colors;     // r, g, b
  std::vector<float> texCoords;  // s, t
  std::vector<long> coordIndex;
  bool solidFalse = false;
};

struct World {
  std::string header;
  std::vector<std::string> comments;
  std::vector<Shape> shapes;
  float fieldOfView = 0;
  std::vector<float> viewpointPosition;
};

std::vector<std::string> Tokens(const std::string &text, std::vector<std::string> &comments) {
  std::vector<std::string> tokens;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '#') {
      const size_t end = text.find('\n', i);
      comments.push_back(text.substr(i, end - i));
      i = end == std::string::npos ? text.size() : end;
    } else if (c == '"') {
      size_t end = i + 1;
      std::string quoted;
      while (end < text.size() && text[end] != '"') {
        if (text[end] == '\\') ++end;
        quoted += text[end++];
      }
      tokens.push_back("\"" + quoted);
      i = end + 1;
    } else if (c == '[' || c == ']' || c == '{' || c == '}') {
      tokens.emplace_back(1, c);
      ++i;
    } else if (std::isspace(static_cast<unsigned char>(c)) || c == ',') {
      ++i;
    } else {
      size_t end = i;
      while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])) &&
             std::string("[]{},#\"").find(text[end]) == std::string::npos) {
        ++end;
      }
      tokens.push_back(text.substr(i, end - i));
      i = end;
    }
  }
  return tokens;
}

template <typename Number>
std::vector<Number> ListAfter(const std::vector<std::string> &tokens, size_t &at) {
  std::vector<Number> values;
  EXPECT_EQ(tokens.at(at), "[");
  for (++at; at < tokens.size() && tokens[at] != "]"; ++at) {
    char *end = nullptr;
    values.push_back(static_cast<Number>(std::strtod(tokens[at].c_str(), &end)));
    EXPECT_EQ(*end, '\0') << "not a number: " << tokens[at];
  }
  return values;
}

World ReadWorld(const fs::path &path) {
  World world;
  const std::string text = ReadWholeFile(path.string());
  world.header = text.substr(0, text.find('\n'));
  const std::vector<std::string> tokens = Tokens(text.substr(world.header.size()), world.comments);
  for (size_t at = 0; at < tokens.size(); ++at) {
    const std::string &t = tokens[at];
    if (t == "Shape") world.shapes.emplace_back();
    Shape *shape = world.shapes.empty() ? nullptr : &world.shapes.back();
    if (t == "fieldOfView") world.fieldOfView = std::strtof(tokens.at(++at).c_str(), nullptr);
    if (t == "position" && world.shapes.empty()) {
      for (int k = 0; k < 3; ++k) {
        world.viewpointPosition.push_back(std::strtof(tokens.at(++at).c_str(), nullptr));
      }
    }
    if (shape == nullptr) continue;
    if (t == "url") shape->url = tokens.at(++at).substr(1);
    if (t == "solid") shape->solidFalse = tokens.at(++at) == "FALSE";
    if (t == "coordIndex") shape->coordIndex = ListAfter<long>(tokens, ++at);
    if (t == "point" && at >= 2 && tokens[at - 2] == "Coordinate") {
      shape->points = ListAfter<float>(tokens, ++at);
    }
    if (t == "point" && at >= 2 && tokens[at - 2] == "TextureCoordinate") {
      shape->texCoords = ListAfter<float>(tokens, ++at);
    }
    if (t == "color" && at >= 2 && tokens[at - 2] == "Color") {
      shape->colors = ListAfter<float>(tokens, ++at);
    }
  }
  return world;
}

// The faces of a shape, checked on the way: three indices in range, then -1.
size_t CheckedFaces(const Shape &shape, const std::string &where) {
  const size_t points = shape.points.size() / 3;
  EXPECT_EQ(shape.coordIndex.size() % 4, 0u) << where;
  for (size_t i = 0; i < shape.coordIndex.size(); ++i) {
    const long index = shape.coordIndex[i];
    if (i % 4 == 3) {
      EXPECT_EQ(index, -1) << where << " index " << i;
    } else {
      EXPECT_GE(index, 0) << where << " index " << i;
      EXPECT_LT(index, static_cast<long>(points)) << where << " index " << i;
    }
  }
  return shape.coordIndex.size() / 4;
}

struct ExpectedWorld {
  const char *scene;
  uint32_t frame;
  std::vector<size_t> faces;  // of each shape, in drawing order
  size_t texturedShapes;
  size_t textureFiles;
  const char *leftOut;  // the comment line counting the 2-D drawings
};

const ExpectedWorld kWorlds[] = {
    // The floor (one quad) and three boxes of five faces, far to near, lit.
    {"world",
     0,
     {2, 10, 10, 10},
     0,
     0,
     "# Left out, being 2-D: 0 texture rectangles, 1 fill rectangle, 0 backgrounds"},
    // The same, the floor with two textures merged, the boxes with one.
    {"world",
     1,
     {2, 10, 10, 10},
     4,
     2,
     "# Left out, being 2-D: 0 texture rectangles, 1 fill rectangle, 0 backgrounds"},
    // Lit, RGBA16, CI4 and the two depth-tested triangles in one flush; the
    // depth image's clear is not the frame's.
    {"family0",
     0,
     {1, 1, 2, 2},
     2,
     2,
     "# Left out, being 2-D: 2 texture rectangles, 1 fill rectangle, 0 backgrounds"},
    // Two backgrounds and a texture rectangle; triangles, a quad and a pair.
    // One flush of six triangles (the culled one too: a world keeps back
    // faces).
    {"family4",
     0,
     {6},
     0,
     0,
     "# Left out, being 2-D: 1 texture rectangle, 0 fill rectangles, 2 backgrounds"},
};

class ExportedWorld : public testing::TestWithParam<ExpectedWorld> {};

TEST_P(ExportedWorld, HasAShapeAPassAndAFaceATriangle) {
  const ExpectedWorld &expected = GetParam();
  const TempFolder folder;
  const ToolRun run = RunReplay("--vrml '" + folder.path.string() + "' " + expected.scene);
  ASSERT_EQ(run.status, 0) << run.output;
  char name[64];
  std::snprintf(name, sizeof name, "%s-%03u.wrl", expected.scene, expected.frame);
  const fs::path path = folder.path / name;
  ASSERT_NE(run.output.find(path.string()), std::string::npos) << run.output;
  EXPECT_FALSE(fs::exists(folder.path / (std::string(expected.scene) + "-000.png")))
      << "--vrml alone writes no pictures";

  const World world = ReadWorld(path);
  EXPECT_EQ(world.header, "#VRML V2.0 utf8");
  ASSERT_EQ(world.shapes.size(), expected.faces.size()) << run.output;
  bool leftOutCounted = false;
  for (const std::string &comment : world.comments) leftOutCounted |= comment == expected.leftOut;
  EXPECT_TRUE(leftOutCounted) << ReadWholeFile(path.string()).substr(0, 300);

  size_t textured = 0;
  std::vector<std::string> urls;
  for (size_t i = 0; i < world.shapes.size(); ++i) {
    const Shape &shape = world.shapes[i];
    const std::string where = std::string(name) + " shape " + std::to_string(i);
    EXPECT_EQ(CheckedFaces(shape, where), expected.faces[i]) << where;
    EXPECT_TRUE(shape.solidFalse) << where;
    EXPECT_EQ(shape.points.size() % 3, 0u) << where;
    EXPECT_EQ(shape.colors.size(), shape.points.size()) << where << ": a colour a vertex";
    for (float c : shape.colors) EXPECT_TRUE(c >= 0.0f && c <= 1.0f) << where;
    if (shape.url.empty()) {
      EXPECT_TRUE(shape.texCoords.empty()) << where;
      continue;
    }
    ++textured;
    EXPECT_EQ(shape.texCoords.size() / 2, shape.points.size() / 3) << where;
    const fs::path texture = folder.path / shape.url;
    replay::Frame picture;
    std::string error;
    EXPECT_TRUE(replay::ReadPngFile(texture.string(), picture, error)) << where << ": " << error;
    if (std::find(urls.begin(), urls.end(), shape.url) == urls.end()) urls.push_back(shape.url);
  }
  EXPECT_EQ(textured, expected.texturedShapes);
  EXPECT_EQ(urls.size(), expected.textureFiles) << "each texture once";
}

INSTANTIATE_TEST_SUITE_P(Scenes, ExportedWorld, testing::ValuesIn(kWorlds),
                         [](const testing::TestParamInfo<ExpectedWorld> &info) {
                           return std::string(info.param.scene) + "_" +
                                  std::to_string(info.param.frame);
                         });

// Eye space: the modelview is the identity, so the floor's corners are the
// vertices as loaded, and the projection's angle is the viewpoint's.
TEST(ExportedWorld, PositionsAreInEyeSpaceAndTheViewpointIsTheGames) {
  const TempFolder folder;
  ASSERT_EQ(RunReplay("--vrml '" + folder.path.string() + "' world").status, 0);
  const World world = ReadWorld(folder.path / "world-000.wrl");
  ASSERT_FALSE(world.shapes.empty());
  const std::vector<float> floor = {-220, -70, -120, 220,  -70, -120,
                                    220,  -70, -700, -220, -70, -700};
  ASSERT_EQ(world.shapes[0].points.size(), floor.size());
  for (size_t i = 0; i < floor.size(); ++i) EXPECT_NEAR(world.shapes[0].points[i], floor[i], 0.01);
  EXPECT_NEAR(world.fieldOfView, 2 * std::atan(1 / 2.41421356), 1e-5);  // 45 degrees
  EXPECT_EQ(world.viewpointPosition, (std::vector<float>{0, 0, 0}));
}

// The second time through, the textures come from the cache: the world is
// the same, its textures built again as they were uploaded.
TEST(ExportedWorld, TexturesTheCacheHoldsAreExportedAsUploaded) {
  const TempFolder folder;
  const ToolRun run = RunReplay("--vrml '" + folder.path.string() + "' --frames 2 family0");
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string first = ReadWholeFile((folder.path / "family0-000.wrl").string());
  std::string second = ReadWholeFile((folder.path / "family0-001.wrl").string());
  ASSERT_FALSE(first.empty());
  for (size_t at; (at = second.find("family0-001_textures")) != std::string::npos;) {
    second.replace(at, 20, "family0-000_textures");
  }
  EXPECT_EQ(second, first);
  for (const fs::directory_entry &entry :
       fs::directory_iterator(folder.path / "family0-000_textures")) {
    const fs::path again = folder.path / "family0-001_textures" / entry.path().filename();
    EXPECT_EQ(ReadWholeFile(again.string()), ReadWholeFile(entry.path().string())) << again;
  }
}

TEST(ExportedWorld, EveryFrameOfTheCapturedAnimationIsExported) {
  const TempFolder folder;
  const std::string capture = std::string(KOVA_CAPTURES_FOLDER) + "/mupen64plus-animation.kscene";
  const ToolRun run = RunReplay("--vrml '" + folder.path.string() + "' '" + capture + "'");
  ASSERT_EQ(run.status, 0) << run.output;
  size_t worlds = 0;
  for (const fs::directory_entry &entry : fs::directory_iterator(folder.path)) {
    if (entry.path().extension() != ".wrl") continue;
    ++worlds;
    const World world = ReadWorld(entry.path());
    // A turning triangle and a textured square of two triangles.
    ASSERT_EQ(world.shapes.size(), 2u) << entry.path();
    EXPECT_EQ(CheckedFaces(world.shapes[0], entry.path().string()), 1u);
    EXPECT_EQ(CheckedFaces(world.shapes[1], entry.path().string()), 2u);
    EXPECT_TRUE(fs::exists(entry.path().parent_path() / world.shapes[1].url));
  }
  EXPECT_EQ(worlds, 3u) << run.output;
}

TEST(ExportedWorld, ADamagedSceneIsRefusedWithItsNameAndReason) {
  const TempFolder folder;
  const std::string garbage = (folder.path / "garbage.kscene").string();
  WriteWholeFile(garbage, "this is not a scene at all");
  const ToolRun run = RunReplay("--vrml '" + folder.path.string() + "' '" + garbage + "'");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, garbage + ": not a scene file (no KOVASCN mark)\n");
  size_t files = 0;
  for ([[maybe_unused]] const fs::directory_entry &entry : fs::directory_iterator(folder.path)) {
    ++files;
  }
  EXPECT_EQ(files, 1u) << "nothing written";
}

// A full disk: a small file system of its own, filled before the export.
// The world's text cannot be written, so neither it nor its textures are
// left. Mounting needs the superuser, as CI is; elsewhere the test says so
// and is skipped.
TEST(ExportedWorld, AFullDiskIsSaidAndLeavesNoFile) {
  const TempFolder folder;
  const std::string disk = (folder.path / "disk").string();
  fs::create_directory(disk);
  if (geteuid() != 0 ||
      std::system(("mount -t tmpfs -o size=64k tmpfs '" + disk + "' 2>/dev/null").c_str()) != 0) {
    GTEST_SKIP() << "a small file system cannot be mounted here";
  }
  // Full: a file takes every block there is.
  std::system(("dd if=/dev/zero of='" + disk + "/fill' bs=4k 2>/dev/null").c_str());
  const ToolRun run = RunReplay("--vrml '" + disk + "' world");
  std::vector<std::string> left;
  for (const fs::directory_entry &entry : fs::recursive_directory_iterator(disk)) {
    if (entry.path().filename() != "fill") left.push_back(entry.path().string());
  }
  std::system(("umount '" + disk + "'").c_str());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output.rfind("world: " + disk + "/world-000.wrl: cannot write the file: ", 0), 0u)
      << run.output;
  EXPECT_EQ(left, std::vector<std::string>{}) << "nothing of the world is left";
}

// A folder that takes no file: the reason with the path, no world and no
// texture left behind.
TEST(ExportedWorld, AFolderThatTakesNoFileIsSaidAndLeftEmpty) {
  const TempFolder folder;
  const fs::path blocked = folder.path / "out";
  fs::create_directory(blocked);
  // The texture folder's name taken by a file: no texture can be written.
  WriteWholeFile((blocked / "world-001_textures").string(), "in the way");
  const ToolRun run = RunReplay("--vrml '" + blocked.string() + "' world");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(
      run.output.find((blocked / "world-001_textures").string() + ": cannot create the folder"),
      std::string::npos)
      << run.output;
  EXPECT_FALSE(fs::exists(blocked / "world-001.wrl")) << "no world without its textures";
  EXPECT_TRUE(fs::exists(blocked / "world-000.wrl")) << "the frame before was written";
}

}  // namespace
}  // namespace kova::test
