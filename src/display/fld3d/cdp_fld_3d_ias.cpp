// The 3D airspeed tape: the scale in pixels per knot around the displayed airspeed, the bands and
// bugs of the speed references, the readout with its rolling digits, the trend vector and the
// selected-airspeed, Mach and TAS boxes.
#include "cdp_fld_3d_ias.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "cdp_fld.h"
#include "cdp_fld_3d.h"
#include "cdp_fld_vec.h"
#include "cdp_main.h"
#include "cdp_mem.h"
#include "cdp_mngr_intf.h"
#include "gdi_usr.h"
#include "gdi_usr_util.h"
#include "iop_ap_intf.h"
#include "iop_arfrm_cnfg.h"
#include "mth.h"
#include "reg_pvg.h"
#include "tsk_usr.h"

namespace {

// Control enters through the message handler: the open message makes a work record that later draw
// and update messages need, and each draw rebuilds the geometry from the current state. The
// displayed speed is clamped first, and scale, bands, bugs and readout are all placed from that
// one value. Order matters within a draw: speed limits are worked out before the bands, the bands
// refine them, and the readout then takes its colour from the result. Rounded values and latches
// live in the work record, so they carry over from one draw to the next.
constexpr int32_t TEXTURE = 34, BLEND = 35, SCISSOR = 36, LINE_LOOP = 46, TRI_FAN = 50, QUADS = 51, QUAD_STRIP = 52;
constexpr uint32_t WHITE = 0xffffffffu, YELLOW = 0xffffff00u, RED = 0xffff0000u, CYAN = 0xff00ffffu,
                   MAGENTA = 0xffff00ffu, SHADE = 0xc0202020u;
// NONE stands for a value that is not set, and KT turns metres per second into knots.
constexpr float NONE = 9.9e24f, MAX_KT = 999.0f, KT = 1.9438f;
constexpr uint32_t TAG_AS_FLAGS = 6319, TAG_MACH_ON = 6244, TAG_MACH_OFF = 6257, UNREAD = 0xCCCCCCCCu;
// Two thresholds give the trend vector hysteresis. Over six seconds they come to about 1.54 and
// 1.29 knots of change, so a trend hovering near one of them does not make the vector flicker.
constexpr float TREND_ON = 0.2572281f, TREND_OFF = 0.21435677f;

bool finite(float v) { return std::isfinite(v); }

// A field that is absent or shorter than four bytes leaves the output untouched, but a rejected
// value has already been written there. Callers must therefore set their own fallback whenever
// this returns false.
bool cache_float(uint32_t tag, float* out) {
  uint32_t w = 0;
  const uint8_t* f = sys_arfrm_cnfg_field(tag, &w);
  if (!f || w < 4) return false;
  uint32_t bits;
  memcpy(&bits, f, 4);
  memcpy(out, f, 4);
  // The bits are compared as an integer because the UNREAD pattern is a finite number when taken
  // as a float, so the finite test alone would let it through.
  return bits != UNREAD && finite(*out);
}

bool floor_set(float f) { return finite(f) && f != NONE; }

// The texture id is the first four bytes of the record. On false nothing has been bound, and
// callers must skip the texture or fall back to a plain colour.
bool bind(uint32_t texture) {
  const uint8_t* rec = gdi_usr_get_tex_rec(texture);
  if (!rec) return false;
  uint32_t id;
  memcpy(&id, rec, 4);
  gdi_usr_bind_texture(TEXTURE, id);
  return true;
}

void quad(float x0, float y0, float x1, float y1, uint32_t colour) {
  gdi_usr_color_u32(colour);
  gdi_usr_begin(QUADS);
  gdi_usr_vertex3f(x0, y0, 0), gdi_usr_vertex3f(x1, y0, 0), gdi_usr_vertex3f(x1, y1, 0), gdi_usr_vertex3f(x0, y1, 0);
  gdi_usr_end();
}

// Draws by sending a draw message to the cut-box field, so the position has to be packed as that
// field expects it: x in the low 16 bits, y in the high 16, fractions dropped. For x = -3 and y =
// 10 the word is 0x000AFFFD. The step through uint16_t keeps a negative x from spreading its sign
// bits over y.
void box(cdp_ctx* ctx, float x, float y, float w, float h, uint32_t border, uint32_t fill, float bw) {
  const cdp_fld_cut_box_desc d = {24, 0, border, fill, w, h, bw};
  const uint32_t pos = static_cast<uint16_t>(static_cast<int16_t>(x)) |
                       static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(y))) << 16;
  cdp_msg m = {};
  m.op = CDP_FLD_EV_DRAW;
  cdp_fld_cut_box_evnt(ctx, &d, &pos, nullptr, &m);
}

