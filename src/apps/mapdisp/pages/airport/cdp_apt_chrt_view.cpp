// The chart view that the airport page's chart tabs share: where the chart window, its scroll
// bars, the scale and the chart list lie in each layout and display build, the scroll bars'
// values from the chart task's page rectangle, the zoom and pan that fit a newly chosen chart,
// the selected field across a layout switch, and the scale's section rule and reference length.
#include "cdp_apt_chrt_view.h"

#include <cstdlib>
#include <cstring>

#include "adb_wpt.h"
#include "cdp_fld_scale.h"
#include "cdp_fld_struct.h"
#include "cdp_fld_utl.h"
#include "utl_posn.h"

#include "sys_usr.h"

namespace {

constexpr uint8_t SIZES = 3, TABS = 4;
// STRIP is the width taken off the left edge when the strip is shown. FULL_Y is the top of both
// the window and the vertical bar in full screen.
constexpr int16_t STRIP = 59, FULL_Y = 36, BAR_T = CDP_APT_SCRL_T;
// Eight steps of 0.25 starting at 1.0 make 2.75 the largest zoom a fit can choose.
constexpr int32_t FIT_STEPS = 8;
constexpr double ZOOM_MIN = 1.0, FIT_STEP = 0.25;
// The list has number 3 in the normal layout but 1 in full screen, where the name and city fields
// are absent.
constexpr uint8_t FLD_IDENT = 0, FLD_LIST_FULL = 1, FLD_LIST = 3, FLD_NONE = 0xFF;
constexpr uint8_t SEC_ALL = 1, SEC_PLAN = 3;

// Per build: the normal window, bars and list; the full-screen heights, bars and list.
struct build_lay {
  int16_t norm_w, norm_h, vbar_len, hbar_y, hbar_len;
  uint32_t list_code;
  int16_t list_x, list_y, list_w;
  int16_t full_w[TABS], full_h, full_vbar_len, full_hbar_len;
  uint32_t full_code;
  int16_t full_list_x, full_list_y;
  int16_t scale_w, scale_x, scale_y[TABS];   // normal; the airport tabs' box lies lower
  int16_t full_scale_w, full_scale_x, full_scale_y;
};
constexpr build_lay BUILDS[SIZES] = {
    {574, 672, 678, 672, 580, 0x1026, 604, 182, 250, {859, 858, 858, 858}, 622, 621, 587, 0x1186, 229, 22, 250, 611,
     {257, 257, 573, 573}, 284, 576, 20},
    {479, 676, 680, 676, 483, 0x0826, 503, 152, 226, {735, 734, 734}, 630, 629, 488, 0x0986, 205, 19, 226, 509,
     {215, 215, 604, 629}, 208, 526, 17},
    {479, 704, 708, 704, 483, 0x0826, 503, 152, 226, {735, 734, 734}, 658, 657, 488, 0x0986, 205, 19, 226, 509,
     {215, 215, 629, 629}, 208, 526, 17},
};

}  // namespace

// Returns false and leaves *out as it was on a null pointer or an index out of range. The strip
// moves the window's left edge but not its right one, so the vertical bar stays put. Size 0, tab
// 0, normal layout with strip gives wnd_x 59, wnd_w 574 - 59 = 515, hbar_len 580 - 59 = 521 and
// vbar_x 574.
extern "C" bool cdp_apt_chrt_layout(uint8_t tab, uint8_t size, bool full, bool strip, cdp_apt_chrt_lay* out) {
  if (!out || size >= SIZES || tab >= TABS) return false;
  const build_lay& b = BUILDS[size];
  const int16_t s = strip ? STRIP : 0;
  cdp_apt_chrt_lay& l = *out;
  l.wnd_x = s;
  l.hbar_x = s;
  l.hbar_y = b.hbar_y;
  l.list_w = b.list_w;
  if (full) {
    l.wnd_y = FULL_Y;
    l.wnd_w = static_cast<int16_t>(b.full_w[tab] - s);
    l.wnd_h = b.full_h;
    l.vbar_x = b.full_w[tab];
    l.vbar_y = FULL_Y;
    l.vbar_len = b.full_vbar_len;
    l.hbar_len = static_cast<int16_t>(b.full_hbar_len - s);
    l.list_code = b.full_code;
    l.list_x = b.full_list_x;
    l.list_y = b.full_list_y;
    l.scale_w = b.full_scale_w;
    l.scale_x = b.full_scale_x;
    l.scale_y = b.full_scale_y;
    l.scale_word = 1;
    l.scale_byte = 5;
  } else {
    l.wnd_y = 0;
    l.wnd_w = static_cast<int16_t>(b.norm_w - s);
    l.wnd_h = b.norm_h;
    l.vbar_x = b.norm_w;
    l.vbar_y = 0;
    l.vbar_len = b.vbar_len;
    l.hbar_len = static_cast<int16_t>(b.hbar_len - s);
    l.list_code = b.list_code;
    l.list_x = b.list_x;
    l.list_y = b.list_y;
    l.scale_w = b.scale_w;
    l.scale_x = b.scale_x;
    l.scale_y = b.scale_y[tab];
    l.scale_word = 0;
    l.scale_byte = 0;
  }
  return true;
}

