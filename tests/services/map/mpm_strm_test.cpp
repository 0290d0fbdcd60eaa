// The lightning overlay: symbols by the record's age, the 200-nm limit that only the noise
// monitor lifts, no geographic strikes on a navigation map below range index 17, the strike
// rate's reset and filter, damaged records giving no data, and the strike positions against
// GeographicLib's direct problem on WGS-84.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "fake_fixture.h"
#include "mpm_draw.h"
#include "mpm_fixture.h"
#include "mpm_layers.h"
#include "mpm_ovl.h"
#include "mpm_strm.h"
#include "mpm_sty.h"
#include "mpm_sty_sym.h"
#include "pvt_intf.h"
#include "support/ovl_producers.h"
#include "tsk_usr.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double DEG_TO_SCIR = 2147483648.0 / 180.0;
constexpr double NM = 1851.989;   // metres per nautical mile as the map counts them
int32_t scir(double deg) { return static_cast<int32_t>(std::llround(deg * DEG_TO_SCIR)); }
uint32_t brg(double deg) { return static_cast<uint32_t>(std::llround(deg / 360.0 * 4294967296.0)); }

class MpmStrm : public MpmTest {
 protected:
  void SetUp() override {
    MpmTest::SetUp();
    kf::set_msg_size(MPM_TSK_MAIN, MPM_MSG_SIZE);
    pvt_intf_init();
    uint8_t* d = kf::pvt_build_region();
    kf::put_u8(d, PVT_OFS_FIX, PVT_TWO_D);
    kf::put_f32(d, PVT_OFS_TRK, 0.0f);
    kf::put_u8(d, PVT_OFS_GS_VALID, 1);
    kf::put_f32(d, PVT_OFS_GS, 60.0f);
    kf::put_f64(d, PVT_OFS_LAT, 39.0 * PI / 180.0);
    kf::put_f64(d, PVT_OFS_LON, -95.0 * PI / 180.0);
    iop_strm_intf_init();
    kf::set_ms(400000);
  }
  void TearDown() override {
    pvt_intf_init();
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
  };
  // A navigation map at 39 N 95 W with the lightning layer on, at the range index and scale.
  mpm_view* map_view(uint8_t range, float scale) {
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
    v->prj.range_idx = range;
    for (float& s : v->range_tbl) s = scale;
    kf::set_caller(MPM_TSK_MAIN);
    mpm_draw_views();
    kf::set_caller(MPM_TSK_CTRL);
    v->lightning_on = 1;
    v->cls_range[41] = MPM_RANGE_ALL;
    v->prj.range_idx = range;
    return v;
  }
  static ovlp::strm_rec rec_at(uint32_t age_ms, std::vector<ovlp::strm_item> items) {
    return {39.0 * PI / 180.0, -95.0 * PI / 180.0, tsk_usr_get_timer() - age_ms, std::move(items)};
  }
  static uint32_t plotted(std::vector<mpm_strm_pt>* out = nullptr) {
    const mpm_strm_pt* p = nullptr;
    const uint32_t n = mpm_strm_plotted(&p);
    if (out) out->assign(p, p + n);
    return n;
  }
};

TEST_F(MpmStrm, TheSymbolFollowsTheRecordsAge) {
  struct row {
    uint32_t age;
    uint16_t sym;
  } rows[] = {{0, 193}, {6000, 193}, {6001, 194}, {60000, 194}, {60001, 195}, {120001, 196}, {180000, 196}, {180001, 0}};
  for (const row& r : rows) EXPECT_EQ(mpm_strm_age_sym(r.age), r.sym) << r.age;
  // The same through the plotting: records 6000, 6001 and 180001 ms old.
  mpm_view* v = map_view(20, 3000.0f);
  ovlp::strm_produce(ovlp::strm_cnfg('O', 'A'), {rec_at(180001, {{brg(90), 50000, 50000}}),
                                                  rec_at(6001, {{brg(90), 50000, 50000}}),
                                                  rec_at(6000, {{brg(270), 50000, 50000}})});
  canvas c;
  mpm_strm_draw_strikes(v, &c.ctx);
  std::vector<mpm_strm_pt> pts;
  ASSERT_EQ(plotted(&pts), 2u);
  EXPECT_EQ(pts[0].sym, 194);
  EXPECT_EQ(pts[1].sym, 193);
  EXPECT_EQ(mpm_strm_state(v)->count, 2);
  EXPECT_EQ(+mpm_strm_state(v)->near25, 0);
}

