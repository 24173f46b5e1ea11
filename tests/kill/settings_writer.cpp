// Writes one key of the settings file in FOLDER again and again, alternating
// between two values, through the plugin's own writer, until it is killed.
// Says "ready" on standard output before the first write.
#include <cstdio>
#include <string>

#include "settings/settings_file.h"

int main(int argc, char **argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s FOLDER SECTION KEY VALUE\n", argv[0]);
    return 2;
  }
  kova::settings::UseSettingsFolder(argv[1]);
  const std::string values[2] = {argv[4], std::string(argv[4]) + "-other"};
  std::printf("ready\n");
  std::fflush(stdout);
  for (unsigned i = 0;; ++i) kova::settings::WriteSetting(argv[2], argv[3], values[i & 1]);
}