void text(const char* t, float x, float y, uint32_t font, float h, uint32_t colour, float fx, float fy) {
  const gdi_text_plc p = {x, y, font, h, 0xff000000u, colour, fx, fy, 0.0f};
  gdi_draw_text(&p, t);
}

// The geometry of one draw, in pixels with y growing downwards. It is passed to the drawing
// helpers so that they agree on where a speed lies.
struct frame {
  float x, y, w, h;          // the tape box
  float c, re, k;            // centre line, right edge, pixels per knot
  float a;                   // displayed airspeed
  // Higher speeds get a smaller y. With c = 200, a = 150 and k = 2, 160 knots lies at 200 - 10 * 2
  // = 180.
  float y_of(float v) const { return c - (v - a) * k; }
};

// The rectangle is given in the field's coordinates and shifted by the current position in the
// context, or by nothing when there is none. Clipping stays enabled afterwards, so the caller has
// to turn it off.
void scissor(cdp_ctx* ctx, float x, float y, float w, float h) {
  const int32_t px = ctx->cur ? ctx->cur->x : 0, py = ctx->cur ? ctx->cur->y : 0;
  gdi_pvg_scissor(px + static_cast<int32_t>(x), py + static_cast<int32_t>(y), static_cast<int32_t>(w),
                  static_cast<int32_t>(h));
  gdi_usr_enable(SCISSOR);
}

// The upper and lower rows have their alpha cleared, so the tick fades out over two pixels on each
// side of y. This needs blending to be on, which draw sees to.
void soft_tick(float x0, float x1, float y, uint32_t colour) {
  gdi_usr_begin(QUAD_STRIP);
  const float ys[3] = {y - 2.0f, y, y + 2.0f};
  for (int i = 0; i < 3; ++i) {
    gdi_usr_color_u32(i == 1 ? colour : (colour & 0x00ffffffu));
    gdi_usr_vertex3f(x0, ys[i], 0);
    gdi_usr_vertex3f(x1, ys[i], 0);
  }
  gdi_usr_end();
}

// Covers half the range on either side plus ten knots, widened to whole tens. For a speed of 137
// and a range of 100, s is 77 and e is 197, so the ticks run from 70 to 200. The margin lets ticks
// and numbers slide in from beyond the edge, where the scissor cuts them.
void ticks(const cdp_fld_3d_ias_desc& d, const frame& f, float range) {
  const int32_t a = static_cast<int32_t>(f.a), h = static_cast<int32_t>(range / 2.0f);
  const int32_t s = a - h - 10, e = a + h + 10;
  const int32_t from = s - s % 10, to = e - e % 10 + 10;
  // The 4000-knot bound limits the loop to 801 ticks when the range is very large.
  for (int32_t v = from; v <= to && v - from <= 4000; v += 5) {
    const float y = f.y_of(static_cast<float>(v));
    if (v % 10 == 0) {
      soft_tick(f.re - 2.0f - d.major_len, f.re - 2.0f, y, d.major_clr);
      char t[16];
      snprintf(t, sizeof t, "%" PRId32, v);
      text(t, f.re - 2.0f - d.major_len - 8.0f, y - 9.0f, 5, 18.0f, d.number_clr, 1.0f, 0.0f);
    } else {
      soft_tick(f.re - 2.0f - d.minor_len, f.re - 2.0f, y, d.minor_clr);
    }
  }
}

