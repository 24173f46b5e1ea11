// A capture made the way a user makes one: kova-replay, copied into a
// folder of its own, is the emulator and plays the animated demo scene
// with CaptureFrames in its settings; the plugin writes Captures/ beside
// it. The file then replays to the frames the "game" showed, and a damaged
// copy of it is refused with its name and the reason.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "demo_scenes.h"
#include "image_compare.h"
#include "player.h"
#include "png_file.h"
#include "scene.h"
#include "temp_files.h"
#include "temp_folder.h"
#include "tool_run.h"

namespace kova::test {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kCapturedFrames = 3;
constexpr char kCaptureName[] = "KOVA_DEMO_SCENE_0000";

// What one run of the copied tool left behind. The folder is a member so that the files, and the
// path in capture, stay usable as long as the struct does.
struct CapturedDemo {
  TemporaryFolder folder;
  ToolRun run;
  std::vector<replay::Frame> shown;  // every frame the host showed
  std::string capture;               // the capture file's path
};

// Saves the animation scene with CaptureFrames added to its settings, then runs a copy of
// kova-replay inside the temporary folder. The copy matters: the capture is looked for in
// Captures/ beside the running program, so running the tool from its build location would put it
// elsewhere.
void MakeCapture(CapturedDemo &demo) {
  scene::Scene animation;
  EXPECT_TRUE(scene::FindDemoScene("animation", animation));
  animation.settings.push_back({"Configuration", "CaptureFrames", std::to_string(kCapturedFrames)});
  std::string error;
  const std::string file = demo.folder.path + "animation.kscene";
  EXPECT_TRUE(scene::WriteSceneFile(file, animation, error)) << error;
  const std::string host = demo.folder.path + "kova-replay";
  fs::copy_file(KOVA_REPLAY_PATH, host);
  demo.run = RunReplayProgram(host, "--out '" + demo.folder.path + "shown' '" + file + "'");
  // The number of frames is not known here, so the loop reads numbered pictures until one cannot
  // be read. The tests check the resulting count themselves before they index into shown.
  for (uint32_t i = 0;; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "shown/animation-%03u.png", i);
    replay::Frame frame;
    if (!replay::ReadPngFile(demo.folder.path + name, frame, error)) break;
    demo.shown.push_back(std::move(frame));
  }
  demo.capture = demo.folder.path + "Captures/" + kCaptureName + ".kscene";
}

// Made once: each test reads it.
const CapturedDemo &Demo() {
  static CapturedDemo demo;
  // The comma expression runs MakeCapture for its effect and yields true. As the initializer of a
  // function-local static it runs on the first call only, after demo has been constructed, and
  // fills demo in place.
  static const bool made = (MakeCapture(demo), true);
  (void)made;
  return demo;
}

// A scene that fails to play is recorded as a test failure, but the frames are still returned, so
// a caller has to check their number before using them.
std::vector<replay::Frame> Replay(const scene::Scene &scene) {
  std::vector<replay::Frame> frames;
  std::string error;
  EXPECT_TRUE(replay::PlaySceneFrames(KOVA_PLUGIN_PATH, scene, frames, error)) << error;
  return frames;
}

TEST(Capture, ACaptureReplaysToTheFramesTheGameShowed) {
  const CapturedDemo &demo = Demo();
  ASSERT_EQ(demo.run.status, 0) << demo.run.output;
  // One frame from before the capture begins plus the three captured ones.
  ASSERT_EQ(demo.shown.size(), 4u);
  EXPECT_EQ(FileNames(demo.folder.path + "Captures"),
            std::vector<std::string>{std::string(kCaptureName) + ".kscene"});
  EXPECT_NE(demo.run.output.find("written to " + demo.capture), std::string::npos)
      << demo.run.output;

  scene::Scene captured;
  std::string error;
  ASSERT_TRUE(scene::ReadSceneFile(demo.capture, captured, error)) << error;
  EXPECT_EQ(captured.frameCount, kCapturedFrames);
  // The capture starts at the first frame shown and holds the next ones.
  const std::vector<replay::Frame> replayed = Replay(captured);
  ASSERT_EQ(replayed.size(), kCapturedFrames);
  for (size_t i = 0; i < replayed.size(); ++i) {
    // shown[0] came before the capture, so replayed[0] belongs to shown[1] and replayed[2] to
    // shown[3]. The tolerance is 0 because the same plugin draws both and the pictures must agree
    // exactly.
    const replay::ImageComparison result = replay::CompareImages(demo.shown[i + 1], replayed[i], 0);
    EXPECT_TRUE(result.sameSize) << i;
    EXPECT_EQ(result.differing, 0u) << "frame " << i << " differs, largest " << result.largest;
  }
  EXPECT_LT(fs::file_size(demo.capture), 64u * 1024u) << "RDRAM of zeros compresses";
}

