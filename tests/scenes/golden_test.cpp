// Every demo scene rendered through the built plugin and compared with its
// reviewed golden images in tests/golden. After a reviewed change of the
// pictures, scripts/bless-goldens.sh renders them anew.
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

namespace kova::test {
namespace {

namespace fs = std::filesystem;

constexpr int kTolerance = replay::kGoldenTolerance;

std::vector<std::string> DemoSceneNames() {
  std::vector<std::string> names;
  for (scene::SceneFunction build : scene::DemoScenes()) names.push_back(build().name);
  return names;
}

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
  fs::create_directories(folder, ignored);
  const std::string stem = (folder / fs::path(name).stem()).string();
  std::string error;
  std::string written;
  if (replay::WritePngFile(stem + "-actual.png", actual, error))
    written += " " + stem + "-actual.png";
  if (replay::HasPicture(diff) && replay::WritePngFile(stem + "-diff.png", diff, error)) {
    written += " " + stem + "-diff.png";
  }
  return written.empty() ? " (could not write: " + error + ")" : written;
}

class GoldenScene : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenScene, MatchesItsReviewedImages) {
  scene::Scene demo;
  ASSERT_TRUE(scene::FindDemoScene(GetParam(), demo));
  std::vector<replay::Frame> frames;
  uint32_t count = 0;
  std::string error;
  ASSERT_TRUE(replay::PlayScene(
      KOVA_PLUGIN_PATH, demo, 0,
      [&](const replay::Frame &frame, uint32_t) {
        frames.push_back(frame);
        return true;
      },
      count, error))
      << error;
  ASSERT_FALSE(frames.empty()) << "the plugin presented no frame";

  const fs::path golden = KOVA_GOLDEN_FOLDER;
  for (size_t i = 0; i < frames.size(); ++i) {
    const std::string name = FrameName(demo.name, i);
    replay::Frame expected;
    if (!replay::ReadPngFile((golden / name).string(), expected, error)) {
      ADD_FAILURE() << error << "\nno golden image for frame " << i
                    << "; render and review it with scripts/bless-goldens.sh; rendered:"
                    << WriteFailureImages(name, frames[i], {});
      continue;
    }
    const replay::ImageComparison result = replay::CompareImages(expected, frames[i], kTolerance);
    if (!result.sameSize) {
      ADD_FAILURE() << name << ": golden " << expected.width << " x " << expected.height
                    << ", rendered " << frames[i].width << " x " << frames[i].height
                    << "; rendered:" << WriteFailureImages(name, frames[i], {});
    } else if (result.differing != 0) {
      ADD_FAILURE() << name << ": " << result.differing << " pixels differ by more than "
                    << kTolerance << " (largest " << result.largest << ", first at "
                    << result.firstX << ", " << result.firstY << " from the top left); wrote"
                    << WriteFailureImages(name, frames[i], result.diff);
    }
  }
  EXPECT_FALSE(fs::exists(golden / FrameName(demo.name, frames.size())))
      << "the scene showed " << frames.size() << " frames but there are golden images of more";
}

INSTANTIATE_TEST_SUITE_P(DemoScenes, GoldenScene, ::testing::ValuesIn(DemoSceneNames()),
                         [](const ::testing::TestParamInfo<std::string> &info) {
                           std::string name = info.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

TEST(GoldenImages, EachBelongsToADemoScene) {
  const std::vector<std::string> scenes = DemoSceneNames();
  size_t count = 0;
  for (const auto &entry : fs::directory_iterator(KOVA_GOLDEN_FOLDER)) {
    const std::string file = entry.path().filename().string();
    if (entry.path().extension() != ".png") continue;
    ++count;
    // "<scene>-NNN.png"
    const size_t dash = file.rfind('-');
    const std::string scene = dash == std::string::npos ? file : file.substr(0, dash);
    EXPECT_NE(std::find(scenes.begin(), scenes.end(), scene), scenes.end())
        << file << " is the golden image of no demo scene";
  }
  EXPECT_GE(count, scenes.size());
}

// The comparison itself: within the tolerance passes, one channel beyond it
// fails at that pixel and only there.
TEST(GoldenImages, ComparisonMarksPixelsBeyondTheTolerance) {
  replay::Frame expected{3, 2, std::vector<uint8_t>(18, 100)};
  replay::Frame actual = expected;
  actual.rgb[0] = 100 + kTolerance;  // (0, 0) red, at the limit
  EXPECT_EQ(replay::CompareImages(expected, actual, kTolerance).differing, 0u);

  actual.rgb[(1 * 3 + 2) * 3 + 1] = 100 - kTolerance - 1;  // (2, 1) green, one beyond
  const replay::ImageComparison result = replay::CompareImages(expected, actual, kTolerance);
  ASSERT_TRUE(result.sameSize);
  EXPECT_EQ(result.differing, 1u);
  EXPECT_EQ(result.largest, kTolerance + 1);
  EXPECT_EQ(result.firstX, 2);
  EXPECT_EQ(result.firstY, 1);
  const uint8_t *marked = &result.diff.rgb[(1 * 3 + 2) * 3];
  EXPECT_EQ(std::vector<uint8_t>(marked, marked + 3), (std::vector<uint8_t>{255, 0, 0}));
  EXPECT_EQ(result.diff.rgb[0], 100 / 3);  // the rest dimmed grey

  actual.width = 2;
  actual.rgb.resize(12);
  EXPECT_FALSE(replay::CompareImages(expected, actual, kTolerance).sameSize);
}

}  // namespace
}  // namespace kova::test
