// The route client with a small aviation database (airports KMCI and KMKC, VORs MKC and NOF, a
// constant variation grid): navaid leg names, the climb distance of an FA leg from the field
// elevation, the geodesic legs between fixes, the variation of a leg's course, the airport of a
// loaded approach, and the search-and-rescue waypoints deleted through the database manager.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "adb_appr_srvc.h"
#include "adb_wpt_fixture.h"
#include "nav_geo.h"
#include "rte_intf.h"
#include "rte_mngr.h"
#include "rte_store.h"
#include "udb_intf_rte_edit.h"
#include "wpt_ident.h"

namespace {

constexpr float DEG = static_cast<float>(M_PI / 180);
const float GRID = adbw::GRID_VAR * static_cast<float>(2 * M_PI / 65536);

class RteDb : public adbw::AdbWptTest {
 protected:
  rte_mngr mngr;
  void SetUp() override {
    AdbWptTest::SetUp();
    udb_intf_reset_mapping();
    mngr.install();
    kf::set_ms(20000);
  }
  void TearDown() override {
    udb_intf_reset_mapping();
    AdbWptTest::TearDown();
  }
  static std::string leg_name(uint8_t n, uint8_t j) {
    char out[RTE_LEG_NAME_SIZE];
    udb_intf_get_rte_leg_name(n, j, out);
    return out;
  }
  static void posn(uint32_t id, double* p) { adb_wpt_get_posn(0, id, p); }
};

TEST_F(RteDb, NavaidLegNames) {
  uint32_t mkc = id("MKC", 3), nof = id("NOF", 3);
  const float decl = -3.5f * DEG;   // MKC's own declination
  rte_store st;
  st.route(1, {id("KMKC", 0), 0x3FFFF});
  uint8_t* l = st.leg(1, 1);
  struct {
    uint8_t type;
    uint32_t navaid;
    float f36;
    const char* want;
  } cases[] = {
      {RTE_LEG_VR, mkc, decl, "MKC360"},                 // the radial equal to the variation
      {RTE_LEG_CR, mkc, decl + 90 * DEG, "MKC090"},
      {RTE_LEG_VR, mkc, decl - 90 * DEG, "MKC270"},
      {RTE_LEG_VR, mkc, decl + 359.6f * DEG, "MKC360"},  // rounds to 360, shown as 360
      {RTE_LEG_CR, nof, GRID + 5 * DEG, "NOF005"},       // a VOR of type 2 takes the grid
      {RTE_LEG_CD, mkc, 9260.0f, "MKC5.0"},
      {RTE_LEG_FD, mkc, 37040.0f, "MKC20.0"},
      {RTE_LEG_VD, 0x3FFFF, 1852.0f, "______1.0"},
      {RTE_LEG_VD, 0x2C000101, 1852.0f, "______1.0"},    // a route-leg point is no navaid
  };
  for (const auto& c : cases) {
    l[0] = c.type;
    kf::put_u32(l, RTE_LEG_OFS_32, c.navaid);
    kf::put_f32(l, RTE_LEG_OFS_36, c.f36);
    EXPECT_EQ(leg_name(1, 1), c.want) << int(c.type) << " " << c.f36;
  }
  // The identity of a route-leg point is its leg's name, cut to six characters.
  l[0] = RTE_LEG_CR;
  kf::put_u32(l, RTE_LEG_OFS_32, mkc);
  kf::put_f32(l, RTE_LEG_OFS_36, decl + 45 * DEG);
  kf::put_u32(l, RTE_LEG_OFS_WPT, 0x2C000101);
  char txt[12];
  adb_wpt_get_ident(0x2C000101, txt);
  EXPECT_STREQ(txt, "MKC045");
  adb_wpt_get_ident(mkc, txt);
  EXPECT_STREQ(txt, "MKC");
}

// A route-leg point is where its leg's pseudo position is, in radians and in semicircles.
TEST_F(RteDb, RouteLegPointPositions) {
  rte_store st;
  st.route(3, {id("KMKC", 0), 0x2C000103, id("MKC", 3)});
  uint8_t* vi = st.set_leg(3, 1, RTE_LEG_VI, 0x2C000103);
  kf::put_f32(vi, RTE_LEG_OFS_32, static_cast<float>(M_PI / 4));
  kf::put_f32(vi, RTE_LEG_OFS_36, static_cast<float>(-M_PI / 2));
  double p[2];
  adb_wpt_get_posn(0, 0x2C000103, p);
  EXPECT_EQ(p[0], static_cast<float>(M_PI / 4));
  EXPECT_EQ(p[1], static_cast<float>(-M_PI / 2));
  int32_t s[2];
  adb_wpt_get_posn_int_stored(0x2C000103, s);
  EXPECT_NEAR(s[0], 1 << 29, 128);
  EXPECT_NEAR(s[1], -(1 << 30), 128);
  adb_wpt_get_posn_int(0x2C000103, s);   // a stored route other than route 0: the same
  EXPECT_NEAR(s[0], 1 << 29, 128);
  // The leg now goes to another fix: the point has no position any more.
  st.set_leg(3, 1, RTE_LEG_TF, id("KMCI", 0));
  adb_wpt_get_posn(0, 0x2C000103, p);
  EXPECT_EQ(p[0], 2 * M_PI);
  // A leg without a pseudo position in semicircles: unknown.
  adb_wpt_get_posn_int_stored(0x2C000103, s);
  EXPECT_EQ(s[0], INT32_MIN);
}

// An FA leg climbs at 500 ft per NM from the previous leg's usable altitude, else from the
// previous fix's field elevation, at most 5 NM.
TEST_F(RteDb, FaClimbDistance) {
  uint32_t kmkc = id("KMKC", 0), kmci = id("KMCI", 0);
  const float elev_kmkc = 759 * 0.3048037f, elev_kmci = 1026 * 0.3048037f;
  rte_store st;
  st.route(1, {kmkc, 0x2C04FFFF, kmci});
  uint8_t* prev = st.leg(1, 0);
  uint8_t* fa = st.set_leg(1, 1, RTE_LEG_FA, 0x2C04FFFF);
  kf::put_f32(fa, RTE_LEG_OFS_28, 0.25f);
  struct {
    const char* what;
    uint8_t prev_kind;
    float prev_alt, h, want;
  } cases[] = {
      {"2000 m above the field: the cap", RTE_LEG_ALT_NONE, 0, elev_kmkc + 2000, 9259.9453125f},
      {"100 m above the field", RTE_LEG_ALT_NONE, 0, elev_kmkc + 100, 100 * 3.2808f / 500 * 1851.989f + 1},
      {"below the field", RTE_LEG_ALT_NONE, 0, elev_kmkc - 10, 0.0f},
      {"from the previous altitude", 1, 500.0f, 600.0f, 100 * 3.2808f / 500 * 1851.989f + 1},
      {"a previous altitude of 0 is the field's", 1, 0.0f, elev_kmkc + 100, 100 * 3.2808f / 500 * 1851.989f + 1},
  };
  for (const auto& c : cases) {
    prev[RTE_LEG_OFS_ALT_KIND] = c.prev_kind;
    kf::put_f32(prev, RTE_LEG_OFS_ALT, c.prev_alt);
    kf::put_f32(fa, RTE_LEG_OFS_ALT, c.h);
    float d = 0, crs = 0;
    udb_intf_calc_rte_leg_crs_dst(1, 1, &d, &crs);
    EXPECT_NEAR(d, c.want, 0.01f) << c.what;
    EXPECT_EQ(crs, 0.25f) << c.what;
  }
  EXPECT_NEAR(rte_leg_fa_dst(nullptr, fa, kmkc), 100 * 3.2808f / 500 * 1851.989f + 1, 0.01f);   // from the airport given
  kf::put_f32(fa, RTE_LEG_OFS_ALT, elev_kmkc + 2000);
  EXPECT_EQ(rte_leg_fa_dst(prev, fa, kmkc), 9259.9453125f);
  // Previous fix no airport: the route's origin airport (no departure legs: its destination).
  st.set_leg(1, 0, RTE_LEG_TF, id("MKC", 3));
  kf::put_f32(fa, RTE_LEG_OFS_ALT, elev_kmci + 100);
  float d = 0;
  udb_intf_calc_rte_leg_crs_dst(1, 1, &d, nullptr);
  EXPECT_NEAR(d, 100 * 3.2808f / 500 * 1851.989f + 1, 0.01f);
  // The first leg has no leg before it.
  st.set_leg(1, 0, RTE_LEG_FA, kmkc);
  udb_intf_calc_rte_leg_crs_dst(1, 0, &d, nullptr);
  EXPECT_EQ(d, 1e25f);
}

TEST_F(RteDb, GeodesicLegsBetweenFixes) {
  uint32_t kmkc = id("KMKC", 0), kmci = id("KMCI", 0), mkc = id("MKC", 3);
  double a[2], b[2], c[2];
  posn(kmkc, a);
  posn(kmci, b);
  posn(mkc, c);
  float want_d, want_c;
  NAV_geodesic(a, b, 1, &want_d, &want_c);
  ASSERT_GT(want_d, 10000.0f);
  rte_store st;
  st.route(1, {kmkc, kmci, mkc});
  kf::put_f32(st.leg(1, 1), RTE_LEG_OFS_28, 2.0f);
  float d, crs;
  struct {
    uint8_t type;
    bool own_course;
  } types[] = {{RTE_LEG_TF, false}, {RTE_LEG_DF, false}, {RTE_LEG_IF, false}, {RTE_LEG_VM, true}};
  for (const auto& t : types) {
    st.leg(1, 1)[0] = t.type;
    udb_intf_calc_rte_leg_crs_dst(1, 1, &d, &crs);
    EXPECT_FLOAT_EQ(d, want_d) << int(t.type);
    EXPECT_FLOAT_EQ(crs, t.own_course ? 2.0f : want_c) << int(t.type);
  }
  // After a leg from a fix for a distance the leg starts where that one ends.
  uint8_t* fc = st.set_leg(1, 0, RTE_LEG_FC, kmkc);
  kf::put_f32(fc, RTE_LEG_OFS_28, 0.0f);
  kf::put_f32(fc, RTE_LEG_OFS_32, 18520.0f);
  st.leg(1, 1)[0] = RTE_LEG_TF;
  double e[2];
  NAV_lat_lon_ofst(a, 18520.0f, 0.0f, 1, e);
  NAV_geodesic(e, b, 1, &want_d, &want_c);
  udb_intf_calc_rte_leg_crs_dst(1, 1, &d, &crs);
  EXPECT_FLOAT_EQ(d, want_d);
  EXPECT_FLOAT_EQ(crs, want_c);
  // A DME leg from a fix: to where its course meets the circle around the navaid.
  float to_mkc, gap;
  NAV_geodesic(b, c, 1, &gap, &to_mkc);
  uint8_t* fd = st.set_leg(1, 2, RTE_LEG_FD, kmci);
  kf::put_f32(fd, RTE_LEG_OFS_28, to_mkc);
  kf::put_u32(fd, RTE_LEG_OFS_32, mkc);
  kf::put_f32(fd, RTE_LEG_OFS_36, 2 * 1852.0f);
  double x[2];
  ASSERT_TRUE(NAV_calc_fd_posn(c, 2 * 1852.0f, b, to_mkc, x));
  NAV_geodesic(b, x, 1, &want_d, &want_c);
  EXPECT_NEAR(want_d, gap - 2 * 1852.0f, 50.0f);
  udb_intf_calc_rte_leg_crs_dst(1, 2, &d, &crs);
  EXPECT_FLOAT_EQ(d, want_d);
  EXPECT_EQ(crs, to_mkc);
  kf::put_f32(fd, RTE_LEG_OFS_28, to_mkc + 3.0f);   // a course away from the circle never meets it
  udb_intf_calc_rte_leg_crs_dst(1, 2, &d, &crs);
  EXPECT_EQ(d, 0.0f);
  EXPECT_EQ(crs, to_mkc + 3.0f);
}

TEST_F(RteDb, VariationOfALegsCourse) {
  uint32_t kmkc = id("KMKC", 0), mkc = id("MKC", 3);
  rte_store st;
  st.route(1, {kmkc, mkc, 0x3FFFF});
  float crs = 0;
  EXPECT_EQ(udb_intf_get_rte_leg_crs(1, 1, 1, 0.5f, &crs), 1);   // a reference other than 0
  EXPECT_EQ(crs, 0.5f);
  EXPECT_EQ(udb_intf_get_rte_leg_crs(0, 1, 3, 0.5f, &crs), 1);   // no leg 3
  EXPECT_EQ(udb_intf_get_rte_leg_crs(0, 8, 0, 0.5f, &crs), 1);   // no route 8
  EXPECT_EQ(udb_intf_get_rte_leg_crs(0, 1, 1, 0.5f, &crs), 2);
  EXPECT_NEAR(crs, GRID, 1e-6);
  // A leg without a fix: the variation at the fix before it for IF, TF and no-leg types.
  st.set_leg(1, 2, RTE_LEG_TF, 0x3FFFF);
  crs = 0;
  EXPECT_EQ(udb_intf_get_rte_leg_crs(0, 1, 2, 0.5f, &crs), 2);
  EXPECT_NEAR(crs, GRID, 1e-6);
  st.set_leg(1, 2, RTE_LEG_CF, 0x3FFFF);
  EXPECT_EQ(udb_intf_get_rte_leg_crs(0, 1, 2, 0.5f, &crs), 1);
  EXPECT_EQ(crs, 0.5f);
  // An approach leg of an airport without that approach takes the fix's variation.
  uint8_t* r = st.rec(1);
  kf::put_u32(r, RTE_REC_APPR_APT, kmkc);
  r[RTE_REC_APPR_IDX] = 0;
  st.slot(1, 1)[RTE_SLOT_FLAGS] = RTE_SLOT_APPR;
  EXPECT_EQ(udb_intf_get_rte_leg_crs(0, 1, 1, 0.5f, &crs), 2);
}

TEST_F(RteDb, ApproachAirportAndProcedureIndexes) {
  uint32_t kmkc = id("KMKC", 0);
  rte_store st;
  uint8_t* r = st.route(1, {kmkc, id("KMCI", 0)});
  r[RTE_REC_APPR_LOADED] = 2;
  kf::put_u32(r, RTE_REC_APPR_APT, kmkc);
  // The approach airport's reference key stands at byte 116 of the route record.
  ASSERT_TRUE(wpt_ref_key_of_id(kmkc, r + 116));
  char name[6], trans[6], apt[7];
  uint8_t idx, kind;
  udb_intf_get_rte_appr_info(1, name, &idx, &kind, apt, trans);
  EXPECT_STREQ(apt, "KMKC");
  EXPECT_EQ(idx, 2);
  // A departure at an airport without procedures: the airport and word, no indexes.
  r[RTE_REC_DPRT_KIND1] = 0;
  r[RTE_REC_DPRT_KIND1 + 1] = 2;
  kf::put_u32(r, RTE_REC_DPRT_APT, kmkc);
  kf::put_u32(r, RTE_REC_DPRT_WORD, 0x777);
  rte_store::sixbit(r + RTE_REC_DPRT_NAMES, 12, "ROKKI1ALPHABRAVO", 16);
  uint32_t a = 0, w = 0;
  uint8_t p = 0, k1 = 0, t1 = 0, k2 = 0, t2 = 0;
  udb_intf_get_rte_dprt_idx(1, &a, &p, &k1, &t1, &w, &k2, &t2);
  EXPECT_EQ(a, kmkc);
  EXPECT_EQ(w, 0x777u);
  EXPECT_EQ(k1, 0);
  EXPECT_EQ(k2, 2);
  EXPECT_EQ(p, 255);
  EXPECT_EQ(t1, 255);
  EXPECT_EQ(t2, 255);
  // Not an airport, or no departure: every default.
  kf::put_u32(r, RTE_REC_DPRT_APT, id("MKC", 3));
  udb_intf_get_rte_dprt_idx(1, &a, &p, &k1, &t1, &w, &k2, &t2);
  EXPECT_EQ(a, 0x3FFFFu);
  EXPECT_EQ(k1, 3);
  EXPECT_EQ(w, 0x3FFFFu);
  udb_intf_get_rte_arvl_idx(1, &a, &p, &k1, &t1, &k2, &t2);
  EXPECT_EQ(a, 0x3FFFFu);
  EXPECT_EQ(p, 255);
  EXPECT_EQ(k2, 3);
  // Service levels of an approach the airport does not have: none.
  uint8_t l1 = 0, l2 = 0, l3 = 0;
  adb_appr_get_srvc_lvls(kmkc, 0, &l1, &l2, &l3);
  EXPECT_EQ(l1, 15);
  EXPECT_EQ(l2, 15);
  EXPECT_EQ(l3, 15);
}

// Airways V4 (MKC, KMKC, NOF) and UJ808 (NOF, MKC): a waypoint's point on the airway it is named
// with. The name is a 5-character field: blanks pad it, and it need not be terminated.
TEST_F(RteDb, AirwayPointOfAWaypoint) {
  uint32_t mkc = id("MKC", 3), kmkc = id("KMKC", 0), nof = id("NOF", 3);
  auto more = img.more;
  const adbw::wpt_img& m = img;
  img.more = [more, &m, mkc, kmkc, nof](adb_img& db) {
    more(db);
    uint8_t* a = db.add(46, 8, 2);
    adb_img::sixbit(a, 5, "V4", 6);
    adb_img::sixbit(a + 8, 5, "UJ808", 6);
    a[8 + 6] = 4;   // UJ808 starts at entry 4
    auto wpt_ent = [&](uint8_t* e, uint32_t id, uint32_t cls, bool more_ents) {
      uint32_t idx = id - m.bound(cls);
      e[0] = static_cast<uint8_t>(cls << 6 | (more_ents ? 8 : 0));
      kf::put_u32(e, 1, idx);
    };
    uint8_t* e = db.add(47, 6, 7);
    e[0] = 4 | 8;   // start of airway 0
    wpt_ent(e + 6, mkc, 3, true);
    wpt_ent(e + 12, kmkc, 0, true);
    wpt_ent(e + 18, nof, 3, false);
    e[24] = 4 | 8;
    kf::put_u32(e + 24, 1, 1);   // start of airway 1
    wpt_ent(e + 30, nof, 3, true);
    wpt_ent(e + 36, mkc, 3, false);
    // References sorted by waypoint id, then entry.
    std::vector<std::pair<uint32_t, uint32_t>> refs = {{kmkc, 2}, {mkc, 1}, {mkc, 6}, {nof, 3}, {nof, 5}};
    std::sort(refs.begin(), refs.end());
    uint8_t* r = db.add(48, 3, static_cast<uint32_t>(refs.size()));
    for (size_t i = 0; i < refs.size(); ++i) {
      r[3 * i] = static_cast<uint8_t>(refs[i].second);
      bool same = i + 1 < refs.size() && refs[i + 1].first == refs[i].first;
      r[3 * i + 2] = same ? 4 : 0;
    }
  };
  load(img);
  struct {
    uint32_t id;
    const char* name;
    uint32_t want;
  } cases[] = {{mkc, "V4", 1}, {mkc, "UJ808", 6}, {nof, "UJ808", 5}, {nof, "V4", 3}, {kmkc, "V4", 2},
               {kmkc, "UJ808", 0x3FFFF}, {mkc, "V44", 0x3FFFF}, {mkc, "UJ80", 0x3FFFF}, {mkc, "V4   ", 1},
               {id("KMCI", 0), "V4", 0x3FFFF}, {0x3FFFF, "V4", 0x3FFFF}};
  for (const auto& c : cases) EXPECT_EQ(adb_awy_find_at_wpt(c.id, c.name), c.want) << std::hex << c.id << " " << c.name;
  // Exactly five bytes, no terminator: nothing past them is read (the sanitizer build checks it).
  auto fld = std::make_unique<char[]>(5);
  memcpy(fld.get(), "UJ808", 5);
  EXPECT_EQ(adb_awy_find_at_wpt(nof, fld.get()), 5u);
  memcpy(fld.get(), "V4\0\0\0", 5);
  EXPECT_EQ(adb_awy_find_at_wpt(mkc, fld.get()), 1u);
  // The byte after the field belongs to its neighbour and is not part of the name.
  const char row[] = "UJ808X";
  EXPECT_EQ(adb_awy_find_at_wpt(nof, row), 5u);
  EXPECT_EQ(adb_awy_find_at_wpt(mkc, nullptr), 0x3FFFFu);
}

// Each round deletes the first "SAR-" user waypoint; a refused deletion ends the rounds.
TEST_F(RteDb, SearchAndRescueWaypointsDeleted) {
  std::vector<udbf::wpt> w = {{"KHOME", 0, 0}, {"SAR-B", 0, 0}, {"SAR-A", 0, 0}, {"SARX", 0, 0}};
  udbf::set(w);
  std::vector<uint32_t> deleted;
  mngr.on_rqst = [&](const kf::bytes& m) -> int32_t {
    if (utl_get_le16(m.data()) != 0x8003) return -1;
    uint32_t id = utl_get_le32(m.data() + 4);
    deleted.push_back(id);
    w.erase(w.begin() + id);
    udbf::set(w);
    return 0;
  };
  EXPECT_EQ(udb_intf_del_sar_wpts(), 2u);
  EXPECT_EQ(deleted, (std::vector<uint32_t>{2, 1}));   // SAR-A first
  ASSERT_EQ(w.size(), 2u);
  EXPECT_EQ(w[1].ident, "SARX");
  EXPECT_EQ(udb_intf_del_sar_wpts(), 0u);
  // The manager refuses: one request, reported, and no endless rounds.
  w.push_back({"SAR-C", 0, 0});
  udbf::set(w);
  mngr.rqsts.clear();
  mngr.forced_status = 10;
  EXPECT_EQ(udb_intf_del_sar_wpts(), 0u);
  EXPECT_EQ(mngr.rqsts.size(), 1u);
  EXPECT_EQ(logged().size(), 1u);
}

}  // namespace
