// The tuned-station record of a NAV receiver on the kernel test double, with the demo aviation
// database as region 6, the receiver's status record in I/O process B's store and the position
// task's region: DMV tuned from 39 N 95 W at 914.4 m, a localizer of the demo database from its
// approach, and no station out of range, without a database or without a tuned frequency.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "adb_apt.h"
#include "adb_hdr.h"
#include "adb_wpt.h"
#include "cdp_freq_intf.h"
#include "iohub_pkt_intf.h"
#include "iop_vlc_nav_data.h"
#include "krnl_fake.h"
#include "nav_geo.h"
#include "pvt_intf.h"
#include "utl_bytes.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double DEG = PI / 180.0;
constexpr uint16_t VLC1_DATA = 176, VLC2_DATA = 183, VLC_REC = 20;
constexpr uint32_t T0 = 100000;

float f32_at(const uint8_t* r, uint32_t at) {
  float v;
  memcpy(&v, r + at, 4);
  return v;
}

struct rec68 {
  uint8_t b[IOP_VLC_NAV_DATA_SIZE];
  bool ok;
  uint32_t id() const { return utl_get_le32(b + IOP_VLC_NAV_ID); }
  float f(uint32_t at) const { return f32_at(b, at); }
  std::string ident() const { return std::string(reinterpret_cast<const char*>(b + IOP_VLC_NAV_IDENT)); }
};

struct VlcNavData : ::testing::Test {
  uint32_t now = T0;
  uint8_t* pvt = nullptr;

  void SetUp() override {
    kf::reset();
    kf::set_ms(now);
    iohub_b_pkt_reset_mapping();
    pvt_intf_init();
    iop_vlc_nav_data_reset();
    std::vector<kf::iop_pkt> b = {{VLC1_DATA, VLC_REC, 0, 100}, {VLC2_DATA, VLC_REC, 0, 100}};
    kf::iop_build_store(kf::IOP_STORE_B, b);
    for (const kf::iop_pkt& p : b) kf::iop_sts(kf::IOP_STORE_B, p.id)->cur_size = p.size;
    ASSERT_TRUE(kf::rgn_file(6, ORL_DEMO_DB));
    adb_hdr_read_dir();   // the test's own look-ups of the database
    adb_hdr_read_size_tbl();
    pvt = kf::pvt_build_region();
  }
  void TearDown() override {
    kf::reset();
    adb_hdr_read_dir();   // no region: the directory is forgotten
    iohub_b_pkt_reset_mapping();
    pvt_intf_init();
    iop_vlc_nav_data_reset();
  }
  // The aircraft at lat, lon (degrees) and alt (m) with a 3D fix, now.
  void at(double lat, double lon, float alt) {
    kf::put_u16(pvt, PVT_OFS_FIX, PVT_THREE_D);
    kf::put_f64(pvt, PVT_OFS_LAT, lat * DEG);
    kf::put_f64(pvt, PVT_OFS_LON, lon * DEG);
    kf::put_f32(pvt, PVT_OFS_ALT, alt);
    kf::put_u32(pvt, PVT_OFS_TIME, now);
  }
  // The receiver's status record, tuned to khz, as I/O process B stores it.
  void tuned(uint16_t pkt, uint32_t khz) {
    kf::bytes r(VLC_REC, 0);
    utl_put_le32(r.data() + 4, khz);
    kf::iop_store_pkt(kf::IOP_STORE_B, pkt, r, 1, now);
  }
  void later(uint32_t ms) {
    now += ms;
    kf::set_ms(now);
    kf::put_u32(pvt, PVT_OFS_TIME, now);
  }
  static rec68 get(uint32_t rcvr) {
    rec68 r{};
    memset(r.b, 0xA5, sizeof r.b);
    r.ok = iop_vlc_get_nav_data(rcvr, r.b);
    return r;
  }
  static void expect_none(const rec68& r) {
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(0x3FFFFu, r.id());
    uint8_t want[IOP_VLC_NAV_DATA_SIZE] = {};
    utl_put_le32(want + IOP_VLC_NAV_ID, 0x3FFFF);
    EXPECT_EQ(0, memcmp(want, r.b, sizeof want)) << "all else cleared, the identifier too";
  }
};

