// The weather points and symbols: METAR flags at airports with their look-up of an airport's
// entry, storm cells with their movement arrows and pointer test, and the surface analysis's
// front checks.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "adb_wpt.h"
#include "adb_srch.h"
#include "hwm_pvg.h"
#include "iop_wyk12_intf.h"
#include "mpm_avd.h"
#include "mpm_nrst.h"
#include "mpm_sty_sym.h"
#include "mpm_utl.h"
#include "mpm_xm_wx.h"
#include "res_bank.h"

namespace {

// A METAR entry is four identifier bytes with the category at byte 4. A cell record has its
// latitude at byte 9, longitude at 13, direction at 17 and, at 25, a flag that must be 1 for the
// cell to count.
enum : uint32_t { METAR_ENT = 5, CELL_REC = 26, FRONT_PTS_MAX = 127, METAR_OPTION = 0x40 };
constexpr uint32_t CELL_LIMIT = 52026;
constexpr double PI = 3.14159265358979323846;

// The METAR coverage box, degrees in semicircles.
constexpr int64_t LAT_MIN = 22LL * 11930464711LL / 1000, LAT_MAX = 87LL * 11930464711LL / 1000;
constexpr int64_t LON_MIN = -150LL * 11930464711LL / 1000, LON_MAX = -45LL * 11930464711LL / 1000;

// Filled by metar_access and meaningful only after it returned true; its readers keep the
// product's lock for as long as they use it.
struct metar_set {
  mpm_wx_prod p;
  uint16_t count;
};

// Access and size check of a METAR product (9 or 20).
bool metar_access(mpm_view* v, uint32_t n, metar_set* m) {
  // The state test applies on the weather page only; every other view goes straight on to the
  // validity, enable and online tests.
  if (mpm_xm_wx_page(v) && !mpm_xm_wx_state(n)) return false;
  if (!mpm_xm_wx_valid(n) || !mpm_xm_wx_enabled(n) || !mpm_xm_wx_online()) return false;
  if (!mpm_xm_wx_locate(n, &m->p) || !m->p.has(0, 5)) return false;
  m->count = m->p.u16(3);
  // The whole table is checked here once, so apt_wx_find_metar can step through count entries
  // without bounds tests of its own.
  return m->p.has(m->p.blk0, uint64_t{m->count} * METAR_ENT);
}

// Drawing and the pointer test both pass through this gate, so a cell can be picked only under the
// conditions in which it is drawn. Outside the weather page the cells also depend on the
// precipitation mosaic and its coverage product.
bool cells_access(mpm_view* v, mpm_wx_prod* p, uint16_t* count) {
  if (!mpm_xm_wx_drawn_in(v, WX_CELL) || !mpm_xm_wx_online()) return false;
  if (mpm_xm_wx_page(v)) {
    if (!mpm_xm_wx_state(WX_CELL)) return false;
  } else {
    if (!mpm_xm_wx_ovl_setting(v, WX_CELL) || !v->nexrad) return false;
    if (!mpm_xm_wx_enabled(WX_NEXRAD) || !mpm_xm_wx_valid(WX_NEXRAD) || !mpm_xm_wx_enabled(WX_CVRG) ||
        !mpm_xm_wx_valid(WX_CVRG))
      return false;
  }
  if (!mpm_xm_wx_valid(WX_CELL) || !mpm_xm_wx_locate(WX_CELL, p) || !p->has(0, 5)) return false;
  *count = p->u16(3);
  // The end of the last record is worked out in 64 bits and must lie below CELL_LIMIT and within
  // the product. Later reads of records rely on this one check.
  const uint64_t end = uint64_t{*count} * CELL_REC + p->blk0;
  return end < CELL_LIMIT && end <= p->size;
}

// Angles run counter-clockwise from the right, and the sines are subtracted because screen y grows
// downwards. With theta 0 an arrow from (100, 100) ends at (125, 100).
void cell_arrow(GFX_ctx* ctx, int16_t x, int16_t y, double theta_deg) {
  const double t = theta_deg * PI / 180.0;
  const int16_t ex = static_cast<int16_t>(x + 25 * std::cos(t)), ey = static_cast<int16_t>(y - 25 * std::sin(t));
  const int16_t staff[4] = {x, y, ex, ey};
  GFX_polyline(ctx, 2, staff, 0);
  // The two barbs leave the tip at 135 degrees to either side of the direction, so they point
  // backwards. For a tip at (125, 100) and theta 0 they end at (121, 96) and (121, 103).
  const double a = t + 135 * PI / 180.0, b = t - 135 * PI / 180.0;
  const int16_t head[6] = {static_cast<int16_t>(ex + 5 * std::cos(a)), static_cast<int16_t>(ey - 5 * std::sin(a)), ex,
                           ey, static_cast<int16_t>(ex + 5 * std::cos(b)), static_cast<int16_t>(ey - 5 * std::sin(b))};
  GFX_polyline(ctx, 3, head, 2);
}

// Changes the context's colours, pen and modes without restoring them; mpm_xm_wx_draw_cells saves
// and restores the context around its calls.
void draw_cell(mpm_view* v, GFX_ctx* ctx, const mpm_wx_prod& p, uint64_t rec) {
  int16_t x, y;
  mpm_xm_wx_scrn(v, p.i32(rec + 9), p.i32(rec + 13), &x, &y);
  const int32_t rot_deg = static_cast<int32_t>(v->prj.rotation * -8.381903e-8);
  // The stored direction is in hundredths of a degree and the division drops the fraction: 4599
  // counts as 45.
  const double theta = p.u16(rec + 17) / 100 - rot_deg + 270;
  const uint16_t orange = HWM_pvg_get_color(255, 128, 0), white = HWM_pvg_get_color(255, 255, 255);
  // The arrow is drawn first in colour 0 with a pen of 4, then in orange with a pen of 2, so the
  // wider stroke stays visible as an outline. Swapping the two passes would cover the orange.
  ctx->bg_color = ctx->fg_color = ctx->fill_fg = ctx->fill_bg = 0;
  ctx->line_mode = 2;
  ctx->pen_width = ctx->pen_height = 4;
  cell_arrow(ctx, x, y, theta);
  ctx->bg_color = ctx->fg_color = orange;
  ctx->fill_fg = ctx->fill_bg = white;
  ctx->pen_width = ctx->pen_height = 2;
  cell_arrow(ctx, x, y, theta);
  // The squares come after the arrow and cover the start of its staff. The inner one is inset by 2
  // pixels on each side, which leaves a rim of the outer one.
  ctx->fill_mode = 3;
  ctx->fill_fg = ctx->fill_bg = 0;
  GFX_fill_rect(ctx, static_cast<int16_t>(x - 7), static_cast<int16_t>(y - 7), 14, 14);
  ctx->bg_color = ctx->fg_color = orange;
  ctx->fill_fg = ctx->fill_bg = white;
  ctx->line_width = 1;
  GFX_fill_rect(ctx, static_cast<int16_t>(x - 5), static_cast<int16_t>(y - 5), 10, 10);
}

// Returns the index of the first matching record in table order, not of the nearest one, or -1
// when none matches.
int32_t cell_hit(mpm_view* v, const mpm_wx_prod& p, uint16_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t rec = p.blk0 + uint64_t{CELL_REC} * i;
    // The same test as in the drawing loop, so a cell that is not drawn cannot be hit.
    if (p.u8(rec + 25) != 1) continue;
    int16_t x, y;
    mpm_xm_wx_scrn(v, p.i32(rec + 9), p.i32(rec + 13), &x, &y);
    // The limits are exclusive: with a cell at x 100 the pointer hits from 96 to 104.
    if (std::abs(x - v->ptr_sx) < 5 && std::abs(y - v->ptr_sy) < 5) return static_cast<int32_t>(i);
  }
  return -1;
}

