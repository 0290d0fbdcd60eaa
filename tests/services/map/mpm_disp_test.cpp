// The view markers: the wind arrow's direction hysteresis, the pointer margins by display width,
// and the crosshair at the pointer target whatever the target's outcode.
#include "mpm_disp.h"

#include <cmath>
#include <vector>

#include "fake_fixture.h"
#include "mpm_layers.h"
#include "mpm_sty.h"

namespace {

constexpr float DEG = static_cast<float>(M_PI / 180);

class MpmDisp : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    mpm_wind_dir_mem = 1e25f;
    mpm_sty_init();
  }
};

TEST_F(MpmDisp, TheWindArrowKeepsItsDirectionInLightWinds) {
  float shown = 0;
  EXPECT_TRUE(mpm_wind_arrow_dir(10, 270 * DEG, &shown));
  EXPECT_FLOAT_EQ(shown, 270 * DEG);
  EXPECT_TRUE(mpm_wind_arrow_dir(5, 90 * DEG, &shown));   // the new direction shows ...
  EXPECT_FLOAT_EQ(shown, 90 * DEG);
  EXPECT_FLOAT_EQ(mpm_wind_dir_mem, 270 * DEG);           // ... 270 stays remembered
  EXPECT_TRUE(mpm_wind_arrow_dir(3, 180 * DEG, &shown));
  EXPECT_FLOAT_EQ(shown, 270 * DEG);
  EXPECT_FALSE(mpm_wind_arrow_dir(0.3f, 180 * DEG, &shown)) << "only the text";
  mpm_wind_dir_mem = 1e25f;
  EXPECT_TRUE(mpm_wind_arrow_dir(2, 45 * DEG, &shown)) << "nothing remembered yet";
  EXPECT_FLOAT_EQ(shown, 45 * DEG);
  EXPECT_FLOAT_EQ(mpm_wind_dir_mem, 45 * DEG);
}

TEST_F(MpmDisp, PointerMarginsFollowTheDisplayWidth) {
  const int16_t l0 = mpm_lyt(0), l3 = mpm_lyt(3);
  struct {
    int16_t w;
    int16_t left, top, right, bottom;
  } cases[] = {
      {640, 640 / 30, l0, static_cast<int16_t>(l3 + 20), 76},
      {630, 630 / 12, static_cast<int16_t>(l0 - 6), static_cast<int16_t>(2 * l3 / 3 + 20), 76},
      {500, 500 / 25, l0, static_cast<int16_t>(l3 + 20), 48},
      {350, 350 / 12, static_cast<int16_t>(l0 - 6), static_cast<int16_t>(2 * l3 / 3 + 20), 76},
  };
  for (auto& c : cases) {
    mpm_view v{};
    v.dsp_w = c.w;
    v.ptr_sym = 0xFFFF;   // no bitmap: the table's margins alone
    mpm_set_ptr_margins(&v);
    EXPECT_EQ(v.ptr_margin[0], c.left) << c.w;
    EXPECT_EQ(v.ptr_margin[1], c.top) << c.w;
    EXPECT_EQ(v.ptr_margin[2], c.right) << c.w;
    EXPECT_EQ(v.ptr_margin[3], c.bottom) << c.w;
    v.cnfg_flags = 0x200000;   // the pan banner
    mpm_set_ptr_margins(&v);
    EXPECT_EQ(v.ptr_margin[1], c.top + 59) << c.w;
  }
}

TEST_F(MpmDisp, TheCrosshairIsDrawnWhateverTheTargetsOutcode) {
  constexpr int W = 100, H = 80;
  std::vector<uint8_t> px(W * H, 7);
  GFX_bm bm{px.data(), H, W, 8, 0, W};
  GFX_ctx ctx{};
  GFX_init_ctx(&ctx, &bm, 0);
  // A north-up view of one semicircle a pixel, centred on (0, 0).
  mpm_view v{};
  v.dsp_w = W;
  v.dsp_h = H;
  v.prj.ctr_x = W / 2;
  v.prj.ctr_y = H / 2;
  v.prj.lat_to_y = -0x4000;
  v.prj.lon_to_x = 0x4000;
  v.prj.lat_shift = v.prj.lon_shift = 12;
  v.ptr_tgt[0] = static_cast<int32_t>(0x80000000u);
  mpm_draw_marker(&v, &ctx);
  EXPECT_EQ(px, std::vector<uint8_t>(W * H, 7)) << "no target";
  // 15 pixels beyond the left edge: only the right arm reaches into the view.
  v.ptr_tgt[0] = 0;
  v.ptr_tgt[1] = -(W / 2 + 15);
  mpm_draw_marker(&v, &ctx);
  int white = 0;
  for (int x = 0; x < W; ++x)
    for (int y = 0; y < H; ++y)
      if (px[y * W + x] == 16) {
        ++white;
        EXPECT_EQ(y, H / 2);
        EXPECT_LE(x, 10);
      }
  EXPECT_GE(white, 9);
  // Inside the view: four arms around a 19-pixel gap.
  px.assign(W * H, 7);
  v.ptr_tgt[1] = 0;
  mpm_draw_marker(&v, &ctx);
  EXPECT_EQ(px[(H / 2) * W + W / 2], 7) << "the gap";
  EXPECT_EQ(px[(H / 2 - 10) * W + W / 2], 16);
  EXPECT_EQ(px[(H / 2 + 24) * W + W / 2], 16);   // each arm from 10 up to its 25th pixel
  EXPECT_EQ(px[(H / 2 + 25) * W + W / 2], 7);
  EXPECT_EQ(px[(H / 2) * W + W / 2 - 24], 16);
  EXPECT_EQ(px[(H / 2) * W + W / 2 + 10], 16);
  EXPECT_EQ(px[(H / 2) * W + W / 2 + 9], 7);
}

}  // namespace
