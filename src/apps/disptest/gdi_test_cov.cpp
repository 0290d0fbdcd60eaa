// The GDI TEST page's structural coverage tests, one per module of the drawing interface: each
// feeds its calls every kind of argument they tell apart (valid values, the invalid value 74,
// empty, oversized and off-window rectangles, zero sizes, infinity, calls between begin and end,
// no current window, stacks pushed past their depth). The interface ignores what is invalid;
// the picture shows what was valid, and a few lines print what the interface answered.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "cdp_mngr_intf.h"
#include "gdi_scratch_buf.h"
#include "gdi_test.h"
#include "gdi_usr.h"
#include "gdi_usr_util.h"
#include "tsk_usr.h"
#include "tst_usr_stubs.h"

using namespace gdi_test;

namespace {

constexpr int32_t BAD = 74;   // the invalid value of every kind
constexpr float INF = std::numeric_limits<float>::infinity();
// A byte index reaches at most 255, so the 8-bit table can't address the 300 points. It stops at
// 250, which is 25 whole columns of 10.
constexpr int32_t GRID_N = 300, GRID_BYTE_N = 250;
constexpr uint32_t PAGE_PIXELS = 1024 * 768;

// Test 5's grid: 30 columns of 10 points, walked column by column, with its three index tables.
struct grid_vtx {
  // Nine packed floats, 36 bytes: position at byte 0, colour at byte 12, texture coordinates at
  // byte 28. The array test steps three pointers through the same records, so the order and the
  // float type of the fields must match the offsets and sizes it passes.
  float x, y, z, r, g, b, a, s, t;
};
struct grid_tables {
  grid_vtx v[GRID_N];
  uint32_t i32[GRID_N];
  uint16_t i16[GRID_N];
  uint8_t i8[GRID_BYTE_N];
};
// Point i sits in column i / 10 and row i % 10. For i = 123 that is column 12, row 3: x = 1.2, y =
// 0.3, t = 0.3, and s = 0.2 because s starts again every ten columns. The index tables simply
// count upwards, so drawing through them visits the points in the same order as drawing the array
// directly.
grid_tables make_grid() {
  grid_tables g{};
  for (int32_t i = 0; i < GRID_N; ++i) {
    const float x = static_cast<float>(i / 10) * 0.1f, y = static_cast<float>(i % 10) * 0.1f;
    g.v[i] = {x, y, 0, 1, 1, 1, 1, static_cast<float>((i / 10) % 10) * 0.1f, y};
    g.i32[i] = static_cast<uint32_t>(i);
    g.i16[i] = static_cast<uint16_t>(i);
    if (i < GRID_BYTE_N) g.i8[i] = static_cast<uint8_t>(i);
  }
  return g;
}
// Built once during static initialisation and kept for the life of the program, so the pointers
// into it that the array test hands to the interface stay valid after that test returns.
const grid_tables GRID = make_grid();

// Column-major translations along z.
const float T100[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -100, 1};
// In column-major order the fourth column is elements 12 to 14, so the z shift is element 14, not
// element 11.
const float T300[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -300, 1};

// The windows the tests keep from their phase 0 to their phase 2.
int32_t g_blt_a = -1, g_blt_b = -1, g_tex_wnd = -1;

// A zeroed source as large as a whole 32-bit page: the pixel uploads of test 12 reach up to
// 1024 x 768 x 4 bytes, more than the scratch buffer holds.
alignas(16) uint8_t g_zero_page[PAGE_PIXELS * 4];

// Scales the timer count by 0.001: a count of 2500 gives 2.5, from which the matrix test makes a
// rotation of 25.
float seconds() { return static_cast<float>(tsk_usr_get_timer()) * 0.001f; }

// The window record is initialised before each creation. Tests that want a particular kind or
// buffer size make these two calls themselves and put the settings between them, since the
// settings must come after the initialisation and before the creation.
int32_t new_window(int32_t w, int32_t h, int32_t fmt) {
  gdi_usr_init_wnd_rec();
  return gdi_usr_create_window(w, h, fmt);
}

// Takes position and size in the usual order and rearranges them for the interface, which wants
// height before width and the position last.
void pixels(int32_t x, int32_t y, int32_t w, int32_t h, int32_t fmt, int32_t type, const void* src) {
  gdi_usr_draw_pixels(fmt, h, src, type, w, x, y);
}

void frustum(const float f[6]) { gdi_usr_frustum(f[0], f[1], f[2], f[3], f[4], f[5]); }
// Rearranges the six values for the interface: {0, 1024, 0, 768, 0, 1} goes out as (768, 1, 0, 0,
// 1024, 0), the same call the matrix test writes out in full for its captions.
void ortho6(const float o[6]) { gdi_usr_ortho(o[3], o[5], o[0], o[4], o[1], o[2]); }

// Leaves the modelview matrix selected. The infinity cases of the matrix test depend on that,
// because they load and multiply without choosing a mode again.
void identities() {
  gdi_usr_matrix_mode(GDI_PROJECTION);
  gdi_usr_load_identity();
  gdi_usr_matrix_mode(GDI_MODELVIEW);
  gdi_usr_load_identity();
}

// ---- test 8's cells ----

void state_cell(float x, float y) {
  // Two triangles that wind the same way and don't overlap. The first has alpha 0.5 throughout and
  // runs from z = 1 to z = -1, so it crosses the background plane at z = 0; the second lies level
  // with that plane while its alpha runs from 1 down to 0. Between them they give the alpha and
  // depth functions values below, equal to and above the reference, and culling takes or leaves
  // both together.
  gdi_usr_begin(GDI_TRIANGLES);
  gdi_usr_color4f(1, 0, 0, 0.5f);
  gdi_usr_vertex3f(x + 2, y, 1);
  gdi_usr_color4f(0, 1, 0, 0.5f);
  gdi_usr_vertex3f(x + 32, y, 0);
  gdi_usr_color4f(0, 0, 1, 0.5f);
  gdi_usr_vertex3f(x + 32, y + 30, -1);
  gdi_usr_color4f(1, 0, 0, 1);
  gdi_usr_vertex3f(x, y, 0);
  gdi_usr_color4f(0, 0, 1, 1);
  gdi_usr_vertex3f(x + 30, y + 30, 0);
  gdi_usr_color4f(1, 1, 1, 0);
  gdi_usr_vertex3f(x, y + 30, 0);
  gdi_usr_end();
}
// Cells are 50 apart and 32 wide, so neighbours don't touch. The longest row, culling, has 13
// cells: the last starts at 100 + 50 * 12 = 700 and ends at 732, short of the row labels at 750.
float cell_x(int32_t k) { return 100.0f + 50.0f * static_cast<float>(k); }

void alpha_row() {
  gdi_usr_push_attrib(GDI_ENABLE_BIT);
  gdi_usr_enable(GDI_ALPHA_TEST);
  // The reference 0.5 equals the first triangle's alpha, which separates the strict comparisons
  // from those that accept equality. The ninth value is ignored, so that cell keeps the eighth
  // function and should look like its neighbour.
  const int32_t fn[] = {19, 20, 21, 22, 23, 24, 25, 26, BAD};
  for (int32_t k = 0; k < 9; ++k) {
    gdi_usr_alpha_func(fn[k], 0.5f);
    state_cell(cell_x(k), 20);
  }
  gdi_usr_pop_attrib();
}

void blend_row() {
  gdi_usr_push_attrib(GDI_ENABLE_BIT);
  gdi_usr_enable(GDI_BLEND);
  // Source and destination factors for cells 0 to 9. The last two pairs put the invalid value on
  // one side at a time, so each argument is refused on its own.
  const int32_t f[10][2] = {{0, 0}, {1, 1}, {8, 2}, {9, 3}, {10, 4}, {4, 5}, {5, 6}, {6, 7}, {7, BAD}, {BAD, 4}};
  for (int32_t k = 0; k < 10; ++k) {
    gdi_usr_blend_func(f[k][0], f[k][1]);
    state_cell(cell_x(k), 70);
  }
  gdi_usr_pop_attrib();
}

void cull_row() {
  gdi_usr_push_attrib(GDI_ENABLE_BIT);
  gdi_usr_enable(GDI_CULL_FACE);
  int32_t k = 0;
  // Drawn before this function sets a face, so it shows whichever face and front settings were
  // already in force.
  state_cell(cell_x(k++), 120);
  for (int32_t face : {29, 30, 31, BAD}) {
    gdi_usr_cull_face(face);
    state_cell(cell_x(k++), 120);
  }
  // From here on culling is off, so cells 5 to 12 should all be drawn whole. The face and
  // front-face calls still reach the interface, but they shouldn't change the picture.
  gdi_usr_disable(GDI_CULL_FACE);
  state_cell(cell_x(k++), 120);
  for (int32_t face : {29, 30, 31, BAD}) {
    gdi_usr_cull_face(face);
    state_cell(cell_x(k++), 120);
  }
  for (int32_t front : {28, 27, BAD}) {
    gdi_usr_front_face(front);
    state_cell(cell_x(k++), 120);
  }
  gdi_usr_pop_attrib();
}

void depth_row() {
  gdi_usr_push_attrib(GDI_ENABLE_BIT);
  gdi_usr_enable(GDI_DEPTH_TEST);
  // The comparison is with the background at z = 0, whose depth gdi_test_state_cov writes before
  // it calls this row. Without that plane the cells would be compared with the cleared depth only,
  // and the functions would be harder to tell apart.
  const int32_t fn[] = {19, 20, 21, 22, 23, 24, 25, 26, BAD};
  for (int32_t k = 0; k < 9; ++k) {
    gdi_usr_depth_func(fn[k]);
    state_cell(cell_x(k), 170);
  }
  gdi_usr_disable(GDI_DEPTH_TEST);
  gdi_usr_pop_attrib();
}

// Seven capabilities and the invalid value. The order fixes the columns of the two result lines,
// and the length must match the loops of 8 that fill and print them.
const int32_t STATE_IDS[8] = {32, 33, 34, 35, 38, 36, 37, BAD};

// ---- test 10's primitive samples ----

void one_vertex(int32_t kind) {
  // One vertex makes a dot for GDI_POINTS but is too few for a line, triangle or quad, so with the
  // other kinds nothing should appear. The callers then draw a complete shape in the same cell.
  gdi_usr_begin(kind);
  gdi_usr_vertex3f(100, 100, 0);
  gdi_usr_end();
}

void vertices(int32_t kind, const float (*v)[2], int32_t n) {
  gdi_usr_begin(kind);
  for (int32_t i = 0; i < n; ++i) gdi_usr_vertex3f(v[i][0], v[i][1], 0);
  gdi_usr_end();
}

// Leaves a matrix pushed, so each call needs its own gdi_usr_pop_matrix. The shapes use
// coordinates from 100 to about 200, and the offset moves them into their cell: with (512, 256)
// the point (100, 100) lands at (612, 356).
void in_cell(float x, float y) {
  gdi_usr_push_matrix();
  gdi_usr_translatef(x, y, 0);
}

void dashes() {
  gdi_usr_begin(GDI_LINES);
  // 20 rows of 10 dashes, each 5 long with a gap of 5: 200 separate lines, 400 vertices, in a
  // single begin and end.
  for (int32_t y = 100; y <= 195; y += 5)
    for (int32_t x = 100; x <= 190; x += 10) {
      gdi_usr_vertex3f(static_cast<float>(x), static_cast<float>(y), 0);
      gdi_usr_vertex3f(static_cast<float>(x + 5), static_cast<float>(y), 0);
    }
  gdi_usr_end();
}

void serpentine_loop() {
  gdi_usr_begin(GDI_LINE_LOOP);
  gdi_usr_vertex3f(100, 100, 0);
  gdi_usr_vertex3f(200, 100, 0);
  // Each pass runs left at y and back right at y + 5, turning at x = 105. That keeps the column x
  // = 100 free for the line that closes the loop from (100, 200) to (100, 100). Ten passes of 40
  // vertices and four outer corners make 404 vertices.
  for (int32_t y = 105; y <= 195; y += 10) {
    for (int32_t x = 200; x >= 105; x -= 5) gdi_usr_vertex3f(static_cast<float>(x), static_cast<float>(y), 0);
    for (int32_t x = 105; x <= 200; x += 5) gdi_usr_vertex3f(static_cast<float>(x), static_cast<float>(y + 5), 0);
  }
  gdi_usr_vertex3f(200, 200, 0);
  gdi_usr_vertex3f(100, 200, 0);
  gdi_usr_end();
}

void zigzag_strip() {
  gdi_usr_begin(GDI_TRIANGLE_STRIP);
  // Each pass lays a band 7 high to the right and another, 10 further down, back to the left. All
  // six passes are one strip, so triangles also join the bands at their ends. With 21 pairs per
  // band that is 6 * 84 = 504 vertices, the lowest at y = 217.
  for (int32_t y = 100; y <= 200; y += 20) {
    for (int32_t x = 100; x <= 200; x += 5) {
      gdi_usr_vertex3f(static_cast<float>(x), static_cast<float>(y), 0);
      gdi_usr_vertex3f(static_cast<float>(x), static_cast<float>(y + 7), 0);
    }
    for (int32_t x = 200; x >= 100; x -= 5) {
      gdi_usr_vertex3f(static_cast<float>(x), static_cast<float>(y + 10), 0);
      gdi_usr_vertex3f(static_cast<float>(x), static_cast<float>(y + 17), 0);
    }
  }
  gdi_usr_end();
}

}  // namespace

