// The rest of the gauge family on the kernel test double: bands, dots, textured shapes, the dial,
// labels and value boxes (recorded drawing calls); canvas command lists, the selectable boxed
// text, and the gauge rows with their readouts and linear items.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "cdp_cnvs_draw.h"
#include "cdp_gauge_row.h"
#include "cdp_test_ctx.h"
#include "fake_fixture.h"
#include "gauge_test_util.h"
#include "gdi_gauge.h"

namespace {

constexpr float DEG = 0.017453292519943334f;

class Gauge2 : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    cdp_mngr_intf_reset();
    gt::build_tex_store();
    kf::clear_gdi_calls();
  }
  void TearDown() override {
    cdp_mngr_intf_reset();
    FakeKernelTest::TearDown();
  }
  // The calls named `name`, in order.
  static std::vector<kf::gdi_call> calls(const char* name) {
    std::vector<kf::gdi_call> out;
    for (const auto& c : kf::gdi_calls())
      if (c.name == name) out.push_back(c);
    return out;
  }
  // Texture ids bound, in order (the store holds 1000 + entry).
  static std::vector<int64_t> bound() {
    std::vector<int64_t> out;
    for (const auto& c : calls("bind_texture")) out.push_back(c.args[1]);
    return out;
  }
  // Texture coordinates set, in order.
  static std::vector<std::pair<float, float>> uvs() {
    std::vector<std::pair<float, float>> out;
    for (const auto& c : calls("tex_coord2f")) out.push_back({c.f[0], c.f[1]});
    return out;
  }
};

TEST_F(Gauge2, BandsChangeColourAtTheQuarterStops) {
  const uint32_t c[4] = {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004};
  gdi_draw_band3(10, 20, 100, 8, c);
  auto p = gt::prims();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].kind, 52);
  const float xs[4] = {10, 35, 85, 110};
  ASSERT_EQ(p[0].v.size(), 8u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(p[0].v[2 * i].x, xs[i]);
    EXPECT_FLOAT_EQ(p[0].v[2 * i].y, 20);
    EXPECT_FLOAT_EQ(p[0].v[2 * i + 1].y, 28);
    EXPECT_EQ(p[0].v[2 * i].colour, c[i]);
  }
  gt::expect_balanced();
  // A record with orientation 1 lays the stops along y.
  kf::clear_gdi_calls();
  const gdi_rect_rec r = {0, 0, 6, 40, 1, 0xFFFFFFFF, 1, {}};
  gdi_draw_band_rec(&r, c);
  p = gt::prims();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_FLOAT_EQ(p[0].v[2].y, 10);
  EXPECT_FLOAT_EQ(p[0].v[4].y, 30);
  EXPECT_FLOAT_EQ(p[0].v[5].x, 6);
  // The two wrappers draw different colour sets over the same strip.
  kf::clear_gdi_calls();
  gdi_draw_band_rec_a(&r);
  const auto a = gt::prims();
  kf::clear_gdi_calls();
  gdi_draw_band_rec_b(&r);
  const auto b = gt::prims();
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_NE(a[0].v[2].colour, b[0].v[2].colour);
  kf::clear_gdi_calls();
  gdi_draw_band3(0, 0, 1, 1, nullptr);
  gdi_draw_band_rec(nullptr, c);
  EXPECT_TRUE(kf::gdi_calls().empty());
}

TEST_F(Gauge2, RectLineFollowsTheOrientation) {
  const struct {
    uint8_t orient;
    float x2, y2;
  } cases[] = {{1, 10, 60}, {0, 40, 20}, {2, 40, 20}};
  for (const auto& c : cases) {
    kf::clear_gdi_calls();
    const gdi_rect_rec r = {10, 20, 30, 40, 2, 0xFF00FF00, c.orient, {}};
    gdi_draw_rect_line(&r);
    const auto p = gt::prims();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].kind, 45);
    EXPECT_FLOAT_EQ(p[0].v[1].x, c.x2) << int(c.orient);
    EXPECT_FLOAT_EQ(p[0].v[1].y, c.y2) << int(c.orient);
  }
}