TEST(Capture, ReplayCompareNamesTheFramesThatDiffer) {
  const CapturedDemo &demo = Demo();
  ASSERT_EQ(demo.shown.size(), 4u);
  const TemporaryFolder expected;
  const TemporaryFolder out;
  std::string error;
  // Builds the folder that --compare reads. The files carry the names the tool gives to frames of
  // this capture, the capture's name and a three-digit index, and again skip shown[0].
  for (uint32_t i = 0; i < kCapturedFrames; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "%s-%03u.png", kCaptureName, i);
    ASSERT_TRUE(replay::WritePngFile(expected.path + name, demo.shown[i + 1], error)) << error;
  }
  const std::string arguments =
      "--out '" + out.path + "' --compare '" + expected.path + "' '" + demo.capture + "'";
  ToolRun run = RunReplay(arguments);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find(std::string("same ") + kCaptureName + "-002.png"), std::string::npos)
      << run.output;

  // One pixel well beyond the tolerance in the second picture.
  replay::Frame changed = demo.shown[2];
  // Three bytes a pixel, rows from the top: at a width of 640 this is byte 3 * (100 * 640 + 200) =
  // 192600, the red of column 200 in row 100. Flipping the top bit moves the value by exactly 128,
  // whatever it was.
  changed.rgb[3 * (100 * changed.width + 200)] ^= 0x80;
  const std::string second = std::string(kCaptureName) + "-001";
  ASSERT_TRUE(replay::WritePngFile(expected.path + second + ".png", changed, error)) << error;
  run = RunReplay(arguments);
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("DIFFERS " + second + ".png: 1 pixels"), std::string::npos)
      << run.output;
  replay::Frame diff;
  ASSERT_TRUE(replay::ReadPngFile(out.path + second + "-diff.png", diff, error)) << error;
  // The diff has to mark the very pixel that was changed, so the same offset is read from it.
  const uint8_t *marked = &diff.rgb[3 * (100 * diff.width + 200)];
  EXPECT_EQ(std::vector<uint8_t>(marked, marked + 3), (std::vector<uint8_t>{255, 0, 0}));
}

