// The proximity client on a written region and a small aviation database:
// nearest lists as stored and sorted by distance with the 200 NM cut, the ids and values at the
// end of the region, the reference value's default, airspace alerts counted down from their base
// time, frequency sources and communication sites, the two searches with a reply and their
// failures, the settings messages with their range checks (these three against the proximity task
// itself), and semaphore 42 taken elsewhere.
#include "prx_intf.h"

#include <cmath>
#include <cstring>

#include "adb_apt_img.h"
#include "adb_apt.h"
#include "adb_hdr.h"
#include "adb_wpt.h"
#include "clients_fixture.h"
#include "nav_geo.h"
#include "adb_wpt_img.h"
#include "prx.h"
#include "prx_rgn_writer.h"
#include "prx_task_run.h"
#include "pvt_intf.h"
#include "utl_bytes.h"

namespace {

using adbt::vec;

constexpr double D2R = M_PI / 180.0;
constexpr double LAT0 = 39.0, LON0 = -95.0;

// Degrees to semicircles on the record's 128-semicircle grid.
int32_t scir(double deg) { return static_cast<int32_t>(std::lround(deg / 180.0 * 2147483648.0 / 128.0)) * 128; }

class PrxIntf : public ClientsTest {
 protected:
  stand_in::prx_rgn prx;
  adbt::apt_db d;
  uint8_t* pvt = nullptr;

