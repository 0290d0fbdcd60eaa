// The navigation external data built from route 0 on a small aviation database (airports KMCI and
// KMKC, the intersection KMAAA, the VOR MKC, a constant variation grid): the header of an empty
// or missing plan, the ends and legs of a plan with their names, positions, courses and
// variations for each heading reference, a locked plan with its alert, the missed approach point
// leg, the geometry of course, fix and hold legs (start and end points against GeodSolve), the
// constraint choice, the route queries, and a build that cannot take the region's semaphore.
#include "nav_ext_intf.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "adb_leg.h"
#include "mem_usr_share.h"
#include "sys_alrt_pvg.h"
#include "sys_usr_alrt.h"
#include "adb_wpt_fixture.h"
#include "tool_batch.h"
#include "nav_geo.h"
#include "nav_intf.h"
#include "rte_intf.h"
#include "rte_store.h"
#include "udb_rte_qry.h"
#include "utl_bytes.h"

namespace {

constexpr double DEG = M_PI / 180;
constexpr float DEGF = static_cast<float>(DEG);

float f32(const uint8_t* p, uint32_t at) { return rte_get_f32(p, at); }
int16_t i16(const uint8_t* p, uint32_t at) { return static_cast<int16_t>(utl_get_le16(p + at)); }

std::string deg(double rad) {
  char b[40];
  snprintf(b, sizeof b, "%.10f", rad / DEG);
  return b;
}

class NavExt : public adbw::AdbWptTest {
 protected:
  uint8_t* rgn = nullptr;
  void SetUp() override {
    AdbWptTest::SetUp();
    udb_intf_reset_mapping();
    nav_ext_intf_reset_mapping();
    nav_intf_reset_mapping();
    rgn = kf::iop_build_region(NAV_EXT_INTF_PATH, NAV_EXT_INTF_SIZE);
    memset(rgn, 0xAA, NAV_EXT_INTF_SIZE);
  }
  void TearDown() override {
    udb_intf_reset_mapping();
    nav_ext_intf_reset_mapping();
    nav_intf_reset_mapping();
    AdbWptTest::TearDown();
  }
  uint8_t* leg(uint32_t i) const { return rgn + NAV_EXT_LEGS + NAV_EXT_LEG_SIZE * i; }
  uint32_t u32(uint32_t at) const { return utl_get_le32(rgn + at); }
  static void posn(uint32_t id, float* out) {
    double p[2];
    adb_wpt_get_posn(0, id, p);
    out[0] = float(p[0]), out[1] = float(p[1]);
  }
  // The navigation setup with heading reference ref (and the user variation for reference 2).
  static void setup(uint8_t ref, float usr_var = 0) {
    uint8_t* d = kf::nav_build_region();
    d[NAV_OFS_SETUP] = ref;
    kf::put_f32(d, NAV_OFS_USR_VAR, usr_var);
  }
};

// ---- empty, missing and locked plans ----

TEST_F(NavExt, EmptyOrMissingPlanGivesTheDefaultsAndEndsComplete) {
  for (bool missing : {false, true}) {
    SCOPED_TRACE(missing ? "no route 0" : "route 0 without legs");
    memset(rgn, 0xAA, NAV_EXT_INTF_SIZE);
    rte_store st;
    if (!missing) st.route(0, {});
    nav_ext_build();
    EXPECT_EQ(rgn[NAV_EXT_LEG_CNT], 0);
    EXPECT_EQ(rgn[NAV_EXT_LEG_CNT2], 0);
    EXPECT_EQ(u32(NAV_EXT_ORIG_APT), 0x3FFFFu);
    EXPECT_EQ(u32(NAV_EXT_DEST_APT), 0x3FFFFu);
    EXPECT_EQ(u32(NAV_EXT_DPRT_APT), 0x3FFFFu);
    EXPECT_EQ(u32(NAV_EXT_ARVL_APT), 0x3FFFFu);
    EXPECT_EQ(u32(NAV_EXT_APPR_APT), 0x3FFFFu);
    EXPECT_EQ(rgn[NAV_EXT_DONE], 1);
    // Bytes of flags 0, leg indexes 255.
    for (uint32_t at : {20u, 21u, 22u, 23u, 25u, 32u, 33u}) EXPECT_EQ(rgn[at], 0) << at;
    for (uint32_t at = 34; at <= 41; ++at) EXPECT_EQ(rgn[at], 255) << at;
    EXPECT_EQ(rgn[NAV_EXT_APPR_IDX], 255);
    EXPECT_EQ(rgn[NAV_EXT_APPR_TRANS], 254);
    for (uint32_t k = 0; k < 4; ++k) {
      EXPECT_EQ(rgn[NAV_EXT_LVLS + k], 15);
      EXPECT_EQ(rgn[NAV_EXT_LVL_VALS + k], 63);
    }
    EXPECT_EQ(u32(NAV_EXT_NAV_FREQ), 0xFFFFu);
    EXPECT_EQ(f32(rgn, NAV_EXT_APPR_ELEV), 9.9e24f);
    EXPECT_EQ(f32(rgn, NAV_EXT_RNWY_HGT), 0.0f);
    EXPECT_EQ(f32(rgn, NAV_EXT_RNWY_ELEV), 9.9e24f);
    EXPECT_EQ(f32(rgn, NAV_EXT_APPR_VPA), 0.0f);
    EXPECT_EQ(f32(rgn, NAV_EXT_RNWY_CRS), 6.2831855f);
    EXPECT_TRUE(std::all_of(rgn + NAV_EXT_APPR_TBL, rgn + NAV_EXT_INTF_SIZE, [](uint8_t b) { return b == 0; }));
    // The database manager's bytes stay; every leg names no waypoint.
    EXPECT_TRUE(std::all_of(rgn, rgn + 20, [](uint8_t b) { return b == 0xAA; }));
    for (uint32_t i = 0; i < NAV_EXT_LEG_MAX; ++i) {
      EXPECT_EQ(utl_get_le32(leg(i) + NAV_EXT_L_WPT), 0x3FFFFu) << i;
      EXPECT_EQ(leg(i)[NAV_EXT_L_PTK], 0) << i;
    }
    EXPECT_TRUE(kf::alerts().empty());
  }
  // Semaphore 39 was taken for the build with its long wait, and given back.
  bool asked = false;
  for (const kf::smphr_rsv& r : kf::smphr_reserves())
    if (r.n == NAV_EXT_SMPHR) asked = asked || r.timeout == 60000;
  EXPECT_TRUE(asked);
  EXPECT_EQ(kf::smphr_holder(NAV_EXT_SMPHR), -1);
}

TEST_F(NavExt, LockedWaypointOrReferenceEndsTheBuildWithNoLegsAndTheAlert) {
  struct {
    const char* what;
    bool ref;
  } cases[] = {{"third waypoint locked", false}, {"reference navaid of the third leg locked", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sys_usr_alrt_clr(SYS_ALRT_CANT_NAV_RTE);
    size_t before = kf::alerts().size();
    rte_store st;
    uint32_t third = c.ref ? id("KMAAA", 1) : 0x3FFFE;
    st.route(0, {id("KMCI", 0), id("KMAAA", 1), third, id("KMKC", 0)});
    if (c.ref) {
      st.set_leg(0, 2, RTE_LEG_CD, 0x2C000200);
      kf::put_u32(st.leg(0, 2), RTE_LEG_OFS_32, 0x3FFFE);
    }
    nav_ext_build();
    EXPECT_EQ(rgn[NAV_EXT_LEG_CNT], 0);
    EXPECT_EQ(rgn[NAV_EXT_LEG_CNT2], 0);
    EXPECT_EQ(rgn[NAV_EXT_LOCKED], 1);
    EXPECT_EQ(rgn[NAV_EXT_DONE], 1);
    ASSERT_EQ(kf::alerts().size(), before + 1);
    EXPECT_EQ(kf::alerts().back().id(), SYS_ALRT_CANT_NAV_RTE);
    EXPECT_EQ(kf::alerts().back().main_txt(), "LOCKED FPL");
    EXPECT_EQ(kf::alerts().back().desc_txt(), "Cannot navigate locked flight plan.");
    // The plan's ends are still those of the route.
    EXPECT_EQ(u32(NAV_EXT_ORIG_APT), id("KMCI", 0));
    EXPECT_EQ(u32(NAV_EXT_DEST_APT), id("KMKC", 0));
  }
}

// ---- a plan of fixes ----

TEST_F(NavExt, LegsCarryTheirWaypointsPositionsAndCourses) {
  const uint32_t kmci = id("KMCI", 0), maaa = id("KMAAA", 1), mkc = id("MKC", 3), kmkc = id("KMKC", 0);
  const uint32_t ca = 0x2C000200;   // leg 2's own point
  rte_store st;
  st.route(0, {kmci, maaa, ca, mkc, kmkc, 0x3FFFF});
  uint8_t* l2 = st.set_leg(0, 2, RTE_LEG_CA, ca);
  kf::put_f32(l2, RTE_LEG_OFS_28, 1.0f);
  kf::put_f32(l2, RTE_LEG_OFS_ALT, 1524.0f);
  kf::put_f32(l2, RTE_LEG_OFS_32, 39.4f * DEGF);
  kf::put_f32(l2, RTE_LEG_OFS_36, -94.6f * DEGF);
  st.leg(0, 1)[RTE_LEG_OFS_FLAGS] = 0x08 | 2;   // right turn, bit 3
  st.leg(0, 1)[RTE_LEG_OFS_O0] = 7;
  st.slot(0, 3)[3] = 0x5C;
  setup(0);
  nav_ext_build();

  ASSERT_EQ(rgn[NAV_EXT_LEG_CNT], 6);
  EXPECT_EQ(rgn[NAV_EXT_LEG_CNT2], 6);
  float p[2];
  EXPECT_EQ(u32(NAV_EXT_ORIG_APT), kmci);
  posn(kmci, p);
  EXPECT_EQ(f32(rgn, NAV_EXT_ORIG_POSN), p[0]);
  EXPECT_EQ(f32(rgn, NAV_EXT_ORIG_POSN + 4), p[1]);
  EXPECT_EQ(u32(NAV_EXT_DEST_APT), 0x3FFFFu);   // the last leg's fix is no airport

  struct {
    uint32_t id;
    const char* name;
    uint8_t apt;
  } want[] = {{kmci, "KMCI", 1}, {maaa, "KMAAA", 0}, {ca, "5000\x80", 0},
              {mkc, "MKC", 0},   {kmkc, "KMKC", 1}, {0x3FFFF, "______", 0}};
  for (uint32_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const uint8_t* o = leg(i);
    EXPECT_EQ(utl_get_le32(o + NAV_EXT_L_WPT), want[i].id);
    EXPECT_STREQ(reinterpret_cast<const char*>(o + NAV_EXT_L_NAME), want[i].name);
    EXPECT_EQ(o[NAV_EXT_L_IS_APT], want[i].apt);
    EXPECT_EQ(o[NAV_EXT_L_IS_RNWY], 0);
    EXPECT_EQ(o[NAV_EXT_L_TYPE], i == 2 ? RTE_LEG_CA : RTE_LEG_TF);
    EXPECT_EQ(o[NAV_EXT_L_NAV_FLAG], i == 2 ? 1 : adb_wpt_get_nav_flag(want[i].id));
    EXPECT_EQ(f32(o, NAV_EXT_L_ELEV), want[i].apt ? adb_apt_get_elev(want[i].id) : 9.9e24f);
    // Each leg starts where the one before it ends; the first starts at its own end.
    EXPECT_EQ(0, memcmp(o + NAV_EXT_L_START, i ? leg(i - 1) + NAV_EXT_L_END : o + NAV_EXT_L_END, 8));
    if (i != 2 && i != 5) {
      posn(want[i].id, p);
      EXPECT_EQ(f32(o, NAV_EXT_L_END), p[0]);
      EXPECT_EQ(f32(o, NAV_EXT_L_END + 4), p[1]);
    }
    // Course and distance of the route client; a first track-to-fix leg fails the leg test.
    float dst, crs;
    udb_intf_calc_rte_leg_crs_dst(0, static_cast<uint8_t>(i), &dst, &crs);
    if (i == 0) {
      EXPECT_EQ(i16(o, NAV_EXT_L_DTK), 0);
      EXPECT_EQ(f32(o, NAV_EXT_L_DIST), 0.0f);
    } else if (i == 5) {
      EXPECT_EQ(i16(o, NAV_EXT_L_DTK), 0x7FFF);   // no fix: the course is unknown
    } else {
      EXPECT_EQ(i16(o, NAV_EXT_L_DTK), std::lround(crs * 5729.578f));
      EXPECT_EQ(f32(o, NAV_EXT_L_DIST), dst);
    }
  }
  EXPECT_EQ(leg(1)[NAV_EXT_L_TURN], 2);
  EXPECT_EQ(leg(1)[NAV_EXT_L_FLAG08], 1);
  EXPECT_EQ(leg(1)[NAV_EXT_L_O0], 7);
  EXPECT_EQ(leg(3)[NAV_EXT_L_SLOT3], 0x5C);
  EXPECT_EQ(leg(0)[NAV_EXT_L_SLOT3], 0);
  // The climb leg's course, altitude and pseudo position.
  EXPECT_EQ(f32(leg(2), NAV_EXT_L_G64), 1.0f);
  EXPECT_EQ(f32(leg(2), NAV_EXT_L_G72), 1524.0f);
  EXPECT_EQ(f32(leg(2), NAV_EXT_L_END), 39.4f * DEGF);
  EXPECT_EQ(f32(leg(2), NAV_EXT_L_END + 4), -94.6f * DEGF);
  // The variation at each fix: the grid's for the intersection, the VOR's own declination.
  const int16_t grid = int16_t(std::lround(adbw::GRID_VAR * 36000.0 / 65536));
  EXPECT_EQ(i16(leg(1), NAV_EXT_L_VAR), grid);
  EXPECT_EQ(i16(leg(3), NAV_EXT_L_VAR), std::lround(adb_wpt_get_mag_var(mkc) * 5729.578f));
}

TEST_F(NavExt, HeadingReferenceDecidesTheCourseCorrection) {
  rte_store st;
  st.route(0, {id("KMCI", 0), id("KMAAA", 1)});
  const int16_t grid = int16_t(std::lround(adbw::GRID_VAR * 36000.0 / 65536));
  struct {
    uint8_t ref;
    float usr;
    uint8_t given;
    int16_t corr;
  } cases[] = {
      {0, 0.0f, 0, grid},                                    // magnetic: the variation at the fix
      {1, 0.0f, 1, 0},                                       // true: none
      {2, 0.05f, 1, int16_t(std::lround(0.05f * 5729.578f))},   // the user's variation
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.ref));
    nav_intf_reset_mapping();
    setup(c.ref, c.usr);
    nav_ext_build();
    EXPECT_EQ(leg(1)[NAV_EXT_L_CRS_GIVEN], c.given);
    EXPECT_EQ(i16(leg(1), NAV_EXT_L_HDG_CRS), c.corr);
    EXPECT_EQ(i16(leg(1), NAV_EXT_L_VAR), grid);   // the waypoint's own in every reference
  }
}