// Overwrites four bytes, lowest byte first: 0x100 becomes 00 01 00 00. The caller must make sure
// that at + 4 is within the vector.
void PutWord(std::vector<uint8_t> &bytes, size_t at, uint32_t word) {
  for (size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(word >> (8 * i));
}

// Gives the reason alone when the bytes are refused, or "(read)" when they are accepted, which
// matches none of the expected reasons. The path is cut off because the file is itself called
// damaged.kscene, and that name would satisfy a search for "damaged".
std::string ReadError(const std::vector<uint8_t> &bytes) {
  const TemporaryFolder folder;
  const std::string path = folder.path + "damaged.kscene";
  WriteWholeFile(path, std::string(bytes.begin(), bytes.end()));
  scene::Scene scene;
  std::string error;
  if (scene::ReadSceneFile(path, scene, error)) return "(read)";
  // The error names the file first.
  return error.rfind(path + ": ", 0) == 0 ? error.substr(path.size() + 2) : "unnamed: " + error;
}

TEST(Capture, TruncatedOrDamagedCapturesAreRefusedWithTheReason) {
  const std::string text = ReadWholeFile(Demo().capture);
  const std::vector<uint8_t> good(text.begin(), text.end());
  ASSERT_GT(good.size(), 100u);
  const size_t middle = 24 + (good.size() - 24) / 2;
  const struct {
    const char *what;
    std::vector<uint8_t> bytes;
    const char *reason;  // a part of the reason given
  } cases[] = {
      {"cut in the payload length", {good.begin(), good.begin() + 20}, "truncated: payload length"},
      {"cut before the payload",
       {good.begin(), good.begin() + 24},
       "truncated: the compressed payload ends after 0 of"},
      {"cut in the middle", {good.begin(), good.begin() + middle}, "truncated"},
      {"last byte cut", {good.begin(), good.end() - 1}, "truncated"},
      {"a byte after the payload",
       [&] {
         std::vector<uint8_t> b = good;
         b.push_back(0);
         return b;
       }(),
       "1 bytes after the compressed payload"},
      // A changed byte in the compressed data may make zlib see corrupt data
      // or want more than there is, as the bytes around it fall: refused
      // for its payload either way.
      {"payload byte changed",
       [&] {
         std::vector<uint8_t> b = good;
         b[middle] ^= 0x5A;
         return b;
       }(),
       "the compressed payload"},
      // The stream's own check of the inflated bytes: always seen as corrupt.
      {"payload check changed",
       [&] {
         std::vector<uint8_t> b = good;
         b[b.size() - 2] ^= 0x5A;
         return b;
       }(),
       "damaged: the compressed payload is corrupt"},
      {"length one more",
       [&] {
         std::vector<uint8_t> b = good;
         PutWord(b, 16, b[16] + (b[17] << 8) + (b[18] << 16) + (b[19] << 24) + 1);
         return b;
       }(),
       "damaged: the payload is"},
      {"length one less",
       [&] {
         std::vector<uint8_t> b = good;
         PutWord(b, 16, b[16] + (b[17] << 8) + (b[18] << 16) + (b[19] << 24) - 1);
         return b;
       }(),
       "damaged: the payload is longer than"},
      {"absurd length",
       [&] {
         std::vector<uint8_t> b = good;
         PutWord(b, 20, 0x100);
         return b;
       }(),
       "more than the 512 MiB"},
      {"compression",
       [&] {
         std::vector<uint8_t> b = good;
         PutWord(b, 12, 2);
         return b;
       }(),
       "unknown compression 2"},
  };
  for (const auto &c : cases) {
    EXPECT_NE(ReadError(c.bytes).find(c.reason), std::string::npos)
        << c.what << ": " << ReadError(c.bytes);
  }
}

// Payloads that inflate well but say what cannot be: each is refused with
// its reason. A good one reads back with each page's bytes XOR its
// previous bytes.
struct Payload {
  std::vector<uint8_t> bytes;
  // Lowest byte first, the same order as PutWord, but appended instead of overwritten.
  void Word(uint32_t word) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(word >> (8 * i)));
  }
  // A length word and then the characters without a terminator, so an empty text is four zero
  // bytes.
  void Text(const std::string &text) {
    Word(static_cast<uint32_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
  }
  void Fill(size_t count, uint8_t value) { bytes.insert(bytes.end(), count, value); }
};

