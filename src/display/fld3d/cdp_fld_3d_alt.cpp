// The 3D altitude tape: ticks and numbers on its left side, the readout's two-digit drum rolling
// in twenty-foot steps with the higher digits that roll over nines, the trend bar, the ground
// box from the radar altitude, the marker and the selected-altitude bug.
#include "cdp_fld_3d_alt.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "cdp_fld.h"
#include "cdp_fld_3d.h"
#include "cdp_fld_vec.h"
#include "cdp_main.h"
#include "cdp_mem.h"
#include "cdp_mngr_intf.h"
#include "gdi_usr.h"

namespace {

constexpr int32_t BLEND = 35, SCISSOR = 36, LINE_LOOP = 46, QUADS = 51, QUAD_STRIP = 52;
constexpr uint32_t WHITE = 0xffffffffu, YELLOW = 0xffffff00u, CYAN = 0xff00ffffu, MAGENTA = 0xffff00ffu,
                   SHADE = 0xc0202020u, GROUND = 0xff54360au;
// NONE marks an unset floor or selected altitude and is compared exactly. LO and HI bound the
// scale in feet. DRUM_K is the readout's own scale in pixels per foot, so one 20-foot drum step is
// 27.44 pixels whatever the tape's range.
constexpr float NONE = 9.9e24f, LO = -2000.0f, HI = 99980.0f, FT_PER_M = 3.2808f, DRUM_K = 1.372f;
constexpr int32_t MAJOR = 100, MINOR = 20;

bool finite(float v) { return std::isfinite(v); }
bool floor_set(float f) { return finite(f) && f != NONE; }

// The corners run round the outline, so y0 may lie below y1; the trend bar relies on this when it
// points down.
void quad(float x0, float y0, float x1, float y1, uint32_t colour) {
  gdi_usr_color_u32(colour);
  gdi_usr_begin(QUADS);
  gdi_usr_vertex3f(x0, y0, 0), gdi_usr_vertex3f(x1, y0, 0), gdi_usr_vertex3f(x1, y1, 0), gdi_usr_vertex3f(x0, y1, 0);
  gdi_usr_end();
}

// Draws through the cut-box field by handing it a descriptor and a draw message directly. The
// position word holds two signed 16-bit halves, x in the low one, so fractions of a pixel are
// dropped.
void box(cdp_ctx* ctx, float x, float y, float w, float h, uint32_t border, uint32_t fill, float bw) {
  const cdp_fld_cut_box_desc d = {24, 0, border, fill, w, h, bw};
  const uint32_t pos = static_cast<uint16_t>(static_cast<int16_t>(x)) |
                       static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(y))) << 16;
  cdp_msg m = {};
  m.op = CDP_FLD_EV_DRAW;
  cdp_fld_cut_box_evnt(ctx, &d, &pos, nullptr, &m);
}

void text(const char* t, float x, float y, float h, uint32_t colour, float fx) {
  const gdi_text_plc p = {x, y, 5, h, 0xff000000u, colour, fx, 0.0f, 0.0f};
  gdi_draw_text(&p, t);
}

// The strip has three rows: the middle one in the full colour, the outer two in the same colour
// with zero alpha, so the tick fades over 2 pixels each way. It needs blending enabled, which draw
// does first.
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

// The rectangle is given in the page's coordinates and shifted by the origin in ctx->cur. A
// negative height becomes 0. The scissor test stays enabled, so each caller must disable it when
// done.
void scissor(cdp_ctx* ctx, float x, float y, float w, float h) {
  const int32_t px = ctx->cur ? ctx->cur->x : 0, py = ctx->cur ? ctx->cur->y : 0;
  gdi_pvg_scissor(px + static_cast<int32_t>(x), py + static_cast<int32_t>(y), static_cast<int32_t>(w),
                  static_cast<int32_t>(h > 0 ? h : 0));
  gdi_usr_enable(SCISSOR);
}

// The tape's geometry for one draw: c is the centre line's y, re the right edge, k pixels per foot
// and a the altitude at the centre. y grows downward, so with k 0.5 and a 1000, 1100 feet lies 50
// pixels above c.
struct frame {
  float x, y, w, h, c, re, k, a;
  float y_of(float v) const { return c - (v - a) * k; }
};

