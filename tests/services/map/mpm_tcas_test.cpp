// The traffic overlay: the maximum target count and the drawing order, a traffic advisory beyond
// the traffic page's range on its ring and as "TA OFF SCALE" on a map, ground targets hidden
// while airborne, registration texts, altitude tags, the age and state banners, and "NO DATA"
// for a failed system while the system boots.
#include <cmath>
#include <string>
#include <vector>

#include "fake_fixture.h"
#include "mpm_draw.h"
#include "mpm_fixture.h"
#include "mpm_layers.h"
#include "mpm_nrst.h"
#include "mpm_ovl.h"
#include "mpm_tcas.h"
#include "pvt_intf.h"
#include "res_bank.h"
#include "support/ovl_producers.h"

namespace {
bool g_unit = true;
bool g_hdg = true;
int32_t g_hdg_scir = 0;
}  // namespace
// The unit configuration and the heading source are the tests'.
extern "C" bool __wrap_iohub_cnfg_is_unit_grp_cnctd(void) { return g_unit; }
extern "C" bool __wrap_iop_ahrs_get_hdg_scir(uint8_t, int32_t* out) {
  if (out) *out = g_hdg_scir;
  return g_hdg;
}

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double DEG_TO_SCIR = 2147483648.0 / 180.0;
int32_t scir(double deg) { return static_cast<int32_t>(std::llround(deg * DEG_TO_SCIR)); }

class MpmTcas : public MpmTest {
 protected:
  void SetUp() override {
    MpmTest::SetUp();
    g_unit = true, g_hdg = true, g_hdg_scir = 0;
    kf::set_msg_size(MPM_TSK_MAIN, MPM_MSG_SIZE);
    pvt_intf_init();
    uint8_t* d = kf::pvt_build_region();
    kf::put_u8(d, PVT_OFS_FIX, PVT_TWO_D);
    kf::put_f64(d, PVT_OFS_LAT, 39.0 * PI / 180.0);
    kf::put_f64(d, PVT_OFS_LON, -95.0 * PI / 180.0);
    iop_tcas_reset_mapping();
    iop_trfc_reset_map();
    mpm_tcas_init(nullptr);
  }
  void TearDown() override {
    g_unit = true, g_hdg = true, g_hdg_scir = 0;
    pvt_intf_init();
    iop_tcas_reset_mapping();
    iop_trfc_reset_map();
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
  // A view at 39 N 95 W with the traffic overlay on: a map, or the traffic page (view kind 3).
  mpm_view* trfc_view(bool traffic_page, float scale) {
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
    for (float& s : v->range_tbl) s = scale;
    v->prj.range_idx = 12;
    kf::set_caller(MPM_TSK_MAIN);
    mpm_draw_views();
    kf::set_caller(MPM_TSK_CTRL);
    v->trfc_allowed = 1;
    v->trfc_on = 1;
    v->trfc_page = traffic_page ? 1 : 0;
    if (traffic_page) v->view_kind = 3;
    v->dsp_x = 0, v->dsp_y = 0, v->dsp_w = 480, v->dsp_h = 400;
    v->cls_range[43] = MPM_RANGE_ALL;
    v->cls_range[44] = MPM_RANGE_ALL;
    return v;
  }
  static std::vector<mpm_tcas_drawn> drawn() {
    const mpm_tcas_drawn* d = nullptr;
    const uint32_t n = mpm_tcas_last_drawn(&d);
    return std::vector<mpm_tcas_drawn>(d, d + n);
  }
  static std::vector<std::string> banners() {
    const char* const* b = nullptr;
    const uint32_t n = mpm_tcas_last_bnrs(&b);
    return std::vector<std::string>(b, b + n);
  }
};

TEST_F(MpmTcas, AMaximumOfThreeDrawsTheFirstThreeWithTheFirstOnTop) {
  mpm_view* v = trfc_view(false, 100.0f);
  ovlp::tcas_blk b;
  b.ref_lat = scir(39.0), b.ref_lon = scir(-95.0);
  for (int i = 0; i < 30; ++i) {
    ovlp::tcas_trgt t;
    t.cls = 0;
    t.brg = static_cast<uint16_t>(i * 2000);
    t.range = static_cast<int16_t>(128 + 16 * i);   // 1 nm and more, inside the view
    b.trgts.push_back(t);
  }
  b.trgts[1].range = 30000;   // far outside the radius: it does not count
  ovlp::tcas_produce(b, 0, 0, 3);
  canvas c;
  mpm_tcas_draw_trgts(v, &c.ctx);
  std::vector<mpm_tcas_drawn> d = drawn();
  std::vector<int> idx;
  for (const auto& e : d) idx.push_back(e.idx);
  EXPECT_EQ(idx, (std::vector<int>{3, 2, 0})) << "drawn from the last down to the first; the far one is outside";
  for (const auto& e : d) EXPECT_EQ(e.sym, 180);
}

TEST_F(MpmTcas, ATrafficAdvisoryBeyondTheRangeIsOnTheRingOrOffScale) {
  // The traffic page at the 2 nm range: the ring is 2 nm away.
  mpm_view* p = trfc_view(true, 2 * 1851.989f / 200.0f);
  ovlp::tcas_blk b;
  b.ref_ok = 0;   // placed by bearing and range
  ovlp::tcas_trgt ta;
  ta.cls = 1, ta.brg = 0x4000, ta.range = 5 * 128;
  b.trgts.push_back(ta);
  ovlp::tcas_produce(b);
  canvas c;
  mpm_tcas_draw_trgts(p, &c.ctx);
  std::vector<mpm_tcas_drawn> d = drawn();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].sym, 178) << "directional symbol, tagged as the page's TA symbol";
  EXPECT_NEAR(d[0].x, 240 + 200, 1) << "on the ring, due east";
  EXPECT_NEAR(d[0].y, 200, 1);
  // On a map view the same advisory beyond the window gives the banner.
  mpm_view_close(p->id);
  mpm_view* m = trfc_view(false, 10.0f);
  b.ref_ok = 1;
  b.ref_lat = scir(39.0), b.ref_lon = scir(-95.0);
  ovlp::tcas_produce(b);
  canvas c2;
  mpm_tcas_draw_trgts(m, &c2.ctx);
  EXPECT_TRUE(drawn().empty());
  mpm_tcas_draw_bnrs(m, &c2.ctx);
  EXPECT_EQ(banners(), (std::vector<std::string>{"TA OFF SCALE"}));
}