// Without anything tuned, a position or a database: no station where its readers look for the id.
TEST(iop_vlc_nav_data, NavReceiverWithoutAStationNamesNoneAtTheStationId) {
  kf::reset();
  iop_vlc_nav_data_reset();
  for (const uint32_t rcvr : {2u, 3u}) {
    SCOPED_TRACE(rcvr);
    uint8_t rec[68];
    std::memset(rec, 0xA5, sizeof rec);
    EXPECT_FALSE(iop_vlc_get_nav_data(rcvr, rec));
    EXPECT_EQ(utl_get_le32(rec + 56), 0x3FFFFu);
    // Everything else is cleared, the identifier text too.
    uint8_t rest[68] = {};
    std::memcpy(rest + 56, rec + 56, 4);
    EXPECT_EQ(std::memcmp(rec, rest, sizeof rec), 0);
  }
}

TEST_F(VlcNavData, TheTunedVorInRangeWithItsBearingDistanceAndIdentifier) {
  at(39, -95, 914.4f);
  tuned(VLC1_DATA, 113800);
  const rec68 r = get(2);
  ASSERT_TRUE(r.ok);
  // DMV (39.2 N 95.1 W, 1.5 degrees east): `echo 39 -95 39.2000020 -95.0999951 | GeodSolve -i`
  // gives azimuth -21.25313 at the aircraft and 23829.1 m.
  EXPECT_EQ("DMV", r.ident());
  EXPECT_EQ(ADB_CLS_VOR, adb_wpt_class(r.id()));
  adb_vor_info v{};
  adb_vor_get_info(r.id(), &v);
  EXPECT_EQ(113800u, v.freq);
  EXPECT_EQ(0, r.b[IOP_VLC_NAV_LOC]);
  EXPECT_NEAR(360 - 21.25313, r.f(IOP_VLC_NAV_BRG), 0.01);
  EXPECT_NEAR(23829.1, r.f(IOP_VLC_NAV_DIST), 2);
  EXPECT_NEAR(1.5, r.f(IOP_VLC_NAV_DECL), 0.01);
  EXPECT_FLOAT_EQ(v.elev, r.f(IOP_VLC_NAV_ELEV));
  EXPECT_EQ(0.0f, r.f(IOP_VLC_NAV_CRS));
  EXPECT_EQ(0.0f, r.f(IOP_VLC_NAV_GP_ANG));
  EXPECT_EQ(0, r.b[IOP_VLC_NAV_IDENT + IOP_VLC_NAV_IDENT_SIZE - 1]);
  // NAV 2 not reporting: no station of its own.
  expect_none(get(3));
  // Tuned to the same station it has it too.
  tuned(VLC2_DATA, 113800);
  EXPECT_EQ(r.id(), get(3).id());
}

TEST_F(VlcNavData, NoStationOutOfRangeWithoutAFrequencyOrAPositionOrForAnotherReceiver) {
  tuned(VLC1_DATA, 113800);
  at(39, -95, 914.4f);
  const rec68 dmv = get(2);
  ASSERT_TRUE(dmv.ok);
  // Each look-up a second after the last, the receiver's record stored again.
  auto look = [&](double lat, double lon, float alt, uint32_t khz) {
    later(IOP_VLC_NAV_LOOK_MS);
    at(lat, lon, alt);
    tuned(VLC1_DATA, khz);
    return get(2);
  };
  expect_none(look(41.5, -95, 914.4f, 113800));   // 150 NM from DMV
  // 20 m above DMV's elevation the range, 1.23 sqrt(66 ft) NM, is 10 NM: DMV is 12.9 NM away.
  expect_none(look(39, -95, dmv.f(IOP_VLC_NAV_ELEV) + 20, 113800));
  EXPECT_TRUE(look(39, -95, 914.4f, 113800).ok);
  // A frequency no station has: looked up at once, not a second later.
  tuned(VLC1_DATA, 117950);
  expect_none(get(2));
  // The receiver's record gone stale (four periods): no frequency, no station.
  tuned(VLC1_DATA, 113800);
  later(500);
  expect_none(get(2));
  // No fix.
  tuned(VLC1_DATA, 113800);
  kf::put_u16(pvt, PVT_OFS_FIX, 1);
  expect_none(get(2));
  // Not a NAV receiver, or no record to fill.
  at(39, -95, 914.4f);
  for (uint32_t rcvr : {0u, 1u, 4u}) expect_none(get(rcvr));
  EXPECT_FALSE(iop_vlc_get_nav_data(2, nullptr));
}

