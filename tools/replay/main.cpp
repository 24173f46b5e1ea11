// kova-replay: a host program that loads the plugin through its exports, the
// way an emulator does, plays scenes through it and writes each presented
// frame as an image.
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "demo_scenes.h"
#include "frame.h"
#include "image_compare.h"
#include "player.h"
#include "plugin_library.h"
#include "scene.h"

namespace {

using kova::replay::Frame;
using kova::scene::Scene;

// The error text in ParseOptions spells this limit out, so the two change together. It also keeps
// the count well inside the uint32_t that PlayAndWrite casts it to.
constexpr unsigned long kMaxFrames = 100000;

// The "within 6 per channel" below repeats kGoldenTolerance by hand and has to follow it.
const char kUsage[] =
    "usage: kova-replay [options] [SCENE...]\n"
    "Plays scenes through the plugin and writes each frame it presents as an image.\n"
    "  SCENE           a scene file or the name of a demo scene; all demo scenes when none\n"
    "  --out FOLDER    where the frames go (default: frames)\n"
    "  --frames N      frames per scene, repeating the scene to make them\n"
    "                  (default: each frame the scene shows, once)\n"
    "  --plugin PATH   the plugin (default: the one beside this program)\n"
    "  --list          list the demo scenes\n"
    "  --save FOLDER   write the chosen scenes as scene files instead of playing them\n"
    "  --compare DIR   compare each frame with the picture of the same name in DIR,\n"
    "                  within 6 per channel; a frame that differs gets a diff image\n"
    "                  (<frame>-diff) beside it in the output folder\n"
    "  --vrml DIR      write each frame as a VRML97 world, DIR/<frame>.wrl, its\n"
    "                  textures in DIR/<frame>_textures; frames are then written\n"
    "                  as images only when --out is given\n"
    "  --info          print the plugin's name\n";

// An empty string or a zero frame count means the option was not given. out has a default and
// cannot show that, hence outGiven, which decides whether a --vrml run writes images too.
struct Options {
  std::vector<std::string> scenes;
  std::string out = "frames";
  std::string plugin;
  std::string save;
  std::string compare;
  std::string vrml;
  bool outGiven = false;
  unsigned long frames = 0;
  bool list = false;
  bool info = false;
};

// Returns the exit code 2, so that ParseOptions can report and leave in one statement; failures
// while loading or playing end with 1 instead.
int Usage(const char *problem) {
  std::fprintf(stderr, "kova-replay: %s\n%s", problem, kUsage);
  return 2;
}

// 0 when the arguments are good, else the exit code.
int ParseOptions(int argc, char **argv, Options &options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--help" || arg == "-h") {
      std::printf("%s", kUsage);
      // Negative because 0 tells Run to carry on; Run turns it into exit code 0.
      return -1;
    } else if (arg == "--list") {
      options.list = true;
    } else if (arg == "--info") {
      options.info = true;
    } else if (arg == "--out" || arg == "--plugin" || arg == "--save" || arg == "--frames" ||
               arg == "--compare" || arg == "--vrml") {
      if (!hasValue) return Usage((arg + " needs a value").c_str());
      // Stepping i here keeps the value from being read again as an option or a scene. It is taken
      // as it stands: "--out --list" names a folder called --list.
      const std::string value = argv[++i];
      if (arg == "--out") options.out = value;
      if (arg == "--out") options.outGiven = true;
      if (arg == "--vrml") options.vrml = value;
      if (arg == "--plugin") options.plugin = value;
      if (arg == "--save") options.save = value;
      if (arg == "--compare") options.compare = value;
      if (arg == "--frames") {
        char *end = nullptr;
        options.frames = std::strtoul(value.c_str(), &end, 10);
        // An empty value has to be refused by itself, since strtoul then stops at the terminator
        // as if all had been read. "12x" fails on the leftover x, and a number too large comes
        // back as ULONG_MAX, which the upper limit refuses.
        if (value.empty() || *end != '\0' || options.frames == 0 || options.frames > kMaxFrames) {
          return Usage("--frames takes a number from 1 to 100000");
        }
      }
    } else if (arg.starts_with("--")) {
      // Only a double dash marks an unknown option; "-x" is kept as a scene name and left for
      // LoadScene to accept or refuse.
      return Usage(("unknown option " + arg).c_str());
    } else {
      options.scenes.push_back(arg);
    }
  }
  return 0;
}

