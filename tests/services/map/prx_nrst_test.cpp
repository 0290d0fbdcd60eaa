// The proximity task's nearest lists on a database adbgen makes for them (the fixture model with
// a ring of 40 airports around 39 N 95 W, VORs of the skipped types, an ILS frequency at both
// runway ends, sites of the second site table) and on the demo database: the lists against a
// plain scan of every record, the radius that follows them, the airport criteria, the one-shot
// searches and the tuned-navaid matching.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

#include "adb_apt.h"
#include "adb_freq_site.h"
#include "cdp_freq_intf.h"
#include "adb_hdr.h"
#include "adb_wpt.h"
#include "iop_nav_intf.h"
#include "map_rte_mem.h"
#include "rte_intf.h"
#include "rte_store.h"
#include "udb_wpt_rgn.h"
#include "nav_intf_rqst.h"
#include "fake_fixture.h"
#include "prx.h"
#include "prx_intf.h"
#include "prx_elev.h"
#include "prx_nrst.h"
#include "usr_set.h"
#include "pvt_intf.h"
#include "utl_bytes.h"

namespace {

constexpr double DEG = M_PI / 180;

struct cand {
  uint32_t id;
  uint32_t d2;
};

class PrxNrst : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    kf::set_caller(38);
    kf::set_msg_size(38, 36);
    pvt_intf_init();
    put_posn(39.0, -95.0);
    std::ifstream f(PRX_NRST_DB, std::ios::binary);
    if (!f.good()) GTEST_SKIP() << "no database " << PRX_NRST_DB << " (adbgen needs node)";
    load(kf::bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>()));
    prx_intf_reset_mapping();
    prx_init();
    ASSERT_NE(prx_rgn, nullptr);
    prx_on_start();
  }
  static void load(const kf::bytes& img) {
    kf::rgn_set(ADB_RGN, img);
    adb_hdr_start();
  }
  static void put_posn(double lat_deg, double lon_deg) {
    double p[2] = {lat_deg * DEG, lon_deg * DEG};
    kf::bytes b(16);
    memcpy(b.data(), p, 16);
    kf::reg_set(PVT_REG_POSN, b);
  }
  static void set_nav1(uint32_t khz) {
    kf::bytes f(4);
    utl_put_le32(f.data(), khz);
    kf::reg_set(3034, f);
  }
  static uint32_t id_of(const char* ident, uint8_t cls) {
    const uint8_t tbl = adb_cls_to_tbl(cls);
    for (uint32_t r = 0; r < adb_tbl_rec_cnt(tbl); ++r) {
      const uint32_t id = adb_tbl_idx_to_wpt(cls, r);
      if (ident_of(id) == ident) return id;
    }
    return 0x3FFFF;
  }
  static std::string ident_of(uint32_t id) {
    char out[8] = {};
    adb_wpt_get_db_ident(id, out);
    return out;
  }
  // Every record of a class, from its semicircle position, ranked as the lists rank them.
  static std::vector<cand> scan(uint8_t cls, double lat_deg, double lon_deg,
                                const std::function<bool(uint32_t)>& keep = nullptr) {
    const float lat = static_cast<float>(lat_deg * DEG), lon = static_cast<float>(lon_deg * DEG);
    const int32_t clat = static_cast<int32_t>(lat * 10430.37835047043), clon = static_cast<int32_t>(lon * 10430.37835047043);
    float k = std::cos(lat);
    std::vector<cand> v;
    const uint8_t tbl = adb_cls_to_tbl(cls);
    for (uint32_t r = 0; r < adb_tbl_rec_cnt(tbl); ++r) {
      const uint32_t id = adb_tbl_idx_to_wpt(cls, r);
      if (keep && !keep(id)) continue;
      int32_t p[2];
      adb_wpt_get_posn_int(id, p);
      const int32_t dn = static_cast<int16_t>((p[0] >> 16) - clat), de = static_cast<int16_t>((p[1] >> 16) - clon);
      const int64_t x = static_cast<int64_t>(static_cast<float>(de) * k);
      v.push_back({id, static_cast<uint32_t>(x * x + int64_t{dn} * dn)});
    }
    std::stable_sort(v.begin(), v.end(), [](const cand& a, const cand& b) { return a.d2 < b.d2; });
    return v;
  }
  // The list as built must hold the scan's nearest entries (within its bound) in their order;
  // entries of equal distance may change places.
  static void expect_list(const prx_nrst_rec& l, const std::vector<cand>& want, uint32_t bound, const char* what) {
    std::vector<cand> in;
    for (const cand& c : want)
      if (c.d2 <= bound) in.push_back(c);
    const size_t n = std::min<size_t>(in.size(), 31);
    ASSERT_EQ(l.count, static_cast<int16_t>(n)) << what;
    std::multiset<uint32_t> got_d2, want_d2;
    for (size_t i = 0; i < n; ++i) {
      const auto it = std::find_if(in.begin(), in.end(), [&](const cand& c) { return c.id == l.id[i]; });
      ASSERT_NE(it, in.end()) << what << " entry " << i;
      got_d2.insert(it->d2);
      want_d2.insert(in[i].d2);
      if (i > 0) {
        const auto prev = std::find_if(in.begin(), in.end(), [&](const cand& c) { return c.id == l.id[i - 1]; });
        EXPECT_LE(prev->d2, it->d2) << what << " entry " << i;
      }
    }
    EXPECT_EQ(got_d2, want_d2) << what;
  }
};

