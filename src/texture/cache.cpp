// The texture cache. Decoding and uploading a tile is expensive and games
// redraw the same textures every frame, so each uploaded texture is kept
// under a key made from the raw Tmem bytes, the palette and the sampling
// modes; a hit costs two checksums, a chain walk and a bind.
#include "texture/cache.h"

#include <algorithm>
#include <bit>
#include <initializer_list>
#include <iterator>
#include <new>

#include "backend/backend.h"
#include "capture/capture.h"
#include "core/engine_api.h"
#include "core/gl.h"
#include "core/render_state.h"
#include "texture/texels.h"
#include "texture/tiles.h"

namespace kova::texture {

namespace {

// A current tile above this many texels binds nothing.
constexpr uint64_t kMaxBoundTexels = 262080;

// What is uploaded for a new entry and restored on every hit.
struct Upload {
  const Texel *image = nullptr;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t clampS = 1;
  uint32_t clampT = 1;
  float CoordDivisorS = 1.0f;
  float CoordDivisorT = 1.0f;
};

// The working images are allocated on the first bind after a cartridge
// opens; a palette never checksummed (its complement does not match) is
// checksummed now.
bool PrepareWorkingStorage() {
  try {
    for (std::vector<Texel> *buffer :
         {&rt.textures.MergeBuffers[0], &rt.textures.MergeBuffers[1], &rt.textures.UploadBuffer}) {
      if (buffer->size() < kTileTexelCapacity) buffer->resize(kTileTexelCapacity);
    }
  } catch (const std::bad_alloc &) {
    return false;
  }
  const PaletteStore &tlut = rs.textures.Tlut;
  if (tlut.PaletteCrc != ~tlut.PaletteCrcComplement) RecomputePaletteChecksums();
  return true;
}

// Texture 0 drawn alone takes the mirror flags of tile 7, the tile the
// loads go through, on each axis where it does not clamp.
void InheritMirrors(TileDescriptor &tile) {
  const TileDescriptor &loadTile = rs.textures.Tiles[7];
  if (loadTile.mirror_s != tile.mirror_s && tile.clamp_s == 0) tile.mirror_s |= loadTile.mirror_s;
  if (loadTile.mirror_t != tile.mirror_t && tile.clamp_t == 0) tile.mirror_t |= loadTile.mirror_t;
}

// Where the context takes textures of any size an image is uploaded at its
// own: resampling blends neighbouring texels, so clamped edges would take
// mixed colours and repeats would show seams.
bool TakesOwnSize(const Image &image) {
  return backend::TakesTextureSize(image.width, image.height);
}

// One texture: its colour operations, mirroring, extension to its clamped
// bounds, and its size.
bool BuildSingleTexture(TileDescriptor &tile, bool secondTexture, Upload &upload) {
  const uint32_t mode = rs.textures.TexMode;
  // Colour and alpha as they are need no transform.
  const uint32_t plain = secondTexture ? (texmode::UseT1 | texmode::UseT1Alpha)
                                       : (texmode::UseT0 | texmode::UseT0Alpha);
  if (mode != plain) {
    TransformSingleTexture(TileTexels(tile).data(), tile.width * tile.height,
                           (secondTexture ? mode >> 8 : mode) & texmode::Texture0);
  }
  Image image = {TileTexels(tile).data(), tile.width, tile.height};
  // Without textures of any size: the powers of two it is resampled to.
  uint32_t width = PowerOfTwoSize(tile.width);
  uint32_t height = PowerOfTwoSize(tile.height);
  if (tile.mirror_s && MirrorS(image)) width *= 2;
  if (tile.mirror_t && MirrorT(image)) height *= 2;
  const BoundsGrowth growth = ExtendToBounds(tile, image);
  if (growth.s != 1.0f) width = PowerOfTwoSize(image.width);
  if (growth.t != 1.0f) height = PowerOfTwoSize(image.height);
  if (TakesOwnSize(image)) {
    width = image.width;
    height = image.height;
  }
  upload.image = image.texels;
  if (image.width != width || image.height != height) {
    const Image scaled = {rt.textures.UploadBuffer.data(), width, height};
    if (!RescaleImage(image.texels, image.width, image.height, scaled)) return false;
    upload.image = scaled.texels;
  }
  upload.width = width;
  upload.height = height;
  upload.clampS = tile.clamp_s;
  upload.clampT = tile.clamp_t;
  if (secondTexture) {
    upload.CoordDivisorS = tile.mirror_s ? 2.0f : 1.0f;
    upload.CoordDivisorT = tile.mirror_t ? 2.0f : 1.0f;
  } else {
    upload.CoordDivisorS = (tile.mirror_s && tile.scale_s == 0.0f) ? 2.0f : 1.0f;
    upload.CoordDivisorT = (tile.mirror_t && tile.scale_t == 0.0f) ? 2.0f : 1.0f;
  }
  // The coordinates count periods of the mask; the image spans more of them.
  upload.CoordDivisorS *= growth.s;
  upload.CoordDivisorT *= growth.t;
  return true;
}

void UploadImage(const Upload &upload) {
  backend::SetTextureSampling({upload.clampS ? backend::kClampToEdge : GL_REPEAT,
                               upload.clampT ? backend::kClampToEdge : GL_REPEAT, GL_LINEAR,
                               GL_LINEAR});
  backend::SetTextureEnvMode(GL_MODULATE);
  // Four components, as OpenGL 1.0 named the internal format.
  backend::StoreTexture({4, static_cast<GLsizei>(upload.width), static_cast<GLsizei>(upload.height),
                         GL_RGBA, GL_UNSIGNED_BYTE, upload.image});
}

void Restore(const CachedTexture &entry) {
  rs.textures.CoordDivisorS = entry.CoordDivisorS;
  rs.textures.CoordDivisorT = entry.CoordDivisorT;
  rs.textures.CoordTileS = entry.CoordTileS;
  rs.textures.CoordTileT = entry.CoordTileT;
}

uint32_t ChainOf(uint32_t key) { return ((key >> 16) ^ key) & 0xFFFF; }

CachedTexture &EntryAt(uint32_t link) { return rt.textures.cache.Entries[link - 1]; }

// The order of use: entries from the newest to the oldest.
void Unlist(uint32_t link) {
  TextureCache &cache = rt.textures.cache;
  CachedTexture &entry = EntryAt(link);
  (entry.newer != 0 ? EntryAt(entry.newer).older : cache.Newest) = entry.older;
  (entry.older != 0 ? EntryAt(entry.older).newer : cache.Oldest) = entry.newer;
  entry.newer = entry.older = 0;
}

void ListAsNewest(uint32_t link) {
  TextureCache &cache = rt.textures.cache;
  CachedTexture &entry = EntryAt(link);
  entry.newer = 0;
  entry.older = cache.Newest;
  if (cache.Newest != 0) EntryAt(cache.Newest).newer = link;
  cache.Newest = link;
  if (cache.Oldest == 0) cache.Oldest = link;
}

void UseEntry(uint32_t link) {
  if (rt.textures.cache.Newest == link) return;
  Unlist(link);
  ListAsNewest(link);
}

// The budget of the "TextureCacheMB" setting, from 16 MiB (a frame's own
// textures must fit) to 64 GiB.
uint64_t BudgetBytes() {
  const int64_t megabytes = std::clamp<int64_t>(rs.settings.TextureCacheMB, 16, 65536);
  return static_cast<uint64_t>(megabytes) << 20;
}

// Frees the entries used least recently while the cache holds more than its
// budget; never the entry given, the one just bound.
void FreeOverBudget(uint32_t keep) {
  TextureCache &cache = rt.textures.cache;
  const uint64_t budget = BudgetBytes();
  while (cache.ResidentBytes > budget && cache.Oldest != 0 && cache.Oldest != keep) {
    const uint32_t link = cache.Oldest;
    CachedTexture &entry = EntryAt(link);
    Unlist(link);
    uint32_t *from = &cache.ChainHeads[ChainOf(entry.key)];
    while (*from != 0 && *from != link) from = &EntryAt(*from).next;
    if (*from == link) *from = entry.next;
    backend::DeleteCachedTexture(link);
    cache.ResidentBytes -= std::min<uint64_t>(entry.bytes, cache.ResidentBytes);
    entry = {};
    cache.FreeEntries.push_back(link);
  }
}

// A place for a new entry: a freed one, else one more at the end; 0 when
// there is no memory for it.
uint32_t NewEntry() {
  TextureCache &cache = rt.textures.cache;
  if (!cache.FreeEntries.empty()) {
    const uint32_t link = cache.FreeEntries.back();
    cache.FreeEntries.pop_back();
    return link;
  }
  try {
    cache.Entries.emplace_back();
  } catch (const std::bad_alloc &) {
    return 0;
  }
  return static_cast<uint32_t>(cache.Entries.size());
}

// The textures a bind draws with: the tiles in use, how the result clamps,
// and the cache key of their texels and palettes.
struct BindRequest {
  uint32_t mode = 0;  // TexMode
  bool useTexture0 = false;
  bool useTexture1 = false;
  uint32_t index0 = 0;  // texture 0's tile; texture 1's is the next
  uint32_t index1 = 0;
  TileDescriptor *tile0 = nullptr;
  TileDescriptor *tile1 = nullptr;
  uint32_t clampS = 1;  // clamped only where every texture in use clamps
  uint32_t clampT = 1;
  uint32_t key = 0;
};

// Finds each texture's texels, checksums them into the key and takes their
// clamps; texture 0 drawn alone first inherits the load tile's mirrors.
BindRequest DescribeBind() {
  TextureState &textures = rs.textures;
  BindRequest request;
  request.mode = textures.TexMode;
  request.useTexture0 = (request.mode & texmode::Texture0) != 0;
  request.useTexture1 = (request.mode & texmode::Texture1) != 0;
  request.index0 = static_cast<uint32_t>(textures.CurrentTileIndex) & 7;
  request.index1 = (request.index0 + 1) & 7;
  request.tile0 = &textures.Tiles[request.index0];
  request.tile1 = &textures.Tiles[request.index1];
  uint32_t checksum0 = 0;
  uint32_t checksum1 = 0;
  if (request.useTexture0) {
    TileDescriptor &tile0 = *request.tile0;
    FindLoadOrigin(tile0);
    checksum0 = TextureChecksum(tile0);
    if (!request.useTexture1) InheritMirrors(tile0);
    request.clampS = tile0.clamp_s & 1;
    request.clampT = tile0.clamp_t & 1;
  }
  if (request.useTexture1) {
    TileDescriptor &tile1 = *request.tile1;
    FindLoadOrigin(tile1);
    checksum1 = TextureChecksum(tile1);
    request.clampS &= tile1.clamp_s;
    request.clampT &= tile1.clamp_t;
  }
  request.key = checksum0 ^ std::rotl(checksum1, 5);
  return request;
}

// Walks the key's chain: an entry of the same key and mode is bound and its
// coordinate state restored (true). On a miss, last is 1 + the index of the
// chain's last entry, 0 for an empty chain.
bool BindCachedEntry(const BindRequest &request, uint32_t chain, uint32_t &last) {
  TextureCache &cache = rt.textures.cache;
  last = 0;
  for (uint32_t link = cache.ChainHeads[chain]; link != 0; link = cache.Entries[link - 1].next) {
    const CachedTexture &entry = cache.Entries[link - 1];
    if (entry.key == request.key && entry.mode == (request.mode & 0xFF)) {
      backend::BindCachedTexture(link);
      Restore(entry);
      UseEntry(link);
      return true;
    }
    last = link;
  }
  return false;
}

// Decodes one texture's tile into its texels; false when it cannot be.
bool DecodeTexture(TileDescriptor &tile, uint32_t index) {
  tile.slot = static_cast<uint16_t>(index);
  if (DecodeTile(index) != 0) return false;
  CountWork(WorkKind::DecodedTexel, uint64_t{tile.width} * tile.height);
  return true;
}

// Decodes the textures in use, their coordinates taken from texture 0's
// tile until the upload says otherwise.
bool DecodeTextures(const BindRequest &request) {
  rs.textures.CoordTileS = 0;
  rs.textures.CoordTileT = 0;
  if (request.useTexture0 && !DecodeTexture(*request.tile0, request.index0)) return false;
  if (request.useTexture1 && !DecodeTexture(*request.tile1, request.index1)) return false;
  return true;
}

// The image to upload: the two textures merged, one alone, or (neither
// named) an empty texture; false when it cannot be built.
bool BuildUpload(const BindRequest &request, Upload &upload) {
  if (request.useTexture0 && request.useTexture1) {
    const MergedImage merged = MergeTextures(*request.tile0, *request.tile1);
    if (merged.width == 0) return false;
    // A texture whose bounds could not be held repeats now.
    upload = {.image = rt.textures.UploadBuffer.data(),
              .width = merged.width,
              .height = merged.height,
              .clampS = request.clampS & request.tile0->clamp_s & request.tile1->clamp_s,
              .clampT = request.clampT & request.tile0->clamp_t & request.tile1->clamp_t,
              .CoordDivisorS = merged.CoordDivisorS,
              .CoordDivisorT = merged.CoordDivisorT};
    return true;
  }
  if (!request.useTexture0 && !request.useTexture1) return true;
  const bool secondTexture = !request.useTexture0;
  return BuildSingleTexture(secondTexture ? *request.tile1 : *request.tile0, secondTexture, upload);
}

// A new entry for the key at the end of its chain, with an OpenGL texture
// created and bound; 0 when there is no room for one.
uint32_t AddEntry(const BindRequest &request, uint32_t chain, uint32_t last) {
  TextureCache &cache = rt.textures.cache;
  const uint32_t link = NewEntry();
  if (link == 0) return 0;
  (last == 0 ? cache.ChainHeads[chain] : cache.Entries[last - 1].next) = link;
  CachedTexture &entry = EntryAt(link);
  entry.key = request.key;
  entry.mode = request.mode & 0xFF;
  backend::CreateCachedTexture(link);
  return link;
}

// Uploads the image into the bound texture and records in the entry what a
// hit restores; the entry becomes the newest and older ones go over budget.
void StoreUpload(const BindRequest &request, const Upload &upload, uint32_t link) {
  TextureState &textures = rs.textures;
  // The second texture alone takes its coordinate factors from its own tile.
  if (request.useTexture1 && !request.useTexture0) {
    textures.CoordTileS = 1;
    textures.CoordTileT = 1;
  }
  UploadImage(upload);
  textures.CoordDivisorS = upload.CoordDivisorS;
  textures.CoordDivisorT = upload.CoordDivisorT;
  CachedTexture &entry = EntryAt(link);
  entry.CoordDivisorS = upload.CoordDivisorS;
  entry.CoordDivisorT = upload.CoordDivisorT;
  entry.CoordTileS = textures.CoordTileS;
  entry.CoordTileT = textures.CoordTileT;
  entry.clampS = upload.clampS;
  entry.clampT = upload.clampT;
  entry.bytes = 4 * upload.width * upload.height;
  CountWork(WorkKind::UploadedTexel, uint64_t{upload.width} * upload.height);
  CountWork(WorkKind::NewTexture, 1);
  rt.textures.cache.ResidentBytes += entry.bytes;
  ListAsNewest(link);
  FreeOverBudget(link);
}

// A world being recorded keeps each texture its passes draw with, once.
void KeepForWorld(const BindRequest &request, const Upload &upload) {
  capture::KeepWorldTexture({request.key, request.mode & 0xFF, upload.image, upload.width,
                             upload.height, upload.clampS, upload.clampT});
}

// A texture the cache holds but the world does not: built again as it was
// uploaded (no OpenGL call), the bound one and the coordinate state of the
// hit left as they are.
void RebuildForWorld(const BindRequest &request) {
  TextureState &textures = rs.textures;
  const float divisorS = textures.CoordDivisorS, divisorT = textures.CoordDivisorT;
  const uint32_t tileS = textures.CoordTileS, tileT = textures.CoordTileT;
  Upload upload;
  if (DecodeTextures(request) && BuildUpload(request, upload)) KeepForWorld(request, upload);
  textures.CoordDivisorS = divisorS;
  textures.CoordDivisorT = divisorT;
  textures.CoordTileS = tileS;
  textures.CoordTileT = tileT;
}

// The uploaded image, with the colour image it was drawn for.
void DumpUpload(const Upload &upload) {
  const int32_t slot = rs.framebuffer.CurrentSlot;
  capture::WriteTextureDump(upload.image, upload.width, upload.height, slot,
                            rs.framebuffer.ColorImageSlots[slot].address);
}

}  // namespace

int32_t BindTileTextureFor(uint32_t texMode, int32_t tile) {
  TextureState &textures = rs.textures;
  const uint32_t savedMode = textures.TexMode;
  const int32_t savedTile = textures.CurrentTileIndex;
  textures.TexMode = texMode;
  textures.CurrentTileIndex = tile;
  const int32_t bound = BindTileTexture();
  textures.CurrentTileIndex = savedTile;
  textures.TexMode = savedMode;
  return bound;
}

void ClearTexMode() { rs.textures.TexMode = 0; }

int32_t BindTileTexture() {
  if (!PrepareWorkingStorage()) return 0;
  rs.textures.CoordDivisorS = 1.0f;
  rs.textures.CoordDivisorT = 1.0f;
  const BindRequest request = DescribeBind();
  if (uint64_t{request.tile0->width} * request.tile0->height > kMaxBoundTexels) return 0;

  const uint32_t chain = ChainOf(request.key);
  uint32_t last = 0;
  if (BindCachedEntry(request, chain, last)) {
    if (capture::RecordingWorld() &&
        !capture::SelectWorldTexture(request.key, request.mode & 0xFF)) {
      RebuildForWorld(request);
    }
    return 1;
  }

  // A miss: decode, build and upload once for this key.
  if (!DecodeTextures(request)) return 0;
  Upload upload;  // neither texture named: an empty texture
  if (!BuildUpload(request, upload)) return 0;
  const uint32_t link = AddEntry(request, chain, last);
  if (link == 0) return 0;
  StoreUpload(request, upload, link);
  if (capture::RecordingWorld()) KeepForWorld(request, upload);
  DumpUpload(upload);
  return 1;
}

void FreeTextures() {
  TextureCache &cache = rt.textures.cache;
  backend::DeleteCachedTextures();
  std::fill(std::begin(cache.ChainHeads), std::end(cache.ChainHeads), 0u);
  std::vector<CachedTexture>().swap(cache.Entries);
  std::vector<uint32_t>().swap(cache.FreeEntries);
  cache.Newest = cache.Oldest = 0;
  cache.ResidentBytes = 0;
  std::vector<Texel>().swap(rt.textures.MergeBuffers[0]);
  std::vector<Texel>().swap(rt.textures.MergeBuffers[1]);
  std::vector<Texel>().swap(rt.textures.UploadBuffer);
}

void ClearTextureCacheTable() {
  TextureCache &cache = rt.textures.cache;
  std::fill(std::begin(cache.ChainHeads), std::end(cache.ChainHeads), 0u);
  std::vector<CachedTexture>().swap(cache.Entries);
  std::vector<uint32_t>().swap(cache.FreeEntries);
  cache.Newest = cache.Oldest = 0;
  cache.ResidentBytes = 0;
  backend::ForgetCachedTextures();
}

}  // namespace kova::texture