int ListDemoScenes() {
  for (kova::scene::SceneFunction build : kova::scene::DemoScenes()) {
    const Scene scene = build();
    std::printf("%-24s %s\n", scene.name.c_str(), scene.description.c_str());
  }
  return 0;
}

int PrintPluginInfo(const std::string &path) {
  kova::replay::PluginLibrary plugin;
  std::string error;
  if (!kova::replay::LoadPlugin(path, plugin, error)) {
    std::fprintf(stderr, "%s: cannot load plugin: %s\n", path.c_str(), error.c_str());
    return 1;
  }
  // Zeroed first, so a field the plugin leaves alone prints as empty or 0.
  PluginInfo info = {};
  plugin.GetDllInfo(&info);
  std::printf("%s (interface %04X, type %u)\n", info.Name, info.Version, info.Type);
  kova::replay::UnloadPlugin(plugin);
  return 0;
}

// A scene file when the argument names a file, else a demo scene.
bool LoadScene(const std::string &argument, Scene &scene, std::string &error) {
  std::error_code ignored;
  // The error_code overload answers false for a missing path instead of throwing, which lets demo
  // names fall through. A file named like a demo scene wins over the demo.
  if (std::filesystem::is_regular_file(argument, ignored)) {
    return kova::scene::ReadSceneFile(argument, scene, error);
  }
  if (kova::scene::FindDemoScene(argument, scene)) return true;
  error = argument + ": no such scene file or demo scene (see --list)";
  return false;
}