// A city record is 3 identifier bytes and 5 periods of 5 bytes: 3 + 5 * 5 = 28.
enum : uint32_t { CITY_REC = 28, CITY_PERIODS = 5, CITY_CODES = 26, CITY_ICONS = 100, SFC_SIZE = 33024 };
constexpr uint32_t CITY_LIMIT = 200705;
// Indexed by the period's weather code. Codes from CITY_CODES up have no entry and must be dropped
// before the look-up.
const uint16_t CITY_SYMS[CITY_CODES] = {222, 226, 225, 228, 225, 227, 222, 228, 223, 223, 228, 224, 223,
                                        230, 223, 223, 223, 224, 223, 229, 222, 222, 224, 223, 223, 223};

// The labelled mode's gate of a class: its range setting (29 read as the table's value) at least
// the range index or 28, its declutter level 0 reached, its bit of the first visibility mask.
bool city_gate(const mpm_view* v, uint8_t cls, uint8_t for29, uint32_t bit) {
  const uint8_t s = v->cls_range[cls];
  // With the default setting and for29 of 27 the class shows up to range index 27; a setting of 20
  // would stop it after index 20.
  const int32_t e = s == MPM_RANGE_DFLT ? for29 : s;
  return (e >= v->prj.range_idx || e == MPM_RANGE_ALL) && v->declutter >= 0 && (v->cls_mask[0] & bit);
}

