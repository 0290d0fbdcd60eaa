// Symbol lines: where symbols fall along lines and arcs, single start symbols, the plain line
// and arc under them, and symbol pages that would draw symbol lines themselves.
#include "cht_symline.h"

#include <gtest/gtest.h>

#include "cht_draw_fixture.h"

using namespace rend_test;

namespace {

constexpr int N = 96;

class ChtSymlineTest : public ChtDrawTest<N> {
 protected:
  void SetUp() override {
    ChtDrawTest::SetUp();
    cht_ctx_ensure_scratch(16);
    base_bytes = mal_get_user_bytes(TestPools::get().big);
  }
  void line(std::initializer_list<int32_t> pts) {
    const std::vector<int32_t> p(pts);
    cht_draw_polyline(chart.get(), &parms, 0, p.data(), int32_t(p.size() / 2), cht_pen{PEN, 1, SYMBOL, 0});
  }
};

TEST_F(ChtSymlineTest, SpacingZeroPlacesOnEveryPixelPastTheFirstOffset) {
  symbol_style()->spacing = 0;
  symbol_style()->first = 20;
  line({10, 30, 80, 30});
  EXPECT_EQ(cht_rend_err().code, 0);
  // Discs of radius 2 from x = 30 on, one on every pixel: a solid band.
  for (int x = 30; x < 80; ++x) EXPECT_EQ(at(x, 30), ink(PEN)) << x;
  for (int x = 0; x < 27; ++x) EXPECT_NE(at(x, 30), ink(PEN)) << x;
}

TEST_F(ChtSymlineTest, StartPlacementDrawsOneSymbolAtTheLastSegmentsStart) {
  symbol_style()->placement = 1;
  line({10, 10, 40, 10, 40, 40, 70, 40});
  EXPECT_EQ(at(40, 40), ink(PEN)) << "the start of the last segment";
  EXPECT_LT(count_ink(PEN), 30) << "one disc only";
}

TEST_F(ChtSymlineTest, SymbolsTurnWithTheLine) {
  // An off-centre symbol: a bar above the line, which turns to the right of a downward line.
  cht_symbol_style* st = symbol_style();
  delete st->symbol->children[0];
  st->symbol->children.clear();
  st->symbol->drop_extent();
  const int16_t bar[] = {-2, -5, 2, -5};
  auto* b = new cht_poly(0, 2, bar);
  b->pen.width = 1;
  st->symbol->add_child(b);
  delete st->prepared;
  st->prepared = static_cast<cht_chart*>(st->symbol->clone());
  st->spacing = 40;
  line({20, 60, 60, 60});
  EXPECT_EQ(at(20, 55), ink(PEN)) << "above a rightward line";
  std::fill(px.begin(), px.end(), 0);
  line({50, 10, 50, 50});
  EXPECT_EQ(at(55, 10), ink(PEN)) << "turned a quarter for a downward line";
  EXPECT_NE(at(50, 5), ink(PEN));
}

TEST_F(ChtSymlineTest, PlainLineAndTinyArcUnderTheSymbols) {
  symbol_style()->flag = 0x01;
  symbol_style()->line_width = 5000;  // one pixel at the chart's scale
  symbol_style()->spacing = 40;
  line({10, 70, 80, 70});
  for (int x = 10; x < 80; ++x) EXPECT_EQ(at(x, 70), ink(PEN)) << x;
  // An arc in a 2 x 2 box: the plain line is a whole small ellipse.
  std::fill(px.begin(), px.end(), 0);
  symbol_style()->placement = 1;  // and its one symbol
  cht_draw_symbol_arc(chart.get(), &parms, 60, 20, 62, 22, 62, 21, 61, 20, cht_pen{PEN, 1, SYMBOL, 0});
  EXPECT_EQ(cht_rend_err().code, 0);
  EXPECT_GT(count_ink(PEN), 0);
  EXPECT_EQ(cht_stroke_cont_rec().valid, 0);
}

TEST_F(ChtSymlineTest, ASymbolPageDrawsNoSymbolLines) {
  cht_symbol_style* st = symbol_style();
  const int16_t seg[] = {-3, 0, 3, 0};
  auto* inner = new cht_poly(0, 2, seg);
  inner->pen = cht_pen{PEN, 1, SYMBOL, 0};  // the style's own symbol, inside it
  st->symbol->add_child(inner);
  delete st->prepared;
  st->prepared = static_cast<cht_chart*>(st->symbol->clone());
  line({10, 30, 80, 30});
  EXPECT_EQ(cht_rend_err().code, -28) << "left out and recorded";
  EXPECT_GT(count_ink(PEN), 0) << "the rest of each symbol is drawn";
}

}  // namespace