// The initial great-circle course from a waypoint to a position (radians, -pi..pi).
double course(uint32_t from, double lat2, double lon2) {
  double p[2];
  adb_wpt_get_posn(0, from, p);
  const double dl = lon2 - p[1];
  return std::atan2(std::sin(dl) * std::cos(lat2), std::cos(p[0]) * std::sin(lat2) - std::sin(p[0]) * std::cos(lat2) * std::cos(dl));
}

TEST_F(PrxNrst, ListsHoldTheNearestOfAPlainScanAndTheRadiusFollowsThem) {
  // All airports: more than 31 within 606 units, so only the nearest 31 stay and the radius
  // shrinks to just past the 31st.
  prx_nrst_build_list(5);
  const auto all = scan(ADB_CLS_APT, 39.0, -95.0);
  ASSERT_GT(all.size(), 31u);
  ASSERT_LE(all[31].d2, 606u * 606u);
  expect_list(prx_rgn->nrst_list[5], all, 606 * 606, "list 5");
  const uint32_t d31 = all[30].d2;
  EXPECT_EQ(prx_rgn->nrst_list[5].radius, static_cast<int16_t>(static_cast<int32_t>(std::sqrt(double(d31))) + 1));

  // Intersections within 60 units, NDBs: fewer than 31, the radius grows by 91 to at most 606.
  prx_rgn->nrst_list[1].radius = 60;
  prx_nrst_build_list(1);
  expect_list(prx_rgn->nrst_list[1], scan(ADB_CLS_INT, 39.0, -95.0), 60 * 60, "list 1");
  ASSERT_LT(prx_rgn->nrst_list[1].count, 31);
  EXPECT_EQ(prx_rgn->nrst_list[1].radius, 61 + 91);
  prx_nrst_build_list(2);
  expect_list(prx_rgn->nrst_list[2], scan(ADB_CLS_NDB, 39.0, -95.0), 606 * 606, "list 2");
  EXPECT_EQ(prx_rgn->nrst_list[2].radius, 606);
  // An empty search leaves the list empty with a grown radius.
  prx_rgn->nrst_list[2].radius = 1;
  put_posn(-30.0, 20.0);
  prx_tick();
  prx_nrst_build_list(2);
  EXPECT_EQ(prx_rgn->nrst_list[2].count, 0);
  EXPECT_EQ(prx_rgn->nrst_list[2].radius, 2 + 91);
}

