// The lightning overlay. The plotting walks the sensor's ring from its oldest record, places each
// strike or cell geographically from the record's position (or, on the lightning page without a
// heading or a fix, relative to the own-aircraft symbol) and draws it with the symbol of its age;
// the strikes of the last 20 seconds inside the shown part give the view's strike rate.
#include "mpm_strm.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "geo_cnvt.h"
#include "iop_tcas_intf.h"
#include "mpm_draw.h"
#include "mpm_layers.h"
#include "mpm_mdb_ftr.h"
#include "mpm_ovl.h"
#include "mpm_sty.h"
#include "mpm_sty_ring.h"
#include "mpm_sty_sym.h"
#include "mth_fx.h"
#include "nav_geo.h"
#include "pvt_intf.h"
#include "res_bank.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl_bytes.h"

namespace {

enum : uint32_t {
  CLS_LIGHTNING = 41,
  AGE_MAX = 180000,
  AGE_COUNTED = 20000,
  RECS_MAX = 90,
  SYM_FIRST = 193,
  PAIR_FAILED = 79,
  TXT_LIGHTNING = 2602,
  TXT_CELL = 779,
  TXT_STRIKE = 3941,
  TXT_EMPTY = 2973,
  TXT_MODE = 3936,
  TXT_RATE = 3940,
  RANGE_MIN_MAP = 17,
  RANGE_MIN_PAGE = 1,
  TEST_AREA_RANGE = 1,
  PAIR_MODE_BOX = 78,
  PAIR_RATE_BOX = 81,
};
constexpr float NM25 = 46299.726f;
constexpr float NM200 = 370397.807f;
constexpr float NM400 = 740795.614f;
constexpr double SCIR_PER_RAD = 2147483648.0 / 3.14159265358979323846;

mpm_strm_view g_state[MPM_VIEWS];
mpm_strm_pt g_pts[MPM_STRM_PLOT_MAX];
uint32_t g_npts;

char mode_of(uint32_t cnfg) { return static_cast<char>((cnfg >> 8) & 0xFF); }

bool finite_posn(double lat, double lon) {
  return std::isfinite(lat) && std::isfinite(lon) && std::fabs(lat) <= 1.5707963267948966 &&
         std::fabs(lon) <= 2 * 3.14159265358979323846;
}

int32_t to_scir(double rad) {
  const double s = rad * SCIR_PER_RAD;
  if (s >= 2147483647.0) return 0x7FFFFFFF;
  if (s <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(std::lround(s));
}

// The heading the placement may rely on: the lightning heading, for which the map has no reader
// yet, is taken as available whenever the aircraft's track is.
bool track_ok() {
  float trk = 0.0f;
  return pvt_intf_is_moving() && pvt_intf_get_trk(&trk) && std::fabs(trk) < 9.9e24f;
}

// The view's lightning layer: the maps' lightning overlay switch, or the lightning page, which is
// the lightning layer of its view whether or not the maps' overlay is switched on.
bool layer_on(const mpm_view* v) { return v->lightning_on || v->lightning_page; }

void plot(mpm_view* v, GFX_ctx* c, int32_t x, int32_t y, uint16_t sym, int32_t lat, int32_t lon) {
  const mpm_sym s{sym, BMP_get_xfrm(sym)};
  mpm_draw_sym(c, &s, static_cast<int16_t>(x - v->pan_x + v->dsp_x), static_cast<int16_t>(y - v->pan_y + v->dsp_y));
  if (g_npts < MPM_STRM_PLOT_MAX) g_pts[g_npts++] = {static_cast<int16_t>(x), static_cast<int16_t>(y), sym, lat, lon};
}

// A value line of the status panel: in its font role where it fits between x and 2 pixels inside
// the panel's right edge, else moved left as far as 2 pixels inside the left edge, else in the
// smaller roles 6 and 5 (called with role 7): the larger fonts make the longer texts wider than
// the panel.
void panel_text(GFX_ctx* c, uint32_t role, const char* text, int32_t x, int32_t y, uint16_t colour, int32_t left,
                int32_t right) {
  const uint32_t roles[] = {role, 6, 5};
  const int32_t lo = left + 2, hi = right - 2;
  uint32_t r = role;
  int32_t w = 0;
  for (uint32_t k : roles) {
    r = k;
    w = mpm_ovl_text_width(r, text);
    if (w <= hi - lo) break;
  }
  if (x + w > hi) x = hi - w;
  if (x < lo) x = lo;
  mpm_ovl_text(c, r, text, x, y, colour, 0);
}

// The strike-test area of the sensor's strike test: the ring sector from 15 to 21 nm and from 35
// to 55 degrees right of straight up, outlined from the own-aircraft point.
void draw_strike_test_area(const mpm_view* v, GFX_ctx* c) {
  if (!(v->scale > 0.0f)) return;
  constexpr float NEAR_M = 27779.836f, FAR_M = 38891.77f;
  constexpr double SIN35 = 0.573576, COS35 = 0.819152;   // sin 55 = cos 35 and cos 55 = sin 35
  mpm_scrn_pt o;
  mpm_ownship_pt(v, &o);
  const double rn = NEAR_M / v->scale, rf = FAR_M / v->scale;
  const struct {
    double r, s, k;
  } corner[5] = {{rn, SIN35, COS35}, {rf, SIN35, COS35}, {rf, COS35, SIN35}, {rn, COS35, SIN35}, {rn, SIN35, COS35}};
  int16_t pts[10];
  for (int i = 0; i < 5; ++i) {
    pts[2 * i] = static_cast<int16_t>(o.x + corner[i].r * corner[i].s);
    pts[2 * i + 1] = static_cast<int16_t>(o.y - corner[i].r * corner[i].k);
  }
  const uint16_t fg = c->fg_color, bg = c->bg_color, lm = c->line_mode, fm = c->fill_mode;
  c->bg_color = 9;
  c->fg_color = 16;
  c->line_mode = c->fill_mode = 3;
  GFX_polyline(c, 5, pts, 0);
  c->fg_color = fg, c->bg_color = bg, c->line_mode = lm, c->fill_mode = fm;
}

}  // namespace

extern "C" {

mpm_strm_view* mpm_strm_state(const mpm_view* v) {
  if (!v || v < mpm_view_tbl_g.views || v >= mpm_view_tbl_g.views + MPM_VIEWS) return nullptr;
  return &g_state[v - mpm_view_tbl_g.views];
}

bool mpm_strm_is_failed(uint32_t cnfg) {
  const char st = static_cast<char>(cnfg & 0xFF);
  return st == 'F' || st == 'R' || (mode_of(cnfg) == 'D' && SYS_get_mode() == 1);
}

uint16_t mpm_strm_age_sym(uint32_t age) {
  if (age > AGE_MAX) return 0;
  const uint32_t cls = age > 120000 ? 3 : age > 60000 ? 2 : age > 6000 ? 1 : 0;
  return static_cast<uint16_t>(SYM_FIRST + cls);
}

uint32_t mpm_strm_plotted(const mpm_strm_pt** pts) {
  if (pts) *pts = g_pts;
  return g_npts;
}

void mpm_strm_draw_strikes(mpm_view* v, GFX_ctx* c) {
  g_npts = 0;
  mpm_strm_view* st = mpm_strm_state(v);
  if (!v || !c || !st || !layer_on(v) || !mpm_ftr_class_gate(v, CLS_LIGHTNING)) return;
  const bool page = v->lightning_page != 0;
  const bool heading = track_ok(), fix = pvt_intf_get_fix() > 1;
  if (!page && !(heading && fix)) return;
  st->count = 0;
  st->near25 = 0;
  const uint32_t now = tsk_usr_get_timer();
  uint32_t cnfg = 0;
  if (!iop_strm_intf_get_cnfg(&cnfg)) return;   // no data for this pass
  const char mode = mode_of(cnfg);
  const bool geo = heading && fix;
  const uint8_t ri = v->prj.range_idx;
  const bool range_ok = v->view_kind == 1 ? ri >= RANGE_MIN_PAGE : ri >= RANGE_MIN_MAP;
  const int16_t own_x = static_cast<int16_t>(v->own_pt & 0xFFFF), own_y = static_cast<int16_t>(v->own_pt >> 16);
  uint32_t t = iop_strm_get_oldest_time();
  uint8_t rec[IOP_STRM_REC_SIZE];
  int32_t counted = 0;
  for (uint32_t n = 0; n < RECS_MAX && iop_strm_get_rec_after(t, rec); ++n) {
    t = utl_get_le32(rec + 20);
    const uint8_t items = rec[0];
    double lat = 0, lon = 0;
    memcpy(&lat, rec + 4, 8);
    memcpy(&lon, rec + 12, 8);
    // A record of another process is checked before it is used: no data from a damaged one.
    if (items > MPM_STRM_ITEMS_MAX || !finite_posn(lat, lon)) continue;
    const uint32_t age = now - t;
    const uint16_t sym = mpm_strm_age_sym(age);
    if (!sym) continue;
    for (uint32_t i = 0; i < items; ++i) {
      const uint8_t* it = rec + 24 + 12 * i;
      const uint32_t brg = utl_get_le32(it);
      const float d = static_cast<float>(mode == 'B' || v->sttng_3062 == 1 ? utl_get_le32(it + 8) : utl_get_le32(it + 4));
      if (d < NM25) st->near25 = 1;
      if (!(d <= NM200 || (mode == 'B' && d <= NM400))) continue;
      int32_t x = 0, y = 0, plat = 0, plon = 0;
      if (geo) {
        const double p[2] = {lat, lon};
        double out[2] = {0, 0};
        const float crs = static_cast<float>(brg * (2.0 * 3.14159265358979323846 / 4294967296.0));
        nav_posn_project(p, d, crs, 1, out);
        const mpm_posn sp{to_scir(out[0]), to_scir(out[1])};
        mpm_scrn s{};
        if ((mpm_utl_posn_to_scrn(v, &sp, &s) & 0xF) || !range_ok) continue;
        x = s.x, y = s.y, plat = sp.lat, plon = sp.lon;
      } else {
        int32_t sn = 0, cs = 0;
        mth_fx_sin_cos(static_cast<int32_t>((brg >> 1) - static_cast<uint32_t>(v->prj.rotation)), &sn, &cs);
        const double r = v->scale > 0 ? d / v->scale : 0.0;
        x = v->pan_x + own_x + static_cast<int32_t>(sn / 2147483648.0 * r);
        y = v->pan_y + own_y - static_cast<int32_t>(cs / 2147483648.0 * r);
        x -= v->pan_x, y -= v->pan_y;
        x += v->pan_x, y += v->pan_y;
      }
      if (x > v->pan_x && x < v->pan_x + v->dsp_w && y > v->pan_y && y < v->pan_y + v->dsp_h && age <= AGE_COUNTED)
        ++counted;
      plot(v, c, x, y, sym, plat, plon);
    }
  }
  st->count = counted;
  st->count_range = ri;
  if (mode == 'C' && counted > 0) *st = {0.0f, 0, 0, st->near25, 0};
}

void mpm_strm_rate_step(mpm_view* v) {
  mpm_strm_view* st = mpm_strm_state(v);
  if (!st) return;
  if (v->prj.range_idx != st->reset_range) {
    // The rate restarts from 0 at a new range; strikes the plotting has already counted at the
    // new range (the lightning page counts and shows its rate in one pass) are kept.
    st->rate = 0.0f;
    if (st->count_range != v->prj.range_idx) st->count = 0;
    st->reset_range = v->prj.range_idx;
  }
  const int32_t c = st->count * 3;
  if (c < static_cast<int32_t>(st->rate + 0.5f))
    st->rate = (st->rate - static_cast<float>(c)) * 0.95f + static_cast<float>(c);
  else
    st->rate = static_cast<float>(c);
}

// The lightning page's titled boxes are the lightning box width wide, or as wide as their title
// in the title font needs where it is wider, so that no title reaches out of its box (the mode
// box at the window's left edge would have its title cut there).
constexpr int32_t BOX_TITLE_SIDE = 4;   // the title's filled margin and the panel's bevel, each side

static int16_t pg_box_w(uint32_t title) {
  const char* t = TXT_get_string(static_cast<uint16_t>(title));
  const int32_t need = (t ? mpm_ovl_text_width(6, t) : 0) + 2 * BOX_TITLE_SIDE;
  return static_cast<int16_t>(std::max<int32_t>(mpm_lyt(2), need));
}

void mpm_strm_updt_rate(mpm_view* v) {
  if (v && layer_on(v)) mpm_strm_rate_step(v);
}

void mpm_strm_draw_mode(mpm_view* v, GFX_ctx* c) {
  if (!v || !c || !v->lightning_page || !mpm_ftr_class_gate(v, CLS_LIGHTNING)) return;
  uint32_t cnfg = 0;
  if (!iop_strm_intf_get_cnfg(&cnfg)) return;
  if (mpm_strm_is_failed(cnfg)) {
    mpm_draw_ctr_msg(v, c, TXT_get_string(TXT_LIGHTNING), PAIR_FAILED);
    return;
  }
  const char* text = nullptr;
  switch (mode_of(cnfg)) {
    case 'B': text = "NOISE MONITOR"; break;
    case 'C': text = "STRIKE TEST"; break;
    case 'D': text = "WX DEMO"; break;
    case 'E': text = "PILOT SELF TEST"; break;
    default: return;
  }
  const int32_t x = v->dsp_x + pg_box_w(TXT_MODE) + 5, y = v->dsp_y + mpm_ovl_font_ascent(7) + 1;
  const int32_t w = mpm_ovl_text_width(7, text);
  mpm_ovl_fill_rect(c, x, y - mpm_ovl_font_ascent(7) + 1, w, mpm_ovl_font_height(7), 0);
  mpm_ovl_text(c, 7, text, x, y, 12, 0);
  if (mode_of(cnfg) == 'C' && v->prj.range_idx == TEST_AREA_RANGE) draw_strike_test_area(v, c);
}

void mpm_strm_draw_pg_boxes(mpm_view* v, GFX_ctx* c) {
  if (!v || !c) return;
  uint32_t cnfg = 0;
  const bool have = iop_strm_intf_get_cnfg(&cnfg);
  const int16_t m1 = static_cast<int16_t>(mpm_lyt(1)), mode_w = pg_box_w(TXT_MODE), rate_w = pg_box_w(TXT_RATE);
  const uint32_t val = v->sttng_3062 == 0 ? TXT_CELL : v->sttng_3062 == 1 ? TXT_STRIKE : TXT_EMPTY;
  const int16_t lx = static_cast<int16_t>(v->dsp_x), ty = static_cast<int16_t>(v->dsp_y);
  const int16_t rx = static_cast<int16_t>(v->dsp_x + v->dsp_w - rate_w);
  const char* mode = TXT_get_string(static_cast<uint16_t>(val));
  mpm_draw_titled_box(c, lx, ty, mode_w, m1, TXT_MODE, mode ? mode : "", PAIR_MODE_BOX);
  char rate[16] = "0";
  const char m = mode_of(cnfg);
  if (have && !mpm_strm_is_failed(cnfg) && m != 'B' && m != 'C' && m != 'E') {
    mpm_strm_updt_rate(v);
    const mpm_strm_view* st = mpm_strm_state(v);
    snprintf(rate, sizeof rate, "%i", st ? static_cast<int32_t>(st->rate) : 0);
  }
  mpm_draw_titled_box(c, rx, ty, rate_w, m1, TXT_RATE, rate, PAIR_RATE_BOX);
}

void mpm_strm_draw_pg_rings(mpm_view* v, GFX_ctx* c) {
  if (!v || !c || !v->lightning_page) return;
  static const char* const LBL[5] = {"", "25\x88", "50\x88", "100\x88", "200\x88"};
  const uint8_t ri = v->prj.range_idx;
  const char* lbl = ri >= 1 && ri < 5 ? LBL[ri] : nullptr;   // no label box without a label
  const int32_t cx = v->dsp_x + v->dsp_w / 2;
  const uint16_t lm = c->line_mode, fg = c->fg_color;
  const int16_t pw = c->pen_width, ph = c->pen_height;
  c->line_mode = 2;
  c->fg_color = 16;
  if (v->layout_kind1 == 2) {
    const int32_t cy = v->dsp_y + v->dsp_h * 7 / 8;
    const float outer_m = ri == 2 ? 92599.452f : ri == 3 ? 185198.904f : ri == 4 ? NM200 : NM25;
    if (v->scale > 0.0f)
      mpm_draw_arc_ring(v, c, static_cast<int16_t>(cx), static_cast<int16_t>(cy), static_cast<int16_t>(outer_m / v->scale),
                        static_cast<int16_t>(NM25 / v->scale), lbl, LBL[1]);
  } else {
    const int32_t cy = v->dsp_y + v->dsp_h / 2;
    const int32_t b = v->alt_size == 1 ? v->dsp_w : v->dsp_h;
    const int32_t r = b / 2;
    const int16_t x = static_cast<int16_t>(cx), y = static_cast<int16_t>(cy);
    mpm_draw_rng_ring(c, x, y, static_cast<int16_t>(r), 0, 0);
    mpm_draw_ring_lbl(c, x, y, static_cast<int16_t>(r), lbl);
    if (ri > 1 && ri < 5) {
      mpm_draw_rng_ring(c, x, y, static_cast<int16_t>(b / 4), 0, 0);
      mpm_draw_ring_lbl(c, x, y, static_cast<int16_t>(b / 4), LBL[ri - 1]);
    }
    c->line_mode = 2;
    // Twelve hash marks: at the cardinal points and 30 degrees either side of them.
    c->pen_width = c->pen_height = 2;
    for (int32_t k = 0; k < 12; ++k) {
      const double a = k * 3.14159265358979323846 / 6.0;
      const double sn = std::sin(a), cs = std::cos(a);
      const int16_t pts[4] = {static_cast<int16_t>(cx + (r - b / 12) * sn), static_cast<int16_t>(cy - (r - b / 12) * cs),
                              static_cast<int16_t>(cx + (r + b / 6) * sn), static_cast<int16_t>(cy - (r + b / 6) * cs)};
      GFX_polyline(c, 2, pts, 0);
    }
  }
  c->line_mode = lm, c->fg_color = fg, c->pen_width = pw, c->pen_height = ph;
}

void mpm_strm_draw_panel(mpm_view* v, GFX_ctx* c, uint32_t row) {
  if (!v || !c) return;
  const int32_t m0 = mpm_lyt(0), m3 = mpm_lyt(3), m4 = mpm_lyt(4), m5 = mpm_lyt(5);
  const int32_t right = v->dsp_x + v->dsp_w;
  const bool banner = v->pan_mode && (v->cnfg_flags & 0x200000) && v->ptr_active;
  const int32_t top = v->dsp_y + m0 + 59 * static_cast<int32_t>(row) + (banner && row < 4 ? 69 : 10);
  const int32_t x = right - m3, x0 = right - m4 - 2;
  mpm_draw_title_bar(v, c);
  mpm_draw_panel(c, static_cast<int16_t>(m3), 59, static_cast<int16_t>(x), static_cast<int16_t>(top));
  mpm_ovl_text(c, 6, "STRMSCP", x0, top + 15, 16, 1);
  const int32_t sep = top + 18 + (v->terr.terr_page ? 15 : 0);
  mpm_ovl_line(c, x0 - 36, sep, x0 + m3 - 59, sep, 6);
  uint32_t cnfg = 0;
  const bool have = iop_strm_intf_get_cnfg(&cnfg);
  const mpm_strm_view* st = mpm_strm_state(v);
  if (!have || mpm_strm_is_failed(cnfg)) {
    panel_text(c, 7, "LIGHTNING", x0 - m5, top + 35, 12, x, right);
    panel_text(c, 7, "FAILED", x0 - m5, top + 52, 12, x, right);
    return;
  }
  const char m = mode_of(cnfg);
  if (m == 'A') {
    mpm_ovl_text(c, 6, "MODE", x0 - m5, top + 35, 16, 0);
    panel_text(c, 7, v->sttng_3062 == 1 ? "STRK" : "CELL", x0 + 3, top + 35, 15, x, right);
    if (v->prj.range_idx < 17 && st && st->near25) {
      panel_text(c, 7, "LTNG<25nm", x0 - m5, top + 52, 12, x, right);
    } else {
      char rate[16];
      snprintf(rate, sizeof rate, "%i", st ? static_cast<int32_t>(st->rate) : 0);
      mpm_ovl_text(c, 6, "RATE", x0 - m5, top + 51, 16, 0);
      panel_text(c, 7, rate, x0 + 3, top + 52, 15, x, right);
    }
    return;
  }
  const char* l1 = m == 'B' ? "NOISE" : m == 'C' ? "STRIKE" : m == 'D' ? "WEATHER" : m == 'E' ? "PILOT" : nullptr;
  const char* l2 = m == 'B' ? "MONITOR" : m == 'C' ? "TEST" : m == 'D' ? "DEMO" : m == 'E' ? "SELF TEST" : nullptr;
  if (l1) {
    panel_text(c, 7, l1, x0 - m5, top + 35, 12, x, right);
    panel_text(c, 7, l2, x0 - m5, top + 52, 12, x, right);
  }
}

void mpm_strm_draw_panel_stack(mpm_view* v, GFX_ctx* c) {
  if (!v || !c) return;
  // The lightning status panel in row 0; the data-link weather legends have no drawing yet.
  if (iop_is_unit_type4_cnfgd() && v->lightning_allowed && v->lightning_on)
    mpm_strm_draw_panel(v, c, 0);
}

}  // extern "C"