TEST_F(NavExt, MissedApproachPointLeg) {
  const uint32_t f = id("KMAAA", 1);
  struct {
    const char* what;
    int appr, map;
    uint8_t want;
  } cases[] = {
      {"approach from leg 5, no runway after it", 5, -1, 6},
      {"the missed approach point leg", 5, 7, 7},
      {"no approach", -1, -1, 255},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    rte_store st;
    st.route(0, std::vector<uint32_t>(9, f));
    if (c.appr >= 0) st.leg(0, c.appr)[RTE_LEG_OFS_KIND] = 2;
    if (c.map >= 0) st.leg(0, c.map)[RTE_LEG_OFS_KIND] = 3;
    nav_ext_build();
    EXPECT_EQ(rgn[NAV_EXT_APPR_LEG], c.appr < 0 ? 255 : c.appr);
    EXPECT_EQ(rgn[NAV_EXT_MAP_LEG], c.want);
  }
}

// ---- leg geometry ----

TEST_F(NavExt, CourseAndFixLegsStartAndEndWhereGeodSolvePutsThem) {
  const uint32_t maaa = id("KMAAA", 1), mkc = id("MKC", 3), kmkc = id("KMKC", 0);
  rte_store st;
  st.route(0, {maaa, mkc, mkc, kmkc, kmkc, 0x2C000500});
  st.set_leg(0, 0, RTE_LEG_IF, maaa);
  uint8_t* cf = st.set_leg(0, 1, RTE_LEG_CF, mkc);   // into MKC from the north
  kf::put_f32(cf, RTE_LEG_OFS_28, float(M_PI));
  kf::put_f32(cf, RTE_LEG_OFS_32, 20000.0f);
  uint8_t* fc = st.set_leg(0, 2, RTE_LEG_FC, mkc);   // 10 km east from MKC
  kf::put_f32(fc, RTE_LEG_OFS_28, float(M_PI / 2));
  kf::put_f32(fc, RTE_LEG_OFS_32, 10000.0f);
  uint8_t* fd = st.set_leg(0, 3, RTE_LEG_FD, kmkc);  // north from KMKC to 5 km from MKC
  kf::put_f32(fd, RTE_LEG_OFS_28, 0.0f);
  kf::put_u32(fd, RTE_LEG_OFS_32, mkc);
  kf::put_f32(fd, RTE_LEG_OFS_36, 5000.0f);
  uint8_t* fa = st.set_leg(0, 4, RTE_LEG_FA, kmkc);  // east from KMKC, meeting nothing
  kf::put_f32(fa, RTE_LEG_OFS_28, float(M_PI / 2));
  kf::put_f32(fa, RTE_LEG_OFS_ALT, 600.0f);
  st.set_leg(0, 5, RTE_LEG_VM, 0x2C000500);
  nav_ext_build();
  ASSERT_EQ(rgn[NAV_EXT_LEG_CNT], 6);

  EXPECT_EQ(f32(leg(1), NAV_EXT_L_G68), 20000.0f);
  EXPECT_EQ(f32(leg(2), NAV_EXT_L_G68), 10000.0f);
  EXPECT_EQ(f32(leg(2), NAV_EXT_L_DIST), 10000.0f);   // fix legs take their intercept distance
  EXPECT_STREQ(reinterpret_cast<const char*>(leg(2) + NAV_EXT_L_NAME), "D5.4");
  EXPECT_EQ(f32(leg(4), NAV_EXT_L_G68), NAV_EXT_FA_EXT);
  EXPECT_EQ(f32(leg(4), NAV_EXT_L_G72), 600.0f);

  // Expected points: CF start 20 km north of MKC, FC end 10 km east of MKC, FA end 5 NM east of
  // KMKC, each from the record's own fix position.
  float m[2], k[2];
  posn(mkc, m);
  posn(kmkc, k);
  struct pt {
    const char* what;
    const uint8_t* rec;
    uint32_t at;
    const float* from;
    double azi, dist;
  } pts[] = {
      {"CF start", leg(1), NAV_EXT_L_START, m, 0, 20000},
      {"FC end", leg(2), NAV_EXT_L_END, m, 90, 10000},
      {"FA end", leg(4), NAV_EXT_L_END, k, 90, NAV_EXT_FA_EXT},
  };
  std::vector<std::string> in;
  for (const pt& q : pts)
    in.push_back(deg(q.from[0]) + " " + deg(q.from[1]) + " " + std::to_string(q.azi) + " " + std::to_string(q.dist));
  auto want = geod_solve("-p 9", in);
  ASSERT_EQ(want.size(), in.size()) << "GeodSolve (geographiclib-tools) did not answer";
  for (size_t i = 0; i < in.size(); ++i) {
    SCOPED_TRACE(pts[i].what);
    ASSERT_EQ(want[i].size(), 3u);
    double lat = f32(pts[i].rec, pts[i].at) / DEG, lon = f32(pts[i].rec, pts[i].at + 4) / DEG;
    double dn = (lat - want[i][0]) * 111320.0, de = (lon - want[i][1]) * 111320.0 * std::cos(lat * DEG);
    EXPECT_LT(std::hypot(dn, de), 2.0) << lat << " " << lon << " / " << want[i][0] << " " << want[i][1];
  }
  // The fix legs start at their fix.
  EXPECT_EQ(0, memcmp(leg(2) + NAV_EXT_L_START, leg(1) + NAV_EXT_L_END, 8));
  EXPECT_EQ(f32(leg(3), NAV_EXT_L_START), k[0]);
  // The FD leg ends on the DME circle around MKC, its centre stored at 72.
  EXPECT_EQ(f32(leg(3), NAV_EXT_L_G72), m[0]);
  EXPECT_EQ(f32(leg(3), NAV_EXT_L_G72 + 4), m[1]);
  float e[2] = {f32(leg(3), NAV_EXT_L_END), f32(leg(3), NAV_EXT_L_END + 4)}, d, dir1[2], dir2[2];
  nav_gc_crs_and_dst(e, m, &d, dir1, dir2);
  EXPECT_NEAR(d, 5000.0f, 60.0f);   // solved in the start's flat frame
  EXPECT_GT(f32(leg(3), NAV_EXT_L_G68), 5000.0f);
  EXPECT_EQ(f32(leg(3), NAV_EXT_L_DIST), f32(leg(3), NAV_EXT_L_G68));
  // The leg after the FA leg starts at its end.
  EXPECT_EQ(0, memcmp(leg(5) + NAV_EXT_L_START, leg(4) + NAV_EXT_L_END, 8));
}

