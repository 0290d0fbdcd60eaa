// One scene of the graphics, text and chart libraries in an 8-bit canvas: filled regions, elliptic
// arcs, triangles, dashed lines, stroke text, TrueType text in both fonts and a one-bit BMP through
// the chart layer, compared with its reference picture by ImageMagick (compare -metric AE: 0
// differing pixels). The picture drawn is written as PNG beside the test; a failure names it.
// Setting ORL_WRITE_REFERENCE=1 writes the reference instead.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cht_mf.h"
#include "gfx_rgn_pool.h"
#include "gfx_rmdr.h"
#include "gfx_test_canvas.h"
#include "krnl_fake.h"
#include "png_write.h"
#include "res_bank.h"

namespace {

// Paints one canvas in a fixed order: regions, then lines and stroke text, then TrueType text,
// then the raster, so later shapes lie over earlier ones. The drawing helpers share a single
// GFX_ctx and leave their colours and modes in it, so the order of the calls is part of the
// result. The canvas holds palette indices, which become RGBA through RGB only after the last
// shape. The fonts must be copied under the kf paths before draw_text opens them.
constexpr int W = 480, H = 320;
// The row number is the canvas index, so a new colour needs a new row here and a higher limit in
// the ASSERT_LT that guards the lookup.
const uint8_t RGB[16][3] = {{0, 0, 0},     {255, 255, 255}, {220, 40, 40},  {40, 200, 60},  {40, 80, 230},
                            {240, 220, 40}, {40, 220, 220},  {220, 60, 220}, {128, 128, 128}, {64, 64, 64},
                            {255, 140, 0},  {0, 130, 255},   {140, 0, 255},  {30, 30, 30},   {190, 190, 190},
                            {0, 100, 0}};

// Hook through which the chart layer turns an RGB value into a canvas index. The BMP's two palette
// entries become 13 (black) and 5 (white); 8 would show that some other value came through.
int16_t colour(uint32_t rgb) { return rgb == 0 ? 13 : rgb == 0xFFFFFF ? 5 : 8; }

GFX_dash g_dash{0, nullptr};
int g_dashes = 0;
// Steps a cycle of three dashes: 6 of colour 5, a gap of 3, then 6 of colour 6, so the pattern
// repeats every 15. It overwrites the context's fg_color, which is why draw_lines sets that again
// before the stroke text.
void next_dash(GFX_ctx* c) {
  const int k = g_dashes++ % 3;
  c->fg_color = k == 0 ? 5 : k == 1 ? GFX_NONE : 6;
  g_dash.count = int16_t(k == 1 ? 3 : 6);
}

void draw_regions(GFX_ctx* c, int32_t pool) {
  const int16_t star[] = {60, 10, 72, 44, 108, 46, 80, 66, 90, 100, 60, 80, 30, 100, 40, 66, 12, 46, 48, 44};
  GFX_rgn s = GFX_rgn_polygon(star, 10, 2, pool);
  c->fill_fg = 2;
  GFX_rgn_fill(c, s);
  GFX_rgn e = GFX_rgn_ellipse(120, 10, 220, 100, pool), r = GFX_rgn_create(pool), x = GFX_rgn_create(pool);
  const int16_t bar[4] = {140, 40, 60, 20};
  // The bar spans x 140 to 200 and y 40 to 60, wholly inside the ellipse, so the exclusive or
  // leaves the ellipse with a rectangular hole.
  GFX_rgn_union_rect(bar, r, r, pool);
  GFX_rgn_xor(e, r, x, pool);
  c->fill_fg = 3;
  GFX_rgn_fill(c, x);
  // Each end point is packed into one word, x in the low half and y in the high half: (330, 40)
  // and (270, 5).
  GFX_rgn pie = GFX_rgn_ellipse_part(uint32_t(330) | uint32_t(40) << 16, uint32_t(270) | uint32_t(5) << 16, 230, 5,
                                     330, 95, 0, pool);
  c->fill_fg = 4;
  GFX_rgn_fill(c, pie);
  for (GFX_rgn g : {s, e, r, x, pie}) GFX_rgn_destroy(g, pool);
}

void draw_lines(GFX_ctx* c) {
  c->line_mode = 3;
  c->fg_color = 7;
  GFX_draw_ellipse_arc(c, 340, 10, 470, 100, 470, 55, 340, 55);
  c->fg_color = 10;
  GFX_draw_ellipse_arc(c, 360, 25, 450, 85, 405, 25, 405, 85);
  c->fill_fg = 11;
  const int16_t t1[] = {10, 110, 90, 120, 40, 170}, t2[] = {100, 170, 150, 110, 170, 160};
  GFX_triangle(c, t1);
  c->fill_fg = 12;
  GFX_triangle(c, t2);
  g_dash = GFX_dash{0, next_dash};
  // Reset once for all five lines, so the colour sequence runs on from one line into the next.
  g_dashes = 0;
  c->dash = &g_dash;
  c->hrun = GFX_fx_hline;
  c->vrun = GFX_fx_vline;
  for (int k = 0; k < 5; ++k) {
    c->cur_x = 190;
    c->cur_y = int16_t(115 + 10 * k);
    // The first line is level; line k drops 2k pixels, for example 8 over a width of 190 when k is
    // 4.
    GFX_line_to(c, int16_t(300 + 20 * k), int16_t(115 + 12 * k), 2);
  }
  // The dash hooks come off here so that the stroke text is drawn without them.
  c->hrun = c->vrun = nullptr;
  c->dash = nullptr;
  c->fg_color = 14;
  for (int k = 0; k < 3; ++k) {
    c->cur_x = int16_t(330 + 40 * k);
    c->cur_y = 170;
    GFX_stroke_text(c, FNT_get_fnt_hdr(16), "Ab", uint16_t(k * 0x1800), 160 + 40 * k);
  }
}

// Returns void because the ASSERT macros need it.
void draw_text(GFX_ctx* c) {
  ttf_font* lib = nullptr;
  ttf_font* dv = nullptr;
  ASSERT_EQ(ttf_open_font("/fonts/LiberationSans-Regular.ttf", 14, &lib), 0u);
  ASSERT_EQ(ttf_open_font("/fonts/DejaVuSans.ttf", 12, &dv), 0u);
  c->fg_color = 1;
  c->bg_color = GFX_NONE;
  c->cur_x = 10;
  c->cur_y = 200;
  EXPECT_EQ(ttf_draw(lib, "Liberation Sans: charts 0123", c, 0xC2 | TTF_UNDERLINE, 0), 0u);
  c->cur_x = 10;
  c->cur_y = 225;
  c->fg_color = 6;
  EXPECT_EQ(ttf_draw(dv, "DejaVu Sans: \x01 missing", c, 0xC2, 0), 0u);
  c->fill_fg = 9;
  c->fill_mode = 3;
  c->cur_x = 230;
  c->cur_y = 260;
  c->fg_color = 5;
  EXPECT_EQ(ttf_draw(lib, "centred, opaque", c, 0x41 | TTF_OPAQUE, 0), 0u);
  c->cur_x = 400;
  c->cur_y = 310;
  c->fg_color = 3;
  EXPECT_EQ(ttf_draw(dv, "turned", c, 0xC2, 0x1000), 0u);
  ttf_close_font(lib);
  ttf_close_font(dv);
}

// A one-bit BMP of a checker and a frame, bottom-up, 40-byte header.
std::vector<uint8_t> one_bit_bmp(int w, int h) {
  // Rows are padded to whole 32-bit words: 45 pixels need 6 bytes but take 8.
  const int stride = (w + 31) / 32 * 4;
  // 62 is the 14-byte file header, the 40-byte info header and two 4-byte palette entries; a 45 by
  // 30 picture takes 62 + 8 * 30 = 302 bytes.
  std::vector<uint8_t> b(62 + size_t(stride) * h, 0);
  auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, uint32_t(b.size()));
  put32(10, 62);
  put32(14, 40);
  put32(18, uint32_t(w));
  put32(22, uint32_t(h));
  b[26] = 1;
  b[28] = 1;
  put32(54, 0x000000);
  put32(58, 0xFFFFFF);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The x < y * 2 cut makes the checker lopsided, so a mirrored or upside-down picture cannot
      // match.
      const bool on = x == 0 || y == 0 || x == w - 1 || y == h - 1 || ((x / 4 + y / 4) % 2 == 0 && x < y * 2);
      // The top row is stored last, at offset 62 + 29 * 8 = 294 for 30 rows, and the leftmost
      // pixel is the high bit of its byte.
      if (on) b[62 + size_t(h - 1 - y) * stride + x / 8] |= uint8_t(0x80 >> (x % 8));
    }
  return b;
}

