// The GFX TEST page's drawing tests on the 8-bit canvas: circles on and off every edge, clears,
// filled rectangles and rectangles with zero sizes, the clip rectangle set empty, oversized and
// negative, the canvas set up afresh, lines pre-clipped to far end points, texts of each kind of
// font and triangles in every vertex order, wholly off the canvas, across its edges and
// collinear. Each starts with the title frame.
#include <cstring>

#include "cht_mf_test.h"
#include "cdp_main.h"
#include "gfx_rmdr.h"
#include "gfx_test.h"
#include "res_bank.h"

namespace {

enum : uint16_t { CLR_TITLE = 16, FLAG_CENTRE = 1 };

void label(GFX_ctx* c, const uint8_t* font, const char* t, int16_t x, int16_t y) {
  c->cur_x = x;
  c->cur_y = y;
  GFX_text(c, font, t, 0, FLAG_CENTRE);
}

void circles(GFX_ctx* c, const uint8_t* font, int32_t) {
  cht_mf_test_show_title(c, font, "Testing GFX circle modules");
  static const int16_t T[31][4] = {
      {120, 10, 1300, 1}, {105, 5, 1300, 0}, {105, 5, 5, 0},    {120, 10, 10, 1},   {0, 10, 10, 1},
      {2000, 20, 10, 1},  {50, 768, 10, 1},  {50, 0, 10, 1},    {1039, 10, 10, 0},  {1039, 10, 10, 1},
      {0, 2000, 0, 1},    {2000, 0, 0, 1},   {205, 105, 1, 0},  {208, 108, 1, 1},   {305, 305, -5, 0},
      {320, 310, -10, 1}, {305, 305, -5000, 0}, {0, 0, -5000, 0}, {-10, 0, 5, 0},  {0, -50, 5, 0},
      {1039, 0, 30, 1},   {1024, 783, 30, 1}, {0, 783, 30, 1},  {1039, 0, 90, 1},   {1024, 783, 90, 1},
      {0, 783, 90, 1},    {1024, 384, 30, 1}, {2000, 200, 30, 1}, {-1, -1, 2, 1},   {-3, 2, 2, 1},
      {2, -3, 2, 1}};
  for (uint16_t k = 0; k < 31; ++k) {
    c->bg_color = c->fg_color = k;
    c->fill_bg = c->fill_fg = static_cast<uint16_t>(k + 1);
    GFX_circle(c, T[k][0], T[k][1], T[k][2], static_cast<uint32_t>(T[k][3]));
  }
}

void clears(GFX_ctx* c, const uint8_t* font, int32_t) {
  GFX_clear(c);
  const uint16_t bg = c->bg_color, fg = c->fg_color;
  c->bg_color = GFX_NONE;
  c->fg_color = 13;
  GFX_clear(c);
  static uint8_t px[25];
  GFX_bm bm = {px, 5, 5, 8, 0, 5};
  GFX_ctx small;
  GFX_init_ctx(&small, &bm, 1);
  small.bg_color = small.fg_color = 13;
  GFX_clear(&small);
  c->bg_color = bg, c->fg_color = fg;
  gfx_test_title(c, font, "Testing GFX_clear.c module");
}

void fill_rects(GFX_ctx* c, const uint8_t* font, int32_t) {
  gfx_test_title(c, font, "Testing GFX_fill_rect.c module");
  static const uint32_t PATTERN[32] = {0xAAAAAAAAu, 0x55555555u, 0xAAAAAAAAu, 0x55555555u};
  const uint16_t mode = c->fill_mode;
  const uint32_t* pat = c->pattern;
  c->fill_bg = 11, c->fill_fg = 13;
  const int16_t R[6][4] = {{20, 200, 0, 0}, {80, 200, 0, 50}, {140, 200, 50, 0}, {200, 200, 50, 50}, {260, 200, 50, 50},
                           {320, 200, 50, 50}};
  for (int i = 0; i < 6; ++i) {
    if (i == 4) c->fill_mode = 2;
    if (i == 5) c->fill_mode = 1, c->pattern = PATTERN;
    GFX_fill_rect(c, R[i][0], R[i][1], R[i][2], R[i][3]);
  }
  c->fill_mode = mode, c->pattern = pat;
  c->bg_color = 0, c->fg_color = CLR_TITLE;
  const char* n[6] = {"1", "2", "3", "4", "5", "6"};
  for (int i = 0; i < 6; ++i) label(c, font, n[i], static_cast<int16_t>(R[i][0] + 25), 145);
}

void line_limits(GFX_ctx* c, const uint8_t* font, int32_t) {
  cht_mf_test_show_title(c, font, "Testing GFX line drawing limits and pre-clipping");
  const int16_t ox = c->org_x, oy = c->org_y;
  c->org_x = c->org_y = 0;
  const int16_t L[8][4] = {{500, 500, -5000, -16385}, {600, 600, 5000, 16384}, {600, 500, 16384, -5000},
                           {500, 600, -16385, 5000},  {24574, -24576, 600, 500}, {24574, 24574, 600, 600},
                           {-24576, 24574, 500, 600}, {-24576, -24576, 500, 500}};
  for (int i = 0; i < 8; ++i) {
    if (i == 4) c->bg_color = 0, c->fg_color = 11;
    c->cur_x = L[i][0], c->cur_y = L[i][1];
    GFX_line_to(c, L[i][2], L[i][3], 1);
  }
  c->org_x = ox, c->org_y = oy;
}

void rectangles(GFX_ctx* c, const uint8_t* font, int32_t) {
  cht_mf_test_show_title(c, font, "Testing GFX_rectangle.c module");
  c->bg_color = 0, c->fg_color = 16;
  c->fill_bg = 11, c->fill_fg = 13;
  const int16_t R[8][5] = {{20, 200, 0, 0, 0},    {80, 200, 0, 50, 0},   {140, 200, 50, 0, 0}, {200, 200, 50, 50, 0},
                           {260, 200, 50, 50, 1}, {320, 200, 50, 50, 3}, {380, 200, 50, 50, 0}, {440, 200, 50, 50, 2}};
  const char* n[8] = {"1", "2", "3", "4", "5", "6", "7", "8"};
  for (int i = 0; i < 8; ++i) {
    GFX_rectangle(c, R[i][0], R[i][1], R[i][2], R[i][3], static_cast<uint32_t>(R[i][4]));
    label(c, font, n[i], static_cast<int16_t>(R[i][0] + 25), 145);
  }
}

void clips(GFX_ctx* c, const uint8_t* font, int32_t) {
  cht_mf_test_show_title(c, font, "Testing GFX_set_clip.c module");
  const int16_t t = c->clip_top, l = c->clip_left, h = c->clip_height, w = c->clip_width;
  const int16_t C[7][4] = {{0, 0, 0, 0},   {2000, 0, 0, 0}, {0, 2000, 0, 0}, {800, 0, 800, 0},
                           {0, 400, 0, 400}, {-100, 0, 0, 0}, {0, -100, 0, 0}};
  for (const auto& r : C) GFX_set_clip(c, r[0], r[1], r[2], r[3]);
  GFX_set_clip(c, l, t, w, h);
}

void setup(GFX_ctx* c, const uint8_t* font, int32_t) {
  cht_mf_test_show_title(c, font, "Testing GFX_setup.c module");
  GFX_init_ctx(c, c->bm, 1);
}

void texts(GFX_ctx* c, const uint8_t* font, int32_t) {
  cht_mf_test_show_title(c, font, "Testing GFX_text.c module");
  const uint8_t* vec = FNT_get_fnt_hdr(16);
  static const uint8_t bad_font[16] = {0xEE};
  GFX_text_width(bad_font, "testing", 0);
  GFX_text_width(font, "testing", 0);
  c->cur_x = 300, c->cur_y = 110;
  if (vec) GFX_text(c, vec, "can't use a vector font here", 0, 2);
  GFX_text(c, font, "", 0, 2);
  c->bg_color = 13, c->fg_color = 12;
  const struct {
    const char* t;
    uint32_t flags;
  } lines[] = {{"GFX_RIGHT_JST", 0}, {"GFX_CENTER", 1}, {"GFX_LEFT_JST", 2}, {"GFX_<INV>_JST", 3}, {"GFX_NO_BLANK", 0},
               {"GFX_BG_FILL_BLANK", 4}, {"GFX_<INV>_BLANK", 8}};
  int16_t y = 150;
  for (const auto& l : lines) {
    c->cur_x = 300, c->cur_y = y;
    GFX_text(c, font, l.t, 0, l.flags);
    y = static_cast<int16_t>(y + 40);
  }
  GFX_stroke_text(c, font, "can't use a raster font here", 0, 256);
  GFX_stroke_text(c, bad_font, "can't use an invalid font here", 0, 256);
  if (vec) {
    c->cur_x = 600, c->cur_y = 400;
    c->bg_color = 11, c->fg_color = 10;
    GFX_stroke_text(c, vec, "ABC 123", static_cast<uint16_t>(-8190), 256);
  }
}

void triangles(GFX_ctx* c, const uint8_t* font, int32_t) {
  cht_mf_test_show_title(c, font, "Testing GFX_triangle.c module");
  static const int16_t T[21][6] = {
      {60, 60, 70, 140, 130, 100},     {160, 60, 230, 100, 170, 140},    {270, 140, 260, 60, 330, 100},
      {370, 140, 430, 100, 360, 60},   {530, 100, 470, 140, 460, 60},    {630, 100, 560, 60, 570, 140},
      {670, 100, 740, 60, 730, 140},   {670, -300, 660, -340, 730, -260}, {670, 1300, 660, 1260, 730, 1340},
      {-530, 100, -460, 60, -470, 140}, {1470, 100, 1540, 60, 1530, 140}, {670, -20, 740, -60, 730, 20},
      {670, 20, 740, -20, 730, 60},    {670, 760, 740, 720, 730, 800},   {670, 780, 740, 740, 730, 820},
      {-30, 100, 40, 60, 30, 140},     {1030, 100, 960, 60, 970, 140},   {30, 200, -40, 160, -30, 240},
      {970, 200, 1040, 160, 1030, 240}, {60, 300, 70, 300, 130, 300},    {200, 330, 200, 300, 200, 270}};
  for (const auto& t : T) GFX_triangle(c, t);
}

// Tests whose tables this build has not got: the title frame only.
template <int I>
void title_only(GFX_ctx* c, const uint8_t* font, int32_t) {
  if (I >= 6)
    cht_mf_test_show_title(c, font, gfx_test_titles[I]);
  else
    gfx_test_title(c, font, gfx_test_titles[I]);
}

}  // namespace