  void SetUp() override {
    ClientsTest::SetUp();
    prx_intf_reset_mapping();
    pvt_intf_init();
    prx.install();
    prx.set_list_posn(static_cast<float>(LAT0 * D2R), static_cast<float>(LON0 * D2R));
    pvt = kf::pvt_build_region();
    kf::put_u16(pvt, PVT_OFS_FIX, PVT_THREE_D);
  }
  void TearDown() override {
    prx_intf_reset_mapping();
    ClientsTest::TearDown();
  }
  void start_db() {
    kf::rgn_set(ADB_RGN, d.done());
    adb_init_hdr_cache();
    adb_hdr_start();
  }
  // An airport dlat degrees north of the list position.
  uint32_t apt_north(double dlat) { return d.airport(scir(LAT0 + dlat), scir(LON0)); }
  // Makes the region unreachable: its store is gone.
  void drop_region() {
    memset(prx.rgn, 0, PRX_INTF_SIZE);
    prx_intf_reset_mapping();
    std::string host = kf::host_path(PRX_INTF_PATH);
    std::remove(host.c_str());
  }
  std::vector<kf::sent> msgs_to_prx() const {
    std::vector<kf::sent> v;
    for (const kf::sent& s : kf::sends())
      if (s.to == PRX_TSK && s.kind == kf::sent::MSG) v.push_back(s);
    return v;
  }
};

TEST_F(PrxIntf, FirstIdOfAListAndItsDefaults) {
  prx.set_list(0, {1005, 1001});
  prx.set_list(5, {1009});
  EXPECT_EQ(prx_intf_get_nrst_wpt(0), 1005u);
  EXPECT_EQ(prx_intf_get_nrst_wpt(5), 1009u);
  EXPECT_EQ(prx_intf_get_nrst_wpt(3), PRX_NO_WPT);   // empty list
  EXPECT_EQ(kf::smphr_holder(PRX_SMPHR), -1);

  // There are six lists: class 6 (past them, the list position) is not read, not even the semaphore.
  const size_t rsv = kf::smphr_reserves().size();
  EXPECT_EQ(prx_intf_get_nrst_wpt(6), PRX_NO_WPT);
  EXPECT_EQ(prx_intf_get_nrst_wpt(0xFFFFFFFF), PRX_NO_WPT);
  EXPECT_EQ(kf::smphr_reserves().size(), rsv);
  ASSERT_FALSE(kf::smphr_reserves().empty());
  EXPECT_EQ(kf::smphr_reserves().back().n, 42u);
  EXPECT_EQ(kf::smphr_reserves().back().timeout, 60000);

  // An airport list emptied once it was built (a change of the airport criteria) stays empty.
  prx.set_list(0, {});
  EXPECT_EQ(prx_intf_get_nrst_wpt(0), 1009u);   // not built since the start: all airports
  prx.rgn[196] = 1;
  EXPECT_EQ(prx_intf_get_nrst_wpt(0), PRX_NO_WPT);

  drop_region();
  EXPECT_EQ(prx_intf_get_nrst_wpt(0), PRX_NO_WPT);
}

TEST_F(PrxIntf, ListAsStoredNeedsAFix) {
  prx.set_list(4, {7, 3, 900});
  prx_nrst_list l;
  prx_intf_get_nrst_list(4, &l);
  ASSERT_EQ(l.count, 3);
  EXPECT_EQ(l.id[0], 7u);
  EXPECT_EQ(l.id[2], 900u);
  for (int i = 3; i < 25; ++i) EXPECT_EQ(l.id[i], PRX_NO_WPT) << i;

  // A count beyond 25 in the region gives 25.
  kf::put_u16(prx.rgn, PRX_OFS_LISTS + 4 * PRX_LIST_STRIDE, 40);
  prx_intf_get_nrst_list(4, &l);
  EXPECT_EQ(l.count, 25);

  for (uint16_t fix : {0, 1}) {
    kf::put_u16(pvt, PVT_OFS_FIX, fix);
    prx_intf_get_nrst_list(4, &l);
    EXPECT_EQ(l.count, 0) << fix;
    EXPECT_EQ(l.id[0], PRX_NO_WPT) << fix;
  }
  kf::put_u16(pvt, PVT_OFS_FIX, PVT_TWO_D);
  prx_intf_get_nrst_list(6, &l);
  EXPECT_EQ(l.count, 0);
}

TEST_F(PrxIntf, DistancesSortedAndCutAt200NauticalMiles) {
  // 370380.96875 m lie between 3.32 and 3.36 degrees of latitude here.
  const uint32_t a4 = apt_north(4.0), a1 = apt_north(1.0), a05 = apt_north(0.5), a332 = apt_north(3.32),
                 a336 = apt_north(3.36), a2 = apt_north(2.0);
  start_db();
  prx.set_list(0, {a4, a1, a336, a05, a332, a2});

  prx_nrst_list l;
  float dist[25], crs[25];
  prx_intf_get_nrst_dst(0, &l, dist, crs);
  ASSERT_EQ(l.count, 4);
  const uint32_t want[] = {a05, a1, a2, a332};
  const double deg[] = {0.5, 1.0, 2.0, 3.32};
  const double from[2] = {static_cast<float>(LAT0 * D2R), static_cast<float>(LON0 * D2R)};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(l.id[i], want[i]) << i;
    double to[2];
    adb_wpt_get_posn(0, want[i], to);
    float gd, gc;
    NAV_geodesic(from, to, NAV_hdg_ref(), &gd, &gc);
    EXPECT_FLOAT_EQ(dist[i], gd) << i;
    EXPECT_NEAR(dist[i], deg[i] * 111030.0, 600.0 * deg[i]) << i;
    EXPECT_FLOAT_EQ(crs[i], gc) << i;
  }
  EXPECT_LT(dist[3], PRX_NO_LIMIT_M);
  for (int i = 4; i < 25; ++i) {
    EXPECT_EQ(l.id[i], PRX_NO_WPT) << i;
    EXPECT_EQ(dist[i], 1e25f) << i;
    EXPECT_EQ(crs[i], 1e25f) << i;
  }

  kf::put_u16(pvt, PVT_OFS_FIX, PVT_NO_SOLN);
  prx_intf_get_nrst_dst(0, &l, dist, crs);
  EXPECT_EQ(l.count, 0);
  EXPECT_EQ(l.id[0], PRX_NO_WPT);
  EXPECT_EQ(dist[0], 1e25f);
}

TEST_F(PrxIntf, SortByDistanceFromTheListPosition) {
  const uint32_t a3 = apt_north(3.0), a1 = apt_north(1.0), s2 = apt_north(-2.0);
  start_db();
  uint32_t ids[] = {a3, s2, a1};
  prx_intf_sort_by_dst(3, ids);
  EXPECT_EQ(ids[0], a1);
  EXPECT_EQ(ids[1], s2);
  EXPECT_EQ(ids[2], a3);

  // Without a valid list position the sort measures from latitude pi/2: the northernmost first.
  prx.set_list_posn(NAN, 0.0f);
  uint32_t again[] = {s2, a1, a3};
  prx_intf_sort_by_dst(3, again);
  EXPECT_EQ(again[0], a3);
  EXPECT_EQ(again[1], a1);
  EXPECT_EQ(again[2], s2);
  EXPECT_TRUE(fatal().empty());
}

