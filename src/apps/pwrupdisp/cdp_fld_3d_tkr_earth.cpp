// The rotating earth of the power-up page: the display manager's earth picture in a perspective
// projection with eight small sprites circling it, each on its own axis at its own rate; the
// sprites turn by their rate times 1/30 of a second at every draw. Their random parameters come
// from the 15-bit generator that the page has always used (values 0..32767), and a sprite whose
// axis or start vector is degenerate is drawn again.
#include <cmath>
#include <cstring>

#include "cdp_mngr_intf.h"
#include "gdi_usr.h"
#include "pwrupdisp.h"
#include "utl_bytes.h"

namespace {

enum : int32_t {
  MODE_PROJECTION = 39,
  MODE_MODELVIEW = 40,
  CAP_ALPHA_TEST = 32,
  CAP_DEPTH_TEST = 33,
  CAP_TEXTURE = 34,
  CAP_BLEND = 35,
  DEPTH_FUNC = 20,
  ALPHA_FUNC = 23,
  BLEND_SRC = 4,
  BLEND_DST = 5,
  CLEAR_DEPTH = 0x100,
  PRIM_QUADS = 51,
  PRIM_TRIANGLES = 48,
  TEX_EARTH = 33,
  TEX_SPRITE = 34,
  RAND_MAX15 = 32767,
};
constexpr float DEGENERATE = 0.001f;
constexpr float STEP = 1.0f / 30.0f;
constexpr float SPRITE_SCALE = 0.05f;

uint32_t g_seed = 1;

// The perspective of the earth: the kernel's frustum record.
void frustum(float left, float right, float bottom, float top, float znear, float zfar) {
  gdi_proj_rec r{};
  r.left = left;
  r.right = right;
  r.bottom = bottom;
  r.top = top;
  r.znear = znear;
  r.zfar = zfar;
  gdi_pvg_frustum(&r);
}

float dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
float len(const float* a) { return std::sqrt(dot(a, a)); }

// The start vector's part perpendicular to the axis n (unit), scaled to length r into u; false
// when it is too short to have a direction.
bool perpendicular(const float* a, const float* n, float r, float* u) {
  const float k = dot(n, a);
  for (int i = 0; i < 3; ++i) u[i] = a[i] - k * n[i];
  const float l = len(u);
  if (!(l > DEGENERATE)) return false;
  for (int i = 0; i < 3; ++i) u[i] *= r / l;
  return true;
}

bool usable(const pwrp_sprite& s) {
  const float lb = len(s.axis);
  if (!(lb > DEGENERATE)) return false;
  const float n[3] = {s.axis[0] / lb, s.axis[1] / lb, s.axis[2] / lb};
  float u[3];
  return perpendicular(s.start, n, 1.0f, u);
}

void bind(uint32_t entry) {
  const uint8_t* e = cdp_mngr_intf_get_tex(entry);
  gdi_usr_bind_texture(GDI_TEXTURE_2D, (e ? utl_get_le32(e) : 0) | GDI_SHARED_TEX);
}

void earth_picture() {
  gdi_usr_color_u32(0xFFFFFFFFu);
  bind(TEX_EARTH);
  gdi_usr_begin(PRIM_QUADS);
  gdi_usr_tex_coord2f(0, 0);
  gdi_usr_vertex3f(-1, 0.9f, 0);
  gdi_usr_tex_coord2f(1, 0);
  gdi_usr_vertex3f(1, 0.9f, 0);
  gdi_usr_tex_coord2f(1, 1);
  gdi_usr_vertex3f(1, -1.1f, 0);
  gdi_usr_tex_coord2f(0, 1);
  gdi_usr_vertex3f(-1, -1.1f, 0);
  gdi_usr_end();
}

void sprite() {
  gdi_pvg_scalef(SPRITE_SCALE, SPRITE_SCALE, SPRITE_SCALE);
  bind(TEX_SPRITE);
  gdi_usr_color_u32(0xFFFFFFFFu);
  static const float V[6][4] = {{-1, -1, 0, 1}, {1, -1, 1, 1}, {1, 1, 1, 0}, {-1, -1, 0, 1}, {1, 1, 1, 0}, {-1, 1, 0, 0}};
  gdi_usr_begin(PRIM_TRIANGLES);
  for (const auto& v : V) {
    gdi_usr_tex_coord2f(v[2], v[3]);
    gdi_usr_vertex3f(v[0], v[1], 0);
  }
  gdi_usr_end();
}

void orbits(const pwrp_earth& e) {
  gdi_usr_enable(CAP_BLEND);
  gdi_usr_blend_func(BLEND_SRC, BLEND_DST);
  for (const pwrp_sprite& s : e.sprites) {
    const float lb = len(s.axis);
    if (!(lb > DEGENERATE)) continue;
    const float n[3] = {s.axis[0] / lb, s.axis[1] / lb, s.axis[2] / lb};
    float u[3];
    if (!perpendicular(s.start, n, s.radius, u)) continue;
    const float angle = s.rate * e.t;
    gdi_usr_push_matrix();
    gdi_usr_rotatef(angle, n[0], n[1], n[2]);
    gdi_usr_translatef(u[0], u[1], u[2]);
    gdi_usr_rotatef(-angle, n[0], n[1], n[2]);
    gdi_usr_rotatef(s.angle, 0, 0, 1);
    sprite();
    gdi_usr_pop_matrix();
  }
  gdi_usr_disable(CAP_BLEND);
}

}  // namespace

