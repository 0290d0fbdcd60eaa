// The data-link weather layer: the status bytes of the products as the map reads them, the
// locked access to a product's data, the rules of drawing a product in a view, the three drawing
// passes and the aviation-layer hooks, the highlight, the overlay icons, the product time and
// the receiver status line.
#include "mpm_xm_wx.h"

#include <cstring>

#include "gfx_rmdr.h"
#include "hwm_pvg.h"
#include "iop_wyk12_intf.h"
#include "mpm_mdb_ftr.h"
#include "mpm_ovl.h"
#include "mpm_sty.h"
#include "mpm_utl.h"
#include "prx.h"
#include "res_bank.h"
#include "sys_pvg.h"
#include "tsk_usr.h"
#include "utl.h"

namespace {

enum : uint32_t {
  PAGE_FLAG = 0x8,
  OVL_FLAG = 0x10,
  CLS_LTNG = 46,
  CLS_NEXRAD = 47,
  CLS_CELL_ICON = 48,
  RANGE_LIMIT_MAX = 28,
  CTRL_NEXRAD = 36,
  CTRL_CELL = 45,
  CTRL_LTNG = 59,
  STATUS_LEN = 32,
  STATUS_FONT = 11,
  STATUS_PEN = 12,
  STATUS_PAIR = 79,
};

// Products drawn on a navigation view with the overlay, and their overlay setting.
uint8_t* setting_of(mpm_view* v, uint32_t n) {
  // The returned pointer goes into the view itself, so the caller reads the live setting. A
  // product without an overlay setting gives nullptr, which mpm_xm_wx_ovl_setting treats the same
  // as a setting that is off.
  switch (n) {
    case WX_NEXRAD: return &v->nexrad;
    case WX_LTNG: return &v->dl_lightning;
    case WX_CELL: return &v->cell_move;
    default: return nullptr;
  }
}

uint16_t ctrl_of(uint32_t n) { return n == WX_NEXRAD ? CTRL_NEXRAD : n == WX_LTNG ? CTRL_LTNG : CTRL_CELL; }

// The setting goes off in every open view through the map's own control request.
void switch_off_everywhere(uint32_t n) {
  for (uint32_t i = 0; i < MPM_VIEWS; ++i) {
    if (!mpm_view_tbl_g.in_use[i]) continue;
    // The request block is built anew and zeroed for each view, so nothing one request leaves in
    // it reaches the next.
    uint8_t io[MPM_CTRL_IO_MAX] = {};
    mpm_view_control(ctrl_of(n), mpm_view_tbl_g.views[i].id, io);
  }
}

// Products whose page rule lets the declutter level go down to -2.
bool low_declutter(uint32_t n) {
  return n == WX_NEXRAD || n == WX_CVRG || n == WX_LTNG || n == WX_CELL || n == WX_METAR || n == WX_NEXRAD_CN ||
         n == WX_CVRG_CN || n == WX_METAR_CN;
}

bool metar(uint32_t n) { return n == WX_METAR || n == WX_METAR_CN; }

bool page_range_ok(const mpm_view* v, uint32_t n) {
  // METARs have no range rule. Any other product needs a range index from WX_RANGE_MIN up to its
  // own limit, both included: with a limit of 20, indices 14 to 20 pass, 13 and 21 fail. A limit
  // of 0, which mpm_xm_wx_range_limit gives when the attach fails, lets nothing through.
  if (metar(n)) return true;
  return mpm_xm_wx_range_limit(n) >= v->prj.range_idx && v->prj.range_idx >= WX_RANGE_MIN;
}

// The navigation-overlay gate of a class: class gate, range index and declutter level.
bool ovl_gate(const mpm_view* v, uint8_t cls) {
  return mpm_ftr_class_gate(v, cls) && v->prj.range_idx >= WX_RANGE_MIN && v->declutter >= -2;
}

bool enabled_valid(uint32_t n) { return mpm_xm_wx_enabled(n) && mpm_xm_wx_valid(n); }

// A product that is not shown gets no icon.
void push_icon(uint16_t* icons, uint8_t* count, uint8_t max, uint32_t n) {
  const uint16_t icon = iop_wyk12_get_prod_icon(n);
  // A full list drops further icons silently, so the order of the push_icon calls decides which
  // ones survive.
  if (icon == WX_NO_ICON || !mpm_xm_wx_shown(n) || *count >= max) return;
  icons[(*count)++] = icon;
}

// The weather page's icons, in their order.
void page_icons(const mpm_view* v, uint16_t* icons, uint8_t* count, uint8_t max) {
  static const uint8_t ORDER[] = {16, 15, 14, 13, 11, 12, 9, 6, 5, 4, 2, 3, 0};
  for (uint8_t n : ORDER) {
    if (!mpm_xm_wx_state(n) || !mpm_xm_wx_enabled(n)) continue;
    // WX_AIRMET has no place in ORDER, so the icon of product 6 also appears when only the AIRMET
    // data are valid. State, enabled and shown are still those of product 6.
    const bool valid = mpm_xm_wx_valid(n) || (n == WX_SIGMET && mpm_xm_wx_valid(WX_AIRMET));
    if (!valid || !page_range_ok(v, n)) continue;
    push_icon(icons, count, max, n);
  }
}

}  // namespace