TEST_F(NavExt, ArcRadialInterceptAndManualLegsCarryTheirRouteFields) {
  const uint32_t maaa = id("KMAAA", 1), mkc = id("MKC", 3), kmkc = id("KMKC", 0);
  rte_store st;
  st.route(0, {maaa, maaa, 0x2C000200, 0x2C000300, kmkc});
  uint8_t* af = st.set_leg(0, 1, RTE_LEG_AF, maaa);   // an arc around MKC
  kf::put_u32(af, RTE_LEG_OFS_28, mkc);
  kf::put_f32(af, RTE_LEG_OFS_32, 18520.0f);
  uint8_t* cr = st.set_leg(0, 2, RTE_LEG_CR, 0x2C000200);   // a course to a radial of MKC
  kf::put_f32(cr, RTE_LEG_OFS_28, 0.5f);
  kf::put_u32(cr, RTE_LEG_OFS_32, mkc);
  kf::put_f32(cr, RTE_LEG_OFS_36, 1.5f);
  kf::put_f32(cr, RTE_LEG_OFS_40, 0.69f);
  kf::put_f32(cr, RTE_LEG_OFS_44, -1.65f);
  uint8_t* ci = st.set_leg(0, 3, RTE_LEG_CI, 0x2C000300);   // an intercept
  kf::put_f32(ci, RTE_LEG_OFS_28, -0.25f);
  kf::put_f32(ci, RTE_LEG_OFS_32, 0.685f);
  kf::put_f32(ci, RTE_LEG_OFS_36, -1.651f);
  uint8_t* fm = st.set_leg(0, 4, RTE_LEG_FM, kmkc);         // manual from KMKC
  kf::put_f32(fm, RTE_LEG_OFS_28, 2.0f);
  nav_ext_build();
  ASSERT_EQ(rgn[NAV_EXT_LEG_CNT], 5);
  float m[2], k[2];
  posn(mkc, m);
  posn(kmkc, k);
  EXPECT_EQ(f32(leg(1), NAV_EXT_L_G64), 18520.0f);   // radius, then the centre
  EXPECT_EQ(f32(leg(1), NAV_EXT_L_G68), m[0]);
  EXPECT_EQ(f32(leg(1), NAV_EXT_L_G68 + 4), m[1]);
  EXPECT_EQ(f32(leg(2), NAV_EXT_L_G64), 0.5f);       // course, radial, navaid, pseudo position
  EXPECT_EQ(f32(leg(2), NAV_EXT_L_G68), 1.5f);
  EXPECT_EQ(f32(leg(2), NAV_EXT_L_G72), m[0]);
  EXPECT_EQ(f32(leg(2), NAV_EXT_L_G72 + 4), m[1]);
  EXPECT_EQ(f32(leg(2), NAV_EXT_L_END), 0.69f);
  EXPECT_EQ(f32(leg(2), NAV_EXT_L_END + 4), -1.65f);
  EXPECT_EQ(f32(leg(3), NAV_EXT_L_G64), -0.25f);     // course and pseudo position
  EXPECT_EQ(f32(leg(3), NAV_EXT_L_END), 0.685f);
  EXPECT_EQ(f32(leg(3), NAV_EXT_L_END + 4), -1.651f);
  EXPECT_EQ(0, memcmp(leg(3) + NAV_EXT_L_START, leg(2) + NAV_EXT_L_END, 8));
  // The manual leg ends at its fix and starts 30 NM back along its course.
  EXPECT_EQ(f32(leg(4), NAV_EXT_L_G64), 2.0f);
  EXPECT_EQ(f32(leg(4), NAV_EXT_L_G68), NAV_EXT_30NM);
  EXPECT_EQ(f32(leg(4), NAV_EXT_L_END), k[0]);
  float s[2] = {f32(leg(4), NAV_EXT_L_START), f32(leg(4), NAV_EXT_L_START + 4)}, d, dir1[2], dir2[2];
  nav_gc_crs_and_dst(s, k, &d, dir1, dir2);
  EXPECT_NEAR(d, NAV_EXT_30NM, 5.0f);
  EXPECT_NEAR(std::atan2(dir2[0], dir2[1]), 2.0f, 1e-3f);   // arriving at the fix on its course
}

