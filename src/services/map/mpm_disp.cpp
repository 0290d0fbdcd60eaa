// Markers of a navigation view: the crosshair at the pointer target (drawn whatever the target's
// outcode, the renderer clips it), the wind box in the upper right corner with its arrow and
// speed, the fuel range rings about the aircraft, carried downwind, the map pointer's margins by
// the display's width and the pointer bitmap, and the own-aircraft symbol at the view's anchor,
// turned by the symbol heading.
#include "mpm_disp.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "adb_map.h"
#include "adb_wpt.h"
#include "dbm_smbl.h"
#include "dbm_wpt_ref.h"
#include "mdb_ftr_pos.h"
#include "mpm_lbl_draw.h"
#include "wpt_ident.h"
#include "mpm_avd.h"
#include "mpm_layers.h"
#include "mpm_sty.h"
#include "mpm_ovl.h"
#include "mpm_sty_ring.h"
#include "mpm_sty_sym.h"
#include "mpm_utl.h"
#include "nav_fuel_rng.h"
#include "nav_intf_tst.h"
#include "mth.h"
#include "res_bank.h"
#include "utl_bytes.h"
#include "utl_rpt.h"
#include "nav_intf.h"

namespace {

constexpr float NO_DIR = 1e25f;
constexpr float MS_TO_KT = 1.9438f;
constexpr float ARROW_MIN_KT = 0.447f, FOLLOW_KT = 4.0f, REMEMBER_KT = 6.0f;
constexpr double RAD_TO_DEG = 57.295779513082195;
constexpr uint32_t DEG_TO_WORD = 11930464;
constexpr int32_t NONE = static_cast<int32_t>(0x80000000u);
constexpr double M_TO_SEMI = 107.17318796639678;
// The fuel range rings' styles: the reserve ring and the total-range ring while the reserve is
// ahead, the total-range ring once it is reached.
enum : uint32_t { RING_RESERVE = 'E', RING_TOTAL = 'C', RING_TOTAL_ONLY = 'D' };
enum : int16_t { GAP = 10, ARM = 25, WIDE = 350, NARROW_EXACT = 630, WIDE_MIN = 631 };
enum : uint16_t { WHITE = 16, FRAME = 6, FILL = 5, EDGE = 9 };
enum : uint16_t { ARROW_WIDE = 58, ARROW_NARROW = 59, ARROW_WIDE_DR = 60, ARROW_NARROW_DR = 61 };
// Dead reckoning: the turned symbol goes through a square work bitmap of at most 40 pixels,
// cleared to a colour that the copy leaves out, and carries "DR" over it.
constexpr int32_t DR_SIDE_MAX = 40;
constexpr uint16_t DR_CLEAR = 10, DR_TEXT = 12, DR_OUTLINE = 0;
constexpr uint32_t DR_ROLE_OUTLINE = 9, DR_ROLE_TEXT = 1, LINE_DR_SIZE = 6530;
const char SRC_DISP[] = "mpm_disp";
enum : int32_t { L0 = 0, L1 = 1, L3 = 3, HDR_HEIGHT = 22 };
// The selected item: no item, a map-database feature, no symbol, and its colour pairs.
constexpr uint32_t ITEM_NONE = 0x3FFFF;
constexpr uint16_t SYM_NONE_ID = 0xFFFF;
enum : uint8_t { ITEM_KIND_FTR = 2, ITEM_TEXT_PAIR = 1, ITEM_BOX_PAIR = 0, ITEM_OTHER_TEXT_PAIR = 2, ITEM_OTHER_BOX_PAIR = 31 };

// Own-aircraft bitmaps by symbol index, for other views and for small traffic windows (drawn
// 20 pixels lower there).
constexpr uint16_t OWN_BMP[4] = {66, 68, 70, 0}, OWN_BMP_SMALL[4] = {67, 69, 71, 0};
constexpr uint16_t OWN_NONE = 0xFFFF;
constexpr int16_t SMALL_DROP = 20;
constexpr double SEMI_TO_DEG = 180.0 / 2147483648.0, DEG_TO_RAD = 3.14159265358979323846 / 180.0;
enum : uint8_t { ORIENT_TRK = 1, ORIENT_DTK = 2, ORIENT_HDG = 3 };
// The heading last seen by any view (degrees).
int32_t g_last_hdg;

int32_t semis_to_deg(int32_t a) { return static_cast<int32_t>(std::lround(a * SEMI_TO_DEG)); }

int32_t font_height(const uint8_t* f) { return f ? (f[HDR_HEIGHT] | f[HDR_HEIGHT + 1] << 8) : 0; }

// A ring's displacement by the wind in whole pixels (metres over the view's scale, truncated).
void wind_px(const mpm_view* v, const float* m, int16_t* px) {
  const float k = v->scale > 0.0f ? 1.0f / v->scale : 0.0f;
  for (int i = 0; i < 2; ++i) {
    const float p = m[i] * k;
    px[i] = std::isfinite(p) && std::fabs(p) < 16384.0f ? static_cast<int16_t>(p) : int16_t{0};
  }
}

// A range in metres as a ring radius in whole semicircles.
int32_t ring_radius(float range_m) {
  const double r = static_cast<double>(range_m) * M_TO_SEMI;
  return std::isfinite(r) && r > 0.0 && r < 2147483647.0 ? static_cast<int32_t>(r) : 0;
}

// The ring of the radius about the aircraft's point moved by the displacement, on the canvas that
// shows the view's picture moved into place.
void fuel_ring(mpm_view* v, GFX_ctx* c, const int16_t* d, int32_t radius, uint32_t style) {
  const mpm_scrn own{static_cast<int16_t>(v->own_pt & 0xFFFF), static_cast<int16_t>(v->own_pt >> 16)};
  const mpm_scrn at{static_cast<int16_t>(own.x + d[0]), static_cast<int16_t>(own.y + d[1])};
  mpm_posn ctr{};
  mpm_utl_pix_to_posn(v, &at, &ctr);
  const mpm_geo_circle ring{radius, ctr.lat, ctr.lon};
  const int16_t ox = c->org_x, oy = c->org_y;
  c->org_x = static_cast<int16_t>(ox + v->dsp_x - v->pan_x);
  c->org_y = static_cast<int16_t>(oy + v->dsp_y - v->pan_y);
  mpm_sty_circle_sc(v, c, &ring, style, 0);
  c->org_x = ox, c->org_y = oy;
}

// The duration label of a ring at the aircraft's shown point moved by the displacement.
void fuel_ring_lbl(mpm_view* v, GFX_ctx* c, const int16_t* d, int32_t radius, float seconds) {
  mpm_scrn_pt own{};
  mpm_ownship_pt(v, &own);
  const mpm_scrn at{static_cast<int16_t>(own.x + d[0]), static_cast<int16_t>(own.y + d[1])};
  mpm_draw_dur_lbl(v, c, seconds, &at, radius);
}

bool small_traffic_window(const mpm_view* v) {
  return v->trfc_page && ((v->dsp_w == 217 && v->dsp_h == 217) || (v->dsp_w == 302 && v->dsp_h == 218));
}

void line(GFX_ctx* c, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  c->cur_x = static_cast<int16_t>(x0);
  c->cur_y = static_cast<int16_t>(y0);
  GFX_line_to(c, static_cast<int16_t>(x1), static_cast<int16_t>(y1), 1);
}

// What an item shows: its symbol, its identifier (trailing blanks and underscores dropped), the
// symbol class whose label size its box takes, and whether it is the view's target.
struct item_look {
  uint16_t sym;
  const char* text;
  uint32_t sym_cls;
  bool target;
};

// The item's symbol at its position (semicircles) and its identifier boxed above it; nothing when
// the position lies off the view.
void draw_item_at(mpm_view* v, GFX_ctx* c, const int32_t* p, const item_look& look) {
  const mpm_posn pos{p[0], p[1]};
  mpm_scrn s;
  if (mpm_utl_posn_to_scrn(v, &pos, &s) & 0xF) return;
  const int32_t x = s.x + v->dsp_x - v->pan_x, y = s.y + v->dsp_y - v->pan_y;
  const uint8_t* info = look.sym != SYM_NONE_ID ? BMP_get_info(look.sym) : nullptr;
  if (info) {
    const mpm_sym m{look.sym, BMP_get_xfrm(look.sym)};
    mpm_draw_sym(c, &m, static_cast<int16_t>(x), static_cast<int16_t>(y));
  }
  char text[DBM_WPT_TEXT_SIZE] = {};
  size_t n = strnlen(look.text, sizeof text - 1);
  memcpy(text, look.text, n);
  while (n && (text[n - 1] == ' ' || text[n - 1] == '_')) --n;
  text[n] = 0;
  mpm_lbl_box_rec r{};
  r.flags = 1;
  r.font = mpm_fnt_role(mpm_lbl_text_size(v, mpm_sym_cls_tbl[look.sym_cls].lbl_cls));
  r.ax = static_cast<int16_t>(x);
  r.ay = static_cast<int16_t>(y - ((info ? info[2] : 0) + 2));
  r.draw_box = 1;
  r.text = text;
  r.text_pair = look.target ? ITEM_TEXT_PAIR : ITEM_OTHER_TEXT_PAIR;
  r.box_pair = look.target ? ITEM_BOX_PAIR : ITEM_OTHER_BOX_PAIR;
  mpm_draw_lbl_box(v, c, nullptr, &r);
}

}  // namespace

