// The winds aloft of the data-link weather: wind barbs of the United States grid and of the
// Canadian stations at the selected altitude, and the barb itself (staff, pennants, barbs and
// half barbs).
#include <cmath>

#include "hwm_pvg.h"
#include "iop_wyk12_intf.h"
#include "mpm_xm_wx.h"

namespace {

enum : uint8_t { ELEM_NONE = 0, ELEM_HALF = 1, ELEM_BARB = 2, ELEM_PENNANT = 3 };
enum : uint32_t { STATION = 41, ELEMS = 5 };
constexpr double PI = 3.14159265358979323846;

void barb_pass(GFX_ctx* ctx, uint8_t dir, uint8_t speed, int16_t x, int16_t y) {
  // dir is in tens of degrees clockwise from north; this turns it into an angle counted from the
  // right. A dir of 0 gives 90 degrees, staff up, and 9 gives 0, staff to the right. Screen y
  // grows downward, hence the minus in ey.
  const double phi = (9.0 - dir) * 10.0 * PI / 180.0;
  const double c = std::cos(phi), s = std::sin(phi);
  const double ex = x + 19 * c, ey = y - 19 * s;
  // A speed of 0 has neither staff nor elements, which leaves just the disc drawn by the caller.
  if (speed != 0) {
    const int16_t staff[4] = {x, y, static_cast<int16_t>(ex), static_cast<int16_t>(ey)};
    GFX_polyline(ctx, 2, staff, 0);
  }
  uint8_t elems[ELEMS];
  mpm_xm_wx_barb_elems(speed, elems);
  for (uint32_t i = 0; i < ELEMS && elems[i] != ELEM_NONE; ++i) {
    // Elements start at the outer end of the staff and move inward by a fifth of its length, so
    // the second sits at 0.8 of the way out.
    const double f = 1.0 - i / 5.0;
    const int16_t qx = static_cast<int16_t>(x + f * (ex - x)), qy = static_cast<int16_t>(y + f * (ey - y));
    if (elems[i] == ELEM_PENNANT) {
      // The base runs 4 pixels along the staff toward the station, and the tip stands 10 pixels
      // out at a right angle, 2 pixels toward the station.
      const int16_t tri[6] = {qx, qy, static_cast<int16_t>(qx + 4 * -c), static_cast<int16_t>(qy + 4 * s),
                              static_cast<int16_t>(qx + 10 * s - 2 * c), static_cast<int16_t>(qy + 10 * c + 2 * s)};
      int32_t work[64];
      GFX_fill_polygon(ctx, 3, tri, sizeof work, work);
    } else {
      const double len = elems[i] == ELEM_BARB ? 10 : 5;
      const int16_t ln[4] = {qx, qy, static_cast<int16_t>(qx + len * s), static_cast<int16_t>(qy + len * c)};
      GFX_polyline(ctx, 2, ln, 0);
    }
  }
}

constexpr double SEMIS_PER_DEG = 11930464.711111112;

// The layer of the selected altitude: its place and size; false when there is none.
bool us_layer(const mpm_wx_prod& p, uint8_t sel, uint64_t* at, uint64_t* size) {
  if (sel >= 16) return false;
  uint64_t start = 0;
  // Layers follow each other without an index, so the offset is the sum of the sizes before it:
  // layer 2 starts after layers 0 and 1.
  for (uint32_t k = 0; k < sel; ++k) start += iop_wyk12_wx_get_prod_blk(WX_WINDS, k);
  *size = iop_wyk12_wx_get_prod_blk(WX_WINDS, sel);
  *at = start;
  return *size != 0 && p.has(start, 1);
}

// The United States grid: rows narrowing between the two latitudes, barbs every s cells.
void draw_us_grid(mpm_view* v, GFX_ctx* ctx) {
  const uint8_t sel = iop_wyk12_wx_get_sig_qlty();
  mpm_wx_lock lock(WX_WINDS);
  mpm_wx_prod p{};
  if (!lock.held() || !mpm_xm_wx_state(WX_WINDS) || !mpm_xm_wx_valid(WX_WINDS) || !mpm_xm_wx_locate(WX_WINDS, &p))
    return;
  uint64_t at = 0, size = 0;
  if (!us_layer(p, sel, &at, &size)) return;
  // In layer 1 the grid description starts at byte 3, in the others at byte 19; the spacing is at
  // byte 35 for both.
  const uint64_t h = at + (sel == 1 ? 3 : 19);
  if (!p.has(h, 16) || !p.has(at + 35, 4)) return;
  const double lat_a = p.i32(h) / SEMIS_PER_DEG, lat_b = p.i32(h + 4) / SEMIS_PER_DEG;
  const double w = p.i32(h + 8) / SEMIS_PER_DEG;
  const uint32_t cols = p.u16(h + 12), rows = p.u16(h + 14), spacing = p.u32(at + 35);
  // Zero columns would wrap cols - 1 below, and fewer than two rows would divide by zero in the
  // interpolation.
  if (spacing == 0 || cols == 0 || rows < 2) return;
  const uint64_t pairs = at + 39;
  // Metres to semicircle units to degrees of latitude: a spacing of 100000 gives about 0.898
  // degrees.
  const double d = spacing * 107.17318796639678 * 8.381903171539307e-8;
  const double wd = cols * d;
  const double ca = std::cos(lat_a * PI / 180.0), cb = std::cos(lat_b * PI / 180.0);
  if (ca <= 0 || cb <= 0) return;
  // The same ground width spans more degrees of longitude at higher latitude, so each of the two
  // latitudes gets its own width, and rows between them are interpolated.
  const double wa = wd / ca, wb = wd / cb;
  const uint32_t s = v->prj.range_idx == 28 ? 2 : 1;
  double y = lat_b;
  for (uint32_t r = 0; r < rows; r += s, y += s * d) {
    // Checking the last pair of the row covers every read in it. The product is formed in 64 bits
    // so that large counts cannot wrap.
    if (!p.has(pairs + 2ull * (uint64_t{r} * cols + cols - 1), 2)) return;
    const double f = double(rows - r) / (rows - 1);
    const double lr = (wb / cols - wa / cols) * f + wa / cols;
    double x = -w + (wa - wb) / 2 + (wb - wa) * f / 2;
    if (std::fabs(y) > 360 || std::fabs(x) > 360) return;
    for (uint32_t c = 0; c < cols; c += s, x -= s * lr) {
      if (std::fabs(x) > 360) break;
      const uint64_t pr = pairs + 2ull * (uint64_t{r} * cols + c);
      const uint8_t dir = p.u8(pr), spd = p.u8(pr + 1);
      if (dir == 0xFF || spd == 0xFF) continue;
      // Bends each row northward: nothing is added at column 0, 3 degrees at column 47, and
      // nothing again at column 94.
      const double bc = c < 47 ? 3.0 * c / 47 : 3.0 - 3.0 * (c - 47.0) / 47;
      const int32_t la = static_cast<int32_t>((y + bc) * SEMIS_PER_DEG);
      // x counts degrees west, so it falls as the columns go east; the sign is turned here for the
      // east-positive position.
      const int32_t lo = static_cast<int32_t>(-1 - x * SEMIS_PER_DEG);
      int16_t sx, sy;
      mpm_xm_wx_scrn(v, la, lo, &sx, &sy);
      mpm_xm_wx_draw_barb(dir, v, ctx, spd, sx, sy);
    }
  }
}

}  // namespace