TEST_F(PrxNrst, TheUserWaypointListTakesTheUserDatabasesWaypoints) {
  // Five user waypoints north of 39 N 95 W at 10, 40, 80, 150 and 400 NM (about 1 unit per 0.33
  // NM); the last is beyond the 606-unit radius.
  auto scir = [](double deg) { return static_cast<int32_t>(std::lround(deg / 180.0 * 2147483648.0)); };
  udb_intf_reset_mapping();
  std::vector<udbr::wpt> w;
  const double nm[5] = {80, 10, 400, 150, 40};
  for (uint32_t i = 0; i < 5; ++i)
    w.push_back(udbr::at(i, ("USR" + std::to_string(i)).c_str(), scir(39.0 + nm[i] / 60.0), scir(-95.0)));
  udbr::build(w);
  prx_nrst_build_list(4);
  const prx_nrst_rec& l = prx_rgn->nrst_list[4];
  ASSERT_EQ(l.count, 4);
  EXPECT_EQ(std::vector<uint32_t>(l.id, l.id + 4), (std::vector<uint32_t>{1, 4, 0, 3}));
  EXPECT_EQ(l.radius, 606);
  // Removed by request 0x8009: the later entries move up, the radius back to 606.
  prx_rgn->nrst_list[4].radius = 300;
  uint8_t m[36] = {};
  utl_put_le16(m, 0x8009);
  utl_put_le32(m + 4, 4);
  prx_serve(m, 8, 9, false);
  EXPECT_EQ(std::vector<uint32_t>(l.id, l.id + 3), (std::vector<uint32_t>{1, 0, 3}));
  EXPECT_EQ(l.radius, 606);
  udb_intf_reset_mapping();
}

TEST_F(PrxNrst, VorListsSkipTheirClassesAndClassSixIsNeverFound) {
  const uint32_t xva = id_of("XVA", 3), xvb = id_of("XVB", 3), xvc = id_of("XVC", 3), xvd = id_of("XVD", 3);
  ASSERT_NE(xvc, 0x3FFFFu);
  auto vor_type = [](uint32_t id) {
    uint8_t c[4];
    adb_vor_get_cls(id, c);
    return c[1];
  };
  prx_nrst_build_list(3);
  expect_list(prx_rgn->nrst_list[3],
              scan(ADB_CLS_VOR, 39.0, -95.0, [&](uint32_t id) { return vor_type(id) != 2 && vor_type(id) != 3 && vor_type(id) != 6; }),
              606 * 606, "list 3");
  const prx_nrst_rec& l = prx_rgn->nrst_list[3];
  EXPECT_NE(std::find(l.id, l.id + l.count, xva), l.id + l.count);

  const float here[2] = {static_cast<float>(39.0 * DEG), static_cast<float>(-95.0 * DEG)};
  uint32_t ids[25];
  const struct {
    uint32_t kind;
    bool b, c, d;
  } cases[] = {{3, false, false, false}, {10, true, false, true}};
  for (const auto& k : cases) {
    const uint32_t n = prx_find_nrst(k.kind, here[0], here[1], 1e6f, 0, ids);
    auto has = [&](uint32_t id) { return std::find(ids, ids + n, id) != ids + n; };
    EXPECT_TRUE(has(xva)) << k.kind;
    EXPECT_EQ(has(xvb), k.b) << k.kind;
    EXPECT_FALSE(has(xvc)) << k.kind;
    EXPECT_EQ(has(xvd), k.d) << k.kind;
  }
  // The nearest VOR to a waypoint: XVC lies nearest to XR00's centre but is never taken.
  EXPECT_EQ(prx_find_nrst_vor(id_of("XDM1", 0)), id_of("DMV", 3));
  EXPECT_EQ(prx_find_nrst_vor(0x3FFFF), 0x3FFFFu);
}

