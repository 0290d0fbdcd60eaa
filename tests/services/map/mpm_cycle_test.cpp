// A whole drawing cycle on the kernel test double, over the demo data: the demo basemap in region
// 7 and the demo aviation database in region 6, the aircraft at 39 N 95 W with a 3D fix. The
// request task enables a navigation map view; the drawing task (task 34, running its own loop)
// takes the redraw event, draws the view into slot 1's picture and tells the display task; the
// request task's update composes the shown part into the map region, which is compared with its
// reference picture (ImageMagick's compare -metric AE gives 0). The clock only moves when the
// test moves it, so the look-ahead of the last drawing's duration is the same on every run.
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include "adb_hdr.h"
#include "adb_map.h"
#include "fake_fixture.h"
#include "mdb_db_lst.h"
#include "mdb_img.h"
#include "mpm_draw.h"
#include "mpm_fixture.h"
#include "mpm_rng.h"
#include "mpm_utl.h"
#include "pvt_intf.h"
#include "ref_picture.h"

namespace {

constexpr double PI = 3.14159265358979323846;

kf::bytes load(const char* path) {
  std::ifstream f(path, std::ios::binary);
  return kf::bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

class MpmCycle : public MpmTest {
 protected:
  void SetUp() override {
    MpmTest::SetUp();
    kf::set_msg_size(MPM_TSK_MAIN, MPM_MSG_SIZE);
    const kf::bytes basemap = load(DEMO_BASEMAP);
    ASSERT_FALSE(basemap.empty()) << DEMO_BASEMAP;
    mdb_img_init();
    kf::rgn_set(7, basemap);
    mdb_img_updt_rgn_status();
    mdb_lst_clear();
    mdb_bld_db_lst_build();
    kf::rgn_set(6, load(ORL_DEMO_DB));
    adb_hdr_read_dir();
    adb_hdr_read_size_tbl();
    adb_init_hdr_cache();
    pvt_intf_init();
    uint8_t* d = kf::pvt_build_region();
    kf::put_u8(d, PVT_OFS_FIX, PVT_THREE_D);
    kf::put_f32(d, PVT_OFS_TRK, 0.0f);
    kf::put_u8(d, PVT_OFS_GS_VALID, 1);
    kf::put_u8(d, PVT_OFS_MOTION_VALID, 1);
    kf::put_f32(d, PVT_OFS_GS, 60.0f);
    kf::put_f64(d, PVT_OFS_LAT, 39.0 * PI / 180.0);
    kf::put_f64(d, PVT_OFS_LON, -95.0 * PI / 180.0);
    kf::set_ms(100000);
    kf::start_task(MPM_TSK_MAIN, mpm_main_task, MPM_PROC, "MPM_main", MPM_MSG_SIZE);
    ASSERT_TRUE(kf::post(MPM_TSK_MAIN, 0)) << "the drawing task waits for its events";
  }
  void TearDown() override {
    pvt_intf_init();
    MpmTest::TearDown();
  }
  static size_t events_to(uint32_t task, uint32_t bits, size_t from = 0) {
    size_t n = 0;
    for (size_t i = from; i < kf::sends().size(); ++i) {
      const kf::sent& s = kf::sends()[i];
      n += s.kind == kf::sent::EVNT && s.to == task && (s.bits & bits);
    }
    return n;
  }
  // Events 0x200 to a display task (a new drawing of a view) since send i.
  static size_t drawn_notices(size_t from) {
    size_t n = 0;
    for (size_t i = from; i < kf::sends().size(); ++i) {
      const kf::sent& s = kf::sends()[i];
      n += s.kind == kf::sent::EVNT && s.to != MPM_TSK_MAIN && s.from == MPM_TSK_MAIN && (s.bits & 0x200);
    }
    return n;
  }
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

TEST_F(MpmCycle, TheDrawingTaskDrawsTheDemoDataAndTheRequestTaskComposesIt) {
  const uint8_t id = open(1, 0, 9);
  ASSERT_EQ(geometry(id, 480, 400).result, 0);
  kf::bytes f(9, 0);
  f[8] = id;
  ASSERT_EQ(rqst(MPM_RQ_CNFG, f).data, (kf::bytes{0}));
  mpm_view* v = view(id);
  for (float& s : v->range_tbl) s = 250.0f;
  v->prj.range_idx = 12;
  v->cls_mask[1] |= 3u << 6;   // the airway classes, as the map page enables them
  const size_t at = kf::sends().size();
  ASSERT_EQ(ctrl(4, id).result, 0);   // enabled: the first drawing is asked for
  EXPECT_EQ(events_to(MPM_TSK_MAIN, MPM_EVNT_DRAW, at), 1u);
  EXPECT_EQ(v->redraw_state, MPM_REDRAW_PENDING);
  EXPECT_EQ(ctrl(0, id).data, (kf::bytes{0})) << "nothing drawn yet: the client keeps its picture";

  ASSERT_TRUE(kf::post(MPM_TSK_MAIN, 0)) << "the drawing task draws and waits again";
  EXPECT_EQ(v->redraw_state, MPM_REDRAW_IDLE);
  EXPECT_EQ(v->drawn, 1);
  EXPECT_GT(v->area_cnt, 0) << "the basemap's tiles under the view";
  EXPECT_EQ(mpm_main_busy, 0);
  EXPECT_EQ(kf::smphr_holder(36), -1);
  EXPECT_EQ(kf::smphr_holder(38), -1);
  EXPECT_EQ(drawn_notices(at), 1u) << "the display task hears of the new drawing";
  // The projection is the display plus 60 pixels, limited to slot 1's picture of 512 x 434 and
  // even, centred at the aircraft (moving north, the look-ahead of a drawing that took no time on
  // this clock is 0).
  EXPECT_EQ(v->prj_w, 512);
  EXPECT_EQ(v->prj_h, 434 & ~1);
  EXPECT_EQ(static_cast<int16_t>(v->own_pt & 0xFFFF), 256);
  EXPECT_EQ(static_cast<int16_t>(v->own_pt >> 16), 217);

  memset(mpm_rgn, 0x55, static_cast<size_t>(v->out_bm.stride) * v->dsp_h);
  EXPECT_EQ(ctrl(0, id).data, (kf::bytes{1})) << "the new drawing is composed";
  EXPECT_EQ(v->pan_x, 256 - 240) << "the aircraft in the middle of the shown part";
  EXPECT_EQ(v->pan_y, 217 - 200);
  EXPECT_EQ(kf::smphr_holder(36), -1);
  expect_reference_picture(ORL_OVL_REF, ORL_TEST_OUT, "cycle_demo_39n95w", v->dsp_w, v->dsp_h, composed(v));
  EXPECT_EQ(ctrl(0, id).data, (kf::bytes{0})) << "nothing new to compose";
  EXPECT_TRUE(logged().empty()) << logged().front();
  EXPECT_TRUE(fatal().empty());
}

// While the request task changes views or databases the drawing task leaves a pending redraw
// alone; the next redraw event after the change draws it.
TEST_F(MpmCycle, TheDrawingWaitsWhileTheRequestTaskIsBusy) {
  const uint8_t id = open(1, 0, 9);
  ASSERT_EQ(geometry(id, 200, 100).result, 0);
  kf::bytes f(9, 0);
  f[8] = id;
  ASSERT_EQ(rqst(MPM_RQ_CNFG, f).data, (kf::bytes{0}));
  mpm_ctrl_busy = 1;
  ASSERT_EQ(ctrl(4, id).result, 0);
  ASSERT_TRUE(kf::post(MPM_TSK_MAIN, 0));
  mpm_view* v = view(id);
  EXPECT_EQ(v->redraw_state, MPM_REDRAW_PENDING);
  EXPECT_EQ(v->drawn, 0);
  EXPECT_EQ(ctrl(0, id).data, (kf::bytes{0}));
  mpm_ctrl_busy = 0;
  ASSERT_TRUE(kf::post(MPM_TSK_MAIN, MPM_EVNT_DRAW));
  EXPECT_EQ(v->redraw_state, MPM_REDRAW_IDLE);
  EXPECT_EQ(v->drawn, 1);
  EXPECT_EQ(ctrl(0, id).data, (kf::bytes{1}));
}

// A redraw asked for while the request task holds the drawing task is drawn once the request
// task is done, without another redraw request: the held task dropped its event.
TEST_F(MpmCycle, ARedrawAskedForWhileTheDrawingIsHeldIsDrawnWhenTheHoldEnds) {
  const uint8_t id = open(1, 0, 9);
  ASSERT_EQ(geometry(id, 200, 100).result, 0);
  kf::bytes f(9, 0);
  f[8] = id;
  ASSERT_EQ(rqst(MPM_RQ_CNFG, f).data, (kf::bytes{0}));
  mpm_view* v = view(id);
  mpm_ctrl_hold_main();
  ASSERT_EQ(ctrl(4, id).result, 0);
  ASSERT_TRUE(kf::post(MPM_TSK_MAIN, 0)) << "the held drawing task takes the event and leaves the view";
  ASSERT_EQ(v->redraw_state, MPM_REDRAW_PENDING);
  const size_t at = kf::sends().size();
  mpm_ctrl_done();
  EXPECT_EQ(events_to(MPM_TSK_MAIN, MPM_EVNT_DRAW, at), 1u);
  ASSERT_TRUE(kf::post(MPM_TSK_MAIN, 0));
  EXPECT_EQ(v->redraw_state, MPM_REDRAW_IDLE);
  EXPECT_EQ(v->drawn, 1);
  EXPECT_EQ(ctrl(0, id).data, (kf::bytes{1}));

  const size_t idle = kf::sends().size();
  mpm_ctrl_hold_main();
  mpm_ctrl_done();
  EXPECT_EQ(events_to(MPM_TSK_MAIN, MPM_EVNT_DRAW, idle), 0u) << "nothing pending, nothing asked for";
}

// A view fitted to a box is drawn centred on the box, also when the fit comes to a view just
// opened, before its first drawing; the same box again after the drawing changes nothing, so a
// client that fits its view at every update still sees it drawn.
TEST_F(MpmCycle, TheSameBoxFitAfterTheDrawingChangesNothing) {
  const uint8_t id = open(1, 0, 9);
  ASSERT_EQ(geometry(id, 200, 100).result, 0);
  kf::bytes f(9, 0);
  f[8] = id;
  ASSERT_EQ(rqst(MPM_RQ_CNFG, f).data, (kf::bytes{0}));
  auto scir = [](double deg) { return static_cast<int32_t>(std::lround(deg / 180.0 * 2147483648.0)); };
  const int32_t n = scir(39.3), e = scir(-94.6), s = scir(39.1), w = scir(-94.9);
  mpm_view* v = view(id);
  ASSERT_EQ(mpm_fit_box(v, n, e, s, w), 2);
  ASSERT_EQ(ctrl(4, id).result, 0);
  ASSERT_TRUE(kf::post(MPM_TSK_MAIN, 0));
  ASSERT_EQ(v->drawn, 1);
  EXPECT_EQ(v->ptr_lat, s + (n - s) / 2) << "the drawing is centred on the box, not on the aircraft";
  EXPECT_EQ(v->ptr_lon, w + (e - w) / 2);
  EXPECT_EQ(mpm_fit_box(v, n, e, s, w), 0);
}

}  // namespace