extern "C" {

void gdi_test_usr_util_cov(int32_t, int32_t phase) {
  if (phase != GDI_TEST_UPDATE) return;
  gdi_usr_clear_color(0.1f, 0.1f, 0.1f, 0);
  gdi_usr_clear(GDI_COLOR_BUFFER_BIT | GDI_DEPTH_BUFFER_BIT);
  (void)gdi_usr_get_tex_rec(GDI_USR_TEX_REC_CNT);
  gdi_usr_color4f(1, 1, 1, 1);
  gdi_usr_enable(GDI_BLEND);
  gdi_usr_blend_func(GDI_SRC_ALPHA, GDI_ONE_MINUS_SRC_ALPHA);
  // Goes with a font number one past the last valid one, so the call should be refused. Static
  // storage makes the record zeroed and lets it outlive the call.
  static gdi_usr_fnt_rec unused;
  gdi_usr_util_build_tex_fnt(GDI_USR_FNT_CNT, &unused);
  gdi_test_values* v = values();
  const char* hidden = "This string shouldn't be drawn";
  const char* unmeasured = "This string shouldn't be measured";
  // These five calls use the same out-of-range font number. Their return values are kept in the
  // shared results and printed below, so the page shows what the interface answers when it refuses
  // a font; the two valid strings that follow show that drawing still works.
  v->rw = cdp_mngr_intf_draw_str(GDI_USR_FNT_CNT, hidden, 450, 100, 18);
  v->rh = gdi_usr_util_draw_vstr(GDI_USR_FNT_CNT, hidden, 450, 100, 18);
  v->w = cdp_mngr_intf_str_width(GDI_USR_FNT_CNT, unmeasured, 18);
  v->vw = gdi_usr_util_vstr_width(GDI_USR_FNT_CNT, unmeasured, 18);
  v->vh = gdi_usr_util_vstr_height(GDI_USR_FNT_CNT, unmeasured, 18);
  cdp_mngr_intf_draw_str(5, "This string should be drawn", 450, 150, 18);
  cdp_mngr_intf_draw_str(3, "THIS STRING USES 13-POINT FONT", 450, 220, 13);
  // The size limit cuts the text to the line's buffer if the numbers print long. The same buffer
  // is then drawn on the page.
  snprintf(v->lines[1], sizeof v->lines[1], "Results:  rw=%f  rh=%f  w=%f  vw=%f  vh=%f", v->rw, v->rh, v->w, v->vw,
           v->vh);
  cdp_mngr_intf_draw_str(5, v->lines[1], 50, 320, 18);
  gdi_usr_disable(GDI_BLEND);
  // Neither perspective changes the projection.
  gdi_usr_set_fov(0, 0, 0, 0, 0, 0, 0);
  gdi_usr_set_fov(0, 0, 0, 0, 45, 0, 0);
  label("GDI_usr_util.c Structural Coverage Test", 450, 100);
}

void gdi_test_array_cov(int32_t, int32_t phase) {
  if (phase != GDI_TEST_UPDATE) return;
  gdi_usr_clear_color(0.3f, 0.1f, 0.3f, 0);
  gdi_usr_clear(GDI_COLOR_BUFFER_BIT | GDI_DEPTH_BUFFER_BIT);
  gdi_usr_push_attrib(GDI_ENABLE_BIT);
  gdi_usr_enable(GDI_TEXTURE_2D);
  gdi_usr_tex_envf(GDI_TEXTURE_ENV, GDI_TEXTURE_ENV_MODE, GDI_MODULATE);
  gdi_usr_bind_texture(GDI_TEXTURE_2D, gdi_test_main_tex);
  for (int32_t a : {12, 13, 11, BAD}) gdi_usr_enable_client_state(a);
  auto pointers = [](int32_t colours) {
    // All three pointers use the record size as their stride, so one index picks a point's colour,
    // texture coordinate and position together. With 4 colour components the alpha that follows b
    // is read as well; with 3 it is stepped over.
    gdi_usr_color_pointer(colours, GDI_FLOAT, sizeof(grid_vtx), GRID_N, &GRID.v[0].r);
    gdi_usr_tex_coord_pointer(2, GDI_FLOAT, sizeof(grid_vtx), GRID_N, &GRID.v[0].s);
    gdi_usr_vertex_pointer(3, GDI_FLOAT, sizeof(grid_vtx), GRID_N, &GRID.v[0].x);
  };
  // Pushes a matrix that the caller must pop after drawing. The grid reaches 2.9 by 0.9, so
  // scaling makes it 609 by 63: at(100) covers x from 100 to 709 and y from 100 to 163, clear of
  // the next grid at 200.
  auto at = [](float y) {
    gdi_usr_push_matrix();
    gdi_usr_translatef(100, y, 0);
    gdi_usr_scalef(210, 70, 1);
  };
  pointers(3);
  at(100);
  gdi_usr_draw_arrays(GDI_LINE_STRIP, 0, GRID_N);
  gdi_usr_pop_matrix();
  pointers(4);
  at(200);
  gdi_usr_draw_elements(GDI_LINE_STRIP, GRID_N, GDI_UNSIGNED_INT, GRID.i32);
  // A zero count together with an invalid index type; nothing should be added to the grid just
  // drawn.
  gdi_usr_draw_elements(GDI_POINTS, 0, BAD, GRID.i32);
  gdi_usr_pop_matrix();
  at(300);
  gdi_usr_draw_elements(GDI_LINE_STRIP, GRID_N, GDI_UNSIGNED_SHORT, GRID.i16);
  gdi_usr_pop_matrix();
  at(400);
  // Only the first 25 columns can be reached with byte indices, so this grid ends at x = 100 + 2.4
  // * 210 = 604 instead of 709.
  gdi_usr_draw_elements(GDI_LINE_STRIP, GRID_BYTE_N, GDI_UNSIGNED_BYTE, GRID.i8);
  gdi_usr_pop_matrix();
  // The arrays must be off before the lines below, so that gdi_usr_array_element is called with no
  // array enabled to read from.
  for (int32_t a : {12, 13, 11, BAD}) gdi_usr_disable_client_state(a);
  gdi_usr_begin(GDI_POINTS);
  gdi_usr_array_element(0);
  gdi_usr_end();
  gdi_usr_pop_attrib();
  label("GDI_array.c Structural Coverage Test", 450, 20);
}

void gdi_test_bitblt_cov(int32_t wnd, int32_t phase) {
  if (phase == GDI_TEST_ENTER) {
    // Runs of 16 equal bytes counting from 0 to 15, repeating every 256 bytes. A row of the
    // palette window is 1024 bytes, exactly four repeats, so the rows line up as vertical stripes
    // 16 pixels wide. The upload needs 1024 * 768 = 786432 bytes, which fits the buffer. Whatever
    // the shared buffer held before is overwritten.
    for (uint32_t i = 0; i < GDI_SCRATCH_BUF_SIZE; ++i) gdi_scratch_buf[i] = static_cast<uint8_t>((i / 16) % 16);
    gdi_usr_init_wnd_rec();
    gdi_usr_set_wnd_kind(1);
    g_blt_a = gdi_usr_create_window(100, 100, GDI_RGBA);
    gdi_usr_make_window_current(g_blt_a);
    ortho(100, 100);
    gdi_usr_begin(GDI_TRIANGLE_FAN);
    gdi_usr_color4f(1, 0, 0, 1);
    gdi_usr_vertex3f(0, 0, 0);
    gdi_usr_color4f(0, 1, 0, 1);
    gdi_usr_vertex3f(100, 0, 0);
    gdi_usr_color4f(0, 0, 1, 1);
    gdi_usr_vertex3f(100, 100, 0);
    gdi_usr_color4f(1, 1, 1, 1);
    gdi_usr_vertex3f(0, 100, 0);
    gdi_usr_end();
    gdi_usr_init_wnd_rec();
    gdi_usr_set_wnd_kind(1);
    g_blt_b = gdi_usr_create_window(1024, 768, GDI_COLOR_INDEX);
    gdi_usr_make_window_current(g_blt_b);
    pixels(0, 0, 1024, 768, GDI_COLOR_INDEX, GDI_UNSIGNED_BYTE, gdi_scratch_buf);
    return;
  }
  if (phase == GDI_TEST_LEAVE) {
    gdi_usr_destroy_window(g_blt_b);
    gdi_usr_destroy_window(g_blt_a);
    return;
  }
  if (phase != GDI_TEST_UPDATE) return;
  // The copies go into the current window, and entering the test left the palette window current,
  // so the page must be selected before anything is drawn.
  gdi_usr_make_window_current(wnd);
  ortho_page();
  gdi_usr_clear_color(0.3f, 0.1f, 0.2f, 0);
  gdi_usr_clear(GDI_COLOR_BUFFER_BIT | GDI_DEPTH_BUFFER_BIT);
  // Into a palette window, which takes no copies, and from no window.
  gdi_usr_make_window_current(g_blt_b);
  blt(g_blt_b, 400, 400, 100, 100, 100, 100);
  blt(g_blt_a, 0, 0, 0, 0, 100, 100);
  blt(-1, 0, 0, 0, 0, 0, 0);
  gdi_usr_make_window_current(wnd);
  blt(g_blt_b, 0, 0, 0, 0, 1024, 768);
  // Nine positions for a 100 x 100 source on the 1024 x 768 page: four corners, four edges and the
  // centre. At x = -50 the left half is cut off, at 462 the copy is centred, and at 974 it runs 50
  // past the right edge; y works the same way with 768.
  for (int32_t x : {-50, 462, 974})
    for (int32_t y : {-50, 334, 718}) blt(g_blt_a, x, y, 0, 0, 100, 100);
  // Wholly outside the window, and from outside the source.
  blt(g_blt_b, -200, -200, 0, 0, 100, 100);
  blt(g_blt_a, -200, -200, 0, 0, 100, 100);
  blt(g_blt_a, 200, -200, 0, 0, 100, 100);
  blt(g_blt_a, -200, 200, 0, 0, 100, 100);
  blt(g_blt_a, 200, 200, -200, -200, 100, 100);
  blt(g_blt_a, 200, 200, 0, -200, 100, 100);
  blt(g_blt_a, 200, 200, -200, 0, 100, 100);
  label("GDI_bitblt.c Structural Coverage Test", 450, 20);
}

void gdi_test_matrix_cov(int32_t wnd, int32_t phase) {
  if (phase != GDI_TEST_UPDATE) return;
  const float a = seconds() * 10;
  const float fr[6] = {-0.512f, 0.512f, -0.384f, 0.384f, 1, 10000};
  gdi_usr_make_window_current(wnd);
  gdi_usr_clear_color(0.3f, 0.2f, 0.1f, 0);
  gdi_usr_clear_depth(1.0);
  gdi_usr_clear(GDI_COLOR_BUFFER_BIT | GDI_DEPTH_BUFFER_BIT);
  // Everything in the projection matrix.
  gdi_usr_matrix_mode(GDI_MODELVIEW);
  gdi_usr_load_identity();
  gdi_usr_matrix_mode(GDI_PROJECTION);
  gdi_usr_load_identity();
  frustum(fr);
  // The shift of -300 and the translation of -100 put the cube 400 away. The modelview half below
  // splits the distance as -100 and -300, so the two cubes differ only in colour and scale.
  gdi_usr_mult_matrix(T300);
  gdi_usr_translatef(0, 0, -100);
  gdi_usr_rotatef(a, 1, 1, 0.1f);
  gdi_usr_scalef(30, 30, 30);
  gdi_usr_color4f(1, 1, 0, 1);
  wire_cube();
  for (int i = 0; i < 10; ++i) gdi_usr_push_matrix();
  for (int i = 0; i < 10; ++i) gdi_usr_pop_matrix();
  // Everything in the modelview matrix; its stack is left 13 levels deep.
  gdi_usr_matrix_mode(GDI_PROJECTION);
  gdi_usr_load_identity();
  gdi_usr_matrix_mode(GDI_MODELVIEW);
  gdi_usr_load_identity();
  frustum(fr);
  gdi_usr_mult_matrix(T100);
  gdi_usr_translatef(0, 0, -300);
  // An axis of zero length gives no direction to turn about. The next call makes the real turn, so
  // the cube still rotates whatever becomes of this one.
  gdi_usr_rotatef(a, 0, 0, 0);
  gdi_usr_rotatef(a, 1, 1, 0.1f);
  gdi_usr_scalef(40, 40, 40);
  gdi_usr_color4f(1, 0, 1, 1);
  wire_cube();
  // More pushes than pops, so levels are left on the stack. The code below loads the top matrix
  // afresh instead of popping back to an earlier one, which is why the surplus doesn't affect the
  // rest of the page.
  for (int i = 0; i < 26; ++i) gdi_usr_push_matrix();
  for (int i = 0; i < 10; ++i) gdi_usr_pop_matrix();
  // Between begin and end every matrix call is ignored.
  identities();
  gdi_usr_begin(GDI_POINTS);
  frustum(fr);
  gdi_usr_load_identity();
  gdi_usr_matrix_mode(GDI_MODELVIEW);
  gdi_usr_mult_matrix(T100);
  gdi_usr_ortho(768, 1, 0, 0, 1024, 0);
  gdi_usr_push_matrix();
  gdi_usr_pop_matrix();
  gdi_usr_rotatef(a, 1, 1, 0.1f);
  gdi_usr_scalef(40, 40, 40);
  gdi_usr_translatef(0, 0, -300);
  gdi_usr_end();
  // Degenerate volumes and an invalid mode.
  const float bad_fr[5][6] = {{-0.512f, 0.512f, -0.384f, 0.384f, 0, 10000},
                              {-0.512f, 0.512f, -0.384f, 0.384f, 1, 0},
                              {-0.512f, 0.512f, -0.384f, 0.384f, 1, 1},
                              {0.512f, 0.512f, -0.384f, 0.384f, 1, 10000},
                              {-0.512f, 0.512f, 0.384f, 0.384f, 1, 10000}};
  // The rows break one condition each: near plane at 0, far plane at 0, near equal to far, no
  // width, no height. The equal pairs would divide by zero in the matrix formula.
  for (const auto& f : bad_fr) frustum(f);
  // No width, no height and no depth, in that order; each would make one of the scale factors a
  // division by zero.
  const float bad_or[3][6] = {{0, 0, 0, 768, 0, 1}, {0, 1024, 0, 0, 0, 1}, {0, 1024, 0, 768, 0, 0}};
  for (const auto& o : bad_or) ortho6(o);
  gdi_usr_matrix_mode(BAD);
  // Infinity in one argument at a time.
  identities();
  const float fr_base[6] = {-256, 256, -192, 192, 10004, 30000};
  // A valid set is copied and one value replaced, so i = 4 gives (-256, 256, -192, 192, infinity,
  // 30000) and a refusal can be due to that argument alone. Loading the identity each time keeps
  // one case from carrying into the next; the four loops below work the same way.
  for (int i = 0; i < 6; ++i) {
    float f[6];
    memcpy(f, fr_base, sizeof f);
    f[i] = INF;
    gdi_usr_load_identity();
    frustum(f);
  }
  for (int i = 0; i < 16; ++i) {
    float m[16];
    memcpy(m, T100, sizeof m);
    m[i] = INF;
    gdi_usr_load_identity();
    gdi_usr_mult_matrix(m);
  }
  const float or_base[6] = {0, 1024, 0, 768, 0, 1};
  for (int i = 0; i < 6; ++i) {
    float o[6];
    memcpy(o, or_base, sizeof o);
    o[i] = INF;
    gdi_usr_load_identity();
    ortho6(o);
  }
  const float rot[4] = {a, 1, 1, 0.1f};
  for (int i = 0; i < 4; ++i) {
    float r[4];
    memcpy(r, rot, sizeof r);
    r[i] = INF;
    gdi_usr_load_identity();
    gdi_usr_rotatef(r[0], r[1], r[2], r[3]);
  }
  for (int i = 0; i < 3; ++i) {
    float s[3] = {40, 40, 40};
    s[i] = INF;
    gdi_usr_load_identity();
    gdi_usr_scalef(s[0], s[1], s[2]);
  }
  for (int i = 0; i < 3; ++i) {
    float t[3] = {-512, -384, -20000};
    t[i] = INF;
    gdi_usr_load_identity();
    gdi_usr_translatef(t[0], t[1], t[2]);
  }
  // The labels in either matrix.
  gdi_usr_matrix_mode(GDI_PROJECTION);
  // Both matrices are loaded afresh because the captions below must not inherit anything from the
  // infinity cases.
  gdi_usr_load_identity();
  gdi_usr_matrix_mode(GDI_MODELVIEW);
  gdi_usr_load_identity();
  gdi_usr_ortho(768, 1, 0, 0, 1024, 0);
  gdi_usr_color4f(1, 0, 1, 1);
  gdi_usr_enable(GDI_BLEND);
  gdi_usr_blend_func(GDI_SRC_ALPHA, GDI_ONE_MINUS_SRC_ALPHA);
  cdp_mngr_intf_draw_str(5, "All modelview math", 70, 130, 18);
  // The modelview matrix is cleared while it is still selected, before the projection takes over
  // the same ortho volume. Otherwise the volume would apply twice and the second caption would be
  // misplaced. The caption colours match the cubes: magenta for modelview, yellow for projection.
  gdi_usr_load_identity();
  gdi_usr_matrix_mode(GDI_PROJECTION);
  gdi_usr_load_identity();
  gdi_usr_ortho(768, 1, 0, 0, 1024, 0);
  gdi_usr_color4f(1, 1, 0, 1);
  cdp_mngr_intf_draw_str(5, "All projection math", 70, 160, 18);
  gdi_usr_disable(GDI_BLEND);
  ortho_page();
  label("GDI_matrix.c Structural Coverage Test", 50, 30);
}

void gdi_test_state_cov(int32_t wnd, int32_t phase) {
  if (phase != GDI_TEST_UPDATE) return;
  gdi_usr_make_window_current(wnd);
  gdi_usr_matrix_mode(GDI_PROJECTION);
  gdi_usr_load_identity();
  // With the translation below, the plane z = 0 is 20000 away, where the visible half-width is 256
  // * 20000 / 10004, about 512, and the half-height about 384. So page coordinates map almost one
  // to one to pixels, while the small z differences in the cells still reach the depth buffer.
  gdi_usr_frustum(-256, 256, -192, 192, 10004, 30000);
  gdi_usr_matrix_mode(GDI_MODELVIEW);
  gdi_usr_load_identity();
  gdi_usr_translatef(-512, -384, -20000);
  gdi_usr_clear_color(0, 0, 0, 0);
  gdi_usr_clear_depth(1.0);
  gdi_usr_clear(GDI_COLOR_BUFFER_BIT | GDI_DEPTH_BUFFER_BIT);
  // The background, the texture of record 9 repeated 32 x 24 times.
  gdi_usr_push_attrib(GDI_ENABLE_BIT);
  gdi_usr_enable(GDI_TEXTURE_2D);
  // Depth testing has to be on for the background to write its depth, and GDI_ALWAYS lets it pass
  // whatever the buffer holds. depth_row compares its cells with this plane.
  gdi_usr_enable(GDI_DEPTH_TEST);
  gdi_usr_depth_func(GDI_ALWAYS);
  gdi_usr_tex_envf(GDI_TEXTURE_ENV, GDI_TEXTURE_ENV_MODE, GDI_MODULATE);
  gdi_usr_color4f(0.3f, 0.3f, 0.3f, 1);
  gdi_usr_bind_texture(GDI_TEXTURE_2D, tex_of_rec(9));
  // Each row is s, t, x, y. 1024 / 32 and 768 / 24 both come to 32, so one repeat covers a 32 x 32
  // square.
  const float bg[4][4] = {{0, 0, 0, 0}, {32, 0, 1024, 0}, {32, 24, 1024, 768}, {0, 24, 0, 768}};
  gdi_usr_begin(GDI_TRIANGLE_FAN);
  for (const auto& v : bg) {
    gdi_usr_tex_coord2f(v[0], v[1]);
    gdi_usr_vertex3f(v[2], v[3], 0);
  }
  gdi_usr_end();
  gdi_usr_pop_attrib();
  alpha_row();
  blend_row();
  cull_row();
  depth_row();
  // The enable states as the interface reports them, on and off.
  gdi_test_values* v = values();
  // Five pushes in all, matched by the five pops below. The pops unwind through the disabled and
  // enabled sets to the flags saved by the second push, so the changes to the eight states don't
  // leak into the labels.
  gdi_usr_push_attrib(0);
  gdi_usr_push_attrib(GDI_ENABLE_BIT);
  for (int32_t id : STATE_IDS) gdi_usr_enable(id);
  gdi_usr_push_attrib(GDI_ENABLE_BIT);
  for (int i = 0; i < 8; ++i) v->enabled[0][i] = gdi_usr_is_enabled(STATE_IDS[i]);
  gdi_usr_push_attrib(GDI_ENABLE_BIT);
  for (int32_t id : STATE_IDS) gdi_usr_disable(id);
  for (int i = 0; i < 8; ++i) v->enabled[1][i] = gdi_usr_is_enabled(STATE_IDS[i]);
  gdi_usr_push_attrib(GDI_ENABLE_BIT);
  // The attribute stack past its depth.
  for (int i = 0; i < 5; ++i) gdi_usr_pop_attrib();
  // Pushes and pops are equal in number, so if a push is refused because the stack is full, a
  // later pop finds the stack empty. Both ends of the stack are reached this way.
  for (int i = 0; i < 26; ++i) gdi_usr_push_attrib(0);
  for (int i = 0; i < 26; ++i) gdi_usr_pop_attrib();
  // State calls between begin and end are ignored.
  gdi_usr_begin(GDI_POINTS);
  gdi_usr_enable(BAD);
  gdi_usr_disable(BAD);
  gdi_usr_depth_func(BAD);
  gdi_usr_end();
  gdi_usr_clear_color(0, 0, 0, 0);
  gdi_usr_clear_depth(0);
  // Valid values are set first and the infinite ones after them, so where an infinite value is
  // ignored the setting stays usable for the labels that follow.
  gdi_usr_line_width(1);
  gdi_usr_scissor(0, 0, 1024, 768);
  gdi_usr_viewport(0, 0, 1024, 768);
  gdi_usr_alpha_func(GDI_NEVER, INF);
  gdi_usr_line_width(INF);
  gdi_usr_clear_color(INF, 0, 0, 0);
  gdi_usr_clear_color(0, INF, 0, 0);
  gdi_usr_clear_color(0, 0, INF, 0);
  gdi_usr_clear_color(0, 0, 0, INF);
  gdi_usr_clear_depth(static_cast<double>(INF));
  label("GDI_state.c Structural Coverage Test", 450, 600);
  label("alpha", 750, 20);
  label("blend", 750, 70);
  label("culling", 750, 120);
  label("depth", 750, 170);
  char line[64];
  for (int l = 0; l < 2; ++l) {
    const int32_t* e = v->enabled[l];
    snprintf(line, sizeof line, "%d %d %d %d %d %d %d %d", int(e[0]), int(e[1]), int(e[2]), int(e[3]), int(e[4]),
             int(e[5]), int(e[6]), int(e[7]));
    // Only the line read with the states switched on is kept in the shared results; both lines are
    // drawn, at y = 630 and 660.
    if (l == 0) snprintf(v->lines[2], sizeof v->lines[2], "%s", line);
    label(line, 450, l == 0 ? 630 : 660);
  }
}

void gdi_test_texture_cov(int32_t wnd, int32_t phase) {
  if (phase == GDI_TEST_ENTER) {
    gdi_usr_init_wnd_rec();
    gdi_usr_set_wnd_kind(1);
    // The buffer size, like the kind, has to be set between the initialisation of the record and
    // the creation. The window is the page less a margin of 100 on each side, 1024 - 200 by 768 -
    // 200, which is why the copy at the end goes to (100, 100).
    gdi_usr_set_wnd_buf_size(1000000);
    g_tex_wnd = gdi_usr_create_window(824, 568, GDI_RGBA);
    gdi_usr_make_window_current(g_tex_wnd);
    return;
  }
  if (phase == GDI_TEST_LEAVE) {
    gdi_usr_destroy_window(g_tex_wnd);
    return;
  }
  if (phase != GDI_TEST_UPDATE) return;
  gdi_usr_make_window_current(g_tex_wnd);
  ortho(824, 568);
  gdi_usr_clear_color(0.1f, 0, 0, 0);
  gdi_usr_clear(GDI_COLOR_BUFFER_BIT);
  gdi_usr_bind_texture(BAD, 0);
  gdi_usr_tex_envf(BAD, GDI_TEXTURE_ENV_MODE, 0);
  gdi_usr_tex_envf(GDI_TEXTURE_ENV, BAD, 0);
  gdi_usr_push_matrix();
  gdi_usr_push_attrib(GDI_ENABLE_BIT);
  gdi_usr_enable(GDI_TEXTURE_2D);
  gdi_usr_bind_texture(GDI_TEXTURE_2D, tex_of_rec(35));
  // Modulated, kept (55 and 35 leave the mode), replaced, kept again (74).
  for (int32_t mode : {54, 55, 35, 56, BAD}) {
    // The mode goes through an interface that takes a float, hence the cast. A mode that is
    // refused leaves the previous one in force, so that band repeats the look of the one above it.
    gdi_usr_tex_envf(GDI_TEXTURE_ENV, GDI_TEXTURE_ENV_MODE, static_cast<float>(mode));
    gdi_usr_begin(GDI_TRIANGLE_FAN);
    gdi_usr_tex_coord2f(0, 1);
    gdi_usr_color4f(1, 0, 0, 1);
    gdi_usr_vertex3f(0, 0, 0);
    gdi_usr_tex_coord2f(1, 1);
    gdi_usr_color4f(0, 1, 0, 1);
    gdi_usr_vertex3f(280, 0, 0);
    gdi_usr_tex_coord2f(1, 0);
    gdi_usr_color4f(0, 0, 1, 1);
    gdi_usr_vertex3f(280, 70, 0);
    gdi_usr_tex_coord2f(0, 0);
    gdi_usr_color4f(1, 1, 1, 1);
    gdi_usr_vertex3f(0, 70, 0);
    gdi_usr_end();
    // The offsets add up: the five bands start at y = 0, 80, 160, 240 and 320, each 70 high, and
    // the last ends at 390 inside the 568-high window. One pop after the loop undoes them all,
    // because the matrix was pushed once before it.
    gdi_usr_translatef(0, 80, 0);
  }
  gdi_usr_pop_attrib();
  gdi_usr_pop_matrix();
  gdi_usr_make_window_current(wnd);
  ortho_page();
  gdi_usr_clear_color(0, 0.1f, 0, 0);
  gdi_usr_clear(GDI_COLOR_BUFFER_BIT | GDI_DEPTH_BUFFER_BIT);
  blt(g_tex_wnd, 100, 100, 0, 0, 824, 568);
  label("GDI_texture.c Structural Coverage Test", 450, 100);
}

void gdi_test_vertex_cov(int32_t wnd, int32_t phase) {
  if (phase == GDI_TEST_ENTER) {
    const int32_t w = new_window(100, 100, GDI_RGBA);
    gdi_usr_make_window_current(w);
    gdi_usr_clear(GDI_DEPTH_BUFFER_BIT);
    gdi_usr_destroy_window(w);
    return;
  }
  if (phase != GDI_TEST_UPDATE) return;
  gdi_usr_make_window_current(wnd);
  ortho_page();
  // Colours below 0 and above 1 are each followed by a clear, so the values are really used. The
  // clear to a valid colour further down covers both before anything is drawn.
  gdi_usr_clear_color(-1, -1, -1, -1);
  gdi_usr_clear(GDI_COLOR_BUFFER_BIT | GDI_DEPTH_BUFFER_BIT);
  gdi_usr_clear_color(2, 2, 2, 2);
  gdi_usr_clear(GDI_COLOR_BUFFER_BIT);
  gdi_usr_clear(GDI_DEPTH_BUFFER_BIT);
  gdi_usr_clear_color(0.2f, 0.1f, 0, 0);
  gdi_usr_clear(GDI_COLOR_BUFFER_BIT | GDI_DEPTH_BUFFER_BIT);
  // Begin and end misused.
  gdi_usr_end();
  gdi_usr_vertex3f(0, 0, 0);
  gdi_usr_begin(GDI_POINTS);
  // A second begin inside the first, then clear, finish and flush before the single end. If the
  // inner begin counted, that one end wouldn't close both and the calls below would still be
  // inside a primitive.
  gdi_usr_begin(GDI_POINTS);
  gdi_usr_clear(0);
  gdi_usr_finish();
  gdi_usr_flush();
  gdi_usr_end();
  // No end follows, because an invalid kind should open nothing. The colour and matrix calls after
  // it show whether that holds: in_cell would have no effect inside an open primitive, and the
  // shapes would pile up in the first cell.
  gdi_usr_begin(BAD);
  gdi_usr_color4f(1, 1, 0, 1);
  const float tri[3][2] = {{100, 100}, {200, 100}, {200, 200}};
  // A fan needs its corners in order round the edge, while the quad strip below takes them as
  // pairs across it, so the last two corners are swapped there.
  const float quad[4][2] = {{100, 100}, {200, 100}, {200, 200}, {100, 200}};
  const float qstrip[4][2] = {{100, 100}, {200, 100}, {100, 200}, {200, 200}};
  in_cell(0, 0);
  one_vertex(GDI_POINTS);
  gdi_usr_pop_matrix();
  in_cell(256, 0);
  one_vertex(GDI_LINES);
  dashes();
  gdi_usr_pop_matrix();
  in_cell(512, 0);
  one_vertex(GDI_LINE_LOOP);
  serpentine_loop();
  gdi_usr_pop_matrix();
  in_cell(768, 0);
  one_vertex(GDI_LINE_STRIP);
  vertices(GDI_LINE_STRIP, tri, 3);
  gdi_usr_pop_matrix();
  gdi_usr_color3f(1, 0, 1);
  in_cell(0, 256);
  one_vertex(GDI_TRIANGLES);
  vertices(GDI_TRIANGLES, tri, 3);
  gdi_usr_pop_matrix();
  in_cell(256, 256);
  one_vertex(GDI_TRIANGLE_STRIP);
  zigzag_strip();
  gdi_usr_pop_matrix();
  in_cell(512, 256);
  one_vertex(GDI_TRIANGLE_FAN);
  vertices(GDI_TRIANGLE_FAN, tri, 3);
  gdi_usr_pop_matrix();
  in_cell(768, 256);
  vertices(GDI_TRIANGLE_FAN, quad, 4);
  gdi_usr_pop_matrix();
  gdi_usr_color_u32(0xFF00FF00u);
  in_cell(0, 512);
  one_vertex(GDI_QUAD_STRIP);
  vertices(GDI_QUAD_STRIP, qstrip, 4);
  gdi_usr_pop_matrix();
  in_cell(256, 512);
  vertices(GDI_POLYGON, tri, 3);
  gdi_usr_pop_matrix();
  label("GDI_vertex.c Structural Coverage Test", 450, 30);
}

void gdi_test_utl_cov(int32_t wnd, int32_t phase) {
  if (phase == GDI_TEST_ENTER) {
    // The result goes straight to destruction, so each format runs through creation and release
    // and no window is left behind. For the invalid format and the zero width below, the destroy
    // call also receives whatever a refused creation returns.
    gdi_usr_destroy_window(new_window(256, 256, GDI_RGBA));
    gdi_usr_destroy_window(new_window(256, 256, GDI_COLOR_INDEX));
    int32_t w = new_window(256, 256, GDI_INTENSITY);
    gdi_usr_make_window_current(w);
    gdi_usr_copy_buffers();
    gdi_usr_destroy_window(w);
    gdi_usr_destroy_window(new_window(256, 256, BAD));
    gdi_usr_init_wnd_rec();
    gdi_usr_set_wnd_kind(1);
    gdi_usr_destroy_window(gdi_usr_create_window(256, 256, GDI_RGBA));
    // Up to the process's window limit: those past it fail; the first takes the later ones along.
    gdi_usr_init_wnd_rec();
    int32_t seven[7];
    for (int32_t& s : seven) s = gdi_usr_create_window(256, 256, GDI_RGBA);
    gdi_usr_destroy_window(seven[0]);
    gdi_usr_destroy_window(new_window(0, 256, GDI_RGBA));
    w = new_window(256, 256, GDI_RGBA);
    // The window is destroyed while it is current, so the clear that follows runs with no valid
    // window to act on.
    gdi_usr_make_window_current(w);
    gdi_usr_destroy_window(w);
    gdi_usr_clear(GDI_COLOR_BUFFER_BIT);
    w = new_window(256, 256, GDI_COLOR_INDEX);
    gdi_usr_make_window_current(w);
    // Each row is x, y, width, height, format and type. Against the 256 x 256 window the first two
    // have an invalid format or type, and the other four overrun by a single pixel on one side, as
    // in 1 + 256 = 257.
    const int32_t ups[6][6] = {{0, 0, 256, 256, BAD, 15}, {0, 0, 256, 256, 41, BAD}, {1, 0, 256, 256, 41, 15},
                               {0, 1, 256, 256, 41, 15},  {0, 0, 257, 256, 41, 15}, {0, 0, 256, 257, 41, 15}};
    for (const auto& u : ups) pixels(u[0], u[1], u[2], u[3], u[4], u[5], gdi_scratch_buf);
    gdi_usr_swap_buffers();
    gdi_usr_destroy_window(w);
    gdi_usr_make_window_active(-1);
    gdi_usr_make_window_current(-1);
    // Selects the page again after -1 was made active and current, so later calls have a window to
    // work on.
    gdi_usr_make_window_active(wnd);
    gdi_usr_make_window_current(wnd);
    gdi_usr_bitblt_p2p(0, 0, 768, 30, 0, 0, 1024);
    return;
  }
  if (phase != GDI_TEST_UPDATE) return;
  gdi_usr_make_window_current(wnd);
  ortho_page();
  gdi_usr_clear_color(0, 0.1f, 0.2f, 0);
  gdi_usr_clear(GDI_COLOR_BUFFER_BIT | GDI_DEPTH_BUFFER_BIT);
  gdi_usr_color4f(1, 0, 0, 1);
  gdi_usr_begin(GDI_POINTS);
  // 200 rows of 300 points, 60000 vertices between one begin and end, spaced 3 apart so that
  // single points stay visible.
  for (int32_t y = 100; y <= 697; y += 3)
    for (int32_t x = 100; x <= 997; x += 3) gdi_usr_vertex3f(static_cast<float>(x), static_cast<float>(y), 0);
  gdi_usr_end();
  label("GDI_utl.c Structural Coverage Test", 450, 30);
}

void gdi_test_proc_cmnd_cov(int32_t wnd, int32_t phase) {
  if (phase != GDI_TEST_UPDATE) return;
  // Pixel uploads at and past every edge of whatever window is current, from a zeroed source as
  // large as the largest of them.
  const int32_t ups[8][4] = {{-1, -1, 0, 0}, {924, 668, 1024, 768}, {0, -1, 0, 0},     {1200, 0, 0, 0},
                             {0, 840, 0, 0}, {0, 0, 1000, 700},     {0, 0, 1024, 700}, {0, 0, 1024, 768}};
  // These uploads come before the page is cleared, so anything they leave in it is wiped. All but
  // the first, third and the other empty rectangles read real data from the source, the last one
  // 1024 * 768 * 4 = 3145728 bytes.
  for (const auto& u : ups) pixels(u[0], u[1], u[2], u[3], GDI_RGBA, GDI_UNSIGNED_BYTE, g_zero_page);
  gdi_usr_make_window_current(wnd);
  ortho_page();
  gdi_usr_clear_color(0, 0.2f, 0.1f, 0);
  gdi_usr_clear(GDI_COLOR_BUFFER_BIT | GDI_DEPTH_BUFFER_BIT);
  gdi_usr_init_wnd_rec();
  gdi_usr_set_wnd_kind(2);
  const int32_t w = gdi_usr_create_window(100, 100, GDI_RGBA);
  gdi_usr_make_window_current(w);
  // Destroying the window while it is current is what leaves the calls below without a valid one.
  // The page was cleared beforehand, so anything they drew by mistake would remain visible on it.
  gdi_usr_destroy_window(w);
  // No valid window is current: every call with zero arguments is ignored.
  gdi_usr_alpha_func(0, 0);
  gdi_usr_array_element(0);
  gdi_usr_begin(0);
  gdi_usr_bind_texture(0, 0);
  gdi_usr_bitblt(0, 0, 0, 0, 0, 0, 0);
  gdi_usr_bitblt_p2p(0, 0, 0, 0, 0, 0, 0);
  gdi_usr_blend_func(0, 0);
  gdi_usr_clear(0);
  gdi_usr_clear_color(0, 0, 0, 0);
  gdi_usr_clear_depth(0);
  gdi_usr_color_pointer(0, 0, 0, 0, nullptr);
  gdi_usr_color_u32(0);
  gdi_usr_color3f(0, 0, 0);
  gdi_usr_color4f(0, 0, 0, 0);
  gdi_usr_copy_buffers();
  gdi_usr_cull_face(0);
  gdi_usr_depth_func(0);
  gdi_usr_disable(0);
  gdi_usr_disable_client_state(0);
  gdi_usr_draw_arrays(0, 0, 0);
  gdi_usr_draw_elements(0, 0, 0, nullptr);
  gdi_usr_draw_pixels(0, 0, nullptr, 0, 0, 0, 0);
  gdi_usr_enable(0);
  gdi_usr_enable_client_state(0);
  gdi_usr_end();
  gdi_usr_finish();
  gdi_usr_flush();
  gdi_usr_front_face(0);
  gdi_usr_frustum(0, 0, 0, 0, 0, 0);
  gdi_usr_gen_textures(0, nullptr);
  gdi_usr_is_enabled(0);
  gdi_usr_line_width(0);
  gdi_usr_load_identity();
  gdi_usr_matrix_mode(0);
  gdi_usr_mult_matrix(nullptr);
  gdi_usr_ortho(0, 0, 0, 0, 0, 0);
  gdi_usr_pop_attrib();
  gdi_usr_pop_matrix();
  gdi_usr_push_attrib(0);
  gdi_usr_push_matrix();
  gdi_usr_rotatef(0, 0, 0, 0);
  gdi_usr_scalef(0, 0, 0);
  gdi_usr_scissor(0, 0, 0, 0);
  gdi_usr_swap_buffers();
  gdi_usr_tex_coord_pointer(0, 0, 0, 0, nullptr);
  gdi_usr_tex_coord2f(0, 0);
  gdi_usr_tex_envf(0, 0, 0);
  gdi_usr_tex_image_2d(0, 0, 0, 0, 0, 0, 0, nullptr);
  gdi_usr_tex_parameteri(0, 0, 0);
  gdi_usr_translatef(0, 0, 0);
  gdi_usr_vertex_pointer(0, 0, 0, 0, nullptr);
  gdi_usr_vertex3f(0, 0, 0);
  gdi_usr_viewport(0, 0, 0, 0);
  gdi_usr_mngr_init();
  gdi_usr_mngr_pop_dealloc(0);
  gdi_usr_mngr_push_alloc(0, 0);
  gdi_usr_mngr_set_onscreen(0);
  // The page must be current again before the labels, which would otherwise meet the same fate as
  // the calls above.
  gdi_usr_make_window_current(wnd);
  label("GDI_proc_cmnd.c Structural Coverage Test", 450, 30);
  label("nothing should be drawn", 500, 130);
}

// A test's number is its position here, counted from 0: the array test is 5, the state test 8, the
// vertex test 10. Moving an entry renumbers the tests. The size is fixed by GDI_TEST_CNT: an extra
// entry doesn't compile, while a missing one leaves a null pointer at the end.
const gdi_test_fn gdi_test_ring[GDI_TEST_CNT] = {
    gdi_test_start,        gdi_test_bitblt_req,  gdi_test_render_req,  gdi_test_array_req,    gdi_test_usr_util_cov,
    gdi_test_array_cov,    gdi_test_bitblt_cov,  gdi_test_matrix_cov,  gdi_test_state_cov,    gdi_test_texture_cov,
    gdi_test_vertex_cov,   gdi_test_utl_cov,     gdi_test_proc_cmnd_cov,
};

}  // extern "C"