// The result fits 32 bits up to 179 degrees; 180 would give 2147483648, one too many. Both callers
// therefore refuse such values first. 90 gives 1073741824.
int32_t deg_semis(int32_t d) { return static_cast<int32_t>(d * 11930464.711111112); }

// Pressure centres: drawn only when every centre of the set lies within the ranges.
void draw_centres(mpm_view* v, GFX_ctx* ctx, uint8_t kind, const uint8_t* c, uint32_t n) {
  // A centre takes three bytes: byte 1 is the latitude and byte 2 the longitude in whole degrees,
  // while byte 0 is not read. The test loop runs to its end before anything is drawn, so a bad set
  // leaves no partial picture.
  for (uint32_t i = 0; i < n; ++i)
    if (c[3 * i + 1] > 90 || c[3 * i + 2] > 179) return;
  const uint16_t sym = kind == 1 ? 211 : 212;
  for (uint32_t i = 0; i < n; ++i) {
    int16_t x, y;
    // Longitudes are stored as positive degrees west, hence the minus sign.
    mpm_xm_wx_scrn(v, deg_semis(c[3 * i + 1]), -deg_semis(c[3 * i + 2]), &x, &y);
    mpm_blit_sym(ctx, BMP_get_bm_def(sym), BMP_get_xfrm(sym), x, y, 1);
  }
}

// One halving step of the control polygon (each coordinate halved, truncated, before adding).
uint32_t halve(const int32_t* in, uint32_t n, int32_t* out) {
  // Keeps every input point and puts a midpoint between neighbours, so n points become 2n - 1. The
  // output runs ahead of the input, so the two arrays must not overlap, and n must be at least 1.
  uint32_t m = 0;
  out[m++] = in[0], out[m++] = in[1];
  for (uint32_t i = 0; i + 1 < n; ++i) {
    // Halving before adding keeps the sum of two large coordinates within 32 bits. The price is a
    // small rounding loss: 5 and 7 give 2 + 3 = 5.
    out[m++] = in[2 * i] / 2 + in[2 * i + 2] / 2;
    out[m++] = in[2 * i + 1] / 2 + in[2 * i + 3] / 2;
    out[m++] = in[2 * i + 2], out[m++] = in[2 * i + 3];
  }
  // m counts single coordinates; the caller gets the number of points.
  return m / 2;
}

enum : uint8_t { SYM_NONE = 0, SYM_TRIANGLE = 1, SYM_HALF_DISC = 2 };

// A segment record of a front's line: its length in pixels, colour, symbol, side and size.
struct front_seg {
  // Counted along the longer screen axis of each line piece, as styled_front measures it, not as
  // the true diagonal length.
  int32_t len;
  // GFX_NONE leaves the segment out of the line and so makes a gap.
  uint16_t colour;
  uint8_t sym, side;
  // The base length of a triangle. For a half disc it is only the room the segment must have left,
  // since the radius is fixed at 10.
  int32_t size;
};

// A front symbol at a point of the line in the direction (ux, uy): a filled triangle standing on
// the line or a filled half disc of radius 10 on the side the flag gives.
void front_symbol(GFX_ctx* ctx, double x, double y, double ux, double uy, const front_seg& r) {
  // (nx, ny) is the line's direction turned by a right angle. For a line running right, (1, 0),
  // side 0 gives (0, 1), which is below the line on the screen, and side 1 gives above.
  const double side = r.side ? -1.0 : 1.0, nx = -uy * side, ny = ux * side;
  int16_t pts[2 * 12];
  uint32_t n = 0;
  if (r.sym == SYM_TRIANGLE) {
    // An equilateral triangle, 0.866 being its height for a side of 1. Size 11 at (100, 100) on a
    // line running right gives (100, 100), (111, 100) and (105, 109).
    const double s = r.size;
    const double px[3] = {x, x + s * ux, x + s / 2 * ux + s * 0.866 * nx};
    const double py[3] = {y, y + s * uy, y + s / 2 * uy + s * 0.866 * ny};
    for (int i = 0; i < 3; ++i) pts[n++] = static_cast<int16_t>(px[i]), pts[n++] = static_cast<int16_t>(py[i]);
  } else {
    // The arc starts at the given point and ends 20 pixels further along the line, in 11 points.
    // That fits the 12 the array holds.
    const double cx = x + 10 * ux, cy = y + 10 * uy;
    for (int i = 0; i <= 10; ++i) {
      const double a = PI * i / 10;
      pts[n++] = static_cast<int16_t>(cx - 10 * std::cos(a) * ux + 10 * std::sin(a) * nx);
      pts[n++] = static_cast<int16_t>(cy - 10 * std::cos(a) * uy + 10 * std::sin(a) * ny);
    }
  }
  ctx->fill_mode = 3;
  ctx->fill_fg = ctx->fill_bg = ctx->fg_color = r.colour;
  int32_t work[256];
  GFX_fill_polygon(ctx, static_cast<int32_t>(n / 2), pts, sizeof work, work);
}