// On the traffic page's full window the altitude tags are in font 14 itself: no font role of
// that number exists, and reading it as one was reported on every drawing.
TEST_F(MpmTcas, TheTrafficPagesTagsAreInFont14WithoutAReport) {
  mpm_view* p = trfc_view(true, 2 * 1851.989f / 200.0f);
  ovlp::tcas_blk b;
  b.ref_ok = 0;
  ovlp::tcas_trgt ta;
  ta.cls = 1, ta.brg = 0x2000, ta.range = 128, ta.rel_alt = -20, ta.ident = "N51TA";
  b.trgts.push_back(ta);
  ovlp::tcas_produce(b);
  canvas c;
  mpm_tcas_draw_trgts(p, &c.ctx);
  ASSERT_EQ(drawn().size(), 1u);
  EXPECT_EQ(logged(), std::vector<std::string>{});
  const uint8_t* f14 = FNT_get_fnt_hdr(14);
  ASSERT_NE(f14, nullptr);
  EXPECT_EQ(mpm_ovl_font_height(MPM_OVL_FONT_NO | 14), static_cast<int16_t>(f14[22] | f14[23] << 8));
}

TEST_F(MpmTcas, AGroundTargetThatIsNoAdvisoryIsHiddenWhileAirborne) {
  mpm_view* v = trfc_view(false, 100.0f);
  // Airborne at 60 m/s with no proximity region, so no height above the reference.
  uint8_t* d0 = kf::pvt_build_region();
  kf::put_u8(d0, PVT_OFS_FIX, PVT_TWO_D);
  kf::put_u8(d0, PVT_OFS_GS_VALID, 1);
  kf::put_f32(d0, PVT_OFS_GS, 60.0f);
  kf::put_u8(d0, PVT_OFS_MOTION_VALID, 1);
  ovlp::tcas_blk b;
  b.ref_lat = scir(39.0), b.ref_lon = scir(-95.0);
  ovlp::tcas_trgt gnd, ta;
  gnd.air_gnd = 1, gnd.range = 128;
  ta.air_gnd = 1, ta.cls = 1, ta.range = 256;
  b.trgts = {gnd, ta};
  ovlp::tcas_produce(b);
  canvas c;
  mpm_tcas_draw_trgts(v, &c.ctx);
  ASSERT_FALSE(mpm_tcas_gnd_gate());
  std::vector<mpm_tcas_drawn> d = drawn();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].idx, 1);
}