// Turns a page extent into total, visible and first values. With lo 0, hi 1000, vis 600 and pan
// 50, the extent is 1000, the total is made odd at 999, and first is 400 / 2 - 50 = 150. With
// first_by_total the total replaces the extent: 399 / 2 - 50 = 149. An empty extent returns false
// with g untouched.
extern "C" bool cdp_apt_chrt_scrl_val(int32_t lo, int32_t hi, int32_t vis, int32_t pan, bool first_by_total,
                                      cdp_apt_scrl_geom* g, bool* own) {
  if (!g) return false;
  if (own) *own = false;
  const int32_t e = hi - lo;
  if (e == 0) return false;
  int32_t n = e % 2 == 0 ? e - 1 : e;
  int32_t f = std::abs(vis - (first_by_total ? n : e)) / 2 - pan;
  if (f < 0) f = 0;
  // The page fits in the view, so the bar is full length from 0, and *own tells the caller to have
  // cdp_apt_chrt_draw_bar take its other drawing path.
  if (n <= vis) {
    n = vis;
    f = 0;
    if (own) *own = true;
  }
  g->total = static_cast<uint16_t>(n);
  g->vis = static_cast<uint16_t>(vis);
  g->first = static_cast<uint16_t>(f);
  return true;
}

// An upright page is fitted by width, the others by height. A 400 by 600 page in a 574 by 672
// window passes at 1.0 and 1.25 (500 wide) and stops at 1.5 (600), so the zoom is 1.25, the height
// 750 and pan_y 78 / 2 = 39.
extern "C" cdp_apt_chrt_fit cdp_apt_chrt_fit_new(const int32_t* rect, double zoom, int32_t wnd_w, int32_t wnd_h) {
  cdp_apt_chrt_fit out{ZOOM_MIN, 0, 0};
  if (!rect) return out;
  // The negated comparison also catches NaN and values between 0 and 1, which keeps the divisions
  // below well defined.
  if (!(zoom >= ZOOM_MIN)) zoom = ZOOM_MIN;   // a zoom of 0 or less counts as 1.0
  const int32_t x1 = rect[0] < 1 ? 0 : rect[0], y1 = rect[1], x2 = rect[2], y2 = rect[3];
  const int32_t w = static_cast<int32_t>(x2 / zoom) - static_cast<int32_t>(x1 / zoom);
  const int32_t h = y2 - y1;
  const bool upright = w <= h;
  int32_t n = 0;
  for (int32_t i = 0; i < FIT_STEPS; ++i) {
    const double z = ZOOM_MIN + FIT_STEP * i;
    const uint32_t ext = upright ? static_cast<uint32_t>(z * std::abs(w)) : static_cast<uint32_t>(z * std::abs(h));
    const uint32_t room = static_cast<uint32_t>(upright ? wnd_w : wnd_h);
    if (ext > room) break;
    n = i + 1;
  }
  // n counts the steps that fitted, so the last good one is n - 1. When even 1.0 is too large, n
  // is 0 and the zoom stays at 1.0.
  out.zoom = n == 0 ? ZOOM_MIN : ZOOM_MIN + FIT_STEP * (n - 1);
  if (upright) {
    const int32_t tall = static_cast<int32_t>(y2 * out.zoom) - static_cast<int32_t>(y1 * out.zoom);
    out.pan_y = static_cast<int16_t>(std::abs(wnd_h - tall) / 2);
  } else {
    out.pan_x = static_cast<int16_t>(-wnd_w);
  }
  return out;
}