bool SaveScene(const Scene &scene, const std::string &folder) {
  const std::string path = (std::filesystem::path(folder) / (scene.name + ".kscene")).string();
  std::string error;
  if (!kova::scene::WriteSceneFile(path, scene, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
  }
  std::printf("%s\n", path.c_str());
  return true;
}

// Gives a frame the same name in the output and comparison folders. With scene "cube" and index 7
// the stem is cube-007, and the suffix "-diff" makes it cube-007-diff. Three digits are a minimum:
// index 1000 gives cube-1000, and the largest uint32_t still fits the buffer.
std::string FrameFileName(const Scene &scene, uint32_t index, const char *suffix = "",
                          const char *extension = nullptr) {
  char number[16];
  std::snprintf(number, sizeof number, "-%03u", index);
  return scene.name + number + suffix +
         (extension != nullptr ? extension : kova::replay::FrameFileExtension());
}

// printf's formatting into a string.
__attribute__((format(printf, 1, 2))) std::string Format(const char *format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  // The measuring pass uses up its argument list, so the writing pass needs a copy taken
  // beforehand.
  std::va_list again;
  va_copy(again, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, arguments);
  va_end(arguments);
  // One byte more than the text, for the terminator vsnprintf writes; pop_back takes it off again.
  // "abc" measures 3, gets 4 bytes and ends as 3. A formatting error leaves the single byte, hence
  // an empty string.
  std::string text(length > 0 ? static_cast<size_t>(length) + 1 : 1, '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size(), format, again);
  va_end(again);
  text.pop_back();
  return text;
}

// True when the frame matches its picture in the folder; otherwise writes
// the diff image beside the frame. Either way `line` says how it went.
bool CompareFrame(const Scene &scene, uint32_t index, const Frame &frame, const Options &options,
                  std::string &line) {
  const std::string name = FrameFileName(scene, index);
  const std::string expectedPath = (std::filesystem::path(options.compare) / name).string();
  Frame expected;
  std::string error;
  // A picture that is missing or unreadable counts as a difference, so a new scene cannot pass
  // before its pictures exist.
  if (!kova::replay::ReadFrameFile(expectedPath, expected, error)) {
    line = Format("  DIFFERS %s: no picture to compare with (%s)\n", name.c_str(), error.c_str());
    return false;
  }
  const kova::replay::ImageComparison result =
      kova::replay::CompareImages(expected, frame, kova::replay::kGoldenTolerance);
  if (!result.sameSize) {
    line =
        Format("  DIFFERS %s: %d x %d, the picture in %s is %d x %d\n", name.c_str(), frame.width,
               frame.height, options.compare.c_str(), expected.width, expected.height);
    return false;
  }
  if (result.differing == 0) {
    line = Format("  same %s (largest channel difference %d)\n", name.c_str(), result.largest);
    return true;
  }
  const std::string diffPath =
      (std::filesystem::path(options.out) / FrameFileName(scene, index, "-diff")).string();
  // Failing to write the diff changes only the end of the line; the frame already counts as
  // different. This error is local and does not reach the one PlayAndWrite checks.
  const bool written = kova::replay::WriteFrameFile(diffPath, result.diff, error);
  line = Format("  DIFFERS %s: %llu pixels by more than %d (largest %d, first at %d, %d); %s\n",
                name.c_str(), static_cast<unsigned long long>(result.differing),
                kova::replay::kGoldenTolerance, result.largest, result.firstX, result.firstY,
                written ? ("diff: " + diffPath).c_str() : error.c_str());
  return false;
}

// Plays one scene and reports on it once PlayScene has returned. The two callbacks share error,
// paths and the last frame's size with this function by reference, so they must not outlive the
// call. False means that playing or writing failed, no frame came, or a comparison differed.
bool PlayAndWrite(const Scene &scene, const Options &options) {
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::string> paths;
  std::string error;
  // Each frame is compared as it comes: a run of many frames keeps only
  // the lines that report them, not the frames.
  std::string comparisons;
  bool same = true;
  int32_t width = 0;
  int32_t height = 0;
  const bool writeFrames = options.vrml.empty() || options.outGiven;
  const kova::replay::FrameSink write = [&](const Frame &frame, uint32_t index) {
    // Noted before the early return, so the size note further down also works in a run that writes
    // no images.
    width = frame.width;
    height = frame.height;
    if (!writeFrames) return true;
    const std::string path =
        (std::filesystem::path(options.out) / FrameFileName(scene, index)).string();
    if (!kova::replay::WriteFrameFile(path, frame, error)) return false;
    paths.push_back(path);
    if (!options.compare.empty()) {
      std::string line;
      // CompareFrame stands on the left so that it runs for every frame that gets here; the other
      // way round, the first difference would end the comparing.
      same = CompareFrame(scene, index, frame, options, line) && same;
      comparisons += line;
    }
    return true;
  };
  kova::replay::WorldSink worlds;
  if (!options.vrml.empty()) {
    worlds = [&](const kova::replay::PluginLibrary &plugin, uint32_t index) {
      const std::string path =
          (std::filesystem::path(options.vrml) / FrameFileName(scene, index, "", ".wrl")).string();
      // Zeroed so that it reads as an empty string if the plugin gives no reason.
      char reason[512] = {};
      if (!plugin.WriteVrmlWorld(path.c_str(), reason, sizeof reason)) {
        error = reason;
        return false;
      }
      paths.push_back(path);
      return true;
    };
  }
  uint32_t frames = 0;
  // A frame count of 0, when --frames was not given, asks for each frame of the scene once.
  const bool played = kova::replay::PlayScene(
      options.plugin, scene, static_cast<uint32_t>(options.frames), write, frames, error, worlds);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - start)
                      .count();
  // The callbacks leave their failure in error, so a text there fails the scene even if PlayScene
  // reports success.
  if (!played || !error.empty()) {
    std::fprintf(stderr, "%s: %s\n", scene.name.c_str(), error.c_str());
    return false;
  }
  std::printf("%s: %zu tasks, %u frame%s in %lld ms\n", scene.name.c_str(), scene.tasks.size(),
              frames, frames == 1 ? "" : "s", static_cast<long long>(ms));
  for (const std::string &path : paths) std::printf("  %s\n", path.c_str());
  // Only a remark: a size that differs from the recorded one does not change the result.
  if (scene.frameCount != 0 && frames != 0 &&
      (static_cast<uint32_t>(width) != scene.frameWidth ||
       static_cast<uint32_t>(height) != scene.frameHeight)) {
    std::printf("  note: the game showed %u x %u frames, these are %d x %d\n", scene.frameWidth,
                scene.frameHeight, width, height);
  }
  std::fputs(comparisons.c_str(), stdout);
  if (!options.compare.empty()) {
    // Looks for a picture one past the last frame, taking indices to start at 0: after 3 frames
    // that is the name ending in -003. Without this, a scene that stops early would pass, as each
    // frame it did show matched.
    const std::string extra = FrameFileName(scene, frames);
    if (std::filesystem::exists(std::filesystem::path(options.compare) / extra)) {
      std::printf("  DIFFERS %s: in %s, but the scene showed only %u frames\n", extra.c_str(),
                  options.compare.c_str(), frames);
      same = false;
    }
  }
  // Sends the report out before a later message on stderr, which would otherwise overtake it when
  // stdout is buffered.
  std::fflush(stdout);
  // same is still true when nothing was presented, so an empty run has to be failed here.
  if (frames == 0) {
    std::fprintf(stderr, "%s: the plugin presented no frame\n", scene.name.c_str());
    return false;
  }
  return same;
}

// Returns 0 when all went well, 1 when a scene, folder or plugin failed and 2 for bad arguments.
// Listing comes before the plugin path is worked out because it needs no plugin.
int Run(int argc, char **argv) {
  Options options;
  if (const int code = ParseOptions(argc, argv, options); code != 0) return code < 0 ? 0 : code;
  if (options.list) return ListDemoScenes();
  if (options.plugin.empty()) {
    options.plugin = kova::replay::PluginBesideProgram(argc > 0 ? argv[0] : "");
  }
  if (options.info) return PrintPluginInfo(options.plugin);

  std::vector<Scene> scenes;
  bool ok = true;
  // Tests the arguments, not the loaded scenes: a single mistyped name must not set off all the
  // demos.
  if (options.scenes.empty()) {
    for (kova::scene::SceneFunction build : kova::scene::DemoScenes()) scenes.push_back(build());
  }
  for (const std::string &argument : options.scenes) {
    Scene scene;
    std::string error;
    if (LoadScene(argument, scene, error)) {
      scenes.push_back(std::move(scene));
    } else {
      std::fprintf(stderr, "%s\n", error.c_str());
      // The remaining scenes are still played; only the exit code keeps the failure.
      ok = false;
    }
  }

  // Just the folders this run writes to are created. "--vrml w" alone gives w, adding "--out o"
  // gives w and o, and --save leaves only its own folder whatever else is given.
  std::vector<std::string> folders = {options.save.empty() ? options.out : options.save};
  if (!options.vrml.empty() && options.save.empty()) {
    folders = {options.vrml};
    if (options.outGiven) folders.push_back(options.out);
  }
  for (const std::string &folder : folders) {
    std::error_code failure;
    std::filesystem::create_directories(folder, failure);
    // create_directories also returns false for a folder that already exists, so the error code is
    // what tells a failure.
    if (failure) {
      std::fprintf(stderr, "%s: cannot create: %s\n", folder.c_str(), failure.message().c_str());
      return 1;
    }
  }
  const std::string folder = folders.front();
  for (const Scene &scene : scenes) {
    // The call comes before "&& ok" so that a failed scene does not keep the later ones from
    // running.
    ok = (options.save.empty() ? PlayAndWrite(scene, options) : SaveScene(scene, folder)) && ok;
  }
  return ok ? 0 : 1;
}

}  // namespace

// Run has returned by the time EndProgram is called, so its locals are already destroyed;
// EndProgram may end the process without unwinding main.
int main(int argc, char **argv) { kova::replay::EndProgram(Run(argc, argv)); }
