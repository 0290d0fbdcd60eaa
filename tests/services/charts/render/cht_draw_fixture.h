// The fixture of the renderer's drawing tests: an N x N 8-bit bitmap painted through the
// drawing layer, a chart with two palette colours (2 and 3), a dash (5 on, 5 off, pixel units),
// a "slash" style of solid lines and a symbol line style,
// and the error record cleared; every test must give back what it allocated.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "cht_brush.h"
#include "cht_ctx.h"
#include "cht_line.h"
#include "cht_hatch.h"
#include "cht_stroke.h"
#include "cht_symline.h"
#include "cht_rend_fixture.h"
#include "gfx.h"

namespace rend_test {

template <int N>
class ChtDrawTest : public RendTest {
 public:
  // Palette indexes of the pen and fill colours, and the two line styles.
  static constexpr uint8_t PEN = 2, FILL = 3;
  static constexpr int32_t DASH = 7, SYMBOL = 8, SLASH = 10;

 protected:

  void SetUp() override {
    RendTest::SetUp();
    GFX_init_ctx(&dc.canvas, &bm, 0);
    ASSERT_EQ(cht_mf_begin_paint(&dc), 1);
    chart = std::make_unique<cht_chart>("T", 4);
    chart->palette.append(0x0000FF);  // 2
    chart->palette.append(0x00FF00);  // 3
    chart->scale = 5000.0f;
    parms.dc = &dc;
    cht_ctx_set_targets(&parms, &chart->palette);
    // Dashes of 5 pixels with gaps of 5, as wide as the pen, on the line.
    auto* dash = new cht_pattern_style("dash", cht_line_style::PATTERN, 0, 0);
    dash->element_count = 1;
    const uint8_t element[20] = {5, 0, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0, 1};
    std::memcpy(dash->elements, element, sizeof element);
    cht_ctx().styles.put(DASH, dash);
    // "slash": one solid line per hatch line, so that a hatch of spacing 0 paints its region.
    auto* slash = new cht_pattern_style("slash", cht_line_style::PATTERN, 0, 0);
    slash->element_count = 1;
    const int32_t solid[2] = {30000, 0};
    std::memcpy(slash->elements, solid, sizeof solid);
    cht_ctx().styles.put(SLASH, slash);
    // Symbols: a disc of radius 2 every 10 pixels.
    auto* sym = new cht_symbol_style("sym", cht_line_style::SYMBOL, 0, 0);
    sym->spacing = 10;
    sym->symbol = new cht_chart("S", 1);
    sym->symbol->scale = 1.0f;
    auto* disc = new cht_ellipse(-2, -2, 2, 2);
    disc->pen.width = 1;
    sym->symbol->add_child(disc);
    sym->prepared = static_cast<cht_chart*>(sym->symbol->clone());
    cht_ctx().styles.put(SYMBOL, sym);
    cht_ctx().styles.complete = 1;
    cht_line_globals_init();
    cht_rend_err() = cht_err_rec{};
    base_bytes = mal_get_user_bytes(TestPools::get().big);
  }
  void TearDown() override {
    cht_ctx_empty_caches();
    EXPECT_EQ(mal_get_user_bytes(TestPools::get().big), base_bytes) << "nothing left allocated";
    cht_mf_end_paint(&dc);
    cht_ctx_release_tools();
    cht_ctx().styles.clear();
  }

  uint8_t at(int x, int y) const { return px[size_t(y) * N + size_t(x)]; }
  uint8_t ink(uint8_t index) const { return uint8_t(colour(chart->palette.colour(index))); }
  int count_ink(uint8_t index) const {
    int n = 0;
    for (uint8_t p : px) n += p == ink(index);
    return n;
  }
  // The symbol style's own record, to change for a test.
  static cht_symbol_style* symbol_style() { return static_cast<cht_symbol_style*>(cht_ctx().styles.styles[SYMBOL]); }
  // A hatch brush (15) paints every pixel of its region with vertical "slash" lines.
  static cht_brush brush(int32_t style) {
    cht_brush b;
    b.colour = FILL;
    b.style = style;
    b.hatch.kind = 0;
    b.hatch.spacing1 = 0;
    return b;
  }
  // The pixels in the fill colour, x, y pairs.
  std::vector<int32_t> filled() const {
    std::vector<int32_t> out;
    for (int y = 0; y < N; ++y)
      for (int x = 0; x < N; ++x)
        if (at(x, y) == ink(FILL)) out.insert(out.end(), {x, y});
    return out;
  }

  std::vector<uint8_t> px = std::vector<uint8_t>(N * N);
  GFX_bm bm{px.data(), N, N, 8, 0, N};
  cht_mf_dc dc{};
  cht_draw_parms parms;
  std::unique_ptr<cht_chart> chart;
  int32_t base_bytes = 0;
};

}  // namespace rend_test