// A scene of 8 KiB of RDRAM (ones) and tasks that each change the pages
// given, by XOR with 0x0F.
Payload ScenePayload(uint32_t rdramBytes, const std::vector<std::vector<uint32_t>> &tasks) {
  Payload p;
  p.Text("crafted");
  p.Text("");
  p.Fill(64, 0);
  p.Word(1);
  p.Text("");
  p.Text("UCode");
  p.Text("0");
  p.Word(640), p.Word(480), p.Word(1);
  p.Word(4096);
  p.Word(rdramBytes);
  p.Fill(rdramBytes, 1);
  p.Word(static_cast<uint32_t>(tasks.size()));
  // Each task is a fixed part of 14 words and 4096 bytes, then the count of changed pages, then
  // each page's number followed by its XOR bytes.
  for (const std::vector<uint32_t> &pages : tasks) {
    p.Fill(14 * 4, 0);
    p.Fill(4096, 0);
    p.Word(static_cast<uint32_t>(pages.size()));
    for (uint32_t page : pages) {
      p.Word(page);
      const uint32_t at = page * 4096;
      // A last page that RDRAM fills only in part gets just the bytes that exist. A page wholly
      // past the end still gets 4096, so with 8192 bytes of RDRAM page 2 is refused for its number
      // and not because data is missing.
      p.Fill(at < rdramBytes ? std::min<uint32_t>(4096, rdramBytes - at) : 4096, 0x0F);
    }
  }
  return p;
}

// Wraps a payload in a header that is correct in itself, so that DecodeScene gets past it and any
// refusal comes from the payload's content.
std::vector<uint8_t> CaptureFile(const Payload &payload) {
  Payload file;
  file.bytes.assign({'K', 'O', 'V', 'A', 'S', 'C', 'N', 0});
  file.Word(2);
  file.Word(1);
  file.Word(static_cast<uint32_t>(payload.bytes.size()));
  file.Word(0);
  // compress takes the buffer's capacity in size and leaves the real length there. Only that many
  // bytes are appended, because leftover buffer space would count as bytes after the compressed
  // payload.
  uLongf size = compressBound(payload.bytes.size());
  std::vector<uint8_t> compressed(size);
  EXPECT_EQ(compress(compressed.data(), &size, payload.bytes.data(), payload.bytes.size()), Z_OK);
  file.bytes.insert(file.bytes.end(), compressed.begin(), compressed.begin() + size);
  return file.bytes;
}

TEST(Capture, PayloadsAreCheckedRecordByRecord) {
  scene::Scene scene;
  std::string reason;
  ASSERT_TRUE(scene::DecodeScene(CaptureFile(ScenePayload(8192, {{}, {1}, {1}})), scene, reason))
      << reason;
  ASSERT_EQ(scene.tasks.size(), 3u);
  // The task changes one page but has two writes, so the page is the second of them; page 1 starts
  // at 1 * 4096.
  ASSERT_EQ(scene.tasks[1].writes.size(), 2u);
  EXPECT_EQ(scene.tasks[1].writes[1].address, 4096u);
  EXPECT_EQ(scene.tasks[1].writes[1].bytes, std::vector<uint8_t>(4096, 0x0E));  // 1 ^ 0x0F
  EXPECT_EQ(scene.tasks[2].writes[1].bytes, std::vector<uint8_t>(4096, 0x01));  // and back

  // 8192 bytes of RDRAM are pages 0 and 1, so page 2 is the first one outside. Page numbers must
  // rise strictly within a task, which refuses a repeated page as well as a lower one.
  const struct {
    const char *what;
    Payload payload;
    const char *reason;
  } cases[] = {
      {"page past RDRAM", ScenePayload(8192, {{}, {2}}), "task 1: page 2 is not a rising page"},
      {"pages out of order", ScenePayload(8192, {{1, 0}}), "task 0: page 0 is not a rising"},
      {"page twice", ScenePayload(8192, {{1, 1}}), "page 1 is not a rising"},
      {"RDRAM of part of a word", ScenePayload(6, {{}}), "RDRAM of 6 bytes"},
      {"no task", ScenePayload(8192, {}), "a captured scene without tasks"},
      {"trailing byte",
       [] {
         // This byte is added before compression, so it ends up inside the inflated payload,
         // unlike the extra byte of the earlier test, which follows the compressed data.
         Payload p = ScenePayload(8192, {{}});
         p.bytes.push_back(0);
         return p;
       }(),
       "in the payload: 1 bytes after the last task"},
  };
  for (const auto &c : cases) {
    const bool read = scene::DecodeScene(CaptureFile(c.payload), scene, reason);
    EXPECT_FALSE(read) << c.what;
    EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
  }
}

}  // namespace
}  // namespace kova::test
