// The attitude indicator's pitch ladder: rungs and red chevrons on a sphere of radius 7.44 around
// the eye, placed with the fixed-point sine and cosine of each row's binary angle.
#include <cstring>
#include <initializer_list>

#include "cdp_fld_3d_att_draw.h"
#include "gdi_pvg.h"
#include "gdi_usr.h"
#include "gdi_usr_util.h"
#include "mth_fx.h"

namespace att {

namespace {

// Draws the pitch scale in the frame its caller has already pitched, and supplies the colour,
// texture and quad helpers the display's other drawing code uses. draw_ladder paints the chevrons,
// builds a table of rows, then draws each row's line and labels. Angles go through on_sphere to
// sine and cosine, and at() turns those into vertices. Control passes through shared graphics
// state: texturing is off while lines are drawn, and the scissor must be on at entry and is on
// again at exit.
constexpr float Q31 = 4.656612873e-10f, DEG_TO_BAM = 11930464.71f, NO_LABEL = 0.09375f, LABEL_H = 0.11328125f;

struct sph {
  float s, c;   // sine and cosine of the row's angle
};

// The product must fit a signed 32-bit angle, so deg has to stay below 180 in size; 80 degrees
// gives about 954437177. Q31 scales the results back to -1..1.
sph on_sphere(float deg) {
  int32_t s, c;
  mth_fx_sin_cos(static_cast<int32_t>(deg * DEG_TO_BAM), &s, &c);
  return {s * Q31, c * Q31};
}

// A point at x on the row, moved by d along the sphere's tangent.
void at(float x, const sph& a, float d) {
  gdi_usr_vertex3f(x, SPHERE * a.s + d * a.c, -SPHERE * a.c + d * a.s);
}

// Edge a1 is the one nearer the horizon and takes texture v 1; w is half the width.
struct chevron {
  float a1, a2, w;
};
constexpr chevron CHEVRONS[] = {{-70, -80, 0.9f}, {-60, -70, 0.8f}, {-50, -60, 0.7f}, {-40, -50, 0.6f},
                                {-30, -40, 0.5f}, {50, 60, 0.7f},   {60, 70, 0.8f},   {70, 80, 0.9f}};

// w is half the line's length, t the fade width around it, and v the top of the label's strip in
// the texture, or NO_LABEL.
struct rung {
  float angle, w, t, v;
  uint8_t no_scissor;
};
constexpr float V[9] = {0, 1.0f, 0.88671875f, 0.7734375f, 0.66015625f, 0.546875f, 0.43359375f, 0.3203125f, 0.20703125f};

// Rows in ascending angle: the horizon line across the display, the short and medium rungs, and
// the labelled tens.
uint32_t rungs(rung* out) {
  // The loop yields 17 tens, 8 fives and 8 quarter rows, 33 in all, which must stay within the
  // caller's array of 48.
  uint32_t n = 0;
  for (int tens = -8; tens <= 8; ++tens) {
    const float a = tens * 10.0f;
    if (tens == 0) out[n++] = {0.0f, 90.0f, 0.1f, NO_LABEL, 1};
    else out[n++] = {a, 1.0f, 0.05f, V[tens < 0 ? -tens : tens], 0};
    if (tens == 8) break;
    // Between this ten and the next: 2.5, 5 and 7.5 within +-20; 5 up to +-25 and at 35 and 45.
    const float mid = a + 5.0f;
    const bool fine = a >= -20.0f && a < 20.0f;
    if (fine) out[n++] = {a + 2.5f, 0.25f, 0.05f, NO_LABEL, 0};
    if ((mid >= -25.0f && mid <= 25.0f) || mid == 35.0f || mid == 45.0f) out[n++] = {mid, 0.5f, 0.05f, NO_LABEL, 0};
    if (fine) out[n++] = {a + 7.5f, 0.25f, 0.05f, NO_LABEL, 0};
  }
  return n;
}

void draw_chevrons() {
  if (!bind(23)) return;
  gdi_usr_color_u32(RED);
  for (const chevron& ch : CHEVRONS) {
    const sph a1 = on_sphere(ch.a1), a2 = on_sphere(ch.a2);
    gdi_usr_begin(QUADS);
    gdi_usr_tex_coord2f(0, 1), at(-ch.w, a1, 0);
    gdi_usr_tex_coord2f(1, 1), at(ch.w, a1, 0);
    gdi_usr_tex_coord2f(1, 0), at(ch.w, a2, 0);
    gdi_usr_tex_coord2f(0, 0), at(-ch.w, a2, 0);
    gdi_usr_end();
  }
}

// One strip runs left to right over the upper half and back over the lower. The centre line is
// white and the rim clear, giving soft edges: w 1 and t 0.05 give a core from -1 to 1 with tips at
// 1.05.
void draw_rung(const rung& r) {
  const sph a = on_sphere(r.angle);
  const float w = r.w, t = r.t;
  gdi_usr_begin(TRI_STRIP);
  const struct {
    float x, d;
    uint32_t colour;
  } seq[] = {{-w - t, 0, CLEAR}, {-w, t, CLEAR}, {-w, 0, WHITE}, {w, t, CLEAR}, {w, 0, WHITE}, {w + t, 0, CLEAR},
             {w, -t, CLEAR},     {w, 0, WHITE},  {-w, -t, CLEAR}, {-w, 0, WHITE}, {-w - t, 0, CLEAR}};
  for (const auto& p : seq) {
    gdi_usr_color_u32(p.colour);
    at(p.x, a, p.d);
  }
  gdi_usr_end();
}

void draw_labels(const rung& r) {
  // The exact float comparison works because v is copied from the constant, never computed.
  // Binding comes before enabling, so a missing texture leaves texturing off.
  if (r.v == NO_LABEL || !bind(22)) return;
  const sph a = on_sphere(r.angle);
  const float h = 5.0f * r.t, lx = -1.3f * r.w, rx = 1.3f * r.w;
  gdi_usr_enable(TEXTURE);
  gdi_usr_color_u32(WHITE);
  for (const float cx : {lx, rx}) {
    gdi_usr_begin(QUADS);
    gdi_usr_tex_coord2f(0, r.v), at(cx - 0.2f, a, h);
    gdi_usr_tex_coord2f(1, r.v), at(cx + 0.2f, a, h);
    gdi_usr_tex_coord2f(1, r.v - LABEL_H), at(cx + 0.2f, a, -h);
    gdi_usr_tex_coord2f(0, r.v - LABEL_H), at(cx - 0.2f, a, -h);
    gdi_usr_end();
  }
  gdi_usr_disable(TEXTURE);
}

}  // namespace

void draw_ladder() {
  gdi_usr_enable(TEXTURE);
  draw_chevrons();
  gdi_usr_disable(TEXTURE);
  rung rows[48];
  const uint32_t n = rungs(rows);
  // Mirrors the scissor state so it is switched just on a change: off at the horizon, whose line
  // spans 90 units each way, and on again at 2.5 degrees.
  bool scissor = true;
  for (uint32_t i = 0; i < n; ++i) {
    const bool want = rows[i].no_scissor == 0;
    if (want != scissor) {
      if (want) gdi_usr_enable(SCISSOR);
      else gdi_usr_disable(SCISSOR);
      scissor = want;
    }
    draw_rung(rows[i]);
    draw_labels(rows[i]);
  }
  if (!scissor) gdi_usr_enable(SCISSOR);
}

uint32_t rgb(const float (&c)[3]) {
  uint32_t out = 0xff000000u;
  for (int i = 0; i < 3; ++i) {
    // Clamping keeps a component from spilling into its neighbour's byte; 0.5 becomes 128 after
    // rounding.
    const float v = c[i] < 0.0f ? 0.0f : c[i] > 1.0f ? 1.0f : c[i];
    out |= static_cast<uint32_t>(v * 255.0f + 0.5f) << (16 - 8 * i);
  }
  return out;
}

bool bind(uint32_t texture) {
  const uint8_t* rec = gdi_usr_get_tex_rec(texture);
  if (!rec) return false;
  uint32_t id;
  // The record's first four bytes are the texture id, copied out so the byte pointer needs no
  // alignment.
  memcpy(&id, rec, 4);
  gdi_usr_bind_texture(TEXTURE, id);
  return true;
}

// The caller enables texturing and sets the colour first. Swapping y0 and y1 flips the image.
void tex_quad(float x0, float y0, float x1, float y1, float z, float v1, float v0) {
  gdi_usr_begin(QUADS);
  gdi_usr_tex_coord2f(0, v1), gdi_usr_vertex3f(x0, y0, z);
  gdi_usr_tex_coord2f(1, v1), gdi_usr_vertex3f(x1, y0, z);
  gdi_usr_tex_coord2f(1, v0), gdi_usr_vertex3f(x1, y1, z);
  gdi_usr_tex_coord2f(0, v0), gdi_usr_vertex3f(x0, y1, z);
  gdi_usr_end();
}

void quad(float x0, float y0, float x1, float y1, float z) {
  gdi_usr_begin(QUADS);
  gdi_usr_vertex3f(x0, y0, z);
  gdi_usr_vertex3f(x1, y0, z);
  gdi_usr_vertex3f(x1, y1, z);
  gdi_usr_vertex3f(x0, y1, z);
  gdi_usr_end();
}

}  // namespace att
