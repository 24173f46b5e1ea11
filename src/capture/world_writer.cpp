// The VRML97 text of a recorded frame and the files it is written to: the
// world, and its textures as PNG files in a folder beside it.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "capture/capture.h"
#include "core/render_state.h"
#include "core/runtime.h"
#include "core/version.h"
#include "platform/platform.h"

namespace kova::capture {

namespace {

constexpr float kPi = 3.14159265358979f;
// An orthographic frame is seen from far away through this narrow angle,
// which VRML97's perspective viewpoint comes closest to it with.
constexpr float kOrthographicFieldOfView = 0.05f;

// Numbers as VRML writes them, the same in every locale.
void AppendNumber(std::string &text, float value) {
  char digits[32];
  const std::to_chars_result result = std::to_chars(digits, digits + sizeof digits, value);
  text.append(digits, result.ptr);
}

void AppendNumbers(std::string &text, std::initializer_list<float> values) {
  bool first = true;
  for (float value : values) {
    if (!first) text += ' ';
    first = false;
    AppendNumber(text, value);
  }
}

// Texts inside quotes: a quote or a backslash would end them early.
std::string Quoted(const std::string &text) {
  std::string quoted = "\"";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += byte < 0x20 || byte == 0x7F ? ' ' : c;
  }
  return quoted + "\"";
}

bool HasAlpha(const WorldTexture &texture) {
  return std::any_of(texture.texels.begin(), texture.texels.end(),
                     [](const Texel &texel) { return texel.a != 255; });
}

// The passes of the presented image, and what they draw with.
struct FrameContents {
  std::vector<const WorldPass *> passes;
  uint64_t triangles = 0;
  int32_t projection = -1;  // the one most triangles were drawn under
};

FrameContents ContentsOf(const WorldRecording &r) {
  FrameContents contents;
  std::vector<uint64_t> triangles(r.Projections.size(), 0);
  for (const WorldPass &pass : r.Passes) {
    if (pass.slot != r.PresentedSlot || pass.indexCount == 0) continue;
    contents.passes.push_back(&pass);
    contents.triangles += pass.indexCount / 3;
    if (pass.projection >= 0 && static_cast<size_t>(pass.projection) < triangles.size()) {
      triangles[static_cast<size_t>(pass.projection)] += pass.indexCount / 3;
    }
  }
  uint64_t most = 0;
  for (size_t i = 0; i < triangles.size(); ++i) {
    if (triangles[i] > most) {
      most = triangles[i];
      contents.projection = static_cast<int32_t>(i);
    }
  }
  return contents;
}

// The viewpoint that sees the world as the projection saw eye space. A
// perspective projection is looked through from the origin, its vertical
// angle the field of view (the smaller side of a 4:3 picture). An
// orthographic one is looked at from far away along the z axis, through a
// narrow angle that takes in its height.
void AppendViewpoint(std::string &text, const Matrix4 *projection) {
  text += "Viewpoint {\n  description \"the game's camera\"\n";
  const float *m = projection != nullptr ? projection->m : kIdentityMatrix.m;
  const bool perspective = m[3] != 0.0f || m[7] != 0.0f || m[11] != 0.0f;
  const float yScale = std::fabs(m[5]);
  if (perspective) {
    const float fieldOfView =
        yScale > 0.0f ? std::clamp(2.0f * std::atan(1.0f / yScale), 0.01f, kPi - 0.01f) : 0.785398f;
    text += "  position 0 0 0\n";
    // w grows with depth: towards -z for the usual projection.
    text += m[11] > 0.0f ? "  orientation 0 1 0 3.14159265\n" : "  orientation 0 0 1 0\n";
    text += "  fieldOfView ";
    AppendNumber(text, fieldOfView);
    text += "\n}\n";
    return;
  }
  const float xScale = std::fabs(m[0]);
  const float halfHeight = yScale > 0.0f ? 1.0f / yScale : 1.0f;
  const float centreX = xScale > 0.0f ? -m[12] / m[0] : 0.0f;
  const float centreY = yScale > 0.0f ? -m[13] / m[5] : 0.0f;
  // Seen from beyond the depth range's middle, far enough that its depth
  // changes the size of what is drawn little, and never from inside it.
  float middle = 0.0f, depthHalf = 0.0f;
  if (m[10] != 0.0f) {
    const float a = (-1.0f - m[14]) / m[10], b = (1.0f - m[14]) / m[10];
    middle = (a + b) / 2.0f;
    depthHalf = std::fabs(a - b) / 2.0f;
  }
  const float distance =
      std::max(halfHeight / std::tan(kOrthographicFieldOfView / 2.0f), 20.0f * depthHalf);
  const float fieldOfView = 2.0f * std::atan(halfHeight / distance);
  const float finite[3] = {centreX, centreY, middle + distance};
  text += "  position ";
  AppendNumbers(text, {std::isfinite(finite[0]) ? finite[0] : 0.0f,
                       std::isfinite(finite[1]) ? finite[1] : 0.0f,
                       std::isfinite(finite[2]) ? finite[2] : distance});
  text += "\n  orientation 0 0 1 0\n  fieldOfView ";
  AppendNumber(text, std::isfinite(fieldOfView) ? fieldOfView : kOrthographicFieldOfView);
  text += "\n}\n";
}

void AppendShape(std::string &text, const WorldRecording &r, const WorldPass &pass,
                 const std::string &url, bool repeatS, bool repeatT) {
  text += "Shape {\n";
  const bool textured = !url.empty();
  if (textured) {
    text += "  appearance Appearance {\n    texture ImageTexture { url " + Quoted(url);
    text += repeatS ? " repeatS TRUE" : " repeatS FALSE";
    text += repeatT ? " repeatT TRUE }\n  }\n" : " repeatT FALSE }\n  }\n";
  }
  text += "  geometry IndexedFaceSet {\n    solid FALSE\n    colorPerVertex TRUE\n";
  const WorldVertex *vertices = r.Vertices.data() + pass.firstVertex;
  // One line a vertex: its numbers from the given fields, the last two of
  // texture coordinates with t turned over.
  const auto appendList = [&](const char *opening, auto field, int count, bool turnT) {
    text += opening;
    for (uint32_t i = 0; i < pass.vertexCount; ++i) {
      const float *values = field(vertices[i]);
      text += "      ";
      for (int k = 0; k < count; ++k) {
        if (k != 0) text += ' ';
        AppendNumber(text, turnT && k == 1 ? 1.0f - values[k] : values[k]);
      }
      text += ",\n";
    }
    text += "    ] }\n";
  };
  appendList(
      "    coord Coordinate { point [\n", [](const WorldVertex &v) { return v.position; }, 3,
      false);
  appendList(
      "    color Color { color [\n", [](const WorldVertex &v) { return v.color; }, 3, false);
  if (textured) {
    // The uploaded texture's first row is t = 0; a world's t = 0 is an
    // image's bottom row, and its PNG starts with the top.
    appendList(
        "    texCoord TextureCoordinate { point [\n",
        [](const WorldVertex &v) { return v.texCoord; }, 2, true);
  }
  text += "    coordIndex [\n";
  const uint32_t *indices = r.Indices.data() + pass.firstIndex;
  for (uint32_t i = 0; i + 2 < pass.indexCount; i += 3) {
    text += "      " + std::to_string(indices[i]) + ' ' + std::to_string(indices[i + 1]) + ' ' +
            std::to_string(indices[i + 2]) + " -1,\n";
  }
  text += "    ]\n  }\n}\n";
}

// The texture's file name: its checksum, and its mode when another texture
// of the world has the same checksum.
std::string TextureFileName(const WorldTexture &texture, const std::vector<WorldTextureFile> &named,
                            const WorldRecording &r) {
  char name[32];
  std::snprintf(name, sizeof name, "%08X.png", static_cast<unsigned>(texture.key));
  for (const WorldTextureFile &other : named) {
    if (r.Textures[static_cast<size_t>(other.texture)].key == texture.key) {
      std::snprintf(name, sizeof name, "%08X-%02X.png", static_cast<unsigned>(texture.key),
                    static_cast<unsigned>(texture.mode));
      break;
    }
  }
  return name;
}

std::string Plural(uint64_t count, const char *one, const char *many) {
  return std::to_string(count) + ' ' + (count == 1 ? one : many);
}

// The cartridge's internal name as it reads, trailing blanks dropped.
std::string CartridgeTitle() {
  std::string title;
  for (uint32_t i = 0; i < mem::kInternalNameLength; ++i) {
    const char c = static_cast<char>(mem::Read8(mem::Header(), mem::kInternalNameOffset + i));
    if (c == '\0') break;
    title += c;
  }
  while (!title.empty() && title.back() == ' ') title.pop_back();
  return title;
}

// Removes the files written so far, and the folder when this export made it.
void Undo(const std::vector<std::string> &written, const std::string &folder, bool madeFolder) {
  for (const std::string &path : written) platform::RemoveWrittenFile(path);
  if (madeFolder) platform::RemoveEmptyFolder(folder);
}

}  // namespace