extern "C" {

// Splits a speed into at most five elements, largest first, with unused places set to ELEM_NONE. A
// speed of 65 gives a pennant, a barb and a half barb.
void mpm_xm_wx_barb_elems(uint8_t speed, uint8_t* elems) {
  uint8_t v = speed;
  // Adding 5 and later ignoring the remainder rounds up to the next multiple of five: 12 becomes
  // 17, drawn as 15.
  if (v % 5 != 0) v = static_cast<uint8_t>(v + 5);
  // These speeds are raised because they could need more than five places: 95 would take a
  // pennant, four barbs and a half barb, 145 seven elements.
  if (v == 95) v = 100;
  if (v >= 131 && v <= 149) v = 150;
  if (v >= 171 && v <= 194) v = 200;
  for (uint32_t i = 0; i < ELEMS; ++i) {
    if (v >= 50) {
      elems[i] = ELEM_PENNANT;
      v = static_cast<uint8_t>(v - 50);
    } else if (v >= 10) {
      elems[i] = ELEM_BARB;
      v = static_cast<uint8_t>(v - 10);
    } else if (v >= 5) {
      elems[i] = ELEM_HALF;
      v = static_cast<uint8_t>(v - 5);
    } else {
      // Shares i with the outer loop, so filling the rest also ends it.
      for (; i < ELEMS; ++i) elems[i] = ELEM_NONE;
    }
  }
}

// Mind the order of the arguments: dir and speed are both uint8_t, so the compiler will not notice
// a swap.
void mpm_xm_wx_draw_barb(uint8_t dir, mpm_view* v, GFX_ctx* ctx, uint8_t speed, int16_t x, int16_t y) {
  if (!v || !ctx) return;
  const GFX_ctx saved = *ctx;
  const uint16_t white = HWM_pvg_get_color(255, 255, 255);
  ctx->line_mode = 3;
  ctx->fill_mode = 3;
  ctx->fg_color = ctx->bg_color = ctx->fill_fg = ctx->fill_bg = 0;
  GFX_fill_disc(ctx, x, y, 3);
  // A thick pass in colour 0 lies under a thin white one, giving the barb an outline that stands
  // out from the map. The white pass has to come second.
  ctx->line_width = 3;
  barb_pass(ctx, dir, speed, x, y);
  ctx->fg_color = ctx->bg_color = ctx->fill_fg = ctx->fill_bg = white;
  ctx->line_width = 1;
  GFX_fill_disc(ctx, x, y, 2);
  barb_pass(ctx, dir, speed, x, y);
  *ctx = saved;
}

void mpm_xm_wx_draw_winds(mpm_view* v, GFX_ctx* ctx, uint32_t n) {
  if (!v || !ctx || !mpm_xm_wx_page(v) || !mpm_xm_wx_drawn_in(v, n)) return;
  if (n == WX_WINDS) {
    draw_us_grid(v, ctx);
    return;
  }
  if (n != WX_WINDS_CN) return;
  // Data column for each selectable altitude, -1 where the stations have none. Selection 5 gives
  // column 3: speed at byte 3 of the record and direction at byte 14.
  static const int8_t COLUMN[16] = {-1, -1, 0, 1, 2, 3, -1, 4, -1, 5, -1, 6, 7, -1, 8, -1};
  const uint8_t sel = iop_wyk12_wx_get_sig_qlty();
  if (sel >= 16 || COLUMN[sel] < 0) return;
  mpm_wx_lock lock(n);
  mpm_wx_prod p{};
  if (!lock.held() || !mpm_xm_wx_state(n) || !mpm_xm_wx_valid(n) || !mpm_xm_wx_locate(n, &p) || !p.has(0, 4)) return;
  const uint32_t count = p.u8(3);
  if (uint64_t{count} * STATION < iop_wyk12_wx_get_prod_blk(n, 1)) return;
  const uint32_t col = static_cast<uint32_t>(COLUMN[sel]);
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t rec = p.blk0 + uint64_t{STATION} * i;
    // The count comes from the data, so each station is checked before it is read.
    if (!p.has(rec, STATION)) return;
    const uint8_t spd = p.u8(rec + col), dir = p.u8(rec + 11 + col);
    if (spd == 0xFF || dir == 0xFF) continue;
    int16_t x, y;
    mpm_xm_wx_scrn(v, p.i32(rec + 33), p.i32(rec + 37), &x, &y);
    mpm_xm_wx_draw_barb(dir, v, ctx, spd, x, y);
  }
}

}  // extern "C"
