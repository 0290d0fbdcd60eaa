// The aviation database's height grid (section 53) as the proximity task's grid of highest
// elevations: one 36-byte record per latitude row and 30-degree column block, sorted by row and
// block, with 30 nine-bit values (hundreds of feet, 0 = none) from byte 2.
#include <cstring>

#include "adb_hdr.h"
#include "hwm_usr.h"
#include "prx.h"
#include "prx_elev.h"

namespace {

enum : uint32_t { SEC_HGT = 53, REC_SIZE = 36, ADB_RGN = 6, NO_OFST = 0xFFFFFF, BLOCK = 30 };

bool read_rec(const adb_sec_ent* s, uint32_t i, uint8_t* rec) {
  const uint64_t at = s->ofst + static_cast<uint64_t>(i) * REC_SIZE;
  return at + REC_SIZE <= UINT32_MAX && hwm_usr_read_rgn(ADB_RGN, static_cast<uint32_t>(at), REC_SIZE, rec) == 0;
}

int32_t rec_key(const uint8_t* rec) {
  const int32_t row = static_cast<int8_t>(rec[0]);
  int32_t blk = rec[1] & 0x0F;
  if (blk & 0x08) blk -= 16;
  return row * 16 + blk;
}

// The value of one cell; false when the grid has none.
bool cell(const adb_sec_ent* s, int32_t row, int32_t col, int16_t* out) {
  int32_t blk = (col + 180) / static_cast<int32_t>(BLOCK) - 6;
  const int32_t want = row * 16 + blk;
  int32_t lo = 0, hi = static_cast<int32_t>(s->count) - 1;
  uint8_t rec[REC_SIZE];
  while (lo <= hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (!read_rec(s, static_cast<uint32_t>(mid), rec)) return false;
    const int32_t k = rec_key(rec);
    if (k == want) {
      const uint32_t idx = static_cast<uint32_t>(col - blk * static_cast<int32_t>(BLOCK));
      const uint32_t bit = 16 + 9 * idx;
      const uint32_t v = (static_cast<uint32_t>(rec[bit / 8]) | static_cast<uint32_t>(rec[bit / 8 + 1]) << 8) >> (bit % 8) & 0x1FF;
      if (v == 0) return false;
      *out = static_cast<int16_t>(v);
      return true;
    }
    if (want < k) {
      hi = mid - 1;
    } else {
      lo = mid + 1;
    }
  }
  return false;
}

}  // namespace

extern "C" bool prx_elev_adb_grid(int32_t row, int32_t first_col, uint32_t count, int16_t* out) {
  const adb_sec_ent* s = adb_hdr_get_sec(SEC_HGT);
  if (!s || s->ofst == NO_OFST || s->count == 0 || row < -90 || row > 89 || first_col < -180 || first_col > 179 ||
      count == 0 || count > 360) {
    return false;
  }
  int16_t best = INT16_MIN;
  for (uint32_t i = 0; i < count; ++i) {
    int32_t col = first_col + static_cast<int32_t>(i);
    if (col > 179) col -= 360;
    int16_t v;
    if (!cell(s, row, col, &v)) return false;
    if (v > best) best = v;
  }
  *out = best;
  return true;
}
