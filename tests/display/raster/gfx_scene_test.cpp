// A scene of every shape, every resource font and a choice of colour-mapped resource bitmaps,
// compared with its reference picture by ImageMagick (compare -metric AE: 0 differing pixels).
// The picture drawn is written as PNG beside the test; a failure names it. Setting
// ORL_WRITE_REFERENCE=1 writes the reference instead.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <algorithm>
#include <string>

#include "gfx.h"
#include "gfx_test_canvas.h"
#include "png_write.h"
#include "res_bank.h"
#include "hwm_pvg.h"
#include "krnl_fake.h"
#include "tsk_pvg.h"

namespace {

// Palette indexes 0 to 15 of the shapes; the resource maps get theirs from the double's palette after them.
const uint8_t BASE_RGB[16][3] = {{0, 0, 0},     {255, 255, 255}, {255, 0, 0},   {0, 255, 0},   {0, 0, 255},
                                 {255, 255, 0}, {0, 255, 255},   {255, 0, 255}, {128, 128, 128}, {64, 64, 64},
                                 {255, 128, 0}, {0, 128, 255},   {128, 0, 255}, {32, 32, 32},  {192, 192, 192},
                                 {0, 96, 0}};

void draw_shapes(GFX_ctx* c) {
  static const uint32_t pattern[32] = {0x55555555, 0xAAAAAAAA, 0x55555555, 0xAAAAAAAA, 0x33333333, 0xCCCCCCCC,
                                       0x33333333, 0xCCCCCCCC, 0x0F0F0F0F, 0xF0F0F0F0, 0x0F0F0F0F, 0xF0F0F0F0,
                                       0x00FF00FF, 0xFF00FF00, 0x00FF00FF, 0xFF00FF00, 0x55555555, 0xAAAAAAAA,
                                       0x55555555, 0xAAAAAAAA, 0x33333333, 0xCCCCCCCC, 0x33333333, 0xCCCCCCCC,
                                       0x0F0F0F0F, 0xF0F0F0F0, 0x0F0F0F0F, 0xF0F0F0F0, 0x00FF00FF, 0xFF00FF00,
                                       0x00FF00FF, 0xFF00FF00};
  static const uint32_t dashes[3] = {0x00FF00FF, 0x0F0F0F0F, 0x33333333};
  c->fg_color = 1;
  c->bg_color = 9;
  // Lines in every direction, thin and thick, solid and dashed.
  for (int k = 0; k < 12; ++k) {
    c->cur_x = 60;
    c->cur_y = 60;
    double a = k * 3.14159265 / 6;
    GFX_line_to(c, int16_t(60 + 50 * std::cos(a)), int16_t(60 + 50 * std::sin(a)), 2);
  }
  c->line_width = 3;
  c->fg_color = 5;
  c->cur_x = 130;
  c->cur_y = 20;
  GFX_line_to(c, 230, 60, 2);
  c->line_mode = 4;
  c->dashes = dashes;
  c->bg_color = GFX_NONE;
  c->cur_x = 130;
  c->cur_y = 80;
  GFX_line_to(c, 230, 100, 2);
  c->line_width = 1;
  c->cur_x = 130;
  c->cur_y = 110;
  GFX_line_to(c, 230, 110, 2);
  c->line_mode = 3;
  // Polyline, rectangles and a bevel, filled rectangles.
  const int16_t zig[] = {240, 20, 260, 60, 280, 20, 300, 60, 320, 20};
  c->fg_color = 6;
  GFX_polyline(c, 5, zig, 2);
  c->fg_color = 2;
  c->bg_color = 14;
  c->fill_fg = 10;
  GFX_rectangle(c, 240, 70, 40, 30, 1);
  GFX_rectangle(c, 290, 70, 40, 30, 2);
  c->fill_mode = 1;
  c->pattern = pattern;
  c->fill_fg = 11;
  c->fill_bg = 13;
  GFX_fill_rect(c, 340, 20, 60, 80);
  // Polygon, discs, circles and arcs.
  c->fill_mode = 3;
  c->fill_fg = 3;
  const int16_t star[] = {460, 20, 472, 50, 505, 52, 478, 70, 488, 100, 460, 82, 432, 100, 442, 70, 415, 52, 448, 50};
  alignas(4) uint8_t work[256];
  GFX_fill_polygon(c, 10, star, sizeof work, work);
  c->fill_fg = 4;
  c->fg_color = 1;
  GFX_circle(c, 560, 60, 40, 1);
  c->fg_color = 7;
  GFX_circle(c, 560, 60, 25, 0);
  c->fg_color = 5;
  c->cur_x = 620;
  c->cur_y = 60;
  GFX_arc(c, 600, 60, 20, 0, 600, 40);
  c->line_mode = 4;
  c->line_width = 3;
  c->fg_color = 12;
  GFX_circle(c, 600, 60, 12, 0);
  c->line_mode = 3;
  c->line_width = 1;
}

void draw_fonts(GFX_ctx* c) {
  c->fg_color = 1;
  c->bg_color = 13;
  int y = 130;
  for (uint32_t f = 0; f < 17; ++f) {
    const uint8_t* font = FNT_get_fnt_hdr(f);
    const int cell = font[22];
    c->cur_x = 10;
    c->cur_y = int16_t(y + font[24] - 1);
    char text[64];
    std::snprintf(text, sizeof text, "Font %u ABC xyz 0123 \x91\x86\x88\x80 \x05\x03 \xA3\xA4", f);
    GFX_text(c, font, text, 0, 2 | 4 | (1 << 4) | (1 << 7));
    y += cell + 2;
  }
}

void draw_bitmaps(GFX_ctx* c) {
  const uint32_t ids[] = {0, 1, 4, 7, 53, 54, 58, 63, 66, 79, 166, 183, 213, 214, 215, 217, 222, 224, 229, 240, 242, 35, 55};
  int x = 400, y = 130, row_h = 0;
  for (uint32_t id : ids) {
    const GFX_bm* b = BMP_get_bm_def(id);
    if (x + b->width > 790) {
      x = 400;
      y += row_h + 4;
      row_h = 0;
    }
    c->cmap = BMP_get_xfrm(id);
    GFX_blt_bm(c, b, 0, 0, int16_t(x), int16_t(y), b->width, b->height);
    x += b->width + 4;
    row_h = std::max(row_h, int(b->height));
  }
  c->cmap = nullptr;
}

TEST(GfxScene, MatchesReferencePicture) {
  // A fresh palette of the double that hands out the shapes' colours first, as 0 to 15; the
  // maps' fill asks for the rest after them.
  kf::reset();
  TSK_sch_running = 0;
  res_thread_attach();
  for (const auto& c : BASE_RGB) ASSERT_LT(HWM_pvg_get_color(c[0], c[1], c[2]), 16);
  TSK_sch_running = 1;
  res_thread_attach();
  TSK_sch_running = 0;

  TestCanvas t(800, 440, GFX_NONE, 0);
  draw_shapes(&t.ctx);
  draw_fonts(&t.ctx);
  draw_bitmaps(&t.ctx);

  std::vector<uint8_t> rgba(size_t(800) * 440 * 4);
  for (int y = 0; y < 440; ++y)
    for (int x = 0; x < 800; ++x) {
      const uint8_t v = t.at(x, y);
      uint8_t* o = &rgba[(size_t(y) * 800 + x) * 4];
      ASSERT_EQ(HWM_pvg_get_rgb(v, &o[0], &o[1], &o[2]), 0) << int(v);
      o[3] = 255;
    }
  const std::string drawn = std::string(SCENE_OUT_DIR) + "/gfx_scene.png";
  ASSERT_TRUE(png_write_rgba(drawn, 800, 440, rgba));
  const char* write_ref = std::getenv("ORL_WRITE_REFERENCE");
  if (write_ref && std::string(write_ref) == "1") {
    ASSERT_TRUE(png_write_rgba(SCENE_REFERENCE, 800, 440, rgba));
    GTEST_SKIP() << "reference written: " << SCENE_REFERENCE;
  }
  const std::string cmd = "compare -metric AE " + std::string(SCENE_REFERENCE) + " " + drawn + " null: 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char out[128] = {};
  if (!fgets(out, sizeof out, p)) out[0] = 0;
  pclose(p);
  EXPECT_STREQ(out, "0") << "the scene differs from " << SCENE_REFERENCE << "; the drawn picture is " << drawn;
}

}  // namespace
