// The global options where a host with a configuration of its own keeps
// them: the mupen64plus core, whose section [Video-KOVA] of mupen64plus.cfg
// front-ends show with each option's help text and --set changes. Without
// such a host they stay in kova_ogl.ini's [Configuration]; the cartridges'
// sections and the learnt checksums stay in kova_ogl.ini either way.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

namespace kova::settings {

enum class OptionType {
  Boolean,   // True or False; a number counts as on when nonzero
  Quantity,  // a whole number; outside its range the nearer end is used
  Choice,    // a whole number naming one entry of its range; outside it the default
};

// The options' values at a task. FogEmulation and FrameBuffer are the
// values for cartridges whose own section does not set them.
struct HostOptionValues {
  int32_t RenderResolution;
  int32_t TextureCacheMB;
  int32_t DumpTexture;
  int32_t VRMLOutput;
  int32_t CaptureFrames;
  int32_t FogEmulation;
  int32_t FrameBuffer;
};

struct HostOption {
  const char *key;
  OptionType type;
  int32_t defaultValue;
  int32_t low;  // the range; 0 to 1 for a boolean
  int32_t high;
  int32_t HostOptionValues::*value;
  const char *help;  // one line, shown beside the value
};

// A parameter as the host holds it.
struct StoredOption {
  enum class Kind { Missing, Number, Text };
  Kind kind = Kind::Missing;
  int32_t number = 0;  // an integer or boolean parameter
  std::string text;    // a text parameter, as the user wrote it
};

// The host's section, through the host's own functions.
struct OptionStore {
  const char *section;  // its name, for messages
  StoredOption (*read)(const char *key);
  // Gives a missing parameter its value and help text; a parameter the
  // section has keeps its value.
  void (*propose)(const char *key, bool boolean, int32_t value, const char *help);
  void (*write)(const char *key, bool boolean, int32_t value);
  bool (*save)();                    // the section, into the host's file
  void (*report)(const char *line);  // the host's log
};

// host_options.cpp

extern const HostOption kHostOptions[7];

// From now on the global options live in the host's section (null: back to
// kova_ogl.ini). Gives every option the section lacks its default (or the
// value kova_ogl.ini's [Configuration] had for it) and its help text, and
// saves the section when one was missing, so a new player finds them all in
// the host's file.
void UseOptionStore(const OptionStore *store);
bool HasOptionStore();
// The options as the section holds them now. A value that is not a number,
// or outside its range, is replaced as its type says; the host's log says
// which key, which value and what is used instead, once per bad value.
HostOptionValues ReadHostOptions();
// Writes options into the section and saves it: these options, and the
// others as the file had them (what else changed since stays unsaved).
void WriteHostOptions(std::initializer_list<std::pair<const char *, int32_t>> values);

}  // namespace kova::settings
