// The 3D fields' drawing primitives on the kernel test double: the arrow's seven vertices, the
// arc's steps, the glow box, textured symbols and tiles, and labels with a unit symbol.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "cdp_cnvt.h"
#include "cdp_fld_3d.h"
#include "fake_fixture.h"
#include "gauge_test_util.h"

namespace {

// Degrees to radians (pi / 180), because the primitives take degrees while the expected points are
// worked out with cosf and sinf.
constexpr float DEG = 0.017453292f;

// Each test draws, then reads the calls the fake recorded. The texture store is built before the
// recording is cleared, so a test sees only its own calls; store stays available for patching
// texture records.
class Prim3d : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    store = gt::build_tex_store();
    kf::clear_gdi_calls();
  }
  void TearDown() override {
    cdp_mngr_intf_reset();
    FakeKernelTest::TearDown();
  }
  // Returns copies in call order, so a result stays usable after the recording is cleared.
  static std::vector<kf::gdi_call> calls(const char* name) {
    std::vector<kf::gdi_call> out;
    for (const auto& c : kf::gdi_calls())
      if (c.name == name) out.push_back(c);
    return out;
  }
  // The capabilities enabled, in order.
  static std::vector<int64_t> enabled() {
    // Lists enable calls only: a later disable removes nothing, and enabling a capability twice
    // would show up twice.
    std::vector<int64_t> out;
    for (const auto& c : calls("enable")) out.push_back(c.args[0]);
    return out;
  }
  uint8_t* store = nullptr;
};

TEST_F(Prim3d, ArrowIsAFilledFanThenABlackLoopOfTheSevenVertices) {
  struct {
    cdp_arrow a;
  } cases[] = {
      {{10, 20, 100, 0.6f, 0.7f, 20, 0, 0xff00ff00u}},
      {{50, 50, 40, 0.5f, 0.5f, 10, 90, 0xffff0000u}},  // head base straight across the shaft
      {{0, 0, 30, 0.2f, 0.8f, 6, 210, 0xff0000ffu}},
  };
  for (const auto& c : cases) {
    kf::clear_gdi_calls();
    const cdp_arrow& a = c.a;
    cdp_draw_arrow(&a);
    const auto p = gt::prims();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].kind, GDI_PRIM_TRIANGLE_FAN);
    EXPECT_EQ(p[1].kind, GDI_PRIM_LINE_LOOP);
    ASSERT_EQ(p[0].v.size(), 7u);
    ASSERT_EQ(p[1].v.size(), 7u);
    // h is half the head's width and k half the shaft's: a head 20 wide gives h = 10 and k = 3.
    const float cs = cosf(a.angle * DEG), sn = sinf(a.angle * DEG);
    const float h = a.head_w / 2, k = 0.15f * a.head_w;
    // The point at fraction f of the length from the tail, moved off pixels across the shaft. At
    // angle 0 a positive off lowers y: from a tail at (10, 20), along(0, 3) is (10, 17).
    auto along = [&](float f, float off) {
      return std::pair<float, float>{a.x + f * a.length * cs + off * sn, a.y + f * a.length * sn - off * cs};
    };
    // The tip comes first, as the pivot of the fan. The outline then runs down one side to the
    // tail and back up the other, so points 1 and 6, 2 and 5, 3 and 4 mirror each other across the
    // shaft.
    const std::pair<float, float> want[7] = {along(1, 0),          along(a.head_base, h), along(a.shaft_end, k),
                                             along(0, k),          along(0, -k),          along(a.shaft_end, -k),
                                             along(a.head_base, -h)};
    for (int i = 0; i < 7; ++i) {
      EXPECT_NEAR(p[0].v[i].x, want[i].first, 1e-3) << i;
      EXPECT_NEAR(p[0].v[i].y, want[i].second, 1e-3) << i;
      EXPECT_EQ(p[0].v[i].colour, a.fill);
      EXPECT_FLOAT_EQ(p[1].v[i].x, p[0].v[i].x);
      EXPECT_EQ(p[1].v[i].colour, 0xff000000u);
    }
    // The shaft is 0.3 of the head's width.
    EXPECT_NEAR(std::hypot(p[0].v[3].x - p[0].v[4].x, p[0].v[3].y - p[0].v[4].y), 0.3f * a.head_w, 1e-3);
    // The whole list is compared, so an extra capability or a changed order fails too.
    EXPECT_EQ(enabled(), (std::vector<int64_t>{GDI_CAP_BLEND, GDI_CAP_LINE_SMOOTH}));
    gt::expect_balanced();
  }
  // A null arrow must leave no call at all, not even a change of state.
  kf::clear_gdi_calls();
  cdp_draw_arrow(nullptr);
  EXPECT_TRUE(kf::gdi_calls().empty());
}