extern "C" {

float mpm_wind_dir_mem = NO_DIR;

bool mpm_wind_arrow_dir(float kt, float dir, float* shown) {
  const bool none = !(mpm_wind_dir_mem < 9.9e24f);
  if (shown) *shown = kt > FOLLOW_KT || none ? dir : mpm_wind_dir_mem;
  if (kt > REMEMBER_KT || none) mpm_wind_dir_mem = dir;
  return kt >= ARROW_MIN_KT;
}

void mpm_draw_marker(mpm_view* v, GFX_ctx* c) {
  if (!v || !c || v->ptr_tgt[0] == NONE || v->ptr_tgt[1] == NONE) return;
  const mpm_posn p{v->ptr_tgt[0], v->ptr_tgt[1]};
  mpm_scrn s;
  mpm_utl_posn_to_scrn(v, &p, &s);
  const int32_t x = s.x + v->dsp_x - v->pan_x, y = s.y + v->dsp_y - v->pan_y;
  const uint16_t fg = c->fg_color, bg = c->bg_color, mode = c->line_mode;
  c->fg_color = c->bg_color = WHITE;
  c->line_mode = 3;
  line(c, x, y - GAP, x, y - ARM);
  line(c, x, y + GAP, x, y + ARM);
  line(c, x - GAP, y, x - ARM, y);
  line(c, x + GAP, y, x + ARM, y);
  c->fg_color = fg, c->bg_color = bg, c->line_mode = mode;
}

void mpm_set_ptr_margins(mpm_view* v) {
  if (!v) return;
  const int32_t w = v->dsp_w, l0 = mpm_lyt(L0), l3 = mpm_lyt(L3);
  int32_t m[4];
  if (w >= WIDE_MIN) {
    m[0] = w / 30, m[1] = l0, m[2] = l3 + 20, m[3] = 76;
  } else if (w <= WIDE || w == NARROW_EXACT) {
    m[0] = w / 12, m[1] = l0 - 6, m[2] = (2 * l3) / 3 + 20, m[3] = 76;
  } else {
    m[0] = w / 25, m[1] = l0, m[2] = l3 + 20, m[3] = 48;
  }
  if (v->cnfg_flags & 0x200000) m[1] += 59;
  const uint8_t* info = BMP_get_info(v->ptr_sym);
  const GFX_bm* bm = BMP_get_bm_def(v->ptr_sym);
  if (info && bm) {
    const int32_t need[4] = {info[0], info[1], bm->width - info[0], bm->height - info[1]};
    for (int i = 0; i < 4; ++i) m[i] = m[i] < need[i] ? need[i] : m[i];
  }
  for (int i = 0; i < 4; ++i) v->ptr_margin[i] = static_cast<int16_t>(m[i]);
}

uint8_t mpm_sel_asp_style(uint32_t a) {
  adb_sua_rec r;
  adb_sua_get_rec(a, &r);
  const uint8_t s = adb_sua_get_style(r.cls);
  const bool second = r.cls == 25 || s == 1 || s == 3 || s == 6 || s == 7 || s == 8 || s == 10 || s == 11 || s == 13;
  return second ? 53 : 52;
}

void mpm_draw_sel_asp(mpm_view* v, GFX_ctx* c, uint32_t a) {
  if (!v || !c || a == ADB_MAP_NO_ID) return;
  const mpm_scrn ofs{static_cast<int16_t>(c->org_x + v->dsp_x - v->pan_x), static_cast<int16_t>(c->org_y + v->dsp_y - v->pan_y)};
  mpm_avd_draw_airspace(v, c, &ofs, a, 'H');
  mpm_avd_draw_airspace(v, c, &ofs, a, mpm_sel_asp_style(a));
}

void mpm_draw_fuel_rings(mpm_view* v, GFX_ctx* c) {
  nav_fuel_rng f{};
  if (!v || !c || !nav_fuel_range(&f)) return;
  mpm_draw_fuel_rings_of(v, c, &f);
}

void mpm_draw_fuel_rings_of(mpm_view* v, GFX_ctx* c, const nav_fuel_rng* f) {
  if (!v || !c || !f) return;
  // The wind carries the aircraft over the endurance (the fuel over its flow) and over the time
  // to the reserve.
  float m[4];
  mpm_wind_ofs(m, v, f->rsrv_reached, f->fflow, f->fuel);
  int16_t d1[2], d2[2];
  wind_px(v, m, d1);
  wind_px(v, m + 2, d2);
  const uint16_t fg = c->fg_color, bg = c->bg_color, mode = c->line_mode;
  const int32_t total = ring_radius(f->rng_ttl);
  if (!f->rsrv_reached) {
    const int32_t reserve = ring_radius(f->rng_rsrv);
    fuel_ring(v, c, d2, reserve, RING_RESERVE);
    fuel_ring(v, c, d1, total, RING_TOTAL);
    fuel_ring_lbl(v, c, d2, reserve, f->time_rsrv);
  } else {
    fuel_ring(v, c, d1, total, RING_TOTAL_ONLY);
    fuel_ring_lbl(v, c, d1, total, f->endurance);
  }
  c->fg_color = fg, c->bg_color = bg, c->line_mode = mode;
}

void mpm_draw_wind_box(mpm_view* v, GFX_ctx* c) {
  uint8_t rec[NAV_WIND_SIZE] = {};
  if (!v || !c || !NAV_get_wind(rec) || !rec[0]) return;
  float dir, spd;
  memcpy(&dir, rec + 4, 4);
  memcpy(&spd, rec + 8, 4);
  if (!std::isfinite(dir) || !std::isfinite(spd)) return;
  const int32_t W = v->dsp_w, X = v->dsp_x, Y = v->dsp_y;
  const bool wide = W > WIDE;
  const int16_t bw = wide ? 81 : 69, bh = wide ? 28 : 22;
  int32_t x, y = Y;
  if (wide)
    x = X + W - mpm_lyt(L3) - 81;
  else if (small_traffic_window(v))
    x = X + W - 69, y = Y + mpm_lyt(L0) - 6;
  else
    x = X + W - mpm_lyt(L3) - 53;
  if (v->lightning_page) y += mpm_lyt(L1);
  const uint16_t fg = c->fg_color, bg = c->bg_color, fill = c->fill_mode, ffg = c->fill_fg, fbg = c->fill_bg;
  // The frame, its inner face and the shadow edges.
  c->fg_color = c->bg_color = c->fill_fg = c->fill_bg = FRAME;
  c->fill_mode = 3;
  GFX_rectangle(c, static_cast<int16_t>(x), static_cast<int16_t>(y), bw, bh, 1);
  c->bg_color = EDGE, c->fg_color = WHITE, c->fill_fg = c->fill_bg = FILL;
  GFX_rectangle(c, static_cast<int16_t>(x + 1), static_cast<int16_t>(y + 1), static_cast<int16_t>(bw - 3),
                static_cast<int16_t>(bh - 3), 3);
  c->fg_color = EDGE;
  line(c, x, y + bh - 1, x + bw - 1, y + bh - 1);
  line(c, x + bw - 1, y + bh - 1, x + bw - 1, y - 1);
  const float kt = spd * MS_TO_KT;
  float shown = dir;
  int32_t arrow_w = 0;
  if (mpm_wind_arrow_dir(kt, dir, &shown)) {
    int32_t deg = 180 - static_cast<int32_t>(shown * -RAD_TO_DEG);
    deg += v->orient_eff ? 720 - static_cast<int32_t>(v->prj.rot_deg) : 360;
    const bool dr = nav_intf_get_aux_flag() != 0;
    const uint16_t id = wide ? (dr ? ARROW_WIDE_DR : ARROW_WIDE) : (dr ? ARROW_NARROW_DR : ARROW_NARROW);
    const GFX_bm* bm = BMP_get_bm_def(id);
    if (bm) {
      const uint32_t word = static_cast<uint32_t>(deg) * DEG_TO_WORD;
      int16_t size = 0, margins[2] = {0, 0};
      uint8_t mirror = 0;
      mpm_rot_size(bm, static_cast<int16_t>(deg % 360), word, &size, &mirror, margins);
      const int16_t s = bm->width < bm->height ? bm->width : bm->height;
      arrow_w = s;
      const uint16_t* keep = c->cmap;
      c->cmap = BMP_get_xfrm(id);
      GFX_blt_bm_xfrm(c, bm, 0, 0, s, s, static_cast<int16_t>(x + size / 2 - 8 + c->org_x),
                      static_cast<int16_t>(y + 1 + c->org_y), mirror, static_cast<uint16_t>((word + 0x1FFFFFE0u) >> 16));
      c->cmap = keep;
    }
  }
  char text[16];
  snprintf(text, sizeof text, "%3.0f%c", static_cast<double>(kt), 131);
  const uint8_t* font = FNT_get_fnt_hdr(mpm_fnt_role(wide ? 7 : 6));
  if (font) {
    const int32_t tx = arrow_w ? x + arrow_w + (wide ? 51 : 45) : x + (wide ? 75 : 63);
    c->fill_mode = 3;
    c->fg_color = nav_intf_get_aux_flag() != 0 ? DR_TEXT : uint16_t{WHITE};
    c->bg_color = GFX_NONE;
    c->cur_x = static_cast<int16_t>(tx);
    c->cur_y = static_cast<int16_t>(y + bh - font_height(font) / 2);
    GFX_text(c, font, text, 0, 0);
  }
  c->fg_color = fg, c->bg_color = bg, c->fill_mode = fill, c->fill_fg = ffg, c->fill_bg = fbg;
}

void mpm_draw_item(mpm_view* v, GFX_ctx* c, uint8_t kind, uint32_t id) {
  if (!v || !c || id == ITEM_NONE) return;
  // A map feature has no waypoint id: it is drawn from its whole reference (mpm_draw_sel_item).
  if (kind == ITEM_KIND_FTR) return;
  int32_t p[2] = {NONE, 0};
  adb_wpt_get_posn_int(id, p);
  if (p[0] == NONE) return;
  char text[8] = {};
  adb_wpt_get_ident(id, text);
  const item_look look{dbm_smbl_get_wpt_smbl(id, v->prj.rot_deg), text, mpm_avd_sym_class(id), id == v->tgt_wpt};
  draw_item_at(v, c, p, look);
}

void mpm_draw_sel_item(mpm_view* v, const uint8_t* ref, GFX_ctx* c) {
  if (!v || !c || !ref) return;
  if (ref[0] != ITEM_KIND_FTR) {
    mpm_draw_item(v, c, ref[0], utl_get_le32(ref + DBM_WPT_REF_AT) & ITEM_NONE);
    return;
  }
  int32_t p[2];
  if (!mdb_ftr_get_pos(ref, p)) return;
  uint16_t sym = DBM_WPT_NO_SMBL;
  dbm_wpt_get_smbl(ref, v->prj.rot_deg, &sym);
  char text[DBM_WPT_TEXT_SIZE] = {};
  dbm_wpt_get_ident(ref, text);
  const bool target = v->tgt_kind == ITEM_KIND_FTR && memcmp(ref, v->tgt_rec, sizeof v->tgt_rec) == 0;
  // A feature has no waypoint class: its label takes the size of the class of no waypoint.
  const item_look look{sym, text, mpm_avd_sym_class(ITEM_NONE), target};
  draw_item_at(v, c, p, look);
}

int32_t mpm_sym_heading(mpm_view* v) {
  if (!v || v->view_kind == 1) return 0;
  int32_t a = 0;
  const bool hdg = mpm_utl_heading(&a);
  int32_t t = 0;
  const bool trk = mpm_utl_moving_track(&t);
  int32_t deg = 0;
  if (hdg) {
    deg = g_last_hdg = semis_to_deg(a);
  } else if (trk) {
    deg = semis_to_deg(t);
  } else {
    deg = v->view_kind == 2 || v->view_kind == 3 ? 0 : g_last_hdg;
  }
  // The symbol turns against the map where the map turns with something else than it shows.
  const int32_t rot = -int32_t{v->prj.rot_deg};
  if (v->orient == ORIENT_TRK || v->orient == ORIENT_DTK) {
    if (!v->north_up_forced) deg -= rot;
  } else if (v->orient == ORIENT_HDG) {
    const uint8_t rte_state = v->rte_sel[0];
    if ((!hdg && trk) || (hdg && v->pan_mode) || (hdg && v->ptr_active && (rte_state == 1 || rte_state == 2)))
      deg -= rot;
    else if (hdg && !v->north_up_forced)
      deg = 0;
  }
  deg %= 360;
  if (deg > 180) deg -= 360;
  if (deg < -180) deg += 360;
  return deg < 0 ? deg + 360 : deg;
}

}  // extern "C"