// A record asked while the database cannot be read names no station, not the one it had; with
// the database back the station is found at once.
TEST_F(VlcNavData, WithoutADatabaseNoStationNeverTheLastOne) {
  constexpr uint16_t RGN_MISSING = 1;
  at(39, -95, 914.4f);
  tuned(VLC1_DATA, 113800);
  ASSERT_EQ("DMV", get(2).ident());
  for (uint16_t status : {uint16_t{ADB_RGN_NOT_READY}, RGN_MISSING}) {
    SCOPED_TRACE(status);
    kf::rgn_status_set(6, status);
    expect_none(get(2));
    kf::rgn_status_set(6, 0);
    EXPECT_EQ("DMV", get(2).ident());
  }
}

// The first localizer with a glideslope of the demo database: its airport and record.
bool demo_loc(uint32_t* apt, uint32_t* idx, adb_loc_info* out) {
  uint32_t count = 0, first = 0;
  adb_wpt_get_cls_range(ADB_CLS_APT, &count, &first);
  for (uint32_t i = 0; i < count; ++i)
    for (uint32_t j = 0, n = adb_apt_get_navaid_cnt(first + i); j < n; ++j)
      if (adb_apt_get_navaid(first + i, j, out) && out->has_gs) {
        *apt = first + i;
        *idx = j;
        return true;
      }
  return false;
}

TEST_F(VlcNavData, ALocalizerFromItsApproachWithItsCourseAndGlidePath) {
  uint32_t apt = 0, j = 0;
  adb_loc_info loc{};
  ASSERT_TRUE(demo_loc(&apt, &j, &loc));
  ASSERT_TRUE(nav_freq_is_loc(loc.freq)) << loc.freq;
  // 5 NM out on the approach side of the course, 300 m above the airport.
  const float ant[2] = {static_cast<float>(loc.lat), static_cast<float>(loc.lon)};
  float p[2];
  nav_ell_direct(p, ant, 5 * 1852.0f, static_cast<float>(loc.crs + PI));
  const float elev = adb_apt_get_elev(apt);
  at(p[0] / DEG, p[1] / DEG, elev + 300);
  tuned(VLC2_DATA, loc.freq);
  const rec68 r = get(3);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(1, r.b[IOP_VLC_NAV_LOC]);
  EXPECT_EQ(adb_loc_make_id(apt, j), r.id());
  EXPECT_EQ(ADB_CLS_LOC, adb_wpt_class(r.id())) << "the class its readers take for a localizer";
  EXPECT_EQ(std::string(loc.ident), r.ident());
  const double crs = std::fmod(loc.crs / DEG + 360, 360);
  EXPECT_NEAR(crs, r.f(IOP_VLC_NAV_CRS), 1e-3);
  EXPECT_NEAR(crs, r.f(IOP_VLC_NAV_BRG), 0.05) << "flying the course towards the antenna";
  EXPECT_NEAR(5 * 1852.0, r.f(IOP_VLC_NAV_DIST), 1);
  EXPECT_NEAR(loc.gp_ang / DEG, r.f(IOP_VLC_NAV_GP_ANG), 1e-4);
  EXPECT_NEAR(loc.var / DEG, r.f(IOP_VLC_NAV_DECL), 1e-4);
  EXPECT_FLOAT_EQ(elev, r.f(IOP_VLC_NAV_ELEV));
  // 40 degrees off the course it is out of the localizer's coverage.
  nav_ell_direct(p, ant, 5 * 1852.0f, static_cast<float>(loc.crs + PI + 40 * DEG));
  at(p[0] / DEG, p[1] / DEG, elev + 300);
  later(IOP_VLC_NAV_LOOK_MS);
  tuned(VLC2_DATA, loc.freq);
  expect_none(get(3));
}

}  // namespace