std::string WorldText(const WorldRecording &r, const std::string &title,
                      const std::string &textureFolder, std::vector<WorldTextureFile> &used) {
  const FrameContents contents = ContentsOf(r);
  used.clear();
  std::vector<int32_t> fileOf(r.Textures.size(), -1);
  for (const WorldPass *pass : contents.passes) {
    if (pass->texture < 0 || static_cast<size_t>(pass->texture) >= r.Textures.size()) continue;
    int32_t &file = fileOf[static_cast<size_t>(pass->texture)];
    if (file >= 0) continue;
    const WorldTexture &texture = r.Textures[static_cast<size_t>(pass->texture)];
    if (texture.width == 0 || texture.height == 0) continue;
    file = static_cast<int32_t>(used.size());
    used.push_back({pass->texture, TextureFileName(texture, used, r), HasAlpha(texture)});
  }

  const uint32_t *flat = r.PresentedSlot >= 0 && r.PresentedSlot < kColorImageSlots
                             ? r.FlatCounts[r.PresentedSlot]
                             : r.FlatCounts[0];
  std::string text = "#VRML V2.0 utf8\n";
  text += "# A frame of " + Quoted(title) + " drawn by " + kProductName + ": " +
          Plural(contents.passes.size(), "triangle pass", "triangle passes") + ", " +
          Plural(contents.triangles, "triangle", "triangles") + ", " +
          Plural(used.size(), "texture", "textures") + "\n";
  text +=
      "# Left out, being 2-D: " +
      Plural(flat[static_cast<uint32_t>(FlatDrawing::TextureRectangle)], "texture rectangle",
             "texture rectangles") +
      ", " +
      Plural(flat[static_cast<uint32_t>(FlatDrawing::FillRectangle)], "fill rectangle",
             "fill rectangles") +
      ", " +
      Plural(flat[static_cast<uint32_t>(FlatDrawing::Background)], "background", "backgrounds") +
      "\n";
  if (r.PassesLeftOut != 0 || r.TexturesLeftOut != 0) {
    text += "# Beyond what one world keeps: " + Plural(r.PassesLeftOut, "pass", "passes") +
            " and " + Plural(r.TexturesLeftOut, "texture", "textures") + " left out\n";
  }
  text += "WorldInfo { title " + Quoted(title) + " }\n";
  text += "NavigationInfo { type [ \"EXAMINE\" \"ANY\" ] headlight FALSE }\n";
  const Matrix4 *projection = contents.projection >= 0
                                  ? &r.Projections[static_cast<size_t>(contents.projection)].matrix
                                  : nullptr;
  AppendViewpoint(text, projection);
  for (const WorldPass *pass : contents.passes) {
    std::string url;
    bool repeatS = true, repeatT = true;
    if (pass->texture >= 0 && static_cast<size_t>(pass->texture) < fileOf.size() &&
        fileOf[static_cast<size_t>(pass->texture)] >= 0) {
      const WorldTexture &texture = r.Textures[static_cast<size_t>(pass->texture)];
      url = textureFolder + "/" +
            used[static_cast<size_t>(fileOf[static_cast<size_t>(pass->texture)])].name;
      repeatS = texture.clampS == 0;
      repeatT = texture.clampT == 0;
    }
    AppendShape(text, r, *pass, url, repeatS, repeatT);
  }
  return text;
}