TEST_F(MpmTcas, RegistrationTextsAndAltitudeTags) {
  char t[16];
  EXPECT_EQ(mpm_tcas_addr_to_nnum(0xA00001u, t), 3u);
  EXPECT_STREQ(t, " N1");
  EXPECT_EQ(mpm_tcas_addr_to_nnum(0x900001u, t), 0u);
  EXPECT_EQ(mpm_tcas_addr_to_nnum(0xB00001u, t), 0u);
  EXPECT_EQ(mpm_tcas_addr_to_nnum(0xFFFFFFFFu, t), 0u);
  EXPECT_GT(mpm_tcas_addr_to_nnum(0xA00002u, t), 3u);
  EXPECT_STREQ(t, " N1A");
  struct row {
    int16_t v;
    const char* text;
    uint8_t below;
  } rows[] = {{-20, "-05", 1}, {2, "+01", 0}, {0, " 00", 0}, {-1, " 00", 0}, {-2, "-01", 1}, {400, "+100", 0}};
  for (const row& r : rows) {
    char tag[8];
    uint8_t below = 9;
    mpm_tcas_alt_tag(r.v, tag, &below);
    EXPECT_STREQ(tag, r.text) << r.v;
    EXPECT_EQ(+below, +r.below) << r.v;
  }
}

TEST_F(MpmTcas, TheDataAgeGivesCoastUpTo12SecondsThenRemoved) {
  mpm_view* v = trfc_view(false, 100.0f);
  for (uint8_t age : {12, 13}) {
    ovlp::tcas_blk b;
    b.age = age;
    ovlp::tcas_produce(b, 1);
    canvas c;
    mpm_tcas_draw_trgts(v, &c.ctx);
    mpm_tcas_draw_bnrs(v, &c.ctx);
    const std::string a = age == 12 ? "AGE 00:12" : "AGE 00:13";
    EXPECT_EQ(banners(), (std::vector<std::string>{a, age == 12 ? "TRFC COAST" : "TRFC RMVD"}));
  }
}

TEST_F(MpmTcas, AFailedSystemShowsNoDataOnTheTrafficPageWhileBooting) {
  mpm_view* v = trfc_view(true, 100.0f);
  ovlp::tcas_produce({}, 4, 3);
  kf::set_ms(1000);
  canvas c;
  mpm_tcas_draw_bnrs(v, &c.ctx);
  ASSERT_NE(mpm_tcas_last_ctr_text(), nullptr);
  EXPECT_STREQ(mpm_tcas_last_ctr_text(), "NO DATA");
  kf::set_ms(70000);
  mpm_tcas_draw_bnrs(v, &c.ctx);
  ASSERT_NE(mpm_tcas_last_ctr_text(), nullptr);
  EXPECT_STREQ(mpm_tcas_last_ctr_text(), "FAILED");
}

TEST_F(MpmTcas, ADamagedBlockDrawsNoTargets) {
  mpm_view* v = trfc_view(false, 100.0f);
  ovlp::tcas_blk b;
  ovlp::tcas_trgt t;
  t.range = 128;
  b.trgts = {t};
  b.count = 31;   // more targets than a block holds
  b.ref_lat = scir(39.0), b.ref_lon = scir(-95.0);
  ovlp::tcas_produce(b);
  canvas c;
  mpm_tcas_draw_trgts(v, &c.ctx);
  EXPECT_TRUE(drawn().empty());
  EXPECT_TRUE(fatal().empty());
}

