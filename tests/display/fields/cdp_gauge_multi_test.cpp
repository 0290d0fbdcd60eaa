// The cylinder bar graph: bars at their pitch, numbered, clamped into the box and coloured by
// their readings' zones; the lean-assist labels; invalid bars; the selected cylinder's readout
// and number; the blink phases' partial redraw.
#include "cdp_gauge_multi.h"

#include <cstring>

#include "fld_test_fixture.h"
#include "gauge_test_util.h"

namespace {

cdp_gauge_scale scale() {
  cdp_gauge_scale s{};
  s.count = 3;
  s.min = 0, s.max = 100;
  const float v[] = {60, 90, 100};
  const uint8_t z[] = {1, 1, 10};
  for (int i = 0; i < 3; ++i) s.val[i] = v[i], s.zone[i] = z[i];
  return s;
}

class CylBars : public FieldTest {
 protected:
  cdp_gauge_multi g;
  cdp_gauge_val_src src[4] = {{0, 10, 10}, {0, 50, 50}, {0, 150, 150}, {0, 9.9e24f, 9.9e24f}};
  void SetUp() override {
    FieldTest::SetUp();
    gt::build_tex_store();
    const cdp_gauge_scale s = scale();
    cdp_gauge_multi_init(&g, "EGT", &s, 100, 50, 80, 100, 4);
    EXPECT_EQ(cdp_gauge_multi_bind_vals(src, 4, 1, &g), src + 4);
    kf::clear_gdi_calls();
  }
  uint32_t send(uint16_t op = CDP_FLD_EV_DRAW) {
    const uint32_t desc = 106;
    fld_msg m = ev(op);
    return cdp_fld_type_get(106)->handler(ctx, &desc, nullptr, &g, m.data());
  }
  static void reg_float(uint32_t tag, float v) {
    kf::bytes b(4);
    memcpy(b.data(), &v, 4);
    kf::reg_set(tag, b);
  }
};

TEST_F(CylBars, BarsStandAtTheirPitchAndAreNumbered) {
  // Pitch 20: bar j from 100 + 20 j + 4, 16 wide; bars 4 and 5 unbound at 100 + 20 j, 18 wide.
  for (int j = 0; j < 4; ++j) {
    EXPECT_FLOAT_EQ(g.bars[j].x, 104 + 20 * j) << j;
    EXPECT_FLOAT_EQ(g.bars[j].w, 16) << j;
    EXPECT_EQ(g.bars[j].y, 150);
    EXPECT_EQ(std::string(g.nums[j].text), std::to_string(j + 1));
    EXPECT_FLOAT_EQ(g.nums[j].x, 112 + 20 * j);
    EXPECT_EQ(g.nums[j].y, 154);
  }
  EXPECT_FLOAT_EQ(g.bars[4].x, 180);
  EXPECT_FLOAT_EQ(g.bars[4].w, 18);
  EXPECT_STREQ(g.nums[4].text, "");
  EXPECT_EQ(g.title.y, 182);
  EXPECT_EQ(g.lbl_style, CDP_GAUGE_LBL_FIRST_LAST);
  // A single bar has no number, and a count outside 1..6 is held to it.
  const cdp_gauge_scale s = scale();
  cdp_gauge_multi one;
  cdp_gauge_multi_init(&one, "X", &s, 0, 0, 60, 10, 0);
  EXPECT_EQ(one.bar_cnt, 1);
  EXPECT_STREQ(one.nums[0].text, "");
  EXPECT_EQ(one.lbl_style, CDP_GAUGE_LBL_WORDS);
  cdp_gauge_multi_init(&one, "X", &s, 0, 0, 60, 10, 9);
  EXPECT_EQ(one.bar_cnt, 6);
}

TEST_F(CylBars, BarHeightsAreClampedAndColouredByZone) {
  EXPECT_EQ(send(), CDP_FLD_NOT_TAKEN);
  EXPECT_FLOAT_EQ(g.bars[0].h, 10);
  EXPECT_FLOAT_EQ(g.bars[1].h, 50);
  EXPECT_FLOAT_EQ(g.bars[2].h, 100) << "above the maximum: the full height";
  EXPECT_NE(g.bars[0].clr, g.bars[2].clr);
  // The invalid bar is drawn as an outlined empty bar over the full height.
  bool red = false;
  for (const auto& p : gt::prims())
    if (!p.v.empty() && (p.v[0].colour & 0xFFFFFF) == 0xFF0000 && p.v[0].x >= 164 && p.v[0].x <= 180) red = true;
  EXPECT_TRUE(red);
  // Quantised to 25: 10 becomes 0, 50 stays.
  g.quant = 25;
  send();
  EXPECT_FLOAT_EQ(g.bars[0].h, 0);
  EXPECT_FLOAT_EQ(g.bars[1].h, 50);
}

TEST_F(CylBars, LeanAssistLabelsTheLeadCylinder) {
  reg_float(6247, 10.0f);
  reg_float(6248, 1.0f);
  float t[2] = {700, 690}, f = 20;
  cdp_eis_lean_st st = {};
  st.cyls = 2;
  st.temp[0] = &t[0];
  st.temp[1] = &t[1];
  st.fflow = &f;
  g.lbl_style = CDP_GAUGE_LBL_LETTERS;
  cdp_eis_lean_assist_updt(&st, 1);
  const struct {
    float t0, t1, f;
  } steps[] = {{720, 700, 18}, {705, 710, 17}, {704, 699, 16.5f}, {703, 698, 15.5f}};
  uint8_t r = 0;
  for (const auto& s : steps) {
    t[0] = s.t0, t[1] = s.t1, f = s.f;
    r = cdp_gauge_multi_lean_updt(&st, &g);
  }
  ASSERT_EQ(r, 2);
  EXPECT_EQ(g.sel, 1);
  EXPECT_STREQ(g.nums[1].text, "L");
  EXPECT_EQ(g.nums[1].size, 12);
  for (int j : {0, 2, 3}) EXPECT_STREQ(g.nums[j].text, "") << j;
  EXPECT_NE(g.peak[0], nullptr) << "leaned past its peak";
  // Enriched again: result 3 labels the first leaned "R".
  f = 18.5f;
  ASSERT_EQ(cdp_gauge_multi_lean_updt(&st, &g), 3);
  EXPECT_STREQ(g.nums[0].text, "R");
  EXPECT_STREQ(g.nums[1].text, "");
}

TEST_F(CylBars, TheSelectedCylindersReadoutAndTheBlinkPhases) {
  g.sel = 1;
  send();
  EXPECT_NE(g.rdouts[1].txt_clr, 0u);
  // The blink phases draw the title and the readout only: no bars.
  kf::clear_gdi_calls();
  send(CDP_FLD_EV_BLINK_ON);
  for (const auto& p : gt::prims())
    for (const auto& v : p.v) EXPECT_FALSE(v.y > 100 && v.y < 150 && v.x > 104 && v.x < 180) << "a bar at " << v.x;
  // With colour mode 1 there is no readout at all.
  g.rdout_clr_mode = 1;
  kf::clear_gdi_calls();
  send(CDP_FLD_EV_BLINK_OFF);
  const size_t only_title = gt::prims().size();
  g.rdout_clr_mode = 0;
  kf::clear_gdi_calls();
  send(CDP_FLD_EV_BLINK_OFF);
  EXPECT_GT(gt::prims().size(), only_title);
}

}  // namespace