TEST_F(PrxNrst, OneShotSearchesTakeTheRadiusAndTheSizeClass) {
  uint32_t ids[25];
  const float lat = static_cast<float>(39.0 * DEG), lon = static_cast<float>(-95.0 * DEG);
  // 60 NM: trunc(111120 x 0.00163533) = 181 units.
  const uint32_t n = prx_find_nrst(0, lat, lon, 111120.f, 0, ids);
  const auto want = scan(ADB_CLS_APT, 39.0, -95.0);
  size_t in = 0;
  while (in < want.size() && want[in].d2 <= 181u * 181u) ++in;
  EXPECT_EQ(n, std::min<size_t>(in, 25));
  for (uint32_t i = 0; i < n; ++i) EXPECT_EQ(ids[i] == 0x3FFFF, false);
  for (uint32_t i = n; i < 25; ++i) EXPECT_EQ(ids[i], 0x3FFFFu);
  // 200 NM or more: the whole bound, at most 25.
  EXPECT_EQ(prx_find_nrst(0, lat, lon, 370380.96875f, 0, ids), 25u);
  // Size class 1 leaves out the 2000 ft and 4000 ft strips of the ring.
  const uint32_t big = prx_find_nrst(0, lat, lon, 1e7f, 1, ids);
  for (uint32_t i = 0; i < big; ++i) EXPECT_NE(ident_of(ids[i]).substr(0, 2), "XR") << ident_of(ids[i]);
  // Kinds above 4 other than 10 find nothing.
  EXPECT_EQ(prx_find_nrst(7, lat, lon, 1e6f, 0, ids), 0u);
}

TEST_F(PrxNrst, TheAirportCriteriaSelectList0) {
  auto turf = [](uint32_t id) { return ident_of(id).substr(0, 2) == "XR" && (std::stoi(ident_of(id).substr(2)) % 5) == 4; };
  prx_nrst_build_list(0);
  const prx_nrst_rec& l = prx_rgn->nrst_list[0];
  EXPECT_EQ(prx_rgn->apt_list_ready, 1);
  bool any_turf = false;
  for (int i = 0; i < l.count; ++i) any_turf |= turf(l.id[i]);
  EXPECT_TRUE(any_turf);   // the default criteria take every surface

  // Hard surfaces of 1300 m or more: no turf strip and no 4000 ft strip of the ring.
  uint8_t m[36] = {};
  utl_put_le16(m, 0x8006);
  m[4] = 0;
  const float len = 1300.f;
  memcpy(m + 8, &len, 4);
  prx_serve(m, 12, 9, false);
  EXPECT_EQ(l.count, 0);
  prx_nrst_build_list(0);
  ASSERT_GT(l.count, 0);
  for (int i = 0; i < l.count; ++i) EXPECT_NE(ident_of(l.id[i]).substr(0, 2), "XR") << ident_of(l.id[i]);
  // Hard surfaces of any length: the asphalt strips, not the turf ones.
  m[4] = 0;
  const float zero = 0.f;
  memcpy(m + 8, &zero, 4);
  prx_serve(m, 12, 9, false);
  prx_nrst_build_list(0);
  bool asphalt = false;
  for (int i = 0; i < l.count; ++i) {
    EXPECT_FALSE(turf(l.id[i])) << ident_of(l.id[i]);
    asphalt |= ident_of(l.id[i]).substr(0, 2) == "XR";
  }
  EXPECT_TRUE(asphalt);
}

TEST_F(PrxNrst, ACriteriaNoticeEmptiesList0AndTheNinthTickRefillsIt) {
  for (int i = 0; i < 12; ++i) prx_tick();
  ASSERT_GT(prx_rgn->nrst_list[0].count, 0);
  uint8_t m[36] = {};
  utl_put_le32(m + 4, 3026);
  prx_serve(m, 8, 9, false);
  EXPECT_EQ(prx_rgn->nrst_list[0].count, 0);
  EXPECT_EQ(prx_rgn->nrst_list[0].radius, 606);
  for (int i = 1; i <= 8; ++i) {
    prx_tick();
    EXPECT_EQ(prx_rgn->nrst_list[0].count, 0) << "tick " << i;
  }
  prx_tick();
  EXPECT_EQ(prx_rgn->nrst_list[0].count, 31);
}