TEST_F(PrxIntf, SortOfMoreThan31IdsIsAFaultAndSorts31) {
  std::vector<uint32_t> ids;
  for (int i = 0; i < 32; ++i) ids.push_back(apt_north(5.0 - 0.1 * i));   // farthest first
  start_db();
  std::vector<uint32_t> got = ids;
  prx_intf_sort_by_dst(32, got.data());
  EXPECT_EQ(fatal(), std::vector<std::string>{"prx_intf 793"});
  for (int i = 0; i < 31; ++i) EXPECT_EQ(got[i], ids[30 - i]) << i;
  EXPECT_EQ(got[31], ids[31]);   // past the 31 sorted
}

TEST_F(PrxIntf, SortWithoutTheRegionEmptiesTheIds) {
  drop_region();
  uint32_t ids[] = {1000, 1001};
  prx_intf_sort_by_dst(2, ids);
  EXPECT_EQ(ids[0], PRX_NO_WPT);
  EXPECT_EQ(ids[1], PRX_NO_WPT);
}

TEST_F(PrxIntf, IdsAndValuesWithTheirCounts) {
  prx.set_ids({1001, PRX_NO_WPT, 5});
  prx.set_p(7, -1, -2, 0);
  prx_nrst_ids ids;
  prx_p_vals p;
  prx_intf_get_nrst_ids(&ids, &p);
  EXPECT_EQ(ids.count, 2);
  EXPECT_EQ(ids.id[0], 1001u);
  EXPECT_EQ(ids.id[1], PRX_NO_WPT);
  EXPECT_EQ(ids.id[2], 5u);
  EXPECT_EQ(p.count, 3);
  EXPECT_EQ(p.p[2], -2);

  drop_region();
  prx_intf_get_nrst_ids(&ids, &p);
  EXPECT_EQ(ids.count, 0);
  EXPECT_EQ(ids.id[0], PRX_NO_WPT);
  EXPECT_EQ(p.count, 0);
  EXPECT_EQ(p.p[0], -1);
}

TEST_F(PrxIntf, ReferenceValueOutOfRangeGives60_96) {
  const struct {
    float stored, want;
  } cases[] = {{-1.0f, 60.96f}, {NAN, 60.96f}, {INFINITY, 60.96f}, {10000.5f, 60.96f},
               {0.0f, 0.0f},    {10000.0f, 10000.0f}, {152.4f, 152.4f}};
  const uint8_t cfg[8] = {1, 0, 2, 0, 1, 1, 0, 2};
  for (const auto& c : cases) {
    prx.set_ref(cfg, c.stored);
    uint8_t got[8];
    float v;
    prx_intf_get_ref(got, &v);
    EXPECT_EQ(v, c.want) << c.stored;
    EXPECT_EQ(memcmp(got, cfg, 8), 0);
  }
  drop_region();
  uint8_t got[8] = {9, 9, 9, 9, 9, 9, 9, 9};
  float v = 0;
  prx_intf_get_ref(got, &v);
  EXPECT_EQ(got[0], 0);
  EXPECT_EQ(got[7], 0);
  EXPECT_EQ(v, 1e25f);
}

TEST_F(PrxIntf, AlertSecondsCountDownAndStopAtZero) {
  kf::set_ms(150500);   // 150 s
  prx.set_alerts(100, {{11, 1, 60}, {12, 2, 50}, {13, 3, 40}, {14, 4, -10}});
  uint32_t n = 99, idx[20];
  uint8_t kind[20];
  int32_t sec[20];
  prx_intf_get_sua_alrts(&n, idx, kind, sec);
  ASSERT_EQ(n, 4u);
  const int32_t want[] = {10, 0, 0, 0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(sec[i], want[i]) << i;
    EXPECT_EQ(idx[i], 11u + i);
    EXPECT_EQ(kind[i], 1 + i);
  }

  std::vector<stand_in::prx_rgn::alrt> many(20, {1, 0, 0});
  prx.set_alerts(0, many);
  kf::put_u16(prx.rgn, PRX_OFS_ALRTS, 25);
  prx_intf_get_sua_alrts(&n, idx, kind, sec);
  EXPECT_EQ(n, 20u);

  kf::put_u16(pvt, PVT_OFS_FIX, 0);
  prx_intf_get_sua_alrts(&n, idx, kind, sec);
  EXPECT_EQ(n, 0u);
}

