// The terrain and obstacle overlay: terrain painted cell by cell from the terrain database,
// coloured relative to the aircraft's GPS altitude (red within 100 ft, yellow within 1000 ft) or
// by absolute elevation, the obstacles with symbols by height class, size and lighting, the
// alert locations of the terrain-awareness task, the terrain page's rings and "GPS ALT" box, and
// the obstacle under the map pointer.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "adb_wpt.h"
#include "gfx_rmdr.h"
#include "hwm_pvg.h"
#include "mpm_avd.h"
#include "mpm_draw.h"
#include "mpm_mdb_ftr.h"
#include "mpm_nrst.h"
#include "mpm_ovl.h"
#include "mpm_ramp.h"
#include "mpm_sty.h"
#include "mpm_sty_ring.h"
#include "mpm_sty_sym.h"
#include "mpm_layers.h"
#include "mth.h"
#include "nav_map_rgn.h"
#include "prx.h"
#include "prx_taws_intf.h"
#include "res_bank.h"
#include "sys_usr.h"
#include "tdb_state.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "mpm_taws";
enum : uint32_t {
  LINE_UNITS = 2510,
  SMPHR_TDB = 37,
  LAT_STEP = 5965200,   // about one degree in database units
  QUAD_SAMPLES = 3600,
  APT_SAMPLES = 6400,
  // Bounds the walk northwards in mpm_taws_draw_terrain, whatever the band headers say.
  BAND_STEPS_MAX = 400,
  QUADS_MAX = 20000,
  CLS_RELIEF = 9,
  CLS_AWARE = 10,
  CLS_OBST = 11,
  OBST_STATUS_FAILED = 7,
  OBST_TALL_M = 306,
  SYM_ALERT_TERR = 256,
  SYM_ALERT_OBST = 257,
  TXT_LIGHTED = 2598,
  TXT_UNLIGHTED = 4208,
  TXT_MSL = 2847,
  TXT_AGL = 283,
  PICK_PX = 20,
  // Two lists of 112 bytes: a 2-byte count, 10 points of 10 bytes and 10 type bytes, 2 + 100 + 10.
  ALERT_BLK = 224,
  ALERT_LIST = 112,
  ALERT_PTS = 10,
};
constexpr float FT_PER_M = 3.2808f;
// The airports' terrain patches are painted below these range indexes (the terrain page's first).
constexpr uint8_t APT_RANGE_TERR_PAGE = 5, APT_RANGE = 15;
// About 1000 ft below the aircraft; obstacles whose top is lower are normally left out.
constexpr float OBST_FLOOR_M = -305.0f;

struct rel_row {
  int16_t feet;
  uint8_t r, g, b;
};
// Highest threshold first, in feet relative to the aircraft. mpm_taws_elev_color tests the first
// two rows and returns 0 below them.
constexpr rel_row REL_ROWS[3] = {{-100, 255, 0, 0}, {-1000, 255, 255, 0}, {-1001, 0, 0, 0}};
// Values in use until mpm_taws_init_colors replaces them with the display's own colour numbers.
uint8_t g_rel_clr[3] = {10, 12, 0};

// The drawing cursor of one painting pass.
struct cursor {
  mpm_view* v;
  GFX_ctx* ctx;
  // The view's limits in database units, each worth two semicircles.
  int32_t north, east, south, west;
  tdb_tile_hdr band;
  int32_t blk_lat, blk_lon;
  // Rows of the current grid already delivered; row_sink needs it to place the next batch.
  uint32_t rows_done;
  uint8_t absolute;
  uint8_t track;
  int16_t hi, lo;
  int16_t* buf;
  int16_t quad[QUAD_SAMPLES];
  int16_t apt[APT_SAMPLES];
};
// The database reader's callback carries no pointer to its caller's state, so the pass is passed
// on here. There is one cursor, so two passes must not overlap; the airport patches save and
// restore what they borrow.
cursor g_cur;

struct painted {
  int16_t hi, lo;
};
// A high below the low marks a view with nothing recorded yet. The list must be kept as long as
// MPM_VIEWS, or the added views would start at 0 and 0.
painted g_painted[MPM_VIEWS] = {{-9987, 9987}, {-9987, 9987}, {-9987, 9987}, {-9987, 9987}, {-9987, 9987}};

tdb_obst_out g_obst[MPM_OBST_BUF];
uint32_t g_obst_drawn;

struct obst_pass {
  mpm_view* v;
  GFX_ctx* ctx;
  uint8_t show_all;
};
// Read by obst_sink, so it must be filled before the query starts.
obst_pass g_op;

// Both tests matter: an invalid altitude is stored as 1e25, above the limit, and a NaN fails the
// comparison too.
bool gps_ok() { return mpm_gps_alt_valid != 0 && std::fabs(mpm_gps_alt) < 9.9e24f; }
bool relief_pair(const mpm_view* v) { return (v->cnfg_flags2 & 0x1) && v->terr.sttng_3069; }
bool aware_pair(const mpm_view* v) { return v->terr.terr_allowed && v->terr.terr_on; }
bool show_all_pair(const mpm_view* v) { return (v->cnfg_flags & 0x20000) && v->sttng_3142; }
bool terr_page(const mpm_view* v) { return v->terr.terr_page || v->view_kind == 2; }
bool gate(const mpm_view* v, uint8_t c) { return mpm_ftr_class_gate(v, c); }
bool alert_off(uint8_t s) { return s == 6 || s == 7 || s == 8; }

