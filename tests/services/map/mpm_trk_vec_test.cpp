// The track vector and the fuel range rings of a navigation view on the kernel test double: the
// vector's end point where GeographicLib's direct problem puts it, shown only when every input
// holds, drawn in style 11 with its arrow head and only in route view states 0 and 2; the fuel
// rings about the aircraft, carried downwind, in their styles and sizes; and the airports whose
// terrain patches the terrain overlay paints.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "adb_hdr.h"
#include "adb_srch.h"
#include "adb_wpt.h"
#include "mpm_avd.h"
#include "mpm_decor.h"
#include "mpm_disp.h"
#include "mpm_draw.h"
#include "mpm_ovl.h"
#include "mpm_fixture.h"
#include "mpm_layers.h"
#include "mpm_rng.h"
#include "mpm_sty.h"
#include "mpm_sty_sym.h"
#include "mpm_trk_vec.h"
#include "mpm_utl.h"
#include "nav_fuel_rng.h"
#include "nav_intf.h"
#include "nav_intf_tst.h"
#include "pvt_intf.h"
#include "reg_pvg.h"
#include "tsk_usr.h"

namespace {

// The polylines and circles drawn, with their points in bitmap coordinates.
struct line_rec {
  uint32_t code;
  std::vector<int> pts;
};
struct circle_rec {
  uint32_t code;
  int x, y, r;
};
std::vector<line_rec> g_lines;
std::vector<circle_rec> g_circles;

}  // namespace

extern "C" void __real_mpm_sty_polyline(GFX_ctx* ctx, int32_t count, const int16_t* points, uint32_t code,
                                        uint8_t highlight);
extern "C" void __wrap_mpm_sty_polyline(GFX_ctx* ctx, int32_t count, const int16_t* points, uint32_t code,
                                        uint8_t highlight) {
  line_rec r{code, {}};
  for (int32_t i = 0; i < count; ++i) {
    r.pts.push_back(points[2 * i] + ctx->org_x);
    r.pts.push_back(points[2 * i + 1] + ctx->org_y);
  }
  g_lines.push_back(r);
  __real_mpm_sty_polyline(ctx, count, points, code, highlight);
}
extern "C" void __real_mpm_sty_circle(GFX_ctx* ctx, int16_t cx, int16_t cy, int16_t r, uint32_t code,
                                      uint8_t highlight);
extern "C" void __wrap_mpm_sty_circle(GFX_ctx* ctx, int16_t cx, int16_t cy, int16_t r, uint32_t code,
                                      uint8_t highlight) {
  g_circles.push_back({code, cx + ctx->org_x, cy + ctx->org_y, r});
  __real_mpm_sty_circle(ctx, cx, cy, r, code, highlight);
}
std::vector<uint32_t> g_apt_terrain;   // the airports handed to the terrain overlay, in order
extern "C" void __wrap_mpm_taws_draw_apt_terrain(mpm_view*, uint32_t apt) { g_apt_terrain.push_back(apt); }
extern "C" void __real_mpm_taws_draw_apt_terrain(mpm_view* v, uint32_t apt);
extern "C" void __wrap_mpm_nrst_find(uint8_t) {}
extern "C" void __real_mpm_nrst_find(uint8_t view_id);

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double DEG_TO_SCIR = 2147483648.0 / 180.0;
int32_t scir(double deg) { return static_cast<int32_t>(std::llround(deg * DEG_TO_SCIR)); }

uint32_t wpt(const char* ident) {
  uint32_t first = 0x3FFFF;
  adb_wpt_list list;
  uint8_t dup = 0, n = 0;
  adb_wpt_find_by_ident(ident, &first, &dup, list, &n);
  return first;
}