TEST_F(Gauge2, DotsAndCornerBox) {
  gdi_draw_dots(10, 20, 0, 0xFFFFFFFF);
  auto p = gt::prims();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].kind, 44);
  ASSERT_EQ(p[0].v.size(), 10u);
  EXPECT_FLOAT_EQ(p[0].v[0].x, 10.5f);
  EXPECT_FLOAT_EQ(p[0].v[9].x, 19.5f);
  EXPECT_FLOAT_EQ(p[0].v[9].y, 20.5f);
  kf::clear_gdi_calls();
  gdi_draw_dots(0, 0, 4, 0xFFFFFFFF);
  gdi_draw_dots(0, 0, -1, 0xFFFFFFFF);
  EXPECT_TRUE(kf::gdi_calls().empty());

  // Four inset lines and a run of ten dots from each corner, all inside the box.
  gdi_draw_corner_box(0, 0, 100, 50, 0xFFFFFFFF);
  p = gt::prims();
  ASSERT_EQ(p.size(), 8u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(p[i].kind, 45);
    for (const auto& v : p[i].v) {
      const bool inset_x = v.x >= 10 && v.x <= 90, inset_y = v.y >= 10 && v.y <= 40;
      EXPECT_TRUE(inset_x || inset_y) << i;
    }
  }
  for (int i = 4; i < 8; ++i) {
    EXPECT_EQ(p[i].kind, 44);
    for (const auto& v : p[i].v) {
      EXPECT_TRUE(v.x > 0 && v.x < 100 && v.y > 0 && v.y < 50) << i << " " << v.x << "," << v.y;
      const bool near_corner = (v.x < 10 || v.x > 90) && (v.y < 10 || v.y > 40);
      EXPECT_TRUE(near_corner) << i;
    }
  }
}

TEST_F(Gauge2, TexturedBandRepeatsPerTile) {
  const struct {
    float x2, y2;
    int32_t row;
    int64_t tex;
    float u;
  } cases[] = {
      {64, 0, 0, 1044, 4},      // 64 long, tile 16
      {0, 64, 2, 1046, 2},      // along y, tile 32
      {0, 0, 0, 1044, 0.1f / 16},   // a zero length counts as 0.1
  };
  for (const auto& c : cases) {
    kf::clear_gdi_calls();
    gdi_draw_tex_band(0, 0, c.x2, c.y2, 6, c.row);
    EXPECT_EQ(bound(), std::vector<int64_t>{c.tex});
    const auto t = uvs();
    ASSERT_EQ(t.size(), 4u);
    EXPECT_FLOAT_EQ(t[2].first, c.u);
    const auto p = gt::prims();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].kind, 51);
    // Its width lies across the segment.
    const float dx = p[0].v[0].x - p[0].v[1].x, dy = p[0].v[0].y - p[0].v[1].y;
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 6, 1e-5);
    gt::expect_balanced();
  }
  kf::clear_gdi_calls();
  gdi_draw_tex_band(0, 0, 10, 0, 4, 6);
  gdi_draw_tex_band(0, 0, 10, 0, 4, -1);
  EXPECT_TRUE(kf::gdi_calls().empty());
}

TEST_F(Gauge2, TexturedQuadOrientations) {
  using uv = std::vector<std::pair<float, float>>;
  const struct {
    uint32_t orient;
    uv want;
  } cases[] = {
      {0, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
      {1, {{0, 1}, {0, 0}, {1, 0}, {1, 1}}},
      {2, {{1, 1}, {0, 1}, {0, 0}, {1, 0}}},
      {4, {{1, 0}, {0, 0}, {0, 1}, {1, 1}}},
  };
  for (const auto& c : cases) {
    kf::clear_gdi_calls();
    const gdi_tex_plc p = {10, 20, 30, 40, c.orient};
    gdi_draw_tex_quad(7, &p);
    EXPECT_EQ(uvs(), c.want) << c.orient;
    EXPECT_EQ(bound(), std::vector<int64_t>{1007});
    const auto pr = gt::prims();
    ASSERT_EQ(pr.size(), 1u);
    EXPECT_FLOAT_EQ(pr[0].v[2].x, 40);
    EXPECT_FLOAT_EQ(pr[0].v[2].y, 60);
    gt::expect_balanced();
  }
  // Orientations through the gauge member: 3 is the last it takes.
  kf::clear_gdi_calls();
  gdi_draw_tex_orient(7, 0, 0, 1, 1, 3);
  EXPECT_EQ(uvs(), (uv{{1, 0}, {1, 1}, {0, 1}, {0, 0}}));
  kf::clear_gdi_calls();
  const gdi_tex_plc bad = {0, 0, 1, 1, 8};
  gdi_draw_tex_quad(7, &bad);
  gdi_draw_tex_orient(7, 0, 0, 1, 1, 4);
  gdi_draw_tex_quad(7, nullptr);
  EXPECT_TRUE(kf::gdi_calls().empty());
}

// A dial's tick ring drawn as one textured strip: every tick's two vertices in order with their
// texture points, the texture of the shared table; short or missing input draws nothing.
TEST_F(Gauge2, TickRingIsOneTexturedQuadStrip) {
  float v[GDI_ARC_TICK_MAX * 6], t[GDI_ARC_TICK_MAX * 4];
  const int32_t n = gdi_calc_arc_ticks(300, 200, 100, 4.5f, 0, 90, 8, v, t);
  ASSERT_EQ(n, 42);
  gdi_draw_tex_strip(n, v, t, 0xFF00FF00u, 7);
  EXPECT_EQ(bound(), std::vector<int64_t>{1007});
  const auto uv = uvs();
  ASSERT_EQ(uv.size(), 42u);
  EXPECT_EQ(uv[0], (std::pair<float, float>{0, 0}));
  EXPECT_EQ(uv[41], (std::pair<float, float>{20, 1}));
  const auto b = calls("begin");
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].args[0], GDI_PRIM_QUAD_STRIP);
  const auto xs = calls("vertex3f");
  ASSERT_EQ(xs.size(), 42u);
  EXPECT_FLOAT_EQ(xs[1].f[0], v[3]);
  EXPECT_FLOAT_EQ(xs[41].f[1], v[41 * 3 + 1]);
  gt::expect_balanced();
  const struct {
    int32_t count;
    bool verts, tex;
    uint32_t texture;
  } none[] = {{2, true, true, 7}, {0, true, true, 7}, {42, false, true, 7}, {42, true, false, 7}, {42, true, true, 99}};
  for (const auto& c : none) {
    kf::clear_gdi_calls();
    gdi_draw_tex_strip(c.count, c.verts ? v : nullptr, c.tex ? t : nullptr, 0xFFFFFFFFu, c.texture);
    EXPECT_TRUE(kf::gdi_calls().empty()) << c.count << " " << c.texture;
  }
  kf::clear_gdi_calls();
  gdi_draw_tex_strip(5, v, t, 0xFFFFFFFFu, 7);
  EXPECT_EQ(calls("vertex3f").size(), 4u) << "the odd vertex is left out";
}

