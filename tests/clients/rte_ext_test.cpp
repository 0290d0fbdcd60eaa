// Route path extents: a box widened point by point, the path of each kind of leg (arcs by the
// radials they pass, course legs by their far points, holds and procedure turns by their turns)
// and the exit fix of a procedure turn on a stored route.
#include "rte_ext.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "clients_fixture.h"
#include "adb_leg.h"
#include "nav_geo.h"
#include "nav_hold.h"
#include "nav_intf.h"
#include "nav_pt.h"
#include "nav_turn_geom.h"
#include "rte_store.h"
#include "rte_store_fixture.h"
#include "udb_wpt_fake.h"
#include "utl_posn.h"

static bool operator==(const rte_ext_box& a, const rte_ext_box& b) {
  return a.lat_max == b.lat_max && a.lon_max == b.lon_max && a.lat_min == b.lat_min && a.lon_min == b.lon_min;
}
// Boxes equal to a few semicircles (centimetres): positions pass through radians and back.
static testing::AssertionResult box_near(const rte_ext_box& a, const rte_ext_box& b) {
  auto near = [](int32_t x, int32_t y) { return std::llabs(int64_t(x) - int64_t(y)) <= 4; };
  if (near(a.lat_max, b.lat_max) && near(a.lon_max, b.lon_max) && near(a.lat_min, b.lat_min) &&
      near(a.lon_min, b.lon_min))
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "{" << a.lat_max << ", " << a.lon_max << ", " << a.lat_min << ", "
                                     << a.lon_min << "} vs {" << b.lat_max << ", " << b.lon_max << ", " << b.lat_min
                                     << ", " << b.lon_min << "}";
}
static std::ostream& operator<<(std::ostream& o, const rte_ext_box& b) {
  return o << "{" << b.lat_max << ", " << b.lon_max << ", " << b.lat_min << ", " << b.lon_min << "}";
}