kf::bytes load(const char* path) {
  std::ifstream f(path, std::ios::binary);
  return kf::bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

class MpmOwnMarks : public MpmTest {
 protected:
  void SetUp() override {
    MpmTest::SetUp();
    kf::set_msg_size(MPM_TSK_MAIN, MPM_MSG_SIZE);
    pvt_intf_init();
    nav_intf_reset_mapping();
    pvt = kf::pvt_build_region();
    fix(PVT_THREE_D, 60.0f, 90.0f);
    kf::rgn_set(6, load(ORL_DEMO_DB));
    adb_hdr_read_dir();
    adb_hdr_read_size_tbl();
    adb_init_hdr_cache();
    // A navigation map of 480 x 400 at 39 N 95 W, range index 12, drawn once.
    id = open(1, 0, 9);
    EXPECT_EQ(geometry(id, 480, 400).result, 0);
    kf::bytes f(9, 0);
    f[8] = id;
    EXPECT_EQ(rqst(MPM_RQ_CNFG, f).data, (kf::bytes{0}));
    EXPECT_EQ(ctrl(4, id).result, 0);
    v = view(id);
    v->ptr_active = 1;
    v->ptr_lat = scir(39.0), v->ptr_lon = scir(-95.0);
    v->prj.range_idx = 12;
    kf::set_caller(MPM_TSK_MAIN);
    mpm_draw_views();
    kf::set_caller(MPM_TSK_CTRL);
    ASSERT_TRUE(v->drawn);
    ASSERT_GT(v->scale, 0.0f);
    g_lines.clear();
    g_circles.clear();
  }
  void TearDown() override {
    pvt_intf_init();
    nav_intf_reset_mapping();
    MpmTest::TearDown();
  }
  // A fix of the state at 39 N 95 W, ground speed gs (m/s) on track trk (degrees).
  void fix(uint16_t state, float gs, float trk_deg) {
    kf::put_u16(pvt, PVT_OFS_FIX, state);
    kf::put_f64(pvt, PVT_OFS_LAT, 39.0 * PI / 180.0);
    kf::put_f64(pvt, PVT_OFS_LON, -95.0 * PI / 180.0);
    kf::put_f32(pvt, PVT_OFS_GS, gs);
    kf::put_u8(pvt, PVT_OFS_GS_VALID, 1);
    kf::put_u8(pvt, PVT_OFS_MOTION_VALID, 1);
    kf::put_f32(pvt, PVT_OFS_TRK, static_cast<float>(trk_deg * PI / 180.0));
  }
  // Where the position shows in the composed picture.
  mpm_scrn shown(int32_t lat, int32_t lon) const {
    const mpm_posn p{lat, lon};
    mpm_scrn s{};
    mpm_utl_posn_to_scrn(v, &p, &s);
    return {static_cast<int16_t>(s.x + v->dsp_x - v->pan_x), static_cast<int16_t>(s.y + v->dsp_y - v->pan_y)};
  }
  uint8_t* pvt = nullptr;
  uint8_t id = 0;
  mpm_view* v = nullptr;
};

// GeographicLib's direct problem on WGS-84 (lat, lon in degrees).
bool geod_direct(double lat, double lon, double azi, double dist, double* lat2, double* lon2) {
  char cmd[160];
  snprintf(cmd, sizeof cmd, "echo %.9f %.9f %.9f %.3f | GeodSolve -p 9", lat, lon, azi, dist);
  FILE* p = popen(cmd, "r");
  if (!p) return false;
  double azi2 = 0;
  const bool ok = fscanf(p, "%lf %lf %lf", lat2, lon2, &azi2) == 3;
  return pclose(p) == 0 && ok;
}

TEST_F(MpmOwnMarks, TheTrackVectorEndsWhereTheDirectProblemPutsItAndOnlyWhenEveryInputHolds) {
  v->terr.ch57[0] = 1;   // track vector on
  v->terr.ch57[1] = 1;   // 60 s
  mpm_trk_vec_updt(v);
  ASSERT_EQ(v->trk_vec_flag, 1);
  EXPECT_FLOAT_EQ(v->trk_vec_m, 3600.0f);
  double lat2 = 0, lon2 = 0;
  ASSERT_TRUE(geod_direct(39.0, -95.0, 90.0, 3600.0, &lat2, &lon2));
  // Within a metre (107 semicircles of latitude; more of longitude at 39 N).
  EXPECT_LE(std::abs(v->trk_vec_lat - scir(lat2)), 107);
  EXPECT_LE(std::abs(v->trk_vec_lon - scir(lon2)) * std::cos(39.0 * PI / 180.0), 107.0);

  // Each missing input leaves the end point on the aircraft (none without a fix: the position
  // task gives neither position nor speed) and the flag clear.
  struct row {
    const char* what;
    uint16_t state;
    float gs;
    uint8_t on, time;
    float want_m;
  } rows[] = {
      {"no fix", PVT_NO_SOLN, 60.0f, 1, 1, 0.0f},
      {"vector off", PVT_THREE_D, 60.0f, 0, 1, 3600.0f},
      {"standing", PVT_THREE_D, 0.3f, 1, 1, 0.0f},
      {"3 pixels or less", PVT_THREE_D, 1.0f, 1, 0, 30.0f},
  };
  for (const row& r : rows) {
    fix(r.state, r.gs, 90.0f);
    v->terr.ch57[0] = r.on, v->terr.ch57[1] = r.time;
    mpm_trk_vec_updt(v);
    EXPECT_EQ(v->trk_vec_flag, 0) << r.what;
    EXPECT_FLOAT_EQ(v->trk_vec_m, r.want_m) << r.what;
    const bool none = r.state == PVT_NO_SOLN;
    EXPECT_LE(std::abs(v->trk_vec_lat - (none ? INT32_MIN : scir(39.0))), 1) << r.what;
    EXPECT_LE(std::abs(v->trk_vec_lon - (none ? INT32_MIN : scir(-95.0))), 1) << r.what;
  }
  // The times of setting 3177; a stored index past them reads as its default.
  const float times[] = {30, 60, 120, 300, 600, 1200, 60, 60};
  for (uint8_t i = 0; i < 8; ++i) EXPECT_EQ(mpm_trk_vec_time(i == 7 ? 255 : i), times[i]) << int{i};
}

TEST_F(MpmOwnMarks, TheTrackVectorIsDrawnWithItsArrowHeadInRouteViewStatesZeroAndTwo) {
  v->terr.ch57[0] = 1, v->terr.ch57[1] = 1;
  mpm_trk_vec_updt(v);   // 3600 m east
  ASSERT_EQ(v->trk_vec_flag, 1);
  const mpm_scrn from = shown(scir(39.0), scir(-95.0)), to = shown(v->trk_vec_lat, v->trk_vec_lon);
  ASSERT_GT(to.x - from.x, 100) << "far enough to see";
  mpm_draw_track_vector(v, &v->out_ctx);
  ASSERT_EQ(g_lines.size(), 2u);
  EXPECT_EQ(g_lines[0].code, 11u);
  EXPECT_EQ(g_lines[0].pts, (std::vector<int>{from.x, from.y, to.x, to.y}));
  // The head: barbs 10 pixels back from the end, 45 degrees either side of east (first the one
  // below, then the one above; 7.07 pixels each way, truncated).
  EXPECT_EQ(g_lines[1].code, 73u);
  const double b = 10 * std::sin(PI / 4);
  const int back = static_cast<int>(to.x - b), below = static_cast<int>(to.y + b), above = static_cast<int>(to.y - b);
  EXPECT_EQ(g_lines[1].pts, (std::vector<int>{back, below, to.x, to.y, back, above}));
  EXPECT_EQ(v->out_ctx.fg_color, 0) << "the canvas's colours come back";

  // The same as a line request of kind 1 from the display application.
  g_lines.clear();
  v->line_rqst[0] = 1, v->line_rqst[4] = 1;
  mpm_draw_target_lines(v, &v->out_ctx);
  ASSERT_EQ(g_lines.size(), 2u);
  EXPECT_EQ(g_lines[0].pts, (std::vector<int>{from.x, from.y, to.x, to.y}));
  v->line_rqst[0] = 0;

  for (const uint8_t state : {uint8_t{0}, uint8_t{1}, uint8_t{2}, uint8_t{3}}) {
    g_lines.clear();
    v->rte_sel[0] = state;
    mpm_draw_track_vector(v, &v->out_ctx);
    EXPECT_EQ(g_lines.size(), state == 0 || state == 2 ? 2u : 0u) << int{state};
  }
  v->rte_sel[0] = 0;
  g_lines.clear();
  v->terr.ch57[0] = 0;   // switched off after the update check
  mpm_draw_track_vector(v, &v->out_ctx);
  EXPECT_TRUE(g_lines.empty());
  EXPECT_TRUE(logged().empty());
}

TEST_F(MpmOwnMarks, TheFuelRingsSitAboutTheAircraftCarriedDownwindInTheirStyles) {
  uint8_t* nav = kf::nav_build_region();
  kf::put_u8(nav, NAV_OFS_WIND, 1);
  kf::put_f32(nav, NAV_OFS_WIND + 4, 0.0f);   // from the north
  kf::put_f32(nav, NAV_OFS_WIND + 8, 1.0f);   // at 1 m/s
  mpm_scrn_pt own{};
  mpm_ownship_pt(v, &own);
  const float s = v->scale;
  // 3000 s of fuel with the reserve (2700 s) ahead: the reserve ring 300 m downwind (south), the
  // total-range ring 3000 m.
  nav_fuel_rng f{};
  f.fuel = 3000.0f, f.fflow = 1.0f;
  f.rng_rsrv = 6000.0f, f.rng_ttl = 9000.0f, f.time_rsrv = 300.0f, f.endurance = 3000.0f;
  mpm_draw_fuel_rings_of(v, &v->out_ctx, &f);
  ASSERT_EQ(g_circles.size(), 2u);
  struct want {
    uint32_t code;
    float south_m, range_m;
  } rings[] = {{'E', 300.0f, 6000.0f}, {'C', 3000.0f, 9000.0f}};
  for (size_t i = 0; i < 2; ++i) {
    const circle_rec& c = g_circles[i];
    EXPECT_EQ(c.code, rings[i].code) << i;
    EXPECT_LE(std::abs(c.x - own.x), 1) << i;
    EXPECT_LE(std::abs(c.y - (own.y + static_cast<int>(rings[i].south_m / s))), 1) << i;
    EXPECT_LE(std::abs(c.r - static_cast<int>(rings[i].range_m / s)), 1) << i;
  }
  // The reserve reached: the total-range ring alone, in style 'D'.
  g_circles.clear();
  f.rsrv_reached = 1, f.rng_rsrv = 0.0f, f.time_rsrv = 0.0f;
  mpm_draw_fuel_rings_of(v, &v->out_ctx, &f);
  ASSERT_EQ(g_circles.size(), 1u);
  EXPECT_EQ(g_circles[0].code, uint32_t{'D'});
  EXPECT_LE(std::abs(g_circles[0].y - (own.y + static_cast<int>(3000.0f / s))), 1);
  // Without a wind the ring stays on the aircraft.
  g_circles.clear();
  kf::put_u8(nav, NAV_OFS_WIND, 0);
  mpm_draw_fuel_rings_of(v, &v->out_ctx, &f);
  ASSERT_EQ(g_circles.size(), 1u);
  EXPECT_LE(std::abs(g_circles[0].x - own.x), 1);
  EXPECT_LE(std::abs(g_circles[0].y - own.y), 1);
  EXPECT_TRUE(logged().empty());
  EXPECT_TRUE(fatal().empty());
}

TEST_F(MpmOwnMarks, TheAirportsOfTheViewGoToTheTerrainOverlayOnlyWithItsAirportDatabase) {
  g_apt_terrain.clear();
  mpm_avd_terrain_objs(v);
  EXPECT_TRUE(g_apt_terrain.empty()) << "no airport-terrain database";
  kf::rgn_status_set(23, 0);
  mpm_avd_terrain_objs(v);
  // The demo airport under the aircraft (XDM1) and the others in the 5 NM view's search box.
  const uint32_t xdm1 = wpt("XDM1");
  ASSERT_NE(xdm1, 0x3FFFFu);
  ASSERT_FALSE(g_apt_terrain.empty());
  EXPECT_EQ(std::count(g_apt_terrain.begin(), g_apt_terrain.end(), xdm1), 1);
  for (uint32_t id : g_apt_terrain) EXPECT_EQ(adb_wpt_get_cls(id), ADB_CLS_APT) << id;
  // A target airport outside the box is handed too, once.
  const uint32_t far = wpt("XDM3");
  ASSERT_NE(far, 0x3FFFFu);
  ASSERT_EQ(std::count(g_apt_terrain.begin(), g_apt_terrain.end(), far), 0) << "XDM3 lies outside the 5 NM view";
  v->tgt_kind = 0, v->tgt_wpt = far;
  g_apt_terrain.clear();
  mpm_avd_terrain_objs(v);
  EXPECT_EQ(std::count(g_apt_terrain.begin(), g_apt_terrain.end(), far), 1);
  EXPECT_TRUE(logged().empty());
}

// A channel argument of 32-bit words.
kf::bytes words(std::initializer_list<int32_t> w) {
  kf::bytes b(4 * w.size(), 0);
  size_t i = 0;
  for (int32_t x : w) utl_put_le32(b.data() + 4 * i++, static_cast<uint32_t>(x));
  return b;
}

TEST_F(MpmOwnMarks, FittingToTheTargetWaypointShowsItAndTheAircraftAtTheSmallestRange) {
  uint32_t first = 0x3FFFF;
  adb_wpt_list list;
  uint8_t dup = 0, n = 0;
  adb_wpt_find_by_ident("KMCI", &first, &dup, list, &n);
  ASSERT_NE(first, 0x3FFFFu);
  int32_t tgt[2] = {};
  adb_wpt_get_posn_int(first, tgt);
  const uint8_t before = v->prj.range_idx;

  // Without a target nothing changes.
  EXPECT_EQ(ctrl(23, id, {3}).result, 0);
  EXPECT_EQ(ctrl(24, id, kf::bytes(140, 0)).result, 0);
  EXPECT_EQ(v->prj.range_idx, before);

  kf::bytes rec(20, 0);
  utl_put_le32(rec.data() + 4, first);
  EXPECT_EQ(ctrl(18, id, rec).result, 0);
  EXPECT_EQ(ctrl(24, id, kf::bytes(140, 0)).result, 0);
  const uint8_t i = v->prj.range_idx;
  // Twice the distance each way must fit the view less its margins and 75 pixels.
  const double dlat = std::fabs(static_cast<double>(int64_t{scir(39.0)} - tgt[0])) * 2 * MPM_M_PER_SCIR;
  const double dlon = std::fabs(static_cast<double>(int64_t{scir(-95.0)} - tgt[1])) * 2 * MPM_M_PER_SCIR * std::cos(39.0 * PI / 180.0);
  const double main_px = v->main_h - 2 * v->edge_margin - 75, alt_px = v->main_w - 2 * v->edge_margin - 75;
  EXPECT_LE(dlat, main_px * v->range_tbl[i]);
  EXPECT_LE(dlon, alt_px * v->range_tbl[i]);
  EXPECT_TRUE(dlat > main_px * v->range_tbl[i - 1] || dlon > alt_px * v->range_tbl[i - 1]) << "the range below is too small";
  EXPECT_NE(i, before) << "KMCI lies about 40 km away: more than range index 12 shows";
  EXPECT_FLOAT_EQ(v->scale, v->range_tbl[i]);

  // A site kind with the site index unset: no change.
  v->prj.range_idx = before;
  EXPECT_EQ(ctrl(19, id, {0xFF, 0xFF}).result, 0);
  EXPECT_EQ(ctrl(23, id, {1}).result, 0);
  EXPECT_EQ(ctrl(22, id, kf::bytes(48, 0)).result, 0);
  EXPECT_EQ(v->prj.range_idx, before);
}

TEST_F(MpmOwnMarks, APointerTargetIsStoredAndWithThePointerInformationThePointerMovesOntoIt) {
  const int32_t lat = scir(39.2), lon = scir(-94.8);
  v->ptr_info = 0;
  EXPECT_EQ(ctrl(39, id, words({lat, lon})).result, 0);
  EXPECT_EQ(v->ptr_tgt[0], lat);
  EXPECT_EQ(v->ptr_tgt[1], lon);
  EXPECT_EQ(v->ptr_lat, scir(39.0)) << "the pointer stays";

  v->ptr_info = 1;
  EXPECT_EQ(mpm_pointer_target(v, lat, lon), 2);
  EXPECT_EQ(v->ptr_lat, lat);
  EXPECT_EQ(v->ptr_lon, lon);
  EXPECT_EQ(v->ptr_active, 1);

  // Once the picture has been moved the target waits for the next drawing.
  v->pan_moved = 1;
  EXPECT_EQ(mpm_pointer_target(v, scir(38.0), lon), 0);
  EXPECT_EQ(v->ptr_tgt[0], lat);
  v->pan_moved = 0;
  // A picture lock held by the drawing task makes it busy.
  const uint8_t lock = mpm_slots[v->slot].pic_smphr;
  kf::set_caller(MPM_TSK_MAIN);
  ASSERT_EQ(tsk_usr_reserve_smphr(lock, 0), 0u);
  kf::set_caller(MPM_TSK_CTRL);
  EXPECT_EQ(mpm_pointer_target(v, scir(38.0), lon), 0);
  kf::set_caller(MPM_TSK_MAIN);
  tsk_usr_release_smphr(lock);
  kf::set_caller(MPM_TSK_CTRL);
  EXPECT_EQ(v->ptr_tgt[0], lat);
}

TEST_F(MpmOwnMarks, TheBoxFitCentresThePointerOnTheBoxAndChangesTheRange) {
  const int32_t n = scir(39.5), e = scir(-94.0), s = scir(38.5), w = scir(-96.0);
  EXPECT_EQ(mpm_fit_box(v, n, e, s, w), 2);
  EXPECT_NE(v->prj.range_idx, 12);
  EXPECT_EQ(v->ptr_lat, s + (n - s) / 2);
  EXPECT_EQ(v->ptr_lon, w + (e - w) / 2);
  const uint8_t i = v->prj.range_idx;
  EXPECT_EQ(mpm_fit_box(v, n, e, s, w), 0) << "the box as it is shown: nothing to change";
  EXPECT_EQ(v->prj.range_idx, i);
}

// Channel 1 fits the view to the box it is given: the pointer at the box's centre and the range
// that holds it; the same box again changes nothing.
TEST_F(MpmOwnMarks, TheBoxFitChannelCentresThePointerOnTheBox) {
  const int32_t n = scir(39.3), e = scir(-94.6), s = scir(39.0), w = scir(-95.0);
  EXPECT_EQ(ctrl(1, id, words({n, e, s, w})).result, 0);
  EXPECT_EQ(v->ptr_lat, s + (n - s) / 2);
  EXPECT_EQ(v->ptr_lon, w + (e - w) / 2);
  const uint8_t i = v->prj.range_idx;
  EXPECT_EQ(mpm_fit_box(v, n, e, s, w), 0) << "the channel's fit left the box as it is shown";
  EXPECT_EQ(v->prj.range_idx, i);
}

// A track-up map turns with the track: the update check asks for a new drawing once the track
// is more than a degree off the drawn picture's rotation, not for a smaller turn; a north-up map
// never does.
TEST_F(MpmOwnMarks, ATrackUpMapIsDrawnAgainWhenTheTrackTurnsMoreThanADegree) {
  const auto draw = [&] {
    v->redraw_state = 2;
    kf::set_caller(MPM_TSK_MAIN);
    mpm_draw_views();
    kf::set_caller(MPM_TSK_CTRL);
  };
  struct turn {
    uint8_t orient;
    float trk_deg;
    bool redraw;
  };
  const turn cases[] = {{1, 90.5f, false}, {1, 91.5f, true}, {1, 88.0f, true}, {0, 120.0f, false}};
  for (const turn& c : cases) {
    v->ptr_active = 0;
    v->orient = c.orient;
    fix(PVT_THREE_D, 60.0f, 90.0f);
    draw();
    ctrl(0, id);   // the orientation seen once
    draw();
    ASSERT_TRUE(v->drawn);
    if (c.orient == 1) {
      EXPECT_NEAR(v->prj.rotation * 180.0 / 2147483648.0, 90.0, 0.01) << "drawn on the track";
    }
    const uint32_t redraws = mpm_rdrw_count();
    fix(PVT_THREE_D, 60.0f, c.trk_deg);
    EXPECT_EQ(ctrl(0, id).result, 0);
    EXPECT_EQ(mpm_rdrw_count(), redraws + (c.redraw ? 1 : 0)) << "orientation " << int(c.orient) << ", track " << c.trk_deg;
  }
}

// Without a heading source the aircraft symbol of a north-up map points along the track: a turn
// of the track turns the symbol, so the update check composes the view again (the map itself
// stays as drawn); an unchanged track composes nothing.
TEST_F(MpmOwnMarks, WithoutAHeadingATrackTurnTurnsTheSymbolOfANorthUpMap) {
  v->ptr_active = 0;
  v->orient = 0;
  fix(PVT_THREE_D, 60.0f, 90.0f);
  for (int i = 0; i < 2; ++i) {
    v->redraw_state = 2;
    kf::set_caller(MPM_TSK_MAIN);
    mpm_draw_views();
    kf::set_caller(MPM_TSK_CTRL);
    ctrl(0, id);   // the fix and orientation seen, the new drawing composed
  }
  ASSERT_TRUE(v->drawn);
  // Channel 0 answers the composed mark: 1 when the update composed the view.
  const auto composed = [&] {
    const answer a = ctrl(0, id);
    return !a.data.empty() && a.data[0] == 1;
  };
  int32_t hdg = 0;
  ASSERT_FALSE(mpm_utl_heading(&hdg)) << "the fixture has no heading source";
  EXPECT_EQ(mpm_sym_heading(v), 90);
  EXPECT_FALSE(composed()) << "nothing turned: nothing to compose";

  const uint32_t redraws = mpm_rdrw_count();
  fix(PVT_THREE_D, 60.0f, 120.0f);
  EXPECT_EQ(mpm_sym_heading(v), 120);
  EXPECT_TRUE(composed()) << "the symbol turned with the track";
  EXPECT_EQ(mpm_rdrw_count(), redraws) << "a north-up map is not drawn again for a turn";
  EXPECT_FALSE(composed());
}

// With the terrain overlay on, the terrain's colours follow the aircraft's GPS altitude: a climb
// beyond the terrain layer's threshold since the last drawing asks for a new one, a smaller one
// does not; without the overlay neither does.
TEST_F(MpmOwnMarks, TheTerrainOverlayIsDrawnAgainWhenTheGpsAltitudeMovesPastItsThreshold) {
  struct climb {
    bool overlay;
    float metres;
    bool redraw;
  };
  const float t = mpm_taws_alt_thrsh();
  ASSERT_TRUE(t == 7.0f || t == 15.0f);
  const climb cases[] = {{true, t - 2.0f, false}, {true, t + 1.0f, true}, {true, -t - 1.0f, true}, {false, 50.0f, false}};
  for (const climb& c : cases) {
    v->ptr_active = 0;
    v->terr.terr_allowed = v->terr.terr_on = c.overlay ? 1 : 0;
    kf::put_f32(pvt, PVT_OFS_ALT, 1000.0f);
    v->redraw_state = 2;
    kf::set_caller(MPM_TSK_MAIN);
    mpm_draw_views();
    kf::set_caller(MPM_TSK_CTRL);
    ctrl(0, id);
    ASSERT_TRUE(v->drawn);
    ASSERT_EQ(mpm_gps_alt_valid, 1);
    const uint32_t redraws = mpm_rdrw_count();
    kf::put_f32(pvt, PVT_OFS_ALT, 1000.0f + c.metres);
    EXPECT_EQ(ctrl(0, id).result, 0);
    EXPECT_EQ(mpm_rdrw_count(), redraws + (c.redraw ? 1 : 0)) << "overlay " << c.overlay << ", climb " << c.metres;
  }
  v->terr.terr_allowed = v->terr.terr_on = 0;
}

// The lightning and traffic pages hide the route (route view state 3) while the fix or both
// heading and track are lost, and show it again (0) when they return, each change a new drawing;
// a navigation map keeps its route state.
TEST_F(MpmOwnMarks, TheLightningAndTrafficPagesHideTheRouteWithoutAFixOrTrack) {
  for (const uint8_t kind : {1, 3, 0}) {
    v->view_kind = kind;
    v->rte_sel[0] = 0;
    v->drawn = 1;
    const uint32_t redraws = mpm_rdrw_count();
    fix(1, 60.0f, 90.0f);   // no fix
    ctrl(0, id);
    EXPECT_EQ(v->rte_sel[0], kind ? 3 : 0) << "kind " << int(kind);
    v->drawn = 1;
    fix(PVT_THREE_D, 60.0f, 90.0f);   // a fix with a track while moving
    ctrl(0, id);
    EXPECT_EQ(v->rte_sel[0], 0) << "kind " << int(kind);
    EXPECT_GE(mpm_rdrw_count(), redraws + (kind ? 2 : 0)) << "kind " << int(kind);
  }
}

// The update check at each update of a navigation map that follows the aircraft: a small move
// only moves the shown part over the drawn picture (a new composition), leaving the picture's
// anchor band asks for a new drawing, and so does losing the fix.
TEST_F(MpmOwnMarks, TheUpdateCheckRedrawsOnlyWhenTheAircraftLeavesThePictureOrItsFixChanges) {
  v->ptr_active = 0;
  v->redraw_state = 2;
  kf::set_caller(MPM_TSK_MAIN);
  mpm_draw_views();
  kf::set_caller(MPM_TSK_CTRL);
  ASSERT_TRUE(v->drawn);
  ctrl(0, id);   // the first check sees the fix
  v->redraw_state = 2;
  kf::set_caller(MPM_TSK_MAIN);
  mpm_draw_views();
  kf::set_caller(MPM_TSK_CTRL);
  ctrl(0, id);
  const uint32_t redraws = mpm_rdrw_count();
  const uint32_t pt = v->own_pt;

  // Still: nothing to draw again.
  EXPECT_EQ(ctrl(0, id).result, 0);
  EXPECT_EQ(mpm_rdrw_count(), redraws);
  EXPECT_EQ(v->own_pt, pt);

  // About 20 pixels east (250 m at the view's scale of about 15 m a pixel, times 20).
  const double step_deg = 20.0 * v->scale / (111320.0 * std::cos(39.0 * PI / 180.0));
  kf::put_f64(pvt, PVT_OFS_LON, (-95.0 + step_deg) * PI / 180.0);
  EXPECT_EQ(ctrl(0, id).result, 0);
  EXPECT_EQ(mpm_rdrw_count(), redraws) << "the picture still holds the aircraft";
  EXPECT_NEAR(static_cast<int16_t>(v->own_pt & 0xFFFF) - static_cast<int16_t>(pt & 0xFFFF), 20, 2);
  EXPECT_EQ(v->ptr_lon, scir(-95.0 + step_deg)) << "the pointer follows the aircraft";

  // Beyond a quarter of the width from the picture's centre: a new drawing.
  const double far_deg = (v->main_w / 4 + 10) * v->scale / (111320.0 * std::cos(39.0 * PI / 180.0));
  kf::put_f64(pvt, PVT_OFS_LON, (-95.0 + far_deg) * PI / 180.0);
  EXPECT_EQ(ctrl(0, id).result, 0);
  EXPECT_EQ(mpm_rdrw_count(), redraws + 1);

  // The fix lost, then back: each a new drawing.
  kf::put_f64(pvt, PVT_OFS_LON, -95.0 * PI / 180.0);
  v->redraw_state = 2;
  kf::set_caller(MPM_TSK_MAIN);
  mpm_draw_views();
  kf::set_caller(MPM_TSK_CTRL);
  ctrl(0, id);
  const uint32_t before_loss = mpm_rdrw_count();
  fix(1, 60.0f, 90.0f);
  EXPECT_EQ(ctrl(0, id).result, 0);
  EXPECT_EQ(mpm_rdrw_count(), before_loss + 1);
}

}  // namespace