// The text record form draws exactly what the pixel-snapped form draws for the same record.
TEST_F(Gauge2, TextRecordFormIsThePixelSnappedText) {
  const gdi_text_plc rec = {100.3f, 100.6f, 2, 12.0f, 0, 0xFFFFFFFFu, 0, 0, 200.0f};
  gdi_draw_text_pxl(&rec, "Hello World");
  const std::vector<kf::gdi_call> snapped = kf::gdi_calls();
  ASSERT_FALSE(snapped.empty());
  kf::clear_gdi_calls();
  gdi_draw_text_ctx(&rec, "Hello World");
  const std::vector<kf::gdi_call> ctx = kf::gdi_calls();
  ASSERT_EQ(ctx.size(), snapped.size());
  for (size_t i = 0; i < ctx.size(); ++i) {
    EXPECT_EQ(ctx[i].name, snapped[i].name) << i;
    EXPECT_EQ(ctx[i].args, snapped[i].args) << i;
    EXPECT_EQ(ctx[i].f, snapped[i].f) << i;
  }
}

TEST_F(Gauge2, TexturedTrianglesUseTexture39AndAreCapped) {
  std::vector<float> v(4 * 3 * (GDI_TEX_TRI_MAX + 5));
  for (size_t i = 0; i < v.size(); ++i) v[i] = float(i);
  gdi_tex_tri_rec r = {2, v.data()};
  gdi_draw_tex_tris(&r);
  EXPECT_EQ(bound(), std::vector<int64_t>{1039});
  auto p = gt::prims();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].kind, 48);
  ASSERT_EQ(p[0].v.size(), 6u);
  EXPECT_FLOAT_EQ(p[0].v[1].x, 4);   // (x, y, u, v) per vertex
  EXPECT_FLOAT_EQ(uvs()[1].first, 6);
  kf::clear_gdi_calls();
  r.count = GDI_TEX_TRI_MAX + 5;
  gdi_draw_tex_tris(&r);
  p = gt::prims();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].v.size(), 3u * GDI_TEX_TRI_MAX);
  kf::clear_gdi_calls();
  r.count = 0;
  gdi_draw_tex_tris(&r);
  EXPECT_TRUE(kf::gdi_calls().empty());
}

