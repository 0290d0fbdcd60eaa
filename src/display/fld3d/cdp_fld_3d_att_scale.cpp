// The attitude indicator's screen-fixed parts: the roll scale (pointers, ticks, arc, green bank
// arc, slip indicator), the aircraft symbol and the flight director's single cue and cross
// pointer bars.
#include <cmath>

#include "cdp_fld_3d_att_draw.h"
#include "gdi_usr.h"
#include "sys_usr_ftr.h"

namespace att {

namespace {

// Builds the overlay parts from soft-edged strips and textured quads, with no state kept between
// draws. draw_roll_scale sets up one matrix and decides which parts are drawn before and after the
// roll rotation, while the arc, green arc and slip helpers record their results in the geometry
// record. The symbol and the flight director parts lie at the scene depth instead. Each textured
// part enables texturing for itself and disables it again, and the plain bars and strips count on
// finding it off.
constexpr float SOFT = 0.07f, GREEN_CORE = 0.0525f, GREEN_SOFT = 0.105f, SLIP_FULL = 7.0f;
constexpr uint32_t FTR_ALT_CUE = 81, SYMBOL_YELLOW = 0xfffcfc03u;

struct tick {
  float angle, len;
};
constexpr tick TICKS[] = {{-60, 0.6f}, {-45, 0.3f}, {-30, 0.6f}, {-20, 0.3f}, {-10, 0.3f},
                          {10, 0.3f},  {20, 0.3f},  {30, 0.6f},  {45, 0.3f},  {60, 0.6f}};

// A point at radius r and angle a (degrees from the top, clockwise positive).
void polar(float r, float a) { gdi_usr_vertex3f(r * sinf(a * DEG), r * cosf(a * DEG), 0.0f); }

// The pointer triangle (texture 6) between the arc and radius `tip`.
void pointer(float tip) {
  // The edge on the arc takes v 1 whichever side the tip lies, so tip 4.7 points one way and tip
  // 3.7 gives the mirrored image inside the arc.
  if (!bind(6)) return;
  gdi_usr_enable(TEXTURE);
  gdi_usr_color_u32(WHITE);
  tex_quad(-0.25f, ARC_R, 0.25f, tip, 0.0f);
  gdi_usr_disable(TEXTURE);
}

void ticks() {
  for (const tick& t : TICKS) {
    const float s = sinf(t.angle * DEG), c = cosf(t.angle * DEG);
    // (s, c) points along the tick, so (c, -s) is at right angles to it. The strip fades from
    // clear through white to clear over SOFT on each side.
    const float px = c * SOFT, py = -s * SOFT;   // across the tick
    const float r0 = ARC_R, r1 = ARC_R + t.len;
    gdi_usr_begin(TRI_STRIP);
    const struct {
      float k;
      uint32_t colour;
    } across[] = {{-1, CLEAR}, {0, WHITE}, {1, CLEAR}};
    for (const auto& a : across) {
      gdi_usr_color_u32(a.colour);
      gdi_usr_vertex3f(r0 * s + a.k * px, r0 * c + a.k * py, 0.0f);
      gdi_usr_vertex3f(r1 * s + a.k * px, r1 * c + a.k * py, 0.0f);
    }
    gdi_usr_end();
  }
}

// A band of the arc from a0 to a1 in n segments, from radius r0 in c0 to r1 in c1.
void band(float a0, float a1, uint32_t n, float r0, uint32_t c0, float r1, uint32_t c1) {
  // n segments need n + 1 vertex pairs, hence the inclusive loop. n must not be 0, as it divides
  // the span; both callers return before that.
  gdi_usr_begin(QUAD_STRIP);
  for (uint32_t i = 0; i <= n; ++i) {
    const float a = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(n);
    gdi_usr_color_u32(c0);
    polar(r0, a);
    gdi_usr_color_u32(c1);
    polar(r1, a);
  }
  gdi_usr_end();
}

uint32_t arc(float roll_deg) {
  // The arc covers 60 degrees each way and grows on one side to reach a larger roll. Level flight
  // gives 120 / 4 = 30 segments; a roll of 90 gives -60 to 90 and 37 segments.
  const float a0 = roll_deg < -60.0f ? roll_deg : -60.0f, a1 = roll_deg > 60.0f ? roll_deg : 60.0f;
  const uint32_t n = static_cast<uint32_t>((a1 - a0) / 4.0f);
  if (n < 1) return 0;
  // The two bands share the white edge at ARC_R, so the line is brightest there and fades both
  // ways.
  band(a0, a1, n, ARC_R - SOFT, CLEAR, ARC_R, WHITE);
  band(a0, a1, n, ARC_R, WHITE, ARC_R + SOFT, CLEAR);
  return n;
}

uint32_t green_arc(const cdp_fld_3d_att_rec& r) {
  if (!r.bank_arc_on) return 0;
  // The limit's sign is dropped. Above 30 degrees no green arc is drawn, and below 2 the segment
  // count falls to 0; 25 degrees gives 12 segments from -25 to 25.
  const float x = fabsf(r.bank_arc_lim * BAM_TO_DEG);
  if (x > 30.0f) return 0;
  const uint32_t m = static_cast<uint32_t>(x / 2.0f);
  if (m < 1) return 0;
  // CLEAR_GREEN keeps the green component at zero alpha, so the fade does not darken towards
  // black.
  band(-x, x, m, ARC_R - GREEN_SOFT, CLEAR_GREEN, ARC_R - GREEN_CORE, GREEN);
  band(-x, x, m, ARC_R - GREEN_CORE, GREEN, ARC_R + GREEN_CORE, GREEN);
  band(-x, x, m, ARC_R + GREEN_CORE, GREEN, ARC_R + GREEN_SOFT, CLEAR_GREEN);
  return m;
}

void slip(const cdp_fld_3d_att_rec& r, cdp_fld_3d_att_geom* g) {
  if (!r.slip_valid) return;
  // Seven degrees is full deflection: 3.5 gives 0.5, and 10 is held at 1.
  float s = r.slip * BAM_TO_DEG / SLIP_FULL;
  s = s < -1.0f ? -1.0f : s > 1.0f ? 1.0f : s;
  // Recorded before the bind, so the position is reported even when the texture is missing. With
  // slip invalid the field keeps what the caller put there.
  g->slip_pos = s;
  if (!bind(26)) return;
  gdi_usr_enable(TEXTURE);
  gdi_usr_color_u32(WHITE);
  tex_quad(s - 0.37f, 3.65f, s + 0.37f, 3.48f, 0.0f);
  gdi_usr_disable(TEXTURE);
}

void scale_parts(const cdp_fld_3d_att_rec& r, float roll_deg, cdp_fld_3d_att_geom* g) {
  pointer(4.7f);
  ticks();
  g->arc_segments = arc(roll_deg);
  // Drawn last so that the green lies over the white arc.
  g->green_segments = green_arc(r);
}

// Rims of a bar: from colour c at the core's edge to transparent t further out, on all sides.
void rims(float x0, float y0, float x1, float y1, float t, uint32_t c, uint32_t clear) {
  const float ox0 = x0 - t, oy0 = y0 - t, ox1 = x1 + t, oy1 = y1 + t;
  // The first corner is repeated as the fifth to close the ring.
  const float inner[5][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
  const float outer[5][2] = {{ox0, oy0}, {ox1, oy0}, {ox1, oy1}, {ox0, oy1}, {ox0, oy0}};
  gdi_usr_begin(QUAD_STRIP);
  for (int i = 0; i < 5; ++i) {
    gdi_usr_color_u32(c);
    gdi_usr_vertex3f(inner[i][0], inner[i][1], Z_SCENE);
    gdi_usr_color_u32(clear);
    gdi_usr_vertex3f(outer[i][0], outer[i][1], Z_SCENE);
  }
  gdi_usr_end();
}

}  // namespace

void draw_roll_scale(const cdp_fld_3d_att_rec& r, float roll_deg, cdp_fld_3d_att_geom* g) {
  gdi_usr_push_matrix();
  gdi_usr_translatef(0.0f, 0.0f, Z_SCALE);
  // The rotation affects just what is drawn after it, so the fixed parts come first. The slip
  // indicator stays with the inner pointer in both modes; any mode other than 1 turns the scale.
  if (r.roll_ptr_mode == 1) {
    scale_parts(r, roll_deg, g);
    gdi_usr_rotatef(roll_deg, 0.0f, 0.0f, 1.0f);
    pointer(3.7f);
    slip(r, g);
  } else {
    pointer(3.7f);
    slip(r, g);
    gdi_usr_rotatef(roll_deg, 0.0f, 0.0f, 1.0f);
    scale_parts(r, roll_deg, g);
  }
  gdi_usr_pop_matrix();
}

void draw_symbol(bool cross_pointer) {
  if (cross_pointer) {
    gdi_usr_color_u32(SYMBOL_YELLOW);
    const float q[5][4] = {{-1.63f, -0.09f, -0.46f, 0.08f}, {-0.63f, -0.22f, -0.46f, -0.08f},
                           {-0.1f, -0.1f, 0.09f, 0.08f},    {0.45f, -0.09f, 1.63f, 0.08f},
                           {0.45f, -0.22f, 0.63f, -0.08f}};
    // These quads carry no texture coordinates, so texturing must be off at entry.
    for (const auto& b : q) quad(b[0], b[1], b[2], b[3], Z_SCENE);
    return;
  }
  gdi_usr_enable(TEXTURE);
  gdi_usr_color_u32(WHITE);
  // Each texture is bound separately, so a missing one drops its own part and leaves the other.
  if (bind(20)) tex_quad(-1.6f, 0.0f, 1.6f, -0.7f, Z_SCENE);
  if (bind(21)) {
    tex_quad(-3.2f, 0.098f, -1.92f, -0.098f, Z_SCENE);
    tex_quad(1.92f, 0.098f, 3.2f, -0.098f, Z_SCENE);
  }
  gdi_usr_disable(TEXTURE);
}

void draw_single_cue(const cdp_fld_3d_att_rec& r, float pitch_deg, float roll_deg) {
  uint8_t alt = 0;
  // The alternate texture needs the record's flag, a successful feature read and a nonzero value;
  // otherwise texture 24 is used.
  const bool alt_tex = r.fd_alt_tex && sys_usr_ftr_get(FTR_ALT_CUE, &alt) == 0 && alt != 0;
  gdi_usr_push_matrix();
  // The horizon's rotations are dropped here, and the pop brings them back. Roll is issued after
  // pitch, so the cue turns about its own apex first and is then raised as a whole.
  gdi_usr_load_identity();
  gdi_usr_rotatef(-pitch_deg, -1.0f, 0.0f, 0.0f);
  gdi_usr_rotatef(-roll_deg, 0.0f, 0.0f, 1.0f);
  if (bind(alt_tex ? 25 : 24)) {
    gdi_usr_enable(TEXTURE);
    gdi_usr_color_u32(MAGENTA);
    tex_quad(-1.6f, 0.0f, 1.6f, -0.7f, Z_SCENE);
    gdi_usr_disable(TEXTURE);
  }
  gdi_usr_pop_matrix();
}

void draw_cross_pointer(float roll_deg, float pitch_deg) {
  // 0.11 units per degree puts a 10 degree command 1.1 from the centre. No limit is applied here,
  // so the caller must bound both values.
  const float dx = roll_deg * 0.11f, dy = pitch_deg * 0.11f;
  gdi_usr_color_u32(BLACK);
  quad(dx - 0.04f, -1.65f, dx + 0.03f, 1.65f, Z_SCENE);
  quad(-1.65f, dy - 0.04f, 1.65f, dy + 0.03f, Z_SCENE);
  rims(dx - 0.04f, -1.65f, dx + 0.03f, 1.65f, 0.02f, BLACK, CLEAR);
  rims(-1.65f, dy - 0.04f, 1.65f, dy + 0.03f, 0.02f, BLACK, CLEAR);
  // Both black bars come before both magenta ones, so no outline cuts across the crossing. The
  // magenta rim fades out right at the black core's edge: -0.02 - 0.02 = -0.04.
  gdi_usr_color_u32(MAGENTA);
  quad(dx - 0.02f, -1.63f, dx + 0.01f, 1.63f, Z_SCENE);
  quad(-1.63f, dy - 0.02f, 1.63f, dy + 0.01f, Z_SCENE);
  rims(dx - 0.02f, -1.63f, dx + 0.01f, 1.63f, 0.02f, MAGENTA, CLEAR_MAGENTA);
  rims(-1.63f, dy - 0.02f, 1.63f, dy + 0.01f, 0.02f, MAGENTA, CLEAR_MAGENTA);
}

}  // namespace att
