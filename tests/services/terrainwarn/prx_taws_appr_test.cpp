// The approach areas of terrain awareness over the demo aviation database: the destination's
// table of its localizer and area-navigation approaches, the aircraft inside an area only abeam
// the final course, within the localizer's angle and above the glide path, the forward look left
// out inside an area on arrival, the approach-area log line, the table's limit of 100 records,
// and the glide-slope deviation the log lines carry.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "adb_apt.h"
#include "adb_appr.h"
#include "adb_hdr.h"
#include "adb_srch.h"
#include "adb_wpt.h"
#include "prx_taws_fixture.h"

namespace {

int32_t g_appr_cnt = -1;   // the count the airport answers, or -1 for its own

}  // namespace

// A larger airport: its approach count as set, each approach j the demo airport's j % 2.
extern "C" uint32_t __real_adb_apt_get_appr_cnt(uint32_t apt);
extern "C" uint32_t __wrap_adb_apt_get_appr_cnt(uint32_t apt) {
  return g_appr_cnt >= 0 ? static_cast<uint32_t>(g_appr_cnt) : __real_adb_apt_get_appr_cnt(apt);
}
extern "C" uint32_t __real_adb_appr_get_info(uint32_t apt, uint32_t j, adb_appr_info* out);
extern "C" uint32_t __wrap_adb_appr_get_info(uint32_t apt, uint32_t j, adb_appr_info* out) {
  return __real_adb_appr_get_info(apt, g_appr_cnt >= 0 ? j % 2 : j, out);
}
extern "C" bool __real_adb_appr_get_trans_name(uint32_t apt, uint32_t j, uint32_t k, adb_trans_rec* out);
extern "C" bool __wrap_adb_appr_get_trans_name(uint32_t apt, uint32_t j, uint32_t k, adb_trans_rec* out) {
  return __real_adb_appr_get_trans_name(apt, g_appr_cnt >= 0 ? j % 2 : j, k, out);
}