TEST_F(PrxNrst, TheSecondSiteListTakesTheNearestSites) {
  put_posn(39.0, -95.05);   // nearer the western of the two sites 0.5 degrees either side
  prx_tick();
  prx_nrst_build_comm_list();
  const auto& s = prx_rgn->comm_site_nrst;
  // Sites within 606 units: all but the one at 45 N.
  std::vector<std::pair<uint32_t, int16_t>> want;
  const int32_t clat = static_cast<int32_t>(prx_rgn->posn[0] * 10430.37835047043);
  const int32_t clon = static_cast<int32_t>(prx_rgn->posn[1] * 10430.37835047043);
  for (int16_t i = 0; i < 64; ++i) {
    int16_t la, lo;
    if (!adb_freq_site2_get_posn(static_cast<uint32_t>(i), &la, &lo)) break;
    const uint32_t d = posn16_dst2(clat, clon, la, lo, prx_rgn->cos_lat);
    if (d <= 606u * 606u) want.push_back({d, i});
  }
  std::stable_sort(want.begin(), want.end());
  ASSERT_GE(want.size(), 3u);
  ASSERT_EQ(s.count, static_cast<int16_t>(std::min<size_t>(want.size(), 7)));
  for (int i = 0; i < s.count; ++i) EXPECT_EQ(s.site[i], want[i].second) << i;
  EXPECT_EQ(s.radius, 606);
  // The client's re-sort keeps the order of a sorted list and mends a reversed one.
  int16_t rev[7];
  for (int i = 0; i < s.count; ++i) rev[i] = s.site[s.count - 1 - i];
  prx_intf_sort_sites(static_cast<uint32_t>(s.count), rev);
  for (int i = 0; i < s.count; ++i) EXPECT_EQ(rev[i], s.site[i]) << i;
}

TEST_F(PrxNrst, AnIlsFrequencyOfBothRunwayEndsTakesTheFartherLocalizer) {
  // South of the runway: INTH (38.29 N) is the nearer antenna, ISTH (38.41 N) the farther one.
  put_posn(38.1, -96.0);
  prx_tick();
  set_nav1(109500);
  for (int i = 0; i < 3; ++i) prx_tick();
  EXPECT_EQ(prx_rgn->tuned_navaid[0].freq, 109500u);
  const prx_navaid_rec& n = prx_rgn->tuned_navaid[0];
  EXPECT_EQ(n.freq_chg, 0);
  EXPECT_STREQ(n.ident, "ISTH");
  EXPECT_EQ(n.apt_id, id_of("XILS", 0));
  EXPECT_EQ(n.nav_idx, 1);
  EXPECT_NEAR(n.posn[0], 38.41 * DEG, 1e-5);
  EXPECT_EQ(n.has_gs, 0);
  EXPECT_EQ(n.appr_idx, 255);   // no approach uses it
  // North of it the other one.
  put_posn(38.6, -96.0);
  set_nav1(110300);
  prx_tick();
  set_nav1(109500);
  for (int i = 0; i < 3; ++i) prx_tick();
  EXPECT_STREQ(prx_rgn->tuned_navaid[0].ident, "INTH");
  EXPECT_EQ(prx_rgn->tuned_navaid[0].has_gs, 1);
  EXPECT_EQ(prx_rgn->tuned_navaid[0].appr_idx, 0);   // the airport's approach of kind 2 on it
  // Its course: from the approach's fix of role 2 (XVA) to the station.
  EXPECT_NEAR(prx_rgn->tuned_navaid[0].crs, course(id_of("XVA", 3), 38.29 * DEG, -96.0 * DEG), 0.01);
}

