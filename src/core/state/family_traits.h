// What a microcode family does differently, where the drawing and rasteriser
// code sees it. Each family's table holds its traits; the engine publishes
// the current family's into rs.engine.Traits, so the lower rooms read a
// property, never a family number.
#pragma once

#include <cstdint>

namespace kova {

// Microcode families 0 to 8: the command sets with a table.
inline constexpr int32_t kFamilyCount = 9;

// Every trait is off for a family that does not set it, and for no family.
struct FamilyTraits {
  // Texture generation computes s and t per triangle corner: a textured pass
  // with generated coordinates takes them from the triangle commands.
  bool GeneratedCoordsPerTriangle = false;
  // The triangle commands carry their own s and t: a textured pass without
  // generated coordinates takes them from the commands, not the vertices.
  bool TrianglesCarryCoords = false;
  // A texture image inside the colour image is the frame being drawn, read
  // back as a texture.
  bool SamplesFrameAsTexture = false;
  // Rectangles are squeezed vertically about the middle of the screen by
  // height / width.
  bool SqueezesRectangles = false;
  // G_MOVEMEM index 0 does not load the full object record.
  bool IgnoresFullObjectMove = false;
};

}  // namespace kova
