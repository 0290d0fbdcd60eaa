// The chart file block reader and the CRC-32Q update.
#include "cht_blk.h"

#include <array>
#include <cstdlib>
#include <cstring>

namespace {

// Serves a file section from one heap buffer and computes a table-driven CRC. cht_blk_open sizes
// the buffer and reads the first chunk; cht_blk_get then moves on through the buffer or, when a
// request crosses the window's end, goes through refill. Both paths end in hand_out, which
// advances pos and handed_out together. The returned pointers lead into the shared buffer, so a
// later refill or open overwrites what they show.
constexpr uint32_t CRC32Q_POLY = 0x814141ABu;

constexpr std::array<uint32_t, 256> make_crc32q_table() {
  std::array<uint32_t, 256> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i << 24;
    for (int bit = 0; bit < 8; ++bit) c = (c & 0x80000000u) ? (c << 1) ^ CRC32Q_POLY : c << 1;
    t[i] = c;
  }
  return t;
}
constexpr std::array<uint32_t, 256> CRC32Q_TABLE = make_crc32q_table();
// Entry 1 is shifted seven times before its bit reaches the top, so the eighth step leaves the
// bare polynomial; entry 2 gets there one step earlier and is folded once more.
static_assert(CRC32Q_TABLE[1] == 0x814141ABu && CRC32Q_TABLE[2] == 0x83C3C2FDu);

// The buffer holds at least size bytes; false when it cannot be had.
bool reserve(cht_blk_reader* r, uint32_t size) {
  if (r->buffer && r->buffer_size >= size) return true;
  std::free(r->buffer);
  r->buffer = static_cast<uint8_t*>(std::malloc(size));
  r->buffer_size = r->buffer ? size : 0;
  return r->buffer != nullptr;
}

const uint8_t* hand_out(cht_blk_reader* r, uint32_t n) {
  const uint8_t* p = r->buffer + r->pos;
  r->pos += n;
  r->handed_out += n;
  return p;
}

// Moves the unread tail of the window to the front and reads the section's next bytes behind
// it; the request of n bytes is then at the buffer's start.
const uint8_t* refill(cht_blk_reader* r, uint32_t n) {
  const uint32_t tail = cht_blk_reader::WINDOW - r->pos;
  std::memmove(r->buffer, r->buffer + r->pos, tail);
  const uint32_t left = r->length - r->handed_out;
  // left still counts the tail, so the tail is subtracted. With a length of 70,000 and pos at
  // 65,530, a request for 10 bytes has tail 4 and left 4,470, and reads 4,466 more.
  const uint32_t more = (left < cht_blk_reader::WINDOW ? left : cht_blk_reader::WINDOW) - tail;
  const int32_t res = cht_mf_file_read(r->file, r->buffer + tail, more);
  if (res != 1) {
    r->error = {res, uint16_t(r->file->handle & 0xFFFF), r->handed_out};
    return nullptr;
  }
  r->pos = 0;
  return hand_out(r, n);
}

}  // namespace

cht_blk_reader::~cht_blk_reader() { std::free(buffer); }

int32_t cht_blk_open(cht_blk_reader* r, cht_mf_file* file, uint32_t start, uint32_t length) {
  if (!r || !file || length == 0) return -9;
  r->file = file;
  r->start = start;
  r->length = length;
  r->windowed = length > cht_blk_reader::WINDOW ? 1 : 0;
  const uint32_t chunk = r->windowed ? cht_blk_reader::WINDOW : length;
  if (!reserve(r, chunk)) return -1;
  int32_t res = cht_mf_file_seek(file, int32_t(start), 0);
  if (res == 1) res = cht_mf_file_read(file, r->buffer, chunk);
  if (res != 1) return res;
  r->handed_out = 0;
  r->pos = 0;
  r->error = {};
  return 1;
}

const uint8_t* cht_blk_get(cht_blk_reader* r, uint32_t n) {
  if (!r || !r->buffer || n == 0 || n > cht_blk_reader::WINDOW || n > r->remaining()) return nullptr;
  if (!r->windowed || r->pos + n <= cht_blk_reader::WINDOW) return hand_out(r, n);
  return refill(r, n);
}

uint32_t cht_crc32q_update(uint32_t crc, const void* data, uint32_t length) {
  const auto* p = static_cast<const uint8_t*>(data);
  for (uint32_t i = 0; i < length; ++i) crc = (crc << 8) ^ CRC32Q_TABLE[((crc >> 24) ^ p[i]) & 0xFF];
  return crc;
}
