// The top-of-descent marker (nothing without a position, a ring without text for label flag 0,
// the label beside the ring by the path's direction) and the setting writers (channel 57 writes
// both of its tags, a 4-byte setting keeps all its bits, a failed write is logged and written
// again at the next change).
#include <cmath>
#include <cstring>
#include <vector>

#include "fake_fixture.h"
#include "mpm_fixture.h"
#include "mpm_layers.h"
#include "mpm_ovl.h"
#include "nav_intf.h"
#include "nav_map_rgn.h"

namespace {

constexpr double PI = 3.14159265358979323846;

class MpmTod : public MpmTest {
 protected:
  void SetUp() override {
    MpmTest::SetUp();
    nav_intf_reset_mapping();
  }
  void TearDown() override {
    nav_intf_reset_mapping();
    MpmTest::TearDown();
  }
  struct canvas {
    std::vector<uint8_t> px = std::vector<uint8_t>(640 * 480, 0);
    GFX_bm bm{};
    GFX_ctx ctx{};
    canvas() {
      bm.pixels = px.data();
      bm.width = 640, bm.height = 480, bm.stride = 640, bm.bpp = 8;
      GFX_init_ctx(&ctx, &bm, 0);
      GFX_set_clip(&ctx, 0, 0, 640, 480);
    }
    int count(uint8_t c) const {
      int n = 0;
      for (uint8_t p : px) n += p == c;
      return n;
    }
  };
  // A 640 x 480 north-up view whose projection puts 0 N 0 E at its centre, and the navigation
  // block with the top of descent there.
  mpm_view* tod_view(double lon, uint8_t flag) {
    mpm_view* v = view(open(1, 0, 9));
    v->dsp_x = v->dsp_y = 0, v->dsp_w = 640, v->dsp_h = 480;
    v->prj = {};
    v->prj.ctr_x = 320, v->prj.ctr_y = 240, v->prj.lon_to_x = 1, v->prj.lat_to_y = -1, v->prj.lat_shift = 20,
    v->prj.lon_shift = 20;
    uint8_t* d = kf::nav_build_region();
    uint8_t blk[NAV_MAP_BLK108_SIZE] = {};
    blk[7] = flag;
    const float value = 100.0f, dir = 1.5707964f;
    const double lat = 0.0;
    memcpy(blk + 64, &value, 4);
    memcpy(blk + 88, &dir, 4);
    memcpy(blk + 92, &lat, 8);
    memcpy(blk + 100, &lon, 8);
    for (uint32_t i = 0; i < NAV_MAP_BLK108_SIZE; ++i) kf::put_u8(d, NAV_OFS_RTE_HDR + i, blk[i]);
    return v;
  }
};

TEST_F(MpmTod, ALongitudeOf1e25DrawsNothingAndFlag0DrawsARingWithoutText) {
  canvas none;
  mpm_draw_tod(tod_view(1e25, 1), &none.ctx);
  EXPECT_EQ(none.count(16) + none.count(8), 0);
  canvas ring;
  mpm_view* v = tod_view(0.0, 0);
  mpm_draw_tod(v, &ring.ctx);
  EXPECT_GT(ring.count(16), 0) << "style 80 draws its line in colour 16";
  EXPECT_EQ(ring.count(8), 0);
  // Nothing right of the ring where "TOD" would start.
  int right = 0;
  for (int y = 230; y < 250; ++y)
    for (int x = 326; x < 360; ++x) right += ring.px[y * 640 + x] != 0;
  EXPECT_EQ(right, 0);
  canvas lbl;
  mpm_draw_tod(tod_view(0.0, 1), &lbl.ctx);
  EXPECT_GT(lbl.count(8), 0) << "style 81 with the label flag";
}

TEST_F(MpmTod, TheLabelSitsBesideTheRingByThePathsDirection) {
  struct row {
    float dir;
    int32_t rot;
    int16_t dx, dy;
  } rows[] = {{static_cast<float>(PI / 2), 0, -10, -8},      // due east on north up: across the screen
              {0.0f, 0, 8, 5},                               // due north
              {static_cast<float>(PI / 4), 0, 8, 5},         // the bounds are exclusive
              {static_cast<float>(3 * PI / 4), 0, 8, 5},
              {5.0f, 0, -10, -8},                            // about -1.28 rad
              {static_cast<float>(PI / 2), 0x40000000, 8, 5}};   // a map turned by 90 degrees
  for (const row& r : rows) {
    int16_t x = 0, y = 0;
    mpm_tod_lbl_pt(r.rot, r.dir, 100, 100, &x, &y);
    EXPECT_EQ(x, 100 + r.dx) << r.dir;
    EXPECT_EQ(y, 100 + r.dy) << r.dir;
  }
}

using MpmWrSetting = MpmTest;

TEST_F(MpmWrSetting, Channel57WritesBothTagsAndA4ByteSettingKeepsItsBits) {
  const uint8_t id = open(1, 0, 9);
  kf::bytes a(8, 0);
  a[0] = 1, a[1] = 0;
  ctrl(57, id, a);
  const size_t a_before = writes_of(3074), b_before = writes_of(3177);
  a[1] = 1;   // only the second byte changes
  ctrl(57, id, a);
  EXPECT_EQ(writes_of(3074), a_before + 1);
  EXPECT_EQ(writes_of(3177), b_before + 1);
  EXPECT_EQ(kf::reg_get(3177), (kf::bytes{1}));
  EXPECT_EQ(mpm_wr_setting(3072, 0x89ABCDEFu), 0u);
  EXPECT_EQ(kf::reg_get(3072), (kf::bytes{0xEF, 0xCD, 0xAB, 0x89}));
  EXPECT_EQ(mpm_wr_setting(3066, 0x1234u), 0u);
  EXPECT_EQ(kf::reg_get(3066), (kf::bytes{0x34})) << "one byte";
  EXPECT_EQ(mpm_wr_setting(3139, 0x1234u), 0u);
  EXPECT_EQ(kf::reg_get(3139), (kf::bytes{0x34, 0x12}));
  EXPECT_NE(mpm_wr_setting(2007, 1), 0u) << "no single setting";
}

TEST_F(MpmWrSetting, AFailedWriteIsLoggedTheViewKeepsItsValueAndTheNextChangeWritesAgain) {
  const uint8_t id = open(1, 0, 9);
  kf::reg_inject_write(3072, -5, 1);
  kf::bytes a(4, 0);
  a[0] = 7;
  EXPECT_EQ(ctrl(26, id, a).result, 0);
  EXPECT_EQ(view(id)->sttng_3072, 7);
  EXPECT_TRUE(fatal().empty());
  EXPECT_EQ(logged().back(), "mpm_wr_setting 40");
  a[0] = 8;
  ctrl(26, id, a);
  EXPECT_EQ(kf::reg_get(3072), (kf::bytes{8, 0, 0, 0}));
}

}  // namespace