TEST_F(PrxIntf, FrequencySourcesOfTheNearestAirports) {
  const uint32_t a = apt_north(0.5), b = apt_north(1.0), c = apt_north(1.5);
  adbt::freq on, off;
  on.code = 1002;
  on.f4 = true;
  off.code = 1005;
  d.detail(a, {{ADB_LIST_FREQ, adbt::freq_list({off, on, on}, d.sizes)}});
  d.detail(b, {{ADB_LIST_FREQ, adbt::freq_list({off}, d.sizes)}});
  d.detail(c, {{ADB_LIST_FREQ, adbt::freq_list({on}, d.sizes)}});
  start_db();
  prx.set_list(0, {a, b, c});
  prx.set_list(3, {a});   // no VOR record: flag V1 not set

  prx_freq_srcs f;
  memset(&f, 0xEE, sizeof f);
  prx_intf_get_nrst_freq_srcs(&f);
  ASSERT_EQ(f.count, 3);
  EXPECT_EQ(f.id[0], a);
  EXPECT_EQ(f.entry[0], 1);
  EXPECT_EQ(f.id[1], a);
  EXPECT_EQ(f.entry[1], 2);
  EXPECT_EQ(f.id[2], c);
  EXPECT_EQ(f.entry[2], 0);
  for (int i = 3; i < 25; ++i) EXPECT_EQ(f.id[i], PRX_NO_WPT) << i;

  // 25 entries at most, even within one airport's frequencies.
  std::vector<uint32_t> ids(25, a);
  prx.set_list(0, ids);
  prx_intf_get_nrst_freq_srcs(&f);
  EXPECT_EQ(f.count, 25);
  EXPECT_EQ(f.entry[24], 1);   // the 13th airport's first frequency

  drop_region();
  f.count = 7;
  prx_intf_get_nrst_freq_srcs(&f);
  EXPECT_EQ(f.count, 7);   // left as it was
  EXPECT_EQ(f.id[0], PRX_NO_WPT);
}

TEST_F(PrxIntf, SitesSortedByFlatMeasureWithTheirValues) {
  // The list position in 16-bit angle units: 39 N is 7100, 95 W is -17294.
  const int32_t lat = static_cast<int16_t>(static_cast<int32_t>(static_cast<float>(LAT0 * D2R) * 10430.378f));
  const int32_t lon = static_cast<int16_t>(static_cast<int32_t>(static_cast<float>(LON0 * D2R) * 10430.378f));
  // Site i at (lat + dlat, lon + dlon); with k 0.5 a longitude step counts half.
  const int16_t off[7][2] = {{300, 0}, {0, 500}, {100, 0}, {0, 100}, {0, -900}, {-200, 0}, {50, 50}};
  vec sites(7 * 6, 0);
  for (int i = 0; i < 7; ++i) {
    adbt::put16(sites, 6 * i, static_cast<uint16_t>(lon + off[i][1]));
    adbt::put16(sites, 6 * i + 2, static_cast<uint16_t>(lat + off[i][0]));
  }
  d.section(36, 6, 7, sites);
  vec sites2(4 * 9, 0);
  for (int i = 0; i < 4; ++i) {
    adbt::put16(sites2, 9 * i, static_cast<uint16_t>(lon + off[i][1]));
    adbt::put16(sites2, 9 * i + 2, static_cast<uint16_t>(lat + off[i][0]) & 0x7FFF);
    adbt::put16(sites2, 9 * i + 4, 0xFFFF);
    sites2[9 * i + 8] = 0xC7;
  }
  d.section(30, 9, 4, sites2);
  start_db();
  prx.set_kscale(0.5f);
  prx.set_sites_a({10, 11, 12, 13, 14, 15, 16}, {0, 1, 2, 3, 4, 5, 6});
  prx.set_sites_b({0, 1, 2, 3});

  // Measures: 90000, 62500, 10000, 2500, 202500, 40000, 3125.
  prx_sites s;
  prx_intf_get_nrst_sites(&s);
  ASSERT_EQ(s.count, 5);
  const int16_t want[5] = {3, 6, 2, 5, 1};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(s.site[i], want[i]) << i;
    EXPECT_EQ(s.value[i], 10 + want[i]) << i;
  }
  prx_sites2 s2;
  prx_intf_get_nrst_sites2(&s2);
  ASSERT_EQ(s2.count, 4);
  const int16_t want2[5] = {3, 2, 1, 0, -1};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(s2.site[i], want2[i]) << i;

  // A factor above 1 counts as 1: site 1 (500 east) now lies beyond site 0 (300 north).
  prx.set_kscale(4.0f);
  prx.set_sites_a({10, 11}, {1, 0});
  prx_intf_get_nrst_sites(&s);
  ASSERT_EQ(s.count, 2);
  EXPECT_EQ(s.site[0], 0);
  EXPECT_EQ(s.site[1], 1);
  EXPECT_EQ(s.site[2], -1);
  EXPECT_EQ(s.value[2], -1);
  EXPECT_TRUE(fatal().empty());

  // More than 7 in list A is a fault; 7 are sorted.
  prx.set_sites_a({10, 11, 12, 13, 14, 15, 16}, {0, 1, 2, 3, 4, 5, 6});
  kf::put_u16(prx.rgn, PRX_OFS_SITES_A, 8);
  prx_intf_get_nrst_sites(&s);
  EXPECT_EQ(fatal(), std::vector<std::string>{"prx_intf_nrst_list 499"});
  EXPECT_EQ(s.count, 5);

  drop_region();
  s.count = 3;
  prx_intf_get_nrst_sites(&s);
  EXPECT_EQ(s.count, 3);
  EXPECT_EQ(s.site[0], -1);
  EXPECT_EQ(s.value[0], -1);
  s2.count = 2;
  prx_intf_get_nrst_sites2(&s2);
  EXPECT_EQ(s2.count, 2);
  EXPECT_EQ(s2.site[0], -1);
}