TEST_F(Prim3d, ArcStepsBySevenAndAHalfDegreesAndEndsOnTheLargerAngle) {
  struct {
    float a1, a2;
    int steps;  // points before the end point
  } cases[] = {{0, 20, 3}, {20, 0, 3}, {-45, 40, 12}, {10, 10, 0}};
  for (const auto& c : cases) {
    kf::clear_gdi_calls();
    cdp_draw_arc(100, 50, 40, c.a1, c.a2, 3, 0xffffff00u);
    const auto p = gt::prims();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].kind, GDI_PRIM_LINE_STRIP);
    // From 0 to 20 the steps fall at 0, 7.5 and 15, and the end point makes four. Equal angles
    // leave the end point alone.
    ASSERT_EQ(p[0].v.size(), static_cast<size_t>(c.steps + 1)) << c.a1 << " " << c.a2;
    const float lo = std::min(c.a1, c.a2) * DEG, hi = std::max(c.a1, c.a2) * DEG;
    for (int i = 0; i < c.steps; ++i) {
      // 0.1308997 is 7.5 degrees in radians, counted from the smaller angle whichever was passed
      // first.
      const float t = lo + i * 0.1308997f;
      EXPECT_NEAR(p[0].v[i].x, 100 + 40 * cosf(t), 1e-3);
      EXPECT_NEAR(p[0].v[i].y, 50 + 40 * sinf(t), 1e-3);
    }
    // The last gap may be shorter than a step: the arc from 0 to 20 closes with 5 degrees.
    EXPECT_NEAR(p[0].v.back().x, 100 + 40 * cosf(hi), 1e-4);
    EXPECT_NEAR(p[0].v.back().y, 50 + 40 * sinf(hi), 1e-4);
    // The second call puts the width back to 1, so that later lines don't inherit the arc's.
    const auto w = calls("line_width");
    ASSERT_EQ(w.size(), 2u);
    EXPECT_FLOAT_EQ(w[0].f[0], 3);
    EXPECT_FLOAT_EQ(w[1].f[0], 1);
    gt::expect_balanced();
  }
  // Swapped angles draw the same points.
  kf::clear_gdi_calls();
  cdp_draw_arc(0, 0, 10, 200, -30, 1, 1);
  const auto a = gt::prims();
  kf::clear_gdi_calls();
  cdp_draw_arc(0, 0, 10, -30, 200, 1, 1);
  const auto b = gt::prims();
  // Points are compared index by index, so an arc drawn backwards from the larger angle would
  // fail.
  ASSERT_EQ(a[0].v.size(), b[0].v.size());
  for (size_t i = 0; i < a[0].v.size(); ++i) EXPECT_FLOAT_EQ(a[0].v[i].x, b[0].v[i].x);
}

