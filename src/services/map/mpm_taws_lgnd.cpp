// The terrain legends and the terrain-awareness annunciations: the status box at the bottom
// right of a view, the centred message of the terrain page, the legend of the relative colours,
// the elevation legend with its "ELEV" box and altitude scale, and the shaded title bar above the
// top-right boxes.
#include <cstdio>
#include <cstring>

#include "hwm_pvg.h"
#include "mpm_draw.h"
#include "mpm_layers.h"
#include "mpm_mdb_ftr.h"
#include "mpm_notify.h"
#include "mpm_ovl.h"
#include "mpm_ramp.h"
#include "mpm_sty.h"
#include "prx.h"
#include "prx_taws_intf.h"
#include "res_bank.h"
#include "sys_usr.h"

namespace {

// STATUS_H is both the height of the status box and the distance by which the legends move up to
// clear it. LGND_ROWS sizes the boundary, label and colour tables, which must stay in step.
enum : uint32_t {
  NOTIFY_TERR = 4,
  CLS_RELIEF = 9,
  CLS_AWARE = 10,
  STATUS_H = 28,
  ROLE_STATUS = 7,
  ROLE_LGND = 6,
  TXT_TAWS_FAIL = 4033,
  TXT_TAWS_TEST = 4036,
  TXT_TERR_FAIL = 4054,
  TXT_TERRAIN = 4055,
  TXT_TERR_TEST = 4056,
  TXT_DATA = 1070,
  TXT_NO_DATA = 2923,
  PAIR_MSG = 79,
  PAIR_LGND = 77,
  LGND_ROWS = 12,
  REL_LBL_GAP = 2,
};
constexpr float FT_PER_M = 3.2808f;

// The legend boundaries in feet, bottom row first.
constexpr int16_t BOUNDS[LGND_ROWS] = {-2000, -1000, 0, 1000, 2000, 3000, 5000, 7000, 9000, 12000, 20000, 28000};
// Each label names the lower boundary of its row, so the bottom row has none. The feet labels get
// an extra "0" drawn beside them, except for the empty one and "Sea".
const char* const LBL_FT[LGND_ROWS] = {"", "-1 ", "Sea", " 1 ", " 2 ", " 3 ", " 5 ", " 7 ", " 9 ", "12 ", "20 ", "28 "};
const char* const LBL_M[LGND_ROWS] = {"", "-305", " Sea", " 305", " 610", " 914", "1524", "2134", "2743", "3658", "6096", "8535"};

// Alert state at the last status draw, shared by all views, so a change is noticed once and not
// once per view.
uint8_t g_last_state = 1;
// Copied from the elevation ramp by mpm_taws_bld_legend_colors. A later change of the ramp reaches
// the legend only when that runs again.
uint8_t g_lgnd_clr[LGND_ROWS];

int32_t right(const mpm_view* v) { return v->dsp_x + v->dsp_w; }
int32_t bottom(const mpm_view* v) { return v->dsp_y + v->dsp_h; }
// The comparisons also turn away NaN and infinities, since each of those fails at least one of
// them.
bool gps_ok() { return mpm_gps_alt_valid != 0 && mpm_gps_alt < 9.9e24f && mpm_gps_alt > -9.9e24f; }

struct status_look {
  const char* text;
  uint16_t fill, colour;
};

// Picks text, fill and text colour for an alert state; cls 2 selects the TAWS wording. State 1 has
// no text and leaves an empty box, state 4 reads "PULL UP" only for cls 2, and states without a
// case, such as 0, 6 and 8, show as failures.
status_look look_of(uint8_t state, uint8_t cls) {
  const bool full = cls == 2;
  switch (state) {
    case 1: return {nullptr, 5, 0};
    case 2: return {full ? "TAWS INHB" : "TER INHB", 16, 0};
    case 3: return {"TERRAIN", 12, 0};
    case 4: return full ? status_look{"PULL UP", 10, 16} : status_look{"TERRAIN", 12, 0};
    case 5: return {full ? "TAWS N/A" : "TER N/A", 16, 0};
    case 7: return {full ? "TAWS TEST" : "TER TEST", 16, 0};
    default: return {full ? "TAWS FAIL" : "TER FAIL", 10, 16};
  }
}

// Entering or leaving 6 or 7 counts, but for 8 only entering does: 1 to 8 notifies, 8 to 1 does
// not. Ordinary alert changes such as 1 to 3 never do.
bool notifies(uint8_t from, uint8_t to) {
  if (from == to) return false;
  return from == 7 || to == 7 || from == 6 || to == 6 || to == 8;
}

}  // namespace