bool WriteWorldFiles(const WorldRecording &recording, const std::string &path, std::string &error) {
  const std::string title = CartridgeTitle();
  const size_t separator = path.find_last_of("/\\");
  const std::string folderOfWorld =
      separator == std::string::npos ? "" : path.substr(0, separator + 1);
  std::string stem = separator == std::string::npos ? path : path.substr(separator + 1);
  if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, ".wrl") == 0)
    stem.resize(stem.size() - 4);
  const std::string textureFolderName = stem + "_textures";
  const std::string textureFolder = folderOfWorld + textureFolderName;

  std::vector<WorldTextureFile> used;
  const std::string text = WorldText(recording, title, textureFolderName, used);
  std::vector<std::string> written;
  bool madeFolder = false;
  std::string reason;
  if (!used.empty()) {
    madeFolder = !platform::IsFolder(textureFolder.c_str());
    if (!EnsureFolder(textureFolder.c_str())) {
      error = textureFolder + ": cannot create the folder";
      return false;
    }
  }
  for (const WorldTextureFile &file : used) {
    const WorldTexture &texture = recording.Textures[static_cast<size_t>(file.texture)];
    const std::vector<uint8_t> png =
        EncodePng(texture.texels.data(), texture.width, texture.height, file.alpha);
    const std::string filePath = textureFolder + platform::kPathSeparator + file.name;
    if (png.empty()) reason = "the texture could not be encoded";
    if (png.empty() || !platform::ReplaceFileContents(filePath, png.data(), png.size(), reason)) {
      Undo(written, textureFolder, madeFolder);
      error = filePath + ": cannot write the file: " + reason;
      return false;
    }
    written.push_back(filePath);
  }
  if (!platform::ReplaceFileContents(path, text.data(), text.size(), reason)) {
    Undo(written, textureFolder, madeFolder);
    error = path + ": cannot write the file: " + reason;
    return false;
  }
  return true;
}

std::string WriteNumberedWorld(const WorldRecording &recording, std::string &error) {
  const char *base = ExecutableFolderText();
  if (base == nullptr) {
    error = "the folder for VRML worlds is not known";
    return {};
  }
  const std::string folder = std::string(base) + "VRML";
  if (!EnsureFolder(folder.c_str())) {
    error = folder + ": cannot create the folder";
    return {};
  }
  const std::string path = FirstFreeNumberedPath(folder, InternalNameStem(), ".wrl", "_textures",
                                                 rt.capture.World.Counter, error);
  if (path.empty()) return {};
  if (!WriteWorldFiles(recording, path, error)) return {};
  return path;
}

}  // namespace kova::capture