TEST_F(PrxNrst, TheLoadedApproachPicksItsLocalizerOfTheFrequency) {
  // South of the runway the farther antenna is ISTH; route 0's loaded approach 0 of XILS uses
  // INTH, and NAV 1's receiver reports the approach's frequency.
  udb_intf_reset_mapping();
  rte_store st;
  uint8_t* r = st.route(0, {id_of("XILS", 0)});
  kf::put_u32(r, RTE_REC_APPR_APT, id_of("XILS", 0));
  r[RTE_REC_APPR_IDX] = 0;
  uint32_t appr_freq = 0;
  udb_rte_appr_nav_freq(0, &appr_freq);
  ASSERT_EQ(appr_freq, 109500u);
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_B, {{176, 20}, {183, 20}}), nullptr);
  kf::bytes vlc(20, 0);
  utl_put_le32(vlc.data() + 4, 109500);
  kf::iop_store_pkt(kf::IOP_STORE_B, 176, vlc);
  uint32_t tuned = 0;
  ASSERT_TRUE(iop_nav_get_radio_freq(2, &tuned));
  put_posn(38.1, -96.0);
  prx_tick();
  set_nav1(109500);
  for (int i = 0; i < 3; ++i) prx_tick();
  EXPECT_STREQ(prx_rgn->tuned_navaid[0].ident, "INTH");
  EXPECT_EQ(prx_rgn->tuned_navaid[0].appr_idx, 0);
  EXPECT_NEAR(prx_rgn->tuned_navaid[0].crs, course(id_of("XVA", 3), 38.29 * DEG, -96.0 * DEG), 0.01);
  // The receiver tuned elsewhere: the farther one again.
  utl_put_le32(vlc.data() + 4, 110300);
  kf::iop_store_pkt(kf::IOP_STORE_B, 176, vlc);
  set_nav1(110300);
  prx_tick();
  set_nav1(109500);
  for (int i = 0; i < 3; ++i) prx_tick();
  EXPECT_STREQ(prx_rgn->tuned_navaid[0].ident, "ISTH");
  udb_intf_reset_mapping();
}

TEST_F(PrxNrst, ATunedVorUsedByTheLoadedVorApproachIsMarkedAndUnmarked) {
  udb_intf_reset_mapping();
  rte_store st;
  const uint32_t xils = id_of("XILS", 0), xva = id_of("XVA", 3);
  uint8_t* r = st.route(0, {xils});
  kf::put_u32(r, RTE_REC_APPR_APT, xils);
  r[RTE_REC_APPR_IDX] = 1;   // VOR18, kind 8, on XVA
  set_nav1(111000);          // XVA: 108000 + 50 x 60 kHz
  for (int i = 0; i < 3; ++i) prx_tick();
  const prx_navaid_rec& n = prx_rgn->tuned_navaid[0];
  ASSERT_EQ(n.wpt_id, xva);
  EXPECT_EQ(n.in_appr, 1);
  EXPECT_EQ(n.appr_idx, 1);
  EXPECT_EQ(n.apt_id, xils);
  // The approach leg: from DEMOA (role 2) to XVA (role 3).
  double v[2];
  adb_wpt_get_posn(0, xva, v);
  EXPECT_NEAR(n.appr_crs, course(id_of("DEMOA", 1), v[0], v[1]), 0.01);
  // Another approach loaded (the ILS, kind 2): unmarked, the approach's airport kept.
  r[RTE_REC_APPR_IDX] = 0;
  prx_tick();
  EXPECT_EQ(n.in_appr, 0);
  EXPECT_EQ(n.apt_id, xils);
  // Marked again with the VOR approach; then none loaded: airport, course and index forgotten.
  r[RTE_REC_APPR_IDX] = 1;
  prx_tick();
  EXPECT_EQ(n.in_appr, 1);
  r[RTE_REC_APPR_IDX] = 255;
  kf::put_u32(r, RTE_REC_APPR_APT, 0x3FFFF);
  prx_tick();
  EXPECT_EQ(n.in_appr, 0);
  EXPECT_EQ(n.apt_id, 0x3FFFFu);
  EXPECT_EQ(n.appr_crs, PRX_TWO_PI);
  EXPECT_EQ(n.appr_idx, 255);
  EXPECT_EQ(n.wpt_id, xva);
  udb_intf_reset_mapping();
}

