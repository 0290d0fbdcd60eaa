// The traffic overlay. Targets come from the traffic system's block, most important first; each
// is placed geographically from the block's reference or by bearing and range around the
// own-aircraft point, drawn with the symbol of its threat class and tagged with its relative
// altitude, trend and flight identification. Banners tell the data's age and the system's state.
#include "mpm_tcas.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "iohub_cnfg_unit_intf.h"
#include "iohub_dru_intf.h"
#include "iop_tcas_intf.h"
#include "hwm_pvg.h"
#include "iop_utl.h"
#include "map_snsr.h"
#include "map_svc_rgn.h"
#include "mpm_draw.h"
#include "mpm_layers.h"
#include "mpm_mdb_ftr.h"
#include "mpm_nrst.h"
#include "mpm_ovl.h"
#include "mpm_sty.h"
#include "mpm_sty_ring.h"
#include "mpm_sty_sym.h"
#include "mth_q15.h"
#include "nav_intf.h"
#include "nav_map_rgn.h"
#include "pvt_intf.h"
#include "reg_pvg.h"
#include "res_bank.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl_bin_ang.h"
#include "utl_bytes.h"
#include "utl_posn.h"

namespace {

enum : uint32_t {
  CLS_TRFC = 43,
  CLS_TAGS = 44,
  TA = 1,
  PROX = 3,
  OTHER = 0,
  BOOT_MS = 60000,
  MODE_CHG_MS = 2000,
  BNR_W = 115,
  SMALL_OFS = 20,
  // Squared pixel distance within which a pointer picks a target. The test is strict, so 19 pixels
  // (361) hits and 20 pixels (400) misses.
  PICK_D2 = 392,
  TXT_TA = 4001,
  TXT_PA = 3122,
  TXT_TRFC = 4162,
  TXT_SQK = 2,
  TXT_NO_BOX = 2973,
  TAG_TNA_MUTE = 9106,
};
constexpr float NM_M = 1851.989f;
constexpr float GATE_M = 304.8037f;

// State carried from one call to the next. mode_chg and chg_ms belong together: the time means
// something only while the flag is set. sys_state is the value last read by mpm_tcas_init or
// mpm_tcas_is_avail, so the range limits and the drawing follow that reading, not a fresh one.
struct tcas_state {
  uint8_t sys_state;
  uint8_t unit;
  uint8_t watch;
  uint8_t mode;
  uint8_t mode_chg;
  uint32_t chg_ms;
  int16_t hdg_ofst;
  uint8_t gnd_gate;
  uint8_t ta_off_scale;
};
tcas_state g;

// Shared copy of the traffic block, refilled by every read_blk call. Target indexes kept
// elsewhere, such as mpm_tcas_drawn::idx, refer to this buffer.
uint8_t g_blk[IOP_TCAS_REC_SIZE];
mpm_tcas_drawn g_drawn[MPM_TCAS_TRGTS];
uint32_t g_ndrawn;
char g_bnr_text[MPM_TCAS_BNR_MAX][32];
const char* g_bnrs[MPM_TCAS_BNR_MAX];
uint32_t g_nbnrs;
const char* g_ctr_text;

// The index is not checked here; callers keep it below the count in byte 1, which read_blk has
// limited to MPM_TCAS_TRGTS.
const uint8_t* trgt(const uint8_t* blk, uint32_t i) { return blk + MPM_TCAS_TRGTS_AT + MPM_TCAS_TRGT_SIZE * i; }
int16_t i16_at(const uint8_t* p, uint32_t at) { return static_cast<int16_t>(utl_get_le16(p + at)); }
bool page(const mpm_view* v) { return v->trfc_page != 0 || v->view_kind == 3; }
// Recognised by exact window size, so a new small layout must be added here to get the small
// symbols, fonts and ring offset.
bool small_win(const mpm_view* v) {
  return v->trfc_page && ((v->dsp_w == 217 && v->dsp_h == 217) || (v->dsp_w == 302 && v->dsp_h == 218));
}
// The small window's circle is moved down by this amount and its radius cut by the same amount. At
// 217 by 217 the radius is 108 - 20 = 88 and the centre lies 128 below the top, so the circle ends
// at 216, still inside the window.
int32_t small_ofs(const mpm_view* v) { return small_win(v) ? int32_t{SMALL_OFS} : 0; }
int32_t basis(const mpm_view* v) { return v->alt_size == 1 ? v->dsp_w : v->dsp_h; }

// The traffic page can place targets by bearing and range alone, so it needs no position fix; the
// map views do.
bool shown(const mpm_view* v) { return v->trfc_allowed && (page(v) || pvt_intf_get_fix() > 1); }

// The block's data checked as the other task's output: counts and classes in range.
bool read_blk() {
  if (!iop_tcas_get_trfc_blk(g_blk)) return false;
  return g_blk[1] <= MPM_TCAS_TRGTS;
}

// The aircraft heading with magnetic variation (semicircles), false without a heading source.
bool hdg_avail(int32_t* h = nullptr) {
  int32_t x = 0;
  const bool ok = iop_ahrs_get_hdg_scir(1, &x);
  if (h) *h = x;
  return ok;
}

// Trailing blanks and zero bytes are cut, so an identification of nothing but blanks becomes an
// empty string, which the callers test with id[0] to leave it out.
void fmt_ident(const uint8_t* t, char out[9]) {
  memcpy(out, t + 32, 8);
  out[8] = 0;
  for (int i = 7; i >= 0 && (out[i] == ' ' || out[i] == 0); --i) out[i] = 0;
}

// dir matters for a TA only and selects the directional symbol. The other variants depend on the
// page and on its small window.
uint16_t symbol_of(const mpm_view* v, const uint8_t* t, bool dir) {
  const bool s = small_win(v), pg = page(v);
  switch (t[5]) {
    case TA:
      if (dir) return s ? 184 : 183;
      return pg ? (s ? 179 : 178) : 177;
    case PROX: return pg ? (s ? 176 : 175) : 174;
    default: {
      // Written as a negated comparison so that a NaN speed counts as standing still, as does a
      // speed whose valid byte is 0.
      const bool still = t[9] == 0 || !(std::fabs(*reinterpret_cast<const float*>(t + 28)) > 0.0f);
      if (t[1] == 1 && still) return pg && s ? 188 : 187;
      return pg ? (s ? 182 : 181) : 180;
    }
  }
}

// An angle in radians as whole degrees 0..359.
int32_t whole_deg(double a) {
  // Floor comes before the remainder so that negative angles round the same way as positive ones:
  // -0.5 rad is -28.6 degrees, floors to -29 and returns 331.
  int32_t d = static_cast<int32_t>(std::floor(a * 57.29577951308232)) % 360;
  return d < 0 ? d + 360 : d;
}

bool g_geo;           // the traffic of the pass is geo-referenced
uint8_t g_src_mode;   // the traffic source mode of the pass

struct trgt_pen {
  uint16_t fill;
  uint32_t style;
};
trgt_pen pen_of(uint8_t cls) {
  if (cls == TA) return {12, 89};
  if (cls == PROX) return {16, 88};
  return {0, 87};
}

// A filled and outlined shape of n points (closed by the outline).
void vector_shape(GFX_ctx* c, const int16_t* pts, int32_t n, uint16_t fill, uint32_t style) {
  const uint16_t fm = c->fill_mode, ffg = c->fill_fg, fbg = c->fill_bg, fg = c->fg_color;
  c->fill_mode = 3;
  c->fill_fg = c->fill_bg = fill;
  uint8_t work[72];
  GFX_fill_polygon(c, n, pts, sizeof work, work);
  int16_t ring[2 * 6];
  for (int32_t i = 0; i < 2 * n && i < 10; ++i) ring[i] = pts[i];
  ring[2 * n] = pts[0], ring[2 * n + 1] = pts[1];
  c->fg_color = 0;
  mpm_sty_polyline(c, n + 1, ring, style, 0);
  c->fill_mode = fm, c->fill_fg = ffg, c->fill_bg = fbg, c->fg_color = fg;
}

// Point at distance u from the centre in the direction a, a 16-bit binary angle where 65536 is a
// full turn. Angle 0 points up the screen and angles grow clockwise, hence the minus sign in
// polar_y, as screen y grows downwards.
int16_t polar_x(int32_t x, int32_t u, uint16_t a) { return static_cast<int16_t>(x + (u * mth_sin_q15(a)) / 32768); }
int16_t polar_y(int32_t y, int32_t u, uint16_t a) { return static_cast<int16_t>(y - (u * mth_cos_q15(a)) / 32768); }

// The vector symbols: the diamond of ground vehicles and the arrowhead along the track.
bool draw_vector(mpm_view* v, GFX_ctx* c, const uint8_t* t, uint16_t sym, int32_t x, int32_t y) {
  const bool vehicle = t[1] == 1 && t[3] >= 17 && t[3] <= 21 && t[5] != TA;
  // Copied bytewise because the float lies inside a byte record. The finite test keeps a NaN or
  // infinite speed from counting as movement.
  float gs = 0.0f;
  memcpy(&gs, t + 28, 4);
  const bool moving = t[9] && std::isfinite(gs) && gs != 0.0f;
  if (!vehicle && !(g_src_mode == 2 && moving)) return false;
  const uint16_t ground = HWM_pvg_get_color(192, 128, 0);
  if (vehicle) {
    const GFX_bm* bm = BMP_get_bm_def(sym);
    // The diamond's half diagonal follows the bitmap it replaces: five less than its width, or 5
    // when there is no bitmap.
    const int32_t w = (bm ? bm->width : 10) - 5;
    const int16_t pts[8] = {static_cast<int16_t>(x), static_cast<int16_t>(y - w), static_cast<int16_t>(x + w),
                            static_cast<int16_t>(y), static_cast<int16_t>(x), static_cast<int16_t>(y + w),
                            static_cast<int16_t>(x - w), static_cast<int16_t>(y)};
    vector_shape(c, pts, 4, ground, 86);
    return true;
  }
  if (t[2] == 1 && t[5] != TA) return false;   // the rotated symbol 185
  const bool on_gnd = t[1] == 1;
  const int32_t u = on_gnd ? (page(v) ? 20 : 17) : (sym == 175 || sym == 178) ? 20 : (sym == 180 || sym == 181) ? 14 : 17;
  // Track minus map rotation, both as 16-bit binary angles; only the top half of the 32-bit
  // rotation is used. Unsigned wrap gives the modulo: a track of 0x1000 with a rotation of 0x2000
  // yields 0xF000, which is 22.5 degrees left of up.
  const uint16_t a = static_cast<uint16_t>(utl_get_le16(t + 14) - static_cast<uint16_t>(static_cast<uint32_t>(v->prj.rotation) >> 16));
  const int16_t tx = polar_x(x, u, a), ty = polar_y(y, u, a);
  // Arrowhead in outline order: tip, right wing, notch, left wing. 25486 is 140 degrees as a
  // binary angle, so the wings point back from the tip. The notch lies behind the centre by a
  // third of the tip's distance: with u = 18 pointing up, the tip is 18 above the centre and the
  // notch 6 below.
  const int16_t pts[8] = {tx, ty, polar_x(x, u, static_cast<uint16_t>(a + 25486)), polar_y(y, u, static_cast<uint16_t>(a + 25486)),
                          static_cast<int16_t>(x - (tx - x) / 3), static_cast<int16_t>(y - (ty - y) / 3),
                          polar_x(x, u, static_cast<uint16_t>(a - 25486)), polar_y(y, u, static_cast<uint16_t>(a - 25486))};
  const trgt_pen p = pen_of(t[5]);
  vector_shape(c, pts, 4, on_gnd ? ground : p.fill, on_gnd ? 86 : p.style);
  return true;
}

// The track line of a geo-referenced target.
void track_line(mpm_view* v, GFX_ctx* c, const uint8_t* t, int32_t x, int32_t y) {
  float gs = 0.0f;
  memcpy(&gs, t + 28, 4);
  // System state 4 gives every target of a geo-referenced pass a line. In other states the target
  // needs t[1] equal to 2, t[2] equal to 0 and a valid, finite, non-zero speed.
  if (!g_geo || !(g.sys_state == 4 || (t[2] == 0 && t[1] == 2 && t[9] && std::isfinite(gs) && gs != 0.0f))) return;
  const uint16_t a = static_cast<uint16_t>(utl_get_le16(t + 14) - static_cast<uint16_t>(static_cast<uint32_t>(v->prj.rotation) >> 16));
  const int16_t pts[4] = {static_cast<int16_t>(x), static_cast<int16_t>(y), polar_x(x, 80, a), polar_y(y, 80, a)};
  const int16_t pw = c->pen_width, ph = c->pen_height;
  const uint16_t lm = c->line_mode, fg = c->fg_color;
  c->pen_width = c->pen_height = 2;
  c->line_mode = 2;
  c->fg_color = 0;   // the outline colour of every class
  GFX_polyline(c, 2, pts, 0);
  c->pen_width = pw, c->pen_height = ph, c->line_mode = lm, c->fg_color = fg;
}

// dir: the direction in whole degrees of a directional symbol, -1 for none.
void draw_trgt(mpm_view* v, GFX_ctx* c, uint32_t idx, int32_t x, int32_t y, int32_t dir, bool tags) {
  const uint8_t* t = trgt(g_blk, idx);
  uint16_t sym = symbol_of(v, t, dir >= 0);
  if (sym == 183 || sym == 184) {
    mpm_draw_rot_sym(dir, c, sym, static_cast<int16_t>(x), static_cast<int16_t>(y));
  } else if (!draw_vector(v, c, t, sym, x, y)) {
    const mpm_sym s{sym, BMP_get_xfrm(sym)};
    mpm_draw_sym(c, &s, static_cast<int16_t>(x), static_cast<int16_t>(y));
  }
  track_line(v, c, t, x, y);
  // From here on the plain TA symbol stands in for the directional one, so the tag offsets come
  // from the plain bitmap's size and the drawn list holds the plain number.
  if (sym == 183 || sym == 184) sym = page(v) ? (small_win(v) ? 179 : 178) : 177;
  mpm_tcas_drawn d{};
  d.idx = static_cast<uint8_t>(idx);
  d.sym = sym;
  d.x = static_cast<int16_t>(x), d.y = static_cast<int16_t>(y);
  if (tags && t[6]) {
    const GFX_bm* bm = BMP_get_bm_def(sym);
    const int32_t w = bm ? bm->width : 0, h = bm ? bm->height : 0;
    const uint8_t trend = t[4];
    if (trend == 1 || trend == 2) {
      // The trend arrow is 189 or 190, and a TA takes the one two higher: trend 2 on a TA gives
      // 192.
      const uint16_t a = static_cast<uint16_t>((trend == 1 ? 189 : 190) + (t[5] == TA ? 2 : 0));
      const mpm_sym as{a, BMP_get_xfrm(a)};
      mpm_draw_sym(c, &as, static_cast<int16_t>(x + w / 2 + 2), static_cast<int16_t>(y - h / 2 + 1));
    }
    mpm_tcas_alt_tag(i16_at(t, 18), d.tag, &d.tag_below);
    // Font 14 itself on the traffic page's full window, not a role.
    const uint32_t role = page(v) ? (small_win(v) ? 5 : MPM_OVL_FONT_NO | 14) : 6;
    const int32_t fh = mpm_ovl_font_height(role);
    // The tag goes on the side where the other aircraft is: below the symbol for lower traffic,
    // above it otherwise. The identification then goes one font height further out, so it does not
    // cover the tag.
    const int32_t ty = d.tag_below ? y + h + 4 + (page(v) ? 12 : 9) : y - (h + 4 - 2);
    mpm_ovl_text(c, role, d.tag, x - 2, ty, 16, 1);
    char id[9];
    fmt_ident(t, id);
    if (id[0]) mpm_ovl_text(c, page(v) && small_win(v) ? 5 : 6, id, x - 2, d.tag_below ? ty + fh : ty - fh, 16, 1);
  }
  if (g_ndrawn < MPM_TCAS_TRGTS) g_drawn[g_ndrawn++] = d;
}

// Adds a row to the stack that grows upwards from the window's bottom edge, so the first banner
// added is the lowest. The row is drawn even when the text list is already full; the list only
// serves mpm_tcas_last_bnrs, and its copies are cut to 31 characters.
void add_bnr(mpm_view* v, GFX_ctx* c, const char* text, uint32_t* row) {
  if (g_nbnrs < MPM_TCAS_BNR_MAX) {
    snprintf(g_bnr_text[g_nbnrs], sizeof g_bnr_text[0], "%s", text);
    g_bnrs[g_nbnrs] = g_bnr_text[g_nbnrs];
    ++g_nbnrs;
  }
  const int32_t rh = mpm_lyt(0);
  ++*row;
  const int32_t top = v->dsp_y + v->dsp_h - static_cast<int32_t>(*row) * rh;
  const int32_t x = v->dsp_x;
  mpm_draw_panel(c, BNR_W, static_cast<int16_t>(rh), static_cast<int16_t>(x), static_cast<int16_t>(top));
  const int32_t base = top + rh / 2 + mpm_ovl_font_ascent(6) / 2;
  // Drawn twice: first in colour 0, shifted one pixel left and down as a shadow, then in colour 12
  // on top. The order must stay.
  mpm_ovl_text(c, 6, text, x + BNR_W / 2 - 1, base + 1, 0, 1);
  mpm_ovl_text(c, 6, text, x + BNR_W / 2, base, 12, 1);
}

// The font of a status box's text: the box's own, or the small window's where the text would
// reach over the box's bevelled edge ("UNRESTRICTED" in the page's large box).
uint32_t box_font(int32_t role, const char* t, int32_t box_w) {
  constexpr int32_t EDGE = 3, SMALL_ROLE = 5;
  return mpm_ovl_text_width(static_cast<uint32_t>(role), t) <= box_w - 2 * EDGE ? static_cast<uint32_t>(role)
                                                                                 : static_cast<uint32_t>(SMALL_ROLE);
}

void ctr_text(mpm_view* v, GFX_ctx* c, uint16_t id, uint16_t colour, bool seventh) {
  const char* t = TXT_get_string(id);
  g_ctr_text = t;
  if (!t) return;
  const int32_t x = v->dsp_x + v->dsp_w / 2;
  const int32_t y = seventh ? v->dsp_y + v->dsp_h / 7 : v->dsp_y + v->dsp_h / 2 + 9;
  const int32_t w = mpm_ovl_text_width(11, t);
  // Clears a box one pixel wider than the text on each side, so rings and symbols underneath do
  // not show through the letters.
  mpm_ovl_fill_rect(c, x - w / 2 - 1, y - mpm_ovl_font_ascent(11) + 1, w + 2, mpm_ovl_font_height(11), 0);
  mpm_ovl_text(c, 11, t, x, y, colour, 1);
}

}  // namespace