TEST_F(NavExt, InterceptDistanceOfAnFaLegMeetsTheNextLeg) {
  const uint32_t kmkc = id("KMKC", 0), mkc = id("MKC", 3), maaa = id("KMAAA", 1);
  float k[2], m[2];
  posn(kmkc, k);
  posn(mkc, m);
  uint8_t fa[RTE_LEG_SIZE] = {}, next[RTE_LEG_SIZE] = {}, rec[NAV_EXT_LEG_SIZE] = {};
  fa[0] = RTE_LEG_FA;
  kf::put_f32(fa, RTE_LEG_OFS_28, 0.0f);   // north from KMKC, passing just west of MKC
  kf::put_f32(rec, NAV_EXT_L_START, k[0]);
  kf::put_f32(rec, NAV_EXT_L_START + 4, k[1]);
  float dist_mkc, dir1[2], dir2[2];
  nav_gc_crs_and_dst(k, m, &dist_mkc, dir1, dir2);

  // The next leg: direct to MKC (abeam it), a course into MKC from the west (its line), an arc of
  // 5 km around MKC, a leg of no fix (the default).
  next[0] = RTE_LEG_DF;
  kf::put_u32(next, RTE_LEG_OFS_WPT, mkc);
  float abeam = nav_ext_leg_dist(fa, rec, next);
  EXPECT_NEAR(abeam, dist_mkc * dir1[1], 30.0f);
  next[0] = RTE_LEG_CF;
  kf::put_f32(next, RTE_LEG_OFS_28, float(M_PI / 2));
  EXPECT_NEAR(nav_ext_leg_dist(fa, rec, next), abeam, 30.0f);
  next[0] = RTE_LEG_RF;
  kf::put_u32(next, RTE_LEG_OFS_28, mkc);
  kf::put_f32(next, RTE_LEG_OFS_32, 5000.0f);
  // The first crossing of the circle, about its radius before the point abeam the centre (the
  // intercept is solved in the start's flat frame, some 0.3 % off the ellipsoid).
  EXPECT_NEAR(nav_ext_leg_dist(fa, rec, next), abeam - 5000.0f, 60.0f);
  next[0] = RTE_LEG_VM;
  EXPECT_EQ(nav_ext_leg_dist(fa, rec, next), NAV_EXT_FA_EXT);
  // A course that points away from the next fix meets nothing.
  kf::put_f32(fa, RTE_LEG_OFS_28, float(M_PI));
  next[0] = RTE_LEG_TF;
  kf::put_u32(next, RTE_LEG_OFS_WPT, maaa);
  EXPECT_EQ(nav_ext_leg_dist(fa, rec, next), NAV_EXT_FA_EXT);
  // Other types: 30 NM.
  fa[0] = RTE_LEG_FM;
  EXPECT_EQ(nav_ext_leg_dist(fa, rec, next), NAV_EXT_30NM);
}