TEST_F(Gauge2, DialKindsDrawTheirElements) {
  // Centre (100, 100), radius 50, length 10, scale values 0..90 degrees.
  auto dial = [](uint8_t kind) {
    gdi_dial_rec d = {100, 100, 50, 10, 0, 90, 0xFF00FF00, kind, {}, 9};
    kf::clear_gdi_calls();
    gdi_draw_dial(&d);
  };
  // The textured squares and their textures.
  const struct {
    uint8_t kind;
    int64_t tex;
    float half;
  } squares[] = {{0, 1009, 50}, {1, 1052, 50}, {4, 1006, 50}, {5, 1043, 50}, {9, 1009, 10}};
  for (const auto& s : squares) {
    dial(s.kind);
    EXPECT_EQ(bound(), std::vector<int64_t>{s.tex}) << int(s.kind);
    const auto p = gt::prims();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].kind, 51);
    EXPECT_FLOAT_EQ(p[0].v[0].x, 100 - s.half) << int(s.kind);
    EXPECT_FLOAT_EQ(p[0].v[2].y, 100 + s.half) << int(s.kind);
  }

  // Kind 2: the textured arc inside a square of 1.6 r, then a mark 3 wide from 0.76 r to r - 5.
  dial(2);
  auto p = gt::prims();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].kind, 48);
  EXPECT_EQ(p[0].v.size(), 3u * 12);   // 0..90 by 7.5 degrees
  EXPECT_NEAR(p[0].v[1].x, 140, 1e-4); // radius 0.8 r
  const auto t = uvs();
  EXPECT_FLOAT_EQ(t[1].first, 1.0f);   // the arc's rim reaches the square's edge
  EXPECT_EQ(p[1].kind, 45);
  EXPECT_NEAR(p[1].v[0].y, 100 + 38, 1e-4);
  EXPECT_NEAR(p[1].v[1].y, 100 + 45, 1e-4);
  EXPECT_NEAR(p[1].v[0].x, 100, 1e-4);
  EXPECT_EQ(calls("line_width")[0].f[0], 3.0f);

  // Kind 6: the arc inside 1.8 r and a dark triangle from 0.75 r to 0.88 r.
  dial(6);
  p = gt::prims();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_NEAR(p[0].v[1].x, 145, 1e-4);
  EXPECT_EQ(p[1].kind, 48);
  EXPECT_EQ(p[1].v[0].colour, 0xFF202020);
  EXPECT_NEAR(p[1].v[0].y, 137.5, 1e-4);
  EXPECT_NEAR(std::hypot(p[1].v[1].x - 100, p[1].v[1].y - 100), 44, 1e-4);

  // Kind 3: a sector from r - len to r through the sector member.
  dial(3);
  p = gt::prims();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].kind, 52);
  EXPECT_NEAR(p[0].v[0].x, 140, 1e-4);
  EXPECT_NEAR(p[0].v[1].x, 150, 1e-4);

  // Kind 7: a band of ticks every 5 scale units with texture 53 (0..90: 19 pairs).
  dial(7);
  EXPECT_EQ(bound(), std::vector<int64_t>{1053});
  const auto arr = calls("draw_arrays");
  ASSERT_EQ(arr.size(), 1u);
  EXPECT_EQ(arr[0].args[0], 52);
  EXPECT_EQ(arr[0].args[2], 38);

  // Kind 8: a filled triangle at the first value, outlined in black.
  dial(8);
  p = gt::prims();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].kind, 48);
  EXPECT_NEAR(p[0].v[0].x, 150, 1e-4);
  EXPECT_EQ(p[1].kind, 46);
  EXPECT_EQ(p[1].v[0].colour, 0xFF000000);
  gt::expect_balanced();

  dial(10);
  EXPECT_TRUE(kf::gdi_calls().empty());
  gdi_draw_dial(nullptr);
  EXPECT_TRUE(kf::gdi_calls().empty());
}