// Doubled as unsigned, so a value whose top bit changes wraps round instead of overflowing a
// signed integer.
int32_t semi(int32_t tdb) { return static_cast<int32_t>(static_cast<uint32_t>(tdb) << 1); }

// The cell from a sample to the next one east and north, grown by a pixel on each side.
void paint_cell(int32_t lat, int32_t lon, uint8_t colour) {
  const mpm_view* v = g_cur.v;
  const int32_t dlat = v->prj.lat_per_px, dlon = v->prj.lon_per_px;
  // The extra pixel makes neighbouring cells overlap, so rounding of their corners leaves no gaps.
  const int32_t s = semi(lat) - dlat, w = semi(lon) - dlon;
  const int32_t n = semi(lat + static_cast<int32_t>(g_cur.band.spc_lat)) + dlat;
  const int32_t e = semi(tdb_lon_add(lon, static_cast<int32_t>(g_cur.band.spc_lon))) + dlon;
  const mpm_posn sw{s, w}, se{s, e}, ne{n, e}, nw{n, w};
  mpm_scrn a{}, b{}, c{}, d{};
  mpm_utl_posn_to_scrn(v, &sw, &a);
  mpm_utl_posn_to_scrn(v, &se, &b);
  mpm_utl_posn_to_scrn(v, &ne, &c);
  mpm_utl_posn_to_scrn(v, &nw, &d);
  GFX_ctx* ctx = g_cur.ctx;
  ctx->fill_fg = ctx->fill_bg = ctx->fg_color = colour;
  // The cell is split along its diagonal from south-west to north-east, which both triangles
  // share. The corners are projected one by one, so the cell also fits a rotated view.
  const int16_t t1[6] = {a.x, a.y, b.x, b.y, c.x, c.y};
  const int16_t t2[6] = {a.x, a.y, d.x, d.y, c.x, c.y};
  GFX_triangle(ctx, t1);
  GFX_triangle(ctx, t2);
}

// A result of 0 means that the cell is not painted, and row_sink skips it.
uint8_t sample_colour(int16_t e) {
  if (e == TDB_ELEV_INVALID) return 0;
  // The mask keeps the index between 0 and 32767 for any elevation.
  if (g_cur.absolute) return mpm_ramp_elev_clr[(e + MPM_RAMP_ELEV_BASE) & 0x7FFF];
  return mpm_taws_elev_color(e);
}

// One batch of decoded rows of the current quadrant or airport grid.
void row_sink(uint32_t rows, uint32_t cols, tdb_elev_pt*, uint32_t) {
  if (!g_cur.v || !g_cur.buf) return;
  GFX_ctx* ctx = g_cur.ctx;
  ctx->fill_mode = 3;
  ctx->pattern = nullptr;
  const uint32_t cap = g_cur.buf == g_cur.quad ? QUAD_SAMPLES : APT_SAMPLES;
  // Rows that would reach past the end of the buffer are dropped. The capacity is chosen by
  // comparing buf with quad, so buf must point to one of the two arrays.
  for (uint32_t r = 0; r < rows && (r + 1) * cols <= cap; ++r) {
    // Calculated in 64 bits, as a row near the top of the range could overflow. With 30 rows done,
    // row 2 of this batch lies 32 spacings north of the block's southern edge.
    const int64_t lat64 = g_cur.blk_lat + static_cast<int64_t>(g_cur.rows_done + r) * g_cur.band.spc_lat;
    if (lat64 > g_cur.north + static_cast<int64_t>(g_cur.band.spc_lat) || lat64 < INT32_MIN) continue;
    const int32_t lat = static_cast<int32_t>(lat64);
    for (uint32_t c = 0; c < cols; ++c) {
      const int16_t e = g_cur.buf[r * cols + c];
      // Done before the longitude tests, so the recorded extremes include samples east and west of
      // the view in the quadrants read.
      if (g_cur.track && e != TDB_ELEV_INVALID) {
        if (e > g_cur.hi) g_cur.hi = e;
        if (e < g_cur.lo) g_cur.lo = e;
      }
      const int32_t lon = tdb_lon_add(g_cur.blk_lon, static_cast<int32_t>(c * g_cur.band.spc_lon));
      // A cell reaches east from its sample, so one that starts up to a spacing west of the view
      // can still be partly visible.
      if (tdb_lon_diff(lon, g_cur.west) < -static_cast<int32_t>(g_cur.band.spc_lon)) continue;
      if (tdb_lon_diff(lon, g_cur.east) > 0) continue;
      const uint8_t colour = sample_colour(e);
      if (colour) paint_cell(lat, lon, colour);
    }
  }
  // The whole batch counts, skipped rows included, or the next one would be placed too far south.
  g_cur.rows_done += rows;
}