TEST_F(NavExt, HoldLegRecordIsTheHoldDecoders) {
  const uint32_t maaa = id("KMAAA", 1);
  rte_store st;
  st.route(0, {id("KMCI", 0), maaa});
  uint8_t* h = st.set_leg(0, 1, RTE_LEG_HF, maaa);
  h[RTE_LEG_OFS_FLAGS] = 1;
  kf::put_f32(h, RTE_LEG_OFS_28, 1.2f);
  kf::put_f32(h, RTE_LEG_OFS_36, 7408.0f);
  kf::put_f32(h, RTE_LEG_OFS_ALT, 900.0f);
  nav_ext_build();
  uint8_t want[NAV_EXT_LEG_SIZE];
  adb_leg_decode_hold(st.leg(0, 1), want);
  // Everything but the course fields written after the geometry.
  for (uint32_t at = 0; at < NAV_EXT_LEG_SIZE; ++at) {
    if (at == NAV_EXT_L_CRS_GIVEN || (at >= NAV_EXT_L_DTK && at < NAV_EXT_L_VAR + 2)) continue;
    EXPECT_EQ(leg(1)[at], want[at]) << at;
  }
}

TEST_F(NavExt, ConstraintChoiceAndClass) {
  rte_store st;
  st.route(0, {id("KMCI", 0), id("KMAAA", 1), id("KMAAA", 1), id("KMAAA", 1)});
  st.leg(0, 2)[RTE_LEG_OFS_KIND] = 2;   // the approach part starts at leg 2
  uint8_t l[RTE_LEG_SIZE] = {};
  l[0] = RTE_LEG_TF;
  l[RTE_LEG_OFS_ALT1_H] = 11, l[RTE_LEG_OFS_ALT2_H] = 22, l[RTE_LEG_OFS_ALT3_H] = 33;
  kf::put_f32(l, RTE_LEG_OFS_ALT, 100.0f);
  kf::put_f32(l, RTE_LEG_OFS_ALT2, 200.0f);
  kf::put_f32(l, RTE_LEG_OFS_ALT3, 300.0f);
  adb_appr_info a;
  adb_appr_get_info(0x3FFFF, 0, &a);   // the defaults: no approach
  struct {
    uint8_t kind6, appr_kind, h5, j;
    uint8_t cls, code;
    float alt;
  } cases[] = {
      {3, 0, 1, 2, 1, 22, 200.0f},   // kind 3 takes the second altitude whatever else
      {0, 0, 0, 2, 2, 33, 300.0f},   // approach kind 0 at the first approach leg: the third
      {1, 0, 1, 1, 1, 33, 300.0f},   // ... or with byte 2 set
      {2, 0, 0, 1, 3, 11, 100.0f},   // otherwise the first
      {0, 5, 1, 2, 2, 11, 100.0f},   // another approach kind: the first
      {4, 0, 0, 3, 0, 11, 100.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.kind6) << " " << int(c.appr_kind) << " " << int(c.h5) << " " << int(c.j));
    l[RTE_LEG_OFS_ALT_KIND] = c.kind6;
    l[RTE_LEG_OFS_H5] = c.h5;
    a.kind = c.appr_kind;
    uint8_t o[NAV_EXT_LEG_SIZE] = {};
    nav_ext_leg_geom(&a, l, o, c.j, 0x3FFFF, l, l);
    EXPECT_EQ(o[NAV_EXT_L_ALT_CLS], c.cls);
    EXPECT_EQ(o[NAV_EXT_L_ALT_CODE], c.code);
    EXPECT_EQ(f32(o, NAV_EXT_L_ALT), c.alt);
  }
}