// The line of a front in its alternating segment records, centred on the pattern, then the
// symbols of the segments that have one.
void styled_front(GFX_ctx* ctx, const int16_t* sp, uint32_t np, const front_seg* recs) {
  int64_t total = 0;
  for (uint32_t i = 0; i + 1 < np; ++i)
    total += std::max(std::abs(sp[2 * i + 2] - sp[2 * i]), std::abs(sp[2 * i + 3] - sp[2 * i + 1]));
  // Must be above zero, as the remainder below divides by it; draw_front's tables give 82 or 40.
  const int64_t pattern = recs[0].len + recs[1].len;
  // The first pass draws the line and the second the symbols, so a later stretch of line cannot
  // cover a symbol. Both passes start from the same state and so meet the segment starts at the
  // same pixels.
  for (uint32_t pass = 0; pass < 2; ++pass) {
    ctx->line_mode = pass ? 5 : 2;
    ctx->pen_width = ctx->pen_height = 2;
    uint32_t which = 0;
    // The part that does not fill a whole pattern is split between both ends. A line of 100 with a
    // pattern of 82 has 18 left over: it starts with 9 pixels of the first record, then 41 and 41,
    // and ends with 9.
    int64_t left = (total % pattern + 1) / 2, at = 0;
    bool seg_start = true;
    for (uint32_t i = 0; i + 1 < np; ++i) {
      const int32_t x0 = sp[2 * i], y0 = sp[2 * i + 1], x1 = sp[2 * i + 2], y1 = sp[2 * i + 3];
      const int32_t len = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
      // Repeated points would otherwise divide by a zero length when the direction is scaled to 1.
      if (len == 0) continue;
      const double ux0 = x1 - x0, uy0 = y1 - y0, ul = std::sqrt(ux0 * ux0 + uy0 * uy0);
      for (int32_t t = 0; t < len; ++t, ++at, --left) {
        // Moves on to the other record when the current one is used up. The count carries over
        // line points, so a segment can run around a bend.
        while (left <= 0) {
          which ^= 1;
          left += recs[which].len;
          seg_start = true;
        }
        const front_seg& r = recs[which];
        const double px = x0 + double(x1 - x0) * t / len, py = y0 + double(y1 - y0) * t / len;
        // A symbol is placed only at a segment's first pixel and only if enough of the segment is
        // left. In the example of 100 pixels the opening 9 are too short for a triangle of 11.
        if (pass == 1 && seg_start && r.sym != SYM_NONE && left >= r.size) front_symbol(ctx, px, py, ux0 / ul, uy0 / ul, r);
        seg_start = false;
        if (pass == 0 && r.colour != GFX_NONE) {
          ctx->fg_color = r.colour;
          const double qx = x0 + double(x1 - x0) * (t + 1) / len, qy = y0 + double(y1 - y0) * (t + 1) / len;
          const int16_t line[4] = {static_cast<int16_t>(px), static_cast<int16_t>(py), static_cast<int16_t>(qx),
                                   static_cast<int16_t>(qy)};
          GFX_polyline(ctx, 2, line, 0);
        }
      }
    }
  }
}

