// The tilted compass and the rounded number field on the kernel test double: which of the
// course pointer, bug and track marker are drawn at their angles from the lubber line, the
// readout, the perspective's placing of the rose, and a field whose create message never came.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cdp_fld_3d_num.h"
#include "cdp_fld_3d_tilt.h"
#include "fld3d_test_util.h"
#include "fld_test_fixture.h"

namespace {

class Tilt3d : public FieldTest {
 protected:
  void SetUp() override {
    FieldTest::SetUp();
    gt::mark_glyphs();
    page->w = 1024;
    page->h = 768;
    s.hdg_valid = 1;
    s.crs_shown = 1;
    s.trk_shown = 1;
    kf::reg_set(3190, {1});
    send(CDP_FLD_EV_OPEN);
  }
  void TearDown() override {
    cdp_mngr_intf_reset();
    FieldTest::TearDown();
  }
  uint32_t send(uint16_t op) {
    const cdp_fld_3d_tilt_desc d = {CDP_FLD_3D_TILT, 214.0f, 255.0f};
    const uint32_t pos = (350u << 16) | 600u;
    cdp_msg m = {};
    m.op = op;
    kf::clear_gdi_calls();
    return cdp_fld_3d_hsi_tilt_hdlr(ctx, &d, &pos, &s, &m);
  }
  const cdp_fld_3d_tilt_geom& draw() {
    EXPECT_EQ(send(CDP_FLD_EV_DRAW), CDP_FLD_TAKEN);
    return *cdp_fld_3d_tilt_last();
  }
  cdp_fld_3d_hsi_tilt_rec s = {};
};

TEST_F(Tilt3d, ElementsBeyondSixtyFiveDegreesAreNotDrawnButTheCoursePointerIs) {
  // Course, bug and track at 0 (filters settle exactly there); the heading moves instead.
  const struct {
    float hdg;
    bool crs_in_view, bug, trk;
  } cases[] = {{0.0f, true, true, true},     {64.0f, true, true, true},   {64.9f, true, true, true},
               {65.0f, false, false, false}, {66.0f, false, false, false}, {70.0f, false, false, false},
               {-64.0f, true, true, true},   {-66.0f, false, false, false}, {290.0f, false, false, false}};
  for (const auto& c : cases) {
    s.heading = c.hdg;
    const auto& g = draw();
    EXPECT_TRUE(g.crs_drawn) << c.hdg;
    EXPECT_EQ(s.crs_in_view, c.crs_in_view) << c.hdg;
    EXPECT_EQ(s.bug_in_view, c.bug) << c.hdg;
    EXPECT_EQ(g.bug_drawn, c.bug) << c.hdg;
    EXPECT_EQ(g.trk_drawn, c.trk) << c.hdg;
  }
  // A course of -30 counts as 330: 30 degrees left of a heading of 0, the same as from 360.
  s = {};
  s.hdg_valid = s.crs_shown = 1;
  s.course = -30.0f;
  send(CDP_FLD_EV_OPEN);
  s.heading = 300.0f;
  EXPECT_NEAR(draw().crs_r, -30.0f, 1e-3);
  EXPECT_EQ(s.crs_in_view, 1);
  s.heading = 0.0f;
  EXPECT_NEAR(draw().crs_r, 30.0f, 1e-3);
}

TEST_F(Tilt3d, ReadoutAndTheRoseInPerspective) {
  s.heading = 123.4f;
  EXPECT_EQ(std::string(draw().hdg_text), "123\x91");
  const auto fr = f3::calls("frustum");
  ASSERT_EQ(fr.size(), 1u);
  EXPECT_GT(fr[0].f[3], 9.99f);   // near 10
  // Invalid heading: no bug, no track marker, the cross and "HDG".
  s.hdg_valid = 0;
  const auto& g = draw();
  EXPECT_FALSE(g.bug_drawn);
  EXPECT_FALSE(g.trk_drawn);
  EXPECT_EQ(std::string(g.hdg_text), "HDG");
  EXPECT_FALSE(f3::calls("line_width").empty());
  EXPECT_EQ(f3::calls("push_matrix").size(), f3::calls("pop_matrix").size());
}

TEST_F(Tilt3d, WithoutItsCreateMessageOrBelowTheWindowNothingIsDrawn) {
  s.work = nullptr;
  EXPECT_EQ(send(CDP_FLD_EV_DRAW), CDP_FLD_TAKEN);
  EXPECT_TRUE(kf::gdi_calls().empty());
  send(CDP_FLD_EV_OPEN);
  page->h = 300;   // the position lies below the window
  EXPECT_EQ(send(CDP_FLD_EV_DRAW), CDP_FLD_TAKEN);
  EXPECT_TRUE(kf::gdi_calls().empty());
  EXPECT_EQ(send(CDP_FLD_EV_KEY), CDP_FLD_NOT_TAKEN);
}

TEST(Num3dText, ValuesAsWholeNumbers) {
  const std::pair<float, const char*> cases[] = {{123.4f, "123"}, {99.6f, "100"}, {-0.4f, "-0"}, {-12.5f, "-12"},
                                                 {0.0f, "0"},     {123456.0f, "123456"}};
  char out[CDP_NUM_TEXT];
  for (const auto& [v, t] : cases) {
    EXPECT_TRUE(cdp_fld_3d_num_text(v, out)) << v;
    EXPECT_EQ(std::string(out), t) << v;
  }
  for (const float bad : {NAN, INFINITY, 1e30f}) EXPECT_FALSE(cdp_fld_3d_num_text(bad, out)) << bad;
}

class Num3d : public FieldTest {
 protected:
  void SetUp() override {
    FieldTest::SetUp();
    gt::mark_glyphs();
  }
  void TearDown() override {
    cdp_mngr_intf_reset();
    FieldTest::TearDown();
  }
};

TEST_F(Num3d, TheNumberIsPlacedByItsAnchors) {
  const uint32_t pos = (40u << 16) | 100u;
  cdp_msg m = {};
  m.op = CDP_FLD_EV_DRAW;
  float v = 99.6f;
  float x_centre = 0, x_left = 0;
  for (const float fx : {0.5f, 0.0f}) {
    const cdp_fld_3d_num_desc d = {CDP_FLD_3D_NUM, 0xffffffffu, 2, 10.0f, fx, 0.5f};
    kf::clear_gdi_calls();
    EXPECT_EQ(cdp_fld_3d_num_hdlr(ctx, &d, &pos, &v, &m), CDP_FLD_TAKEN);
    const auto t = f3::texts();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].text, "100");
    const auto vp = f3::calls("vertex_pointer");
    ASSERT_FALSE(vp.empty());
    float x;
    memcpy(&x, reinterpret_cast<const void*>(static_cast<intptr_t>(vp.back().args[4])), 4);
    (fx == 0.5f ? x_centre : x_left) = x;
  }
  const float w = cdp_mngr_intf_str_width(2, "100", 10.0f);
  EXPECT_NEAR(x_left, 100.0f, 1e-3);
  EXPECT_NEAR(x_centre, 100.0f - w / 2, 1e-3);
  // Other messages and values that are no number.
  m.op = CDP_FLD_EV_OPEN;
  const cdp_fld_3d_num_desc d = {CDP_FLD_3D_NUM, 0xffffffffu, 2, 10.0f, 0.5f, 0.5f};
  kf::clear_gdi_calls();
  EXPECT_EQ(cdp_fld_3d_num_hdlr(ctx, &d, &pos, &v, &m), CDP_FLD_NOT_TAKEN);
  EXPECT_TRUE(kf::gdi_calls().empty());
  m.op = CDP_FLD_EV_DRAW;
  v = NAN;
  cdp_fld_3d_num_hdlr(ctx, &d, &pos, &v, &m);
  EXPECT_TRUE(f3::texts().empty());
  EXPECT_FALSE(f3::calls("line_width").empty());
}

}  // namespace