// The requests with a reply and the settings messages, answered by the proximity task itself
// over a waypoint image with its position grids: airports 6, 24 and 120 NM north of 39 N 95 W
// and a VOR 12 NM north.
class PrxIntfTask : public ClientsTest {
 protected:
  prx_run::prx_task prx;
  adbw::wpt_img img;
  uint32_t a1 = 0, a2 = 0, a3 = 0, vor = 0;

  void SetUp() override {
    ClientsTest::SetUp();
    prx_intf_reset_mapping();
    img.rgns = {"K3CENTRAL"};
    auto add = [&](uint32_t tbl, const char* ident, double lat) {
      adbw::wpt w;
      w.tbl = tbl, w.ident = ident, w.lat = scir(lat), w.lon = scir(LON0), w.name = "FIELD", w.city = "TOWN";
      if (tbl == 3) w.extra = [](uint8_t* r) { adbw::wpt_img::or32(r + 4, 1u << 29); };   // VOR class 1
      img.w.push_back(w);
    };
    add(0, "KAAA", 39.4);
    add(0, "KBBB", 39.1);
    add(0, "KCCC", 41.0);
    add(3, "VVV", 39.2);
    img.grids = true;
    kf::rgn_set(ADB_RGN, img.build());
    adb_hdr_start();
    a1 = img.id_of("KAAA", 0), a2 = img.id_of("KBBB", 0), a3 = img.id_of("KCCC", 0), vor = img.id_of("VVV", 3);
    prx.fix(LAT0, LON0);
    prx.start();
  }
  void TearDown() override {
    prx_intf_reset_mapping();
    ClientsTest::TearDown();
  }
  std::vector<kf::sent> msgs_to_prx() const {
    std::vector<kf::sent> v;
    for (const kf::sent& s : kf::sends())
      if (s.to == PRX_TSK && s.kind == kf::sent::MSG) v.push_back(s);
    return v;
  }
};

// The airport list is first built on the ninth tick after the task's start; until then the
// nearest airport is the nearest of all airports, which the first tick finds.
TEST_F(PrxIntfTask, TheNearestAirportBeforeTheAirportListIsBuiltIsTheNearestOfAll) {
  EXPECT_EQ(prx_intf_get_nrst_wpt(0), PRX_NO_WPT);   // nothing built yet
  prx.tick();
  prx_nrst_list l;
  prx_intf_get_nrst_list(0, &l);
  ASSERT_EQ(l.count, 0);
  EXPECT_EQ(prx_intf_get_nrst_wpt(5), a2);
  EXPECT_EQ(prx_intf_get_nrst_wpt(0), a2);
  EXPECT_EQ(prx_intf_get_nrst_wpt(3), PRX_NO_WPT);   // other lists have no stand-in
  prx.tick(8);
  prx_intf_get_nrst_list(0, &l);
  ASSERT_GT(l.count, 0);
  EXPECT_EQ(prx_intf_get_nrst_wpt(0), a2);
}