extern "C" {

uint32_t pwrp_rand15(void) {
  g_seed = g_seed * 214013u + 2531011u;
  return (g_seed >> 16) & RAND_MAX15;
}

void pwrp_rand15_seed(uint32_t seed) { g_seed = seed; }

void cdp_fld_3d_tkr_earth_seed(pwrp_earth* e) {
  if (!e) return;
  e->t = 0;
  auto u = [] { return static_cast<float>(pwrp_rand15()) / static_cast<float>(RAND_MAX15); };
  for (pwrp_sprite& s : e->sprites) {
    do {
      for (float& v : s.start) v = 2 * u() - 1;
      for (float& v : s.axis) v = 2 * u() - 1;
    } while (!usable(s));
    s.radius = 1 + 0.1f * u();
    s.rate = 7 + 5 * u();
    s.angle = 360 * u();
  }
}

void cdp_fld_3d_tkr_earth_draw(pwrp_earth* e) {
  if (!e) return;
  gdi_usr_matrix_mode(MODE_PROJECTION);
  gdi_usr_push_matrix();
  gdi_usr_load_identity();
  frustum(-0.0128f, 0.02816f, -0.018048f, 0.012672f, 0.02048f, 50.0f);
  gdi_usr_matrix_mode(MODE_MODELVIEW);
  gdi_usr_push_matrix();
  gdi_usr_load_identity();
  gdi_usr_clear(CLEAR_DEPTH);
  gdi_usr_enable(CAP_DEPTH_TEST);
  gdi_pvg_depth_func(DEPTH_FUNC);
  gdi_usr_enable(CAP_TEXTURE);
  gdi_usr_enable(CAP_ALPHA_TEST);
  gdi_pvg_alpha_func(ALPHA_FUNC, 0);
  gdi_usr_translatef(0, 0, -2);
  earth_picture();
  orbits(*e);
  gdi_usr_disable(CAP_TEXTURE);
  gdi_usr_disable(CAP_DEPTH_TEST);
  gdi_usr_disable(CAP_ALPHA_TEST);
  gdi_usr_pop_matrix();
  gdi_usr_matrix_mode(MODE_PROJECTION);
  gdi_usr_pop_matrix();
  gdi_usr_matrix_mode(MODE_MODELVIEW);
  e->t += STEP;
}

}  // extern "C"