extern "C" {

// Starting from state 1 means a first draw in that state raises no notification, while a first
// draw in a failure or test state does.
void mpm_taws_lgnd_init(void) { g_last_state = 1; }

void mpm_taws_bld_legend_colors(void) {
  // A row takes the ramp colour at its lower boundary: 1000 ft becomes 304 m, to which the ramp's
  // base is added. The mask keeps the index within 0 to 32767.
  for (uint32_t i = 0; i < LGND_ROWS; ++i)
    g_lgnd_clr[i] = mpm_ramp_elev_clr[(static_cast<int32_t>(BOUNDS[i] * 0.3048037f) + MPM_RAMP_ELEV_BASE) & 0x7FFF];
}

// Besides drawing the box, this detects state changes, so the notification depends on some view
// calling it.
void mpm_taws_draw_status(GFX_ctx* c, mpm_view* v) {
  if (!c || !v) return;
  const uint8_t state = prx_taws_intf_get_alrt(nullptr, nullptr);
  const status_look l = look_of(state, prx_taws_intf_get_byte301());
  const int32_t m8 = mpm_lyt(8);
  const int32_t x = right(v) - m8, y = bottom(v) - mpm_lyt(18) - STATUS_H;
  mpm_draw_panel(c, static_cast<int16_t>(m8), STATUS_H, static_cast<int16_t>(x), static_cast<int16_t>(y));
  mpm_ovl_fill_rect(c, x + 2, y + 2, m8 - 5, 23, l.fill);
  if (l.text) mpm_ovl_text(c, ROLE_STATUS, l.text, x + m8 / 2, y + mpm_ovl_font_ascent(ROLE_STATUS) + 3, l.colour, 1);
  // The first view drawn after a change notifies and asks for its own redraw. The new state is
  // stored only afterwards, since the comparison needs the old one.
  if (notifies(g_last_state, state)) {
    mpm_notify_evnt(NOTIFY_TERR);
    mpm_rqst_redraw(0, v);
  }
  g_last_state = state;
}

// For cls 1 and 2 only failure and test states produce a message, and a missing GPS altitude
// suppresses it. For cls 0 a missing altitude is itself reported, ahead of missing terrain data.
// Other classes show nothing.
void mpm_taws_draw_ctr_msg(mpm_view* v, GFX_ctx* c) {
  if (!v || !c) return;
  const uint8_t cls = prx_taws_intf_get_byte301();
  const char* text = nullptr;
  if (cls == 1 || cls == 2) {
    if (!gps_ok()) return;
    const uint8_t st = prx_taws_intf_get_alrt(nullptr, nullptr);
    if (prx_rgn_all_valid() && !(st == 6 || st == 7 || st == 8)) return;
    if (st == 7) text = TXT_get_string(cls == 2 ? TXT_TAWS_TEST : TXT_TERR_TEST);
    else if (st == 6 || st == 8) text = TXT_get_string(cls == 2 ? TXT_TAWS_FAIL : TXT_TERR_FAIL);
    // Databases not all ready without a failure or test: nothing to say.
  } else if (cls == 0) {
    if (!gps_ok()) {
      mpm_draw_ctr_msg(v, c, TXT_get_string(TXT_DATA), PAIR_MSG);
      return;
    }
    if (!prx_rgn_is_valid_10()) text = TXT_get_string(TXT_NO_DATA);
  }
  if (!text) return;
  const mpm_clr_pair p = mpm_sty_pair(PAIR_MSG);
  const int32_t cx = v->dsp_x + v->dsp_w / 2, cy = v->dsp_y + v->dsp_h / 2 + 9;
  const int32_t w = mpm_ovl_text_width(11, text), h = mpm_ovl_font_height(11);
  // cy is the text baseline, so the backing starts one ascent higher; it extends one pixel past
  // the text on either side.
  mpm_ovl_fill_rect(c, cx - w / 2 - 1, cy - mpm_ovl_font_ascent(11) + 1, w + 2, h, p.first);
  mpm_ovl_text(c, 11, text, cx, cy, p.second, 1);
}

void mpm_taws_draw_rel_legend(mpm_view* v, GFX_ctx* c) {
  if (!v || !c) return;
  const uint8_t cls = prx_taws_intf_get_byte301();
  // Comes before the gates below, so the status box appears even when the colour legend is off.
  if (cls == 1 || cls == 2) mpm_taws_draw_status(c, v);
  if (!mpm_ftr_class_gate(v, CLS_AWARE) || !mpm_taws_is_active(v)) return;
  const int32_t m6 = mpm_lyt(6), m7 = mpm_lyt(7), m8 = mpm_lyt(8), m18 = mpm_lyt(18);
  const int32_t asc = mpm_ovl_font_ascent(ROLE_LGND);
  // The legend stacks on top of the status box when there is one.
  const int32_t bot = bottom(v) - (cls == 1 || cls == 2 ? int32_t{STATUS_H} : 0);
  // Three colour rows and the title, plus 16 pixels: 6 below the rows and 10 between the title's
  // baseline and the top row.
  const int32_t h = 3 * m6 + asc + 16;
  const int32_t x = right(v) - m8, y = bot - m18 - h;
  mpm_draw_panel(c, static_cast<int16_t>(m8), static_cast<int16_t>(h), static_cast<int16_t>(x), static_cast<int16_t>(y));
  const mpm_clr_pair p = mpm_sty_pair(PAIR_LGND);
  mpm_ovl_text(c, ROLE_LGND, TXT_get_string(TXT_TERRAIN), x + m8 / 2, y + asc + 3, p.second, 1);
  mpm_ovl_line(c, x + 3, y + asc + 6, x + m8 - 4, y + asc + 6, 6);
  // Bottom row first. A label sits at the lower edge of its row, so "-1000" marks the step from
  // colour 0 to 12 and " -100" the step from 12 to 10.
  static const uint16_t ROW_CLR[3] = {0, 12, 10};
  static const char* const ROW_LBL[3] = {nullptr, "-1000\x80", " -100\x80"};
  const int32_t bx = x + m8 - m7 - 6;
  for (int32_t i = 0; i < 3; ++i) {
    const int32_t top = bot - m6 * (i + 1) - m18 - 6;
    mpm_ovl_fill_rect(c, bx, top, m7, m6, ROW_CLR[i]);
    if (ROW_LBL[i])
      mpm_ovl_text(c, ROLE_LGND, ROW_LBL[i], mpm_taws_rel_lbl_x(x + mpm_lyt(3) / 2 + 20, bx, ROW_LBL[i]),
                   top + m6 + 4, p.second, 1);
  }
  // Top of the uppermost row. The four lines that follow frame all three rows, two pixels outside
  // them.
  const int32_t top3 = bot - m6 * 3 - m18 - 6;
  mpm_ovl_line(c, bx - 2, top3 - 2, bx + m7 + 1, top3 - 2, 16);
  mpm_ovl_line(c, bx - 2, top3 + 3 * m6 + 1, bx + m7 + 1, top3 + 3 * m6 + 1, 16);
  mpm_ovl_line(c, bx - 2, top3 - 2, bx - 2, top3 + 3 * m6 + 1, 16);
  mpm_ovl_line(c, bx + m7 + 1, top3 - 2, bx + m7 + 1, top3 + 3 * m6 + 1, 16);
}

// Takes the wanted text centre and moves it left just far enough to clear the outline, never
// right. With bar_x 100 the text may end at 96; a 41 pixel text centred on 80 would end at 101, so
// the centre becomes 75.
int32_t mpm_taws_rel_lbl_x(int32_t x, int32_t bar_x, const char* text) {
  if (!text) return x;
  // The outline stands two pixels left of the bars; the text ends a blank column short of it.
  const int32_t w = mpm_ovl_text_width(ROLE_LGND, text), last = bar_x - 2 - REL_LBL_GAP;
  const int32_t right_end = x + (w + 1) / 2;
  return right_end > last ? x - (right_end - last) : x;
}

// Converts feet to pixels above the bottom of the scale. Rows are equally high though their bands
// differ, so placement is linear only within a row: with 10 pixel rows, 4000 ft is halfway through
// the 3000 to 5000 band and gives 55.
int32_t mpm_taws_scale_place(float feet, int32_t row_h) {
  // Written as a negation so that NaN lands at the bottom together with values under -2000 ft.
  if (!(feet >= BOUNDS[0])) return 0;
  if (feet >= BOUNDS[LGND_ROWS - 1]) {
    // The top row has no upper boundary, so it is spread over 2000 ft and capped: with 10 pixel
    // rows, 29000 ft gives 115 and anything from 30000 ft gives 120.
    float f = (feet - BOUNDS[LGND_ROWS - 1]) / 2000.0f;
    if (f > 1.0f) f = 1.0f;
    return static_cast<int32_t>((LGND_ROWS - 1) * row_h + f * row_h);
  }
  for (int32_t i = 1; i < static_cast<int32_t>(LGND_ROWS); ++i) {
    if (feet < BOUNDS[i]) {
      const float f = (feet - BOUNDS[i - 1]) / static_cast<float>(BOUNDS[i] - BOUNDS[i - 1]);
      return static_cast<int32_t>((i - 1) * row_h + f * row_h);
    }
  }
  return (LGND_ROWS - 1) * row_h;
}

void mpm_taws_draw_legend(mpm_view* v, GFX_ctx* c) {
  if (!v || !c || !mpm_ftr_class_gate(v, CLS_RELIEF) || !prx_rgn_is_valid_10()) return;
  const uint8_t cls = prx_taws_intf_get_byte301();
  const int32_t m3 = mpm_lyt(3), m6 = mpm_lyt(6), m9 = mpm_lyt(9), m10 = mpm_lyt(10), m11 = mpm_lyt(11);
  const int32_t m18 = mpm_lyt(18);
  int32_t ax = right(v), ay = bottom(v);
  if (v->terr.terr_allowed && v->terr.terr_on && (v->cnfg_flags & 0x80000000u) && mpm_ftr_class_gate(v, CLS_AWARE)) {
    // Makes room for the relative legend, which occupies the same corner, and then for the status
    // box beneath it.
    ay -= 3 * m6 + 30;
    if (cls == 1 || cls == 2) ay -= STATUS_H;
  }
  const bool metres = SYS_get_alt_units() == MPM_UNITS_M;
  // The colour scale.
  const int32_t px = ax - m3, py = ay - m18 - m10;
  mpm_draw_panel2(c, static_cast<int16_t>(m11), static_cast<int16_t>(m10), static_cast<int16_t>(px), static_cast<int16_t>(py));
  // Three pixels above the panel's bottom edge. The altitude scale computes the same level as
  // sbot, so its marks line up with these rows.
  const int32_t base = ay - m18 - 3;
  for (int32_t i = 0; i < static_cast<int32_t>(LGND_ROWS); ++i) {
    const int32_t top = base - m9 * (i + 1);
    mpm_ovl_fill_rect(c, px + 2, top, m11 - 5, m9, g_lgnd_clr[i]);
    if (i > 0) mpm_ovl_line(c, px + 2, top + m9, px + m11 - 4, top + m9, 0);
    const char* lbl = metres ? LBL_M[i] : LBL_FT[i];
    const int32_t lx = px + m11 / 2, ly = top + 2 + mpm_ovl_font_ascent(1);
    // The label is drawn first in colour 0 with font 9, then in colour 16 with font 1 on top, so
    // the order matters. The small zero is done the same way.
    mpm_ovl_text(c, 9, lbl, lx, ly, 0, 1);
    mpm_ovl_text(c, 1, lbl, lx, ly, 16, 1);
    if (!metres && i != 0 && i != 2) {
      mpm_ovl_text(c, 8, "0", px + m11 / 2 + 2 * mpm_lyt(13) - 10, ly - 2, 0, 0);
      mpm_ovl_text(c, 0, "0", px + m11 / 2 + 2 * mpm_lyt(13) - 10, ly - 2, 16, 0);
    }
  }
  // The "ELEV" box with the highest and lowest painted elevation.
  int16_t hi = 0, lo = 0;
  mpm_taws_painted(v, &hi, &lo);
  const bool switches = (v->cnfg_flags2 & 0x3) == 0x3 && v->terr.sttng_3069 && v->terr.sttng_3070;
  // A highest value below the lowest counts as no range, which hides this box and also the bracket
  // at the end of the function.
  if (switches && hi >= lo) {
    const int32_t top = ay - m18 - m10 - 59, left = ax - m3;
    mpm_draw_panel(c, static_cast<int16_t>(m3), 59, static_cast<int16_t>(left), static_cast<int16_t>(top));
    char title[16];
    snprintf(title, sizeof title, "ELEV (%c)", metres ? '\x87' : '\x80');
    const int32_t tx = ax - mpm_lyt(4) - 2;
    mpm_ovl_text(c, 6, title, tx, top + 15, 16, 1);
    mpm_ovl_line(c, left + 3, top + 19, ax - 4, top + 19, 6);
    mpm_ovl_text(c, 6, "MAX", tx - mpm_lyt(5), top + 36, 16, 0);
    mpm_ovl_text(c, 6, "MIN", tx - mpm_lyt(5), top + 52, 16, 0);
    char val[16];
    // The elevations are in metres; the conversion to feet drops the fraction, so 1000 m shows as
    // 3280.
    snprintf(val, sizeof val, "%i", metres ? hi : static_cast<int32_t>(hi * FT_PER_M));
    mpm_ovl_text(c, 7, val, ax - 5, top + 36, 15, 2);
    snprintf(val, sizeof val, "%i", metres ? lo : static_cast<int32_t>(lo * FT_PER_M));
    mpm_ovl_text(c, 7, val, ax - 5, top + 52, 15, 2);
  }
  // The altitude scale left of the colour scale.
  const int32_t sy = ay - m18 - m10;
  const int32_t scx = px - 24;
  mpm_draw_panel2(c, 24, static_cast<int16_t>(m10), static_cast<int16_t>(scx), static_cast<int16_t>(sy));
  const int32_t sbot = sy + m10 - 3;
  if (gps_ok()) {
    tdb_elev_pt pt{};
    const uint32_t e = mpm_taws_get_elev(&pt, v->ptr_lat, v->ptr_lon);
    if (e != MPM_TAWS_NO_ELEV) {
      // The low 16 bits hold signed metres, so the cast must come before the conversion: 0xFF9C is
      // -100 m and becomes -328 ft.
      const float tft = static_cast<float>(static_cast<int32_t>(static_cast<int16_t>(e) * FT_PER_M));
      const int32_t y = sbot - mpm_taws_scale_place(tft, m9);
      const float d = tft - mpm_gps_alt * FT_PER_M;
      // d is terrain minus aircraft altitude in feet. Terrain at 2000 ft under an aircraft at 2500
      // ft gives -500 and colour 12; from -100 up it is 10, and at -1001 or lower 17.
      const uint16_t clr = d <= -1001.0f ? 17 : d < -100.0f ? 12 : 10;
      mpm_ovl_line(c, scx + 2, y, scx + 21, y, clr);
      mpm_ovl_fill_rect(c, scx + 2, y + 2, 19, sbot - (y + 2), clr);
    }
    // Drawn after the terrain fill so that the aircraft's line stays visible over it, and also
    // when no terrain elevation was found.
    const int32_t ya = sbot - mpm_taws_scale_place(mpm_gps_alt * FT_PER_M, m9);
    mpm_ovl_line(c, scx + 2, ya, scx + 21, ya, 16);
  }
  if (switches && hi >= lo) {
    const int32_t yh = sbot - mpm_taws_scale_place(hi * FT_PER_M, m9);
    const int32_t yl = sbot - mpm_taws_scale_place(lo * FT_PER_M, m9);
    const int32_t end = static_cast<int32_t>(0.19f * m11) + 5;
    // Four x, y pairs forming a bracket: in from the colour scale at the highest elevation, down
    // its left edge, and back out at the lowest.
    const int16_t pts[8] = {static_cast<int16_t>(px + end), static_cast<int16_t>(yh), static_cast<int16_t>(px),
                            static_cast<int16_t>(yh), static_cast<int16_t>(px), static_cast<int16_t>(yl),
                            static_cast<int16_t>(px + end + 1), static_cast<int16_t>(yl)};
    mpm_sty_polyline(c, 4, pts, 75, 0);
  }
}

// Draws ten one-pixel lines whose greys peak at the fifth and fall to 32 at the last, which gives
// the bar a rounded look, then closes both ends with vertical lines.
void mpm_draw_title_bar(mpm_view* v, GFX_ctx* c) {
  if (!v || !c) return;
  static const uint8_t GREYS[10] = {128, 180, 180, 220, 255, 220, 180, 180, 128, 32};
  const int32_t w = v->orient_eff == 4 ? mpm_lyt(2) : mpm_lyt(3);
  // The bar moves down 59 pixels when pan mode and the configuration flag are both set.
  const int32_t r = right(v), y0 = v->dsp_y + mpm_lyt(0) + ((v->pan_mode && (v->cnfg_flags & 0x200000)) ? 59 : 0);
  for (int32_t i = 0; i < 10; ++i) {
    const uint8_t g = GREYS[i];
    mpm_ovl_line(c, r - w, y0 + i, r, y0 + i, HWM_pvg_get_color(g, g, g));
  }
  mpm_ovl_line(c, r - w, y0, r - w, y0 + 9, 6);
  mpm_ovl_line(c, r, y0, r, y0 + 9, 5);
}

}  // extern "C"
