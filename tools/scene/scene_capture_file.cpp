// Scene files of version 2, as the plugin's captures write them. The
// payload is inflated only as far as its stated length, which is bounded
// before anything is allocated, and only while the compressed bytes really
// produce it.
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "scene_reader.h"

namespace kova::scene {

namespace {

// The payload grows by at most this much per round, so a large stated length alone does not make
// the buffer large.
constexpr size_t kInflateStep = size_t{1} << 20;
// A task's smallest encoding: registers, DMEM, page count.
constexpr size_t kMinTaskBytes = capture::kVideoRegisterCount * 4 + capture::kDmemBytes + 4;
// A page's smallest encoding: its number and the 4 bytes of a last page.
constexpr size_t kMinPageBytes = 8;

// Appends to payload, which starts empty, and succeeds only if the stream ends at exactly length
// bytes and uses up all the input left in the reader. The caller bounds length first.
bool Inflate(Reader &in, uint64_t length, std::vector<uint8_t> &payload) {
  z_stream zlib = {};
  if (inflateInit(&zlib) != Z_OK) return in.Fail("zlib cannot start");
  const std::span<const uint8_t> compressed = in.bytes.subspan(in.offset);
  // zlib reads through a non-const pointer but does not write through it.
  zlib.next_in = const_cast<Bytef *>(compressed.data());
  zlib.avail_in = static_cast<uInt>(std::min<size_t>(compressed.size(), UINT32_MAX));
  int result = Z_OK;
  // One byte of room beyond the stated length shows a payload that is longer.
  while (result == Z_OK) {
    const size_t have = payload.size();
    if (have > length) break;
    // For a length of 2500000 the size goes to 1048576, 2097152 and then 2500001. A length of 0
    // still leaves one byte of room.
    payload.resize(std::min<size_t>(have + kInflateStep, static_cast<size_t>(length) + 1));
    zlib.next_out = payload.data() + have;
    zlib.avail_out = static_cast<uInt>(payload.size() - have);
    result = inflate(&zlib, Z_NO_FLUSH);
    // Cuts off the part zlib did not fill, so that the size is the number of bytes produced and
    // the next round continues there.
    payload.resize(payload.size() - zlib.avail_out);
    // With no input left, Z_BUF_ERROR stands and ends the loop, and is reported below as a
    // truncated payload.
    if (result == Z_BUF_ERROR && zlib.avail_in != 0) result = Z_OK;  // needs room only
  }
  const size_t used = compressed.size() - zlib.avail_in;
  const char *message = zlib.msg;
  inflateEnd(&zlib);
  // Tested first because the loop can leave with Z_OK when the payload is too long, which the
  // check for Z_STREAM_END would report as truncated.
  if (payload.size() > length) {
    return in.Fail("damaged: the payload is longer than the " + std::to_string(length) +
                   " bytes its length says");
  }
  if (result == Z_DATA_ERROR || result == Z_NEED_DICT || result == Z_STREAM_ERROR) {
    return in.Fail(std::string("damaged: the compressed payload is corrupt (") +
                   (message != nullptr ? message : "zlib data error") + ")");
  }
  if (result != Z_STREAM_END) {
    return in.Fail("truncated: the compressed payload ends after " +
                   std::to_string(payload.size()) + " of its " + std::to_string(length) + " bytes");
  }
  if (payload.size() != length) {
    return in.Fail("damaged: the payload is " + std::to_string(payload.size()) +
                   " bytes, its length says " + std::to_string(length));
  }
  if (used != compressed.size()) {
    return in.Fail(std::to_string(compressed.size() - used) +
                   " bytes after the compressed payload");
  }
  return true;
}

// The memory as the console orders it, kept up to date page by page.
MemoryWrite RdramWrite(const std::vector<uint8_t> &image, uint32_t at, uint32_t length) {
  return {Target::Rdram, at, std::vector<uint8_t>(image.begin() + at, image.begin() + at + length)};
}

// Changes rdram in place: it enters holding the memory after the previous task and leaves holding
// it after this one, so tasks must be read in file order.
bool ReadTask(Reader &in, size_t index, std::vector<uint8_t> &rdram, SceneTask &task) {
  const std::string where = "task " + std::to_string(index) + ": ";
  const uint8_t *data = nullptr;
  if (!ReadVideoRegisters(in, task.video) || !in.Take("DMEM", capture::kDmemBytes, data)) {
    return false;
  }
  task.writes.push_back({Target::Dmem, 0, std::vector<uint8_t>(data, data + capture::kDmemBytes)});
  uint32_t pages = 0;
  if (!in.Count("changed page count", kMinPageBytes, pages)) return false;
  const auto rdramBytes = static_cast<uint32_t>(rdram.size());
  // Rounds up, so two and a half pages count as 3 and the partial last page can be named.
  const uint32_t pagesInRdram = (rdramBytes + capture::kPageSize - 1) / capture::kPageSize;
  uint32_t previous = 0;
  for (uint32_t i = 0; i < pages; ++i) {
    uint32_t page = 0;
    if (!in.Word("page number", page)) return false;
    // Strictly rising numbers keep a page from being applied twice in one task. The first page is
    // exempt from that test, since previous starts at 0 and page 0 is valid. The upper bound keeps
    // the offset below inside rdram.
    if (page >= pagesInRdram || (i > 0 && page <= previous)) {
      return in.Fail(where + "page " + std::to_string(page) +
                     " is not a rising page number below " + std::to_string(pagesInRdram));
    }
    previous = page;
    const uint32_t at = page * capture::kPageSize;
    const uint32_t length = std::min(capture::kPageSize, rdramBytes - at);
    if (!in.Take("page bytes", length, data)) return false;
    // A page is stored as its XOR with the previous contents: 0x12 in memory and 0x05 in the file
    // give 0x17. The write recorded next therefore holds the resulting bytes, not the stored
    // difference.
    for (uint32_t k = 0; k < length; ++k) rdram[at + k] ^= data[k];
    task.writes.push_back(RdramWrite(rdram, at, length));
  }
  return true;
}

bool ReadPayload(Reader &in, Scene &scene) {
  if (!ReadSceneStart(in, scene) || !in.Word("frame width", scene.frameWidth) ||
      !in.Word("frame height", scene.frameHeight) || !in.Word("frame count", scene.frameCount)) {
    return false;
  }
  uint32_t pageSize = 0;
  uint32_t rdramBytes = 0;
  if (!in.Word("page size", pageSize) || !in.Word("RDRAM length", rdramBytes)) return false;
  if (pageSize != capture::kPageSize) {
    return in.Fail("page size " + std::to_string(pageSize) + ", this program reads " +
                   std::to_string(capture::kPageSize));
  }
  // Whole words also mean that a short last page has at least 4 bytes, which kMinPageBytes relies
  // on.
  if (rdramBytes == 0 || rdramBytes % 4 != 0 || rdramBytes > capture::kMaxRdramBytes) {
    return in.Fail("RDRAM of " + std::to_string(rdramBytes) +
                   " bytes: not a whole number of words up to 8 MiB");
  }
  const uint8_t *data = nullptr;
  if (!in.Take("RDRAM snapshot", rdramBytes, data)) return false;
  std::vector<uint8_t> rdram(data, data + rdramBytes);
  uint32_t count = 0;
  if (!in.Count("task count", kMinTaskBytes, count)) return false;
  // The snapshot is attached to tasks[0] below, so there must be at least one task.
  if (count == 0) return in.Fail("a captured scene without tasks");
  scene.tasks.resize(count);
  // Goes in before ReadTask appends the first task's own writes, so pages changed by that task
  // follow the snapshot and replace its bytes when applied in order.
  scene.tasks[0].writes.push_back(RdramWrite(rdram, 0, rdramBytes));
  for (size_t i = 0; i < scene.tasks.size(); ++i) {
    if (!ReadTask(in, i, rdram, scene.tasks[i])) return false;
  }
  if (in.Left() != 0) return in.Fail(std::to_string(in.Left()) + " bytes after the last task");
  return true;
}

}  // namespace

// Expects the reader to stand at the compression word. On failure scene may already be partly
// filled.
bool DecodeCapturedScene(Reader &in, Scene &scene) {
  uint32_t compression = 0;
  uint32_t low = 0;
  uint32_t high = 0;
  if (!in.Word("compression", compression) || !in.Word("payload length", low) ||
      !in.Word("payload length", high)) {
    return false;
  }
  if (compression != capture::kCompressionZlib) {
    return in.Fail("unknown compression " + std::to_string(compression));
  }
  // The low word comes first in the file. Widening high before the shift keeps its bits: high 1
  // and low 0 give 4294967296.
  const uint64_t length = uint64_t{high} << 32 | low;
  if (length > capture::kMaxPayloadBytes) {
    return in.Fail("a payload of " + std::to_string(length) + " bytes, more than the " +
                   std::to_string(capture::kMaxPayloadBytes >> 20) + " MiB a scene may hold");
  }
  std::vector<uint8_t> payload;
  if (!Inflate(in, length, payload)) return false;
  // Offsets start again at 0 within the inflated bytes. Failures in there arrive in in.reason,
  // where the prefix below tells them from errors in the outer file.
  Reader inner{payload, 0, in.reason};
  if (ReadPayload(inner, scene)) return true;
  in.reason = "in the payload: " + in.reason;
  return false;
}

}  // namespace kova::scene