// Red takes precedence over yellow: it swaps the pointer texture and leaves the digits white,
// while yellow colours only the digits.
void readout(cdp_ctx* ctx, const cdp_fld_3d_ias_desc& d, const frame& f, bool red, bool yel) {
  if (bind(red ? 29 : 28)) {
    gdi_usr_enable(TEXTURE);
    gdi_usr_color_u32(WHITE);
    const cdp_fld_3d_sym_rec sym = {0, f.re - 2.0f, f.c, f.w - 5.0f, 70.0f, 1.0f, 0.5f};
    gdi_draw_tex_sym(red ? 29 : 28, &sym);
    gdi_usr_disable(TEXTURE);
  }
  const uint32_t colour = yel && !red ? YELLOW : WHITE;
  // The displayed speed has been clamped to the floor and to 999, so a speed beyond either limit
  // sits exactly on it and shows dashes instead of a false number.
  if ((floor_set(d.floor_kt) && f.a <= d.floor_kt) || f.a >= MAX_KT) {
    text("---", f.re - 68.0f, f.c, 5, 23.0f, colour, 0.0f, 0.5f);
    return;
  }
  cdp_ias_digit dg[CDP_IAS_DIGITS_MAX];
  const uint32_t n = cdp_fld_3d_ias_digits(f.a, dg);
  for (uint32_t i = 0; i < n; ++i) {
    // The units get a taller window, so that parts of the neighbouring digits show while they
    // roll. The other places are cut to about one digit's height.
    const float win = dg[i].place == 0 ? 29.0f : 17.0f;
    // Each place is 17 pixels further left than the one before it. Every digit gets its own
    // scissor, because rolling digits would otherwise spill out of their window.
    scissor(ctx, f.re - 33.0f - 17.0f * dg[i].place - 2.0f, f.c - win, 19.0f, 2.0f * win);
    const char t[2] = {dg[i].c, 0};
    text(t, f.re - 33.0f - 17.0f * dg[i].place, f.c + dg[i].dy, 5, 23.0f, colour, 0.0f, 0.0f);
    gdi_usr_disable(SCISSOR);
  }
}

void trend_vector(const frame& f, float trend) {
  // The tip lies at the speed expected in six seconds. A trend of 1 knot per second at 2 pixels
  // per knot puts it 12 pixels above the centre, and a negative trend puts it below.
  const float y1 = f.y_of(f.a + 6.0f * trend);
  quad(f.re, f.c, f.re + 5.0f, y1, MAGENTA);
  gdi_usr_color_u32(WHITE);
  gdi_usr_begin(LINE_LOOP);
  gdi_usr_vertex3f(f.re, f.c, 0), gdi_usr_vertex3f(f.re + 5.0f, f.c, 0), gdi_usr_vertex3f(f.re + 5.0f, y1, 0),
      gdi_usr_vertex3f(f.re, y1, 0);
  gdi_usr_end();
}