// An unknown product or a reservation that does not return 0 leaves the guard unheld without any
// other signal. Callers must therefore test held() before they locate or read the product.
mpm_wx_lock::mpm_wx_lock(uint32_t n) : smphr_(0), held_(false) {
  if (n >= WX_PRODS) return;
  smphr_ = iop_wyk12_get_prod_id(n);
  held_ = tsk_usr_reserve_smphr(smphr_, WX_LOCK_MS) == 0;
}

mpm_wx_lock::~mpm_wx_lock() {
  // Releasing only what was reserved matters after a timeout, when the semaphore was never
  // obtained by this guard.
  if (held_) tsk_usr_release_smphr(smphr_);
}

extern "C" {

uint8_t mpm_xm_wx_state(uint32_t n) { return n < WX_PRODS ? iop_wyk12_wx_get_type_state(n) : 0; }

uint8_t mpm_xm_wx_range_limit(uint32_t n) {
  if (n >= WX_PRODS || !iop_wyk12_wx_attach()) return 0;
  const uint8_t r = iop_wyk12_wx_get_prod_type(n);
  // Values above the cap are lowered to it, so 35 reads as 28.
  return r > RANGE_LIMIT_MAX ? static_cast<uint8_t>(RANGE_LIMIT_MAX) : r;
}

uint8_t mpm_xm_wx_valid(uint32_t n) { return iop_wyk12_wx_get_prod_byte2(n); }
uint8_t mpm_xm_wx_enabled(uint32_t n) { return iop_wyk12_wx_get_prod_byte16(n); }
uint8_t mpm_xm_wx_shown(uint32_t n) { return iop_wyk12_wx_get_prod_byte17(n); }
bool mpm_xm_wx_online(void) { return iop_get_wyk12_dest_mask() != 0; }

bool mpm_xm_wx_locate(uint32_t n, mpm_wx_prod* p) {
  if (n >= WX_PRODS || !p) return false;
  uint32_t size = 0;
  if (iop_wyk12_get_prod_loc(n, &size) <= 0) return false;
  const uint8_t* d = nullptr;
  if (!iop_wyk12_wx_get_prod_data(n, &d) || !d) return false;
  const uint64_t b0 = iop_wyk12_wx_get_prod_blk(n, 0);
  // Block 1 is given relative to block 0, so its offset is the sum: 4 and 170 become offsets 4 and
  // 174. The sum is 64 bits wide, and both offsets are checked against the size before they are
  // narrowed to 32 bits. *p is written only on success.
  const uint64_t b1 = b0 + iop_wyk12_wx_get_prod_blk(n, 1);
  if (b0 > size || b1 > size) return false;
  *p = mpm_wx_prod{d, size, static_cast<uint32_t>(b0), static_cast<uint32_t>(b1)};
  return true;
}

bool mpm_xm_wx_page(const mpm_view* v) { return v && (v->cnfg_flags2 & PAGE_FLAG); }
bool mpm_xm_wx_ovl(const mpm_view* v) { return v && (v->cnfg_flags2 & OVL_FLAG); }
bool mpm_xm_wx_us_ok(const mpm_view* v) { return v->prj.ctr_lon <= 0; }

bool mpm_xm_wx_ovl_setting(mpm_view* v, uint32_t n) {
  uint8_t* s = setting_of(v, n);
  if (!s || !*s) return false;
  if (mpm_xm_wx_enabled(n)) return true;
  // This query has a side effect: finding a setting on while its product is disabled clears it in
  // every open view. Later calls then normally stop at the test of *s above.
  switch_off_everywhere(n);
  return false;
}

// Weather pages use the product's own range limit and a declutter floor of -2 or -1. Overlay views
// use the view setting and the class gate instead, and never look at the product's limit. A view
// with both flags is judged as a page.
bool mpm_xm_wx_drawn_in(mpm_view* v, uint32_t n) {
  if (mpm_xm_wx_page(v)) {
    if (!page_range_ok(v, n)) return false;
    return v->declutter >= (low_declutter(n) ? -2 : -1);
  }
  if (!mpm_xm_wx_ovl(v)) return false;
  // Everything except lightning and cells hangs on the NEXRAD setting, so coverage and
  // WX_NEXRAD_CN go on and off with it.
  if (!mpm_xm_wx_ovl_setting(v, n == WX_LTNG ? WX_LTNG : n == WX_CELL ? WX_CELL : WX_NEXRAD)) return false;
  const uint8_t cls = n == WX_LTNG ? CLS_LTNG : CLS_NEXRAD;
  if (!ovl_gate(v, cls)) return false;
  // Cells and WX_NEXRAD_CN also depend on product 0 being enabled and valid, not on their own
  // bytes. Lightning and coverage pass without this test.
  if (n == WX_CELL || n == WX_NEXRAD || n == WX_NEXRAD_CN) return enabled_valid(WX_NEXRAD);
  return true;
}

void mpm_xm_wx_init(void) {
  const int16_t none[4] = {-1, -1, -1, -1};
  prx_set_wx_ptr_ids(none);
}

uint32_t mpm_xm_wx_prod_time(uint8_t day, uint8_t hour, uint8_t minute) {
  uint32_t now = 0;
  if (!SYS_get_date_time(&now) || day < 1 || day > 31 || hour >= 24 || minute >= 60) return 0;
  date_type d = utl_secs_to_date(now);
  uint32_t year = d.year, month = d.month;
  // Only the day of the month comes with a product, so the month is taken from the clock. On the
  // first of a month, a day of 28 or more belongs to the month before: at 1 January 2024, day 31
  // becomes 31 December 2023.
  if (day >= 28 && d.day == 1) {
    if (--month == 0) {
      month = 12;
      --year;
    }
  }
  // The date is packed as year, month and day from the high bits down, so 31 December 2023 is
  // 0x07E70C1F. A result of 0 is passed on as unknown; otherwise 06:30 adds 23,400 seconds.
  const uint32_t secs = utl_date_to_secs(year << 16 | month << 8 | day);
  if (secs == 0) return 0;
  return secs + hour * 3600u + minute * 60u;
}

void mpm_xm_wx_draw_under(mpm_view* v, GFX_ctx* ctx) {
  if (mpm_xm_wx_page(v)) {
    // The order is the stacking order: what is drawn later covers what came before, so coverage
    // lies at the bottom and the county symbols on top. Each product is drawn only while its shown
    // byte is set.
    if (mpm_xm_wx_shown(WX_CVRG)) mpm_xm_wx_draw_coverage(v, ctx);
    if (mpm_xm_wx_shown(WX_ECHO)) mpm_xm_wx_draw_echo_tops(v, ctx);
    if (mpm_xm_wx_shown(WX_CLOUD)) mpm_xm_wx_draw_cloud_tops(v, ctx);
    if (mpm_xm_wx_shown(WX_NEXRAD)) mpm_xm_wx_draw_nexrad(v, ctx, WX_NEXRAD);
    if (mpm_xm_wx_shown(WX_NEXRAD_CN)) mpm_xm_wx_draw_nexrad(v, ctx, WX_NEXRAD_CN);
    if (mpm_xm_wx_shown(WX_COUNTY)) mpm_xm_wx_draw_county(v, ctx, 0);
  } else if (mpm_xm_wx_ovl(v)) {
    if (mpm_xm_wx_shown(WX_CVRG)) mpm_xm_wx_draw_coverage(v, ctx);
    if (mpm_xm_wx_shown(WX_NEXRAD)) mpm_xm_wx_draw_nexrad(v, ctx, WX_NEXRAD);
    if (mpm_xm_wx_shown(WX_NEXRAD_CN)) mpm_xm_wx_draw_nexrad(v, ctx, WX_NEXRAD_CN);
  }
}

void mpm_xm_wx_draw_over(mpm_view* v, GFX_ctx* ctx) {
  if (mpm_xm_wx_page(v)) {
    if (mpm_xm_wx_shown(WX_FRZ)) mpm_xm_wx_draw_frz_lvl(v, ctx);
    if (mpm_xm_wx_shown(WX_LTNG)) mpm_xm_wx_draw_ltng(v, ctx);
    if (mpm_xm_wx_shown(WX_CELL)) mpm_xm_wx_draw_cells(v, ctx, 0);
    if (mpm_xm_wx_shown(WX_WINDS)) mpm_xm_wx_draw_winds(v, ctx, WX_WINDS);
    if (mpm_xm_wx_shown(WX_WINDS_CN)) mpm_xm_wx_draw_winds(v, ctx, WX_WINDS_CN);
    if (mpm_xm_wx_shown(WX_AIRMET)) mpm_xm_wx_draw_airmet(v, ctx, 0);
    if (mpm_xm_wx_shown(WX_SIGMET)) mpm_xm_wx_draw_sigmet(v, ctx, 0);
    if (mpm_xm_wx_shown(WX_SFC)) mpm_xm_wx_draw_sfc_anal(v, ctx);
    if (mpm_xm_wx_shown(WX_CYCLONE)) mpm_xm_wx_draw_cyclones(v, ctx);
  } else if (mpm_xm_wx_ovl(v)) {
    // An overlay view gets just these two products in this pass; areas, winds and fronts belong to
    // the weather page.
    if (mpm_xm_wx_shown(WX_LTNG)) mpm_xm_wx_draw_ltng(v, ctx);
    if (mpm_xm_wx_shown(WX_CELL)) mpm_xm_wx_draw_cells(v, ctx, 0);
  }
}

void mpm_xm_wx_draw_top(mpm_view* v, GFX_ctx* ctx) {
  if (mpm_xm_wx_page(v) && mpm_xm_wx_shown(WX_CITY)) mpm_xm_wx_draw_city_fcst(v, ctx);
}

void mpm_xm_wx_draw_apt_items(mpm_view* v, GFX_ctx* ctx) {
  if (mpm_xm_wx_shown(WX_METAR)) mpm_xm_wx_draw_metar(v, ctx, WX_METAR);
  if (mpm_xm_wx_shown(WX_METAR_CN)) mpm_xm_wx_draw_metar(v, ctx, WX_METAR_CN);
}

void mpm_xm_wx_draw_apt_tfr(mpm_view* v, GFX_ctx* ctx) {
  if (mpm_xm_wx_shown(WX_TFR)) mpm_xm_wx_draw_tfr(v, ctx, 0);
}

void mpm_xm_wx_draw_hilite(mpm_view* v, GFX_ctx* ctx) {
  if (!v || !ctx) return;
  // The highlights draw on the composed picture: the view's positions moved by the display
  // origin minus the pan offset.
  const int16_t ox = ctx->org_x, oy = ctx->org_y;
  // With the display at 20 and a pan of 50, the origin moves by -30. The cases below leave the
  // switch with break, not return, because the origin must be put back at the end.
  ctx->org_x = static_cast<int16_t>(ox + v->dsp_x - v->pan_x);
  ctx->org_y = static_cast<int16_t>(oy + v->dsp_y - v->pan_y);
  switch (v->wx_hl_kind) {
    case WX_HL_SIGMET:
    case WX_HL_AIRMET: {
      if (!mpm_xm_wx_page(v)) break;
      char t[40];
      // The SIGMET pointer test serves here only as a yes or no, and its text is dropped. A SIGMET
      // under the pointer takes precedence over an AIRMET. The test also rewrites the view's hit
      // list, and it gives up the product's semaphore before the drawing call reserves it again.
      if (mpm_xm_wx_sigmet_at_ptr(v, t, sizeof t)) {
        if (mpm_xm_wx_shown(WX_SIGMET)) mpm_xm_wx_draw_sigmet(v, ctx, 1);
      } else if (mpm_xm_wx_shown(WX_AIRMET)) {
        mpm_xm_wx_draw_airmet(v, ctx, 1);
      }
      break;
    }
    case WX_HL_TFR:
      if (mpm_xm_wx_shown(WX_TFR)) mpm_xm_wx_draw_tfr(v, ctx, 1);
      break;
    case WX_HL_CELL:
      if (mpm_xm_wx_shown(WX_CELL)) mpm_xm_wx_draw_cells(v, ctx, 1);
      break;
    case WX_HL_COUNTY:
      if (mpm_xm_wx_shown(WX_COUNTY)) mpm_xm_wx_draw_county(v, ctx, 1);
      break;
    default: break;
  }
  ctx->org_x = ox;
  ctx->org_y = oy;
}

void mpm_xm_wx_add_icons(mpm_view* v, uint16_t* icons, uint8_t* count, uint8_t max) {
  if (!v || !icons || !count) return;
  // The overlay flag is tested before the page flag here, the reverse of the drawing passes. The
  // view's settings are read directly, so adding icons never switches a setting off.
  if (mpm_xm_wx_ovl(v) && mpm_xm_wx_online()) {
    if (v->dl_lightning && enabled_valid(WX_LTNG) && ovl_gate(v, CLS_LTNG)) push_icon(icons, count, max, WX_LTNG);
    if (v->nexrad && enabled_valid(WX_NEXRAD) && mpm_xm_wx_valid(WX_CVRG) && ovl_gate(v, CLS_NEXRAD)) {
      // The cell icon is nested in the NEXRAD condition: without NEXRAD and valid coverage there
      // is no cell icon, whatever the cell setting says. It is placed ahead of the NEXRAD icon.
      if (v->cell_move && enabled_valid(WX_CELL) && ovl_gate(v, CLS_CELL_ICON)) push_icon(icons, count, max, WX_CELL);
      push_icon(icons, count, max, WX_NEXRAD);
    }
    return;
  }
  if (mpm_xm_wx_page(v)) page_icons(v, icons, count, max);
}

void mpm_xm_wx_draw_status(mpm_view* v, GFX_ctx* ctx) {
  if (!v || !ctx || !mpm_xm_wx_page(v)) return;
  const uint8_t* s = nullptr;
  if (!iop_wyk12_wx_get_status_text(&s) || !s) return;
  char text[STATUS_LEN];
  memcpy(text, s, STATUS_LEN);
  // The copied status text need not carry a terminator, so the last byte is forced to zero and at
  // most 31 characters remain.
  text[STATUS_LEN - 1] = 0;
  if (HWM_pvg_read_reg(1) != 0 || text[0] == 0) return;
  // Only an exact match is replaced by the fixed message; any other status text is drawn as it was
  // received.
  if (strcmp(text, "RECEIVER FAILURE") == 0) {
    mpm_draw_ctr_msg(v, ctx, "WEATHER DATA LINK", STATUS_PAIR);
    return;
  }
  const uint16_t bg = ctx->bg_color;
  ctx->bg_color = 0;
  const uint8_t* f = FNT_get_fnt_hdr(mpm_fnt_role(STATUS_FONT));
  if (f) {
    const uint16_t fg = ctx->fg_color;
    ctx->fg_color = STATUS_PEN;
    ctx->cur_x = static_cast<int16_t>(v->dsp_x + v->dsp_w / 2);
    ctx->cur_y = static_cast<int16_t>(v->dsp_y + v->dsp_h / 2 + 9);
    GFX_text(ctx, f, text, 0, 1);
    ctx->fg_color = fg;
  }
  ctx->bg_color = bg;
}

void mpm_xm_wx_fill_cell(mpm_view* v, GFX_ctx* ctx, int32_t north, int32_t west, int32_t south, int32_t east,
                         uint16_t colour) {
  // The pixel extents are widened to 64 bits so that moving a corner outwards cannot overflow near
  // the ends of the 32-bit range. The clamp then holds it there: an east edge already at INT32_MAX
  // stays at INT32_MAX.
  const int64_t dlat = v->prj.lat_per_px, dlon = v->prj.lon_per_px;
  auto clamp = [](int64_t a) {
    return static_cast<int32_t>(a > INT32_MAX ? INT32_MAX : a < INT32_MIN ? INT32_MIN : a);
  };
  const mpm_posn sw{clamp(south - dlat), clamp(west - dlon)}, nw{clamp(north + dlat), clamp(west - dlon)};
  const mpm_posn ne{clamp(north + dlat), clamp(east + dlon)}, se{clamp(south - dlat), clamp(east + dlon)};
  mpm_scrn a{}, b{}, c{}, d{};
  mpm_utl_posn_to_scrn(v, &sw, &a);
  mpm_utl_posn_to_scrn(v, &nw, &b);
  mpm_utl_posn_to_scrn(v, &ne, &c);
  mpm_utl_posn_to_scrn(v, &se, &d);
  const uint16_t keep = ctx->fill_fg;
  ctx->fill_fg = colour;
  // Both triangles share the diagonal from the south-west to the north-east corner, so together
  // they cover the whole four-sided cell even when the view is rotated.
  const int16_t t1[6] = {a.x, a.y, b.x, b.y, c.x, c.y};
  const int16_t t2[6] = {a.x, a.y, d.x, d.y, c.x, c.y};
  GFX_triangle(ctx, t1);
  GFX_triangle(ctx, t2);
  ctx->fill_fg = keep;
}

void mpm_xm_wx_edge(mpm_view* v, GFX_ctx* ctx, int32_t lat0, int32_t lon0, int32_t lat1, int32_t lon1) {
  alignas(4) uint8_t buf[64];
  const uint16_t n = 2;
  // The clipper's input has the point count in the first two bytes and the 32-bit latitude and
  // longitude pairs from byte 4. Its result has the count first as well, but 16-bit screen pairs
  // directly behind it at byte 2.
  memcpy(buf, &n, 2);
  memcpy(buf + 4, &lat0, 4);
  memcpy(buf + 8, &lon0, 4);
  memcpy(buf + 12, &lat1, 4);
  memcpy(buf + 16, &lon1, 4);
  const uint8_t* out = mpm_utl_clip_shape(v, buf, sizeof buf, 0, 1);
  uint16_t m = 0;
  if (out) memcpy(&m, out, 2);
  // No result leaves m at 0, so an edge entirely outside the view ends here. The copy below is
  // capped at four points because pts has room for no more.
  if (m < 2) return;
  int16_t pts[8];
  const uint32_t k = m > 4 ? 4 : m;
  memcpy(pts, out + 2, 4 * k);
  GFX_polyline(ctx, static_cast<int32_t>(k), pts, 0);
}

void mpm_xm_wx_scrn(const mpm_view* v, int32_t lat, int32_t lon, int16_t* x, int16_t* y) {
  const mpm_posn p{lat, lon};
  mpm_scrn s{};
  mpm_utl_posn_to_scrn(v, &p, &s);
  *x = s.x;
  *y = s.y;
}

void mpm_xm_wx_text(GFX_ctx* ctx, uint32_t role, const char* text, int32_t x, int32_t y, uint16_t pen, uint8_t centred) {
  const uint8_t* f = FNT_get_fnt_hdr(mpm_fnt_role(role));
  if (!ctx || !f || !text) return;
  const uint16_t fg = ctx->fg_color, bg = ctx->bg_color;
  ctx->fg_color = pen;
  // Without a background the text leaves the map visible between its strokes, and a second text
  // can be laid over a first. Both colours are restored afterwards, but the cursor is not.
  ctx->bg_color = GFX_NONE;
  ctx->cur_x = static_cast<int16_t>(x);
  ctx->cur_y = static_cast<int16_t>(y);
  GFX_text(ctx, f, text, 0, centred ? 1u : 2u);
  ctx->fg_color = fg;
  ctx->bg_color = bg;
}

}  // extern "C"