extern "C" {

const char* const gfx_test_titles[GFX_TEST_CNT] = {
    "Testing GFX_draw_ellipse_arc.c module",
    "Testing GFX_rgn_polygon.c module",
    "Testing GFX_rgn_ellipse.c module",
    "Testing GFX_rgn_ellipse.c (Ellipse Part) module",
    "Testing GFX_rgn.c module",
    "Testing GFX_rgn.c Requirement Coverage",
    "Testing GFX arc drawing",
    "Testing GFX bitblt modules",
    "Testing GFX circle modules",
    "Testing GFX_clear.c module",
    "Testing GFX_clip_aparms.c module",
    "Testing GFX_fill_polygon.c module",
    "Testing GFX_fill_rarea.c module",
    "Testing GFX_fill_rect.c module",
    "Testing GFX line drawing modules",
    "Testing GFX line fx drawing modules",
    "Testing GFX line drawing limits and pre-clipping",
    "Testing GFX_rectangle.c module",
    "Testing GFX_set_clip.c module",
    "Testing GFX_setup.c module",
    "Testing GFX_text.c module",
    "Testing GFX_triangle.c module",
    "Testing GFX_xypt.c module",
};

void gfx_test_title(GFX_ctx* c, const uint8_t* font, const char* title) {
  c->fill_bg = c->fill_fg = 0;
  GFX_fill_rect(c, 0, 0, 1024, 768);
  c->cur_x = 512;
  c->cur_y = 40;
  c->bg_color = 0;
  c->fg_color = CLR_TITLE;
  if (font) GFX_text(c, font, title, 0, FLAG_CENTRE);
}

const gfx_test_fn gfx_test_ring[GFX_TEST_CNT] = {
    title_only<0>,  gfx_test_rgn_polygon, gfx_test_rgn_ellipse, gfx_test_rgn_segment, gfx_test_rgn_ops,
    gfx_test_rgn_req, title_only<6>,     title_only<7>,        circles,              clears,
    title_only<10>, title_only<11>,      title_only<12>,       fill_rects,           title_only<14>,
    title_only<15>, line_limits,         rectangles,           clips,                setup,
    texts,          triangles,           title_only<22>,
};

}  // extern "C"