// The texts drawn: {vertex x of the first glyph, text colour} per draw_str is hard to see on the
// recorded calls; the boxes (quads) and outlines show the placement.
TEST_F(Gauge2, LabelsChooseTheirFontAndBox) {
  // Height 11 picks font 2 (the store's measured font).
  const float w = cdp_mngr_intf_str_width(2, "A0", 11);
  ASSERT_GT(w, 1.0f);
  gdi_label_rec r = {100, 50, 0xFF000000, 0xFFFFFFFF, "A0", 0.5f, 0, 11};
  gdi_draw_label(nullptr, &r, false);
  auto p = gt::prims();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].kind, 51);
  EXPECT_FLOAT_EQ(p[0].v[0].x, 100 - 0.5f * w - 2);
  EXPECT_FLOAT_EQ(p[0].v[0].y, 48);
  EXPECT_EQ(p[0].v[0].colour, 0xFF000000);
  // Framed in the text colour.
  EXPECT_EQ(p[1].kind, 46);
  EXPECT_EQ(p[1].v[0].colour, 0xFFFFFFFF);
  EXPECT_EQ(bound(), std::vector<int64_t>{gt::FONT_TEX_ID});

  // Box colour 0: the text alone. The snapped label moves to whole pixels.
  kf::clear_gdi_calls();
  r.box = 0;
  gdi_draw_label_pxl(nullptr, &r);
  EXPECT_TRUE(gt::prims().empty());
  EXPECT_EQ(bound(), std::vector<int64_t>{gt::FONT_TEX_ID});
  kf::clear_gdi_calls();
  r.box = 0xFF000000;
  r.x = 100.3f;
  gdi_draw_label_pxl(nullptr, &r);
  p = gt::prims();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_FLOAT_EQ(p[0].v[0].x, std::floor(100.3f - 0.5f * w) + 0.5f - 2);

  // A fixed-width box: 60 + 4 wide, the text centred in it.
  kf::clear_gdi_calls();
  r.x = 100;
  gdi_draw_label_box(nullptr, &r, 60);
  p = gt::prims();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_FLOAT_EQ(p[0].v[1].x - p[0].v[0].x, 64);
  EXPECT_FLOAT_EQ(p[0].v[0].x, 100 - 0.5f * w - 2 - 0.5f * (60 - w));

  // A full 24-character text without a terminator is drawn whole and no further.
  kf::clear_gdi_calls();
  gdi_label_rec full = {0, 0, 0xFF000000, 0xFFFFFFFF, {}, 0, 0, 11};
  memset(full.text, 'A', sizeof full.text);
  gdi_draw_label(nullptr, &full, false);
  p = gt::prims();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_FLOAT_EQ(p[0].v[1].x - p[0].v[0].x, cdp_mngr_intf_str_width(2, std::string(24, 'A').c_str(), 11) + 4);

  // A packed label keeps at most 7 characters even when it has no terminator.
  kf::clear_gdi_calls();
  gdi_label_pkd k = {10, 20, 11, 0, 0, 0, 0xFF000000, 0xFFFFFFFF, {'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A'}};
  gdi_draw_label_rec_txt(&k);
  p = gt::prims();
  ASSERT_GE(p.size(), 1u);
  const float w7 = cdp_mngr_intf_str_width(2, "AAAAAAA", 11);
  EXPECT_FLOAT_EQ(p[0].v[1].x - p[0].v[0].x, w7 + 4);
  k.fx_pct = 100;
  kf::clear_gdi_calls();
  gdi_draw_label_rec_pxl(&k);
  p = gt::prims();
  EXPECT_FLOAT_EQ(p[0].v[0].x, std::floor(10 - w7) + 0.5f - 2);
}

TEST_F(Gauge2, ValueBoxMarkerLabelAndAnchoredRect) {
  const gdi_text_plc plc = {50, 50, 2, 10, 0xFF000000, 0xFF00FF00, 0, 0, 40};
  gdi_draw_val_box(&plc, "A0");
  auto p = gt::prims();
  ASSERT_GE(p.size(), 1u);
  EXPECT_EQ(p.back().kind, 46);
  EXPECT_EQ(p.back().v[0].colour, 0xFF00FF00);
  EXPECT_FLOAT_EQ(p.back().v[1].x - p.back().v[0].x, 44.5f);   // 40 + 4, the outline's -0.5
  bool width15 = false;
  for (const auto& c : calls("line_width")) width15 |= c.f[0] == 1.5f;
  EXPECT_TRUE(width15);

  // The marker's label sits centred under the point; the diamond's under its lower corner.
  kf::clear_gdi_calls();
  gdi_draw_marker(100, 40, 10, 20, GDI_MARK_DIAMOND, 0xFFFFFFFF, "A", 11);
  p = gt::prims();
  ASSERT_EQ(p.size(), 4u);   // fill, outline, the label's box and its frame
  EXPECT_EQ(p[2].kind, 51);
  EXPECT_FLOAT_EQ(p[2].v[0].y, 40 + 10 + 2 - 2);
  const float wa = cdp_mngr_intf_str_width(2, "A", 11);
  EXPECT_NEAR(p[2].v[0].x + 0.5f * (p[2].v[1].x - p[2].v[0].x), 100, 0.6f) << wa;
  kf::clear_gdi_calls();
  gdi_draw_marker(100, 40, 10, 20, GDI_MARK_NEEDLE, 0xFFFFFFFF, "", 11);
  EXPECT_EQ(gt::prims().size(), 2u);

  // The anchored failure box has its corner a quarter of its size up and left.
  kf::clear_gdi_calls();
  gdi_draw_anchor_rect(100, 100, 40, 20);
  p = gt::prims();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_FLOAT_EQ(p[1].v[0].x, 90);
  EXPECT_FLOAT_EQ(p[1].v[0].y, 95);
}

TEST_F(Gauge2, ScaleLabelsAreMeasuredAndAnchored) {
  const gdi_scale_mark m[2] = {{0, 0, 0, 10, 0, 12, 0.5f, 0, "A0"}, {50, 0, 50, 10, 50, 12, 1, 1, nullptr}};
  gdi_draw_scale_lbls(m, 2, 2, 10, 2, 0xFFFFFFFF);
  auto p = gt::prims();
  ASSERT_GE(p.size(), 1u);
  EXPECT_EQ(p[0].kind, 45);
  EXPECT_EQ(p[0].v.size(), 4u);
  bool smooth = false;
  for (const auto& c : calls("enable")) smooth |= c.args[0] == 38;
  EXPECT_TRUE(smooth);
  // One label drawn (the second has none), through the texture font.
  EXPECT_EQ(bound(), std::vector<int64_t>{gt::FONT_TEX_ID});
  gt::expect_balanced();
}