// Walks from a multiple of 100 below the visible range to one above it. With a 1234 and range 800,
// s is 734 and e 1734, so ticks run from 700 to 1800. The extra MAJOR on each side keeps partly
// visible numbers and covers the remainder's truncation toward zero for negative altitudes.
void ticks_and_numbers(const cdp_fld_3d_alt_desc& d, const frame& f, float range, bool numbers) {
  const int32_t a = static_cast<int32_t>(f.a), h = static_cast<int32_t>(range / 2.0f);
  const int32_t s = a - h - MAJOR, e = a + h + MAJOR;
  const int32_t from = s - s % MAJOR, to = e + MAJOR - e % MAJOR;
  // Starting on a multiple of 100 makes the 20-foot steps land on every major tick. The
  // 200000-foot span bounds the loop when the page gives a huge range.
  for (int32_t v = from; v <= to && v - from <= 200000; v += MINOR) {
    const float y = f.y_of(static_cast<float>(v));
    const bool major = v % MAJOR == 0;
    soft_tick(f.x + 2.0f, f.x + 2.0f + (major ? d.major_len : d.minor_len), y, major ? d.major_clr : d.minor_clr);
    if (!major || !numbers) continue;
    cdp_alt_number n;
    cdp_fld_3d_alt_number(v, MAJOR, &n);
    float x = f.x + 2.0f + d.major_len + 8.0f;
    if (n.thousands[0]) {
      text(n.thousands, x, y - 7.5f - 3.0f, 18.0f, d.number_clr, 0.0f);
      x += cdp_mngr_intf_str_width(5, n.thousands, 18.0f);
    }
    text(n.rest, x, y - 7.5f - (n.rest_raised ? 3.0f : 0.0f), n.rest_h, d.number_clr, 0.0f);
  }
}

// The dashes are chosen by the real altitude, while the digits come from f.a, which the floor may
// have raised. The negated test also sends a NaN to the dashes.
void readout(cdp_ctx* ctx, const frame& f, float alt) {
  gdi_usr_color_u32(WHITE);
  const cdp_fld_3d_sym_rec sym = {0, f.x, f.c, f.w - 5.0f, 70.0f, 0.0f, 0.5f};
  gdi_draw_tex_sym(27, &sym);
  if (!(alt >= LO && alt <= HI)) {
    text("-----", f.re - 91.0f, f.c - 11.0f, 23.0f, WHITE, 0.0f);
    return;
  }
  cdp_alt_digit dg[CDP_ALT_DIGITS_MAX];
  const uint32_t n = cdp_fld_3d_alt_digits(f.a, dg);
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t p = dg[i].place;
    // Hundreds start 51 pixels left of the right edge, thousands 70 and ten-thousands 86, with 3
    // pixels more from the thousands up. The sign's 0 here is only a placeholder, replaced below.
    const float x = p == 0 ? f.re - 35.0f : dg[i].text[0] == '-' ? 0.0f : f.re - 35.0f - 16.0f * (p - 1) - (p >= 3 ? 3.0f : 0.0f);
    const float win = p == 0 ? 29.0f : 17.0f;
    float tx = x;
    if (dg[i].text[0] == '-') {
      // The sign: 16 pixels left of the highest digit.
      uint8_t top = 2;
      // The search starts from the hundreds' place, so a sign with only the drum beside it, as at
      // -40, still leaves the hundreds' column empty.
      for (uint32_t j = 0; j < n; ++j)
        if (dg[j].place > top && dg[j].text[0] != '-') top = dg[j].place;
      tx = f.re - 35.0f - 16.0f * (top - 1) - (top >= 3 ? 3.0f : 0.0f) - 16.0f;
      text("-", tx, f.c - 11.0f, 23.0f, WHITE, 0.0f);
      continue;
    }
    // Each digit is clipped to its own window round the centre line, 58 pixels high for the drum
    // and 34 for the others, so rolling neighbours slide in and out at its edges.
    scissor(ctx, tx - 2.0f, f.c - win, p == 0 ? 34.0f : 18.0f, 2.0f * win);
    text(dg[i].text, tx, f.c + dg[i].dy, dg[i].h, WHITE, 0.0f);
    gdi_usr_disable(SCISSOR);
  }
}

// When the allocation fails, work stays null and the handler then skips drawing.
void open(cdp_ctx* ctx, const cdp_fld_3d_alt_desc& d, float x, float y, cdp_fld_3d_alt_state* s) {
  auto* w = static_cast<cdp_fld_3d_alt_work*>(cdp_mem_alloc_for_ptrs(ctx, sizeof(cdp_fld_3d_alt_work)));
  s->work = w;
  if (!w) return;
  memset(w, 0, sizeof *w);
  w->centre_y = y + d.h / 2.0f;
  w->right_x = x + d.w;
}