TEST_F(MpmTcas, TheTargetUnderThePointerIsTheTrafficPagesItem) {
  mpm_view* v = trfc_view(true, 2 * 1851.989f / 200.0f);
  ovlp::tcas_blk b;
  b.ref_ok = 0;
  ovlp::tcas_trgt t;
  t.cls = 3, t.brg = 0, t.range = 128, t.rel_alt = 8, t.ident = "N123";
  b.trgts = {t};
  ovlp::tcas_produce(b);
  canvas c;
  mpm_tcas_draw_trgts(v, &c.ctx);
  std::vector<mpm_tcas_drawn> d = drawn();
  ASSERT_EQ(d.size(), 1u);
  v->ptr_sx = static_cast<int16_t>(d[0].x + v->pan_x - v->dsp_x + 3);
  v->ptr_sy = static_cast<int16_t>(d[0].y + v->pan_y - v->dsp_y);
  kf::set_caller(MPM_TSK_MAIN);
  mpm_nrst_find(v->id);
  kf::set_caller(MPM_TSK_CTRL);
  const mpm_ptr_item* k = mpm_nrst_stored(v);
  EXPECT_EQ(+k->kind, 1);
  EXPECT_EQ(k->sym, 174);
  EXPECT_STREQ(k->text, "PA 1.0 +02 N123");
}

TEST_F(MpmTcas, TheTrafficPageBoxesShowTheStateAndTheAltitudeMode) {
  uint8_t* r = ovlp::tcas_produce({}, 0, 0);
  r[ovlp::TCAS_MODE_AT] = 1;
  uint16_t st = 0, alt = 0;
  mpm_tcas_box_txts(&st, &alt);
  EXPECT_EQ(st, 3026);
  EXPECT_EQ(alt, 200);
  EXPECT_STREQ(TXT_get_string(st), "OPERATING");
  // Source mode 1: the mute setting of tag 9106.
  ovlp::tcas_produce({}, 0, 4, 30, 1);
  kf::reg_set(9106, {1});
  mpm_tcas_box_txts(&st, &alt);
  EXPECT_EQ(alt, 4120);
  EXPECT_STREQ(TXT_get_string(alt), "TNA MUTE ON");
  kf::reg_set(9106, {0});
  mpm_tcas_box_txts(&st, &alt);
  EXPECT_EQ(alt, 4119);
  g_unit = false;
  mpm_tcas_init(nullptr);
  mpm_tcas_box_txts(&st, &alt);
  EXPECT_EQ(st, 2973);
  EXPECT_EQ(alt, 2973);
  mpm_view* v = trfc_view(true, 100.0f);
  canvas c;
  mpm_tcas_draw_pg_boxes(v, &c.ctx);
}

// Each box's text stands inside its box's bevel, in the large box and in the small window's: a
// traffic system that cannot be read (no region) shows "FAIL" over "UNRESTRICTED", whose letters
// in the large box's font are wider than the box.
TEST_F(MpmTcas, TheTrafficPageBoxTextsStayInsideTheirBoxes) {
  for (const bool small : {false, true}) {
    SCOPED_TRACE(small ? "small window" : "page");
    mpm_view* v = trfc_view(true, 100.0f);
    if (small) v->dsp_w = 217, v->dsp_h = 217;
    uint16_t st = 0, alt = 0;
    mpm_tcas_box_txts(&st, &alt);
    ASSERT_STREQ(TXT_get_string(alt), "UNRESTRICTED");
    canvas c;
    mpm_tcas_draw_pg_boxes(v, &c.ctx);
    const int w = small ? 105 : 140, h = small ? 20 : 31;
    int inside = 0, outside = 0;
    for (int y = 0; y < 2 * h + 10; ++y)
      for (int x = 0; x < w + 40; ++x) {
        if (c.px[y * 640 + x] != 15) continue;   // the texts' colour
        const int row_y = y % h;
        const bool in = y < 2 * h && x >= 2 && x <= w - 3 && row_y >= 2 && row_y <= h - 3;
        (in ? inside : outside)++;
      }
    EXPECT_GT(inside, 40);
    EXPECT_EQ(outside, 0);
  }
}

// On a heading-up traffic page whose traffic is placed by the heading the north arrow stands
// below the two status boxes at the window's top left corner, in the large window and in the
// small one: nothing of its square is drawn over the boxes.
TEST_F(MpmTcas, TheNorthArrowStandsBelowTheTrafficPagesBoxes) {
  for (const bool small : {false, true}) {
    SCOPED_TRACE(small ? "small window" : "page");
    mpm_view* v = trfc_view(true, 100.0f);
    if (small) v->dsp_w = 217, v->dsp_h = 217;
    v->orient = 3;
    v->prj.rot_deg = 90;
    ovlp::tcas_blk b;
    b.ref_lat = scir(39.0), b.ref_lon = scir(-95.0);
    ovlp::tcas_produce(b);
    canvas none;
    mpm_tcas_draw_trgts(v, &none.ctx);
    ASSERT_TRUE(mpm_tcas_is_geo());
    constexpr uint8_t PAPER = 0xEE;
    canvas c;
    std::fill(c.px.begin(), c.px.end(), PAPER);
    mpm_draw_north_arrow(v, &c.ctx);
    const int boxes_h = small ? 2 * 20 : 2 * 31;
    int drawn = 0, over_boxes = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 200; ++x)
        if (c.px[y * 640 + x] != PAPER) ++drawn, over_boxes += y < boxes_h;
    EXPECT_GT(drawn, 15) << "no arrow";
    EXPECT_EQ(over_boxes, 0);
  }
}