TEST_F(PrxNrst, ANav1ChangeResetsRecord0AtOnceAndShowsItsStationWithinEightTicks) {
  for (int i = 0; i < 10; ++i) prx_tick();
  // DMV: 108000 + 50 x 116 kHz.
  set_nav1(113800);
  prx_tick();
  EXPECT_EQ(prx_rgn->tuned_navaid[0].freq_chg, 1);
  EXPECT_EQ(prx_rgn->tuned_navaid[0].wpt_id, 0x3FFFFu);
  int ticks = 0;
  while (prx_rgn->tuned_navaid[0].wpt_id == 0x3FFFF && ticks < 8) prx_tick(), ++ticks;
  EXPECT_LE(ticks, 8);
  const prx_navaid_rec& n = prx_rgn->tuned_navaid[0];
  EXPECT_EQ(n.wpt_id, id_of("DMV", 3));
  EXPECT_STREQ(n.ident, "DMV");
  EXPECT_EQ(n.freq_chg, 0);
  EXPECT_EQ(n.nav_idx, 255);
  EXPECT_EQ(n.apt_id, 0x3FFFFu);
  EXPECT_EQ(n.appr_crs, PRX_TWO_PI);
  EXPECT_NEAR(n.posn[0], 39.2 * DEG, 1e-5);
  // Record 1 kept its reset frequency search: nothing found, no longer pending.
  EXPECT_EQ(prx_rgn->tuned_navaid[1].wpt_id, 0x3FFFFu);
}

TEST_F(PrxNrst, TheFirstTickBuildsList5AndEveryListIsSortedByDistance) {
  prx_tick();
  const prx_nrst_rec& l = prx_rgn->nrst_list[5];
  ASSERT_EQ(l.count, 31);
  double prev = -1;
  for (int i = 0; i < l.count; ++i) {
    double p[2];
    adb_wpt_get_posn(0, l.id[i], p);
    const double d = std::acos(std::sin(39 * DEG) * std::sin(p[0]) + std::cos(39 * DEG) * std::cos(p[0]) * std::cos(p[1] + 95 * DEG));
    EXPECT_GE(d, prev - 1e-7) << i;
    prev = d;
  }
}

// The demo database: list 5 around 39 N 95 W against the plain scan.
TEST_F(PrxNrst, TheDemoDatabasesNearestAirports) {
  std::ifstream f(ORL_DEMO_DB, std::ios::binary);
  ASSERT_TRUE(f.good());
  load(kf::bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>()));
  prx_nrst_build_list(5);
  expect_list(prx_rgn->nrst_list[5], scan(ADB_CLS_APT, 39.0, -95.0), 606 * 606, "demo list 5");
  prx_nrst_build_list(3);
  EXPECT_GT(prx_rgn->nrst_list[3].count, 0);
}

// The demo database's two control centres share the line of 39 N: the northern one (with a notch
// cut into its northern edge at 95 W) holds the site at 39.5 N, the southern one the site at
// 38.5 N. A position inside a centre's area lists that centre's site, one in the notch or outside
// both areas lists none; the twelfth countdown of the cycle builds the list.
TEST_F(PrxNrst, TheControlCentreListTakesTheSitesOfTheCentresHoldingThePosition) {
  std::ifstream f(ORL_DEMO_DB, std::ios::binary);
  ASSERT_TRUE(f.good());
  load(kf::bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>()));
  int16_t la, lo;
  ASSERT_TRUE(adb_freq_site_get_posn(1, &la, &lo));
  ASSERT_LT(la, static_cast<int16_t>(39.0 / 180.0 * 32768));   // site 1 is the southern one
  const struct {
    double lat, lon;
    int16_t count, ctr, site;
  } cases[] = {
      {40.0, -96.0, 1, 0, 0},    // the northern centre
      {39.0, -95.0, 1, 0, 0},    // its southern edge belongs to it
      {37.0, -93.0, 1, 1, 1},    // the southern centre
      {42.9, -95.0, 0, -1, -1},  // in the northern centre's box, but in the notch of its boundary
      {45.0, -95.0, 0, -1, -1},  // north of both
      {37.0, -90.5, 0, -1, -1},  // east of both
  };
  for (const auto& k : cases) {
    put_posn(k.lat, k.lon);
    prx_tick();
    prx_nrst_build_acc_list();
    const auto& a = prx_rgn->acc_site_nrst;
    EXPECT_EQ(a.count, k.count) << k.lat << " " << k.lon;
    EXPECT_EQ(a.ctr[0], k.ctr) << k.lat << " " << k.lon;
    EXPECT_EQ(a.site[0], k.site) << k.lat << " " << k.lon;
    // The client hands the list over as the nearest-frequency page reads it.
    prx_sites out;
    prx_intf_get_nrst_sites(&out);
    EXPECT_EQ(out.count, k.count);
    if (k.count) {
      EXPECT_EQ(out.value[0], k.ctr);
    }
  }
  // The cycle: the list stays empty until the tick of countdown 12 (the 49th after the start).
  put_posn(40.0, -96.0);
  prx_on_start();
  prx_rgn->acc_site_nrst.count = 0;
  int ticks = 0;
  while (prx_rgn->acc_site_nrst.count == 0 && ticks < 120) {
    prx_tick();
    ++ticks;
  }
  EXPECT_EQ(ticks, 49);
  EXPECT_EQ(prx_state()->countdown, 12);
}

}  // namespace