void sel_box(cdp_ctx* ctx, const frame& f, const cdp_fld_3d_ias_state& s) {
  const float top = f.y - 27.0f;
  box(ctx, f.x, top, f.w, 27.0f, WHITE, 0xcc000000u, 1.0f);
  // The text in the state may fill all 32 bytes without a terminator, so it is copied into a
  // buffer one byte longer and terminated there.
  char t[sizeof s.sel_text + 1];
  memcpy(t, s.sel_text, sizeof s.sel_text);
  t[sizeof s.sel_text] = 0;
  text(t, f.x + f.w / 2.0f + 6.0f, top + 13.5f, 4, 15.0f, CYAN, 0.5f, 0.5f);
  const float bt = top + 6.5f, x = f.x;
  gdi_usr_color_u32(CYAN);
  // The second shape is the first one mirrored about bt + 7, and the two overlap between bt + 4
  // and bt + 10.
  const float fans[2][4][2] = {{{14, bt}, {14, bt + 10}, {7, bt + 3}, {7, bt}},
                               {{14, bt + 14}, {14, bt + 4}, {7, bt + 11}, {7, bt + 14}}};
  for (const auto& fan : fans) {
    gdi_usr_begin(TRI_FAN);
    for (const auto& p : fan) gdi_usr_vertex3f(x + p[0], p[1], 0);
    gdi_usr_end();
  }
}

// The Mach box and the TAS box share one place below the tape, and Mach wins. The Mach test has to
// run on each call even when it yields false, because it also updates the latch in the work
// record.
void lower_box(cdp_ctx* ctx, const cdp_fld_3d_ias_desc& d, const frame& f, cdp_fld_3d_ias_work* w,
               const cdp_fld_3d_ias_state& s, const cdp_fld_3d_ias_in& in, bool red, bool yel, bool overlay) {
  const float y = f.y + f.h;
  if (cdp_fld_3d_ias_mach_box(w, &s, &in, &w->mach_box)) {
    box(ctx, f.x, y, f.w, 24.0f, d.border, 0xff000000u, d.border_w);
    char t[16];
    cdp_fld_3d_ias_mach_text(w->hyst_mach, t, sizeof t);
    text(t, f.x + f.w / 2.0f, y + 12.0f, 4, 15.0f, red ? RED : yel ? YELLOW : WHITE, 0.5f, 0.5f);
    return;
  }
  if (!(w->as_flags & SYS_AS_SHOW_TAS) || overlay) return;
  box(ctx, f.x, y, f.w, 24.0f, WHITE, 0xcc000000u, 1.0f);
  if (!s.tas_valid || !finite(s.tas)) {
    cdp_fld_draw_fail_x_3d(f.x, y, f.x + f.w, y + 24.0f);
    text("TAS", f.x + f.w / 2.0f, y + 12.0f, 4, 15.0f, YELLOW, 0.5f, 0.5f);
    return;
  }
  // The last rounded value is passed back in, so that the number does not jump to and fro between
  // two neighbours.
  w->hyst_tas = utl_round_hyst(s.tas * KT, w->hyst_tas, 40.0f, 1.0f);
  char t[16];
  if (w->hyst_tas < 0.0f || w->hyst_tas >= MAX_KT) snprintf(t, sizeof t, "---\x83");
  else snprintf(t, sizeof t, "%.0f\x83", static_cast<double>(w->hyst_tas));
  text(t, f.x + f.w - 2.0f, y + 12.0f, 4, 15.0f, WHITE, 1.0f, 0.5f);
  text("TAS", f.x + 3.0f, y + 21.0f, 2, 12.0f, WHITE, 0.0f, 1.0f);
}