extern "C" {

void mpm_tcas_init(mpm_view* v) {
  g = {};
  g.sys_state = iop_tcas_get_sys_state();
  g.unit = iohub_cnfg_is_unit_grp_cnctd() ? 1 : 0;
  g.watch = iop_trfc_get_byte();
  // Seeding the mode here keeps the first mpm_tcas_chk_mode_chg call from reporting a change
  // merely because g was zero.
  g.mode = iop_trfc_intf_get_mode();
  if (v) v->trfc_allowed = 0;
  mpm_tcas_updt_gnd_gate();
  mpm_rot_scratch_init(BMP_get_bm_def(183));
}

// Available means that the selected source mode and the system state fit together: mode 2 with
// state 5, mode 1 with state 4, mode 0 with states 0 to 3. The call also refreshes g.sys_state, so
// the state-dependent code after it works with the current value.
bool mpm_tcas_is_avail(void) {
  const uint8_t m = iop_trfc_intf_get_mode(), s = iop_tcas_get_sys_state();
  g.sys_state = s;
  return (m == 2 && s == 5) || (m == 1 && s == 4) || (m == 0 && s <= 3);
}

// While traffic is available this is the system's own status. Otherwise it is 8, or 1 for the
// first two seconds after a mode change, so the no-data texts hold back while the new source
// starts.
uint8_t mpm_tcas_state_code(bool page_boxes) {
  if (mpm_tcas_is_avail()) {
    g.mode_chg = 0;
    return iop_tcas_get_status();
  }
  uint8_t c = 8;
  if (g.mode_chg) c = tsk_usr_get_timer() - g.chg_ms < MODE_CHG_MS ? 1 : 8;
  // Only the status-box path ends an expired change period; the banner path leaves the flag set
  // and gets 8 from the elapsed time.
  if (page_boxes && c == 8) g.mode_chg = 0;
  return c;
}

bool mpm_tcas_chk_mode_chg(void) {
  if (!g.watch) return false;
  const uint8_t m = iop_trfc_intf_get_mode();
  if (m == g.mode) return false;
  g.mode = m;
  g.mode_chg = 1;
  g.chg_ms = tsk_usr_get_timer();
  return true;
}

// Returns true only if the index had to be moved, so the caller knows that the range changed. In
// state 2 an index of 7 becomes 6 and returns true; an index of 4 stays and returns false.
bool mpm_tcas_lmt_rng(mpm_view* v) {
  if (!v) return false;
  const uint8_t s = g.sys_state;
  const uint8_t lo = 2, hi = (s == 1 || s == 3) ? 5 : (s == 2 || s == 5) ? 6 : 4;
  uint8_t& r = v->prj.range_idx;
  if (r < lo) return r = lo, true;
  if (r > hi) return r = hi, true;
  return false;
}

// The gate opens if own aircraft is on the ground, the navigation mode byte is 3, or the height is
// known and below about 1000 feet. Without a height the other two conditions decide. While it is
// closed, targets on the ground are skipped unless they are TAs.
void mpm_tcas_updt_gnd_gate(void) {
  uint8_t on = 0;
  float hgt = 0.0f;
  g.gnd_gate = (iop_get_on_grnd(&on) && on) || nav_intf_get_mode_byte() == 3 ||
               (prx_get_hgt_above_ref(&hgt) && hgt < GATE_M);
}

bool mpm_tcas_gnd_gate(void) { return g.gnd_gate != 0; }

// Flat-earth offset from the block's reference position. It adds g.hdg_ofst to the relative
// bearing, so mpm_tcas_updt_hdg_ofst has to run first. Returns false and leaves out untouched
// without a reference (blk[6]) or a bearing (t[7]).
bool mpm_tcas_trgt_posn(const uint8_t* blk, uint32_t idx, mpm_posn* out) {
  const uint8_t* t = trgt(blk, idx);
  if (!blk[6] || !t[7]) return false;
  const int32_t r = i16_at(t, 20);
  const uint16_t b = static_cast<uint16_t>(utl_get_le16(t + 12) + static_cast<uint16_t>(g.hdg_ofst));
  const int32_t lat0 = static_cast<int32_t>(utl_get_le32(blk + 16)), lon0 = static_cast<int32_t>(utl_get_le32(blk + 20));
  const int32_t c = utl_cos_bin(lat0) >> 16;
  // Range is in 1/128 NM and latitude in 2^32 units per turn, so one range step is about 1553
  // units. The factor 3106 with the 16-bit shift applies the Q15 cosine with rounding. A target 1
  // NM due north has r = 128 and adds 128 * 1553 = 198784 units, one minute of latitude.
  out->lat = lat0 + r * ((mth_cos_q15(b) * 3106 + 0x8000) >> 16);
  // Dividing by the cosine of the latitude widens the step as the meridians converge: at 60
  // degrees it doubles. At a pole the divisor would be 0, so the longitude stays that of the
  // reference.
  out->lon = c != 0 ? lon0 + (r * mth_sin_q15(b) / c) * 1553 : lon0;
  return true;
}

// Turns a 24-bit address from the United States block into its registration and returns the
// length, or 0 with an empty string outside 0xA00001 to 0xAFFFFF. The leading space is part of the
// result, because mpm_tcas_bld_lbl appends it directly. out needs 8 bytes for the longest form,
// such as " N12345".
uint32_t mpm_tcas_addr_to_nnum(uint32_t addr, char* out) {
  static const char L[] = "ABCDEFGHJKLMNPQRSTUVWXYZ";
  out[0] = 0;
  if (addr == 0xFFFFFFFFu || ((addr >> 20) & 0xF) != 0xA || addr < 0xA00001u) return 0;
  uint32_t v = addr - 0xA00001u;
  uint32_t n = 0;
  out[n++] = ' ';
  out[n++] = 'N';
  // Addresses run in sorted order, so each digit is a division by the block size beneath it. 601
  // is the bare number plus 24 first letters with 25 endings each; 951 = 601 + 10 * 35, 10111 =
  // 601 + 10 * 951 and 101711 = 601 + 10 * 10111. 0xA00001 gives v = 0 and " N1"; v = 601 gives "
  // N10".
  out[n++] = static_cast<char>('0' + v / 101711 + 1);
  v %= 101711;
  if (v >= 601) {
    out[n++] = static_cast<char>('0' + (v - 601) / 10111);
    v = (v - 601) % 10111;
    if (v >= 601) {
      out[n++] = static_cast<char>('0' + (v - 601) / 951);
      v = (v - 601) % 951;
      if (v > 600) {
        out[n++] = static_cast<char>('0' + (v - 601) / 35);
        // The last place after four digits has 35 values: 0 for nothing, 1 to 24 for a letter, 25
        // to 34 for a digit.
        const uint32_t c = (v - 601) % 35;
        if (c >= 1 && c <= 24) out[n++] = L[c - 1];
        else if (c >= 25) out[n++] = static_cast<char>('0' + (c - 25));
        out[n] = 0;
        return n;
      }
    }
  }
  if (v > 0) {
    // Letter suffix: each first letter owns 25 values, the first of them without a second letter.
    // v = 1 gives "A", v = 2 gives "AA" and v = 26 gives "B".
    out[n++] = L[(v - 1) / 25];
    if ((v - 1) % 25 > 0) out[n++] = L[(v - 1) % 25 - 1];
  }
  out[n] = 0;
  return n;
}

void mpm_tcas_alt_tag(int16_t v, char out[8], uint8_t* below) {
  // Four input units make one tag unit, rounded to the nearest with halves away from zero. 10
  // gives "+03", -10 gives "-03" with below set, and -1 to 1 give " 00" without a sign.
  const int32_t hundreds = v < -1 ? (2 - v) / 4 : (v + 2) / 4;
  const char sign = v < -1 ? '-' : v >= 2 ? '+' : ' ';
  *below = v < -1 ? 1 : 0;
  snprintf(out, 8, hundreds > 99 ? "%c%03d" : "%c%02d", sign, hundreds);
}

void mpm_tcas_bld_lbl(const uint8_t* t, char* text, uint8_t long_form, uint32_t size) {
  if (!t || !text || size == 0) return;
  const uint16_t pre = t[5] == TA ? TXT_TA : t[5] == PROX ? TXT_PA : TXT_TRFC;
  const char* p = TXT_get_string(pre);
  const float nm = static_cast<float>(i16_at(t, 20)) / 128.0f;
  int n = snprintf(text, size, "%s%*.1f", p ? p : "", nm >= 10.0f ? 4 : 3, static_cast<double>(nm));
  // n counts the characters snprintf wanted to write, so after a cut it reaches size. Each append
  // asks room() first, as size - n would otherwise wrap to a huge unsigned length.
  auto room = [&]() { return n >= 0 && static_cast<uint32_t>(n) < size; };
  if (t[6] && room()) {
    const int16_t v = i16_at(t, 18);
    const int32_t h = v < -1 ? (2 - v) / 4 : (v + 2) / 4;
    const char sign = v < -1 ? '-' : h >= 1 ? '+' : ' ';
    n += snprintf(text + n, size - n, h > 99 ? " %c%03d" : " %c%02d", sign, h);
  }
  if (!long_form) return;
  char id[9];
  fmt_ident(t, id);
  if (id[0] && room()) n += snprintf(text + n, size - n, " %s", id);
  const int16_t sqk = i16_at(t, 16);
  const char* s = TXT_get_string(TXT_SQK);
  // Values 0 and -1 mean that there is no code to show; others are padded to four digits.
  if (sqk != -1 && sqk != 0 && room()) n += snprintf(text + n, size - n, "%s%04d", s ? s : " SQK ", sqk);
  char reg[16];
  if (mpm_tcas_addr_to_nnum(utl_get_le32(t + 24), reg) && room()) n += snprintf(text + n, size - n, "%s", reg);
}

bool mpm_tcas_is_geo(void) { return g_geo; }

void mpm_tcas_updt_hdg_ofst(uint32_t h) {
  // Source mode 2 uses the heading as it comes; the other modes first take off the reference
  // correction. 683565248 is about 2^32 / (2 * pi), radians to a 32-bit binary angle.
  if (g_src_mode != 2) {
    // The heading-reference correction (radians, within +-pi) as a binary angle.
    const double corr = static_cast<double>(NAV_corr(0)) * 683565248.0;
    // Goes through a signed 64-bit integer because converting a negative double straight to
    // unsigned is undefined. The subtraction then wraps as an angle should.
    h -= static_cast<uint32_t>(static_cast<int64_t>(corr));
  }
  g.hdg_ofst = static_cast<int16_t>(h >> 16);
}

int16_t mpm_tcas_hdg_ofst(void) { return g.hdg_ofst; }

void mpm_tcas_draw_trgts(mpm_view* v, GFX_ctx* c) {
  g.ta_off_scale = 0;
  g_ndrawn = 0;
  g_geo = false;
  if (!v || !c) return;
  if (!shown(v) || !mpm_ftr_class_gate(v, CLS_TRFC) || !mpm_tcas_is_avail() || !read_blk()) return;
  // Half the window in the targets' own range unit, 1/128 NM: pixels times metres per pixel, to
  // NM, times 64. With 480 pixels at 20 m each this is 9600 m or 5.18 NM, giving about 332, a
  // radius of 2.59 NM.
  const float radius = static_cast<float>(basis(v)) * v->scale * 0.00053996f * 64.0f;
  const uint32_t n_max = iop_tcas_get_max_trgts();
  mpm_tcas_updt_gnd_gate();
  int32_t hdg = 0;
  const bool geo = g_blk[6] && hdg_avail(&hdg);
  g_geo = geo;
  g_src_mode = iop_trfc_intf_get_mode();
  const uint32_t count = g_blk[1];
  // The last target drawn: the one that uses up the last of the maximum count.
  uint32_t used = 0, last = count ? count - 1 : 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* t = trgt(g_blk, i);
    // Only targets with a bearing and within the radius use up the maximum. Without a geographic
    // reference nothing is counted, so last stays at the end of the list and all targets are
    // considered.
    if (geo && t[7] && i16_at(t, 20) <= radius + 0.00003f) {
      if (++used >= n_max) {
        last = i;
        break;
      }
    }
  }
  // Needed because last is 0 for an empty block too, and the loop below would then draw a target
  // that is not there.
  if (count == 0) return;
  const int32_t R = basis(v) / 2 - small_ofs(v);
  const float Rm = static_cast<float>(R) * v->scale;
  // The bearings are the traffic system's, relative to the aircraft's heading.
  if (geo) mpm_tcas_updt_hdg_ofst(static_cast<uint32_t>(hdg));
  const int32_t cx = v->dsp_x + v->dsp_w / 2, cy = v->dsp_y + v->dsp_h / 2 + small_ofs(v);
  const bool pg = page(v);
  const uint8_t filt = v->sttng_3064;
  const bool tags = mpm_ftr_class_gate(v, CLS_TAGS);
  // Runs from the least to the most important target, so the most important is drawn last and ends
  // up on top where symbols overlap.
  for (int32_t i = static_cast<int32_t>(last); i >= 0; --i) {
    const uint8_t* t = trgt(g_blk, static_cast<uint32_t>(i));
    const uint8_t cls = t[5];
    if (cls != TA && cls != PROX && cls != OTHER) continue;
    // The filter applies to the map views only: any non-zero setting hides other traffic, a
    // setting above 1 also hides proximate traffic, and a TA always passes.
    if (cls == OTHER && !pg && filt != 0) continue;
    if (cls == PROX && !pg && filt > 1) continue;
    if (t[1] == 1 && cls != TA && !g.gnd_gate) continue;
    const float d = static_cast<float>(i16_at(t, 20)) / 128.0f * NM_M;
    mpm_posn p{};
    // Map views place targets by position; the traffic page does so only in system state 4.
    // Everything else on the page goes through the bearing and range branch below.
    const bool tried = (!pg || g.sys_state == 4) && geo && mpm_tcas_trgt_posn(g_blk, static_cast<uint32_t>(i), &p);
    bool drawn = false;
    if (tried) {
      mpm_scrn s{};
      if (!(mpm_utl_posn_to_scrn(v, &p, &s) & 0xF)) {
        const int32_t x = s.x - v->pan_x + v->dsp_x, y = s.y - v->pan_y + v->dsp_y;
        const bool in_win = x >= v->dsp_x && x < v->dsp_x + v->dsp_w && y >= v->dsp_y && y < v->dsp_y + v->dsp_h;
        if (pg ? Rm >= d : in_win) {
          draw_trgt(v, c, static_cast<uint32_t>(i), x, y, -1, tags);
          drawn = true;
        }
      }
      // On the page a TA beyond the circle is not dropped: it moves to the outer ring at its
      // bearing, drawn with the directional symbol. The bearing gets the heading offset and loses
      // the map rotation, the same frame as the geographic placement.
      if (!drawn && pg && cls == TA) {
        const double a = (static_cast<uint16_t>(utl_get_le16(t + 12) + static_cast<uint16_t>(g.hdg_ofst))) * 9.58738e-5 -
                         v->prj.rotation * 1.462918e-9;
        draw_trgt(v, c, static_cast<uint32_t>(i), cx + static_cast<int32_t>(R * std::sin(a)),
                  cy - static_cast<int32_t>(R * std::cos(a)), whole_deg(a), true);
        drawn = true;
      }
    } else if (pg && t[7] && (g.sys_state < 4 || g.sys_state == 5 || !geo) && (d < Rm || cls == TA)) {
      // The bearing is relative to the nose and is used as it is, without heading offset or map
      // rotation. A target inside the circle lies at a share of R, so half of Rm lands halfway
      // out. Beyond the circle only a TA gets here, and it is pinned to the ring.
      const double a = static_cast<uint16_t>(utl_get_le16(t + 12)) * 9.58738e-5;
      const bool ring = d >= Rm;
      const double r = ring ? R : R * d / Rm;
      draw_trgt(v, c, static_cast<uint32_t>(i), cx + static_cast<int32_t>(r * std::sin(a)),
                cy - static_cast<int32_t>(r * std::cos(a)), ring ? whole_deg(a) : -1, true);
      if (ring) g.ta_off_scale = 1;
      drawn = true;
    }
    // A map view cannot pin a TA to a ring, so it is reported by banner instead. A TA without a
    // bearing is left to mpm_tcas_draw_bnrs, which gives it a label row of its own.
    if (!drawn && !pg && cls == TA && t[7]) g.ta_off_scale = 1;
  }
}