TEST_F(PrxIntfTask, FindNearestAsksTheThread) {
  const float posn[2] = {static_cast<float>(LAT0 * D2R), static_cast<float>(LON0 * D2R)};
  prx_nrst_list l;
  // Size class 7: none of these airports is that large; the request as sent.
  prx_intf_find_nrst(0, posn, 100000.0f, 7, &l);
  EXPECT_EQ(l.count, 0);
  ASSERT_EQ(prx.rqsts.size(), 1u);
  const kf::bytes& m = prx.rqsts[0];
  ASSERT_EQ(m.size(), 36u);
  EXPECT_EQ(utl_get_le16(m.data()), 0x8003);
  EXPECT_EQ(m[4], 0);
  float f[3];
  memcpy(f, &m[8], 12);
  EXPECT_EQ(f[0], posn[0]);
  EXPECT_EQ(f[1], posn[1]);
  EXPECT_EQ(f[2], 100000.0f);
  EXPECT_EQ(m[20], 7);
  EXPECT_EQ(kf::sends().back().timeout, 400);

  // Within 100 km the two nearest, nearest first; without a limit also the one 222 km away.
  prx_intf_find_nrst(0, posn, 100000.0f, 0, &l);
  ASSERT_EQ(l.count, 2);
  EXPECT_EQ(l.id[0], a2);
  EXPECT_EQ(l.id[1], a1);
  prx_intf_find_nrst(0, posn, PRX_NO_LIMIT_M, 0, &l);
  EXPECT_EQ(l.count, 3);
  prx_intf_find_nrst(10, posn, PRX_NO_LIMIT_M, 0, &l);   // kind 10: VORs
  ASSERT_EQ(l.count, 1);
  EXPECT_EQ(l.id[0], vor);
  EXPECT_TRUE(logged().empty());

  uint32_t v = 0;
  prx_intf_find_nrst_vor(a3, &v);
  EXPECT_EQ(v, vor);
  prx_intf_find_nrst_vor(77, &v);   // a user waypoint that does not exist
  EXPECT_EQ(v, PRX_NO_WPT);
}

TEST_F(PrxIntfTask, FailedSearchesAreLoggedAndGiveTheirDefaults) {
  const float posn[2] = {static_cast<float>(LAT0 * D2R), static_cast<float>(LON0 * D2R)};
  prx_nrst_list l;
  uint32_t v;
  // A task too busy to answer (status 16), then one whose reply comes back short.
  int busy = 2;
  int32_t short_by = 0;
  kf::set_replier(PRX_TSK, [&](const kf::bytes& rq, tsk_reply_type* rp) -> uint32_t {
    if (busy > 0) {
      --busy;
      rp->size = 0;
      rp->result = 16;
      return TSK_OK;
    }
    prx_serve(rq.data(), static_cast<uint32_t>(rq.size()), 9, true);
    const kf::reply_rec& r = kf::replies().back();
    memcpy(rp->buf, r.data.data(), std::min<size_t>(r.data.size(), rp->size));
    rp->size = static_cast<uint32_t>(std::min<size_t>(r.data.size(), rp->size)) - static_cast<uint32_t>(short_by);
    rp->result = r.result;
    return TSK_OK;
  });
  prx_intf_find_nrst(0, posn, PRX_NO_LIMIT_M, 0, &l);
  EXPECT_EQ(l.count, 0);
  EXPECT_EQ(l.id[0], PRX_NO_WPT);
  prx_intf_find_nrst_vor(a1, &v);
  EXPECT_EQ(v, PRX_NO_WPT);
  EXPECT_EQ(logged(), (std::vector<std::string>{"prx_intf_find_nrst 179", "prx_intf 246"}));

  short_by = 4;   // a reply 4 bytes short
  prx_intf_find_nrst(0, posn, PRX_NO_LIMIT_M, 0, &l);
  EXPECT_EQ(l.count, 0);
  short_by = 0;
  prx_intf_find_nrst(0, posn, PRX_NO_LIMIT_M, 0, &l);
  EXPECT_EQ(l.count, 3);   // whole again
  kf::inject_send(TSK_TIMEOUT);
  prx_intf_find_nrst(0, posn, PRX_NO_LIMIT_M, 0, &l);
  EXPECT_EQ(l.count, 0);
  EXPECT_EQ(logged().size(), 4u);
  EXPECT_TRUE(fatal().empty());

  // A reply that counts more than 25 gives 25.
  kf::bytes rp(104, 0);
  utl_put_le32(rp.data(), 60);
  for (int i = 0; i < 25; ++i) utl_put_le32(rp.data() + 4 + 4 * i, 2000 + i);
  kf::set_replier(PRX_TSK, nullptr);
  kf::reply_set(PRX_TSK, rp, 0);
  prx_intf_find_nrst(0, posn, PRX_NO_LIMIT_M, 0, &l);
  EXPECT_EQ(l.count, 25);
  EXPECT_EQ(l.id[24], 2024u);
}