// Asking for the bands also updates the limits behind the red and yellow rules, so this must run
// before the readout's colour is chosen. The array is large enough because each bug record yields
// at most one band.
void bands(cdp_fld_3d_ias_work* w, const cdp_fld_3d_ias_desc& d, const frame& f, const cdp_fld_3d_ias_in& in) {
  cdp_ias_band shown[CDP_IAS_BUGS];
  const uint32_t n = cdp_fld_3d_ias_ref_bands(&w->refs, &in, shown);
  const float x0 = f.re - 2.0f - d.minor_len, x1 = f.re - 2.0f;
  for (uint32_t i = 0; i < n; ++i) {
    const cdp_ias_band& b = shown[i];
    const float y0 = f.y_of(b.lo) + 0.5f, y1 = f.y_of(b.hi) + 0.5f;
    if (b.texture != CDP_IAS_NO_TEX && bind(b.texture)) {
      gdi_usr_enable(TEXTURE);
      gdi_usr_color_u32(WHITE);
      // One repeat of the texture covers twice the minor tick length. A band 80 pixels high with
      // ticks of 10 gets 80 * 0.5 / 10 = 4 repeats. A length of zero is replaced by 1 to avoid
      // dividing by it.
      const float reps = fabsf(y1 - y0) * 0.5f / (d.minor_len > 0 ? d.minor_len : 1.0f);
      gdi_usr_begin(QUADS);
      gdi_usr_tex_coord2f(0, 0), gdi_usr_vertex3f(x0, y0, 0);
      gdi_usr_tex_coord2f(1, 0), gdi_usr_vertex3f(x1, y0, 0);
      gdi_usr_tex_coord2f(1, reps), gdi_usr_vertex3f(x1, y1, 0);
      gdi_usr_tex_coord2f(0, reps), gdi_usr_vertex3f(x0, y1, 0);
      gdi_usr_end();
      gdi_usr_disable(TEXTURE);
    } else {
      quad(x0, y0, x1, y1, b.colour);
    }
    // The second colour is laid over the left half of the band just drawn, so it has to come after
    // it.
    if (b.flags & SYS_REF_BUG_USE_TWO_COLORS) quad(x0, y0, (x0 + x1) / 2.0f, y1, b.colour2);
  }
}

// If the allocation fails, the state keeps a null work pointer, which the handler takes as a sign
// to draw nothing.
void open(cdp_ctx* ctx, const cdp_fld_3d_ias_desc& d, cdp_fld_3d_ias_state* s) {
  auto* w = static_cast<cdp_fld_3d_ias_work*>(cdp_mem_alloc_for_ptrs(ctx, sizeof(cdp_fld_3d_ias_work)));
  s->work = w;
  if (!w) return;
  memset(w, 0, sizeof *w);
  uint32_t flags = 0;
  if (REG_read(TAG_AS_FLAGS, &flags, sizeof flags) != 0) flags = 0;
  w->as_flags = flags;
  // A threshold that could not be read becomes NONE, which no real Mach number exceeds, so its
  // comparison stays false.
  if (!cache_float(TAG_MACH_ON, &w->mach_on)) w->mach_on = NONE;
  if (!cache_float(TAG_MACH_OFF, &w->mach_off)) w->mach_off = NONE;
  w->scale = s->range > 0.0f && finite(s->range) ? d.h / s->range : 0.0f;
  cdp_fld_3d_ias_ref_create(&w->refs);
}