namespace {

constexpr double DEG = M_PI / 180.0;
constexpr uint8_t N = 2;   // the route the tests use
constexpr int32_t U = RTE_EXT_UNSET;

int32_t scir(double deg) { return static_cast<int32_t>(std::lround(deg / 180.0 * 2147483648.0)); }

struct pt {
  double lat, lon;   // radians
};

// A point on the semicircle grid, as the user waypoints give it back.
pt grid(double lat_deg, double lon_deg) {
  return {scir(lat_deg) * M_PI / 2147483648.0, scir(lon_deg) * M_PI / 2147483648.0};
}

// The point dist metres from p along the true course (degrees).
pt ofst(pt p, double dist, double crs_deg) {
  double a[2] = {p.lat, p.lon}, q[2];
  NAV_lat_lon_ofst(a, static_cast<float>(dist), static_cast<float>(crs_deg * DEG), 1, q);
  return {q[0], q[1]};
}

// The box of the points, computed here on their semicircle forms.
rte_ext_box box_of(const std::vector<pt>& pts) {
  rte_ext_box b{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
  for (const pt& p : pts) {
    int32_t s[2];
    geo_posn_rad_to_scir(s, p.lat, p.lon);
    b.lat_max = std::max(b.lat_max, s[0]);
    b.lon_max = std::max(b.lon_max, s[1]);
    b.lat_min = std::min(b.lat_min, s[0]);
    b.lon_min = std::min(b.lon_min, s[1]);
  }
  return b;
}

void put_f(uint8_t* leg, uint32_t at, float v) { rte_put_f32(leg, at, v); }

class RteExt : public ClientsTest {
 protected:
  // User waypoints 0..3: the arc centre or reference navaid, the fix, two more.
  const pt centre = grid(10.0, 20.0);
  const pt fix = grid(10.5, 20.5);
  void SetUp() override {
    ClientsTest::SetUp();
    udb_intf_reset_mapping();
    set_wpts({centre, fix});
  }
  void TearDown() override {
    udbf::set({});
    udb_intf_reset_mapping();
    ClientsTest::TearDown();
  }
  static void set_wpts(const std::vector<pt>& pts) {
    std::vector<udbf::wpt> w;
    for (size_t i = 0; i < pts.size(); ++i) {
      int32_t s[2];
      geo_posn_rad_to_scir(s, pts[i].lat, pts[i].lon);
      w.push_back({"W" + std::to_string(i), s[0], s[1]});
    }
    udbf::set(w);
  }
  static std::vector<int32_t> scir_pair(pt p) {
    int32_t s[2];
    geo_posn_rad_to_scir(s, p.lat, p.lon);
    return {s[0], s[1]};
  }
  // A leg of the type to fix waypoint 1.
  static std::vector<uint8_t> leg(uint8_t type) {
    std::vector<uint8_t> l(RTE_LEG_SIZE, 0);
    l[RTE_LEG_OFS_TYPE] = type;
    kf::put_u32(l.data(), RTE_LEG_OFS_WPT, 1);
    return l;
  }
  static rte_ext_box run(const std::vector<uint8_t>& l, pt start, pt end, uint8_t flag = 1) {
    rte_ext_box b{U, U, U, U};
    std::vector<int32_t> s = scir_pair(start), e = scir_pair(end);
    rte_leg_calc_geom(N, s.data(), e.data(), l.data(), &b, flag);
    return b;
  }
};

TEST_F(RteExt, BoxWidening) {
  struct {
    rte_ext_box in;
    int32_t lat, lon;
    rte_ext_box want;
  } cases[] = {
      // An unset box takes the first point as its maximum and minimum.
      {{U, U, U, U}, 100, -200, {100, -200, 100, -200}},
      // An unset latitude changes only the longitude fields, and the other way round.
      {{U, U, U, U}, U, -200, {U, -200, U, -200}},
      {{50, 60, 40, 30}, U, 70, {50, 70, 40, 30}},
      {{50, 60, 40, 30}, 10, U, {50, 60, 10, 30}},
      // Outside on both sides, inside, on the edges.
      {{50, 60, 40, 30}, 55, 20, {55, 60, 40, 20}},
      {{50, 60, 40, 30}, 45, 45, {50, 60, 40, 30}},
      {{50, 60, 40, 30}, 40, 60, {50, 60, 40, 30}},
      // Extreme coordinates stay coordinates.
      {{U, U, U, U}, INT_MIN, U - 1, {INT_MIN, U - 1, INT_MIN, U - 1}},
      // A box with only some fields set.
      {{50, U, U, 30}, 45, 35, {50, 35, 45, 30}},
  };
  for (const auto& c : cases) {
    rte_ext_box b = c.in;
    rte_ext_add_pt(c.lat, c.lon, &b);
    EXPECT_EQ(b, c.want) << c.lat << " " << c.lon;
  }
}

TEST_F(RteExt, ClearFlagAndLegsWithoutPathChangeNothing) {
  const pt a{1.0 * DEG, 2.0 * DEG}, b{3.0 * DEG, 4.0 * DEG};
  const rte_ext_box unset{U, U, U, U};
  EXPECT_EQ(run(leg(RTE_LEG_TF), a, b, 0), unset);
  EXPECT_EQ(run(leg(RTE_LEG_AF), a, b, 0), unset);
  EXPECT_EQ(run(leg(23), a, b), unset);
  EXPECT_EQ(run(leg(RTE_LEG_EMPTY), a, b), unset);
  // Any other leg adds its start and end points only.
  for (uint8_t t : {RTE_LEG_TF, RTE_LEG_DF, RTE_LEG_IF, RTE_LEG_CA, RTE_LEG_VM})
    EXPECT_TRUE(box_near(run(leg(t), a, b), box_of({a, b}))) << int(t);
}

TEST_F(RteExt, ArcAddsTheBoundingRadialsItPasses) {
  constexpr double R = 20000.0;
  // Start and end points at the centre, so that only the arc's points widen the box.
  struct {
    double from, to;   // degrees as stored (-327..327)
    uint8_t turn;
    std::vector<double> passed;
  } cases[] = {
      {350, 10, 2, {0}},                 // right across north: radial 0 only
      {-10, 10, 2, {0}},                 // the same start radial written as -10
      {10, 350, 1, {0}},                 // left across north
      {10, 350, 2, {90, 180, -90}},      // right the long way round
      {80, 100, 2, {90}},
      {170, -170, 2, {180}},             // across south: the points on -180 and 180 are one
      {-100, -80, 0, {-180, 90, 0}},     // turn direction 0 turns left
      {30, 60, 2, {}},
  };
  for (uint8_t type : {RTE_LEG_AF, RTE_LEG_RF}) {
    for (const auto& c : cases) {
      std::vector<uint8_t> l = leg(type);
      l[RTE_LEG_OFS_FLAGS] = c.turn;
      kf::put_u32(l.data(), RTE_LEG_OFS_28, 0);   // centre: waypoint 0
      put_f(l.data(), RTE_LEG_OFS_32, static_cast<float>(R));
      put_f(l.data(), RTE_LEG_OFS_36, static_cast<float>(c.from * DEG));
      put_f(l.data(), RTE_LEG_OFS_40, static_cast<float>(c.to * DEG));
      std::vector<pt> want = {centre, ofst(centre, R, c.from), ofst(centre, R, c.to)};
      for (double r : c.passed) want.push_back(ofst(centre, R, r));
      EXPECT_TRUE(box_near(run(l, centre, centre), box_of(want))) << int(type) << ": " << c.from << " to " << c.to;
    }
  }
  // The leg's own start and end points are added too.
  std::vector<uint8_t> l = leg(RTE_LEG_RF);
  l[RTE_LEG_OFS_FLAGS] = 2;
  put_f(l.data(), RTE_LEG_OFS_32, static_cast<float>(R));
  put_f(l.data(), RTE_LEG_OFS_36, static_cast<float>(30 * DEG));
  put_f(l.data(), RTE_LEG_OFS_40, static_cast<float>(60 * DEG));
  const pt far_a{0.0, 0.0}, far_b{20.0 * DEG, 30.0 * DEG};
  EXPECT_TRUE(box_near(run(l, far_a, far_b), box_of({far_a, far_b})));
}

TEST_F(RteExt, CourseLegsAddTheirFarPoint) {
  const pt start{-5.0 * DEG, -5.0 * DEG}, end{11.0 * DEG, 21.0 * DEG};
  struct {
    uint8_t type;
    float dist;        // +32
    double far_dst;    // metres from the fix
    double far_crs;    // relative to the leg's course
    bool with_end;
  } cases[] = {
      {RTE_LEG_CF, 12000.0f, 12000.0, 180.0, true},   // back along the course, then the end point
      {RTE_LEG_FA, 12000.0f, 9259.945, 0.0, false},   // 5 NM
      {RTE_LEG_FC, 12000.0f, 12000.0, 0.0, false},
      {RTE_LEG_FM, 12000.0f, 55559.67, 0.0, false},   // 30 NM
  };
  for (double crs : {60.0, -135.0}) {
    for (const auto& c : cases) {
      std::vector<uint8_t> l = leg(c.type);
      put_f(l.data(), RTE_LEG_OFS_28, static_cast<float>(crs * DEG));
      put_f(l.data(), RTE_LEG_OFS_32, c.dist);
      double far_crs = crs + c.far_crs;
      if (far_crs > 180) far_crs -= 360;
      std::vector<pt> want = {ofst(fix, c.far_dst, far_crs)};
      want.push_back(c.with_end ? end : fix);
      EXPECT_TRUE(box_near(run(l, start, end), box_of(want))) << int(c.type) << " course " << crs;
    }
  }
}

TEST_F(RteExt, FdLegMeetsTheDmeDistanceOrGoesThirtyMilesOut) {
  const pt start{-5.0 * DEG, -5.0 * DEG}, end{11.0 * DEG, 21.0 * DEG};
  // The fix 10 km north of the reference navaid (waypoint 0).
  const pt nav = centre, fx = ofst(centre, 10000.0, 0.0);
  set_wpts({nav, fx});
  auto fd = [&](double crs, float dme) {
    std::vector<uint8_t> l = leg(RTE_LEG_FD);
    put_f(l.data(), RTE_LEG_OFS_28, static_cast<float>(crs * DEG));
    kf::put_u32(l.data(), RTE_LEG_OFS_32, 0);
    put_f(l.data(), RTE_LEG_OFS_36, dme);
    return run(l, start, end);
  };
  // Outbound north to 25 km from the navaid: the far point lies on the circle.
  rte_ext_box b = fd(0.0, 25000.0f);
  rte_ext_box near = box_of({fx, ofst(nav, 25000.0, 0.0)});
  EXPECT_NEAR(b.lon_max, near.lon_max, 4);
  EXPECT_NEAR(b.lat_min, near.lat_min, 4);
  EXPECT_NEAR(b.lat_max, near.lat_max, scir(200.0 / 111120.0));   // the intercept's float precision
  // Outbound north with the circle behind (5 km): never reached, the point 55559.67 m out.
  EXPECT_TRUE(box_near(fd(0.0, 5000.0f), box_of({fx, ofst(fx, 55559.67, 0.0)})));
  // A reference navaid without a position meets no circle either.
  set_wpts({fx, fx});
  std::vector<uint8_t> l = leg(RTE_LEG_FD);
  kf::put_u32(l.data(), RTE_LEG_OFS_WPT, 0);
  kf::put_u32(l.data(), RTE_LEG_OFS_32, 0x3FFFF);
  put_f(l.data(), RTE_LEG_OFS_36, 25000.0f);
  EXPECT_TRUE(box_near(run(l, start, end), box_of({fx, ofst(fx, 55559.67, 0.0)})));
  // A fix without a position gives no point and nothing to project from.
  kf::put_u32(l.data(), RTE_LEG_OFS_WPT, 0x3FFFF);
  EXPECT_EQ(run(l, start, end), (rte_ext_box{U, U, U, U}));
  l[RTE_LEG_OFS_TYPE] = RTE_LEG_FC;
  put_f(l.data(), RTE_LEG_OFS_32, 1000.0f);
  EXPECT_EQ(run(l, start, end), (rte_ext_box{U, U, U, U}));
}

// The box that the four segments of a path record give: each start point, the square around each
// arc's centre, then the leg's own two ends.
rte_ext_box box_of_path(const uint8_t* segs, pt start, pt end) {
  std::vector<pt> pts = {start, end};
  auto rad = [](int32_t lat, int32_t lon) { return pt{lat * M_PI / 2147483648.0, lon * M_PI / 2147483648.0}; };
  rte_ext_box b = box_of(pts);
  for (int k = 0; k < 4; ++k) {
    nav_path_seg g;
    memcpy(&g, segs + 32 * k, sizeof g);
    auto widen = [&](pt p) {
      rte_ext_box one = box_of({p});
      b.lat_max = std::max(b.lat_max, one.lat_max), b.lon_max = std::max(b.lon_max, one.lon_max);
      b.lat_min = std::min(b.lat_min, one.lat_min), b.lon_min = std::min(b.lon_min, one.lon_min);
    };
    widen(rad(g.start[0], g.start[1]));
    if (g.kind != NAV_PATH_SEG_ARC) continue;
    const double r = std::hypot(double(g.centre[0]) - g.start[0], double(g.centre[1]) - g.start[1]);
    widen(rad(static_cast<int32_t>(g.centre[0] - r), static_cast<int32_t>(g.centre[1] - r)));
    widen(rad(static_cast<int32_t>(g.centre[0] + r), static_cast<int32_t>(g.centre[1] + r)));
  }
  return b;
}

TEST_F(RteExt, HoldAddsItsTurnsOnTheTurnSide) {
  const pt start{9.0 * DEG, 20.5 * DEG};
  const double len = 7408.0;   // 4 NM legs
  for (uint8_t type : {RTE_LEG_HA, RTE_LEG_HF, RTE_LEG_HM}) {
    for (uint8_t turn : {2, 1}) {
      std::vector<uint8_t> l = leg(type);
      l[RTE_LEG_OFS_FLAGS] = turn;
      put_f(l.data(), RTE_LEG_OFS_28, 0.0f);   // inbound north to the fix
      put_f(l.data(), RTE_LEG_OFS_36, static_cast<float>(len));
      rte_ext_box b = run(l, start, fix);
      uint8_t path[NAV_HOLD_PATH_SIZE] = {};
      ASSERT_TRUE(adb_leg_hold_geom(nav_intf_get_turn_spd(), l.data(), nullptr, path));
      EXPECT_TRUE(box_near(b, box_of_path(path + NAV_HOLD_PATH_SEGS, start, fix))) << int(type) << " " << int(turn);
      // The pattern lies south of the fix, its legs long, on the side of the turns.
      rte_ext_box f = box_of({fix});
      const int32_t lon_m = scir(1.0 / 111120.0 / std::cos(fix.lat));
      EXPECT_LT(b.lat_min, f.lat_min - scir(0.9 * len / 111120.0));
      EXPECT_GT(b.lat_max, f.lat_max);   // turn 1 swings north of the fix
      if (turn == 2) {
        EXPECT_GT(b.lon_max, f.lon_max + 1000 * lon_m);
        EXPECT_LE(b.lon_min, box_of({start}).lon_min);
      } else {
        EXPECT_LT(b.lon_min, f.lon_min - 1000 * lon_m);
        EXPECT_GE(b.lon_max, f.lon_max - 4);
      }
    }
  }
  // A hold whose fix has no position: only the leg's ends.
  std::vector<uint8_t> l = leg(RTE_LEG_HM);
  kf::put_u32(l.data(), RTE_LEG_OFS_WPT, 0x3FFFF);
  put_f(l.data(), RTE_LEG_OFS_36, static_cast<float>(len));
  EXPECT_TRUE(box_near(run(l, start, fix), box_of({start, fix})));
}

using RtePtExit = RteStoreTest;

TEST_F(RtePtExit, ExitFixOfAProcedureTurn) {
  constexpr uint32_t DFLT = 777;
  struct leg_d {
    uint8_t type, role;
  };
  struct {
    std::vector<leg_d> legs;   // fixes 1000, 1001, ...
    uint32_t want;
  } cases[] = {
      {{{RTE_LEG_TF, 0}, {RTE_LEG_PI, 0}, {RTE_LEG_CF, 0}, {RTE_LEG_TF, 2}}, 1002},   // the CF after it
      {{{RTE_LEG_PI, 0}, {RTE_LEG_TF, 0}, {RTE_LEG_TF, 2}}, 1002},                    // the final approach fix
      {{{RTE_LEG_TF, 2}, {RTE_LEG_PI, 0}, {RTE_LEG_CF, 0}}, DFLT},                    // FAF before the turn
      {{{RTE_LEG_CF, 0}, {RTE_LEG_TF, 0}, {RTE_LEG_PI, 0}}, DFLT},                    // nothing after it
      {{{RTE_LEG_TF, 0}, {RTE_LEG_CF, 0}}, DFLT},                                     // no procedure turn
      {{{RTE_LEG_PI, 0}, {RTE_LEG_EMPTY, 2}}, 0x3FFFF},                               // a FAF without a fix
      {{}, DFLT},
  };
  for (const auto& c : cases) {
    std::vector<uint32_t> fixes;
    for (size_t j = 0; j < c.legs.size(); ++j) fixes.push_back(static_cast<uint32_t>(1000 + j));
    store->route(N, fixes);
    for (size_t j = 0; j < c.legs.size(); ++j) {
      uint8_t* l = store->set_leg(N, static_cast<uint32_t>(j), c.legs[j].type, fixes[j]);
      l[RTE_LEG_OFS_KIND] = c.legs[j].role;
    }
    EXPECT_EQ(rte_get_pt_exit_fix(N, DFLT), c.want) << c.legs.size();
  }
  // A route that is not in the store.
  EXPECT_EQ(rte_get_pt_exit_fix(9, DFLT), DFLT);
}

TEST_F(RtePtExit, ProcedureTurnTowardTheRoutesExitFix) {
  // User waypoints: 0 the turn's fix, 1 the CF fix after it 20 km on.
  const pt f0 = grid(45.0, 7.0);
  double a[2] = {f0.lat, f0.lon}, q[2];
  NAV_lat_lon_ofst(a, 20000.0f, static_cast<float>(M_PI), 1, q);
  const pt f1{q[0], q[1]};
  std::vector<udbf::wpt> w;
  for (pt p : {f0, f1}) {
    int32_t s[2];
    geo_posn_rad_to_scir(s, p.lat, p.lon);
    w.push_back({"P" + std::to_string(w.size()), s[0], s[1]});
  }
  udbf::set(w);
  store->route(N, {0, 0, 1});
  uint8_t* l = store->set_leg(N, 1, RTE_LEG_PI, 0);
  l[RTE_LEG_OFS_FLAGS] = 2;
  rte_put_f32(l, RTE_LEG_OFS_28, 0.0f);        // outbound course north, away from the CF fix
  rte_put_f32(l, RTE_LEG_OFS_32, 18520.0f);    // 10 NM limit
  store->set_leg(N, 2, RTE_LEG_CF, 1);

  const pt start = grid(44.9, 7.0);
  int32_t s[2], e[2];
  geo_posn_rad_to_scir(s, start.lat, start.lon);
  geo_posn_rad_to_scir(e, f0.lat, f0.lon);
  rte_ext_box b{U, U, U, U};
  rte_leg_calc_geom(N, s, e, l, &b, 1);

  auto path_of = [&](uint32_t exit, pt at) {
    std::vector<uint8_t> path(NAV_PT_PATH_SIZE, 0);
    const float pos[2] = {static_cast<float>(at.lat), static_cast<float>(at.lon)};
    EXPECT_TRUE(adb_leg_pt_geom(nav_intf_get_turn_spd(), 0, exit, pos, l, path.data()));
    return box_of_path(path.data() + NAV_PT_PATH_SEGS, start, f0);
  };
  EXPECT_TRUE(box_near(b, path_of(1, f1)));
  // The exit fix matters: toward the turn's own fix the outbound leg is shorter.
  EXPECT_FALSE(box_near(b, path_of(0, f0)));
  EXPECT_GT(b.lat_max, box_of({f0}).lat_max + scir(0.9 * 5000.0 / 111120.0));
}

}  // namespace
