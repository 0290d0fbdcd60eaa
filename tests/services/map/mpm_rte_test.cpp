// The route layer on the kernel test double, with a route store and a navigation region made by
// the test over the demo database: the styles of an en-route flight plan's legs with the active
// leg last, a hold computed from its leg, an arc record that is no arc, route labels sharing a
// placement, alternating above and below where every box crosses the route, parallel-track
// companions up to the full table, a VOR's compass rose turned to its magnetic north, and the
// route view against its reference picture.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "adb_hdr.h"
#include "adb_wpt.h"
#include "adb_srch.h"
#include "mpm_avd.h"
#include "mpm_draw.h"
#include "mpm_fixture.h"
#include "mpm_gc_line.h"
#include "mpm_lbl.h"
#include "mpm_lbl_draw.h"
#include "mpm_rte.h"
#include "mpm_rte_lbl.h"
#include "mpm_rte_state.h"
#include "mpm_rose.h"
#include "utl_bytes.h"
#include "mpm_sty.h"
#include "mpm_utl.h"
#include "nav_intf.h"
#include "pvt_intf.h"
#include "res_bank.h"
#include "rte_store.h"
#include "udb_wpt_rgn.h"
#include "utl_bytes.h"

namespace {

std::vector<uint32_t> g_styles;   // line styles of the polylines drawn, in order

}  // namespace

extern "C" void __real_mpm_sty_polyline(GFX_ctx* ctx, int32_t count, const int16_t* points, uint32_t code,
                                        uint8_t highlight);
extern "C" void __wrap_mpm_sty_polyline(GFX_ctx* ctx, int32_t count, const int16_t* points, uint32_t code,
                                        uint8_t highlight) {
  g_styles.push_back(code);
  __real_mpm_sty_polyline(ctx, count, points, code, highlight);
}
extern "C" void __wrap_mpm_nrst_find(uint8_t) {}

namespace {

// The signed distances offered to the label placement: metres, point and direction point.
struct dist_lbl {
  float metres;
  int32_t x, y, ox, oy;
};
std::vector<dist_lbl> g_dists;

}  // namespace

extern "C" uint8_t __real_mpm_lbl_add_distance(const mpm_view* v, float metres, int32_t x, int32_t y, int32_t ox,
                                               int32_t oy);
extern "C" uint8_t __wrap_mpm_lbl_add_distance(const mpm_view* v, float metres, int32_t x, int32_t y, int32_t ox,
                                               int32_t oy) {
  g_dists.push_back({metres, x, y, ox, oy});
  return __real_mpm_lbl_add_distance(v, metres, x, y, ox, oy);
}