namespace {

using taws_test::g_flta;
using taws_test::TawsTask;

constexpr double DEG = M_PI / 180.0;
constexpr double PT_PER_RAD = 1073741824.0 / M_PI;

kf::bytes load(const char* path) {
  std::ifstream f(path, std::ios::binary);
  return kf::bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

uint32_t wpt(const char* ident) {
  uint32_t first = TAWS_NO_ID;
  adb_wpt_list list;
  uint8_t dup = 0, n = 0;
  adb_wpt_find_by_ident(ident, &first, &dup, list, &n);
  return first;
}

// XDM1 (39 N 95 W) has the localizer approach IL18L (final approach fix 39.0833 N, localizer
// 38.985 N, glide path 3 degrees from 39.008 N 95.003 W) and the area-navigation RN36R.
class TawsAppr : public TawsTask {
 protected:
  void SetUp() override {
    TawsTask::SetUp();
    g_appr_cnt = -1;
    kf::rgn_set(6, load(ORL_DEMO_DB));
    adb_hdr_read_dir();
    adb_hdr_read_size_tbl();
    adb_init_hdr_cache();
    start();
    s = prx_taws_state_get();
    apt = wpt("XDM1");
    ASSERT_NE(apt, TAWS_NO_ID);
    adb_rnwy_ends e{};
    ASSERT_TRUE(adb_apt_get_rnwy_ends(apt, 0, &e));
    thr_elev = e.near_elev;
    s->dest_apt = apt;
    s->dest_rnwy = adb_rnwy_make_id(apt, 0, 0);
    s->status = TAWS_STS_AVAIL;
    s->taws_lvl = 2;
    s->speed = 61.7f;
    s->vel[0] = 0;
    s->vel[1] = -61.7f;
    s->radii[0] = s->radii[1] = 6378137.0f;
    s->cycle_time = 20000;
    s->prev_time = 19000;
  }
  void TearDown() override {
    g_appr_cnt = -1;
    TawsTask::TearDown();
  }
  // The aircraft at a latitude (degrees) on 95 W shifted east by metres, a height above the
  // localizer approach's threshold.
  void at(double lat_deg, double east_m, float above_thr) {
    s->posn[0] = lat_deg * DEG;
    s->posn[1] = -95.0 * DEG + east_m / (6378137.0 * std::cos(lat_deg * DEG));
    s->gps_alt = thr_elev + above_thr;
  }
  static std::string terminal_text() {
    std::string t;
    for (const kf::sent& m : kf::sends())
      if (m.to == 29 && m.op() == 0x8022)
        t.append(reinterpret_cast<const char*>(m.data.data() + 8), strnlen(reinterpret_cast<const char*>(m.data.data() + 8), 99));
    return t;
  }

  prx_taws_state* s = nullptr;
  uint32_t apt = TAWS_NO_ID;
  float thr_elev = 0;
};

TEST_F(TawsAppr, TheDestinationsApproachesAreLoadedWithTheirFinalCoursesAndGlidePaths) {
  at(39.04, 0, 200);
  prx_taws_in_appr_area();
  ASSERT_EQ(s->appr_apt, apt);
  ASSERT_EQ(s->appr_cnt, 2u);
  const prx_taws_appr_rec& ils = s->appr[0];
  EXPECT_EQ(ils.kind, 0);
  EXPECT_EQ(ils.geom, TAWS_GEOM_NAVAID);
  EXPECT_EQ(ils.valid, 1);
  EXPECT_NEAR(ils.a[0], 39.0833 * DEG, 1e-5);      // the final approach fix
  EXPECT_NEAR(ils.b[0], 38.985 * DEG, 1e-5);       // the localizer
  EXPECT_NEAR(ils.gs_ref[0], 39.008 * DEG, 1e-5);
  EXPECT_NEAR(ils.gs_ref[1], -95.003 * DEG, 1e-5);
  EXPECT_NEAR(ils.tan_gs, std::tan(2.3 * DEG), 1e-4);
  EXPECT_FLOAT_EQ(ils.thr_elev, thr_elev);
  // No course width: the half-angle that puts 106.7 m either side at the threshold, 2.8 km from
  // the localizer (2.16 degrees, between the limits).
  EXPECT_NEAR(ils.tan_loc, 106.6813 / 2824.0, 5e-4);
  // The area-navigation approach with its final approach segment block: the geometry of area
  // navigation, the rest of the table unused.
  const prx_taws_appr_rec& area = s->appr[1];
  EXPECT_NE(area.kind, 0);
  EXPECT_EQ(area.geom, TAWS_GEOM_AREA);
  EXPECT_EQ(area.valid, 1);
  // Its block: the landing threshold 38.9896 N at 270 m with a 50 ft crossing height, the path
  // alignment point at the far end (2313 m), a course width of 105 m.
  EXPECT_NEAR(area.b[0], 38.9896 * DEG, 1e-5);
  EXPECT_FLOAT_EQ(area.gs_ref[0], area.b[0]);
  EXPECT_NEAR(area.thr_elev, 270.0 + 50 * 0.3048, 0.01);
  EXPECT_NEAR(area.tan_loc, 105.0 / (2313.0 + 305.0), 1e-4);
  EXPECT_NEAR(area.tan_gs, std::tan(2.3 * DEG), 1e-4);
  EXPECT_EQ(s->appr[2].kind, TAWS_APPR_UNUSED);
  EXPECT_FLOAT_EQ(s->appr[2].gp_ang, 1e25f);
  EXPECT_FLOAT_EQ(s->appr[2].a[0], 1.5707964f);
}

TEST_F(TawsAppr, InsideOnlyAbeamTheFinalCourseWithinTheLocalizerAngleAndAboveTheGlidePath) {
  // 3.6 km from the glide path's reference the path lies 143 m above the threshold; 6.1 km from
  // the localizer its angle leaves 231 m either side.
  const struct {
    const char* what;
    double lat, east;
    float above;
    bool inside;
  } cases[] = {
      {"on the course above the path", 39.04, 0, 200, true},
      {"100 m right of the course", 39.04, 100, 200, true},
      {"below the glide path", 39.04, 0, 100, false},
      {"500 m right of the course", 39.04, 500, 200, false},
      {"before the final approach fix", 39.10, 0, 600, false},
  };
  for (const auto& c : cases) {
    at(c.lat, c.east, c.above);
    EXPECT_EQ(prx_taws_in_appr_area(), c.inside) << c.what;
    EXPECT_EQ(rgn()[TAWS_WITHIN_ILS], c.inside ? 1 : 0) << c.what;
  }
  // A destination without approaches has no area.
  s->dest_apt = wpt("XDM2");
  ASSERT_NE(s->dest_apt, TAWS_NO_ID);
  at(39.04, 0, 200);
  EXPECT_FALSE(prx_taws_in_appr_area());
  EXPECT_EQ(s->appr_cnt, 0u);
}

TEST_F(TawsAppr, OnArrivalInsideAnAreaTheForwardLookIsLeftOutAndBelowThePathItRuns) {
  s->phase = s->prev_phase = TAWS_PH_ARRIVAL;
  s->dist_to_dest = s->dest_dist = 7000;
  s->hgt_abv_dest = s->hgt_abv_trn = 300;
  // A terrain point 40 m above the aircraft 1500 m ahead (south).
  auto point_ahead = [&] {
    prx_taws_pt& p = g_flta[0].pts[0];
    p.lat = static_cast<int32_t>((s->posn[0] - 1500.0 / 6378137.0) * PT_PER_RAD);
    p.lon = static_cast<int32_t>(s->posn[1] * PT_PER_RAD);
    p.elev = static_cast<int16_t>(s->gps_alt + 40);
    g_flta[0].cnt = 1;
  };
  at(39.04, 0, 200);
  point_ahead();
  prx_taws_alerts();
  EXPECT_EQ(rgn()[TAWS_TRN_CNT], 0) << "inside the approach area";
  EXPECT_EQ(rgn()[TAWS_WITHIN_ILS], 1);
  at(39.04, 0, 100);
  point_ahead();
  s->cycle_time += 4000;   // past the 3 s of a steady flight
  prx_taws_alerts();
  EXPECT_EQ(rgn()[TAWS_TRN_CNT], 1) << "below the glide path the point alerts";
  EXPECT_EQ(rgn()[TAWS_WITHIN_ILS], 0);
}

TEST_F(TawsAppr, TheLogHasALineForEachApproachTheAircraftIsAbeamOf) {
  s->log_enbl = 1;
  at(39.04, 0, 200);
  kf::clear_sends();
  prx_taws_in_appr_area();
  const std::string t = terminal_text();
  EXPECT_NE(t.find("\tWITHIN_ILS\twithin?\t1\tLat\t0.68"), std::string::npos) << t;
  EXPECT_NE(t.find("\tLOC Lat\t0.680417"), std::string::npos) << t;
  EXPECT_NE(t.find("\ttan GS Ang\t0.040"), std::string::npos) << t;
  // Before the final approach fix nothing is abeam: no line.
  at(39.10, 0, 600);
  kf::clear_sends();
  prx_taws_in_appr_area();
  EXPECT_EQ(terminal_text().find("WITHIN_ILS"), std::string::npos);
}

TEST_F(TawsAppr, TheTableStopsAtOneHundredRecords) {
  g_appr_cnt = 150;   // 150 approaches, all of them qualifying
  at(39.04, 0, 200);
  prx_taws_in_appr_area();
  EXPECT_EQ(s->appr_cnt, 100u);
  for (uint32_t k = 0; k < 100; ++k) EXPECT_NE(s->appr[k].kind, TAWS_APPR_UNUSED) << k;
  // The same destination keeps its table; another one loads its own.
  g_appr_cnt = -1;
  prx_taws_in_appr_area();
  EXPECT_EQ(s->appr_cnt, 100u);
  s->dest_apt = wpt("XDM2");
  prx_taws_in_appr_area();
  EXPECT_EQ(s->appr_apt, s->dest_apt);
}

TEST_F(TawsAppr, TheLogLinesCarryTheGlideSlopeDeviationOfTheReceiverThisSideSelects) {
  s->log_enbl = 1;
  at(39.04, 0, 200);
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_B, {{170, 8}, {171, 8}}), nullptr);
  kf::iop_store_pkt(kf::IOP_STORE_B, 170, {0x00, 0, 0, 0, 0x00, 0xF2, 0, 0});   // -0.5
  kf::iop_store_pkt(kf::IOP_STORE_B, 171, {0x00, 0, 0, 0, 0x00, 0x1C, 0, 0});   // 1.0
  const struct {
    uint8_t side;
    const char* vdi;
  } cases[] = {{0, "\tVDI\t0.000000"}, {1, "\tVDI\t-0.500000"}, {2, "\tVDI\t1.000000"}, {3, "\tVDI\t0.000000"}};
  for (const auto& c : cases) {
    kf::reg_set(9006, kf::bytes{c.side});
    kf::reg_set(9007, kf::bytes{c.side});
    kf::clear_sends();
    prx_taws_log_alert(TAWS_AL_EDRW);
    EXPECT_NE(terminal_text().find(c.vdi), std::string::npos) << int{c.side} << ": " << terminal_text();
  }
  // A flagged deviation reads 0.
  kf::iop_store_pkt(kf::IOP_STORE_B, 171, {0x08, 0, 0, 0, 0x00, 0x1C, 0, 0});
  kf::clear_sends();
  prx_taws_log_alert(TAWS_AL_EDRW);
  EXPECT_NE(terminal_text().find("\tVDI\t0.000000"), std::string::npos);
}

}  // namespace