TEST_F(Prim3d, GlowBoxIsABlackCutPolygonWithAFadingRim) {
  cdp_draw_glow_box(10, 20, 100, 50);
  const auto p = gt::prims();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].kind, GDI_PRIM_POLYGON);
  // Cutting 5 pixels off each corner turns four vertices into eight. The box spans 10 to 110 by 20
  // to 70, so the first vertex is at x 15 and the third at (110, 25).
  ASSERT_EQ(p[0].v.size(), 8u);
  EXPECT_FLOAT_EQ(p[0].v[0].x, 15);
  EXPECT_FLOAT_EQ(p[0].v[2].x, 110);
  EXPECT_FLOAT_EQ(p[0].v[2].y, 25);
  EXPECT_EQ(p[0].v[0].colour, 0xff000000u);
  EXPECT_EQ(p[1].kind, GDI_PRIM_QUADS);
  // Eight quads of four vertices: the four side bands first, then the four corners from vertex 16.
  ASSERT_EQ(p[1].v.size(), 32u);
  // Every band is white on the box's outline and black 5 pixels in.
  for (int q = 0; q < 4; ++q) {
    const auto* v = &p[1].v[4 * q];
    EXPECT_EQ(v[0].colour, 0xffffffffu);
    EXPECT_EQ(v[2].colour, 0xff000000u);
    const bool outer = v[0].x == 10 || v[0].x == 110 || v[0].y == 20 || v[0].y == 70;
    EXPECT_TRUE(outer) << q;
  }
  // The corners fade from nothing at the box's corner.
  const float corners[4][2] = {{10, 20}, {110, 20}, {110, 70}, {10, 70}};
  for (int q = 0; q < 4; ++q) {
    const auto* v = &p[1].v[16 + 4 * q];
    EXPECT_FLOAT_EQ(v[0].x, corners[q][0]);
    EXPECT_FLOAT_EQ(v[0].y, corners[q][1]);
    // Colour 0 has zero alpha as well, unlike the opaque black at the inner vertex.
    EXPECT_EQ(v[0].colour, 0);
    EXPECT_EQ(v[1].colour, 0xffffffffu);
    EXPECT_EQ(v[2].colour, 0xff000000u);
    EXPECT_EQ(v[3].colour, 0xffffffffu);
  }
  EXPECT_EQ(enabled(), (std::vector<int64_t>{GDI_CAP_BLEND}));
  gt::expect_balanced();
}

TEST_F(Prim3d, TexturedSymbolTurnsTheRecordsCornersByQuarterTurns) {
  const float uv[4] = {0.25f, 0.5f, 0.75f, 1.0f};  // u0, v0, u1, v1 of texture 6
  // Records are 24 bytes apart with the coordinates 4 bytes in, so texture 6 has them at byte 148.
  // They must be written before the symbol is drawn.
  memcpy(store + 24 * 6 + 4, uv, sizeof uv);
  // The symbol's top edge takes v1: the store's pictures lie with v 1 at a symbol's top.
  const float want[4][4][2] = {
      {{0.25f, 1}, {0.75f, 1}, {0.75f, 0.5f}, {0.25f, 0.5f}},
      {{0.25f, 0.5f}, {0.25f, 1}, {0.75f, 1}, {0.75f, 0.5f}},
      {{0.75f, 0.5f}, {0.25f, 0.5f}, {0.25f, 1}, {0.75f, 1}},
      {{0.75f, 1}, {0.75f, 0.5f}, {0.25f, 0.5f}, {0.25f, 1}},
  };
  // Each orientation shifts the texture corners by one vertex: want[1] is want[0] starting from
  // its last entry. The symbol's own rectangle doesn't turn.
  for (uint8_t o = 0; o < 4; ++o) {
    kf::clear_gdi_calls();
    const cdp_fld_3d_sym_rec sym = {o, 100, 50, 20, 10, 0.5f, 1.0f};
    gdi_draw_tex_sym(6, &sym);
    const auto b = calls("bind_texture");
    ASSERT_EQ(b.size(), 1u);
    // The store's handles are 1000 plus the index here, so 1006 shows that record 6 was used.
    EXPECT_EQ(b[0].args[1], 1006);
    const auto t = calls("tex_coord2f");
    ASSERT_EQ(t.size(), 4u);
    for (int i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(t[i].f[0], want[o][i][0]) << int(o) << i;
      EXPECT_FLOAT_EQ(t[i].f[1], want[o][i][1]) << int(o) << i;
    }
    const auto p = gt::prims();
    // The last two fields say which part of the symbol sits on its position: x starts at 100 - 0.5
    // * 20 = 90 and y at 50 - 1.0 * 10 = 40.
    EXPECT_FLOAT_EQ(p[0].v[0].x, 90);
    EXPECT_FLOAT_EQ(p[0].v[0].y, 40);
    EXPECT_FLOAT_EQ(p[0].v[2].x, 110);
    EXPECT_FLOAT_EQ(p[0].v[2].y, 50);
    gt::expect_balanced();
  }
  // An orientation above 3 or a texture outside the table draws nothing.
  kf::clear_gdi_calls();
  // Each call has just one bad argument, so no other check can hide a missing one.
  const cdp_fld_3d_sym_rec bad = {4, 0, 0, 1, 1, 0, 0};
  gdi_draw_tex_sym(6, &bad);
  const cdp_fld_3d_sym_rec ok = {0, 0, 0, 1, 1, 0, 0};
  gdi_draw_tex_sym(72, &ok);
  gdi_draw_tex_sym(6, nullptr);
  gdi_draw_tex_tile(72, 0, 0, 10, 10, 0xff808080u);
  EXPECT_TRUE(kf::gdi_calls().empty());
}

