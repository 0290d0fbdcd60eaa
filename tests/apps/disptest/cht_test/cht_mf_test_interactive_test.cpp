// The interactive chart drawing-layer shapes on the kernel test double: box outline, shape and
// guide lines for an ordinary box; a box of zero width, where the layer draws no shape and
// answers 1; and a start point at the box's centre, where arc, chord and pie fail with -9 while the
// box and guides are still drawn and nothing is reported.
#include <gtest/gtest.h>

#include "cht_mf_test.h"
#include "gfx_rgn_pool.h"
#include "gfx_test_canvas.h"
#include "gfx_test_font.h"
#include "krnl_fake.h"

namespace {

const std::vector<uint8_t> FONT = make_test_font();

using interactive_fn = void (*)(GFX_ctx*, const uint8_t*, cht_mf_dc*, int16_t, int16_t, int16_t, int16_t, int16_t,
                                int16_t, int16_t, int16_t);
struct shape {
  const char* name;
  interactive_fn fn;
  bool guides;
  int32_t centre_start_error;  // -(operation x 256 + 9), or 1 for the ellipse, which takes no points
};
const shape SHAPES[] = {
    {"arc", cht_mf_test_interactive_arc, true, -8969},
    {"chord", cht_mf_test_interactive_chord, true, -9481},
    {"ellipse", cht_mf_test_interactive_ellipse, false, 1},
    {"pie", cht_mf_test_interactive_pie, true, -9993},
};

class ChtTestInteractive : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    kf::set_caller(9);
    hooks_.pool = TestPools::get().big;
    cht_mf_set_hooks(&hooks_);
    cht_mf_init();
  }
  // Runs the shape on a fresh page and returns it, with the pending layer error in *error.
  TestCanvas run(const shape& s, int16_t l, int16_t t, int16_t r, int16_t b, int16_t x1, int16_t y1, int16_t x2,
                 int16_t y2, int32_t* error) {
    TestCanvas page(1024, 768);
    page.ctx.fill_bg = page.ctx.fill_fg = 3;
    cht_mf_clear_error();
    cht_mf_dc dc{};
    s.fn(&page.ctx, FONT.data(), &dc, l, t, r, b, x1, y1, x2, y2);
    *error = cht_mf_get_error();
    if (s.fn == cht_mf_test_interactive_pie) cht_mf_end_paint(&dc);
    EXPECT_EQ(page.ctx.fill_bg, 3) << s.name << ": the page's colours are put back";
    EXPECT_TRUE(kf::kills().empty()) << s.name;
    return page;
  }
  static int shape_pixels(const TestCanvas& t) { return t.count(10) + t.count(11); }
  cht_mf_hooks hooks_{};
};

TEST_F(ChtTestInteractive, DrawsTheBoxTheShapeAndTheGuides) {
  for (const shape& s : SHAPES) {
    int32_t err = 0;
    const TestCanvas t = run(s, 300, 200, 500, 400, 520, 180, 280, 420, &err);
    EXPECT_EQ(err, 1) << s.name;
    EXPECT_GT(shape_pixels(t), 0) << s.name;
    EXPECT_EQ(t.at(300, 205), 13) << s.name << ": the box's left side";
    EXPECT_EQ(t.at(500, 205), 13) << s.name << ": the box's right side";
    EXPECT_GT(t.count(16), 0) << s.name << ": the title";
    EXPECT_EQ(t.count(14) > 0, s.guides) << s.name << ": the end point's guide";
    if (s.guides) {
      EXPECT_EQ(t.at(340, 360), 14) << s.name << ": the end guide, halfway";
      EXPECT_EQ(t.at(460, 240), 13) << s.name << ": the start guide, halfway";
    }
  }
}

TEST_F(ChtTestInteractive, AZeroWidthBoxDrawsItsOutlineAndGuidesButNoShape) {
  for (const shape& s : SHAPES) {
    int32_t err = 0;
    const TestCanvas t = run(s, 400, 200, 400, 400, 450, 150, 350, 450, &err);
    EXPECT_EQ(err, 1) << s.name << ": the shape answers 1";
    if (s.guides) {
      EXPECT_EQ(shape_pixels(t), 0) << s.name;
    }
    EXPECT_EQ(t.at(400, 201), 13) << s.name << ": the outline";
    EXPECT_EQ(t.count(14) > 0, s.guides) << s.name;
  }
}

TEST_F(ChtTestInteractive, AStartPointAtTheCentreFailsWithABadArgument) {
  for (const shape& s : SHAPES) {
    int32_t err = 0;
    const TestCanvas t = run(s, 300, 200, 500, 400, 400, 300, 280, 420, &err);
    EXPECT_EQ(err, s.centre_start_error) << s.name;
    if (s.guides) {
      EXPECT_EQ(shape_pixels(t), 0) << s.name;
    }
    EXPECT_EQ(t.at(300, 205), 13) << s.name << ": the box is still drawn";
    EXPECT_EQ(t.count(14) > 0, s.guides) << s.name << ": the end guide is still drawn";
  }
}

}  // namespace
