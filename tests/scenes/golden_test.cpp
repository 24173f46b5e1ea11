// Every demo scene rendered through the built plugin and compared with its
// reviewed golden images in tests/golden, and every captured scene of
// tests/captures with its images in tests/golden/captures. After a reviewed
// change of the pictures, scripts/bless-goldens.sh renders them anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "demo_scenes.h"
#include "image_compare.h"
#include "player.h"
#include "png_file.h"
#include "scene.h"

namespace kova::test {
namespace {

namespace fs = std::filesystem;

constexpr int kTolerance = replay::kGoldenTolerance;

// Each scene has to be built to learn its name. The list serves both as the parameters of
// GoldenScene and as the names that golden files may carry.
std::vector<std::string> DemoSceneNames() {
  std::vector<std::string> names;
  for (scene::SceneFunction build : scene::DemoScenes()) names.push_back(build().name);
  return names;
}

// Frame 7 of blank-frame gives blank-frame-007.png. Three digits are a minimum width; index 1000
// would simply take four.
std::string FrameName(const std::string &scene, size_t index) {
  char number[16];
  std::snprintf(number, sizeof number, "-%03zu", index);
  return scene + number + ".png";
}

// Writes what was rendered and the diff beside each other for review.
std::string WriteFailureImages(const std::string &name, const replay::Frame &actual,
                               const replay::Frame &diff) {
  const fs::path folder = KOVA_GOLDEN_DIFF_FOLDER;
  std::error_code ignored;
  // The error is ignored because a folder that could not be made shows up right after, when the
  // pictures cannot be written.
  fs::create_directories(folder, ignored);
  const std::string stem = (folder / fs::path(name).stem()).string();
  std::string error;
  std::string written;
  if (replay::WritePngFile(stem + "-actual.png", actual, error))
    written += " " + stem + "-actual.png";
  // Callers without a useful diff pass an empty frame, which is skipped here. The rendered picture
  // is then the only one written.
  if (replay::HasPicture(diff) && replay::WritePngFile(stem + "-diff.png", diff, error)) {
    written += " " + stem + "-diff.png";
  }
  // The error text appears only if nothing at all was written; otherwise the result lists the
  // files that were.
  return written.empty() ? " (could not write: " + error + ")" : written;
}

// Plays the scene and compares each frame with <golden>/<name>-NNN.png.
void ExpectTheReviewedImages(const scene::Scene &scene, const std::string &name,
                             const fs::path &golden, const char *remake) {
  std::vector<replay::Frame> frames;
  std::string error;
  // An ASSERT in a helper leaves the helper only, not the test that called it. Both tests call
  // this function as their last statement, so nothing runs on without frames.
  ASSERT_TRUE(replay::PlaySceneFrames(KOVA_PLUGIN_PATH, scene, frames, error)) << error;
  ASSERT_FALSE(frames.empty()) << "the plugin presented no frame";

  for (size_t i = 0; i < frames.size(); ++i) {
    const std::string file = FrameName(name, i);
    replay::Frame expected;
    if (!replay::ReadPngFile((golden / file).string(), expected, error)) {
      // Recorded without stopping, so one run writes the rendered pictures of all the frames that
      // lack a golden image.
      ADD_FAILURE() << error << "\nno golden image for frame " << i
                    << "; render and review it with " << remake
                    << "; rendered:" << WriteFailureImages(file, frames[i], {});
      continue;
    }
    const replay::ImageComparison result = replay::CompareImages(expected, frames[i], kTolerance);
    if (!result.sameSize) {
      ADD_FAILURE() << file << ": golden " << expected.width << " x " << expected.height
                    << ", rendered " << frames[i].width << " x " << frames[i].height
                    << "; rendered:" << WriteFailureImages(file, frames[i], {});
    } else if (result.differing != 0) {
      ADD_FAILURE() << file << ": " << result.differing << " pixels differ by more than "
                    << kTolerance << " (largest " << result.largest << ", first at "
                    << result.firstX << ", " << result.firstY << " from the top left); wrote"
                    << WriteFailureImages(file, frames[i], result.diff);
    }
  }
  // The loop finds missing golden images; this finds a surplus. After 2 frames the next name is
  // NAME-002.png, and if it exists the scene now shows fewer frames than it did when the images
  // were made.
  EXPECT_FALSE(fs::exists(golden / FrameName(name, frames.size())))
      << "the scene showed " << frames.size() << " frames but there are golden images of more";
}

class GoldenScene : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenScene, MatchesItsReviewedImages) {
  scene::Scene demo;
  ASSERT_TRUE(scene::FindDemoScene(GetParam(), demo));
  ExpectTheReviewedImages(demo, demo.name, KOVA_GOLDEN_FOLDER, "scripts/bless-goldens.sh");
}

INSTANTIATE_TEST_SUITE_P(DemoScenes, GoldenScene, ::testing::ValuesIn(DemoSceneNames()),
                         [](const ::testing::TestParamInfo<std::string> &info) {
                           std::string name = info.param;
                           // GoogleTest accepts only letters, digits and underscores in test
                           // names, so blank-frame becomes blank_frame. Two scenes whose names
                           // differ only in that character would clash.
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

// Captures made into golden tests by scripts/add-scene-test.sh: each file
// tests/captures/NAME.kscene against tests/golden/captures/NAME-NNN.png.
std::vector<std::string> CapturedSceneNames() {
  std::vector<std::string> names;
  std::error_code ignored;
  // The list is made while the tests are being registered. With the error code a missing folder
  // gives an empty list, where an exception would stop the program before any test ran.
  for (const auto &entry : fs::directory_iterator(KOVA_CAPTURES_FOLDER, ignored)) {
    if (entry.path().extension() == ".kscene") names.push_back(entry.path().stem().string());
  }
  // Directory order is unspecified; sorting gives the tests a fixed order.
  std::sort(names.begin(), names.end());
  return names;
}

class CapturedScene : public ::testing::TestWithParam<std::string> {};

TEST_P(CapturedScene, MatchesItsReviewedImages) {
  // The parameter is the bare file stem, so the extension taken off by CapturedSceneNames is put
  // back.
  const std::string path = (fs::path(KOVA_CAPTURES_FOLDER) / (GetParam() + ".kscene")).string();
  scene::Scene captured;
  std::string error;
  ASSERT_TRUE(scene::ReadSceneFile(path, captured, error)) << error;
  ExpectTheReviewedImages(captured, GetParam(), fs::path(KOVA_GOLDEN_FOLDER) / "captures",
                          "scripts/add-scene-test.sh");
}

// A checkout without captures has no such tests.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CapturedScene);
INSTANTIATE_TEST_SUITE_P(Captures, CapturedScene, ::testing::ValuesIn(CapturedSceneNames()),
                         [](const ::testing::TestParamInfo<std::string> &info) {
                           std::string name = info.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

TEST(GoldenImages, EachBelongsToADemoScene) {
  const std::vector<std::string> scenes = DemoSceneNames();
  size_t count = 0;
  // The iterator does not go down into subfolders, so the images in captures/ are not looked at,
  // and the folder entry itself is dropped by the extension check.
  for (const auto &entry : fs::directory_iterator(KOVA_GOLDEN_FOLDER)) {
    const std::string file = entry.path().filename().string();
    if (entry.path().extension() != ".png") continue;
    ++count;
    // "<scene>-NNN.png"
    const size_t dash = file.rfind('-');
    // A name without a dash is kept whole, extension included, so it matches no scene and is
    // reported.
    const std::string scene = dash == std::string::npos ? file : file.substr(0, dash);
    EXPECT_NE(std::find(scenes.begin(), scenes.end(), scene), scenes.end())
        << file << " is the golden image of no demo scene";
  }
  // A scene can have several images, so the number of scenes is only a lower bound.
  EXPECT_GE(count, scenes.size());
}

// The comparison itself: within the tolerance passes, one channel beyond it
// fails at that pixel and only there.
TEST(GoldenImages, ComparisonMarksPixelsBeyondTheTolerance) {
  // 3 x 2 pixels of 3 channels are 18 bytes, all of them 100.
  replay::Frame expected{3, 2, std::vector<uint8_t>(18, 100)};
  replay::Frame actual = expected;
  actual.rgb[0] = 100 + kTolerance;  // (0, 0) red, at the limit
  EXPECT_EQ(replay::CompareImages(expected, actual, kTolerance).differing, 0u);

  // Row 1, column 2 is pixel 1 * 3 + 2 = 5, its green byte 5 * 3 + 1 = 16. The value now lies
  // below the expected one, so both signs of a difference are tried.
  actual.rgb[(1 * 3 + 2) * 3 + 1] = 100 - kTolerance - 1;  // (2, 1) green, one beyond
  const replay::ImageComparison result = replay::CompareImages(expected, actual, kTolerance);
  ASSERT_TRUE(result.sameSize);
  EXPECT_EQ(result.differing, 1u);
  EXPECT_EQ(result.largest, kTolerance + 1);
  EXPECT_EQ(result.firstX, 2);
  EXPECT_EQ(result.firstY, 1);
  const uint8_t *marked = &result.diff.rgb[(1 * 3 + 2) * 3];
  EXPECT_EQ(std::vector<uint8_t>(marked, marked + 3), (std::vector<uint8_t>{255, 0, 0}));
  // Pixel (0, 0) still differs by exactly the tolerance, so it must be dimmed like an equal one:
  // 100 / 3 = 33 in whole numbers.
  EXPECT_EQ(result.diff.rgb[0], 100 / 3);  // the rest dimmed grey

  actual.width = 2;
  // 2 x 2 pixels of 3 bytes; the data is cut along with the width so that the frame stays
  // consistent.
  actual.rgb.resize(12);
  EXPECT_FALSE(replay::CompareImages(expected, actual, kTolerance).sameSize);
}

}  // namespace
}  // namespace kova::test
