// The weather page view composed on the kernel test double with the producer's region: the
// precipitation mosaic with its coverage, AIRMETs, METAR flags at the demo database's airports,
// winds aloft, a restriction under the pointer with its texts, the legend panel and the
// receiver status line, against its reference picture (ImageMagick's compare -metric AE gives 0).
#include <cmath>
#include <cstdio>
#include <vector>

#include "adb_hdr.h"
#include "hwm_pvg.h"
#include "iop_wyk12_intf.h"
#include "mpm_draw.h"
#include "mpm_fixture.h"
#include "mpm_utl.h"
#include "mpm_xm_wx.h"
#include "pvt_intf.h"
#include "ref_picture.h"
#include "support/wx_producer.h"
#include "sys_pvg.h"
#include "utl.h"

namespace {

// Builds a fixed weather scene and compares the drawn page with a stored picture. The fixture
// first sets up the clock, a position at 39 N 95 W and the demo database, all of which the drawing
// runs on. The test then opens and configures a view, publishes a region of synthetic products
// around that position and draws once as the main task. The resulting pixels are expanded to RGBA
// for the comparison. Angles pass through a conversion in which 180 degrees is 2^31, so 90 degrees
// becomes 1073741824.
int32_t deg(double d) { return static_cast<int32_t>(std::llround(d * 2147483648.0 / 180.0)); }

class WxView : public MpmTest {
 protected:
  void SetUp() override {
    MpmTest::SetUp();
    kf::set_msg_size(MPM_TSK_MAIN, MPM_MSG_SIZE);
    iop_wyk12_reset_mapping();
    const uint32_t lrus = 0x800;
    kf::var_set(25, &lrus, 4);
    // Noon on 15 March 2026; the products below are stamped between 11:00 and 11:50 on day 15, so
    // a change of clock changes their age.
    SYS_set_date_time(utl_date_to_secs(2026u << 16 | 3u << 8 | 15u) + 12 * 3600, 1);
    kf::reg_set(3008, {0});
    kf::reg_set(3011, {0});
    pvt_intf_init();
    uint8_t* d = kf::pvt_build_region();
    kf::put_u8(d, PVT_OFS_FIX, PVT_THREE_D);
    // This region holds the position as doubles in radians, unlike the view and the products,
    // which take scaled integers from deg().
    kf::put_f64(d, PVT_OFS_LAT, 39.0 * M_PI / 180.0);
    kf::put_f64(d, PVT_OFS_LON, -95.0 * M_PI / 180.0);
    HWM_pvg_get_color(0, 0, 0);
    FILE* f = fopen(ORL_DEMO_DB, "rb");
    ASSERT_NE(f, nullptr);
    kf::bytes db;
    // The int keeps EOF distinct from a data byte of 0xFF, which would otherwise end the copy
    // early.
    for (int ch = fgetc(f); ch != EOF; ch = fgetc(f)) db.push_back(static_cast<uint8_t>(ch));
    fclose(f);
    // The image must be in region 6 before the directory, size table and header cache are read.
    kf::rgn_set(6, db);
    adb_hdr_read_dir();
    adb_hdr_read_size_tbl();
    adb_init_hdr_cache();
  }
  void TearDown() override {
    iop_wyk12_reset_mapping();
    pvt_intf_init();
    MpmTest::TearDown();
  }
  static std::vector<uint8_t> composed(const mpm_view* v) {
    const uint8_t* p = static_cast<const uint8_t*>(mpm_rgn);
    std::vector<uint8_t> rgba;
    for (int y = 0; y < v->dsp_h; ++y)
      for (int x = 0; x < v->dsp_w; ++x) {
        // Rows lie stride bytes apart, which may exceed the width shown. A stored 4 becomes grey
        // 60; values above 17 would wrap in the cast.
        const uint8_t g = static_cast<uint8_t>(p[y * v->out_bm.stride + x] * 15);
        rgba.insert(rgba.end(), {g, g, g, 255});
      }
    return rgba;
  }
};

// A mosaic of 60 x 40 cells of 4 km about the centre in bands of rain, mix and snow codes.
wxp::grid mosaic() {
  wxp::grid g;
  g.lat = deg(39.2), g.lon = deg(-95.6), g.ref_lat = deg(39.2);
  g.cols = 60, g.rows = 40, g.cell_m = 4000;
  g.day = 15, g.hour = 11, g.minute = 50;
  for (uint32_t r = 0; r < g.rows; ++r) {
    wxp::row row;
    // Cycles through 10, 13, 16 and 19, which shifts the bands from row to row.
    const uint16_t gap = static_cast<uint16_t>(10 + (r * 3) % 12);
    row.push_back({gap, 0});
    row.push_back({12, static_cast<uint8_t>(1 + r % 7)});
    row.push_back({10, static_cast<uint8_t>(9 + r % 7)});
    // Fills the row to exactly 60 cells: with a gap of 19 the runs are 19 + 12 + 10 + 19.
    row.push_back({static_cast<uint16_t>(g.cols - gap - 22), 0});
    g.row_runs.push_back(row);
  }
  return g;
}

TEST_F(WxView, TheWeatherPageShowsItsProductsLegendAndStatus) {
  const uint8_t id = open(1, 0, 9);
  ASSERT_EQ(geometry(id, 480, 400).result, 0);
  kf::bytes f(9, 0);
  utl_put_le32(f.data() + 4, 0x48);   // the weather page with the METAR flags
  f[8] = id;
  rqst(MPM_RQ_CNFG, f);
  ASSERT_EQ(ctrl(4, id).result, 0);
  mpm_view* v = view(id);
  // The pointer sits at the centre of the restriction added below and west of the AIRMET area,
  // whose edge is at 94.8 W.
  v->ptr_active = 1;
  v->ptr_lat = deg(39.0);
  v->ptr_lon = deg(-95.0);
  // With every entry equal, the range is 400 whichever index is chosen.
  for (float& s : v->range_tbl) s = 400.0f;
  v->prj.range_idx = 20;
  v->declutter = 0;
  v->cls_range[49] = MPM_RANGE_ALL;

  wxp::region r;
  r.status_text = "ACQUIRING SIGNAL";
  r.wind_alt = 2;
  r.add(WX_CVRG, {});
  r.add(WX_NEXRAD, wxp::precip(mosaic()));
  r.add(WX_AIRMET, wxp::areas({{1, {{deg(39.6), deg(-94.8)}, {deg(39.6), deg(-94.1)}, {deg(38.9), deg(-94.1)},
                                    {deg(38.9), deg(-94.8)}}},
                               {2, {{deg(38.6), deg(-96.3)}, {deg(38.2), deg(-95.4)}}}},
                              15, 11, 0));
  r.add(WX_METAR, wxp::metars({{"KMCI", 1}, {"KMKC", 2}, {"KOJC", 3}, {"KTOP", 4}}, 15, 11, 40));
  wxp::product cn;
  cn.data = {15, 11, 0, 2};
  const struct {
    double lat, lon;
  } stations[] = {{39.5, -95.9}, {38.5, -94.4}};
  for (const auto& p : stations) {
    wxp::bytes st(41, 0xFF);
    st[0] = 35, st[11] = 27;
    utl_put_le32(st.data() + 33, static_cast<uint32_t>(deg(p.lat)));
    utl_put_le32(st.data() + 37, static_cast<uint32_t>(deg(p.lon)));
    cn.data.insert(cn.data.end(), st.begin(), st.end());
  }
  // The block sizes split the data into its 4 leading bytes and two station records of 41 bytes,
  // 82 in all.
  cn.blk[0] = 4;
  cn.blk[1] = 82;
  r.add(WX_WINDS_CN, cn);
  wxp::product us;   // the United States winds with no layer: the Canadian ones share its state
  us.data = {15, 11, 0};
  r.add(WX_WINDS, us);
  wxp::tfr_rec t{"KC TFR", "KANSAS CITY STADIUM", "000", "3000A", "3/15/26 6:00:00 PM", "3/15/26 11:30:00 PM",
                 deg(39.1), deg(-95.1), deg(38.9), deg(-94.9),
                 {{0, 0, deg(39.0), deg(-95.0), 30, 0}}};
  r.add(WX_TFR, wxp::tfrs({t}, 15, 11, 45));
  ASSERT_NE(wxp::produce(r), nullptr);

  v->redraw_state = 2;
  // Drawing runs under the main task's identity; the control task's is restored before the next
  // request.
  kf::set_caller(MPM_TSK_MAIN);
  mpm_draw_views();
  kf::set_caller(MPM_TSK_CTRL);
  ASSERT_TRUE(v->drawn);
  ctrl(0, id);
  EXPECT_EQ(v->wx_hl_kind, WX_HL_TFR) << "the restriction under the pointer";
  EXPECT_TRUE(logged().empty());
  EXPECT_TRUE(fatal().empty());
  expect_reference_picture(ORL_WX_REF, ORL_TEST_OUT, "wx_page_39n95w", v->dsp_w, v->dsp_h, composed(v));
}

}  // namespace