// The traffic page's rings are range rings: each carries its marks at the cardinal points and
// 30 degrees either side of them (the ring there differs from the plain ring between), and its
// label in a filled box at 45 degrees up and to the right.
TEST_F(MpmTcas, TheTrafficPageRingsCarryTheirMarksAndLabelBoxes) {
  mpm_view* v = trfc_view(true, 100.0f);
  v->prj.range_idx = 4;
  v->range_min = 0;
  canvas c;
  mpm_tcas_draw_pg_boxes(v, &c.ctx);
  const int cx = 240, cy = 200;
  auto count = [&](int x0, int y0, int w, int h, int colour) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x)
        if (x >= 0 && y >= 0 && x < 640 && y < 480 && (colour < 0 ? c.px[y * 640 + x] != 0 : c.px[y * 640 + x] == colour)) ++n;
    return n;
  };
  for (int r : {200, 200 / 2}) {   // the outer ring (half the height) and the inner one (a quarter)
    auto around = [&](double deg) {
      const double a = deg * 3.14159265358979323846 / 180;
      return count(static_cast<int>(cx + r * std::sin(a)) - 4, static_cast<int>(cy - r * std::cos(a)) - 4, 9, 9, -1);
    };
    for (double mark : {0.0, 30.0, 90.0, 120.0, 180.0, 270.0})
      EXPECT_NE(around(mark), around(mark + 15.0)) << "radius " << r << " mark at " << mark;
    const int d = static_cast<int>(r * 0.707106781);
    EXPECT_GT(count(cx + d - 12, cy - d - 16, 24, 18, -1), 250) << "the label box of the ring of radius " << r;
  }
}

TEST_F(MpmTcas, ASourceModeChangeIsNoticedWhileWatchedAndLimitsThePageRange) {
  uint8_t* m = kf::iop_build_region(IOP_TRFC_INTF_PATH, IOP_TRFC_INTF_SIZE);
  ASSERT_NE(m, nullptr);
  m[0] = 1, m[2] = 0;   // watched, mode 0
  iop_trfc_reset_map();
  mpm_tcas_init(nullptr);
  EXPECT_FALSE(mpm_tcas_chk_mode_chg());
  m[2] = 2;
  EXPECT_TRUE(mpm_tcas_chk_mode_chg());
  EXPECT_FALSE(mpm_tcas_chk_mode_chg()) << "seen";
  m[0] = 0;
  mpm_tcas_init(nullptr);
  m[2] = 1;
  EXPECT_FALSE(mpm_tcas_chk_mode_chg()) << "not watched";
  // The page's range limits by the system state: 7 (no region) gives 4.
  mpm_view* v = trfc_view(true, 100.0f);
  v->prj.range_idx = 9;
  EXPECT_TRUE(mpm_tcas_lmt_rng(v));
  EXPECT_EQ(+v->prj.range_idx, 4);
  v->prj.range_idx = 1;
  EXPECT_TRUE(mpm_tcas_lmt_rng(v));
  EXPECT_EQ(+v->prj.range_idx, 2);
  EXPECT_FALSE(mpm_tcas_lmt_rng(v));
}