TEST(GaugeValueText, ConvertsOrGivesThePlaceholder) {
  char b[16];
  EXPECT_EQ(gdi_fmt_fld_val(9.9e24f, 0, "%.0f", "---", b, sizeof b), 3);
  EXPECT_STREQ(b, "---");
  // Type 7 shows in hundredths.
  EXPECT_EQ(gdi_fmt_fld_val(12.4f, 7, "%.0f", "---", b, sizeof b), 4);
  EXPECT_STREQ(b, "1240");
  // A small buffer is cut and terminated.
  char s[3];
  EXPECT_EQ(gdi_fmt_fld_val(12345, 99, "%.0f", "---", s, sizeof s), 2);
  EXPECT_STREQ(s, "12");
  EXPECT_EQ(gdi_fmt_fld_val(1, 0, nullptr, "-", b, sizeof b), -1);
  EXPECT_EQ(gdi_fmt_fld_val(1, 0, "%f", "-", nullptr, 4), -1);
}

// ---- canvas command lists ----

struct seen {
  uint8_t op, item, actv, covered;
};
std::vector<seen> g_seen;
void record(cdp_ctx* ctx, const cdp_cnvs_cmd* cmd, void* data, const cdp_cnvs_item* item, const cdp_msg* msg) {
  EXPECT_EQ(item->data, data);
  EXPECT_EQ(msg, ctx->msg);
  g_seen.push_back({cmd->op, cmd->item, ctx->fld_actv, ctx->fld_covered_focus});
}

class CmdList : public Gauge2 {
 protected:
  void SetUp() override {
    Gauge2::SetUp();
    g_seen.clear();
    page_ = cdp_page_tmplt;
    below_ = cdp_page_tmplt;
    page_.wnd_mode = 2;
    tc_.ctx->cur = &page_;
    tc_.ctx->top = &page_;
    tc_.ctx->msg->op = 0x8001;
  }
  test_ctx tc_;
  cdp_page_inst page_{}, below_{};
};

TEST_F(CmdList, VisibleItemsByOpcodeAndTheSelectedOneFlagged) {
  static const cdp_cnvs_cb cbs[3] = {nullptr, record, record};
  uint32_t shown = 2, hidden = 1;
  int d0 = 0, d1 = 1, d2 = 2;
  const cdp_cnvs_item items[3] = {{&shown, &d0}, {&hidden, &d1}, {nullptr, &d2}};
  const cdp_cnvs_cmd cmds[] = {
      {0x81, 0, 0, nullptr},   // opcode & 0x7F = 1
      {0x02, 1, 0, nullptr},   // hidden item
      {0x02, 2, 0, nullptr},   // no mask: drawn
      {0x00, 2, 0, nullptr},   // no callback
      {0x05, 2, 0, nullptr},   // past the table
      {0x01, 7, 0, nullptr},   // past the items
  };
  const cdp_cnvs_cmd_list list = {cmds, 6, cbs, 3, 3};
  tc_.ctx->fld_actv = 9;
  cdp_cnvs_draw_cmd_list(tc_.ctx, &list, items, 2);
  ASSERT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[0].item, 0);
  EXPECT_EQ(g_seen[0].actv, 0);
  EXPECT_EQ(g_seen[1].item, 2);
  EXPECT_EQ(g_seen[1].actv, 1);      // the page is on top and its fields are active
  EXPECT_EQ(g_seen[1].covered, 0);
  EXPECT_EQ(tc_.ctx->fld_actv, 9);   // the context's own flag is back afterwards
  EXPECT_EQ(tc_.ctx->redraw, 0);
  EXPECT_EQ(kf::gdi_count("flush"), 0u);

  // The page under the top page: its selected item has the second flag; inactive fields clear
  // the first.
  g_seen.clear();
  below_.wnd_mode = 2;
  below_.above = &page_;
  page_.below = &below_;
  tc_.ctx->cur = &below_;
  tc_.ctx->fld_inactive = 1;
  cdp_cnvs_draw_cmd_list(tc_.ctx, &list, items, 0);
  ASSERT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[0].actv, 0);
  EXPECT_EQ(g_seen[0].covered, 1);
  EXPECT_EQ(g_seen[1].covered, 0);
}