namespace {

constexpr int32_t LAT_39N = 0x1BBBBBBB, LON_95W = static_cast<int32_t>(0xBC71C71D);
constexpr double RAD_PER_DEG = 3.14159265358979323846 / 180.0;

kf::bytes load(const char* path) {
  std::ifstream f(path, std::ios::binary);
  return kf::bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

uint32_t wpt(const char* ident) {
  uint32_t first = 0x3FFFF;
  adb_wpt_list list;
  uint8_t dup = 0, n = 0;
  adb_wpt_find_by_ident(ident, &first, &dup, list, &n);
  return first;
}

// The route styles (1..7) among the polylines drawn, in order.
std::vector<uint32_t> route_styles() {
  std::vector<uint32_t> out;
  for (uint32_t s : g_styles)
    if (s >= 1 && s <= 7) out.push_back(s);
  return out;
}

class MpmRte : public MpmTest {
 protected:
  void SetUp() override {
    MpmTest::SetUp();
    kf::set_msg_size(MPM_TSK_MAIN, MPM_MSG_SIZE);
    pvt_intf_init();
    kf::pvt_build_region();
    kf::rgn_set(6, load(ORL_DEMO_DB));
    adb_hdr_read_dir();
    adb_hdr_read_size_tbl();
    adb_init_hdr_cache();
    udb_intf_reset_mapping();
    nav_intf_reset_mapping();
    store.emplace();
    nav = kf::nav_build_region();
    g_styles.clear();
  }
  void TearDown() override {
    udb_intf_reset_mapping();
    nav_intf_reset_mapping();
    pvt_intf_init();
    MpmTest::TearDown();
  }
  // A navigation-map view showing the active flight plan, panned to the position.
  uint8_t view_at(int32_t lat, int32_t lon, uint8_t range) {
    const uint8_t id = open(1, 0, 9);
    EXPECT_EQ(geometry(id, 480, 400).result, 0);
    kf::bytes f(9, 0);
    f[8] = id;
    EXPECT_EQ(rqst(MPM_RQ_CNFG, f).data, (kf::bytes{0}));
    EXPECT_EQ(ctrl(4, id).result, 0);
    mpm_view* v = view(id);
    v->ptr_active = 1;
    v->ptr_lat = lat;
    v->ptr_lon = lon;
    v->prj.range_idx = range;
    v->cls_mask[0] |= 7;          // the route's legs and waypoints and the user waypoints
    v->cls_mask[1] |= 3u << 6;    // the airway classes 38 and 39, as the map page enables them
    v->rte_sel[0] = 0;
    v->rte_sel[1] = 0;
    v->rte_sel[2] = 0;
    v->rte_rec[0] = MPM_RTE_MODE_FPL;
    return id;
  }
  static void draw() {
    kf::set_caller(MPM_TSK_MAIN);
    mpm_draw_views();
    kf::set_caller(MPM_TSK_CTRL);
  }
  // The navigation task flies leg `actv` of the active flight plan towards `to`.
  void navigate(uint8_t actv, uint32_t to) {
    kf::put_u8(nav, NAV_OFS_RTE_STATE, 1);
    kf::put_u8(nav, NAV_OFS_ACTV_LEG, actv);
    kf::put_u8(nav, 803, 255);
    kf::put_u32(nav, NAV_OFS_TO_WPT, to);
    kf::nav_stamp();
  }
  // Leg i of the navigation task's table with its computed ends (degrees) and parallel-track flag.
  void nav_leg(uint32_t i, double lat0, double lon0, double lat1, double lon1, bool ptk) {
    const uint32_t at = NAV_OFS_LEGS + NAV_LEG_SIZE * i;
    kf::put_f32(nav, at + NAV_LEG_OFS_START, static_cast<float>(lat0 * RAD_PER_DEG));
    kf::put_f32(nav, at + NAV_LEG_OFS_START + 4, static_cast<float>(lon0 * RAD_PER_DEG));
    kf::put_f32(nav, at + NAV_LEG_OFS_END, static_cast<float>(lat1 * RAD_PER_DEG));
    kf::put_f32(nav, at + NAV_LEG_OFS_END + 4, static_cast<float>(lon1 * RAD_PER_DEG));
    kf::put_u8(nav, at + NAV_LEG_OFS_PTK, ptk);
    if (nav[NAV_OFS_LEG_CNT] <= i) kf::put_u8(nav, NAV_OFS_LEG_CNT, static_cast<uint8_t>(i + 1));
    kf::put_u8(nav, NAV_OFS_PTK_ENBL, 1);
  }
  static std::string save(const mpm_view* v, const char* name) {
    const GFX_bm& bm = mpm_slots[v->slot].bm;
    const std::string path = std::string(ORL_TEST_OUT) + "/" + name + ".pgm";
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return "";
    fprintf(f, "P5\n%d %d\n255\n", v->prj_w, v->prj_h);
    for (int y = 0; y < v->prj_h; ++y)
      for (int x = 0; x < v->prj_w; ++x) fputc(bm.pixels[y * bm.stride + x] * 15 & 0xFF, f);
    fclose(f);
    return path;
  }
  static mpm_scrn scrn(const mpm_view* v, uint32_t id) {
    const mpm_posn p = mpm_rte_wpt_posn(v, id);
    mpm_scrn s{};
    mpm_utl_posn_to_scrn(v, &p, &s);
    return s;
  }
  std::optional<rte_store> store;
  uint8_t* nav = nullptr;
};

std::string differing(const std::string& out, const char* ref) {
  const std::string cmd = "compare -metric AE " + out + " " + ORL_AVD_REF + "/" + ref + " null: 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return "no compare";
  char buf[128] = {};
  const size_t n = fread(buf, 1, sizeof buf - 1, p);
  pclose(p);
  return std::string(buf, n);
}

TEST_F(MpmRte, AnEnrouteFlightPlanDrawsItsLegsInUseAndTheActiveLegLast) {
  const uint32_t b = wpt("DEMOB"), w = wpt("DMW"), d = wpt("DEMOD"), x = wpt("XDM2");
  ASSERT_NE(b, 0x3FFFFu);
  ASSERT_NE(x, 0x3FFFFu);
  store->route(0, {b, w, d, x});
  navigate(2, d);
  mpm_view* v = view(view_at(LAT_39N, LON_95W, 18));
  draw();
  ASSERT_TRUE(v->drawn);
  // Leg 0 gives the start; legs 1 and 3 are in use, the active leg 2 comes last.
  EXPECT_EQ(route_styles(), (std::vector<uint32_t>{3, 3, 1}));
  EXPECT_EQ(v->wpt_cnt, 4);
  EXPECT_EQ(v->wpts[0], b);
  EXPECT_GE(v->seg_cnt, 3);
  EXPECT_EQ(v->seg_collect, 0) << "collection ends with the route";
  EXPECT_TRUE(logged().empty());

  // A route view state that draws no route, and a preview mode, draw none here.
  g_styles.clear();
  v->rte_sel[0] = 3;
  v->redraw_state = 0;
  mpm_draw_rte(v, &v->out_ctx);
  EXPECT_TRUE(route_styles().empty());
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(MpmRte, ADirectToOffTheRouteDrawsOnlyTheLegFromItsOrigin) {
  store->route(0, {wpt("DEMOC"), wpt("DEMOA"), wpt("DMV")});
  const uint32_t dest = wpt("DMW");
  kf::put_u8(nav, NAV_OFS_RTE_STATE, 3);
  kf::put_u32(nav, NAV_OFS_DTO_WPT, dest);
  kf::put_u8(nav, NAV_OFS_ACTV_LEG, 0);
  nav_leg(0, 39.0, -95.0, 38.8, -94.8, false);   // the direct-to origin at 39 N 95 W
  kf::nav_stamp();
  double o[2];
  ASSERT_TRUE(nav_intf_get_dto_orig(o));
  EXPECT_NEAR(o[0] / RAD_PER_DEG, 39.0, 1e-5);
  mpm_view* v = view(view_at(LAT_39N, LON_95W, 18));
  draw();
  ASSERT_TRUE(v->drawn);
  EXPECT_EQ(route_styles(), (std::vector<uint32_t>{1}));
  ASSERT_EQ(v->wpt_cnt, 1);
  EXPECT_EQ(v->wpts[0], dest);
  EXPECT_TRUE(logged().empty());
  // Back on the route: no direct-to origin.
  kf::put_u8(nav, NAV_OFS_RTE_STATE, 1);
  kf::nav_stamp();
  EXPECT_FALSE(nav_intf_get_dto_orig(o));
}

TEST_F(MpmRte, AHoldOfAStoredRouteIsComputedFromItsLegInTheLegsStyle) {
  const uint32_t c = wpt("DEMOC"), a = wpt("DEMOA"), m = wpt("DMV");
  store->route(1, {c, a, m});
  uint8_t* h = store->set_leg(1, 2, RTE_LEG_HF, a);
  rte_put_f32(h, RTE_LEG_OFS_28, 0.0f);
  rte_put_f32(h, RTE_LEG_OFS_36, 7408.0f);
  h[RTE_LEG_OFS_FLAGS] = 2;
  store->set_leg(1, 3, RTE_LEG_TF, m);
  store->rec(1)[RTE_REC_LEG_CNT] = 4;
  mpm_view* v = view(view_at(LAT_39N, LON_95W, 18));
  v->rte_sel[0] = 1;
  v->rte_sel[1] = 1;
  draw();
  ASSERT_TRUE(v->drawn);
  // Without an active leg every leg is of a segment not in use (style 6): the legs to DEMOA and
  // DMV and the hold's two straight sides.
  const std::vector<uint32_t> s = route_styles();
  EXPECT_EQ(s.size(), 4u);
  for (uint32_t k : s) EXPECT_EQ(k, 6u);
  EXPECT_EQ(v->rte_sel[0], 1);
}

TEST_F(MpmRte, LegsWithoutUsableValuesAreLeftOutAndTheRestIsDrawn) {
  // A course-to-fix leg with the "no value" distance, a fix-to-distance leg without a course, an
  // arc with the "no value" radius, a hold with a NaN length, a leg of no type: none is drawn,
  // the two plain legs are, and nothing is reported or ends the process.
  const uint32_t c = wpt("DEMOC"), a = wpt("DEMOA"), m = wpt("DMV"), e = wpt("DEMOE");
  store->route(0, {c, a, a, a, a, a, m, e});
  rte_put_f32(store->set_leg(0, 1, RTE_LEG_CF, a), RTE_LEG_OFS_32, 1e25f);
  uint8_t* fc = store->set_leg(0, 2, RTE_LEG_FC, a);
  rte_put_f32(fc, RTE_LEG_OFS_28, std::nanf(""));
  rte_put_f32(fc, RTE_LEG_OFS_32, 5000.0f);
  uint8_t* rf = store->set_leg(0, 3, RTE_LEG_RF, a);
  utl_put_le32(rf + RTE_LEG_OFS_28, m);
  rte_put_f32(rf, RTE_LEG_OFS_32, 1e25f);
  rte_put_f32(store->set_leg(0, 4, RTE_LEG_HF, a), RTE_LEG_OFS_36, std::nanf(""));
  store->set_leg(0, 5, 30, a);
  navigate(7, e);
  mpm_view* v = view(view_at(LAT_39N, LON_95W, 18));
  draw();
  ASSERT_TRUE(v->drawn);
  std::vector<uint32_t> s = route_styles();
  EXPECT_GE(s.size(), 2u);
  EXPECT_EQ(s.back(), 1u) << "the active leg to DEMOE";
  EXPECT_TRUE(logged().empty());
  EXPECT_TRUE(fatal().empty());
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(MpmRte, AnArcRecordThatIsNoArcIsReportedAndLeftOut) {
  mpm_view* v = view(view_at(LAT_39N, LON_95W, 18));
  draw();   // the view's projection
  g_styles.clear();
  uint8_t leg[RTE_LEG_SIZE] = {};
  leg[RTE_LEG_OFS_TYPE] = RTE_LEG_CF;
  mpm_draw_arc_leg(v, &v->out_ctx, leg, nullptr, 3);
  EXPECT_EQ(logged(), (std::vector<std::string>{"mpm_draw 6160"}));
  EXPECT_TRUE(fatal().empty());
  EXPECT_TRUE(g_styles.empty());
  // A radius-to-fix arc about DEMOA is drawn, with its label stubs at both ends.
  leg[RTE_LEG_OFS_TYPE] = RTE_LEG_RF;
  leg[RTE_LEG_OFS_FLAGS] = 2;
  utl_put_le32(leg + RTE_LEG_OFS_28, wpt("DEMOA"));
  rte_put_f32(leg, RTE_LEG_OFS_32, 5000.0f);
  rte_put_f32(leg, RTE_LEG_OFS_36, 0.0f);
  rte_put_f32(leg, RTE_LEG_OFS_40, 1.5707964f);
  v->seg_collect = 1;
  v->seg_cnt = 0;
  mpm_draw_arc_leg(v, &v->out_ctx, leg, nullptr, 3);
  EXPECT_EQ(v->seg_cnt, 2);
  EXPECT_EQ(logged().size(), 1u);
}

TEST_F(MpmRte, EqualLabelsShareAPlacementAndBlockedOnesAlternateAboveAndBelow) {
  mpm_view* v = view(view_at(LAT_39N, LON_95W, 18));
  draw();   // the view's projection
  g_styles.clear();
  const uint32_t a = wpt("DEMOA"), b = wpt("DEMOB"), c = wpt("DEMOC"), d = wpt("DEMOD");
  const uint8_t role = 1;
  ASSERT_NE(FNT_get_fnt_hdr(mpm_fnt_role(role)), nullptr);
  const auto entry = [&](uint32_t i, uint32_t id, const char* text) {
    mpm_rte_lbl& e = mpm_rte_lbls_g[i];
    e = mpm_rte_lbl{};
    e.wpt = id;
    e.sym = 0xFFFF;
    const mpm_posn p = mpm_rte_wpt_posn(v, id);
    e.lat = p.lat;
    e.lon = p.lon;
    snprintf(e.text, sizeof e.text, "%s", text);
    e.has_text = 1;
  };
  // DEMOA with a route line just above it; the next entry (same text) at DEMOB, clear of lines.
  entry(0, a, "ABC");
  entry(1, b, "ABC");
  entry(2, c, "XYZ");
  mpm_rte_lbl_cnt_g = 3;
  v->seg_collect = 1;
  v->seg_cnt = 0;
  const mpm_scrn sa = scrn(v, a);
  mpm_seg_add(v, 0, static_cast<int16_t>(sa.y - 5), 479, static_cast<int16_t>(sa.y - 5));
  v->wpt_cnt = 3;
  mpm_rte_lbls_place(v, role);
  EXPECT_EQ(mpm_rte_lbls_g[0].mask, MPM_PLC_BELOW | MPM_PLC_BELOW_LEFT | MPM_PLC_BELOW_RIGHT);
  EXPECT_EQ(mpm_rte_lbls_g[1].mask, mpm_rte_lbls_g[0].mask);
  EXPECT_EQ(mpm_rte_lbls_g[2].mask, MPM_PLC_ALL);

  // Lines every 4 pixels across the view: no box is free anywhere.
  v->seg_cnt = 0;
  for (int16_t y = 0; y < 400; y = static_cast<int16_t>(y + 4)) mpm_seg_add(v, 0, y, 479, y);
  entry(0, a, "AAA");
  entry(1, b, "BBB");
  entry(2, c, "CCC");
  entry(3, d, "DDD");
  mpm_rte_lbl_cnt_g = 4;
  v->wpt_cnt = 4;
  mpm_rte_lbls_place(v, role);
  std::vector<int> codes;
  for (uint32_t i = 0; i < 4; ++i) codes.push_back(mpm_rte_lbls_g[i].mask);
  EXPECT_EQ(codes, (std::vector<int>{1, 8, 1, 8}));
}

TEST_F(MpmRte, AParallelTrackWaypointGetsACompanionLabelAndAFullRouteFillsTheTable) {
  const uint32_t a = wpt("DEMOA"), b = wpt("DEMOB"), c = wpt("DEMOC");
  store->route(0, {a, b, c});
  navigate(1, b);
  nav_leg(0, 39.15, -95.0, 39.15, -95.0, false);
  nav_leg(1, 39.15, -94.98, 38.85, -94.98, true);
  nav_leg(2, 38.85, -95.0, 38.95, -95.15, false);
  mpm_view* v = view(view_at(LAT_39N, LON_95W, 18));
  uint32_t hl = 0x3FFFF;
  mpm_rte_lbls_build(v, 0, true, 1, 1, &hl);
  // DEMOA and its companion at the start of the offset leg 1, DEMOB and its companion at the
  // offset leg's end, DEMOC.
  ASSERT_EQ(mpm_rte_lbl_cnt_g, 5u);
  EXPECT_EQ(hl, b) << "the active leg's waypoint";
  const char* texts[5] = {"DEMOA", "DEMOA-p", "DEMOB", "DEMOB-p", "DEMOC"};
  for (uint32_t i = 0; i < 5; ++i) EXPECT_STREQ(mpm_rte_lbls_g[i].text, texts[i]) << i;
  EXPECT_TRUE(mpm_rte_lbls_g[0].companion);
  EXPECT_TRUE(mpm_rte_lbls_g[2].companion);
  EXPECT_TRUE(mpm_rte_lbls_g[2].actv);
  EXPECT_NEAR(mpm_rte_lbls_g[1].lat / 11930464.7, 39.15, 1e-4) << "the start of the offset leg";
  const mpm_rte_lbl& p = mpm_rte_lbls_g[3];
  EXPECT_EQ(p.sym, 4);
  EXPECT_EQ(p.flags & MPM_WPT_SYM, MPM_WPT_SYM);
  EXPECT_NEAR(p.lat / 11930464.7, 38.85, 1e-4) << "the end of the offset leg";
  EXPECT_NEAR(p.lon / 11930464.7, -94.98, 1e-4);

  // 100 legs that all carry the flag: 200 entries, every second one a companion.
  std::vector<uint32_t> fixes(100, a);
  store->route(0, fixes);
  for (uint32_t i = 0; i < 100; ++i) nav_leg(i, 39.0, -95.0, 39.1, -95.1, true);
  kf::nav_stamp();
  mpm_rte_lbls_build(v, 0, true, 255, 1, &hl);
  ASSERT_EQ(mpm_rte_lbl_cnt_g, 200u);
  for (uint32_t i = 0; i < 200; i += 2) {
    EXPECT_STREQ(mpm_rte_lbls_g[i].text, "DEMOA") << i;
    EXPECT_STREQ(mpm_rte_lbls_g[i + 1].text, "DEMOA-p") << i;
  }
}

TEST_F(MpmRte, ARoutesForcedRunwaysShowWithTheirClassAndExtendedCentreLines) {
  // XDM1's runway 18/36 (hard) with both thresholds; range index 18 is beyond the runway ranges.
  const uint32_t apt = wpt("XDM1");
  mpm_view* v = view(view_at(LAT_39N, LON_95W, 18));
  draw();
  g_styles.clear();
  v->cls_range[45] = 29;   // the forced runways' range setting at its auto value (index 20)
  v->cls_mask[1] &= ~(1u << 13);
  mpm_avd_draw_rnwys(v, &v->out_ctx, apt, true);
  EXPECT_TRUE(g_styles.empty()) << "the forced runways' class is off";
  v->cls_mask[1] |= 1u << 13;
  mpm_avd_draw_rnwys(v, &v->out_ctx, apt, false);
  EXPECT_TRUE(g_styles.empty()) << "not forced, beyond the runway ranges";
  mpm_avd_draw_rnwys(v, &v->out_ctx, apt, true);
  // The outline, then a 10-NM line outward from each threshold.
  EXPECT_EQ(g_styles, (std::vector<uint32_t>{60, 60, 60}));

  // The displaced part of a runway from (0, 0) to (100, 0): 30 pixels in, at most the whole.
  struct {
    double px;
    bool some;
    int32_t x;
  } cases[] = {{30, true, 30}, {0, false, 0}, {250, true, 100}, {-5, false, 0}};
  for (auto& c : cases) {
    int32_t out[2] = {-1, -1};
    EXPECT_EQ(mpm_avd_rnwy_dspl_end(0, 0, 100, 0, c.px, out), c.some) << c.px;
    if (c.some) {
      EXPECT_EQ(out[0], c.x) << c.px;
    }
  }
  int16_t r[8];
  mpm_avd_rnwy_rect(0, 0, 100, 0, 3, r);
  EXPECT_EQ(std::vector<int16_t>(r, r + 8), (std::vector<int16_t>{0, 3, 100, 3, 100, -3, 0, -3}));
}

TEST_F(MpmRte, TheViewsTargetIsDrawnWithItsIdentifierAbove) {
  mpm_view* v = view(view_at(LAT_39N, LON_95W, 18));
  draw();
  ASSERT_TRUE(v->drawn);
  // The composed picture of the view, with the target item drawn over it.
  const auto picture = [&] {
    kf::set_caller(MPM_TSK_MAIN);
    mpm_compose_view(v);
    kf::set_caller(MPM_TSK_CTRL);
    const GFX_bm& bm = v->out_bm;
    std::vector<uint8_t> px;
    for (int y = 0; y < bm.height; ++y) px.insert(px.end(), bm.pixels + y * bm.stride, bm.pixels + y * bm.stride + bm.width);
    return px;
  };
  // The target as the control's item request sets it: the reference, its kind and its waypoint.
  const auto target = [&](uint32_t id) {
    memset(v->tgt_rec, 0, sizeof v->tgt_rec);
    utl_put_le32(v->tgt_rec + 4, id);
    v->tgt_kind = 0;
    v->tgt_wpt = id;
  };
  target(0x3FFFF);
  const std::vector<uint8_t> none = picture();
  target(wpt("DMV"));
  const std::vector<uint8_t> with = picture();
  const mpm_scrn s = scrn(v, v->tgt_wpt);
  const int sx = s.x + v->dsp_x - v->pan_x, sy = s.y + v->dsp_y - v->pan_y, w = v->out_bm.width;
  ASSERT_EQ(none.size(), with.size());
  // Every changed pixel lies on the symbol or in the label box above it; the box shows.
  int changed = 0, above = 0;
  for (size_t i = 0; i < none.size(); ++i) {
    if (none[i] == with[i]) continue;
    ++changed;
    const int x = static_cast<int>(i % w), y = static_cast<int>(i / w);
    above += y < sy - 4;
    EXPECT_LE(std::abs(y - sy), 30) << x << "," << y;
    EXPECT_LE(std::abs(x - sx), 40) << x << "," << y;
  }
  EXPECT_GT(above, 20);
  // A map-database feature as the target: without a map database to give its place, nothing of
  // it is drawn.
  v->tgt_rec[0] = v->tgt_kind = 2;
  EXPECT_EQ(picture(), none);
}

// The held labels of the map label placement with this text.
int held(const char* text) {
  int n = 0;
  for (uint32_t c = 0; c < MPM_LBL_CELLS; ++c)
    for (uint32_t i = 0; i < mpm_lbl_lists_g.cnt[c]; ++i) {
      const mpm_lbl& l = mpm_lbl_lists_g.lbl[c][i];
      n += l.priority && l.kind == MPM_LBL_KIND_TEXT && strncmp(l.text, text, sizeof l.text) == 0;
    }
  return n;
}

TEST_F(MpmRte, UserWaypointsOnTheRouteLeaveTheirLabelToTheRoute) {
  const int32_t deg = 11930465;
  // The user waypoints go into the same store as the routes.
  udbr::fill(store->d, {udbr::at(5, "USRA", 39 * deg + deg / 20, -95 * deg + deg / 10),
                        udbr::at(6, "USRB", 39 * deg - deg / 20, -95 * deg - deg / 10)});
  store->route(0, {wpt("DEMOC"), 5, wpt("DEMOA")});
  navigate(2, wpt("DEMOA"));
  mpm_view* v = view(view_at(LAT_39N, LON_95W, 18));
  draw();
  ASSERT_TRUE(v->drawn);
  mpm_lbl_clear(v);
  mpm_draw_usr_wpts(v, &v->out_ctx);
  EXPECT_EQ(held("USRB"), 1) << "off the route: symbol and label";
  EXPECT_EQ(held("USRA"), 0) << "a leg's waypoint: its label is the route's";
  // Without a route the layer labels both.
  store->route(0, {});
  mpm_lbl_clear(v);
  mpm_draw_usr_wpts(v, &v->out_ctx);
  EXPECT_EQ(held("USRA"), 1);
  EXPECT_EQ(held("USRB"), 1);
}

TEST_F(MpmRte, DistanceMarkersStandAtTheActiveRoutesPointsWithTheirSignedMiles) {
  // The label text and its side of the point by the slope towards the direction point.
  const struct {
    float metres;
    const char* text;
  } texts[] = {{18519.89f, "+10"}, {-9259.9f, "-5"}, {700.0f, "+0"}, {-100.0f, "0"}, {2870.0f, "+2"}, {2700.0f, "+1"}};
  for (const auto& t : texts) {
    char out[12];
    mpm_lbl_dist_text(t.metres, out);
    EXPECT_STREQ(out, t.text) << t.metres;
  }
  const struct {
    int32_t ox, oy, ax, ay;
  } sides[] = {
      {110, 95, 95, 125},    // slope -1/2: left of and below the point
      {110, 90, 95, 125},    // slope -1
      {110, 100, 90, 88},    // slope 0: left and above
      {110, 104, 90, 88},    // slope 0.4
      {110, 110, 110, 106},  // slope 1 and steeper: right
      {110, 80, 110, 106},   // slope -2
      {100, 130, 110, 106},  // vertical
  };
  for (const auto& c : sides) {
    int32_t ax = 0, ay = 0;
    mpm_lbl_dist_anchor(20, 100, 100, c.ox, c.oy, &ax, &ay);
    EXPECT_EQ(ax, c.ax) << c.ox << "," << c.oy;
    EXPECT_EQ(ay, c.ay) << c.ox << "," << c.oy;
  }

  // The navigation task's active route: DEMOC, DEMOA, DMV with -10 NM at DEMOA and +5 NM at
  // DMV; the first index 0.
  const uint32_t c = wpt("DEMOC"), a = wpt("DEMOA"), m = wpt("DMV");
  store->route(0, {c, a, m});
  navigate(1, a);
  const uint32_t ids[3] = {c, a, m};
  const float dists[3] = {0, -18519.89f, 9259.9f};
  for (uint32_t j = 0; j < 3; ++j) {
    int32_t p[2];
    adb_wpt_get_posn_int(ids[j], p);
    const uint32_t at = NAV_OFS_RTE_SYNC + 104 + 72 * j;
    kf::put_f32(nav, at, dists[j]);
    kf::put_f32(nav, at + 4, static_cast<float>(p[0] * (3.14159265358979323846 / 2147483648.0)));
    kf::put_f32(nav, at + 8, static_cast<float>(p[1] * (3.14159265358979323846 / 2147483648.0)));
  }
  kf::put_u8(nav, NAV_OFS_RTE_SYNC + 8, 2);    // points 0..2
  kf::put_u8(nav, NAV_OFS_RTE_SYNC + 17, 0);
  kf::nav_stamp();
  g_dists.clear();
  mpm_view* v = view(view_at(LAT_39N, LON_95W, 18));
  draw();
  ASSERT_TRUE(v->drawn);
  ASSERT_EQ(g_dists.size(), 2u);
  const mpm_scrn sa = scrn(v, a), sm = scrn(v, m);
  // -10 NM at DEMOA (i = 0) has no point before it to look back to: its own point.
  EXPECT_FLOAT_EQ(g_dists[0].metres, -18519.89f);
  EXPECT_NEAR(g_dists[0].x, sa.x, 1);
  EXPECT_NEAR(g_dists[0].y, sa.y, 1);
  EXPECT_EQ(g_dists[0].ox, g_dists[0].x);
  EXPECT_EQ(g_dists[0].oy, g_dists[0].y);
  // +5 NM at DMV, the route's last point: no point after it.
  EXPECT_FLOAT_EQ(g_dists[1].metres, 9259.9f);
  EXPECT_NEAR(g_dists[1].x, sm.x, 1);
  EXPECT_NEAR(g_dists[1].y, sm.y, 1);
  EXPECT_EQ(g_dists[1].ox, g_dists[1].x);

  // Three points on: the marker at point 2 (-5 NM) looks back to point 1, the one at point 1
  // (+10 NM) ahead to point 2; a point without a position or without a distance has none.
  kf::put_u8(nav, NAV_OFS_RTE_SYNC + 8, 3);
  kf::put_f32(nav, NAV_OFS_RTE_SYNC + 104 + 72 * 1, 18519.89f);
  kf::put_f32(nav, NAV_OFS_RTE_SYNC + 104 + 72 * 2, -9259.9f);
  kf::put_f32(nav, NAV_OFS_RTE_SYNC + 104 + 72 * 3, 1000.0f);   // at (0, 0): no position
  kf::nav_stamp();
  g_dists.clear();
  v->redraw_state = MPM_REDRAW_PENDING;
  draw();
  ASSERT_EQ(g_dists.size(), 2u);
  EXPECT_NEAR(g_dists[0].ox, sm.x, 1);
  EXPECT_NEAR(g_dists[0].oy, sm.y, 1);
  EXPECT_NEAR(g_dists[1].ox, sa.x, 1);
  EXPECT_NEAR(g_dists[1].oy, sa.y, 1);
  EXPECT_TRUE(logged().empty());
  EXPECT_TRUE(kf::kills().empty());
}

// A station's rose on a canvas of the view's size: 10 NM about the station, its pointer on the
// station's magnetic north, ticks every 10 degrees from there, numbers only up to range index 18
// less the range offset, nothing below range index 10.
TEST_F(MpmRte, AVorCarriesItsCompassRoseTurnedToItsMagneticNorth) {
  const uint32_t dmv = wpt("DMV");
  ASSERT_NE(dmv, 0x3FFFFu);
  int32_t at[2] = {};
  adb_wpt_get_posn_int(dmv, at);
  mpm_view* v = view(view_at(at[0], at[1], 18));
  draw();
  ASSERT_TRUE(v->drawn);
  ASSERT_GT(+v->prj.lat_per_px, 0);
  const int32_t p = 1984835 / v->prj.lat_per_px;
  ASSERT_GT(p, 40) << "the rose is large enough to sample";
  const mpm_posn c{at[0], at[1]};
  mpm_pix ctr{};
  mpm_utl_posn_to_pix(&c, &ctr, 0, &v->prj);
  // A map turned by 30 degrees: the station's 1.5 degrees east put its north 28.5 degrees left of up.
  v->prj.rotation = 0x15555555;
  const double var = adb_wpt_get_mag_var(dmv);
  ASSERT_NEAR(var * 180 / 3.14159265358979323846, 1.5, 1e-3);
  const double north = var - v->prj.rotation * 3.14159265358979323846 / 2147483648.0;

  const int w = v->prj_w, h = v->prj_h;
  std::vector<uint8_t> px;
  GFX_bm bm{};
  GFX_ctx ctx{};
  auto paint = [&](uint8_t range, uint8_t ofst) {
    px.assign(static_cast<size_t>(w * h), 0);
    bm = GFX_bm{px.data(), static_cast<int16_t>(h), static_cast<int16_t>(w), 8, 0, static_cast<uint16_t>(w)};
    GFX_init_ctx(&ctx, &bm, 0);
    v->prj.range_idx = range;
    v->prj.range_ofst = ofst;
    mpm_draw_vor_rose(v, &ctx, at[0], at[1], dmv);
    size_t lit = 0;
    for (uint8_t b : px) lit += b != 0;
    return lit;
  };
  // The colour at a radius (in units of p) along a bearing (radians) from the station, with the
  // pen's 2 x 2 dot: the brightest of the four pixels.
  auto colour_at = [&](double r, double a) {
    const int x = static_cast<int>(std::lround(ctr.x + r * p * std::sin(a)));
    const int y = static_cast<int>(std::lround(ctr.y - r * p * std::cos(a)));
    uint8_t best = 0;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (x + dx >= 0 && x + dx < w && y + dy >= 0 && y + dy < h) best = std::max(best, px[(y + dy) * w + x + dx]);
    return best;
  };

  EXPECT_EQ(paint(9, 0), 0u) << "no rose below range index 10";
  const size_t with_numbers = paint(18, 0);
  ASSERT_GT(with_numbers, 0u);
  EXPECT_EQ(colour_at(0.5, north), 21) << "the pointer line to magnetic north";
  EXPECT_EQ(colour_at(0.5, north + 3.14159265358979323846 / 2), 0) << "the pointer is one radial";
  // The pointer's bearing from its pixels between 0.2 p and 0.7 p (nothing else is drawn there).
  double sx = 0, sy = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double dx = x - ctr.x, dy = ctr.y - y, r = std::hypot(dx, dy);
      if (px[y * w + x] == 21 && r > 0.2 * p && r < 0.7 * p) sx += dx, sy += dy;
    }
  EXPECT_NEAR(std::atan2(sx, sy) * 180 / 3.14159265358979323846, -28.5, 0.5) << "the variation turns the pointer";
  constexpr double TEN_DEG = 3.14159265358979323846 / 18;
  for (int k = 0; k < 36; ++k) {
    EXPECT_EQ(colour_at(0.94, north + k * TEN_DEG), 21) << "long tick at " << k * 10 << " degrees";
    EXPECT_EQ(colour_at(0.975, north + (k + 0.5) * TEN_DEG), 21) << "short tick at " << k * 10 + 5 << " degrees";
  }
  EXPECT_LT(paint(18, 1), with_numbers) << "with range offset 1 the numbers go at range index 18";
  EXPECT_EQ(paint(17, 1), with_numbers) << "and come back at 17";
  EXPECT_EQ(paint(10, 0), with_numbers) << "every range index from 10 on draws the same rose at one scale";
  for (int i = 0; i < 12; ++i)
    EXPECT_STREQ(mpm_rose_lbl(static_cast<uint32_t>(i)), (std::vector<const char*>{" 0", "3", "6", "9", "12", "15", "18", "21", "24", "27", "30", "33"})[i]);
  EXPECT_TRUE(fatal().empty());
}

TEST_F(MpmRte, TheFlightPlanViewAt39N95WMatchesItsReference) {
  const uint32_t x3 = wpt("XDM3"), c = wpt("DEMOC"), a = wpt("DEMOA"), m = wpt("DMV"), e = wpt("DEMOE");
  store->route(0, {x3, c, a, m, e});
  navigate(3, m);
  mpm_view* v = view(view_at(LAT_39N, LON_95W, 18));
  draw();
  ASSERT_TRUE(v->drawn);
  EXPECT_EQ(route_styles(), (std::vector<uint32_t>{3, 3, 3, 1}));
  const std::string out = save(v, "rte_demo_39n95w_r18");
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(differing(out, "rte_demo_39n95w_r18.png"), "0") << "differs from the reference: " << out;
  EXPECT_TRUE(kf::kills().empty());
  EXPECT_TRUE(fatal().empty());
}

}  // namespace
