// The base map's features on a navigation map view of the kernel test double: the demo basemap
// in region 7, a view centred at 39 N 95 W drawn by the drawing task and composed, against its
// reference picture (ImageMagick's compare -metric AE gives 0): black land, grey state borders
// and highways, white interstates and city marks; and a wider view with the Great Lakes' and the
// Gulf's water.
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fake_fixture.h"
#include "mdb_db_lst.h"
#include "mdb_img.h"
#include "mpm_draw.h"
#include "mpm_fixture.h"
#include "mpm_utl.h"
#include "ref_picture.h"

namespace {

constexpr double DEG_TO_SCIR = 2147483648.0 / 180.0;
int32_t scir(double deg) { return static_cast<int32_t>(std::llround(deg * DEG_TO_SCIR)); }

class MpmMdbDraw : public MpmTest {
 protected:
  void SetUp() override {
    MpmTest::SetUp();
    kf::set_msg_size(MPM_TSK_MAIN, MPM_MSG_SIZE);
    std::ifstream in(DEMO_BASEMAP, std::ios::binary);
    const kf::bytes img((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(img.empty()) << DEMO_BASEMAP;
    mdb_img_init();
    kf::rgn_set(7, img);
    mdb_img_updt_rgn_status();
    mdb_lst_clear();
    mdb_bld_db_lst_build();
    ASSERT_GT(mdb_lst_tile_cnt(0), 0);
  }
  uint8_t map_view(float metres_per_px) {
    const uint8_t id = open(1, 0, 9);
    EXPECT_EQ(geometry(id, 480, 400).result, 0);
    kf::bytes f(9, 0);
    f[8] = id;
    rqst(MPM_RQ_CNFG, f);
    EXPECT_EQ(ctrl(4, id).result, 0);
    mpm_view* v = view(id);
    v->ptr_active = 1;
    v->ptr_lat = scir(39.0);
    v->ptr_lon = scir(-95.0);
    for (float& s : v->range_tbl) s = metres_per_px;
    v->prj.range_idx = 12;
    return id;
  }
  static void draw_and_compose(uint8_t id) {
    mpm_view* v = mpm_view_get(id);
    v->redraw_state = 2;
    kf::set_caller(MPM_TSK_MAIN);
    mpm_draw_views();
    kf::set_caller(MPM_TSK_CTRL);
    ctrl(0, id);
  }
  static uint8_t at(const mpm_view* v, int x, int y) {
    return static_cast<const uint8_t*>(mpm_rgn)[y * v->out_bm.stride + x];
  }
  // Pixels of each palette index in the composed picture.
  static std::vector<uint32_t> histogram(const mpm_view* v) {
    std::vector<uint32_t> n(256, 0);
    for (int y = 0; y < v->dsp_h; ++y)
      for (int x = 0; x < v->dsp_w; ++x) ++n[at(v, x, y)];
    return n;
  }
  static std::vector<uint8_t> composed(const mpm_view* v) {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < v->dsp_h; ++y)
      for (int x = 0; x < v->dsp_w; ++x) {
        const uint8_t g = static_cast<uint8_t>(at(v, x, y) * 15);
        rgba.insert(rgba.end(), {g, g, g, 255});
      }
    return rgba;
  }
};

TEST_F(MpmMdbDraw, TheMapAt39N95WShowsLandLakesBordersRoadsAndCities) {
  const uint8_t id = map_view(250.0f);
  draw_and_compose(id);
  mpm_view* v = view(id);
  ASSERT_TRUE(v->drawn);
  ASSERT_GT(v->area_cnt, 0);
  // Land covers the view (no water near 39 N 95 W); state borders in grey 7, interstates and
  // city marks in white 16.
  const std::vector<uint32_t> n = histogram(v);
  EXPECT_GT(n[0], 480u * 400u * 8 / 10) << "black land";
  EXPECT_EQ(n[13], 0u) << "no water in the view";
  EXPECT_GT(n[7], 400u) << "state borders";
  EXPECT_GT(n[16], 1000u) << "interstates and cities";
  expect_reference_picture(ORL_OVL_REF, ORL_TEST_OUT, "mdb_basemap_39n95w", v->dsp_w, v->dsp_h, composed(v));
}

TEST_F(MpmMdbDraw, AWideViewShowsTheWaterOfTheLakesAndTheGulf) {
  const uint8_t id = map_view(4000.0f);
  mpm_view* v = view(id);
  v->ptr_lat = scir(36.0);
  v->ptr_lon = scir(-91.0);
  draw_and_compose(id);
  ASSERT_TRUE(v->drawn);
  const std::vector<uint32_t> n = histogram(v);
  EXPECT_GT(n[13], 2000u) << "water";
  EXPECT_GT(n[0], 20000u) << "land";
  expect_reference_picture(ORL_OVL_REF, ORL_TEST_OUT, "mdb_basemap_wide", v->dsp_w, v->dsp_h, composed(v));
}

}  // namespace