namespace {

// The lines from the aircraft to the view's target: kind 7 to the target record's position,
// kind 6 with fit kind 3 to its waypoint; no target, or a map feature without a map database,
// gives no line and no report.
TEST_F(MpmOwnMarks, TheTargetLinesFromTheAircraftEndAtTheViewsTarget) {
  uint32_t kmci = 0x3FFFF;
  adb_wpt_list list;
  uint8_t dup = 0, n = 0;
  adb_wpt_find_by_ident("KMCI", &kmci, &dup, list, &n);
  ASSERT_NE(kmci, 0x3FFFFu);
  int32_t tgt[2] = {};
  adb_wpt_get_posn_int(kmci, tgt);
  struct row {
    uint8_t line_kind, fit_kind;
    bool target;
    uint8_t ref_kind;
    uint32_t lines;
  };
  const row rows[] = {
      {7, 0, true, 0, 1}, {6, 3, true, 0, 1}, {7, 0, false, 0, 0}, {6, 3, false, 0, 0}, {7, 0, true, 2, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(::testing::Message() << "line kind " << int{r.line_kind} << ", fit kind " << int{r.fit_kind}
                                      << (r.target ? ", target" : ", no target") << ", reference kind " << int{r.ref_kind});
    kf::bytes rec(20, 0);
    rec[0] = r.ref_kind;
    utl_put_le32(rec.data() + 4, r.target ? kmci : 0x3FFFFu);
    ASSERT_EQ(ctrl(18, id, rec).result, 0);
    v->fit_kind = r.fit_kind;
    memset(v->line_rqst, 0, sizeof v->line_rqst);
    v->line_rqst[0] = r.line_kind;
    v->line_rqst[4] = 1;
    int32_t kind = 0, ends[2][4] = {};
    ASSERT_EQ(mpm_target_line_ends(v, &kind, ends), r.lines);
    EXPECT_EQ(kind, r.line_kind);
    if (r.lines) {
      EXPECT_NEAR(ends[0][0], scir(39.0), 1) << "from the aircraft";
      EXPECT_NEAR(ends[0][1], scir(-95.0), 1);
      EXPECT_EQ(ends[0][2], tgt[0]) << "to the target";
      EXPECT_EQ(ends[0][3], tgt[1]);
    }
  }
  EXPECT_TRUE(logged().empty());
  EXPECT_TRUE(fatal().empty());
}

}  // namespace