// The layer's southern limit: the southmost of its bands.
bool layer_south(uint32_t layer, int32_t* south) {
  uint8_t lh[TDB_LAYER_HDR_SIZE];
  if (TDB_read_tdb_layer(layer, lh) != 0) return false;
  const uint32_t count = utl_get_le32(lh + 24);
  bool any = false;
  // Looks at 256 bands at most. A failed read, or a layer without bands, makes the result false,
  // and the main grid is then not painted.
  for (uint32_t n = 0; n < count && n < 256; ++n) {
    uint8_t b[TDB_BAND_HDR_SIZE];
    if (TDB_read_tdb_band_info(layer, n, b) != 0) return false;
    const int32_t s = static_cast<int32_t>(utl_get_le32(b));
    if (!any || s < *south) *south = s;
    any = true;
  }
  return any;
}

int32_t snap_down(int32_t v, uint32_t spacing, int32_t floor) {
  const int32_t s = spacing ? tdb_snap(v, spacing) : v;
  // The lower limit keeps a start before the band from being snapped outside it; a spacing of 0
  // leaves the value unsnapped.
  return s < floor ? floor : s;
}

// The quadrants of one band, row by row and west to east. False when painting must stop.
bool walk_band(uint32_t layer, uint32_t* quads) {
  const tdb_tile_hdr& b = g_cur.band;
  const int32_t qh = static_cast<int32_t>(b.blk_h), qw = static_cast<int32_t>(b.blk_w);
  // The band's northern limit belongs to the next band, so the last row is found from one unit
  // below it.
  const int32_t n = snap_down(g_cur.north < b.north - 1 ? g_cur.north : b.north - 1, b.blk_h, b.south);
  const int32_t s = snap_down(g_cur.south, b.blk_h, b.south);
  const int32_t w = snap_down(g_cur.west, b.blk_w, b.west);
  const int32_t e = snap_down(g_cur.east, b.blk_w, b.west);
  // The 64-bit counter can step past the northern end without wrapping back into the range.
  for (int64_t lat = s; lat <= n; lat += qh) {
    int32_t lon = w;
    // The difference is taken round the globe, so a view across the 180-degree meridian is walked
    // from west to east. The column limit ends a walk that does not reach the eastern edge.
    for (uint32_t k = 0; tdb_lon_diff(lon, e) <= 0 && k < 4096; ++k, lon = tdb_lon_add(lon, qw)) {
      // The caller owns the counter, so the limit of 20000 holds for all bands of a pass together.
      if (++*quads > QUADS_MAX) return false;
      // Checked again for each quadrant because validity can be lost during a long pass; the
      // background fill then replaces the terrain already painted.
      if (!prx_rgn_is_valid_10()) {
        mpm_bg_fill(g_cur.v, g_cur.ctx, 0, 1);
        return false;
      }
      g_cur.blk_lat = static_cast<int32_t>(lat);
      g_cur.blk_lon = lon;
      g_cur.rows_done = 0;
      g_cur.buf = g_cur.quad;
      tdb_elev_pt res{};
      // The decoded rows arrive in row_sink during this call, so the block's origin, the row count
      // and the buffer are set first.
      if (tdb_read_quadrant(layer, static_cast<int32_t>(lat), lon, g_cur.quad, QUAD_SAMPLES, row_sink, 0, &res) != 0)
        return false;
      if (qw <= 0) break;
    }
    if (qh <= 0) break;
  }
  return true;
}

// The obstacle pass's sink: the results of one query call.
void obst_sink(uint32_t count, uint32_t) {
  const uint32_t n = count < MPM_OBST_BUF ? count : uint32_t{MPM_OBST_BUF};
  for (uint32_t i = 0; i < n; ++i) {
    const tdb_obst_out& o = g_obst[i];
    // At an altitude of 1000 m a top of 690 m is left out and one of 700 m is drawn. The show-all
    // setting lifts the limit, except on the terrain page.
    if (!(o.top - mpm_gps_alt > OBST_FLOOR_M) && !(g_op.show_all && !terr_page(g_op.v))) continue;
    const mpm_posn p{semi(o.lat), semi(o.lon)};
    mpm_scrn s{};
    if (mpm_utl_posn_to_scrn(g_op.v, &p, &s) & 0xF) continue;
    const uint16_t id = mpm_taws_obst_sym(mpm_gps_alt, &o);
    const mpm_sym sym{id, BMP_get_xfrm(id)};
    mpm_draw_sym(g_op.ctx, &sym, s.x, s.y);
    ++g_obst_drawn;
  }
}

void fmt_height(char* out, size_t n, float metres, uint32_t suffix) {
  const bool m = SYS_get_alt_units() == MPM_UNITS_M;
  const char* sfx = (TXT_get_string(static_cast<uint16_t>(suffix)));
  // 100 m gives 100 or, in feet, 328, followed by the unit's glyph and the suffix text.
  snprintf(out, n, "%.0f%c %s", static_cast<double>(m ? metres : metres * FT_PER_M), m ? '\x87' : '\x80',
           sfx ? sfx : "");
}

}  // namespace