TEST_F(PrxIntfTask, SettingsMessagesAndTheirRanges) {
  const struct {
    float alt;
    uint8_t mode;
    bool sent;
  } bufs[] = {{8000.0f, 0, false}, {100.0f, 4, false}, {-0.5f, 0, false}, {NAN, 1, false},
              {7620.093f, 3, true}, {0.0f, 0, true}};
  for (const auto& b : bufs) {
    kf::clear_sends();
    const uint32_t r = prx_intf_set_alt_buf(b.alt, b.mode);
    EXPECT_EQ(msgs_to_prx().size(), b.sent ? 1u : 0u) << b.alt << " " << int{b.mode};
    EXPECT_EQ(r == 0, b.sent) << b.alt;
  }

  kf::clear_sends();
  prx.served = 0;
  prx.cycle();   // the lists as the task finds them
  ASSERT_EQ(prx_rgn->nrst_list[0].count, 3);
  // Three user waypoints in list 4, as the task keeps them.
  prx_rgn->nrst_list[PRX_LIST_USER].count = 3;
  for (uint32_t i = 0; i < 3; ++i) prx_rgn->nrst_list[PRX_LIST_USER].id[i] = 5 + i;
  const uint8_t ref[8] = {0, 1, 2, 0, 0, 1, 2, 1};
  prx_intf_set_alt_buf(304.8f, 2);
  prx_intf_set_ref(ref, 250.0f);
  prx_intf_rqst_list_rmv(6);
  prx_intf_rqst_sua_updt(1);
  EXPECT_EQ(prx_intf_set_ref(ref, 10000.5f), TSK_INVALID);
  EXPECT_EQ(prx_intf_set_ref(ref, NAN), TSK_INVALID);
  EXPECT_EQ(prx_intf_set_ref(nullptr, 1.0f), TSK_INVALID);

  std::vector<kf::sent> m = msgs_to_prx();
  ASSERT_EQ(m.size(), 4u);
  const uint16_t codes[] = {0x8006, 0x8007, 0x8009, 0x8004};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(m[i].op(), codes[i]) << i;
    EXPECT_EQ(m[i].timeout, 300) << i;
    EXPECT_EQ(m[i].mode, 1u) << i;
  }
  EXPECT_EQ(m[2].u32(4), 6u);
  EXPECT_EQ(m[3].data[4], 1);
  EXPECT_EQ(m[3].data[5], 0);   // one byte of payload
  // The airport criteria: the class in a 4-byte slot, then the length; the airspace settings: the
  // buffer, then the 8 alert bytes.
  EXPECT_EQ(m[0].data[4], 2);
  EXPECT_EQ(m[0].u32(8), 0x43986666u);   // 304.8
  EXPECT_EQ(m[1].u32(4), 0x437A0000u);   // 250
  EXPECT_EQ(kf::bytes(m[1].data.begin() + 8, m[1].data.begin() + 16), kf::bytes(ref, ref + 8));

  // The task takes them: the criteria stored and list 0 emptied for its rebuild, the user
  // waypoint removed, the airspace settings in the region; no jump, so the other lists stay.
  prx.serve();
  kf::bytes tag = {2, 0, 0, 0, 0, 0, 0, 0};
  const float buf = 304.8f;
  memcpy(&tag[4], &buf, 4);
  EXPECT_EQ(kf::reg_get(3026), tag);
  EXPECT_EQ(prx_rgn->nrst_list[0].count, 0);
  EXPECT_EQ(prx_rgn->nrst_list[0].radius, PRX_STATE_CHGD);
  EXPECT_EQ(prx_rgn->nrst_list[PRX_LIST_USER].count, 2);
  EXPECT_EQ(prx_rgn->nrst_list[PRX_LIST_USER].id[1], 7u);
  EXPECT_EQ(prx_rgn->nrst_list[PRX_LIST_ALL_APT].count, 3);
  uint8_t got[8];
  float v;
  prx_intf_get_ref(got, &v);
  EXPECT_EQ(memcmp(got, ref, 8), 0);
  EXPECT_EQ(v, 250.0f);
  EXPECT_TRUE(logged().empty());
}