TEST_F(MpmStrm, AStrikeAt300NmIsDrawnOnlyByTheNoiseMonitor) {
  mpm_view* v = map_view(20, 3000.0f);
  const uint32_t d = static_cast<uint32_t>(300 * NM);
  for (char mode : {'A', 'B'}) {
    ovlp::strm_produce(ovlp::strm_cnfg('O', mode), {rec_at(1000, {{brg(0), d, d}})});
    canvas c;
    mpm_strm_draw_strikes(v, &c.ctx);
    EXPECT_EQ(plotted(), mode == 'B' ? 1u : 0u) << mode;
  }
}

TEST_F(MpmStrm, ANavigationMapBelowRange17DrawsNoGeographicStrike) {
  for (uint8_t r : {16, 17}) {
    mpm_view* v = map_view(r, 3000.0f);
    ovlp::strm_produce(ovlp::strm_cnfg('O', 'A'), {rec_at(1000, {{brg(45), 30000, 30000}})});
    canvas c;
    mpm_strm_draw_strikes(v, &c.ctx);
    EXPECT_EQ(plotted(), r == 17 ? 1u : 0u) << +r;
    EXPECT_EQ(+mpm_strm_state(v)->near25, 1) << "the 25-nm flag is set whether drawn or not";
    mpm_view_close(v->id);
  }
}

TEST_F(MpmStrm, DamagedRecordsGiveNoData) {
  mpm_view* v = map_view(20, 3000.0f);
  // Each record of the ring is newer than the one before.
  ovlp::strm_rec many = rec_at(1002, {{brg(0), 30000, 30000}});
  many.count = 41;   // more items than a record holds
  ovlp::strm_rec nan = rec_at(1001, {{brg(0), 30000, 30000}});
  nan.lat = std::nan("");
  ovlp::strm_produce(ovlp::strm_cnfg('O', 'A'), {many, nan, rec_at(1000, {{brg(0), 30000, 30000}})});
  canvas c;
  mpm_strm_draw_strikes(v, &c.ctx);
  EXPECT_EQ(plotted(), 1u);
  EXPECT_TRUE(fatal().empty());
}

TEST_F(MpmStrm, TheRateRestartsAtARangeChangeAndFollowsTheCount) {
  mpm_view* v = map_view(20, 3000.0f);
  mpm_strm_view* st = mpm_strm_state(v);
  struct row {
    float rate;
    int32_t count;
    float after;
  } rows[] = {{12.0f, 10, 30.0f}, {40.0f, 10, 39.5f}, {30.0f, 10, 30.0f}, {0.4f, 0, 0.0f}, {5.0f, 0, 4.75f}};
  for (const row& r : rows) {
    *st = {r.rate, v->prj.range_idx, r.count, 0, v->prj.range_idx};
    mpm_strm_rate_step(v);
    EXPECT_FLOAT_EQ(st->rate, r.after) << r.rate << " " << r.count;
  }
  *st = {40.0f, v->prj.range_idx, 10, 0, 0};
  v->prj.range_idx = 19;
  mpm_strm_rate_step(v);
  EXPECT_FLOAT_EQ(st->rate, 0.0f) << "a range change restarts from 0 with the count cleared";
  EXPECT_EQ(st->count, 0);
  EXPECT_EQ(+st->reset_range, 19);
}

// The lightning page counts its strikes and shows the rate in one pass: the first pass after a
// range change keeps what it counted at the new range (the rate restarts from 0 and follows it at
// once), while a count taken at the old range is dropped.
TEST_F(MpmStrm, TheFirstPassAtANewRangeShowsTheRateOfItsOwnCount) {
  mpm_view* v = map_view(2, 500.0f);
  v->lightning_page = 1;
  v->view_kind = 1;
  mpm_strm_view* st = mpm_strm_state(v);
  *st = {40.0f, 2, 7, 0, 2};
  v->prj.range_idx = 1;
  ovlp::strm_produce(ovlp::strm_cnfg('O', 'A'), {rec_at(2000, {{brg(30), 5000, 5000}, {brg(50), 20000, 20000}})});
  canvas c;
  mpm_strm_draw_strikes(v, &c.ctx);
  ASSERT_EQ(st->count, 2);
  mpm_strm_draw_pg_boxes(v, &c.ctx);
  EXPECT_FLOAT_EQ(st->rate, 6.0f) << "two strikes of the last 20 s at the new range";
  EXPECT_EQ(+st->reset_range, 1);
  // A count of the old range is not carried into the new one.
  *st = {40.0f, 1, 7, 0, 1};
  v->prj.range_idx = 2;
  mpm_strm_rate_step(v);
  EXPECT_FLOAT_EQ(st->rate, 0.0f);
  EXPECT_EQ(st->count, 0);
}