// Call after mpm_tcas_draw_trgts of the same pass, which sets g.ta_off_scale for the last banner.
// On the map views the states become banners; on the page they become a centred text.
void mpm_tcas_draw_bnrs(mpm_view* v, GFX_ctx* c) {
  g_nbnrs = 0;
  g_ctr_text = nullptr;
  if (!v || !c) return;
  const bool pg = page(v);
  if (!pg && !(v->trfc_allowed && v->trfc_on && mpm_ftr_class_gate(v, CLS_TRFC))) return;
  uint32_t row = 0;
  if (shown(v) && mpm_tcas_is_avail() && read_blk() && !pg) {
    uint32_t rows = 0;
    for (uint32_t i = 0; i < g_blk[1] && rows < 2; ++i) {
      const uint8_t* t = trgt(g_blk, i);
      // Only a TA without a bearing is listed, as it has no place on the map. At most two rows go
      // to these, the first in block order.
      if (t[5] != TA || t[7]) continue;
      char lbl[32];
      mpm_tcas_bld_lbl(t, lbl, 0, sizeof lbl);
      add_bnr(v, c, lbl, &row);
      ++rows;
    }
  }
  const uint8_t age = iop_tcas_get_age();
  if (age != 0) {
    char t[32];
    snprintf(t, sizeof t, "AGE 00:%02u", static_cast<unsigned>(age % 100));
    add_bnr(v, c, t, &row);
    add_bnr(v, c, age <= 12 ? "TRFC COAST" : "TRFC RMVD", &row);
  }
  // g.unit is what mpm_tcas_init found; asking again also covers a unit that connects later.
  if (g.unit || iohub_cnfg_is_unit_grp_cnctd()) {
    const uint8_t code = mpm_tcas_state_code(false);
    if (!pg) {
      if (code == 2) add_bnr(v, c, "TRFC UNAVAIL", &row);
      else if (code == 4 || code == 6) add_bnr(v, c, "TRFC FAIL", &row);
      else if (code == 7 || code == 8) add_bnr(v, c, "NO TRFC DATA", &row);
    } else {
      switch (code) {
        case 2: ctr_text(v, c, 4198, 12, false); break;
        case 3: ctr_text(v, c, 3886, 16, false); break;
        // During the first minute after start, code 4 shows the same text as codes 7 and 8 in
        // place of its own.
        case 4: ctr_text(v, c, sys_usr_is_booting(BOOT_MS) ? 2923 : 1590, 12, false); break;
        case 5: ctr_text(v, c, 4062, 16, true); break;
        case 6: ctr_text(v, c, 1066, 12, false); break;
        case 7:
        case 8: ctr_text(v, c, 2923, 12, false); break;
        default: break;
      }
    }
  }
  if (!pg && g.ta_off_scale) add_bnr(v, c, "TA OFF SCALE", &row);
}

