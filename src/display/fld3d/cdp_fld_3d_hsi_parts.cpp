// The parts of the flat and tilted HSI: filters of an angle's sine and cosine, textured quads,
// boxed texts, the turn-rate band, trend arc and arrows, and the heading readout.
#include "cdp_fld_3d_hsi_parts.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "cdp_fld_3d.h"
#include "cdp_fld_3d_hsi.h"
#include "cdp_mngr_intf.h"
#include "gdi_usr.h"
#include "gdi_usr_util.h"
#include "iop_sensor_select.h"
#include "mth.h"
#include "utl_iir_fltr.h"

namespace hsi {

namespace {

constexpr uint32_t HALF_MAGENTA = 0xff800080u, SHADOW = 0x80000000u;
// A rate limit of 8 allows a trend of 48 degrees, well beyond the 25 at which the arc stops, so
// the arrow flags can still be set.
constexpr float HDG_KEEP = 0.012217305f, TREND_LIM = 25.0f, RATE_LIM = 8.0f;
constexpr char GLYPH_TRUE = '\x8c', GLYPH_MAG = '\x91';

// Steps 3 degrees at a time in either direction and ends exactly on a1: 0 to -7 gives pairs at 0,
// -3, -6 and -7. Equal angles give a single pair and no area. Both angles must be finite, or the
// end test is never met.
void band(float a0, float a1, float r0, uint32_t c0, float r1, uint32_t c1) {
  gdi_usr_begin(QUAD_STRIP);
  const float dir = a1 >= a0 ? 1.0f : -1.0f;
  for (float a = a0;; a += 3.0f * dir) {
    const bool last = dir > 0 ? a >= a1 : a <= a1;
    const float at = last ? a1 : a;
    gdi_usr_color_u32(c0);
    polar(r0, at);
    gdi_usr_color_u32(c1);
    polar(r1, at);
    if (last) break;
  }
  gdi_usr_end();
}

// A white line with soft edges from radius 1.0 to 1.1.
void tick(float a) {
  // (px, py) is at right angles to the radius and 0.02 long. The three strip lines lie at -1, 0
  // and 1 times it, white in the middle and transparent at the sides.
  const float s = sinf(a * DEG), c = cosf(a * DEG), px = c * 0.02f, py = -s * 0.02f;
  gdi_usr_begin(TRI_STRIP);
  for (const float k : {-1.0f, 0.0f, 1.0f}) {
    gdi_usr_color_u32(k == 0.0f ? WHITE : CLEAR);
    gdi_usr_vertex3f(1.0f * s + k * px, 1.0f * c + k * py, 0);
    gdi_usr_vertex3f(1.1f * s + k * px, 1.1f * c + k * py, 0);
  }
  gdi_usr_end();
}

// side is 1 for right and -1 for left. The slightly larger shadow goes first so that it shows as a
// rim around the magenta head.
void arrowhead(float side) {
  const struct {
    uint32_t colour;
    float r0, r1, tip;
  } heads[] = {{SHADOW, 0.96f, 1.07f, 30.0f}, {MAGENTA, 0.97f, 1.06f, 29.0f}};
  for (const auto& h : heads) {
    gdi_usr_color_u32(h.colour);
    gdi_usr_begin(TRIANGLES);
    polar(h.r0, side * 24.0f);
    polar(h.r1, side * 24.0f);
    polar(1.015f, side * h.tip);
    gdi_usr_end();
  }
}

}  // namespace

bool finite(float v) { return std::isfinite(v); }

// f points to two filters, sine first and then cosine. Filtering these instead of the angle lets a
// change from 359 to 1 degree pass through 0 rather than back through 180.
void angle_init(utl_iir_fltr_type* f, float rad, float tau) {
  const float a = finite(rad) ? rad : 0.0f;
  utl_iir_fltr_init(&f[0], truncf(sinf(a) * 10000.0f), tau, DT);
  utl_iir_fltr_init(&f[1], truncf(cosf(a) * 10000.0f), tau, DT);
}

// Takes radians and returns degrees from -180 to 180. For 30 degrees the filters are fed about
// 5000 and 8660. A non-finite input steps neither, so the last filtered angle is returned again.
float angle_step(utl_iir_fltr_type* f, float rad) {
  if (finite(rad)) {
    utl_iir_fltr_step(&f[0], static_cast<int32_t>(sinf(rad) * 10000.0f));
    utl_iir_fltr_step(&f[1], static_cast<int32_t>(cosf(rad) * 10000.0f));
  }
  return static_cast<float>(mth_atan2_d(f[0].value / 10000.0, f[1].value / 10000.0)) * RAD_TO_DEG;
}

bool bind(uint32_t texture) {
  const uint8_t* rec = gdi_usr_get_tex_rec(texture);
  if (!rec) return false;
  uint32_t id;
  memcpy(&id, rec, 4);
  gdi_usr_bind_texture(TEXTURE, id);
  return true;
}

// Corner (x0, y0) gets (u0, v0) and corner (x1, y1) gets (u1, v1), so swapping either pair mirrors
// the picture. Nothing is drawn if the texture has no record.
void tquad(uint32_t texture, uint32_t colour, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
           float v1) {
  if (!bind(texture)) return;
  gdi_usr_enable(TEXTURE);
  gdi_usr_color_u32(colour);
  gdi_usr_begin(QUADS);
  gdi_usr_tex_coord2f(u0, v0), gdi_usr_vertex3f(x0, y0, 0.0f);
  gdi_usr_tex_coord2f(u1, v0), gdi_usr_vertex3f(x1, y0, 0.0f);
  gdi_usr_tex_coord2f(u1, v1), gdi_usr_vertex3f(x1, y1, 0.0f);
  gdi_usr_tex_coord2f(u0, v1), gdi_usr_vertex3f(x0, y1, 0.0f);
  gdi_usr_end();
  gdi_usr_disable(TEXTURE);
}

// Angles count from the y axis towards x, like a compass: 0 gives (0, r) and 90 gives (r, 0).
void polar(float r, float a_deg) { gdi_usr_vertex3f(r * sinf(a_deg * DEG), r * cosf(a_deg * DEG), 0.0f); }

void rotate(float deg) { gdi_usr_rotatef(deg, 0.0f, 0.0f, 1.0f); }

void centred_text(const char* text, float x, float y, uint32_t font, float px, float r, uint32_t colour, bool bright,
                  bool boxed) {
  if (!text || !text[0]) return;
  // step is one pixel in rose units; r must not be zero. Height and origin are rounded to whole
  // steps, so at r = 150 a 15-pixel text is 0.1 high, or 15 steps.
  const float step = 1.0f / r, h = mth_round_mult_s(px / r, step);
  const float w = cdp_mngr_intf_str_width(font, text, h);
  const float x0 = mth_round_mult_s(x - w / 2.0f, step), y0 = mth_round_mult_s(y - h / 2.0f, step);
  if (boxed) {
    gdi_usr_color_u32(bright ? 0xff404040u : 0xff202020u);
    gdi_usr_begin(QUADS);
    gdi_usr_vertex3f(x0, y0, 0), gdi_usr_vertex3f(x0 + w, y0, 0), gdi_usr_vertex3f(x0 + w, y0 + h, 0),
        gdi_usr_vertex3f(x0, y0 + h, 0);
    gdi_usr_end();
  }
  gdi_usr_color_u32(colour);
  cdp_mngr_intf_draw_str(font, text, x0, y0, h);
}

uint32_t src_colour(uint16_t txt_src) {
  if (txt_src == CDP_HSI_TXT_GPS) return MAGENTA;
  const uint8_t own = usr_get_side_sel();
  // Yellow marks both sides having the same non-zero selection while the register reads 0. GPS has
  // already returned magenta by then.
  if (usr_set_get_reg3190() == 0 && own != 0 && own == usr_get_othr_side_sel()) return YELLOW;
  return GREEN;
}

void trend_band(bool bright) {
  const uint32_t grey = bright ? 0x6e404040u : 0x6e202020u;
  band(-24.0f, 24.0f, 0.98f, grey, 1.15f, grey);
  // With a six-second trend, the ticks at 9 and 18 degrees stand for turns of 1.5 and 3 degrees
  // per second.
  for (const float a : {-18.0f, -9.0f, 9.0f, 18.0f}) tick(a);
}

void trend_arc(utl_iir_fltr_type* rate, uint8_t* left, uint8_t* right, float rate_in, float* trend, float* shown_out) {
  if (finite(rate_in)) {
    const float lim = rate_in < -RATE_LIM ? -RATE_LIM : rate_in > RATE_LIM ? RATE_LIM : rate_in;
    utl_iir_fltr_step(rate, static_cast<int32_t>(lim * 100.0f));
  }
  // The two angle factors cancel, leaving six times the rate: a settled 2 degrees per second is
  // stored as 200 and gives 12 degrees.
  const float t = (static_cast<float>(rate->value) / 100.0f) * DEG * 6.0f * RAD_TO_DEG;
  *trend = t;
  // The flags need the unlimited trend; the limited one never goes beyond 25 and so could not set
  // them.
  cdp_fld_3d_hsi_trend_flags(t, left, right);
  const float shown = t < -TREND_LIM ? -TREND_LIM : t > TREND_LIM ? TREND_LIM : t;
  *shown_out = shown;
  if (shown != 0.0f) {
    // Three bands side by side form the arc: a solid core with a fading edge inside and outside
    // it.
    band(0.0f, shown, 0.98f, CLEAR, 1.0f, HALF_MAGENTA);
    band(0.0f, shown, 1.0f, MAGENTA, 1.03f, MAGENTA);
    band(0.0f, shown, 1.03f, HALF_MAGENTA, 1.05f, CLEAR);
  }
  if (*right) arrowhead(1.0f);
  if (*left) arrowhead(-1.0f);
}

void heading_readout(float heading, uint8_t hdg_true, bool hdg_ok, float* shown, float px, float r, char* out) {
  const float h = px / r;
  if (hdg_ok) {
    // The shown whole degree is kept while the heading stays within 0.7 degrees of it; the
    // comparison is with the heading itself, since two whole degrees never lie that close.
    const float hr = mth_round_mult_s(heading * DEG, DEG);
    // The wrapped difference makes 359.8 and 0.2 count as 0.4 apart. With 90 shown, 90.6 keeps it
    // and 90.8 changes it to 91. The negated comparison also replaces a shown value that is not a
    // number.
    if (!(fabsf(mth_wrap_pi_s(*shown - heading * DEG)) < HDG_KEEP)) *shown = hr;
    int32_t d = mth_rad_to_deg_i(*shown);
    if (d == 0) d = 360;
    snprintf(out, 8, "%03" PRId32 "%c", d, hdg_true == 1 ? GLYPH_TRUE : GLYPH_MAG);
    const float wd = cdp_mngr_intf_str_width(5, out, h);
    gdi_usr_color_u32(WHITE);
    // The negative y puts the text above the rose only in a frame with y down, which the caller
    // must have set.
    cdp_mngr_intf_draw_str(5, out, -wd / 2.0f, -1.16f - h / 2.0f, h);
    return;
  }
  snprintf(out, 8, "HDG");
  // The cross is sized from three digits, the room the heading would take, and "HDG" is then
  // written over it. *shown is left alone in this branch.
  const float wd = cdp_mngr_intf_str_width(5, "000", h);
  cdp_fld_draw_fail_x_3d(-0.55f * wd, -1.14f - 0.75f * h, 0.55f * wd, -1.14f + 0.5f * h);
  const float wt = cdp_mngr_intf_str_width(5, "HDG", h);
  gdi_usr_color_u32(YELLOW);
  cdp_mngr_intf_draw_str(5, "HDG", -wt / 2.0f, -1.16f - h / 2.0f, h);
}

}  // namespace hsi