// The order matters: later parts cover earlier ones, so the readout lies over the scale and
// ground, and the marker and bug over the readout. An unusable range gives k 0, which leads to the
// failure picture just as an invalid altitude does.
void draw(cdp_ctx* ctx, const cdp_fld_3d_alt_desc& d, float x, float y, cdp_fld_3d_alt_state& s) {
  cdp_fld_3d_alt_work* w = s.work;
  const bool valid = s.valid == 1 && finite(s.alt_ft);
  const float k = s.range > 0.0f && finite(s.range) ? d.h / s.range : 0.0f;
  const frame f = {x, y, d.w, d.h, y + d.h / 2.0f, x + d.w, k, cdp_fld_3d_alt_shown(valid, s.alt_ft, d.floor_ft)};
  w->scale = k;
  w->shown_ft = f.a;
  gdi_usr_push_attrib(GDI_ATTRIB_MASK);
  gdi_usr_enable(BLEND);
  gdi_usr_blend_func(4, 5);
  box(ctx, x, y, d.w, d.h, d.border, d.fill, d.border_w);
  if (k > 0.0f) {
    // Parts of the tape beyond the scale's ends are shaded. Centred on -1900 with k 0.5, the shade
    // starts 50 pixels below the centre line, where -2000 lies.
    const float ylo = f.y_of(LO), yhi = f.y_of(HI);
    if (ylo < y + d.h) quad(x, fmaxf(ylo, y), x + d.w, y + d.h, SHADE);
    if (yhi > y) quad(x, y, x + d.w, fminf(yhi, y + d.h), SHADE);
  }
  // The clip's top follows the upper scale end once that comes into view, and its height shrinks
  // toward the lower end, so that ticks past the limits are cut off. The same rectangle is used
  // again for the marker and the bug.
  const float top = k > 0.0f ? fmaxf(roundf(f.y_of(HI)), y + 2.0f) : y + 2.0f;
  float extent = d.h - 5.0f;
  if (k > 0.0f) extent = fminf(extent, roundf(f.y_of(LO)) - y);
  extent = fminf(extent, y + d.h - top);
  scissor(ctx, x + 1.0f, top, truncf(d.w) - 4.0f, extent);
  // The failure picture keeps the ticks, without numbers, if there is a scale; they stand round
  // the 1000 feet shown for an invalid altitude. This path returns early, so it must pop the
  // attributes itself.
  if (!valid || k == 0.0f) {
    if (k > 0.0f) ticks_and_numbers(d, f, s.range, false);
    gdi_usr_disable(SCISSOR);
    cdp_fld_draw_fail_x_3d(x, y, x + d.w, y + d.h);
    const cdp_fld_text_spec l1 = {x + d.w / 3.0f, f.c, 5, 18.0f, 0, YELLOW, 0.5f, 0.5f};
    const cdp_fld_text_spec l2 = {x + 2.0f * d.w / 3.0f, f.c, 5, 18.0f, 0, YELLOW, 0.5f, 0.5f};
    cdp_fld_draw_lbl_3d("ALTITUDE", &l1);
    cdp_fld_draw_lbl_3d("FAIL", &l2);
    gdi_usr_disable(BLEND);
    gdi_pvg_pop_attrib();
    return;
  }
  ticks_and_numbers(d, f, s.range, true);
  if (finite(s.trend)) {
    // The trend in feet per second times 6 is the height change in six seconds: 10 gives 60 feet,
    // or 30 pixels at k 0.5.
    const float y1 = f.y_of(s.alt_ft + 6.0f * s.trend);
    quad(x + 1.0f, f.c, x + 6.0f, y1, MAGENTA);
    gdi_usr_color_u32(WHITE);
    gdi_usr_begin(LINE_LOOP);
    gdi_usr_vertex3f(x + 1.0f, f.c, 0), gdi_usr_vertex3f(x + 6.0f, f.c, 0), gdi_usr_vertex3f(x + 6.0f, y1, 0),
        gdi_usr_vertex3f(x + 1.0f, y1, 0);
    gdi_usr_end();
  }
  gdi_usr_disable(SCISSOR);
  if (cdp_fld_3d_alt_ground_shown(s.radar_alt)) {
    // The radar height is converted to feet and taken from the altitude: 1500 feet with 100 metres
    // puts the ground at about 1172. The scissor is off here, so the box's top is limited by hand
    // to the tape.
    const float gy = f.y_of(s.alt_ft - s.radar_alt * FT_PER_M), bottom = y + d.h - 1.0f;
    if (gy < bottom) box(ctx, x + 1.0f, fmaxf(gy, y + 1.0f), d.w - 2.0f, bottom - fmaxf(gy, y + 1.0f), d.border, GROUND, 1.0f);
  }
  readout(ctx, f, s.alt_ft);
  if (s.marker_mode != 0) {
    const uint32_t mc = s.marker_mode <= 2 ? CYAN : s.marker_mode == 3 ? WHITE : YELLOW;
    scissor(ctx, x + 1.0f, top, truncf(d.w) - 4.0f, extent);
    gdi_usr_color_u32(mc);
    const cdp_fld_3d_sym_rec sym = {0, x + 7.0f, f.y_of(static_cast<float>(s.marker_ft)), 15.0f, 43.0f, 0.0f, 0.5f};
    gdi_draw_tex_sym(49, &sym);
    gdi_usr_disable(SCISSOR);
  }
  // Unlike the marker, which leaves the tape with its altitude, the bug is held at the clip's edge
  // when the selected altitude is off the scale.
  if (finite(s.sel_ft) && s.sel_ft != NONE) {
    scissor(ctx, x + 1.0f, top, truncf(d.w) - 4.0f, extent);
    gdi_usr_color_u32(CYAN);
    const float sy = fminf(fmaxf(f.y_of(s.sel_ft), top), top + extent);
    const cdp_fld_3d_sym_rec sym = {1, x, sy, 15.0f, 30.0f, 0.0f, 0.5f};
    gdi_draw_tex_sym(5, &sym);
    gdi_usr_disable(SCISSOR);
  }
  gdi_usr_disable(BLEND);
  gdi_pvg_pop_attrib();
}

}  // namespace