// Searches what the last mpm_tcas_draw_trgts pass put on the screen, so filtered or undrawn
// targets cannot be picked. With equal distances the earlier entry of the list wins, as the
// comparison is strict. sel may be null.
bool mpm_tcas_find_trgt_at(mpm_view* v, const mpm_scrn* ptr, uint8_t* sel, mpm_ptr_item* out) {
  if (!v || !ptr || !out) return false;
  int32_t best = -1, best_d2 = PICK_D2;
  for (uint32_t k = 0; k < g_ndrawn; ++k) {
    const mpm_tcas_drawn& d = g_drawn[k];
    // The pointer is in map coordinates and the list in window coordinates, so pan and window
    // origin are applied to the pointer first.
    const int32_t dx = d.x - (ptr->x - v->pan_x + v->dsp_x), dy = d.y - (ptr->y - v->pan_y + v->dsp_y);
    const int32_t d2 = dx * dx + dy * dy;
    if (d2 < best_d2) best = static_cast<int32_t>(k), best_d2 = d2;
  }
  if (best < 0) return false;
  const mpm_tcas_drawn& d = g_drawn[best];
  const uint8_t* t = trgt(g_blk, d.idx);
  mpm_nrst_empty(out);
  out->kind = MPM_ITEM_TRFC;
  out->kind_word = d.idx;
  out->sym = t[5] == TA ? 177 : t[5] == PROX ? 174 : 180;
  out->xfrm = BMP_get_xfrm(out->sym);
  out->lbl_dx = static_cast<int16_t>(d.x - ptr->x);
  out->lbl_dy = static_cast<int16_t>(d.y - ptr->y);
  out->dist = static_cast<uint16_t>(best_d2);
  mpm_posn p{};
  // Without a reference or bearing the item keeps the position that mpm_nrst_empty left in it.
  if (mpm_tcas_trgt_posn(g_blk, d.idx, &p)) out->lat = p.lat, out->lon = p.lon;
  mpm_tcas_bld_lbl(t, out->text, 1, sizeof out->text);
  if (sel) sel[0] = 1, sel[1] = d.idx;
  return true;
}