namespace {

// The symbol in dead-reckoning mode: turned into the work bitmap, copied without its cleared
// colour, and "DR" written over its middle, first as an outline, then in yellow.
void draw_own_acft_dr(GFX_ctx* c, const GFX_bm* bm, uint16_t id, const int16_t* margins, int16_t size, uint8_t mirror,
                      uint16_t turn, int16_t x, int16_t y) {
  const int32_t side = bm->height;
  if (side > DR_SIDE_MAX) {
    UTL_rpt_err(SRC_DISP, LINE_DR_SIZE, UTL_RPT_FATAL, nullptr);
    return;
  }
  static uint8_t work_px[DR_SIDE_MAX * DR_SIDE_MAX];
  memset(work_px, DR_CLEAR, sizeof work_px);
  GFX_bm work{};
  work.pixels = work_px;
  work.width = work.height = static_cast<int16_t>(side);
  work.bpp = 8;
  work.stride = static_cast<uint16_t>(side);
  GFX_ctx wc{};
  GFX_init_ctx(&wc, &work, 0);
  wc.cmap = BMP_get_xfrm(id);
  const int16_t n = size < side ? size : static_cast<int16_t>(side);
  GFX_blt_bm_xfrm(&wc, bm, margins[0], margins[1], n, n, 0, 0, mirror, turn);
  static uint16_t skip_clear[256];
  memcpy(skip_clear, mpm_sty_identity(), sizeof skip_clear);
  skip_clear[DR_CLEAR] = GFX_NONE;
  const uint16_t* keep = c->cmap;
  c->cmap = skip_clear;
  GFX_blt_bm(c, &work, 0, 0, x, y, static_cast<int16_t>(side), static_cast<int16_t>(side));
  c->cmap = keep;
  const uint16_t fg = c->fg_color, bg = c->bg_color;
  const int16_t cx = static_cast<int16_t>(x - c->org_x + side / 2), cy = static_cast<int16_t>(y - c->org_y + side / 2);
  const uint32_t roles[2] = {DR_ROLE_OUTLINE, DR_ROLE_TEXT};
  const uint16_t pens[2] = {DR_OUTLINE, DR_TEXT};
  for (int k = 0; k < 2; ++k) {
    const uint8_t* font = FNT_get_fnt_hdr(mpm_fnt_role(roles[k]));
    if (!font) continue;
    c->bg_color = GFX_NONE;
    c->fg_color = pens[k];
    GFX_xypt(c, cx, static_cast<int16_t>(cy + font_height(font) / 2));
    GFX_text(c, font, "DR", 0, 1);
  }
  c->fg_color = fg, c->bg_color = bg;
}

}  // namespace