extern "C" {

void mpm_taws_set_alt(float alt, uint8_t valid) {
  // The invalid altitude is kept out of range as well, so gps_ok fails on either value.
  mpm_gps_alt = valid ? alt : 1e25f;
  mpm_gps_alt_valid = valid ? 1 : 0;
}

void mpm_taws_init_colors(void) {
  for (uint32_t i = 0; i < 3; ++i) g_rel_clr[i] = HWM_pvg_get_color(REL_ROWS[i].r, REL_ROWS[i].g, REL_ROWS[i].b);
}

uint8_t mpm_taws_elev_color(int16_t elev) {
  if (!gps_ok()) return 0;
  // At 1000 m, terrain at 980 m is 66 ft below and takes the first colour, 900 m is 328 ft below
  // and takes the second, and 600 m is 1312 ft below and gets none.
  const float d = (static_cast<float>(elev) - mpm_gps_alt) * FT_PER_M;
  if (d >= REL_ROWS[0].feet) return g_rel_clr[0];
  if (d >= REL_ROWS[1].feet) return g_rel_clr[1];
  return 0;
}

bool mpm_taws_is_active(const mpm_view* v) {
  if (!v || !prx_rgn_is_valid_10()) return false;
  // Absolute colouring does not depend on the aircraft's altitude, so this is the one case that
  // needs no GPS.
  if (relief_pair(v) && gate(v, CLS_RELIEF)) return true;
  if (aware_pair(v) && gps_ok() && (terr_page(v) || gate(v, CLS_AWARE))) return true;
  if (!terr_page(v) || !gps_ok()) return false;
  const uint8_t cls = prx_taws_intf_get_byte301();
  // With the regions all valid, a nonzero byte still allows terrain unless the alert state is 6, 7
  // or 8; otherwise the byte has to be 0.
  if (prx_rgn_all_valid()) return cls == 0 || !alert_off(prx_taws_intf_get_alrt(nullptr, nullptr));
  return cls == 0;
}

uint8_t mpm_taws_level(const mpm_view* v) {
  if (terr_page(v)) {
    const uint8_t ri = v->prj.range_idx;
    // The terrain page picks among layers 1 to 4 by range index, so index 7 gives 2. Other views
    // go by scale up to layer 8, where 500 gives 3.
    return ri < 6 ? 1 : ri < 8 ? 2 : ri == 8 ? 3 : 4;
  }
  const float s = v->scale;
  if (s <= 136.0f) return 1;
  if (s <= 325.0f) return 2;
  if (s <= 541.0f) return 3;
  if (s <= 812.0f) return 4;
  if (s <= 1000.0f) return 5;
  if (s <= 2100.0f) return 6;
  if (s <= 3245.0f) return 7;
  return 8;
}

uint8_t mpm_taws_alt_thrsh(void) { return nav_intf_get_mode_byte() == 1 ? 15 : 7; }

uint32_t mpm_taws_get_elev(tdb_elev_pt* buf, int32_t lat, int32_t lon) {
  if (!buf) return MPM_TAWS_NO_ELEV;
  memset(buf, 0, sizeof *buf);
  // Set before the lock is tried, so a busy database gives the no-elevation value instead of a
  // height of 0.
  buf->elev = static_cast<int16_t>(MPM_TAWS_NO_ELEV);
  if (tsk_usr_reserve_smphr(SMPHR_TDB, 0) == 0) {
    TDB_get_elev_point(lat, lon, buf);
    tsk_usr_release_smphr(SMPHR_TDB);
  }
  // A negative elevation comes back sign-extended, -5 as 0xFFFFFFFB, so the caller must turn it
  // back into a signed value.
  return buf->elev == TDB_ELEV_INVALID ? uint32_t{MPM_TAWS_NO_ELEV} : static_cast<uint32_t>(buf->elev);
}

mpm_view* mpm_taws_clr_flags(mpm_view* v) {
  if (!v) return v;
  // Clears the show-all flag and, below, the permission that aware_pair tests; absolute relief
  // stays as it was.
  v->cnfg_flags &= ~0x20000u;
  v->terr.terr_allowed = 0;
  return v;
}

void mpm_taws_view_init(const mpm_view* v) {
  // A view that is not an element of the view table is ignored, since the index comes from the
  // pointer's distance.
  if (v >= mpm_view_tbl_g.views && v < mpm_view_tbl_g.views + MPM_VIEWS) g_painted[v - mpm_view_tbl_g.views] = {-9987, 9987};
}

void mpm_taws_painted(const mpm_view* v, int16_t* hi, int16_t* lo) {
  const int32_t i = v ? mpm_view_find(v->id) : -1;
  *hi = i < 0 ? -9987 : g_painted[i].hi;
  *lo = i < 0 ? 9987 : g_painted[i].lo;
}

void mpm_taws_draw_terrain(mpm_view* v, GFX_ctx* ctx) {
  if (!v || !ctx || !mpm_taws_is_active(v)) return;
  const int32_t vi = mpm_view_find(v->id);
  if (vi < 0) return;
  // Emptied before the lock is tried, so a pass that gives up leaves no extremes from an older
  // picture.
  g_painted[vi] = {-9987, 9987};
  const uint32_t layer = mpm_taws_level(v);
  g_cur.v = v;
  g_cur.ctx = ctx;
  g_cur.north = tdb_semi_to_tdb(v->prj.north);
  g_cur.east = tdb_semi_to_tdb(v->prj.east);
  g_cur.south = tdb_semi_to_tdb(v->prj.south);
  g_cur.west = tdb_semi_to_tdb(v->prj.west);
  // Relative colouring wins when both are on; absolute colours are used if it is off or the
  // altitude is unusable.
  g_cur.absolute = relief_pair(v) && gate(v, CLS_RELIEF) && !(aware_pair(v) && gps_ok());
  g_cur.track = 1;
  g_cur.hi = -9987;
  g_cur.lo = 9987;
  int32_t lsouth = 0;
  // Slot 0's lock is semaphore 37 itself, which the drawing already holds.
  const bool take = v->slot != 0;
  if (take && tsk_usr_reserve_smphr(SMPHR_TDB, MPM_LOCK_MS) != 0) return;
  if (layer_south(layer, &lsouth) && g_cur.north >= lsouth) {
    if (g_cur.south < lsouth) g_cur.south = lsouth;
    int64_t lat = g_cur.south;
    uint32_t quads = 0;
    for (uint32_t step = 0; lat <= g_cur.north && step < BAND_STEPS_MAX; ++step) {
      const uint32_t r = tdb_find_tile(layer, static_cast<int32_t>(lat), g_cur.west, &g_cur.band);
      // The no-grid result still counts as a band if its header is usable. A band that ends at or
      // below lat would not move the loop on, so it is stepped over by about a degree.
      if ((r != 0 && r != TDB_ERR_NO_GRID) || g_cur.band.north <= lat || g_cur.band.blk_h == 0) {
        lat += LAT_STEP;   // no band covers this latitude
        continue;
      }
      const int32_t south = g_cur.south;
      // walk_band starts from the cursor's southern limit, so it is raised for this band to the
      // latitude reached and put back afterwards.
      g_cur.south = static_cast<int32_t>(lat);
      const bool go_on = walk_band(layer, &quads);
      g_cur.south = south;
      if (!go_on) break;
      lat = g_cur.band.north;
    }
  }
  // The airports' own terrain over the main grid, at the ranges that show airports.
  if (v->prj.range_idx < (v->terr.terr_page ? APT_RANGE_TERR_PAGE : APT_RANGE)) mpm_avd_terrain_objs(v);
  g_cur.track = 0;
  // Released after the airport patches, which read the same database.
  if (take) tsk_usr_release_smphr(SMPHR_TDB);
  g_painted[vi] = {g_cur.hi, g_cur.lo};
  g_cur.v = nullptr;
}

void mpm_taws_draw_apt_terrain(mpm_view* v, uint32_t apt) {
  // Takes its canvas from the cursor, so mpm_taws_draw_terrain must have set one first.
  if (!v || !mpm_taws_is_active(v) || !g_cur.ctx) return;
  char code[8] = {}, name[64] = {}, ident[16] = {};
  adb_wpt_get_rgn(apt, code, name);
  adb_wpt_get_db_ident(apt, ident);
  // The key: the identifier followed by its two-character region code.
  char key[8] = {};
  // Four characters and two more leave the zeroed key terminated: "ABCD" in region "K1" gives
  // "ABCDK1".
  const size_t n = strnlen(ident, 4);
  memcpy(key, ident, n);
  memcpy(key + n, code, strnlen(code, 2));
  int32_t pos[2];
  adb_wpt_get_db_posn_scir(apt, pos);
  tdb_apt_info info{};
  // 0x80000000 marks an airport without a position.
  if (pos[0] == static_cast<int32_t>(0x80000000u) || tdb_get_apt_info(key, &info) != 0) return;
  // A patch can be drawn in the middle of a pass, so the view, band and northern limit are kept
  // for the main grid. The block origin and row count need no saving, as walk_band sets them for
  // each quadrant.
  mpm_view* keep_v = g_cur.v;
  const tdb_tile_hdr keep_band = g_cur.band;
  const int32_t keep_n = g_cur.north;
  g_cur.v = v;
  g_cur.north = tdb_semi_to_tdb(v->prj.north);
  if (g_cur.north >= info.north) g_cur.north = info.north - 1;
  g_cur.east = tdb_semi_to_tdb(v->prj.east);
  g_cur.west = tdb_semi_to_tdb(v->prj.west);
  g_cur.band.spc_lat = info.spc_lat;
  g_cur.band.spc_lon = info.spc_lon;
  g_cur.blk_lat = info.south;
  g_cur.blk_lon = info.west;
  g_cur.rows_done = 0;
  g_cur.buf = g_cur.apt;
  const uint8_t track = g_cur.track;
  // Off while the patch is painted, so its samples do not alter the extremes recorded from the
  // main grid.
  g_cur.track = 0;
  tdb_read_apt_grid(key, tdb_semi_to_tdb(pos[0]), tdb_semi_to_tdb(pos[1]), g_cur.apt, APT_SAMPLES, row_sink, 0);
  g_cur.track = track;
  g_cur.buf = g_cur.quad;
  g_cur.v = keep_v;
  g_cur.band = keep_band;
  g_cur.north = keep_n;
}

uint16_t mpm_taws_obst_sym(float alt, const tdb_obst_out* o) {
  const uint32_t k = tdb_elev_class(alt, o->top);
  const uint32_t col = k == 7 ? 0 : k == 6 ? 1 : 2;
  const uint32_t row = (o->agl >= int16_t{306} ? 2 : 0) + (o->lighted ? 0 : 1);
  // Four rows of three symbols, 197 to 208. A lighted obstacle 350 m tall in class 6 has row 2 and
  // column 1, which gives 204.
  return static_cast<uint16_t>(197 + 3 * row + col);
}

uint32_t mpm_taws_obst_name(const tdb_obst_out* o) { return o->lighted ? TXT_LIGHTED : TXT_UNLIGHTED; }

uint32_t mpm_taws_obst_drawn(void) { return g_obst_drawn; }

void mpm_taws_draw_obstacles(mpm_view* v, GFX_ctx* ctx) {
  // Cleared before the checks, so a pass that returns early reports 0.
  g_obst_drawn = 0;
  if (!v || !ctx || !prx_rgn_is_valid_21() || tdb_state()->status == OBST_STATUS_FAILED) return;
  if (terr_page(v) && prx_taws_intf_get_byte301() && alert_off(prx_taws_intf_get_alrt(nullptr, nullptr))) return;
  if (!terr_page(v) && !gate(v, CLS_OBST)) return;
  g_op = {v, ctx, static_cast<uint8_t>(show_all_pair(v))};
  const int32_t n = tdb_semi_to_tdb(v->prj.north), e = tdb_semi_to_tdb(v->prj.east);
  const int32_t s = tdb_semi_to_tdb(v->prj.south), w = tdb_semi_to_tdb(v->prj.west);
  // Classes drawn later lie on top, so those of class 6 cover 7 and 8 where symbols overlap.
  static const uint8_t CLASSES[3] = {8, 7, 6};
  for (uint8_t cls : CLASSES) {
    if (!gps_ok()) break;
    tdb_get_obstacles(cls, mpm_gps_alt, s, w, n, e, g_obst, MPM_OBST_BUF, obst_sink, 0);
  }
}

bool mpm_taws_find_obst_at(mpm_view* v, const mpm_scrn* ptr, mpm_ptr_item* out) {
  if (!v || !ptr || !out || !prx_rgn_is_valid_21() || tdb_state()->status == OBST_STATUS_FAILED || !gps_ok())
    return false;
  const bool aware = aware_pair(v), all = show_all_pair(v);
  if (!gate(v, CLS_OBST) || !(all || (aware && gate(v, CLS_AWARE)))) return false;
  const int32_t dlat = v->prj.lat_per_px * PICK_PX, dlon = v->prj.lon_per_px * PICK_PX;
  const int32_t n = tdb_semi_to_tdb(v->ptr_lat + dlat), s = tdb_semi_to_tdb(v->ptr_lat - dlat);
  const int32_t e = tdb_semi_to_tdb(v->ptr_lon + dlon), w = tdb_semi_to_tdb(v->ptr_lon - dlon);
  static tdb_obst_out found[MPM_OBST_BUF];
  struct best_t {
    bool ok;
    int32_t d2;
    tdb_obst_out o;
    mpm_scrn s;
    uint16_t sym;
  };
  // Static because a lambda passed as a plain function cannot capture; the values are therefore
  // set again on each call, before the query.
  static best_t best;
  static const mpm_view* pv;
  static const mpm_scrn* pp;
  static bool skip8;
  best = {};
  pv = v;
  pp = ptr;
  // Skips class 8 unless all obstacles are shown.
  skip8 = aware && !all;
  tdb_get_obstacles(TDB_OBST_CLASS_ALL, mpm_gps_alt, s, w, n, e, found, MPM_OBST_BUF,
                    [](uint32_t count, uint32_t) {
                      for (uint32_t i = 0; i < count && i < MPM_OBST_BUF; ++i) {
                        const tdb_obst_out& o = found[i];
                        if (skip8 && tdb_elev_class(mpm_gps_alt, o.top) == 8) continue;
                        const mpm_posn p{static_cast<int32_t>(static_cast<uint32_t>(o.lat) << 1),
                                         static_cast<int32_t>(static_cast<uint32_t>(o.lon) << 1)};
                        mpm_scrn sc{};
                        if (mpm_utl_posn_to_scrn(pv, &p, &sc) & 0xF) continue;
                        const uint16_t sym = mpm_taws_obst_sym(mpm_gps_alt, &o);
                        // The symbol's box about its hot spot on the obstacle.
                        const uint8_t* info = BMP_get_info(sym);
                        const GFX_bm* bm = BMP_get_bm_def(sym);
                        const int32_t hw = bm ? bm->width / 2 : 0, hh = bm ? bm->height / 2 : 0;
                        // The middle of the symbol's box, found from its hot spot. A 16 by 16
                        // symbol with the hot spot at 8, 8 is centred on the obstacle and is hit
                        // up to 8 pixels away on each axis.
                        const int32_t cx = sc.x - (info ? info[0] : 0) + hw, cy = sc.y - (info ? info[1] : 0) + hh;
                        const int32_t dx = cx - pp->x, dy = cy - pp->y;
                        if (dx > hw || dx < -hw || dy > hh || dy < -hh) continue;
                        const int32_t d2 = dx * dx + dy * dy;
                        // Of several symbols under the pointer the nearest centre wins, and at
                        // equal distance the first one delivered.
                        if (!best.ok || d2 < best.d2) best = {true, d2, o, sc, sym};
                      }
                    },
                    0);
  if (!best.ok) return false;
  mpm_nrst_empty(out);
  out->kind = MPM_ITEM_OBST;
  out->lat = semi(best.o.lat);
  out->lon = semi(best.o.lon);
  out->sx = best.s.x;
  out->sy = best.s.y;
  out->sym = best.sym;
  out->xfrm = BMP_get_xfrm(best.sym);
  // The squared pixel distance, limited to 16 bits: 3 across and 4 down gives 25.
  out->dist = static_cast<uint16_t>(best.d2 > 0xFFFF ? 0xFFFF : best.d2);
  // The reference keeps the database's own coordinates, while lat and lon above are in
  // semicircles.
  utl_put_le32(out->ref, static_cast<uint32_t>(best.o.lat));
  utl_put_le32(out->ref + 4, static_cast<uint32_t>(best.o.lon));
  char l1[32], l2[32];
  fmt_height(l1, sizeof l1, best.o.top, TXT_MSL);
  fmt_height(l2, sizeof l2, best.o.agl, TXT_AGL);
  snprintf(out->text, sizeof out->text, "%s\n%s", l1, l2);
  const int32_t w1 = mpm_ovl_text_width(6, l1), w2 = mpm_ovl_text_width(6, l2);
  const GFX_bm* bm = BMP_get_bm_def(best.sym);
  out->lbl_dx = static_cast<int16_t>((w1 > w2 ? w1 : w2) / 2);
  out->lbl_dy = static_cast<int16_t>(bm ? bm->height : 0);
  return true;
}

void mpm_taws_draw_alert_pts(mpm_view* v, GFX_ctx* ctx) {
  if (!v || !ctx || !gps_ok() || !prx_rgn_all_valid()) return;
  const uint8_t st = prx_taws_intf_get_alrt(nullptr, nullptr);
  if (st == 2 || st == 5 || alert_off(st)) return;
  uint8_t blk[ALERT_BLK];
  if (!prx_taws_intf_get_lists(blk)) return;
  static const uint8_t TYPES[2][4] = {{6, 7, 10, 11}, {4, 5, 8, 9}};
  for (uint32_t l = 0; l < 2; ++l) {
    const uint8_t* list = blk + ALERT_LIST * l;
    const int16_t cnt = static_cast<int16_t>(utl_get_le16(list));
    if (cnt < 0 || cnt > int16_t{10}) continue;
    // Types are drawn in the order of the table, and within a type from the last point to the
    // first, so later types and earlier points end up on top.
    for (uint8_t type : TYPES[l]) {
      for (int32_t i = cnt - 1; i >= 0; --i) {
        // The type bytes follow the ten point records: point 3 starts at byte 32 of the list and
        // its type is byte 105.
        if (list[2 + 10 * ALERT_PTS + i] != type) continue;
        const uint8_t* pt = list + 2 + 10 * i;
        const mpm_posn p{semi(static_cast<int32_t>(utl_get_le32(pt))), semi(static_cast<int32_t>(utl_get_le32(pt + 4)))};
        mpm_scrn s{};
        if (mpm_utl_posn_to_scrn(v, &p, &s) & 0xF) continue;
        const uint16_t id = type <= 7 ? SYM_ALERT_TERR : SYM_ALERT_OBST;
        const GFX_bm* bm = nullptr;
        (void)bm;
        const mpm_sym sym{id, BMP_get_xfrm(id)};
        // Moves the point from the slot picture to the composed one, with the same shift as
        // mpm_ownship_pt.
        mpm_draw_sym(ctx, &sym, static_cast<int16_t>(s.x + v->dsp_x - v->pan_x),
                     static_cast<int16_t>(s.y + v->dsp_y - v->pan_y));
      }
    }
  }
}

int32_t mpm_taws_round_alt(float metres, uint8_t units) {
  int32_t a;
  float step;
  if (units == MPM_UNITS_FT) {
    a = static_cast<int32_t>(metres * FT_PER_M);
    step = 20.0f;
  } else if (units == MPM_UNITS_M) {
    a = static_cast<int32_t>(metres);
    step = 10.0f;
  } else {
    UTL_rpt_err(SRC, LINE_UNITS, 0, "altitude unit");
    // An unknown unit is reported, and the metres are returned without rounding.
    return static_cast<int32_t>(metres);
  }
  // Just the part below 1000 is rounded: 12347 ft splits into 10000, 2000 and 347, and 347 goes to
  // the step of 20. The divisions cut towards zero, so the parts of a negative altitude are
  // negative too.
  const int32_t big = a / 10000 * 10000, thou = a % 10000 / 1000 * 1000, rest = a % 1000;
  return big + thou + static_cast<int32_t>(mth_round_mult_s(static_cast<float>(rest), step));
}

// ---- the terrain page's rings and "GPS ALT" box ----

uint32_t mpm_taws_arc_radii(const mpm_view* v, int32_t* outer, int32_t* inner) {
  // 1, 2, 5, 10, 25, 50, 100 and 200 nautical miles in metres, in step with the labels in
  // mpm_taws_draw_rings. Index 5 at a scale of 200 m per pixel gives a radius of 231 pixels.
  static const float RANGE_M[9] = {0, 1851.989f, 3703.978f, 9259.945f, 18519.89f, 46299.73f, 92599.45f, 185198.9f, 370397.8f};
  *outer = *inner = 0;
  const uint8_t ri = v->prj.range_idx;
  if (ri < 1 || ri > 8 || !(v->scale > 0.0f)) return 0;
  *outer = static_cast<int32_t>(RANGE_M[ri] / v->scale);
  // The inner arc stays at 25 nautical miles for the three longest ranges, which is why its label
  // is fixed.
  if (ri >= 6) *inner = static_cast<int32_t>(46299.73f / v->scale);
  return ri;
}

void mpm_taws_draw_rings(mpm_view* v, GFX_ctx* c) {
  if (!v || !c) return;
  static const char* const LBL[9] = {"", "1\x88", "2\x88", "5\x88", "10\x88", "25\x88", "50\x88", "100\x88", "200\x88"};
  static const char* const HALF[9] = {"", ".5\x88", "1\x88", "2.5\x88", "5\x88", "12.5\x88", "25\x88", "50\x88", "100\x88"};
  const uint8_t ri = v->prj.range_idx;
  const int32_t cx = v->dsp_x + v->dsp_w / 2;
  const uint16_t lm = c->line_mode, fg = c->fg_color;
  c->line_mode = 2;
  c->fg_color = 16;
  if (v->terr.layout_kind2) {
    const int32_t cy = v->dsp_y + v->dsp_h / 2;
    // The ring fills the view's width or height, and the inner one has half its radius and so half
    // its range.
    const int32_t b = v->alt_size == 1 ? v->dsp_w : v->dsp_h;
    const int16_t x = static_cast<int16_t>(cx), y = static_cast<int16_t>(cy);
    mpm_draw_rng_ring(c, x, y, static_cast<int16_t>(b / 2), 0, 0);
    if (ri > 1) mpm_draw_rng_ring(c, x, y, static_cast<int16_t>(b / 4), 0, 0);
    if (ri >= 1 && ri <= 8) mpm_draw_ring_lbl(c, x, y, static_cast<int16_t>(b / 2), LBL[ri]);
    if (ri > 1 && ri <= 8) mpm_draw_ring_lbl(c, x, y, static_cast<int16_t>(b / 4), HALF[ri]);
  } else {
    // The centre sits low to leave room for the sector: in a view 400 high it is 350 below the
    // top.
    const int32_t cy = v->dsp_y + v->dsp_h * 7 / 8;
    int32_t outer = 0, inner = 0;
    if (mpm_taws_arc_radii(v, &outer, &inner))
      mpm_draw_arc_ring(v, c, static_cast<int16_t>(cx), static_cast<int16_t>(cy), static_cast<int16_t>(outer),
                        static_cast<int16_t>(inner), LBL[ri], ri > 4 && inner > 0 ? "25\x88" : nullptr);
  }
  // Needed because mpm_draw_rng_ring leaves the canvas in line mode 3.
  c->line_mode = lm, c->fg_color = fg;
}

void mpm_taws_gps_alt_txt(float metres, char out[16]) {
  const uint8_t units = SYS_get_alt_units();
  const int32_t a = mpm_taws_round_alt(metres, units);
  snprintf(out, 16, "%.0f%c", static_cast<double>(a), units == MPM_UNITS_M ? '\x87' : '\x80');
}

void mpm_taws_draw_gps_alt(mpm_view* v, GFX_ctx* c) {
  if (!v || !c || v->orient_eff == 4 || !gps_ok()) return;
  const int32_t m0 = mpm_lyt(0), m3 = mpm_lyt(3), m4 = mpm_lyt(4), m21 = mpm_lyt(21);
  const int32_t r = v->dsp_x + v->dsp_w;
  const int32_t x = r - m3, y0 = v->dsp_y + m0 + 10;
  mpm_draw_title_bar(v, c);
  mpm_draw_panel(c, static_cast<int16_t>(m3), static_cast<int16_t>(m21), static_cast<int16_t>(x), static_cast<int16_t>(y0));
  const int32_t h = mpm_ovl_font_height(6), asc = mpm_ovl_font_ascent(6);
  const int32_t tx = r - m4;
  mpm_ovl_text(c, 6, "GPS ALT", tx, y0 + m0 - h / 2 - 5, 16, 1);
  const char* msl = TXT_get_string(TXT_MSL);
  if (msl) mpm_ovl_text(c, 6, msl, tx, y0 + 2 * (m0 - h / 2 - 5), 16, 1);
  // At display size 0 the rule runs from 85 to 10 pixels left of the view's right edge, at the
  // other sizes from 80 to 15.
  mpm_ovl_line(c, r - m4 - 36, y0 + m21 - h - 4, r - m4 + m3 - 59, y0 + m21 - h - 4, 6);
  char t[16];
  mpm_taws_gps_alt_txt(mpm_gps_alt, t);
  mpm_ovl_text(c, 6, t, tx, y0 + m21 - h + asc - 4, 15, 1);
}

}  // extern "C"
