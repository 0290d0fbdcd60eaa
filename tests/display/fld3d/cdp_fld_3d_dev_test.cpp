// The 3D deviation bar on the kernel test double: the pointer's place and texture, the centre
// line and dots, the pegged magenta pointer's distance, the texts and their colours, failed,
// invalid and unplaceable inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "cdp_fld_3d.h"
#include "cdp_fld_3d_dev.h"
#include "fld3d_test_util.h"
#include "fld_test_fixture.h"

namespace {

constexpr int64_t LINES = 45, QUADS = 51, QUAD_STRIP = 52;
constexpr uint32_t GREEN = 0xff00ff00u, MAGENTA = 0xffff00ffu;

// The quad drawn with the texture of an index bound (texture i has the id 1000 + i), if any.
std::vector<gt::vtx> textured_quad(uint32_t texture) {
  bool bound = false;
  std::vector<gt::vtx> out;
  for (const auto& c : kf::gdi_calls()) {
    if (c.name == "bind_texture") bound = c.args[1] == 1000 + texture;
    if (bound && c.name == "vertex3f") out.push_back({c.f[0], c.f[1], 0});
    if (bound && c.name == "end") break;
  }
  return out;
}

class Dev3d : public FieldTest {
 protected:
  void SetUp() override {
    FieldTest::SetUp();
    gt::mark_glyphs();
    page->x = 100;
    page->y = 50;
  }
  void TearDown() override {
    cdp_mngr_intf_reset();
    FieldTest::TearDown();
  }
  uint32_t draw(const cdp_fld_3d_dev_state& s, uint8_t horiz = 1, uint16_t op = CDP_FLD_EV_DRAW) {
    const cdp_fld_3d_dev_desc d = {CDP_FLD_3D_DEV, horiz, {}, 200.0f, 20.0f, 0xff000000u, 0xffffffffu};
    const uint32_t pos = (30u << 16) | 40u;
    cdp_fld_3d_dev_state st = s;
    cdp_msg m = {};
    m.op = op;
    kf::clear_gdi_calls();
    return cdp_fld_3d_dev_hdlr(ctx, &d, &pos, &st, &m);
  }
  static cdp_fld_3d_dev_state state(float dev, uint32_t colour = GREEN, uint16_t text = CDP_DEV_TXT_NONE) {
    return {0, 0, 0, 1, text, colour, 1.0f, dev, -4260.0f};
  }
};

TEST(Dev3dPlace, PointerPositionIsLimitedToTheScale) {
  const struct {
    float dev, fs, u;
  } cases[] = {{0.5f, 1.0f, 0.4f}, {-1.0f, 1.0f, -0.8f}, {2.0f, 1.0f, 1.0f}, {-3.0f, 1.5f, -1.0f}, {1.0f, 2.0f, 0.4f}};
  for (const auto& c : cases) {
    float u = 9.0f;
    ASSERT_TRUE(cdp_fld_3d_dev_ptr_pos(c.dev, c.fs, &u)) << c.dev;
    EXPECT_FLOAT_EQ(u, c.u) << c.dev << " / " << c.fs;
  }
  float u;
  for (const auto& bad : {std::pair{NAN, 1.0f}, std::pair{INFINITY, 1.0f}, std::pair{0.5f, 0.0f}, std::pair{0.5f, NAN}})
    EXPECT_FALSE(cdp_fld_3d_dev_ptr_pos(bad.first, bad.second, &u)) << bad.first << " / " << bad.second;
}

TEST_F(Dev3d, AValidBarDrawsFrameCentreLineFourDotsAndItsPointerInTheFieldBox) {
  EXPECT_EQ(draw(state(0.5f)), CDP_FLD_TAKEN);
  const auto q = textured_quad(6);
  ASSERT_EQ(q.size(), 4u);
  EXPECT_FLOAT_EQ(q[0].x, 0.3f);   // u - 0.1 with u = 0.4
  EXPECT_FLOAT_EQ(q[2].x, 0.5f);
  EXPECT_FLOAT_EQ(q[0].y, 0.1f);   // above the axis down to the bottom edge
  EXPECT_FLOAT_EQ(q[1].y, -1.0f);
  EXPECT_EQ(f3::prims_of(LINES).size(), 1u);
  EXPECT_EQ(f3::prims_of(QUAD_STRIP).size(), 8u);   // four dots of two rings
  const auto sc = f3::calls("scissor");
  ASSERT_EQ(sc.size(), 1u);
  EXPECT_EQ(sc[0].args, (std::vector<int64_t>{140, 82, 199, 17}));
  gt::expect_balanced();
  EXPECT_EQ(f3::calls("push_matrix").size(), f3::calls("pop_matrix").size());
  EXPECT_EQ(f3::calls("push_attrib").size(), f3::calls("pop_attrib").size());
  EXPECT_TRUE(f3::texts().empty());

  // Twice full scale pins it at the end; shape 1 hangs below the axis.
  cdp_fld_3d_dev_state s = state(2.0f);
  s.shape = 1;
  draw(s);
  const auto e = textured_quad(6);
  ASSERT_EQ(e.size(), 4u);
  EXPECT_FLOAT_EQ(e[0].x, 0.9f);
  EXPECT_FLOAT_EQ(e[2].x, 1.1f);
  EXPECT_FLOAT_EQ(e[1].y, 1.0f);
  // The hollow pointer, and the vertical bar's own texture.
  s = state(0.5f);
  s.hollow = 1;
  draw(s);
  EXPECT_EQ(textured_quad(7).size(), 4u);
  draw(state(0.5f), 0);
  const auto v = textured_quad(8);
  ASSERT_EQ(v.size(), 4u);
  EXPECT_FLOAT_EQ(v[0].x, 0.25f);
  EXPECT_FLOAT_EQ(v[0].y, 1.6f);
}

TEST_F(Dev3d, TheMagentaPointerAtFullScaleHidesTheCentreLineAndShowsTheDistance) {
  draw(state(1.0f, MAGENTA));
  EXPECT_TRUE(f3::prims_of(LINES).empty());
  auto t = f3::texts();
  ASSERT_EQ(t.size(), 1u);
  // 4260 m of cross-track error, its sign dropped, in nautical miles.
  EXPECT_EQ(t[0].text.substr(0, 4), "2.30") << t[0].text;
  EXPECT_EQ(t[0].colour, MAGENTA);
  // Short of full scale, or in another colour, or on a vertical bar: the line and no number.
  for (const auto& [dev, colour, horiz] : {std::tuple{0.99f, MAGENTA, 1}, std::tuple{1.5f, GREEN, 1},
                                           std::tuple{1.5f, MAGENTA, 0}}) {
    draw(state(dev, colour), static_cast<uint8_t>(horiz));
    EXPECT_EQ(f3::prims_of(LINES).size(), 1u) << dev;
    EXPECT_TRUE(f3::texts().empty()) << dev;
  }
}

TEST_F(Dev3d, TextsNameFailuresInYellowAndMissingSourcesInWhite) {
  const struct {
    uint16_t id;
    const char* text;
    uint32_t colour;
  } cases[] = {{2084, "GS FAIL", 0xffffff00u}, {4307, "VLOC FAIL", 0xffffff00u}, {2927, "NO GS", 0xffffffffu},
               {2938, "NO VOR", 0xffffffffu},  {2924, "NO DTK", 0xffffffffu}};
  for (const auto& c : cases) {
    EXPECT_EQ(cdp_fld_3d_dev_txt_colour(c.id, GREEN), c.colour);
    draw(state(0.0f, GREEN, c.id));
    const auto t = f3::texts();
    ASSERT_EQ(t.size(), 1u) << c.text;
    EXPECT_EQ(t[0].text, c.text);
    EXPECT_EQ(t[0].colour, c.colour);
    // No centre line and only the outer dots without the full-scale text id.
    EXPECT_TRUE(f3::prims_of(LINES).empty());
    EXPECT_EQ(f3::prims_of(QUAD_STRIP).size(), 4u);
  }
  EXPECT_EQ(cdp_fld_3d_dev_txt_colour(3012, GREEN), GREEN);
}

TEST_F(Dev3d, FailedCrossesOutInvalidOnlyHidesAndUnplaceableInputsFail) {
  cdp_fld_3d_dev_state s = state(0.5f);
  s.failed = 1;
  draw(s);
  EXPECT_TRUE(textured_quad(6).empty());
  EXPECT_FALSE(f3::calls("line_width").empty());   // the cross's diagonals
  s = state(0.5f);
  s.valid = 0;
  draw(s);
  EXPECT_TRUE(textured_quad(6).empty());
  EXPECT_TRUE(f3::calls("line_width").empty());
  for (const float bad : {NAN, INFINITY}) {
    draw(state(bad, MAGENTA));
    EXPECT_TRUE(textured_quad(6).empty());
    EXPECT_FALSE(f3::calls("line_width").empty());
    EXPECT_TRUE(f3::texts().empty());   // no distance either
  }
  // A shape it does not know draws no pointer.
  s = state(0.5f);
  s.shape = 3;
  draw(s);
  EXPECT_TRUE(textured_quad(6).empty());
}

TEST_F(Dev3d, OnlyDrawAndUpdateAreTheBars) {
  EXPECT_EQ(draw(state(0.5f), 1, CDP_FLD_EV_UPDATE), CDP_FLD_TAKEN);
  for (uint16_t op : {CDP_FLD_EV_OPEN, CDP_FLD_EV_KEY, CDP_FLD_EV_BLINK_ON}) {
    EXPECT_EQ(draw(state(0.5f), 1, op), CDP_FLD_NOT_TAKEN);
    EXPECT_TRUE(kf::gdi_calls().empty());
  }
}

TEST(Dev3dDot, TwoRingsOfSeventeenSegmentsRoundOnScreen) {
  kf::clear_gdi_calls();
  cdp_fld_3d_dev_dot(0.4f, 0.0f, 0.03f, 10.0f);
  const auto r = f3::prims_of(QUAD_STRIP);
  ASSERT_EQ(r.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    ASSERT_EQ(r[i].v.size(), 36u);
    const float outer = i == 0 ? 0.045f : 0.012f;
    const float a = 10.588f * 0.017453292f;
    EXPECT_NEAR(r[i].v[0].x, 0.4f + 0.03f * cosf(a), 1e-6);
    EXPECT_NEAR(r[i].v[0].y, 0.03f * sinf(a) * 10.0f, 1e-6);
    EXPECT_NEAR(r[i].v[1].x, 0.4f + outer * cosf(a), 1e-6);
    EXPECT_EQ(r[i].v[0].colour, 0xffffffff);
    EXPECT_EQ(r[i].v[1].colour, 0);
    // Closed: the last pair lies on the first.
    EXPECT_NEAR(r[i].v[34].x, r[i].v[0].x, 1e-6);
    EXPECT_NEAR(r[i].v[34].y, r[i].v[0].y, 1e-5);
  }
}

}  // namespace
