// Geographic grids of the aviation database read in place from flash region 6: the position grid
// of each waypoint class, the airway grid and its airway-number list, the region lookups over a
// latitude row and a longitude span, the upload block (section 76) and the counts of airways and
// user waypoints.
#include "adb_grid.h"

#include <cstring>

#include "adb_apt.h"
#include "adb_rgn_rd.h"
#include "adb_upld_blk.h"
#include "adb_wpt.h"
#include "tsk_smphr.h"
#include "tsk_usr.h"
#include "nav_intf_rqst.h"
#include "udb_intf_wpt.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

enum : uint32_t {
  LINE_BAD_ROW = 3315,
  LINE_BAD_CELL = 1507,
  AWY_SEC = 46,
  LIST_ENT = 3,
  USR_SMPHR_MS = 60000,
  KEY_EDGE = 32753,            // stored value of the grid's west and south edges
  POSN_HEAD = 7,               // common head of the four main records
};

constexpr uint32_t GRID_SEC[4] = {6, 14, 18, 24};
constexpr int16_t NO_GRID_POSN = 0x7FFF;
constexpr int32_t NO_PT_POSN = 0x7FFFFFFF;
constexpr const char SRC_WPT[] = "adb_wpt";
constexpr const char SRC_AWY[] = "adb_awy";

// Floor division and modulo on grid units.
int32_t floor_div(int32_t a, int32_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }
int32_t floor_mod(int32_t a, int32_t b) { return a - floor_div(a, b) * b; }

void decode_keys(const uint8_t* r, int32_t* lat, int32_t* lon) {
  int16_t lon16 = static_cast<int16_t>(utl_get_le16(r));
  int16_t lat16 = static_cast<int16_t>(utl_get_le16(r + 2));
  uint8_t b4 = r[4];
  *lat = lat16 == KEY_EDGE && (b4 & 4) ? -ADB_GRID_LAT_MAX : lat16 * 2 + (b4 >> 2 & 1);
  *lon = lon16 == KEY_EDGE && (b4 & 3) == 2 ? -ADB_GRID_LON_MAX : lon16 * 4 + (b4 & 3);
}

void decode_rec(const uint8_t* r, adb_grid_rec* out) {
  decode_keys(r, &out->lat, &out->lon);
  const uint32_t high[5] = {static_cast<uint32_t>(r[4] >> 3 & 3), static_cast<uint32_t>(r[4] >> 5 & 3),
                            static_cast<uint32_t>(r[25] & 3), static_cast<uint32_t>(r[25] >> 2 & 3),
                            static_cast<uint32_t>(r[25] >> 4 & 3)};
  for (uint32_t c = 0; c < ADB_GRID_ROW_CELLS; ++c) {
    uint32_t w = utl_get_le32(r + 5 + 4 * c);
    out->cnt[c] = static_cast<uint16_t>(w);
    out->first[c] = (w >> 16) | high[c] << 16;
  }
}

// A grid section: its directory entry or null.
const adb_sec_ent* grid_sec(uint32_t sec) { return adb_sec(sec); }

uint32_t sec_rec_ofst(const adb_sec_ent* s, uint32_t i) {
  uint64_t at = uint64_t{s->ofst} + uint64_t{i} * s->rec_size;
  return at < ADB_NO_OFST ? static_cast<uint32_t>(at) : ADB_NO_OFST;
}

bool rd_rec(const adb_sec_ent* s, uint32_t i, adb_grid_rec* out) {
  uint8_t r[ADB_GRID_REC_SIZE];
  uint32_t at = sec_rec_ofst(s, i);
  if (at == ADB_NO_OFST || !adb_rd(at, sizeof r, r)) return false;
  decode_rec(r, out);
  return true;
}

