// Searches of the centre and airspace grids. A record holds one row of cells from a column on
// the row's block grid: a 5-byte key (west longitude / 4, latitude / 2, their low bits), then one
// u32 per cell (item count, first item index). A search snaps its corners down to cells, takes
// the span east to the east corner's cell (or to the grid's eastern edge when the box crosses the
// date line; the caller walks the other half) and sums the counts of the cells it covers. A
// record whose key lies off the block grid is damaged: it is reported without ending the process
// and the search finds nothing.
#include "adb_cell_grid.h"

#include "adb_map.h"
#include "adb_map_rd.h"
#include "utl_rpt.h"

namespace adb_map {

const cell_grid ACC_GRID{32, ADB_ACC_CELL, 6, 29, 32749, -65574, -131148, false, "adb_acc", 1840};
const cell_grid SUA_GRID{42, ADB_SUA_CELL, 5, 26, 32753, -65565, -131130, true, "adb_sua", 2913};

namespace {

enum : uint32_t { REC_MAX = 29 };
constexpr int32_t LON_MIN = -131072, LON_MAX = 131071, WRAP = 0x40000;

struct grid_rec {
  int32_t lat, lon;
  uint32_t cnt[6], first[6];
};

bool rd(const cell_grid& g, uint32_t i, grid_rec* out) {
  uint8_t r[REC_MAX];
  if (!rd_rec(g.sec, i, g.rec_size, r)) return false;
  const int32_t lon16 = static_cast<int16_t>(r[0] | r[1] << 8);
  const int32_t lat16 = static_cast<int16_t>(r[2] | r[3] << 8);
  out->lon = lon16 == g.edge_key ? g.edge_lon : lon16 * 4 + (r[4] & 3);
  out->lat = lat16 == g.edge_key ? g.edge_lat : lat16 * 2 + (r[4] >> 2 & 1);
  const uint32_t hi[5] = {uint32_t{r[4]} >> 3 & 3, uint32_t{r[4]} >> 5 & 3, uint32_t{r[25]} & 3,
                          uint32_t{r[25]} >> 2 & 3, uint32_t{r[25]} >> 4 & 3};
  for (uint32_t c = 0; c < g.per; ++c) {
    const uint32_t w = r[5 + 4 * c] | r[6 + 4 * c] << 8 | r[7 + 4 * c] << 16 | uint32_t{r[8 + 4 * c]} << 24;
    out->cnt[c] = w & 0xFFFF;
    out->first[c] = (w >> 16) | (g.hi_bits ? hi[c] << 16 : 0);
  }
  return true;
}

int32_t in_range(int32_t lon) {
  if (lon < LON_MIN) return lon + WRAP;
  if (lon > LON_MAX) return lon - WRAP;
  return lon;
}

}  // namespace

uint32_t grid_row(const cell_grid& g, int32_t lat) {
  const uint32_t n = sec_count(g.sec);
  if (!n) return ADB_MAP_NO_IDX;
  uint32_t lo = 0, hi = n;
  while (lo < hi) {
    const uint32_t mid = lo + (hi - lo) / 2;
    grid_rec r;
    if (!rd(g, mid, &r)) return ADB_MAP_NO_IDX;
    if (r.lat < lat)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo < n ? lo : n - 1;
}

void grid_find(const cell_grid& g, int32_t lat, int32_t lon_w, int32_t lon_e, int32_t* span, uint32_t* count,
               uint32_t* first) {
  uint32_t cnt = 0, fst = ADB_MAP_NO_FIRST;
  const int32_t row_lat = floor_div(lat, g.cell) * g.cell;
  const int32_t w = floor_div(in_range(lon_w), g.cell) * g.cell;
  const int32_t e = floor_div(in_range(lon_e), g.cell) * g.cell;
  const int32_t east_edge = -g.edge_lon;
  const int32_t sp = e >= w ? e - w + g.cell : east_edge - w;
  if (span) *span = sp;
  const int32_t block = g.cell * static_cast<int32_t>(g.per);
  const uint32_t n = sec_count(g.sec);
  for (uint32_t i = grid_row(g, row_lat); i != ADB_MAP_NO_IDX && i < n; ++i) {
    grid_rec r;
    if (!rd(g, i, &r) || r.lat != row_lat || r.lon >= w + sp) break;
    if ((r.lon - g.edge_lon) % block != 0 || (r.lat - g.edge_lat) % g.cell != 0) {
      UTL_rpt_err(g.src, g.line, 0, nullptr);
      cnt = 0;
      fst = ADB_MAP_NO_FIRST;
      break;
    }
    if (r.lon + block <= w) continue;
    for (uint32_t c = r.lon >= w ? 0 : static_cast<uint32_t>((w - r.lon) / g.cell); c < g.per; ++c) {
      if (r.lon + static_cast<int32_t>(c) * g.cell >= w + sp) break;
      cnt += r.cnt[c];
      if (fst == ADB_MAP_NO_FIRST && r.cnt[c]) fst = r.first[c];
    }
  }
  if (count) *count = cnt;
  if (first) *first = cnt ? fst : ADB_MAP_NO_FIRST;
}

}  // namespace adb_map