TEST(NavExtVert, VerticalClassMap) {
  for (uint8_t s = 0; s <= 3; ++s) EXPECT_EQ(nav_ext_vert_class(s, 9), s + 3);
  for (uint8_t k = 0; k < 12; ++k) {
    uint8_t want = k == 0 || k == 2 || k == 5 || k == 6 ? 2 : 1;
    EXPECT_EQ(nav_ext_vert_class(15, k), want) << int(k);
    EXPECT_EQ(nav_ext_vert_class(4, k), want) << int(k);
  }
}

// ---- route queries ----

TEST_F(NavExt, RouteQueries) {
  const uint32_t f = id("KMAAA", 1);
  rte_store st;
  st.route(0, std::vector<uint32_t>(10, f));
  struct {
    int a, b;
    uint8_t want;
  } faf[] = {{3, 5, 1}, {3, 4, 0}, {2, 8, 5}, {3, -1, 0}, {-1, 5, 0}, {-1, -1, 0}};
  for (const auto& c : faf) {
    SCOPED_TRACE(testing::Message() << c.a << " " << c.b);
    for (uint32_t j = 0; j < 10; ++j) st.leg(0, j)[RTE_LEG_OFS_KIND] = 0;
    if (c.a >= 0) st.leg(0, c.a)[RTE_LEG_OFS_KIND] = c.a == 2 ? 8 : 2;
    if (c.b >= 0) st.leg(0, c.b)[RTE_LEG_OFS_KIND] = 3;
    EXPECT_EQ(UDB_faf_map_cnt(0), c.want);
  }
  EXPECT_EQ(UDB_faf_map_cnt(5), 0);   // no route

  // The first final leg is looked for from the first approach leg on.
  for (uint32_t j = 0; j < 10; ++j) st.leg(0, j)[RTE_LEG_OFS_KIND] = 0;
  st.leg(0, 1)[RTE_LEG_OFS_KIND] = 1;
  EXPECT_EQ(udb_rte_first_final_leg(0), 255);   // no approach leg
  st.slot(0, 4)[RTE_SLOT_FLAGS] = RTE_SLOT_APPR;
  EXPECT_EQ(udb_rte_first_final_leg(0), 255);
  st.leg(0, 6)[RTE_LEG_OFS_KIND] = 8;
  EXPECT_EQ(udb_rte_first_final_leg(0), 6);

  st.slot(0, 9)[3] = 0x42;
  EXPECT_EQ(udb_rte_leg_byte(9), 0x42);
  EXPECT_EQ(udb_rte_leg_byte(10), 0);   // beyond the count
  EXPECT_EQ(UDB_get_rte_dest_rnwy(0), 0x3FFFFu);   // no runway end anywhere
  EXPECT_EQ(UDB_get_rte_dest_rnwy(100), 0x3FFFFu);
  EXPECT_EQ(udb_rte_rnwy_trans_leg(0), 255);       // no departure
  EXPECT_EQ(udb_rte_appr_apt(0), 0x3FFFFu);
}