// Both ways out must pop the attributes pushed here, or the changed drawing state would leak into
// whatever is drawn next.
void draw(cdp_ctx* ctx, const cdp_fld_3d_ias_desc& d, float x, float y, cdp_fld_3d_ias_state& s) {
  cdp_fld_3d_ias_work* w = s.work;
  const uint32_t now = tsk_usr_get_timer();
  // The ground time is noted before the limits, bands and bugs, because all three ask whether a
  // bug is still hidden after leaving the ground.
  cdp_fld_3d_ias_ref_ground(&w->refs, s.on_ground, now);
  const bool ias_ok = s.ias_valid && finite(s.ias);
  const bool mach_ok = s.mach_valid && finite(s.mach);
  frame f = {x, y, d.w, d.h, y + d.h / 2.0f, x + d.w, 0.0f, cdp_fld_3d_ias_shown(ias_ok, s.ias, d.floor_kt)};
  // The range can change between draws, so the scale is worked out again. Zero marks a range that
  // cannot be used and leads to the failure display below.
  w->scale = s.range > 0.0f && finite(s.range) ? d.h / s.range : 0.0f;
  f.k = w->scale;
  w->centre_y = f.c;
  w->right_x = f.re;
  w->shown_kt = f.a;
  // The rounded speed and Mach step only while their inputs are valid, so a dropout keeps the last
  // value for the hysteresis to resume from.
  if (ias_ok) w->hyst_kt = utl_round_hyst(f.a, w->hyst_kt, 40.0f, 1.0f);
  if (mach_ok) w->hyst_mach = utl_round_hyst(s.mach, w->hyst_mach, 40.0f, 0.001f);
  // Without a floor the references get -1e25. No displayed speed equals it, so the tape counts as
  // airborne, and every speed lies above it for the low-speed rules.
  cdp_fld_3d_ias_in in = {floor_set(d.floor_kt) ? d.floor_kt : -1e25f, f.a, w->hyst_kt, w->hyst_mach,
                          static_cast<uint8_t>(mach_ok), finite(s.trend) ? s.trend : 0.0f, s.press_alt,
                          static_cast<uint8_t>(s.alt_valid && finite(s.press_alt)), s.press_alt,
                          static_cast<uint8_t>(s.alt_valid && finite(s.press_alt)), now};
  // This resets the first red speed, which the bands may then lower, so it has to come before
  // them.
  cdp_fld_3d_ias_ref_limits(&w->refs, &in);
  // The selected bug's range: from 999 knots (or the tape top) down to the floor (or the bottom).
  const float top = fmaxf(roundf(f.y_of(MAX_KT)), y + 2.0f);
  float extent = d.h - 5.0f;
  // With the tape at y = 100, a height of 400, a speed of 60, a floor of 40 and 4 pixels per knot,
  // the floor lies at 300 + 80 = 380, and the extent shrinks from 395 to 280.
  if (floor_set(d.floor_kt)) extent = fminf(extent, roundf(f.y_of(d.floor_kt)) - y);
  // Near the upper end the 999 mark moves down into the tape, and the window must shrink with it
  // so as not to run past the bottom. At 990 knots on the same tape the top is 264 and the extent
  // 236.
  extent = fminf(extent, y + d.h - top);
  gdi_usr_push_attrib(GDI_ATTRIB_MASK);
  gdi_usr_enable(BLEND);
  gdi_usr_blend_func(4, 5);
  box(ctx, x, y, d.w, d.h, d.border, d.fill, d.border_w);
  if (floor_set(d.floor_kt)) {
    const float fy = f.y_of(d.floor_kt);
    if (fy < y + d.h) quad(x, fmaxf(fy, y), x + d.w, y + d.h, SHADE);
  }
  const float ty = f.y_of(MAX_KT);
  if (ty > y) quad(x, y, x + d.w, fminf(ty, y + d.h), SHADE);
  const bool overlay = ctx->cur && ctx->cur->app_a[0] != 0;
  // The box stands above the tape, so it is drawn before the scissor that would cut it away.
  if (s.sel_valid && !overlay) sel_box(ctx, f, s);
  // Nothing of the scale shows above 999 knots or below the floor, nor beyond the tape.
  scissor(ctx, x + 2.0f, top, d.w + 3.0f, extent > 0.0f ? extent : 0.0f);
  if (!ias_ok || f.k == 0.0f) {
    // With an invalid airspeed the displayed speed is 100, so the scale stands still around 100
    // under the cross.
    if (f.k != 0.0f) ticks(d, f, s.range);
    cdp_fld_draw_fail_x_3d(x, y, x + d.w, y + d.h);
    const cdp_fld_text_spec l1 = {x + d.w / 3.0f, f.c, 5, 18.0f, 0, YELLOW, 0.5f, 0.5f};
    const cdp_fld_text_spec l2 = {x + 2.0f * d.w / 3.0f, f.c, 5, 18.0f, 0, YELLOW, 0.5f, 0.5f};
    cdp_fld_draw_lbl_3d("AIRSPEED", &l1);
    cdp_fld_draw_lbl_3d("FAIL", &l2);
    gdi_usr_disable(BLEND);
    gdi_pvg_pop_attrib();
    return;
  }
  // The bands go first so that ticks and numbers lie on top of them.
  bands(w, d, f, in);
  ticks(d, f, s.range);
  gdi_usr_disable(SCISSOR);
  w->trend_on = cdp_fld_3d_ias_trend_latch(in.trend, w->trend_on);
  if (f.a > 20.0f && w->trend_on) trend_vector(f, in.trend);
  // Both rules read limits that the bands call has just updated.
  const bool red = cdp_fld_3d_ias_red(&w->refs, &in), yel = cdp_fld_3d_ias_yel(&w->refs, &in);
  readout(ctx, d, f, red, yel);
  // The window reaches 80 pixels past the right edge, because the bugs' tags and abbreviations
  // stand outside the tape.
  scissor(ctx, x, y, d.w + 80.0f, d.h);
  const cdp_fld_3d_ias_place place = {f.c, f.a, f.k, f.re, y + d.h, f.re - 2.0f - d.minor_len, d.minor_len};
  cdp_fld_3d_ias_ref_draw_bugs(&w->refs, &in, &place);
  gdi_usr_disable(SCISSOR);
  if (s.sel_valid && finite(s.sel_kt) && bind(5)) {
    scissor(ctx, x, y + 2.0f, d.w + 30.0f, d.h - 4.0f);
    // A selected speed off the scale parks its bug at the nearest end of the visible part instead
    // of letting it vanish.
    const float sy = fminf(fmaxf(f.y_of(s.sel_kt), top), top + extent);
    gdi_usr_enable(TEXTURE);
    gdi_usr_color_u32(CYAN);
    const cdp_fld_3d_sym_rec sym = {0, f.re, sy, 12.0f, 20.0f, 0.0f, 0.5f};
    gdi_draw_tex_sym(5, &sym);
    gdi_usr_disable(TEXTURE);
    gdi_usr_disable(SCISSOR);
  }
  lower_box(ctx, d, f, w, s, in, red, yel, overlay);
  gdi_usr_disable(BLEND);
  gdi_pvg_pop_attrib();
}

}  // namespace