TEST_F(MpmStrm, StrikePositionsAgreeWithGeodSolveWithinAPixel) {
  mpm_view* v = map_view(20, 3000.0f);
  std::vector<ovlp::strm_rec> recs;
  std::string input;
  const double lats[] = {38.2, 39.0, 40.1}, lons[] = {-96.5, -95.0, -93.7};
  for (int k = 0; k < 3; ++k) {
    std::vector<ovlp::strm_item> items;
    for (int i = 0; i < 12; ++i) {
      const double az = i * 30.0 + 7.5 * k;
      const uint32_t d = 20000 + 29000 * i;
      items.push_back({brg(az), d, d});
      char line[128];
      snprintf(line, sizeof line, "%.12f %.12f %.10f %u\n", lats[k], lons[k], brg(az) * (360.0 / 4294967296.0), d);
      input += line;
    }
    recs.push_back({lats[k] * PI / 180.0, lons[k] * PI / 180.0, tsk_usr_get_timer() - 1000 + k, items});
  }
  ovlp::strm_produce(ovlp::strm_cnfg('O', 'A'), recs);
  canvas c;
  mpm_strm_draw_strikes(v, &c.ctx);
  std::vector<mpm_strm_pt> pts;
  plotted(&pts);
  // GeographicLib's direct problem for every item.
  const std::string in = std::string(ORL_TEST_OUT) + "/strm_direct.txt";
  FILE* f = fopen(in.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fputs(input.c_str(), f);
  fclose(f);
  FILE* p = popen(("GeodSolve -p 9 < " + in).c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::vector<mpm_scrn> want;
  double lat2, lon2, azi2;
  while (fscanf(p, "%lf %lf %lf", &lat2, &lon2, &azi2) == 3) {
    const mpm_posn sp{scir(lat2), scir(lon2)};
    mpm_scrn s{};
    want.push_back((mpm_utl_posn_to_scrn(v, &sp, &s) & 0xF) ? mpm_scrn{-30000, -30000} : s);
  }
  ASSERT_EQ(pclose(p), 0);
  ASSERT_EQ(want.size(), 36u);
  // The plotted points are those of the items inside the view, in order.
  size_t j = 0, inside = 0;
  for (const mpm_scrn& w : want) {
    if (w.x == -30000) continue;
    ++inside;
    ASSERT_LT(j, pts.size());
    EXPECT_LE(std::abs(pts[j].x - w.x), 1) << j;
    EXPECT_LE(std::abs(pts[j].y - w.y), 1) << j;
    ++j;
  }
  EXPECT_EQ(j, pts.size());
  EXPECT_GT(inside, 20u);
}

TEST_F(MpmStrm, TheLightningPageAndPanelDrawEveryMode) {
  mpm_view* v = map_view(2, 500.0f);
  v->lightning_page = 1;
  v->view_kind = 1;
  v->dsp_x = 0, v->dsp_y = 0, v->dsp_w = 480, v->dsp_h = 400;
  for (char mode : {'A', 'B', 'C', 'D', 'E'}) {
    for (char status : {'O', 'F'}) {
      ovlp::strm_produce(ovlp::strm_cnfg(status, mode), {});
      for (uint8_t layout : {2, 3}) {
        v->layout_kind1 = layout;
        canvas c;
        mpm_strm_draw_pg_rings(v, &c.ctx);
        mpm_strm_draw_mode(v, &c.ctx);
        mpm_strm_draw_pg_boxes(v, &c.ctx);
        mpm_strm_draw_panel(v, &c.ctx, 1);
        size_t drawn = 0;
        for (uint8_t p : c.px) drawn += p != 0;
        EXPECT_GT(drawn, 1000u) << mode << status << +layout;
      }
    }
  }
  // The boxes give the rate as counted: mode A after a count of 4.
  ovlp::strm_produce(ovlp::strm_cnfg('O', 'A'), {});
  *mpm_strm_state(v) = {0.0f, v->prj.range_idx, 4, 0, v->prj.range_idx};
  canvas c;
  mpm_strm_draw_pg_boxes(v, &c.ctx);
  EXPECT_FLOAT_EQ(mpm_strm_state(v)->rate, 12.0f);
  EXPECT_TRUE(fatal().empty());
}

// The lightning page plots the strikes and gives their rate with the maps' lightning overlay
// switched off (tag 3063 at its default); a navigation map with it off plots none and keeps no
// rate.
TEST_F(MpmStrm, TheLightningPagePlotsStrikesAndTheirRateWithTheMapsOverlayOff) {
  for (const bool page : {true, false}) {
    SCOPED_TRACE(page ? "lightning page" : "navigation map");
    mpm_view* v = map_view(page ? 2 : 20, page ? 500.0f : 3000.0f);
    v->lightning_on = 0;
    if (page) v->lightning_page = 1, v->view_kind = 1;
    ovlp::strm_produce(ovlp::strm_cnfg('O', 'A'), {rec_at(1000, {{brg(90), 30000, 30000}})});
    canvas c;
    mpm_strm_draw_strikes(v, &c.ctx);
    EXPECT_EQ(plotted(), page ? 1u : 0u);
    *mpm_strm_state(v) = {0.0f, v->prj.range_idx, 4, 0, v->prj.range_idx};
    mpm_strm_updt_rate(v);
    EXPECT_FLOAT_EQ(mpm_strm_state(v)->rate, page ? 12.0f : 0.0f);
  }
}

// The strike test at range index 1 outlines its test area, the ring sector from 15 to 21 nm and
// 35 to 55 degrees right of straight up from the own-aircraft point: its corners are drawn in
// colour 16, and nothing is drawn there at range index 2 or in another mode.
TEST_F(MpmStrm, TheStrikeTestOutlinesItsAreaAtRangeIndex1) {
  mpm_view* v = map_view(1, 400.0f);
  v->lightning_page = 1;
  v->view_kind = 1;
  v->dsp_x = 0, v->dsp_y = 0, v->dsp_w = 480, v->dsp_h = 400;
  mpm_scrn_pt o;
  mpm_ownship_pt(v, &o);
  const double rn = 15 * NM / v->scale, rf = 21 * NM / v->scale;
  const double a35 = 35 * PI / 180, a55 = 55 * PI / 180, a45 = 45 * PI / 180;
  auto px = [&](const canvas& c, double r, double a) {
    const int x = static_cast<int>(o.x + r * std::sin(a)), y = static_cast<int>(o.y - r * std::cos(a));
    return c.px[static_cast<size_t>(y) * 640 + x];
  };
  struct {
    char mode;
    uint8_t range;
    bool outlined;
  } cases[] = {{'C', 1, true}, {'C', 2, false}, {'A', 1, false}, {'B', 1, false}};
  for (const auto& k : cases) {
    ovlp::strm_produce(ovlp::strm_cnfg('O', k.mode), {});
    v->prj.range_idx = k.range;
    canvas c;
    mpm_strm_draw_mode(v, &c.ctx);
    const uint8_t want = k.outlined ? 16 : 0;
    EXPECT_EQ(px(c, rn, a35), want) << k.mode << +k.range;
    EXPECT_EQ(px(c, rf, a35), want) << k.mode << +k.range;
    EXPECT_EQ(px(c, rf, a55), want) << k.mode << +k.range;
    EXPECT_EQ(px(c, rn, a55), want) << k.mode << +k.range;
    EXPECT_EQ(px(c, (rn + rf) / 2, a45), 0) << "the sector is outlined, not filled";
  }
}

TEST_F(MpmStrm, EveryLineOfTheStatusPanelStaysInsideThePanel) {
  mpm_view* v = map_view(12, 500.0f);
  v->dsp_x = 0, v->dsp_y = 0, v->dsp_w = 480, v->dsp_h = 400;
  const int32_t right = 480, left = right - mpm_lyt(3);
  struct {
    char status, mode;
    uint8_t near25;
  } cases[] = {{'O', 'A', 1}, {'O', 'A', 0}, {'F', 'A', 0}, {'O', 'B', 0}, {'O', 'C', 0}, {'O', 'D', 0}, {'O', 'E', 0}};
  for (const auto& k : cases) {
    ovlp::strm_produce(ovlp::strm_cnfg(k.status, k.mode), {});
    *mpm_strm_state(v) = {7.0f, v->prj.range_idx, 0, k.near25, v->prj.range_idx};
    canvas c;
    mpm_strm_draw_panel(v, &c.ctx, 0);
    size_t inside = 0, past = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        const uint8_t p = c.px[y * 640 + x];
        if (p != 12 && p != 15) continue;   // the panel's value texts
        if (x >= left + 2 && x < right - 2) ++inside;
        else ++past;
      }
    EXPECT_GT(inside, 20u) << k.status << k.mode << +k.near25;
    EXPECT_EQ(past, 0u) << k.status << k.mode << +k.near25;
  }
  // "LTNG<25nm" is too wide for the panel in the value font: it is drawn in a smaller one.
  EXPECT_GT(mpm_ovl_text_width(7, "LTNG<25nm"), mpm_lyt(3) - 4);
  EXPECT_TRUE(fatal().empty());
}

}  // namespace