// Hands out the static list itself, valid until the next mpm_tcas_draw_trgts call overwrites it.
// Entries are in drawing order, least important first.
uint32_t mpm_tcas_last_drawn(const mpm_tcas_drawn** out) {
  if (out) *out = g_drawn;
  return g_ndrawn;
}

uint32_t mpm_tcas_last_bnrs(const char* const** out) {
  if (out) *out = g_bnrs;
  return g_nbnrs;
}

const char* mpm_tcas_last_ctr_text(void) { return g_ctr_text; }

// ---- the traffic page's rings and status boxes ----

void mpm_tcas_box_txts(uint16_t* state_txt, uint16_t* alt_txt) {
  *state_txt = *alt_txt = TXT_NO_BOX;
  // With no unit connected both outputs keep TXT_NO_BOX, which makes mpm_tcas_draw_pg_boxes leave
  // out both boxes.
  if (!(g.unit || iohub_cnfg_is_unit_grp_cnctd())) return;
  if (iop_trfc_intf_get_mode() == 1) {
    const uint8_t dflt = 0;
    uint8_t mute = 0;
    REG_read_or_dflt(TAG_TNA_MUTE, &mute, 1, &dflt);
    *alt_txt = mute ? 4120 : 4119;
  } else {
    static const uint16_t MODE_TXT[4] = {2949, 200, 637, 4214};
    const uint8_t m = iop_tcas_get_mode();
    *alt_txt = MODE_TXT[m < 3 ? m : 3];
  }
  const uint8_t code = mpm_tcas_state_code(true);
  if (code <= 2) *state_txt = 3026;
  else if (code == 3) *state_txt = 3886;
  else if (code == 5) *state_txt = 4066;
  else *state_txt = 1589;
}

