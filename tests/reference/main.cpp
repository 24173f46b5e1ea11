// kova-frame-reference: plays the frame task through the native plugin in
// full screen and writes the presented frame, the reference the Windows
// build's frame is compared with.
#include <cstdio>
#include <filesystem>
#include <string>

#include "frame_task.h"
#include "plugin_library.h"
#include "temp_files.h"

using namespace kova;

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s PLUGIN.so OUTPUT.ppm\n", argv[0]);
    return 2;
  }
  // The plugin keeps its settings file beside itself: a copy in a folder of
  // its own. Full-screen mode 3 of the off-screen display list is 1280 x 1024.
  test::TemporaryFolder folder;
  const std::string copy = folder.path + "kova_ogl.so";
  std::filesystem::copy_file(argv[1], copy);
  test::WriteWholeFile(folder.path + "kova_ogl.ini", test::FrameTaskSettings(3, 3));

  replay::PluginLibrary plugin;
  std::string error;
  if (!replay::LoadPlugin(copy, plugin, error)) {
    std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
    return 1;
  }
  test::TestHost host;
  test::PrepareFrameTask(host);
  PluginInfo info = {};
  plugin.GetDllInfo(&info);
  plugin.InitiateGFX(host.Info());
  plugin.RomOpen();
  plugin.ProcessDList();
  plugin.ChangeWindow();
  host.VI_ORIGIN_REG = test::kTaskFrame;
  plugin.ProcessDList();

  test::Frame frame;
  plugin.ReadScreen2(nullptr, &frame.width, &frame.height, 0);
  frame.rgb.resize(static_cast<size_t>(frame.width) * frame.height * 3);
  if (frame.width > 0) plugin.ReadScreen2(frame.rgb.data(), &frame.width, &frame.height, 0);
  const bool fullScreen = plugin.GetFullScreenStatus() != 0;
  plugin.ChangeWindow();
  plugin.RomClosed();
  plugin.CloseDLL();
  replay::UnloadPlugin(plugin);

  if (!fullScreen || frame.width != 1280 || frame.height != 1024) {
    std::fprintf(stderr, "reference frame: full screen %d, %d x %d instead of 1280 x 1024\n",
                 fullScreen, frame.width, frame.height);
    return 1;
  }
  // A reference that does not show the picture would let a blank Windows
  // frame pass.
  const test::FrameColors colors = test::CountFrameColors(frame, 8);
  if (!test::ShowsFramePicture(colors)) {
    std::fprintf(stderr, "reference frame does not show the picture: %s\n",
                 test::Describe(colors).c_str());
    return 1;
  }
  if (!test::WriteFrame(argv[2], frame)) {
    std::fprintf(stderr, "%s: cannot write\n", argv[2]);
    return 1;
  }
  std::printf("reference frame %d x %d written to %s\n", frame.width, frame.height, argv[2]);
  return 0;
}
