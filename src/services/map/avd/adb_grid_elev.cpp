// The grid of highest elevations (one record per latitude row and 30-degree column block, 30
// nine-bit values in hundreds of feet, 0 none), the latitude band of the second communication-site
// table, and the cosine scaling of the grid searches.
#include <cmath>

#include "adb_map.h"
#include "adb_map_rd.h"

using namespace adb_map;

namespace {

enum : uint32_t { SEC_HGT = 53, HGT_SIZE = 36, BLOCK = 30, SEC_FRQ2 = 30, FRQ2_READ = 4 };
constexpr float COS_MIN = 3.9196398e-6f;
constexpr int32_t BAND_MIN = -16384, BAND_MAX = 16383;

int32_t first_col_of(const uint8_t* r) { return sext(r[1] & 15, 4) * static_cast<int32_t>(BLOCK); }

// The value of one cell; false when no block covers it or the value is 0.
bool cell(int32_t row, int32_t col, int16_t* out) {
  const uint32_t n = sec_count(SEC_HGT);
  uint32_t lo = 0, hi = n;
  uint8_t r[HGT_SIZE];
  while (lo < hi) {
    const uint32_t mid = lo + (hi - lo) / 2;
    if (!rd_rec(SEC_HGT, mid, HGT_SIZE, r)) return false;
    if (static_cast<int8_t>(r[0]) < row)
      lo = mid + 1;
    else
      hi = mid;
  }
  for (uint32_t i = lo; i < n; ++i) {
    if (!rd_rec(SEC_HGT, i, HGT_SIZE, r) || static_cast<int8_t>(r[0]) != row) return false;
    const int32_t fc = first_col_of(r);
    if (col < fc || col >= fc + static_cast<int32_t>(BLOCK)) continue;
    const uint32_t bit = 16 + 9 * static_cast<uint32_t>(col - fc);
    const uint32_t v = (uint32_t{r[bit / 8]} | uint32_t{r[bit / 8 + 1]} << 8) >> (bit % 8) & 0x1FF;
    if (!v) return false;
    *out = static_cast<int16_t>(v);
    return true;
  }
  return false;
}

int32_t frq2_lat(uint32_t i, bool* ok) {
  uint8_t b[FRQ2_READ];
  *ok = rd_rec(SEC_FRQ2, i, FRQ2_READ, b);
  return sext(b[2] | b[3] << 8, 15);
}

// First entry whose latitude is not below lat (the count when none).
uint32_t frq2_lower(int32_t lat, uint32_t n, bool* ok) {
  uint32_t lo = 0, hi = n;
  *ok = true;
  while (lo < hi) {
    const uint32_t mid = lo + (hi - lo) / 2;
    if (frq2_lat(mid, ok) < lat)
      lo = mid + 1;
    else
      hi = mid;
    if (!*ok) return n;
  }
  return lo;
}

}  // namespace

extern "C" bool adb_grid_max_elev(int32_t row, int32_t first_col, uint32_t count, int16_t* out) {
  if (!out) return false;
  *out = ADB_MAP_NO_POSN16;
  if (row < -90 || row > 89 || first_col < -180 || first_col > 179 || count < 1 || count > 360) return false;
  int16_t best = INT16_MIN;
  for (uint32_t i = 0; i < count; ++i) {
    int32_t col = first_col + static_cast<int32_t>(i);
    if (col > 179) col -= 360;
    int16_t v;
    if (!cell(row, col, &v)) return false;
    if (v > best) best = v;
  }
  *out = best;
  return true;
}

extern "C" bool adb_frq2_find_lat(int32_t lat_from, int32_t lat_to, uint32_t* first, uint32_t* last) {
  if (first) *first = ADB_MAP_NO_IDX;
  if (last) *last = ADB_MAP_NO_IDX;
  if (lat_from < BAND_MIN || lat_from > BAND_MAX || lat_to < BAND_MIN || lat_to > BAND_MAX || lat_to < lat_from)
    return false;
  const uint32_t n = sec_count(SEC_FRQ2);
  bool ok1, ok2;
  const uint32_t f = frq2_lower(lat_from, n, &ok1);
  const uint32_t e = lat_to == BAND_MAX ? n : frq2_lower(lat_to + 1, n, &ok2);
  if (!ok1 || (lat_to != BAND_MAX && !ok2) || f >= e) return false;
  if (first) *first = f;
  if (last) *last = e - 1;
  return true;
}

extern "C" void adb_grid_cos_half_sin(float angle, float* cos_out, float* half_sin) {
  const float c = std::cos(angle);
  if (cos_out) *cos_out = c < COS_MIN ? COS_MIN : c;
  if (half_sin) *half_sin = std::sin(angle) * 0.5f;
}