// The proximity thread holds semaphore 42 past the time-out: every read gives its defaults and
// releases nothing (the test double fails a release by a task that does not hold it).
TEST_F(PrxIntf, SemaphoreNotObtainedGivesTheDefaults) {
  const uint32_t a = apt_north(2.0), b = apt_north(1.0);
  start_db();
  prx.set_list(0, {a, b});
  prx.set_ids({1001});
  const uint8_t cfg[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  prx.set_ref(cfg, 100.0f);
  prx.set_alerts(0, {{1, 1, 5}});
  prx.set_sites_a({1}, {0});
  kf::smphr_hold(PRX_SMPHR, 38);

  EXPECT_EQ(prx_intf_get_nrst_wpt(0), PRX_NO_WPT);
  prx_nrst_list l;
  float dist[25], crs[25];
  prx_intf_get_nrst_list(0, &l);
  EXPECT_EQ(l.count, 0);
  prx_intf_get_nrst_dst(0, &l, dist, crs);
  EXPECT_EQ(l.count, 0);
  EXPECT_EQ(dist[0], 1e25f);
  uint32_t ids[] = {a, b};
  prx_intf_sort_by_dst(2, ids);
  EXPECT_EQ(ids[0], a);   // order kept, nothing lost
  EXPECT_EQ(ids[1], b);
  prx_nrst_ids ni;
  prx_p_vals pv;
  prx_intf_get_nrst_ids(&ni, &pv);
  EXPECT_EQ(ni.count, 0);
  uint8_t got[8];
  float v;
  prx_intf_get_ref(got, &v);
  EXPECT_EQ(v, 1e25f);
  uint32_t n = 5, idx[20];
  uint8_t kind[20];
  int32_t sec[20];
  prx_intf_get_sua_alrts(&n, idx, kind, sec);
  EXPECT_EQ(n, 0u);
  prx_sites s;
  s.count = 4;
  prx_intf_get_nrst_sites(&s);
  EXPECT_EQ(s.site[0], -1);
  prx_freq_srcs f;
  prx_intf_get_nrst_freq_srcs(&f);
  EXPECT_EQ(f.id[0], PRX_NO_WPT);
  EXPECT_EQ(kf::smphr_holder(PRX_SMPHR), 38);
}

}  // namespace

namespace {

TEST_F(PrxIntf, HeightAboveTerrainFromTheRegionsElevation) {
  kf::put_f32(pvt, PVT_OFS_ALT, 1000.0f);
  kf::put_u32(pvt, PVT_OFS_TIME, kf::ms());
  kf::put_f32(prx.rgn, 1400, 250.0f);
  float h = 0;
  ASSERT_TRUE(prx_intf_get_gps_agl(&h));
  EXPECT_FLOAT_EQ(h, 750.0f);
  EXPECT_EQ(kf::smphr_holder(PRX_SMPHR), -1);
  float elev = 0;
  ASSERT_TRUE(prx_intf_get_terr_elev(&elev));
  EXPECT_FLOAT_EQ(elev, 250.0f);
  kf::put_f32(prx.rgn, 1400, -32767.0f);
  EXPECT_FALSE(prx_intf_get_gps_agl(&h)) << "elevation not known";
  EXPECT_FALSE(prx_intf_get_terr_elev(&elev)) << "elevation not known";
  kf::put_f32(prx.rgn, 1400, 250.0f);
  kf::smphr_hold(PRX_SMPHR, 51);
  EXPECT_FALSE(prx_intf_get_gps_agl(&h)) << "semaphore not had";
  kf::smphr_hold(PRX_SMPHR, -1);
  kf::put_u16(pvt, PVT_OFS_FIX, PVT_TWO_D);
  EXPECT_FALSE(prx_intf_get_gps_agl(&h)) << "no altitude";
  EXPECT_FALSE(prx_intf_get_baro_agl(&h)) << "no air data";
  drop_region();
  kf::put_u16(pvt, PVT_OFS_FIX, PVT_THREE_D);
  EXPECT_FALSE(prx_intf_get_gps_agl(&h));
}

}  // namespace