// With a floor of 40, 32 becomes 40, and 1005 becomes 999. Elsewhere a displayed speed equal to
// the floor is taken as being on the ground, so this must return the floor itself and not a value
// near it.
extern "C" float cdp_fld_3d_ias_shown(bool valid, float ias, float floor_kt) {
  if (!valid || !finite(ias)) return 100.0f;
  float v = ias;
  if (floor_set(floor_kt) && v < floor_kt) v = floor_kt;
  return v > MAX_KT ? MAX_KT : v;
}

// At 129.6 the units 9, 0 and 1 get offsets 6.5, -23.5 and -53.5, the tens show 2 and 3 at 6.5 and
// -23.5, and the hundreds show a still 1 at -11.5: six digits. Offsets use 30 pixels per knot, and
// -11.5 is half the text height of 23.
extern "C" uint32_t cdp_fld_3d_ias_digits(float a, cdp_ias_digit* out) {
  if (!finite(a) || a < 0.0f || a >= 1e6f) return 0;
  uint32_t n = 0;
  const int32_t d = static_cast<int32_t>(a + 0.5f), t = static_cast<int32_t>(a);
  auto dy = [&](int32_t v) { return -(static_cast<float>(v) - a) * 30.0f - 11.5f; };
  for (int32_t v = d - 1; v <= d + 1; ++v)
    if (v >= 0) out[n++] = {static_cast<char>('0' + v % 10), 0, dy(v)};
  int32_t p10 = 10;
  bool nines = t % 10 == 9;   // every digit below this place is 9
  for (uint8_t place = 1; place < 6 && n + 2 <= CDP_IAS_DIGITS_MAX; ++place, p10 *= 10) {
    // A higher place rolls together with the units only while every place below it is 9, since
    // only then does the next knot change it.
    if (nines) {
      for (int32_t v : {t, t + 1})
        if (v >= p10) out[n++] = {static_cast<char>('0' + (v / p10) % 10), place, dy(v)};
    } else if (t >= p10) {
      out[n++] = {static_cast<char>('0' + (t / p10) % 10), place, -11.5f};
    }
    nines = nines && (t / p10) % 10 == 9;
    // At 99.5 the hundreds still have to be visited, as the 1 of 100 is rolling in. The loop
    // therefore ends only once neither t nor t + 1 reaches this place.
    if (t + 1 < p10 && t < p10) break;
  }
  return n;
}