TEST_F(CmdList, RedrawAndFlushMessages) {
  static const cdp_cnvs_cb cbs[2] = {nullptr, record};
  const cdp_cnvs_item items[1] = {{nullptr, nullptr}};
  const cdp_cnvs_cmd cmds[1] = {{1, 0, 0, nullptr}};
  const cdp_cnvs_cmd_list list = {cmds, 1, cbs, 2, 1};
  const struct {
    uint16_t op;
    uint8_t redraw;
    uint32_t flushes;
  } cases[] = {{0x8022, 1, 0}, {0x8064, 1, 1}, {0x8001, 0, 0}};
  for (const auto& c : cases) {
    kf::clear_gdi_calls();
    tc_.ctx->redraw = 0;
    tc_.ctx->msg->op = c.op;
    cdp_cnvs_draw_cmd_list(tc_.ctx, &list, items, -1);
    EXPECT_EQ(tc_.ctx->redraw, c.redraw) << std::hex << c.op;
    EXPECT_EQ(kf::gdi_count("flush"), c.flushes) << std::hex << c.op;
  }
  // No current page draws nothing.
  g_seen.clear();
  tc_.ctx->cur = nullptr;
  cdp_cnvs_draw_cmd_list(tc_.ctx, &list, items, 0);
  EXPECT_TRUE(g_seen.empty());
}

TEST_F(CmdList, SelectedBoxedTextExchangesItsColours) {
  const gdi_text_plc plc = {10, 10, 2, 10, 0xFF000011, 0xFF000022, 0, 0, 0};
  const struct {
    uint8_t actv, crsr, focus_val;
    int64_t box;
  } cases[] = {
      {1, 0x80, 1, 0xFF000022},
      {0, 0x80, 1, 0xFF000011},
      {1, 0x00, 1, 0xFF000011},
      {1, 0x80, 0, 0xFF000011},   // the task has no focus in the test
  };
  for (const auto& c : cases) {
    kf::clear_gdi_calls();
    tc_.ctx->fld_actv = c.actv;
    page_.crsr = c.crsr;
    tc_.ctx->focus_val = c.focus_val;
    gdi_draw_text_in_box_sel(tc_.ctx, "A0", &plc);
    const auto p = gt::prims();
    ASSERT_GE(p.size(), 1u);
    EXPECT_EQ(p[0].v[0].colour, c.box) << int(c.actv) << " " << int(c.crsr) << " " << int(c.focus_val);
  }
}

// ---- gauge rows ----

struct drawn {
  uint8_t order;
  const void* data;
  const cdp_gauge_extra* extra;
  const uint8_t* style;
};
std::vector<drawn> g_drawn;
void draw_rec(const cdp_gauge_item* it, const void* data, const cdp_gauge_extra* extra, const uint8_t* style) {
  g_drawn.push_back({it->order, data, extra, style});
}

class GaugeRow : public ::testing::Test {
 protected:
  void SetUp() override {
    g_drawn.clear();
    for (auto& d : drawers_) d = draw_rec;
    cfg_.assign(CDP_GAUGE_STYLE_OFST + 2 * CDP_GAUGE_STYLE_SIZE, 0);
    cdp_gauge_set_item_drawers(drawers_, cfg_.data(), uint32_t(cfg_.size()));
  }
  void TearDown() override { cdp_gauge_set_item_drawers(nullptr, nullptr, 0); }
  cdp_gauge_item_drawer drawers_[CDP_GAUGE_TYPE_MAX + 1];
  std::vector<uint8_t> cfg_;
};

cdp_gauge_item item(uint8_t order, float w, float gl, float gr, uint8_t show = 1, uint8_t type = 2,
                    uint8_t style = 0) {
  cdp_gauge_item it{};
  it.type = type;
  it.order = order;
  it.style = style;
  it.show = show;
  it.w = w;
  it.gap_l = gl;
  it.gap_r = gr;
  return it;
}

TEST_F(GaugeRow, SpreadsTheFreeSpaceInOrderIndexOrder) {
  // Widths 20 + 30 + 10 and gaps 2 + 1 + 0 + 0 + 3 + 0 = 66 of 0..100: two spaces of 17.
  cdp_gauge_item it[3] = {item(2, 20, 2, 1), item(0, 30, 0, 0), item(1, 10, 3, 0, 0)};
  int d[3] = {};
  const void* data[3] = {&d[0], &d[1], &d[2]};
  const cdp_gauge_extra ex[3] = {{0, {}, nullptr}, {2, {}, nullptr}, {0xFF, {}, nullptr}};
  EXPECT_FLOAT_EQ(cdp_gauge_layout_row(it, data, ex, 3, 0, 100), 17);
  EXPECT_FLOAT_EQ(it[1].x, 0);        // order 0
  EXPECT_FLOAT_EQ(it[2].x, 50);       // 30 + 17 + gap 3
  EXPECT_FLOAT_EQ(it[0].x, 79);       // 60 + 17 + gap 2
  // Shown items only, each with its data and the extra record of its order index.
  ASSERT_EQ(g_drawn.size(), 2u);
  EXPECT_EQ(g_drawn[0].order, 2);
  EXPECT_EQ(g_drawn[0].data, &d[0]);
  EXPECT_EQ(g_drawn[0].extra, &ex[1]);
  EXPECT_EQ(g_drawn[1].extra, &ex[0]);
  EXPECT_EQ(g_drawn[1].style, cfg_.data() + CDP_GAUGE_STYLE_OFST);
}