extern "C" {

void mpm_draw_own_acft(mpm_view* v, GFX_ctx* c, uint8_t sym_idx, int32_t angle) {
  if (!v || !c || sym_idx > 3) return;
  const bool small = small_traffic_window(v);
  const uint16_t id = (small ? OWN_BMP_SMALL : OWN_BMP)[sym_idx];
  if (id == OWN_NONE) return;
  const GFX_bm* bm = BMP_get_bm_def(id);
  if (!bm) return;
  angle %= 360;
  if (angle < 0) angle += 360;
  const uint32_t word = static_cast<uint32_t>(angle) * DEG_TO_WORD;
  int16_t size = 0, margins[2] = {0, 0};
  uint8_t mirror = 0;
  mpm_rot_size(bm, static_cast<int16_t>(angle), word, &size, &mirror, margins);
  // The bitmap's reference point stays on the anchor as it turns.
  const double a3 = mth_round_mult_i(angle, 3) * DEG_TO_RAD;
  const uint8_t* info = BMP_get_info(id);
  const int32_t h = size / 2, g = info ? info[1] : 0;
  const int32_t dx = static_cast<int32_t>((g - h) * std::sin(a3)), dy = static_cast<int32_t>((h - g) * std::cos(a3));
  const int32_t ax = v->anchor_x, ay = v->anchor_y + (small ? SMALL_DROP : 0);
  const uint16_t turn = static_cast<uint16_t>((word + 0x1FFFFFE0u) >> 16);
  const int16_t x = static_cast<int16_t>(ax + dx - h + c->org_x), y = static_cast<int16_t>(ay + dy - h + c->org_y);
  if (nav_intf_get_aux_flag() != 0) {
    draw_own_acft_dr(c, bm, id, margins, size, mirror, turn, x, y);
    return;
  }
  const uint16_t* keep = c->cmap;
  c->cmap = BMP_get_xfrm(id);
  // A strip of frames turned from 0 to 45 degrees: the frame for the angle, at the margin the
  // rotated size gives, is drawn turned by quarter turns and mirrored by the transform word.
  GFX_blt_bm_xfrm(c, bm, margins[0], margins[1], size, size, x, y, mirror, turn);
  c->cmap = keep;
}

}  // extern "C"