TEST_F(Prim3d, TextureTileRepeatsEverySixteenPixelsInItsColour) {
  gdi_draw_tex_tile(9, 10, 20, 42, 28, 0xff808080u);
  const auto p = gt::prims();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].v[0].colour, 0xff808080u);
  const auto t = calls("tex_coord2f");
  ASSERT_EQ(t.size(), 4u);
  // The arguments are two opposite corners, not a size: (42 - 10) / 16 = 2 repeats across and (28
  // - 20) / 16 = 0.5 down.
  EXPECT_FLOAT_EQ(t[2].f[0], 2.0f);
  EXPECT_FLOAT_EQ(t[2].f[1], 0.5f);
  EXPECT_EQ(calls("bind_texture")[0].args[1], 1009);
  gt::expect_balanced();
}

TEST_F(Prim3d, LabelWithUnitKeepsTheTextWithinItsTwentyFourBytes) {
  const uint32_t kind = 3;  // a value kind with a unit symbol
  // A null symbol becomes an empty string, since std::string can't be built from null.
  const std::string sym = cdp_cnvt_get_unit_sym(kind, nullptr) ? cdp_cnvt_get_unit_sym(kind, nullptr) : "";
  struct {
    const char* label;
    size_t len;  // bytes of the label taken into the record
  } cases[] = {{"OIL", 3}, {"ABCDEFGHIJKLMNOPQRST", 20}, {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 24}};
  for (const auto& c : cases) {
    gdi_label_rec r = {};
    memcpy(r.text, c.label, c.len);  // the longest one fills the record unterminated
    char out[24];
    // The filler makes a missing terminator visible: without it the bytes after the text would be
    // x, not zero.
    memset(out, 'x', sizeof out);
    gdi_label_unit_text(&r, kind, out);
    const std::string label(c.label, std::min<size_t>(c.len, 23));
    // 23 characters and the terminator fit. A label of 20 leaves room for the space and two bytes
    // of the symbol; one of 24 loses its last letter and the whole symbol.
    EXPECT_EQ(std::string(out), (label + " " + sym).substr(0, 23)) << c.label;
  }
  // The copy is drawn; the caller's record is untouched.
  gdi_label_rec r = {10, 10, 0xff000000u, 0xffffffffu, "N1", 0.5f, 0.5f, 12};
  gdi_draw_label_unit(nullptr, &r, kind);
  gdi_draw_label_unit_pxl(nullptr, &r, kind);
  EXPECT_STREQ(r.text, "N1");
  // Nothing is asserted after this call; the test only needs it to return with a null record.
  gdi_draw_label_unit(nullptr, nullptr, kind);
}

}  // namespace