// A front or trough: smoothed, clipped and drawn in its segment styles with its symbols.
void draw_front(mpm_view* v, GFX_ctx* ctx, uint8_t kind, const uint8_t* pts, uint32_t n) {
  // Besides the coordinates this check bounds n to 2..127, on which the sizes of the buffers below
  // depend.
  if (!mpm_xm_wx_front_ok(pts, n)) return;
  // Two steps turn 127 points into 253 and then 505, well within 1040. Being static, the buffers
  // are shared by all calls, so this function must not run twice at the same time.
  static int32_t a[2 * 1040], b[2 * 1040];
  for (uint32_t i = 0; i < n; ++i) a[2 * i] = deg_semis(pts[2 * i]), a[2 * i + 1] = -deg_semis(pts[2 * i + 1]);
  uint32_t m = n;
  // A front of only two points gets one step more: 2, 3, 5, 9 points.
  const uint32_t steps = n == 2 ? 3 : 2;
  for (uint32_t s = 0; s < steps; ++s) {
    // The result is copied back because halve cannot work in place.
    m = halve(a, m, b);
    memcpy(a, b, sizeof(int32_t) * 2 * m);
  }
  // Room for the smoothed points of the longest front and the clipped result behind them.
  alignas(4) static uint8_t buf[8192];
  // 640 points take 4 + 8 * 640 = 5124 of the 8192 bytes, which leaves the rest for the clipper's
  // result.
  const uint32_t fit = m < 640 ? m : 640;
  const uint16_t cnt = static_cast<uint16_t>(fit);
  // The clipper's input has a 16-bit count at byte 0 and the points from byte 4, 8 bytes each. Its
  // result has the count too, but 16-bit screen pairs from byte 2.
  memcpy(buf, &cnt, 2);
  for (uint32_t i = 0; i < fit; ++i) memcpy(buf + 4 + 8 * i, &a[2 * i], 8);
  const uint8_t* out = mpm_utl_clip_shape(v, buf, sizeof buf, 0, 1);
  uint16_t k = 0;
  if (out) memcpy(&k, out, 2);
  if (k < 2) return;
  static int16_t sp[2 * 1024];
  const uint32_t np = k < 1024 ? k : 1024;
  memcpy(sp, out + 2, 4 * np);
  const uint16_t blue = HWM_pvg_get_color(4, 4, 252), amber = HWM_pvg_get_color(224, 192, 0);
  front_seg recs[2];
  switch (kind) {
    // Two equal records make the alternation invisible: one symbol every 41 pixels.
    case 2: recs[0] = recs[1] = {41, blue, SYM_TRIANGLE, 0, 11}; break;
    case 3: recs[0] = recs[1] = {41, amber, SYM_HALF_DISC, 0, 10}; break;
    case 4:
    case 5:
      // Kinds 4 and 5 alternate both symbols. In kind 4 the half discs lie on the side away from
      // the triangles, in kind 5 on the same side.
      recs[0] = {41, amber, SYM_HALF_DISC, static_cast<uint8_t>(kind == 4 ? 1 : 0), 10};
      recs[1] = {41, blue, SYM_TRIANGLE, 0, 11};
      break;
    default:
      recs[0] = {30, amber, SYM_NONE, 0, 0};
      recs[1] = {10, GFX_NONE, SYM_NONE, 0, 0};
      break;
  }
  styled_front(ctx, sp, np, recs);
}

// An identifier of an airport of the aviation database.
bool is_airport(const char* ident) {
  // Preset to the no-waypoint value, so a look-up that leaves it alone counts as not found.
  uint32_t first = 0x3FFFF, list[31];
  uint8_t dup = 0, count = 0;
  adb_wpt_find_by_ident_cls(0, ident, &first, &dup, list, &count);
  return first != 0x3FFFF && first != 0xFFFFFFFFu;
}

// The waypoint of the view's pointer item: the id its reference begins with, when the item the
// last pointer search kept is a waypoint; none otherwise.
uint32_t ptr_item_wpt(const mpm_view* v) {
  const mpm_ptr_item* it = mpm_nrst_stored(v);
  if (!it || it->kind != MPM_ITEM_WPT) return MPM_NO_WPT;
  uint32_t id = 0;
  memcpy(&id, it->ref, sizeof id);
  // The mask keeps the bits of an id only; a reference with all of them set therefore comes out as
  // no waypoint.
  return id & MPM_NO_WPT;
}

}  // namespace

extern "C" {

// Returns the index of the first matching entry, or -1. The table must hold count entries of
// entry_size bytes, the identifier being the first four of each. Only identifiers of 3 or 4
// characters can match.
int32_t apt_wx_find_metar(const uint8_t* tbl, uint32_t entry_size, const char* ident, int32_t lat, int32_t lon,
                          uint32_t count) {
  if (!tbl || !ident || entry_size < 4) return -1;
  if (lat < LAT_MIN || lat > LAT_MAX || lon < LON_MIN || lon > LON_MAX) return -1;
  const size_t len = strnlen(ident, 5);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* e = tbl + uint64_t{entry_size} * i;
    if (len == 4 && memcmp(e, ident, 4) == 0) return static_cast<int32_t>(i);
    // A three-letter identifier is compared with the entry's last three letters: ABC can match
    // KABC. If the entry's full identifier is an airport of its own, the report belongs to that
    // airport and the search goes on.
    if (len == 3 && memcmp(e + 1, ident, 3) == 0) {
      char own[5] = {};
      memcpy(own, e, 4);
      if (!is_airport(own)) return static_cast<int32_t>(i);
    }
  }
  return -1;
}