void mpm_tcas_draw_pg_boxes(mpm_view* v, GFX_ctx* c) {
  if (!v || !c) return;
  static const char* const LBL[8] = {"", "Off", "1\x88", "2\x88", "6\x88", "12\x88", "24\x88", "40\x88"};
  const int32_t ofs = small_ofs(v), b = basis(v);
  const int32_t cx = v->dsp_x + v->dsp_w / 2, cy = v->dsp_y + v->dsp_h / 2 + ofs;
  const uint8_t g_idx = v->prj.range_idx;
  const int32_t outer = b / 2 - ofs;
  const uint16_t lm = c->line_mode, fg = c->fg_color;
  const int16_t x = static_cast<int16_t>(cx), y = static_cast<int16_t>(cy);
  // Both rings carry their cardinal and 30-degree marks and a label box at 45 degrees.
  mpm_draw_rng_ring(c, x, y, static_cast<int16_t>(outer), 1, 1);
  if (g_idx + 1 < 8) mpm_draw_ring_lbl(c, x, y, static_cast<int16_t>(outer), LBL[g_idx + 1]);
  // Index 1 and below, or an index at the view's minimum, get the outer ring alone.
  if (v->range_min < g_idx && g_idx > 1) {
    // Half the outer radius suits the ranges whose inner label is half the outer one, such as 6
    // and 12. Index 3 pairs 2 with 6 and index 6 pairs 24 with 40, so there the radius comes from
    // the true distance: 3703.978 m at 100 m per pixel gives 37 pixels.
    int32_t inner = (b - 2 * ofs) / 4;
    if (v->scale > 0.0f && (g_idx == 3 || g_idx == 6))
      inner = static_cast<int32_t>((g_idx == 3 ? 3703.978f : 44447.737f) / v->scale);
    mpm_draw_rng_ring(c, x, y, static_cast<int16_t>(inner), 1, 1);
    if (g_idx < 8) mpm_draw_ring_lbl(c, x, y, static_cast<int16_t>(inner), LBL[g_idx]);
  }
  c->line_mode = lm, c->fg_color = fg;
  uint16_t st = 0, alt = 0;
  mpm_tcas_box_txts(&st, &alt);
  const bool sm = small_win(v);
  const int32_t w = sm ? 105 : 140, h = sm ? 20 : 31, role = sm ? 5 : 7, base = sm ? 7 : 10;
  const uint16_t ids[2] = {st, alt};
  for (int i = 0; i < 2; ++i) {
    if (ids[i] == TXT_NO_BOX) continue;
    const int32_t y = v->dsp_y + i * h;
    mpm_draw_panel(c, static_cast<int16_t>(w), static_cast<int16_t>(h), static_cast<int16_t>(v->dsp_x), static_cast<int16_t>(y));
    const char* t = TXT_get_string(ids[i]);
    if (t) mpm_ovl_text(c, box_font(role, t, w), t, v->dsp_x + w / 2, y + h - base, 15, 1);
  }
}

