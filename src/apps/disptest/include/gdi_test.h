// The drawing-interface tests of the GDI TEST page: a ring of 13 tests, each called with the page's
// window and a phase, and the values they print.
#pragma once
#include <cstdint>

enum : int32_t {
  GDI_TEST_CNT = 13,
  GDI_TEST_ENTER = 0,    // the test becomes current: its own windows are made
  GDI_TEST_UPDATE = 1,   // every periodic update: the whole picture is drawn
  GDI_TEST_LEAVE = 2,    // the test stops being current: its own windows go
  GDI_TEST_CLEAR = 3,    // CLR while the test is current
};

typedef void (*gdi_test_fn)(int32_t wnd, int32_t phase);

// The values the tests print: the depth-test state before and after enabling it (test 2), the
// five results of the texture-font utility with an invalid font (test 4) and the two lists of
// enable states (test 8), each as last drawn.
struct gdi_test_values {
  int32_t depth_before, depth_after;
  float rw, rh, w, vw, vh;
  int32_t enabled[2][8];
  char lines[3][96];   // "depth test enabled: ...", "Results: ...", and the first list's line
};

extern "C" {
// The ring in its order: 0 start screen, 1 to 3 requirement tests, 4 to 12 coverage tests.
extern const gdi_test_fn gdi_test_ring[GDI_TEST_CNT];
// The main test texture that the texture loader test makes first at every page open (0: none).
extern uint32_t gdi_test_main_tex;
const gdi_test_values* gdi_test_printed(void);

void gdi_test_start(int32_t wnd, int32_t phase);
void gdi_test_bitblt_req(int32_t wnd, int32_t phase);
void gdi_test_render_req(int32_t wnd, int32_t phase);
void gdi_test_array_req(int32_t wnd, int32_t phase);
void gdi_test_usr_util_cov(int32_t wnd, int32_t phase);
void gdi_test_array_cov(int32_t wnd, int32_t phase);
void gdi_test_bitblt_cov(int32_t wnd, int32_t phase);
void gdi_test_matrix_cov(int32_t wnd, int32_t phase);
void gdi_test_state_cov(int32_t wnd, int32_t phase);
void gdi_test_texture_cov(int32_t wnd, int32_t phase);
void gdi_test_vertex_cov(int32_t wnd, int32_t phase);
void gdi_test_utl_cov(int32_t wnd, int32_t phase);
void gdi_test_proc_cmnd_cov(int32_t wnd, int32_t phase);
}

// Helpers the tests share (gdi_test_req.cpp).
namespace gdi_test {
// Projection identity then orthographic 0..w, 0..h, 0..1; modelview identity.
void ortho(float w, float h);
void ortho_page();
// White, blended, texture font 5 (or the font given) at size 18 (or the size given).
void label(const char* text, float x, float y, uint32_t font = 5, float size = 18);
// The unit wire cube of the rendering and matrix tests.
void wire_cube();
// The copy of a rectangle of the source window into the current window.
void blt(int32_t src, int32_t dx, int32_t dy, int32_t sx, int32_t sy, int32_t w, int32_t h);
// The first word of record i of the shared texture table, 0 when there is none.
uint32_t tex_of_rec(uint32_t i);
gdi_test_values* values();
}  // namespace gdi_test