// The floor applies before the limits, so a floor above the scale still yields its upper end. An
// unset floor must be skipped, since as a number it would lift every altitude to 99980.
extern "C" float cdp_fld_3d_alt_shown(bool valid, float alt, float floor_ft) {
  if (!valid || !finite(alt)) return 1000.0f;
  float v = alt;
  if (floor_set(floor_ft) && v < floor_ft) v = floor_ft;
  return fminf(fmaxf(v, LO), HI);
}

// Adds half a step away from zero and truncates: 1249 gives 1240, 1250 gives 1260 and -30 gives
// -40.
extern "C" int32_t cdp_fld_3d_alt_drum(float alt) {
  const float a = alt + (alt < 0.0f ? -10.0f : 10.0f);
  return static_cast<int32_t>(a / 20.0f) * 20;
}

// The caller's array needs CDP_ALT_DIGITS_MAX entries; at most 13 are filled: three for the drum,
// three for each of three places, and the sign. An altitude off the scale gives none.
extern "C" uint32_t cdp_fld_3d_alt_digits(float alt, cdp_alt_digit* out) {
  if (!finite(alt) || alt < LO || alt > HI) return 0;
  uint32_t n = 0;
  const int32_t v = cdp_fld_3d_alt_drum(alt);
  const bool neg = alt < 0.0f;
  // Higher values stand higher. At 1234 the drum value is 1240, whose top is 17.2 pixels above the
  // centre line, and 1220 has its top 10.2 below it.
  auto dy = [&](int32_t value, float h) { return -(static_cast<float>(value) - alt) * DRUM_K - h / 2.0f; };
  for (const int32_t value : {v - 20, v, v + 20}) {
    cdp_alt_digit d = {};
    snprintf(d.text, sizeof d.text, "%02" PRIu32, static_cast<uint32_t>(std::abs(value)) % 100u);
    d.place = 0;
    d.h = 18.0f;
    d.dy = dy(value, 18.0f);
    out[n++] = d;
  }
  const int32_t av = std::abs(v);
  // The step is truncated, not rounded like v. At 1990 it is 1980, so the hundreds roll from 19 to
  // 20 while the 9 passes the roll on to the thousands.
  const int32_t t20 = std::abs(static_cast<int32_t>(alt / 20.0f) * 20);
  // A higher digit rolls while the altitude's twenty-foot step ends in 80 and every digit between
  // the drum and it is 9; its neighbours then stand where the drum's v - 20 and v + 20 stand
  // (swapped below zero). Leading zeros are left out.
  bool rolls = t20 % 100 == 80;
  int32_t p10 = 100;
  for (uint8_t place = 2; place <= 4; ++place, p10 *= 10) {
    const float h = place == 2 ? 18.0f : 23.0f, rest = place == 2 ? -9.0f : -12.0f;
    const int32_t lead = av / p10;   // the number formed by this digit and those above it
    // A place whose digit is still a leading zero is visited if the roll is about to bring in its
    // first digit: at 985, av + 20 reaches 1000 and the 1 slides in.
    if (lead == 0 && !(rolls && av + 20 >= p10)) break;
    auto put = [&](int32_t number, float at) {
      // Tests the whole leading number, not its last digit, so 20 still writes its 0 while a true
      // leading zero is dropped.
      if (number <= 0 || n >= CDP_ALT_DIGITS_MAX) return;
      cdp_alt_digit d = {};
      d.text[0] = static_cast<char>('0' + number % 10);
      d.place = place;
      d.h = h;
      d.dy = at;
      out[n++] = d;
    };
    auto delta = [&](int32_t value) { return -(static_cast<float>(value) - alt) * DRUM_K; };
    if (rolls) {
      const int32_t below = neg ? v + 20 : v - 20, above = neg ? v - 20 : v + 20;
      put(lead, rest + delta(v));
      put(lead - 1, rest + delta(below));
      put(lead + 1, rest + delta(above));
    } else {
      put(lead, rest);
    }
    rolls = rolls && ((t20 / p10) % 10) == 9;
  }
  // The sign follows the altitude, not the rounded drum, so -5 reads as a minus before 00.
  if (neg && n < CDP_ALT_DIGITS_MAX) {
    cdp_alt_digit d = {};
    d.text[0] = '-';
    d.place = 5;
    d.h = 23.0f;
    d.dy = -11.0f;
    out[n++] = d;
  }
  return n;
}

