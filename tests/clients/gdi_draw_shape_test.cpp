// The plain shapes on the kernel test double, read back from the recorded drawing calls: the box
// with cut corners, the bevelled frame and the direction triangles.
#include <gtest/gtest.h>

#include <vector>

#include "fake_fixture.h"
#include "gdi_draw_util.h"

namespace {

using GdiShape = FakeKernelTest;

struct prim {
  int64_t kind;
  uint32_t colour;
  std::vector<std::pair<float, float>> v;
};
std::vector<prim> prims() {
  std::vector<prim> out;
  uint32_t colour = 0;
  for (const auto& c : kf::gdi_calls()) {
    if (c.name == "color_u32") colour = static_cast<uint32_t>(c.args[0]);
    else if (c.name == "begin") out.push_back({c.args[0], colour, {}});
    else if (c.name == "vertex3f" && !out.empty()) out.back().v.push_back({c.f[0], c.f[1]});
  }
  return out;
}

TEST_F(GdiShape, ChamferBoxIsTheCutOctagonFilledThenOutlined) {
  kf::clear_gdi_calls();
  gdi_draw_chamfer_box(660, 40, 50, 50);
  const auto p = prims();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].kind, GDI_PRIM_TRIANGLE_FAN);
  EXPECT_EQ(p[0].colour, 0xFF000000u);
  EXPECT_EQ(p[1].kind, GDI_PRIM_LINE_LOOP);
  EXPECT_EQ(p[1].colour, 0xFFFFFFFFu);
  for (const prim& q : p) {
    ASSERT_EQ(q.v.size(), 8u);
    EXPECT_EQ(q.v[0], std::make_pair(665.0f, 40.0f));
    EXPECT_EQ(q.v[2], std::make_pair(710.0f, 45.0f));
    EXPECT_EQ(q.v[7], std::make_pair(660.0f, 45.0f));
  }
  // A box smaller than twice the cut is cut at half its side; an empty box draws nothing.
  kf::clear_gdi_calls();
  gdi_fill_cut_box(0, 0, 6, 20, 5, 0xFF00FF00u);
  ASSERT_EQ(prims().size(), 1u);
  EXPECT_EQ(prims()[0].v[0], std::make_pair(3.0f, 0.0f));
  kf::clear_gdi_calls();
  gdi_draw_chamfer_box(0, 0, 0, 10);
  EXPECT_TRUE(prims().empty());
}

TEST_F(GdiShape, BevelFrameIsLitFromTheTopLeft) {
  kf::clear_gdi_calls();
  gdi_draw_bevel_frame(700, 384, 62, 84, 3);
  const auto p = prims();
  ASSERT_EQ(p.size(), 4u);
  const uint32_t want[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF808080u, 0xFF808080u};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(p[i].colour, want[i]) << i;
  EXPECT_EQ(p[0].v[2], std::make_pair(762.0f, 387.0f));   // top band, 3 deep
  EXPECT_EQ(p[3].v[0], std::make_pair(759.0f, 384.0f));   // right band
  for (float bevel : {0.0f, -1.0f}) {
    kf::clear_gdi_calls();
    gdi_draw_bevel_frame(0, 0, 10, 10, bevel);
    EXPECT_TRUE(prims().empty()) << bevel;
  }
}

TEST_F(GdiShape, DirectionSymbolPointsByItsKind) {
  const struct {
    uint32_t kind;
    float apex_x, apex_y;
  } rows[] = {{0, 960, 220}, {1, 960, 230}, {2, 950, 225}, {3, 970, 225}};
  for (const auto& r : rows) {
    kf::clear_gdi_calls();
    gdi_draw_dir_symbol(950, 220, 20, 10, r.kind, 0xFF00FFFFu);
    const auto p = prims();
    ASSERT_EQ(p.size(), 1u) << r.kind;
    EXPECT_EQ(p[0].kind, GDI_PRIM_TRIANGLES);
    EXPECT_EQ(p[0].colour, 0xFF00FFFFu);
    ASSERT_EQ(p[0].v.size(), 3u);
    EXPECT_EQ(p[0].v[2], std::make_pair(r.apex_x, r.apex_y)) << r.kind;
  }
  kf::clear_gdi_calls();
  gdi_draw_dir_symbol(950, 220, 20, 10, 4, 0xFF00FFFFu);
  EXPECT_TRUE(prims().empty());
}

}  // namespace