// Between the two thresholds the previous answer stands, so the caller has to keep it and pass it
// back.
extern "C" uint8_t cdp_fld_3d_ias_trend_latch(float trend, uint8_t was) {
  const float m = fabsf(trend);
  if (m > TREND_ON) return 1;
  if (m < TREND_OFF) return 0;
  return was;
}

// The latch stores the combined result of all the rules. A box opened by another rule therefore
// also stays on under the first one while Mach is above mach_off, provided that rule is enabled.
// Invalid Mach clears it.
extern "C" bool cdp_fld_3d_ias_mach_box(const cdp_fld_3d_ias_work* w, const cdp_fld_3d_ias_state* s,
                                        const cdp_fld_3d_ias_in* in, uint8_t* showing) {
  bool on = false;
  if (s->mach_valid && finite(s->mach)) {
    const float m = s->mach;
    if ((w->as_flags & SYS_AS_SHOW_MACH_ABOVE_MACH_ON) && (m > w->mach_on || (m > w->mach_off && *showing))) on = true;
    if ((w->as_flags & SYS_AS_SHOW_MACH_ABOVE_MACH_ALT) && cdp_fld_3d_ias_xover(&w->refs, in)) on = true;
    if (w->as_flags & SYS_AS_SHOW_MACH_IN_AFCS_MACH) {
      // The record is read only when the call reports success.
      uint8_t rec[36] = {};
      if (IOP_get_afcs_annunc_data(rec) && rec[0] == 0 && rec[7] == 4) on = true;
    }
  }
  *showing = on;
  return on;
}

extern "C" void cdp_fld_3d_ias_mach_text(float mach, char* out, uint32_t size) {
  if (!finite(mach) || fabsf(mach) >= 100.0f) {
    snprintf(out, size, "M---");
    return;
  }
  // A Mach of 0.85 gives "M0.850", and the leading zero then becomes a space: "M .850". The text
  // keeps its length, so it does not shift when Mach passes 1.
  snprintf(out, size, "M%.3f", static_cast<double>(mach));
  if (size > 1 && out[1] == '0') out[1] = ' ';
}

extern "C" uint32_t cdp_fld_3d_ias_hdlr(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                        const cdp_msg* msg) {
  if (!ctx || !desc || !pos || !state || !msg) return CDP_FLD_NOT_TAKEN;
  // The descriptor is a packed layout behind an untyped pointer, so it is copied out instead of
  // being read in place, which could be misaligned.
  cdp_fld_3d_ias_desc d;
  memcpy(&d, desc, sizeof d);
  auto* s = static_cast<cdp_fld_3d_ias_state*>(state);
  switch (cdp_fld_msg_op(msg)) {
    case CDP_FLD_EV_OPEN:
      open(ctx, d, s);
      return CDP_FLD_TAKEN;
    case CDP_FLD_EV_DRAW:
    case CDP_FLD_EV_UPDATE:
      // Nothing is drawn before the create message has made the work record, nor for a tape
      // without a size.
      if (s->work && d.w > 0.0f && d.h > 0.0f && finite(d.w) && finite(d.h))
        draw(ctx, d, cdp_fld_pos_x(pos), cdp_fld_pos_y(pos), *s);
      // The message counts as taken even when nothing could be drawn.
      return CDP_FLD_TAKEN;
    default:
      return CDP_FLD_NOT_TAKEN;
  }
}