TEST_F(MpmTcas, WithSourceMode2AMovingTargetIsAnArrowheadAlongItsTrack) {
  mpm_view* v = trfc_view(false, 100.0f);
  ovlp::tcas_blk b;
  b.ref_lat = scir(39.0), b.ref_lon = scir(-95.0);
  ovlp::tcas_trgt ta;
  ta.cls = 1, ta.brg = 0, ta.range = 128, ta.trk = 0x4000, ta.alt_ok = 0;   // heading east
  b.trgts = {ta};
  ovlp::tcas_produce(b, 0, 5, 30, 2);
  canvas c;
  mpm_tcas_draw_trgts(v, &c.ctx);
  std::vector<mpm_tcas_drawn> d = drawn();
  ASSERT_EQ(d.size(), 1u);
  // Yellow east of the point (the tip) and none 10 pixels west of it.
  int east = 0, west = 0;
  for (int y = d[0].y - 3; y <= d[0].y + 3; ++y) {
    for (int x = d[0].x + 2; x < d[0].x + 17; ++x) east += c.px[y * 640 + x] == 12;
    for (int x = d[0].x - 14; x < d[0].x - 9; ++x) west += c.px[y * 640 + x] == 12;
  }
  EXPECT_GT(east, 10);
  EXPECT_EQ(west, 0);
}

TEST_F(MpmTcas, Channel61TakesTheRangeOfTheFirstTrafficAdvisoryWithABearing) {
  mpm_view* v = trfc_view(false, 100.0f);
  v->orient = 0;
  for (uint32_t k = 0; k < MPM_RANGES; ++k) v->anchor_tbl[k] = 1000.0f * static_cast<float>(k + 1);
  ovlp::tcas_blk b;
  ovlp::tcas_trgt other, ta;
  other.cls = 0, other.range = 128;
  ta.cls = 1, ta.range = static_cast<int16_t>(128 * 7);   // 12964 m
  b.trgts = {other, ta};
  ovlp::tcas_produce(b);
  v->prj.range_idx = 3;
  mpm_tcas_auto_rng(v);
  // North up: from 17 down, the first index whose entry n - 1 gives 0.9 x entry - 1 <= d.
  EXPECT_EQ(+v->prj.range_idx, 14) << "entry 13 (14000 m): 0.9 x 14000 - 1 <= 12964; entry 14 is too far";
  // Rotated: from 10 up, the first index whose entry n gives 0.45 x entry >= d.
  v->orient = 1;
  mpm_tcas_auto_rng(v);
  EXPECT_EQ(+v->prj.range_idx, 17) << "none below 17 reaches 12964 m";
  // No advisory with a bearing: nothing changes.
  b.trgts[1].brg_ok = 0;
  ovlp::tcas_produce(b);
  v->prj.range_idx = 5;
  mpm_tcas_auto_rng(v);
  EXPECT_EQ(+v->prj.range_idx, 5);
  // Through channel 61 the reply is the range index.
  EXPECT_EQ(ctrl(61, v->id).data.at(0), 5);
}

// The bearings of geo-referenced traffic are relative to the aircraft's heading: a target dead
// ahead lies north with heading 0 and east with heading 90 on a north-up map.
TEST_F(MpmTcas, TheHeadingOffsetTurnsRelativeBearingsToTheAircraftsHeading) {
  mpm_view* v = trfc_view(false, 100.0f);
  ovlp::tcas_blk b;
  b.ref_lat = scir(39.0), b.ref_lon = scir(-95.0);
  ovlp::tcas_trgt t;
  t.cls = 0;
  t.brg = 0;
  t.range = 64;   // half a nautical mile, about 9 pixels at 100 m per pixel
  b.trgts.push_back(t);
  ovlp::tcas_produce(b, 0, 0, 3);
  auto place = [&](double hdg_deg) {
    g_hdg_scir = scir(hdg_deg);
    canvas c;
    mpm_tcas_draw_trgts(v, &c.ctx);
    const std::vector<mpm_tcas_drawn> d = drawn();
    EXPECT_EQ(d.size(), 1u) << hdg_deg;
    return d.empty() ? mpm_tcas_drawn{} : d[0];
  };
  const mpm_tcas_drawn north = place(0.0);
  EXPECT_TRUE(mpm_tcas_is_geo());
  EXPECT_EQ(mpm_tcas_hdg_ofst(), 0);
  const mpm_tcas_drawn east = place(90.0);
  EXPECT_EQ(mpm_tcas_hdg_ofst(), 0x4000);
  // East: right of the northern place and lower, by the 9 pixels of the range.
  EXPECT_GE(east.x - north.x, 7);
  EXPECT_GE(east.y - north.y, 7);
  const mpm_tcas_drawn south = place(180.0);
  EXPECT_NEAR(south.x, north.x, 1);
  EXPECT_GE(south.y - north.y, 14);
  EXPECT_TRUE(fatal().empty());
}

}  // namespace