// ---- the automatic range of channel 61 ----

void mpm_tcas_auto_rng(mpm_view* v) {
  if (!v || !read_blk()) return;
  int32_t first = -1;
  for (uint32_t i = 0; i < g_blk[1]; ++i) {
    const uint8_t* t = trgt(g_blk, i);
    if (t[5] == TA && t[7]) {
      first = static_cast<int32_t>(i);
      break;
    }
  }
  if (first < 0) return;
  const float d = static_cast<float>(i16_at(trgt(g_blk, static_cast<uint32_t>(first)), 20)) / 128.0f * NM_M;
  uint8_t n = 0;
  if (small_win(v)) {
    static const float TBL[7] = {0, 3703.978f, 7407.956f, 22223.869f, 44447.738f, 88895.477f, 148159.13f};
    n = 2;
    // Takes the highest index whose predecessor is too small, the predecessor's limit being 0.45
    // of its table value less 1 m. A TA at 5 NM is 9260 m: index 4 needs about 10000 m and fails,
    // index 3 needs about 3333 m and is taken. The 0.45 is 90 percent of half the table value,
    // which keeps the target off the edge.
    for (uint8_t k = 7; k >= 2; --k) {
      if (0.45f * TBL[k - 1] - 1.0f <= d) {
        n = k;
        break;
      }
    }
    // A range_max of 0 means no upper limit.
    if (v->range_max && n > v->range_max) n = v->range_max;
  } else if (v->orient == 0 || v->north_up_forced) {
    n = 10;
    // Same downward search over indexes 10 to 17, with 0.9 of the view's own table value. A target
    // closer than every limit leaves 10.
    for (uint8_t k = 17; k >= 10; --k) {
      if (0.9f * v->anchor_tbl[k - 1] - 1.0f <= d) {
        n = k;
        break;
      }
    }
  } else {
    n = 17;
    // In the other orientations the search goes upwards and uses half the table value, so the
    // first index that holds the target within 0.45 of its entry wins. If none does, 17 stays.
    for (uint8_t k = 10; k < 17; ++k) {
      if (0.9f * 0.5f * v->anchor_tbl[k] >= d) {
        n = k;
        break;
      }
    }
  }
  v->prj.range_idx = n;
}

}  // extern "C"