// ---- the region ----

TEST_F(NavExt, BuildThatCannotTakeTheSemaphoreOrFindsNoRegionWritesNothing) {
  rte_store st;
  st.route(0, {id("KMCI", 0), id("KMAAA", 1)});
  kf::smphr_hold(NAV_EXT_SMPHR, 5);
  nav_ext_build();
  EXPECT_TRUE(std::all_of(rgn, rgn + NAV_EXT_INTF_SIZE, [](uint8_t b) { return b == 0xAA; }));
  EXPECT_EQ(kf::smphr_holder(NAV_EXT_SMPHR), 5);   // not given back by the build that timed out
  kf::smphr_hold(NAV_EXT_SMPHR, -1);
  nav_ext_build();
  EXPECT_EQ(rgn[NAV_EXT_DONE], 1);
  EXPECT_EQ(rgn[NAV_EXT_LEG_CNT], 2);

  // A region its owner has not published (or has dropped) is left alone.
  memset(rgn, 0xAA, NAV_EXT_INTF_SIZE);
  mem_usr_share_hdr_of(rgn)->not_valid = 1;
  nav_ext_intf_reset_mapping();
  EXPECT_EQ(nav_ext_intf_data(), nullptr);
  nav_ext_build();
  EXPECT_TRUE(std::all_of(rgn, rgn + NAV_EXT_INTF_SIZE, [](uint8_t b) { return b == 0xAA; }));
}

}  // namespace