TEST(GfxLibScene, MatchesReferencePicture) {
  kf::reset();
  kf::set_caller(9);
  std::filesystem::create_directories(kf::host_path("/fonts"));
  // copy_file has no overwrite option here, so it throws if the target already exists or the font
  // is not installed.
  std::filesystem::copy_file("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
                             kf::host_path("/fonts/LiberationSans-Regular.ttf"));
  std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", kf::host_path("/fonts/DejaVuSans.ttf"));
  const int32_t pool = TestPools::get().big;
  ttf_init();
  const cht_mf_hooks hooks{pool, nullptr, nullptr, nullptr, colour, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  cht_mf_set_hooks(&hooks);
  cht_mf_init();

  TestCanvas t(W, H, 1);
  draw_regions(&t.ctx, pool);
  draw_lines(&t.ctx);
  draw_text(&t.ctx);
  const std::vector<uint8_t> bmp = one_bit_bmp(45, 30);
  std::memcpy(cht_mf_mem_buffer(), bmp.data(), bmp.size());
  cht_mf_mem_set_size(uint32_t(bmp.size()));
  int32_t kind = 0;
  void* info = nullptr;
  ASSERT_EQ(cht_mf_load_raster("tmp_chrt.tcl", &kind, &info), 1);
  cht_mf_dc dc{};
  // Copies the context as draw_text left it, so this has to follow the other drawing.
  dc.canvas = t.ctx;
  EXPECT_EQ(cht_mf_draw_raster(&dc, 420, 240, info), 1);
  cht_mf_free_raster(info);

  std::vector<uint8_t> rgba(size_t(W) * H * 4);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const uint8_t v = t.at(x, y);
      ASSERT_LT(v, 16);
      uint8_t* o = &rgba[(size_t(y) * W + x) * 4];
      std::memcpy(o, RGB[v], 3);
      o[3] = 255;
    }
  const std::string drawn = std::string(SCENE_OUT_DIR) + "/gfx_lib_scene.png";
  ASSERT_TRUE(png_write_rgba(drawn, W, H, rgba));
  const char* write_ref = std::getenv("ORL_WRITE_REFERENCE");
  if (write_ref && std::string(write_ref) == "1") {
    ASSERT_TRUE(png_write_rgba(SCENE_REFERENCE, W, H, rgba));
    GTEST_SKIP() << "reference written: " << SCENE_REFERENCE;
  }
  // compare reports its count on stderr, so 2>&1 is needed to bring it into the pipe.
  const std::string cmd = "compare -metric AE " + std::string(SCENE_REFERENCE) + " " + drawn + " null: 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char out[128] = {};
  // With no output the string stays empty and fails the check, as does an error message, since
  // only an exact "0" passes.
  if (!fgets(out, sizeof out, p)) out[0] = 0;
  pclose(p);
  EXPECT_STREQ(out, "0") << "the scene differs from " << SCENE_REFERENCE << "; the drawn picture is " << drawn;
  kf::reset();
}

}  // namespace