namespace {

// The proximity client's requests answered by the task's own request handling: the kernel
// double hands each request to prx_serve and returns the task's reply.
class PrxClnt : public PrxNrst {
 protected:
  void SetUp() override {
    PrxNrst::SetUp();
    if (IsSkipped()) return;
    kf::set_replier(38, [](const kf::bytes& rq, tsk_reply_type* rp) -> uint32_t {
      const size_t before = kf::replies().size();
      prx_serve(rq.data(), static_cast<uint32_t>(rq.size()), 9, true);
      if (kf::replies().size() == before) return 16;   // no reply: the sender times out
      const kf::reply_rec& r = kf::replies().back();
      const uint32_t n = static_cast<uint32_t>(r.data.size()) < rp->size ? static_cast<uint32_t>(r.data.size()) : rp->size;
      if (rp->buf && n) memcpy(rp->buf, r.data.data(), n);
      rp->size = n;
      rp->result = r.result;
      return 0;
    });
    prx_intf_reset_mapping();
  }
  void TearDown() override {
    kf::set_replier(38, nullptr);
    prx_intf_reset_mapping();
    PrxNrst::TearDown();
  }
};

TEST_F(PrxClnt, NearestSearchesAndPathElevationsComeFromTheTask) {
  const float here[2] = {static_cast<float>(39.0 * DEG), static_cast<float>(-95.0 * DEG)};
  prx_nrst_list l{};
  prx_intf_find_nrst(10, here, 1e6f, 0, &l);
  uint32_t ids[25];
  const uint32_t n = prx_find_nrst(10, here[0], here[1], 1e6f, 0, ids);
  ASSERT_GT(n, 0u);
  ASSERT_EQ(l.count, static_cast<int32_t>(n));
  for (uint32_t i = 0; i < n; ++i) EXPECT_EQ(l.id[i], ids[i]) << i;
  EXPECT_EQ(std::find(l.id, l.id + l.count, id_of("XVC", 3)), l.id + l.count);   // class 6

  uint32_t vor = 0;
  prx_intf_find_nrst_vor(id_of("XDM1", 0), &vor);
  EXPECT_EQ(vor, id_of("DMV", 3));

  // The path elevation: metres with the found flag as the reply's result, from the height grid of
  // the fixture model (38 and 39 N, 120 to 91 W).
  const double a[2] = {38.5 * DEG, -95.5 * DEG}, b[2] = {38.5 * DEG, -94.5 * DEG};
  float m = 0;
  const uint8_t found = prx_intf_get_path_alt(a, b, &m);
  float want = 0;
  ASSERT_TRUE(prx_elev_on_path(a, b, &want));
  EXPECT_EQ(found, 1);
  EXPECT_FLOAT_EQ(m, want);
  const double far[2] = {10 * DEG, 10 * DEG};
  EXPECT_EQ(prx_intf_get_path_alt(far, b, &m), 0);
}

}  // namespace
