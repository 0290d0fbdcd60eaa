// The overlays on composed views of the kernel test double: a navigation map at 39 N 95 W over
// a terrain database of the writer with traffic (tags and banners) and lightning from the
// producers of test support, and a terrain page with its rings, "GPS ALT" box and legends, each
// against its reference picture (ImageMagick's compare -metric AE gives 0).
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fake_fixture.h"
#include "hwm_pvg.h"
#include "mdb_db_lst.h"
#include "mdb_img.h"
#include "mpm_draw.h"
#include "mpm_fixture.h"
#include "mpm_ovl.h"
#include "mpm_strm.h"
#include "mpm_tcas.h"
#include "pvt_intf.h"
#include "ref_picture.h"
#include "support/ovl_producers.h"
#include "tdb_state.h"
#include "tdb_write.h"
#include "tsk_usr.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr int32_t DEG = 5965200;
constexpr double DEG_TO_SCIR = 2147483648.0 / 180.0;
int32_t scir(double deg) { return static_cast<int32_t>(std::llround(deg * DEG_TO_SCIR)); }

class MpmOvlView : public MpmTest {
 protected:
  void SetUp() override {
    MpmTest::SetUp();
    kf::set_msg_size(MPM_TSK_MAIN, MPM_MSG_SIZE);
    pvt_intf_init();
    uint8_t* d = kf::pvt_build_region();
    kf::put_u8(d, PVT_OFS_FIX, PVT_THREE_D);
    kf::put_f32(d, PVT_OFS_ALT, 700.0f);
    kf::put_f32(d, PVT_OFS_TRK, 0.0f);
    kf::put_u8(d, PVT_OFS_GS_VALID, 1);
    kf::put_u8(d, PVT_OFS_MOTION_VALID, 1);
    kf::put_f32(d, PVT_OFS_GS, 60.0f);
    kf::put_f64(d, PVT_OFS_LAT, 39.0 * PI / 180.0);
    kf::put_f64(d, PVT_OFS_LON, -95.0 * PI / 180.0);
    // Black first, as the display's palette holds it, then the overlays' colours.
    HWM_pvg_get_color(0, 0, 0);
    iop_tcas_reset_mapping();
    iop_trfc_reset_map();
    mpm_ovl_start();
    install_terrain();
    iop_strm_intf_init();
    iop_tcas_reset_mapping();
    iop_trfc_reset_map();
    kf::set_ms(500000);
  }
  void TearDown() override {
    mpm_taws_set_alt(0, 0);
    pvt_intf_init();
    iop_tcas_reset_mapping();
    iop_trfc_reset_map();
    MpmTest::TearDown();
  }
  // Rising terrain: 0 m at 38 N to 1500 m at 40 N, in every layer.
  static void install_terrain() {
    tdbgen::terrain_spec spec;
    tdbgen::band_spec b{};
    b.south = 36 * DEG, b.north = 42 * DEG, b.west = -98 * DEG, b.east = -92 * DEG;
    b.blk_h = b.blk_w = DEG;
    b.spc_lat = b.spc_lon = DEG / 60;
    b.rows = b.cols = 60;
    for (int l = 0; l < 8; ++l) spec.layers.push_back({b});
    std::vector<uint8_t> db = tdbgen::write_terrain(spec, [](int32_t lat, int32_t lon) {
      const double y = lat / static_cast<double>(DEG) - 38.0, x = lon / static_cast<double>(DEG) + 95.0;
      return static_cast<int32_t>(std::max(0.0, std::min(1500.0, 750.0 * y + 100.0 * x)));
    });
    tdbgen::append_crc(db);
    kf::rgn_set(10, kf::bytes(db.begin(), db.end()));
    tdb_init();
  }
  uint8_t map_view(uint8_t kind_page) {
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
    for (float& s : v->range_tbl) s = 150.0f;
    v->prj.range_idx = kind_page == 2 ? 5 : 17;
    v->terr.terr_allowed = v->terr.terr_on = 1;
    v->cls_range[10] = v->cls_range[41] = v->cls_range[43] = v->cls_range[44] = MPM_RANGE_ALL;
    v->trfc_allowed = v->trfc_on = 1;
    v->lightning_allowed = v->lightning_on = 1;
    if (kind_page == 2) {
      v->trfc_allowed = v->trfc_on = 0;
      v->lightning_allowed = v->lightning_on = 0;
      v->cnfg_flags |= 0x80000000u;
      v->cnfg_flags2 |= 0x3;
      v->terr.sttng_3069 = v->terr.sttng_3070 = 1;
      v->view_kind = 2;
      v->terr.terr_page = 1;
      v->cls_range[9] = MPM_RANGE_ALL;
    }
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
  // The composed picture as RGBA: palette index x 15 as grey.
  static std::vector<uint8_t> composed(const mpm_view* v) {
    const uint8_t* p = static_cast<const uint8_t*>(mpm_rgn);
    std::vector<uint8_t> rgba;
    for (int y = 0; y < v->dsp_h; ++y)
      for (int x = 0; x < v->dsp_w; ++x) {
        const uint8_t g = static_cast<uint8_t>(p[y * v->out_bm.stride + x] * 15);
        rgba.insert(rgba.end(), {g, g, g, 255});
      }
    return rgba;
  }
};

TEST_F(MpmOvlView, TheMapShowsTerrainTrafficAndLightning) {
  ovlp::tcas_blk b;
  b.ref_lat = scir(39.0), b.ref_lon = scir(-95.0);
  ovlp::tcas_trgt ta, other, far;
  ta.cls = 1, ta.brg = 0x2000, ta.range = 256, ta.rel_alt = -20, ta.trend = 2, ta.ident = "N51TA";
  other.cls = 0, other.brg = 0xC000, other.range = 384, other.rel_alt = 2;
  far.cls = 1, far.brg = 0x8000, far.range = 30000;   // beyond the view: off scale
  b.trgts = {ta, other, far};
  b.age = 13;
  ovlp::tcas_produce(b, 1);
  const uint32_t now = tsk_usr_get_timer();
  ovlp::strm_produce(ovlp::strm_cnfg('O', 'A'),
                     {{39.0 * PI / 180.0, -95.0 * PI / 180.0, now - 70000, {{0x30000000u, 15000, 15000}}},
                      {39.0 * PI / 180.0, -95.0 * PI / 180.0, now - 1000, {{0xB0000000u, 12000, 12000}}}});
  const uint8_t id = map_view(0);
  draw_and_compose(id);
  mpm_view* v = view(id);
  ASSERT_TRUE(v->drawn);
  const mpm_strm_pt* pts = nullptr;
  EXPECT_EQ(mpm_strm_plotted(&pts), 2u) << "lightning by age";
  const char* const* bnrs = nullptr;
  const uint32_t n = mpm_tcas_last_bnrs(&bnrs);
  std::vector<std::string> got(bnrs, bnrs + n);
  EXPECT_EQ(got, (std::vector<std::string>{"AGE 00:13", "TRFC RMVD", "TA OFF SCALE"}));
  expect_reference_picture(ORL_OVL_REF, ORL_TEST_OUT, "ovl_map_39n95w", v->dsp_w, v->dsp_h, composed(v));
}

TEST_F(MpmOvlView, TheTerrainPageShowsItsRingsGpsAltitudeAndLegends) {
  const uint8_t id = map_view(2);
  mpm_view* v = view(id);
  v->terr.layout_kind2 = 0;
  draw_and_compose(id);
  ASSERT_TRUE(v->drawn);
  expect_reference_picture(ORL_OVL_REF, ORL_TEST_OUT, "ovl_terrain_page", v->dsp_w, v->dsp_h, composed(v));
}

// The base map's areas lie under the terrain and the airport surfaces of the airport-diagram
// volume (region 25) over it. At 39 N 95 W the demo diagrams have a north-south and an east-west
// runway crossing at the airport's centre.
TEST_F(MpmOvlView, AirportSurfacesLieOverTheTerrain) {
  auto load = [](const char* path) {
    std::ifstream in(path, std::ios::binary);
    return kf::bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const kf::bytes basemap = load(DEMO_BASEMAP), diagrams = load(DEMO_RAMPGLIDE);
  ASSERT_FALSE(basemap.empty());
  ASSERT_FALSE(diagrams.empty());
  mdb_img_init();
  kf::rgn_set(7, basemap);
  kf::rgn_set(25, diagrams);
  mdb_img_updt_rgn_status();
  mdb_lst_clear();
  mdb_bld_db_lst_build();
  const uint8_t id = map_view(0);
  mpm_view* v = view(id);
  v->trfc_allowed = v->trfc_on = v->lightning_allowed = v->lightning_on = 0;
  for (float& s : v->range_tbl) s = 8.0f;
  v->prj.range_idx = 2;
  draw_and_compose(id);
  ASSERT_TRUE(v->drawn);
  bool apt_tile = false;
  for (uint32_t i = 0; i < v->area_cnt && i < 4; ++i) apt_tile |= (v->areas[i].tile >> 13) == 1;
  ASSERT_TRUE(apt_tile) << "the airport-diagram tile is in the view's area list";
  const uint8_t* p = static_cast<const uint8_t*>(mpm_rgn);
  auto at = [&](int x, int y) { return p[y * v->out_bm.stride + x]; };
  // The runways cross at the centre; 40 pixels out along each lies runway, and off both lies terrain.
  const int cx = v->dsp_w / 2, cy = v->dsp_h / 2;
  for (const auto& d : {std::pair<int, int>{0, -40}, {0, 40}, {-40, 0}, {40, 0}})
    EXPECT_EQ(at(cx + d.first, cy + d.second), 7) << d.first << "," << d.second;
  EXPECT_NE(at(cx + 60, cy + 60), 7) << "terrain off the runways";
  EXPECT_NE(at(cx + 60, cy + 60), 0) << "terrain, not the base map's black land";
}

}  // namespace