void mpm_xm_wx_draw_metar(mpm_view* v, GFX_ctx* ctx, uint32_t n) {
  if (!v || !ctx || (n != WX_METAR && n != WX_METAR_CN)) return;
  if (!(v->cnfg_flags2 & METAR_OPTION) || v->declutter < -2) return;
  if (mpm_xm_wx_page(v) && mpm_xm_wx_range_limit(n) < v->prj.range_idx) return;
  // Held until the function returns, because the walk's callback reads the product's bytes
  // directly.
  mpm_wx_lock lock(n);
  metar_set m{};
  if (!lock.held() || !metar_access(v, n, &m)) return;
  // The callback captures nothing, so all it needs travels through the walk's context pointer.
  struct walk {
    mpm_view* v;
    GFX_ctx* ctx;
    const metar_set* m;
  } w{v, ctx, &m};
  const mpm_avd_box box{v->prj.north, v->prj.east, v->prj.south, v->prj.west};
  mpm_avd_walk_apts(v, &box, [](uint32_t id, bool gated, void* c) {
    walk& k = *static_cast<walk*>(c);
    // On views other than the weather page an airport that is not gated in gets a flag only if it
    // is the target waypoint.
    if (!gated && !mpm_xm_wx_page(k.v) && id != k.v->tgt_wpt) return;
    int32_t ll[2];
    adb_wpt_get_posn_int(id, ll);
    char ident[8];
    mpm_avd_ident(id, ident);
    const int32_t e = apt_wx_find_metar(k.m->p.data + k.m->p.blk0, METAR_ENT, ident, ll[0], ll[1], k.m->count);
    if (e < 0) return;
    const uint8_t cat = k.m->p.data[k.m->p.blk0 + METAR_ENT * static_cast<uint32_t>(e) + 4];
    // Categories 1 to 4 take symbols 217 to 220; every other value takes 221.
    const uint16_t sym = cat >= 1 && cat <= 4 ? static_cast<uint16_t>(216 + cat) : 221;
    const GFX_bm* bm = BMP_get_bm_def(sym);
    if (!bm) return;
    int16_t x, y;
    mpm_xm_wx_scrn(k.v, ll[0], ll[1], &x, &y);
    mpm_blit_sym(k.ctx, bm, BMP_get_xfrm(sym), static_cast<int16_t>(x - 11 - bm->width), static_cast<int16_t>(y - 1), 0);
  }, &w);
}

// Works on the item kept by the last pointer search, so that search must have run first. It uses
// the same access check and look-up as the drawing.
bool mpm_xm_wx_metar_at_ptr(mpm_view* v) {
  if (!v) return false;
  const uint32_t wpt = ptr_item_wpt(v);
  if (wpt == MPM_NO_WPT || adb_wpt_get_cls(wpt) != ADB_CLS_APT) return false;
  int32_t ll[2];
  adb_wpt_get_posn_int(wpt, ll);
  char ident[8];
  mpm_avd_ident(wpt, ident);
  for (uint32_t n : {uint32_t{WX_METAR}, uint32_t{WX_METAR_CN}}) {
    // The lock lives for one turn of the loop, so the two products are never locked together here.
    mpm_wx_lock lock(n);
    metar_set m{};
    if (!lock.held() || !metar_access(v, n, &m)) continue;
    if (apt_wx_find_metar(m.p.data + m.p.blk0, METAR_ENT, ident, ll[0], ll[1], m.count) >= 0) return true;
  }
  return false;
}

void mpm_xm_wx_draw_cells(mpm_view* v, GFX_ctx* ctx, uint8_t hilite) {
  if (!v || !ctx) return;
  mpm_wx_lock lock(WX_CELL);
  mpm_wx_prod p{};
  uint16_t count = 0;
  if (!lock.held() || !cells_access(v, &p, &count)) return;
  // The circle and draw_cell overwrite many context fields; the copy restores them on the way out.
  GFX_ctx saved = *ctx;
  // With hilite set, only the cell under the pointer is drawn, on top of a circle; otherwise all
  // flagged cells are.
  if (hilite) {
    const int32_t i = cell_hit(v, p, count);
    if (i >= 0) {
      const uint64_t rec = p.blk0 + uint64_t{CELL_REC} * static_cast<uint32_t>(i);
      int16_t x, y;
      mpm_xm_wx_scrn(v, p.i32(rec + 9), p.i32(rec + 13), &x, &y);
      ctx->line_mode = ctx->fill_mode = 3;
      ctx->bg_color = ctx->fg_color = 16;
      ctx->fill_fg = 16;
      ctx->fill_bg = 9;
      GFX_circle(ctx, static_cast<int16_t>(x - 1), static_cast<int16_t>(y - 1), 12, 1);
      draw_cell(v, ctx, p, rec);
    }
  } else {
    for (uint32_t i = 0; i < count; ++i) {
      const uint64_t rec = p.blk0 + uint64_t{CELL_REC} * i;
      if (p.u8(rec + 25) == 1) draw_cell(v, ctx, p, rec);
    }
  }
  *ctx = saved;
}