// 1500 becomes "1" and "500", 1020 becomes "1" and "020", and -1500 carries its sign in the
// thousands. Multiples of 500 are raised and larger when the major step is finer than 500; zero is
// handled first because it would pass that test too.
extern "C" void cdp_fld_3d_alt_number(int32_t v, int32_t major_step, cdp_alt_number* out) {
  memset(out, 0, sizeof *out);
  const int32_t av = std::abs(v);
  if (v == 0) {
    snprintf(out->rest, sizeof out->rest, "0");
    out->rest_h = 15.0f;
    return;
  }
  const bool raised = major_step < 500 && v % 500 == 0;
  if (av > 999) {
    snprintf(out->thousands, sizeof out->thousands, "%" PRId32, v / 1000);
    snprintf(out->rest, sizeof out->rest, "%03" PRId32, av % 1000);
  } else {
    snprintf(out->rest, sizeof out->rest, "%" PRId32, v);
  }
  out->rest_raised = raised;
  out->rest_h = raised ? 18.0f : 15.0f;
}

// In feet the limits are about -40, excluded, and 2500, included. A NaN shows no ground.
extern "C" bool cdp_fld_3d_alt_ground_shown(float radar_m) {
  return finite(radar_m) && radar_m > -12.192148f && radar_m <= 762.0093f;
}

extern "C" uint32_t cdp_fld_3d_alt_hdlr(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                        const cdp_msg* msg) {
  if (!ctx || !desc || !pos || !state || !msg) return CDP_FLD_NOT_TAKEN;
  cdp_fld_3d_alt_desc d;
  memcpy(&d, desc, sizeof d);
  auto* s = static_cast<cdp_fld_3d_alt_state*>(state);
  const float x = cdp_fld_pos_x(pos), y = cdp_fld_pos_y(pos);
  switch (cdp_fld_msg_op(msg)) {
    case CDP_FLD_EV_OPEN:
      open(ctx, d, x, y, s);
      return CDP_FLD_TAKEN;
    case CDP_FLD_EV_DRAW:
    case CDP_FLD_EV_UPDATE:
      // The minimum sizes keep the clip rectangle, which is 4 pixels narrower and 5 lower than the
      // tape, from becoming empty.
      if (s->work && d.w > 4.0f && d.h > 5.0f && finite(d.w) && finite(d.h)) draw(ctx, d, x, y, *s);
      return CDP_FLD_TAKEN;
    default:
      return CDP_FLD_NOT_TAKEN;
  }
}
