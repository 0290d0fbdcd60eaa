// The GDI TEST page's start screen and its three requirement tests: the bit-block transfer of a
// small window's spinning triangle beside a larger one drawn straight in the page window, the
// rendering states (depth test, scissored and wide-line wire cubes, textured planes with alpha
// test and culling, texts across and downwards) and the four ways of drawing one textured strip
// (vertex by vertex, array elements, array range, element list). The helpers that every test of
// the page uses are here too.
#include <cstdio>
#include <cstring>

#include "cdp_mngr_intf.h"
#include "gdi_test.h"
#include "gdi_usr.h"
#include "gdi_usr_util.h"
#include "tsk_usr.h"
#include "tst_usr_stubs.h"

extern "C" {
uint32_t gdi_test_main_tex;
}

namespace {

constexpr float PAGE_W = 1024, PAGE_H = 768;
constexpr float SPIN_SMALL = 40, SPIN_LARGE = 20, SPIN_CUBE = 10;   // degrees a second

int32_t g_small = -1;   // test 1's own window
gdi_test_values g_values;

float seconds() { return static_cast<float>(tsk_usr_get_timer()) * 0.001f; }

void spinning_triangle(float cx, float cy, float size, float deg) {
  gdi_usr_push_matrix();
  gdi_usr_translatef(cx, cy, 0);
  gdi_usr_scalef(size, size, 1);
  gdi_usr_rotatef(deg, 0, 0, 1);
  gdi_usr_begin(GDI_TRIANGLES);
  gdi_usr_color4f(1, 0, 0, 1);
  gdi_usr_vertex3f(-1, -1, 0);
  gdi_usr_color4f(0, 1, 0, 1);
  gdi_usr_vertex3f(1, -1, 0);
  gdi_usr_color4f(0, 0, 1, 1);
  gdi_usr_vertex3f(1, 1, 0);
  gdi_usr_end();
  gdi_usr_pop_matrix();
}

// A textured square fan: corners (lo, lo) to (hi, hi) in x and y, or in x and z.
void textured_fan(float lo, float hi, float z, bool xz) {
  const float st[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const float xy[4][2] = {{lo, lo}, {hi, lo}, {hi, hi}, {lo, hi}};
  gdi_usr_begin(GDI_TRIANGLE_FAN);
  for (int i = 0; i < 4; ++i) {
    gdi_usr_tex_coord2f(st[i][0], st[i][1]);
    if (xz)
      gdi_usr_vertex3f(xy[i][0], 0, xy[i][1]);
    else
      gdi_usr_vertex3f(xy[i][0], xy[i][1], z);
  }
  gdi_usr_end();
}

// Test 3's strip table: 12 vertices {x, y, z, r, g, b, a, s, t}, four red, four green, four blue.
struct strip_vtx {
  float x, y, z, r, g, b, a, s, t;
};
const strip_vtx STRIP[12] = {
    {2, 0.5f, 0, 1, 0, 0, 1, 1, 0}, {2, 0, 0, 1, 0, 0, 1, 1, 1}, {0, 0, 0, 1, 0, 0, 1, 0, 1},
    {0, 0.5f, 0, 1, 0, 0, 1, 0, 0}, {0, 0.5f, 0, 0, 1, 0, 1, 0, 0}, {0, 0, 0, 0, 1, 0, 1, 0, 1},
    {2, 0, 0, 0, 1, 0, 1, 1, 1},    {2, 0.5f, 0, 0, 1, 0, 1, 1, 0}, {0, 0, 0, 0, 0, 1, 1, 0, 1},
    {2, 0, 0, 0, 0, 1, 1, 1, 1},    {0, 0.5f, 0, 0, 0, 1, 1, 0, 0}, {2, 0.5f, 0, 0, 0, 1, 1, 1, 0},
};
static_assert(sizeof(strip_vtx) == 36);

}  // namespace

namespace gdi_test {

void ortho(float w, float h) {
  gdi_usr_matrix_mode(GDI_PROJECTION);
  gdi_usr_load_identity();
  gdi_usr_ortho(h, 1, 0, 0, w, 0);   // top, far, left, near, right, bottom
  gdi_usr_matrix_mode(GDI_MODELVIEW);
  gdi_usr_load_identity();
}

void ortho_page() { ortho(PAGE_W, PAGE_H); }

void label(const char* text, float x, float y, uint32_t font, float size) {
  gdi_usr_color4f(1, 1, 1, 1);
  gdi_usr_enable(GDI_BLEND);
  gdi_usr_blend_func(GDI_SRC_ALPHA, GDI_ONE_MINUS_SRC_ALPHA);
  cdp_mngr_intf_draw_str(font, text, x, y, size);
  gdi_usr_disable(GDI_BLEND);
}

void wire_cube() {
  for (float z : {-1.0f, 1.0f}) {
    gdi_usr_begin(GDI_LINE_LOOP);
    gdi_usr_vertex3f(1, 1, z);
    gdi_usr_vertex3f(-1, 1, z);
    gdi_usr_vertex3f(-1, -1, z);
    gdi_usr_vertex3f(1, -1, z);
    gdi_usr_end();
  }
  const float edges[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
  gdi_usr_begin(GDI_LINES);
  for (const auto& e : edges) {
    gdi_usr_vertex3f(e[0], e[1], 1);
    gdi_usr_vertex3f(e[0], e[1], -1);
  }
  gdi_usr_end();
}

void blt(int32_t src, int32_t dx, int32_t dy, int32_t sx, int32_t sy, int32_t w, int32_t h) {
  gdi_usr_bitblt(dx, dy, h, src, sx, sy, w);
}

uint32_t tex_of_rec(uint32_t i) {
  const uint8_t* r = gdi_usr_get_tex_rec(i);
  uint32_t id = 0;
  if (r) memcpy(&id, r, sizeof id);
  return id;
}

gdi_test_values* values() { return &g_values; }

}  // namespace gdi_test

using namespace gdi_test;

extern "C" {

const gdi_test_values* gdi_test_printed(void) { return &g_values; }

void gdi_test_start(int32_t, int32_t phase) {
  if (phase != GDI_TEST_UPDATE) return;
  ortho_page();
  gdi_usr_clear_color(0.1f, 0.1f, 0.3f, 0);
  gdi_usr_clear(GDI_COLOR_BUFFER_BIT | GDI_DEPTH_BUFFER_BIT);
  label("GDI Tests - Press <ENT> to proceed", 450, 100);
}

void gdi_test_bitblt_req(int32_t wnd, int32_t phase) {
  switch (phase) {
    case GDI_TEST_ENTER:
      gdi_usr_init_wnd_rec();
      gdi_usr_set_wnd_kind(1);
      g_small = gdi_usr_create_window(100, 100, GDI_RGBA);
      return;
    case GDI_TEST_LEAVE:
      gdi_usr_destroy_window(g_small);
      return;
    case GDI_TEST_UPDATE:
      break;
    default:
      return;
  }
  const float t = seconds();
  gdi_usr_make_window_current(g_small);
  ortho(100, 100);
  gdi_usr_clear_color(1, 0.3f, 0.3f, 0);
  gdi_usr_clear(GDI_COLOR_BUFFER_BIT);
  spinning_triangle(50, 50, 45, t * SPIN_SMALL);
  // The page window keeps the projection of the start screen.
  gdi_usr_make_window_current(wnd);
  gdi_usr_clear_color(0.3f, 0.3f, 1, 0);
  gdi_usr_clear(GDI_COLOR_BUFFER_BIT | GDI_DEPTH_BUFFER_BIT);
  spinning_triangle(500, 400, 245, t * SPIN_LARGE);
  // Larger than the 100 x 100 source: the interface clips it.
  blt(g_small, 100, 400, 0, 0, 150, 150);
  gdi_usr_color3f(1, 1, 1);
  label("GDI Bitblt Requirements Test", 450, 100);
}

void gdi_test_render_req(int32_t wnd, int32_t phase) {
  if (phase != GDI_TEST_UPDATE) return;
  const float t = seconds();
  gdi_usr_make_window_current(wnd);
  gdi_usr_clear_color(0, 0, 0.1f, 0);
  gdi_usr_clear_depth(1.0);
  gdi_usr_clear(GDI_COLOR_BUFFER_BIT | GDI_DEPTH_BUFFER_BIT);
  gdi_usr_matrix_mode(GDI_PROJECTION);
  gdi_usr_load_identity();
  gdi_usr_set_fov(512, 384, 1024, 768, 60, 1, 10000);
  gdi_usr_matrix_mode(GDI_MODELVIEW);
  gdi_usr_load_identity();
  gdi_usr_viewport(100, 100, 824, 568);
  gdi_usr_push_attrib(GDI_ENABLE_BIT);
  g_values.depth_before = gdi_usr_is_enabled(GDI_DEPTH_TEST);
  gdi_usr_enable(GDI_DEPTH_TEST);
  g_values.depth_after = gdi_usr_is_enabled(GDI_DEPTH_TEST);
  gdi_usr_depth_func(GDI_LESS);

  // The textured background far behind.
  gdi_usr_push_attrib(GDI_ENABLE_BIT);
  gdi_usr_enable(GDI_TEXTURE_2D);
  gdi_usr_tex_envf(GDI_TEXTURE_ENV, GDI_TEXTURE_ENV_MODE, GDI_MODULATE);
  gdi_usr_color4f(1, 1, 1, 1);
  gdi_usr_push_matrix();
  gdi_usr_translatef(0, 0, -1300);
  gdi_usr_bind_texture(GDI_TEXTURE_2D, tex_of_rec(33));
  textured_fan(-1000, 1000, 0, false);
  gdi_usr_pop_matrix();
  gdi_usr_pop_attrib();

  gdi_usr_push_matrix();
  gdi_usr_translatef(0, 0, -400);
  gdi_usr_rotatef(t * SPIN_CUBE, 1, 1, 0.1f);
  // Only the part of this cube in the lower half of the window is drawn.
  gdi_usr_push_matrix();
  gdi_usr_push_attrib(GDI_ENABLE_BIT);
  gdi_usr_enable(GDI_SCISSOR_TEST);
  gdi_usr_scissor(0, 0, 1024, 384);
  gdi_usr_scalef(50, 50, 50);
  gdi_usr_color4f(1, 1, 0, 1);
  wire_cube();
  gdi_usr_pop_attrib();
  gdi_usr_pop_matrix();
  gdi_usr_push_matrix();
  gdi_usr_line_width(3);
  gdi_usr_scalef(300, 300, 300);
  gdi_usr_color4f(0, 1, 0, 1);
  wire_cube();
  gdi_usr_line_width(1);
  gdi_usr_pop_matrix();
  // Two textured planes, alpha-tested and back faces culled.
  gdi_usr_push_matrix();
  gdi_usr_push_attrib(GDI_ENABLE_BIT);
  gdi_usr_enable(GDI_TEXTURE_2D);
  gdi_usr_tex_envf(GDI_TEXTURE_ENV, GDI_TEXTURE_ENV_MODE, GDI_MODULATE);
  gdi_usr_bind_texture(GDI_TEXTURE_2D, tex_of_rec(34));
  gdi_usr_enable(GDI_ALPHA_TEST);
  gdi_usr_alpha_func(GDI_GREATER, 0);
  gdi_usr_enable(GDI_CULL_FACE);
  gdi_usr_front_face(GDI_CCW);
  gdi_usr_cull_face(GDI_BACK);
  gdi_usr_scalef(250, 250, 250);
  gdi_usr_color4f(1, 1, 1, 1);
  textured_fan(-1, 1, 0, false);
  textured_fan(-1, 1, 0, true);
  gdi_usr_pop_attrib();
  gdi_usr_pop_matrix();
  gdi_usr_pop_matrix();

  ortho_page();
  gdi_usr_viewport(0, 0, 1024, 768);
  const char* title = "GDI Rendering Requirements Test";
  char line[96];
  label(title, 50, 30);
  snprintf(line, sizeof line, "the title string was %.0f pixels wide", cdp_mngr_intf_str_width(5, title, 18));
  label(line, 50, 690);
  gdi_usr_color4f(1, 1, 1, 1);
  gdi_usr_enable(GDI_BLEND);
  gdi_usr_blend_func(GDI_SRC_ALPHA, GDI_ONE_MINUS_SRC_ALPHA);
  gdi_usr_util_draw_vstr(5, "vertical text", 50, 200, 18);
  gdi_usr_disable(GDI_BLEND);
  snprintf(line, sizeof line, "the vertical text string was %.0f pixels wide and %.0f pixels tall",
           gdi_usr_util_vstr_width(5, "vertical text", 18), gdi_usr_util_vstr_height(5, "vertical text", 18));
  label(line, 50, 720);
  snprintf(g_values.lines[0], sizeof g_values.lines[0], "depth test enabled: before=%d after=%d",
           static_cast<int>(g_values.depth_before), static_cast<int>(g_values.depth_after));
  label(g_values.lines[0], 150, 91);
  gdi_usr_flush();
  gdi_usr_finish();
  // Sets the depth test back as it was.
  gdi_usr_pop_attrib();
}

void gdi_test_array_req(int32_t, int32_t phase) {
  if (phase != GDI_TEST_UPDATE) return;
  gdi_usr_clear_color(0.3f, 0.1f, 0.1f, 0);
  gdi_usr_clear(GDI_COLOR_BUFFER_BIT | GDI_DEPTH_BUFFER_BIT);
  gdi_usr_enable_client_state(GDI_COLOR_ARRAY);
  gdi_usr_enable_client_state(GDI_TEXTURE_COORD_ARRAY);
  gdi_usr_enable_client_state(GDI_VERTEX_ARRAY);
  gdi_usr_color_pointer(4, GDI_FLOAT, sizeof(strip_vtx), 12, &STRIP[0].r);
  gdi_usr_tex_coord_pointer(2, GDI_FLOAT, sizeof(strip_vtx), 12, &STRIP[0].s);
  gdi_usr_vertex_pointer(3, GDI_FLOAT, sizeof(strip_vtx), 12, &STRIP[0].x);
  gdi_usr_push_attrib(GDI_ENABLE_BIT);
  gdi_usr_enable(GDI_TEXTURE_2D);
  gdi_usr_tex_envf(GDI_TEXTURE_ENV, GDI_TEXTURE_ENV_MODE, GDI_MODULATE);
  gdi_usr_bind_texture(GDI_TEXTURE_2D, gdi_test_main_tex);
  gdi_usr_push_matrix();
  gdi_usr_scalef(200, 200, 1);
  gdi_usr_translatef(0.2f, 0.5f, 0);
  // The reference, vertex by vertex in white.
  const float ref[4][5] = {{0, 0, 0, 0.5f, 0}, {0, 1, 0, 0, 0}, {1, 1, 2, 0, 0}, {1, 0, 2, 0.5f, 0}};
  gdi_usr_color4f(1, 1, 1, 1);
  gdi_usr_begin(GDI_TRIANGLE_FAN);
  for (const auto& v : ref) {
    gdi_usr_tex_coord2f(v[0], v[1]);
    gdi_usr_vertex3f(v[2], v[3], v[4]);
  }
  gdi_usr_end();
  gdi_usr_translatef(0, 0.75f, 0);
  gdi_usr_begin(GDI_TRIANGLE_FAN);
  for (int32_t i = 0; i < 4; ++i) gdi_usr_array_element(i);
  gdi_usr_end();
  gdi_usr_translatef(0, 0.75f, 0);
  gdi_usr_draw_arrays(GDI_TRIANGLE_FAN, 4, 4);
  const float up[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0.75f, 0, 1};
  gdi_usr_mult_matrix(up);
  static const uint32_t blue[4] = {10, 8, 9, 11};
  gdi_usr_draw_elements(GDI_TRIANGLE_FAN, 4, GDI_UNSIGNED_INT, blue);
  gdi_usr_pop_matrix();
  gdi_usr_pop_attrib();
  gdi_usr_disable_client_state(GDI_COLOR_ARRAY);
  gdi_usr_disable_client_state(GDI_TEXTURE_COORD_ARRAY);
  gdi_usr_disable_client_state(GDI_VERTEX_ARRAY);
  label("GDI Array Functional Requirements Test", 450, 20);
  label("Reference - normal", 550, 115);
  label("GDI_array_element() - red", 550, 265);
  label("GDI_draw_arrays() - green", 550, 415);
  label("GDI_draw_elements() - blue", 550, 565);
}

}  // extern "C"