// rec26 may be null when only the answer matters. Otherwise it must have room for 26 bytes, which
// are copied under the lock and written only on success.
bool mpm_xm_wx_cell_at_ptr(mpm_view* v, uint8_t* rec26) {
  if (!v) return false;
  mpm_wx_lock lock(WX_CELL);
  mpm_wx_prod p{};
  uint16_t count = 0;
  if (!lock.held() || !cells_access(v, &p, &count)) return false;
  const int32_t i = cell_hit(v, p, count);
  if (i < 0) return false;
  if (rec26) memcpy(rec26, p.data + p.blk0 + uint64_t{CELL_REC} * static_cast<uint32_t>(i), CELL_REC);
  return true;
}

void mpm_xm_wx_draw_city_fcst(mpm_view* v, GFX_ctx* ctx) {
  if (!v || !ctx || !mpm_xm_wx_page(v) || !mpm_xm_wx_drawn_in(v, WX_CITY)) return;
  const uint8_t period = iop_wyk12_wx_get_status();
  if (period >= CITY_PERIODS) return;
  mpm_wx_lock lock(WX_CITY);
  mpm_wx_prod p{};
  if (!lock.held() || !mpm_xm_wx_state(WX_CITY) || !mpm_xm_wx_valid(WX_CITY) || !mpm_xm_wx_locate(WX_CITY, &p) ||
      !p.has(0, 4))
    return;
  const uint16_t count = p.u16(2);
  const uint64_t end = uint64_t{count} * CITY_REC + p.blk0;
  if (end >= CITY_LIMIT || end > p.size) return;
  // One passing class of the three is enough to switch to icons with temperature labels.
  const bool labelled = city_gate(v, 12, 27, 0x1000) || city_gate(v, 13, 22, 0x2000) || city_gate(v, 14, 18, 0x4000);
  int16_t kept_x[CITY_ICONS], kept_y[CITY_ICONS];
  uint32_t kept = 0;
  // Only drawn icons count towards the limit of 100, which is also the size of the kept arrays.
  for (uint32_t i = 0; i < count && kept < CITY_ICONS; ++i) {
    const uint64_t rec = p.blk0 + uint64_t{CITY_REC} * i;
    // Period 2 starts 3 + 10 = 13 bytes into the record.
    const uint64_t per = rec + 3 + 5ull * period;
    const uint8_t code = p.u8(per);
    if (code >= CITY_CODES) continue;
    char ident[5] = {'K', static_cast<char>(p.u8(rec)), static_cast<char>(p.u8(rec + 1)), static_cast<char>(p.u8(rec + 2)), 0};
    uint32_t first = MPM_NO_WPT, list[31];
    uint8_t dup = 0, n = 0;
    adb_wpt_find_by_ident_cls(0, ident, &first, &dup, list, &n);
    // An identifier that is unknown, or that stands for several waypoints, gives no single place
    // to draw at.
    if (first == MPM_NO_WPT || dup) continue;
    int32_t ll[2];
    adb_wpt_get_posn_int(first, ll);
    int16_t x, y;
    mpm_xm_wx_scrn(v, ll[0], ll[1], &x, &y);
    // Tested before the spacing check, so a city off the canvas neither takes a slot nor pushes
    // out a visible neighbour.
    if (x < 0 || y < 0 || x >= ctx->clip_width || y >= ctx->clip_height) continue;
    if (labelled) {
      x = static_cast<int16_t>(x + 10);
    } else {
      // Without labels, icons are thinned out and the earlier record wins. A kept icon at (200,
      // 200) blocks others whose x and y both lie from 151 to 283.
      bool near = false;
      for (uint32_t k = 0; k < kept && !near; ++k)
        near = kept_x[k] - 50 < x && x < kept_x[k] + 84 && kept_y[k] - 50 < y && y < kept_y[k] + 84;
      if (near) continue;
    }
    kept_x[kept] = x;
    kept_y[kept++] = y;
    const uint16_t sym = CITY_SYMS[code];
    mpm_blit_sym(ctx, BMP_get_bm_def(sym), BMP_get_xfrm(sym), x, y, 0);
    if (!labelled) continue;
    // Temperatures are signed bytes, 27 below the value shown, and -128 means no value. Bytes 40
    // and 20 at offsets 2 and 1 give 67/47F.
    const int8_t t1 = static_cast<int8_t>(p.u8(per + 2)), t2 = static_cast<int8_t>(p.u8(per + 1));
    char a[8], text[20];
    if (t1 == -128)
      snprintf(a, sizeof a, "__");
    else
      snprintf(a, sizeof a, "%d", t1 + 27);
    if (t2 == -128)
      snprintf(text, sizeof text, "%s/__F", a);
    else
      snprintf(text, sizeof text, "%s/%dF", a, t2 + 27);
    mpm_xm_wx_text(ctx, 9, text, x + 40, y + 18, 0, 0);
    mpm_xm_wx_text(ctx, 1, text, x + 40, y + 18, 16, 0);
  }
}