// Going to full screen, the name and city fields have no counterpart, so the selection falls back
// to the identifier and *crsr_on is set. Going back, 1 becomes 3 and the rest become 0. No
// selection stays no selection.
extern "C" uint8_t cdp_apt_chrt_switch_fld(uint8_t fld, bool to_full, bool* crsr_on) {
  if (crsr_on) *crsr_on = false;
  if (fld == FLD_NONE) return FLD_NONE;
  if (to_full) {
    if (fld == FLD_LIST) return FLD_LIST_FULL;
    if (fld != FLD_IDENT && crsr_on) *crsr_on = true;
    return FLD_IDENT;
  }
  return fld == FLD_LIST_FULL ? FLD_LIST : FLD_IDENT;
}

extern "C" bool cdp_apt_chrt_has_scale(uint8_t section) { return section == SEC_ALL || section == SEC_PLAN; }

extern "C" uint16_t cdp_apt_chrt_two_inch(void) { return static_cast<uint16_t>(2 * cdp_get_dspl_ppi().x); }

namespace {
// Packs x in the low and y in the high half. The 16-bit casts keep a negative x from spreading its
// sign into y: (-1, 35) gives 0x0023FFFF.
constexpr uint32_t pos_of(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }
int32_t xy_arg(int32_t x, int32_t y) { return static_cast<int32_t>(uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16); }
}  // namespace

extern "C" void cdp_apt_chrt_draw_bar(cdp_ctx* ctx, const cdp_apt_scrl_geom* g, bool vert, bool own) {
  if (!ctx || !g) return;
  if (own) {
    if (vert)
      cdp_apt_draw_vscrl(ctx, g);
    else
      cdp_apt_draw_hscrl(ctx, g);
    return;
  }
  // A one-entry field list built on the stack: descriptor, position, end mark, in that order.
  struct {
    cdp_fld_hscrl_bar_desc d;
    uint32_t pos;
    uint32_t end;
  } fld = {{g->type, g->w, g->h}, pos_of(g->x, g->y), CDP_FLD_LIST_END};
  cdp_fld_scrl_bar_state st = {g->total, g->vis, g->first};
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = CDP_OP_DRAW;
  cdp_fld_utl_call_fld(ctx, &m, &fld, &st);
}

// Converts two chart points that lie `pixels` apart in y, starting at the airport's position, and
// returns the absolute difference of their first values. The result is -1.0 when there is no
// header or the chart is not georeferenced.
extern "C" double cdp_apt_chrt_scale_val(const cht_chrt_hdr* hdr, uint32_t apt, int16_t pixels, bool geo_ref) {
  if (!hdr || !geo_ref) return -1.0;
  adb_apt_info a;
  adb_apt_get_info(apt, &a);
  int32_t abcd[4];
  cht_intf_posn_words(a.lat, a.lon, abcd);
  int16_t xy[2] = {0, 0};
  cht_intf_get_chrt_posn(hdr, abcd, xy);
  double p[2] = {0, 0}, q[2] = {0, 0};
  cht_intf_get_chrt_conv(hdr, p, xy_arg(xy[0], xy[1]));
  cht_intf_get_chrt_conv(hdr, q, xy_arg(xy[0], xy[1] + pixels));
  return std::abs(q[0] - p[0]);
}

extern "C" void cdp_apt_chrt_draw_scale(cdp_ctx* ctx, const cdp_fld_scale_desc* desc, int16_t x, int16_t y,
                                        cdp_fld_scale_state* st) {
  if (!ctx || !desc || !st) return;
  struct {
    cdp_fld_scale_desc d;
    uint32_t pos;
    uint32_t end;
  } fld = {*desc, pos_of(x, y), CDP_FLD_LIST_END};
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = CDP_OP_DRAW;
  cdp_fld_utl_call_fld(ctx, &m, &fld, st);
}