TEST_F(GaugeRow, SingleItemTypesAndStyles) {
  cdp_gauge_item one = item(5, 40, 4, 0);
  EXPECT_FLOAT_EQ(cdp_gauge_layout_row(&one, nullptr, nullptr, 1, 10, 200), 0);
  EXPECT_FLOAT_EQ(one.x, 14);
  ASSERT_EQ(g_drawn.size(), 1u);
  EXPECT_EQ(g_drawn[0].extra, nullptr);
  EXPECT_EQ(cdp_gauge_layout_row(nullptr, nullptr, nullptr, 3, 0, 1), 0.0f);

  g_drawn.clear();
  const cdp_gauge_item types[] = {item(0, 1, 0, 0, 1, 16, 1), item(0, 1, 0, 0, 1, 17), item(0, 1, 0, 0, 1, 0, 2)};
  for (const auto& t : types) cdp_gauge_draw_item(&t, nullptr, nullptr);
  ASSERT_EQ(g_drawn.size(), 2u);   // type 17 is ignored
  EXPECT_EQ(g_drawn[0].style, cfg_.data() + CDP_GAUGE_STYLE_OFST + CDP_GAUGE_STYLE_SIZE);
  EXPECT_EQ(g_drawn[1].style, nullptr);   // style 2 lies past the cache
}

TEST(GaugeReadout, TextAndArrowBesideThePointer) {
  const struct {
    float px, py;
    float ax, ay, fx, fy;
  } cases[] = {
      {60, 20, 46, 20, 0.5f, 1.0f},   // readout left of the pointer
      {40, 20, 54, 20, 0.5f, 0.0f},   // right of it
      {50, 30, 50, 16, 1.0f, 0.5f},   // above
      {50, 10, 50, 24, 0.0f, 0.5f},   // below
  };
  for (const auto& c : cases) {
    cdp_gauge_rdout r[2] = {};
    r[1].x = 50, r[1].y = 20;
    ASSERT_TRUE(cdp_gauge_set_dgtl_rdout(0.125f, "%.1f", 2, 1, 7, r, 2, c.px, c.py));
    EXPECT_STREQ(r[1].text, "25.0");
    EXPECT_FLOAT_EQ(r[1].arrow_x, c.ax) << c.px << "," << c.py;
    EXPECT_FLOAT_EQ(r[1].arrow_y, c.ay) << c.px << "," << c.py;
    EXPECT_FLOAT_EQ(r[1].arrow_fx, c.fx);
    EXPECT_FLOAT_EQ(r[1].arrow_fy, c.fy);
  }
  cdp_gauge_rdout r = {};
  ASSERT_TRUE(cdp_gauge_set_dgtl_rdout(123456789.0f, "%.1f", 1, 0, 99, &r, 1, 0, 0));
  EXPECT_EQ(strlen(r.text), 7u);   // at most 7 characters
  ASSERT_TRUE(cdp_gauge_set_dgtl_rdout(9.9e24f, "%.1f", 1, 0, 0, &r, 1, 0, 0));
  EXPECT_STREQ(r.text, "___");
  EXPECT_FALSE(cdp_gauge_set_dgtl_rdout(1, "%.1f", 1, 1, 0, &r, 1, 0, 0));
}

TEST(GaugeLinItem, StartAndEndFromTheRangeTable) {
  const utl_interp_row rng[] = {{0, 0, 1}, {100, 200, 1}};
  cdp_gauge_lin_item it[2] = {};
  ASSERT_TRUE(cdp_gauge_set_lin_item(47, 10, 20, it, 1, 2, rng, 2));
  EXPECT_FLOAT_EQ(it[1].start, 40);
  EXPECT_FLOAT_EQ(it[1].end, 100);   // 47 rounded to 50
  ASSERT_TRUE(cdp_gauge_set_lin_item(47, 0, 120, it, 0, 2, rng, 2));
  EXPECT_FLOAT_EQ(it[0].start, 200);
  EXPECT_FLOAT_EQ(it[0].end, 94);
  EXPECT_FALSE(cdp_gauge_set_lin_item(1, 1, 1, it, 2, 2, rng, 2));
  EXPECT_FALSE(cdp_gauge_set_lin_item(1, 1, 1, it, 0, 2, rng, 0));
}

}  // namespace