void mpm_xm_wx_draw_sfc_anal(mpm_view* v, GFX_ctx* ctx) {
  if (!v || !ctx || !mpm_xm_wx_page(v) || !mpm_xm_wx_us_ok(v) || !mpm_xm_wx_drawn_in(v, WX_SFC)) return;
  const uint8_t period = iop_wyk12_wx_get_status();
  if (period >= CITY_PERIODS) return;
  mpm_wx_lock lock(WX_SFC);
  mpm_wx_prod p{};
  if (!lock.held() || !mpm_xm_wx_state(WX_SFC) || !mpm_xm_wx_valid(WX_SFC) || !mpm_xm_wx_locate(WX_SFC, &p)) return;
  // The directory follows 4 header bytes with 17 bytes per period, so period 2 starts at 38. The
  // record holds the data's length at byte 9 and its offset from blk0 at 13.
  const uint64_t rec = 4 + 17ull * period;
  if (!p.has(rec, 17)) return;
  const uint64_t len = p.u32(rec + 9), at = uint64_t{p.blk0} + p.u32(rec + 13);
  if (at + len > SFC_SIZE || !p.has(at, len)) return;
  const uint8_t* d = p.data + at;
  GFX_ctx saved = *ctx;
  ctx->line_width = 2;
  // Fronts are drawn in the first pass and pressure centres in the second, so the centres end up
  // on top whatever their order in the data.
  for (uint32_t pass = 0; pass < 2; ++pass) {
    uint64_t k = 0;
    while (k < len) {
      // Each item is 0xFF, a kind byte and then coordinates up to the next 0xFF. Valid coordinates
      // stay below 180 and cannot be taken for the marker; bytes before a marker are skipped.
      if (d[k] != 0xFF || k + 1 >= len) {
        ++k;
        continue;
      }
      const uint8_t kind = d[k + 1];
      uint64_t e = k + 2;
      while (e < len && d[e] != 0xFF) ++e;
      const uint8_t* f = d + k + 2;
      const uint32_t bytes = static_cast<uint32_t>(e - k - 2);
      // The division drops a trailing odd byte: 7 bytes make 3 points.
      if (pass == 0 && kind >= 2 && kind <= 6) draw_front(v, ctx, kind, f, bytes / 2);
      if (pass == 1 && kind <= 1) draw_centres(v, ctx, kind, f, bytes / 3);
      k = e;
    }
  }
  *ctx = saved;
}

// count is in points, two bytes each: latitude up to 90, longitude up to 179. One bad point
// refuses the whole front.
bool mpm_xm_wx_front_ok(const uint8_t* pts, uint32_t count) {
  if (!pts || count < 2 || count > FRONT_PTS_MAX) return false;
  for (uint32_t i = 0; i < count; ++i)
    if (pts[2 * i] >= 91 || pts[2 * i + 1] >= 180) return false;
  return true;
}

mpm_wx_age mpm_xm_wx_pts_age(uint32_t n) {
  mpm_wx_age a{WX_NO_DAY, 0, 0};
  mpm_wx_lock lock(n);
  mpm_wx_prod p{};
  if (!lock.held() || !mpm_xm_wx_state(n) || !mpm_xm_wx_locate(n, &p) || !p.has(0, 3)) return a;
  // The city product's third byte is not part of its time, so 0 is returned in its place. On
  // failure the day is WX_NO_DAY.
  if (n == WX_CITY) return mpm_wx_age{p.u8(0), p.u8(1), 0};
  return mpm_wx_age{p.u8(0), p.u8(1), p.u8(2)};
}

}  // extern "C"