uint32_t find_lat(const adb_sec_ent* s, int32_t lat) {
  if (!s) return ADB_GRID_NONE;
  uint32_t lo = 0, hi = s->count - 1;
  while (lo < hi) {
    uint32_t mid = lo + (hi - lo) / 2;
    adb_grid_rec r;
    if (!rd_rec(s, mid, &r)) return ADB_GRID_NONE;
    if (r.lat < lat)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

uint32_t find_first(const adb_sec_ent* s, int32_t lat, int32_t* lon, int32_t* span) {
  uint32_t i = find_lat(s, lat);
  if (i == ADB_GRID_NONE) return ADB_GRID_NONE;
  for (; i < s->count && *span > 0; ++i) {
    adb_grid_rec r;
    if (!rd_rec(s, i, &r) || r.lat != lat) return ADB_GRID_NONE;
    if (*lon < r.lon) {
      *span -= r.lon - *lon;
      *lon = r.lon;
      if (*span <= 0) return ADB_GRID_NONE;
    }
    if (*lon <= r.lon + ADB_GRID_ROW_LAST + ADB_GRID_CELL - 1) return i;
  }
  return ADB_GRID_NONE;
}

void add_cells(const adb_grid_rec* rec, uint32_t* first, uint32_t* count, int32_t row_lon, int32_t* lon,
               int32_t* span, const char* src) {
  if (*lon < row_lon || *lon > row_lon + ADB_GRID_ROW_LAST + ADB_GRID_CELL - 1) {
    *lon += ADB_GRID_ROW;
    *span -= ADB_GRID_ROW;
    return;
  }
  for (int32_t c = (*lon - row_lon) / ADB_GRID_CELL; *lon <= row_lon + ADB_GRID_ROW_LAST + ADB_GRID_CELL - 1 && *span > 0;
       ++c) {
    if (c >= static_cast<int32_t>(ADB_GRID_ROW_CELLS)) {
      UTL_rpt_err(src, LINE_BAD_CELL, UTL_RPT_FATAL, nullptr);
      return;
    }
    // An empty cell names no first record, whatever its index field holds.
    *count += rec->cnt[c];
    if (*first == ADB_GRID_NO_IDX && rec->cnt[c]) *first = rec->first[c];
    *lon += ADB_GRID_CELL;
    *span -= ADB_GRID_CELL;
  }
}

// The span from lon_w to lon_e, both normalised; 0 for arguments outside the grid.
int32_t rgn_span(int32_t lat, int32_t* w, int32_t e) {
  if (*w < -ADB_GRID_LON_MAX)
    *w += ADB_GRID_WRAP;
  else if (*w > 0x1FFFF)
    *w -= ADB_GRID_WRAP;
  if (e < -ADB_GRID_LON_MAX)
    e += ADB_GRID_WRAP;
  else if (*w < 0 && e > 0x3FFFE)
    e -= ADB_GRID_WRAP;
  else if (e < *w)
    e += ADB_GRID_WRAP;
  int64_t span = *w > ADB_GRID_LON_MAX - 1 || e < ADB_GRID_LON_MAX + 1 ? int64_t{e} - *w + ADB_GRID_CELL
                                                                       : int64_t{ADB_GRID_LON_MAX} - *w;
  // A span of more than one record ends with the record that holds lon_w.
  if (span > ADB_GRID_ROW) span = ADB_GRID_ROW - floor_mod(*w, ADB_GRID_ROW);
  if (lat < -ADB_GRID_LAT_MAX || lat > ADB_GRID_LAT_MAX || *w < -ADB_GRID_LON_MAX || *w > ADB_GRID_LON_MAX ||
      span < 1 || span > ADB_GRID_SPAN_MAX)
    return 0;
  return static_cast<int32_t>(span);
}

// Adds the cells of the records of row lat from the first that covers lon on.
void grid_rgn(const adb_sec_ent* s, int32_t lat, int32_t lon, int32_t span, uint32_t* count, uint32_t* first,
              const char* src) {
  uint32_t i = s ? find_first(s, lat, &lon, &span) : ADB_GRID_NONE;
  if (i == ADB_GRID_NONE) return;
  while (i < s->count && span > 0) {
    adb_grid_rec r;
    if (!rd_rec(s, i, &r) || r.lat != lat) return;
    bool before = lon < r.lon;
    add_cells(&r, first, count, r.lon, &lon, &span, src);
    // A row skipped before this record leaves the record to be taken next.
    if (!before) ++i;
  }
}

void rgn_start(int32_t* span, uint32_t* count, uint32_t* first) {
  if (span) *span = 0;
  if (count) *count = 0;
  if (first) *first = ADB_GRID_NO_IDX;
}

// The upload block's directory entry when the database has one.
const adb_sec_ent* s76() {
  const adb_sec_ent* s = adb_hdr_get_sec(ADB_UPLD_SEC);
  if (adb_sec_total() < ADB_UPLD_SEC || !s || s->ofst == 0 || s->ofst == ADB_NO_OFST) return nullptr;
  return s;
}

bool s76_head(uint8_t* head) {
  const adb_sec_ent* s = s76();
  return s && adb_rd(s->ofst, ADB_S76_HEAD, head);
}

}  // namespace

extern "C" uint32_t adb_grid_rec_ofst(uint32_t row, uint32_t i) {
  if (row >= ADB_TBL_CNT) {
    UTL_rpt_err(SRC_WPT, LINE_BAD_ROW, UTL_RPT_FATAL, nullptr);
    return ADB_NO_OFST;
  }
  const adb_sec_ent* s = grid_sec(GRID_SEC[row]);
  return s ? sec_rec_ofst(s, i) : ADB_NO_OFST;
}

extern "C" uint32_t adb_grid_cnt(uint32_t row) { return row < ADB_TBL_CNT ? adb_sec_cnt(GRID_SEC[row]) : 0; }

extern "C" bool adb_grid_rd_keys(uint32_t ofst, int32_t* lat, int32_t* lon) {
  uint8_t r[5];
  if (!lat || !lon || !adb_rd(ofst, sizeof r, r)) return false;
  decode_keys(r, lat, lon);
  return true;
}

extern "C" bool adb_grid_rd_rec(uint32_t ofst, adb_grid_rec* out) {
  uint8_t r[ADB_GRID_REC_SIZE];
  if (!out || !adb_rd(ofst, sizeof r, r)) return false;
  decode_rec(r, out);
  return true;
}

extern "C" uint32_t adb_grid_find_lat(uint32_t row, int32_t lat) {
  return row < ADB_TBL_CNT ? find_lat(grid_sec(GRID_SEC[row]), lat) : ADB_GRID_NONE;
}

extern "C" uint32_t adb_grid_find_first(uint32_t row, int32_t lat, int32_t* lon, int32_t* span) {
  if (row >= ADB_TBL_CNT || !lon || !span) return ADB_GRID_NONE;
  const adb_sec_ent* s = grid_sec(GRID_SEC[row]);
  return s ? find_first(s, lat, lon, span) : ADB_GRID_NONE;
}

extern "C" void adb_grid_add_cells(const adb_grid_rec* rec, uint32_t* first, uint32_t* count, uint32_t,
                                   int32_t row_lon, int32_t* lon, int32_t* span) {
  if (!rec || !first || !count || !lon || !span) return;
  add_cells(rec, first, count, row_lon, lon, span, SRC_WPT);
}

extern "C" void adb_wpt_get_grid_rgn(uint32_t cls, int32_t lat, int32_t lon_w, int32_t lon_e, int32_t* span,
                                     uint32_t* count, uint32_t* first) {
  rgn_start(span, count, first);
  if (!count || !first || cls > ADB_CLS_USR) return;
  int32_t w = lon_w;
  int32_t sp = rgn_span(lat, &w, lon_e);
  if (span) *span = sp;
  if (!sp) return;
  if (cls == ADB_CLS_USR) {
    adb_usr_wpt_cnt(count, first);
    return;
  }
  grid_rgn(grid_sec(GRID_SEC[cls]), lat, w, sp, count, first, SRC_WPT);
}

extern "C" uint32_t ADB_get_awy_idx(uint32_t i) {
  const adb_sec_ent* s = adb_sec(ADB_AWY_LIST_SEC);
  uint8_t e[LIST_ENT];
  if (!s || i >= s->count) return ADB_GRID_NO_IDX;
  uint32_t at = sec_rec_ofst(s, i);
  if (at == ADB_NO_OFST || !adb_rd(at, sizeof e, e)) return ADB_GRID_NO_IDX;
  return uint32_t{e[2] & 3u} << 16 | utl_get_le16(e);
}

extern "C" uint32_t adb_awy_grid_cnt(void) { return adb_sec_cnt(ADB_AWY_GRID_SEC); }

extern "C" void ADB_get_awy_rgn(int32_t lat, int32_t lon_w, int32_t lon_e, int32_t* span, uint32_t* count,
                                uint32_t* first) {
  rgn_start(span, count, first);
  if (!count || !first) return;
  int32_t snap_lat = floor_div(lat, ADB_GRID_CELL) * ADB_GRID_CELL;
  // A west longitude a circle out names the cell it names within the circle: it is brought in
  // before the snap, as the circle is no whole number of cells.
  if (lon_w < -ADB_GRID_LON_MAX)
    lon_w += ADB_GRID_WRAP;
  else if (lon_w > 0x1FFFF)
    lon_w -= ADB_GRID_WRAP;
  int32_t w = floor_div(lon_w, ADB_GRID_CELL) * ADB_GRID_CELL;
  int32_t e = floor_div(lon_e, ADB_GRID_CELL) * ADB_GRID_CELL;
  int32_t sp = rgn_span(snap_lat, &w, e);
  if (span) *span = sp;
  if (!sp) return;
  grid_rgn(grid_sec(ADB_AWY_GRID_SEC), snap_lat, w, sp, count, first, SRC_AWY);
}

extern "C" uint32_t adb_sect46_cnt(void) { return adb_sec_cnt(AWY_SEC); }

extern "C" void adb_usr_wpt_cnt(uint32_t* count, uint32_t* first) {
  if (count) *count = 0;
  if (first) *first = 0;
  if (!count) return;
  // The count is read here, under the semaphore: the user-waypoint readers take it themselves,
  // and a task that reserves a semaphore it holds is stopped.
  if (tsk_usr_reserve_smphr(TSK_UDB_WPT_SMPHR, USR_SMPHR_MS) != 0) return;
  if (udb_intf_is_attached()) {
    const int32_t n = static_cast<int16_t>(utl_get_le16(static_cast<const uint8_t*>(udb_intf_data) + UDB_WPT_OFS_CNT));
    *count = n < 0 ? 0 : n > static_cast<int32_t>(UDB_WPT_MAX) ? uint32_t{UDB_WPT_MAX} : static_cast<uint32_t>(n);
  }
  tsk_usr_release_smphr(TSK_UDB_WPT_SMPHR);
}

extern "C" bool adb_s76_byte(uint8_t* out, uint32_t n) {
  const adb_sec_ent* s = s76();
  if (!out || !s) return false;
  uint64_t at = uint64_t{s->ofst} + n;
  if (at == 0 || at >= ADB_NO_OFST) return false;
  return adb_rd(static_cast<uint32_t>(at), 1, out);
}

extern "C" bool adb_s76_rec(uint8_t* out16, uint32_t i) {
  const adb_sec_ent* s = s76();
  uint32_t recs = 0;
  if (!out16 || !s || !adb_sec76_word11(&recs) || i >= recs) return false;
  uint64_t at = uint64_t{s->ofst} + (s->rec_size ? uint32_t{s->rec_size} : uint32_t{ADB_S76_HEAD}) + uint64_t{i} * ADB_S76_REC;
  if (at + ADB_S76_REC > ADB_NO_OFST) return false;
  return adb_rd(static_cast<uint32_t>(at), ADB_S76_REC, out16);
}

extern "C" bool adb_s76_info(adb_s76_head* out) {
  uint8_t h[ADB_S76_HEAD];
  if (!out || !s76_head(h)) return false;
  out->word0 = utl_get_le32(h);
  out->word4 = utl_get_le32(h + 4);
  memcpy(out->txt8, h + 8, 13);
  out->txt8[13] = 0;
  memcpy(out->txt21, h + 21, 23);
  out->txt21[23] = 0;
  out->word44 = utl_get_le32(h + 44);
  out->word48 = utl_get_le32(h + 48);
  return true;
}

extern "C" bool adb_s76_word0(uint32_t* out) {
  adb_s76_head h;
  if (!out || !adb_s76_info(&h)) return false;
  *out = h.word0;
  return true;
}

extern "C" bool adb_s76_word48(uint32_t* out) {
  adb_s76_head h;
  if (!out || !adb_s76_info(&h)) return false;
  *out = h.word48;
  return true;
}

extern "C" bool adb_s76_txt8(char* out14) {
  adb_s76_head h;
  if (!out14 || !adb_s76_info(&h)) return false;
  memcpy(out14, h.txt8, sizeof h.txt8);
  return true;
}

extern "C" bool adb_s76_txt21(char* out24) {
  adb_s76_head h;
  if (!out24 || !adb_s76_info(&h)) return false;
  memcpy(out24, h.txt21, sizeof h.txt21);
  return true;
}

extern "C" void adb_pt_grid_posn(uint32_t id, int16_t* out) {
  if (!out) return;
  out[0] = out[1] = NO_GRID_POSN;
  int32_t p[2];
  adb_apt_pt_posn_int(id, p);
  if (p[0] == NO_PT_POSN || p[1] == NO_PT_POSN) return;
  out[0] = static_cast<int16_t>(p[0] >> 16);
  out[1] = static_cast<int16_t>(p[1] >> 16);
}

extern "C" void adb_wpt_grid_posn(uint32_t id, int16_t* out) {
  if (!out) return;
  out[0] = out[1] = NO_GRID_POSN;
  if (id < ADB_WPT_USR_END) return;
  if (id >= adb_tbl_bound(ADB_TBL_CNT)) {
    adb_pt_grid_posn(id, out);
    return;
  }
  uint8_t r[POSN_HEAD];
  uint32_t at = adb_wpt_rec_ofst(id);
  if (at == ADB_NO_OFST || !adb_rd(at, sizeof r, r)) return;
  out[0] = static_cast<int16_t>(static_cast<int16_t>(utl_get_le16(r + 2)) >> 1);
  out[1] = static_cast<int16_t>(utl_get_le16(r));
}

extern "C" void adb_wpt_grid_nibbles(uint32_t id, uint8_t* out) {
  if (!out) return;
  *out = 0;
  if (id < ADB_WPT_USR_END) return;
  int16_t p[2];
  adb_wpt_grid_posn(id, p);
  *out = static_cast<uint8_t>((p[1] & 15) | p[0] << 4);
}

extern "C" uint8_t adb_wpt_get_cls2(uint32_t id) { return adb_db_wpt_cls(id); }

extern "C" int32_t adb_wpt_get_mposn(uint32_t id) {
  if (id < ADB_WPT_USR_END) return 0;
  int16_t g[2];
  adb_wpt_grid_posn(id, g);
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(g[0])) << 16 | static_cast<uint16_t>(g[1]));
}
