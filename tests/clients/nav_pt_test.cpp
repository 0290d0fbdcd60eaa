// Procedure turns: the outbound distance within the limit (at least 370.4 m however short the
// limit), the distance to the exit fix only when it is another waypoint, the points of the turn
// on each side, and the map path record.
#include "nav_pt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "adb_leg.h"
#include "nav_turn_fixture.h"
#include "nav_turn_geom.h"
#include "utl_bytes.h"
#include "utl_posn.h"

namespace {

using navt::DEG;

constexpr float V = 50.0f;
const double R_STD = 50.0 * 60 / M_PI;
const double LEAD = 3000.0;
const double TURN_LEN = R_STD + LEAD / M_SQRT2 + R_STD / M_SQRT2;

struct pt_leg {
  uint8_t b[ADB_LEG_GEOM_SIZE] = {};
  pt_leg(double crs_deg, float limit, uint8_t turn) {
    b[ADB_GEOM_OFS_TURN] = turn;
    rte_put_f32(b, ADB_GEOM_OFS_FIX, float(35 * DEG));
    rte_put_f32(b, ADB_GEOM_OFS_FIX + 4, float(139 * DEG));
    rte_put_f32(b, ADB_GEOM_OFS_CRS, float(crs_deg * DEG));
    rte_put_f32(b, ADB_GEOM_OFS_LEN, limit);
  }
  const float* fix() const { return reinterpret_cast<const float*>(b + ADB_GEOM_OFS_FIX); }
};

class NavPt : public NavTurnTest {};

TEST_F(NavPt, OutboundDistanceWithinTheLimit) {
  const struct {
    float limit;
    uint32_t id2;     // the leg's fix is 1000
    double exit_m;    // how far the exit fix lies from the fix
    double want;
  } cases[] = {
      {500, 1000, 0, 370.4},      {100, 2000, 9000, 370.4},  // shorter than the turn: at least 370.4 m
      {20000, 1000, 0, LEAD},     {20000, 1000, 2000, LEAD}, // the same fix: no distance to it
      {20000, 2000, 2000, LEAD + 2000},
      {7000, 1000, 0, 6300 - TURN_LEN}, {7000, 2000, 2000, 6300 - TURN_LEN},
  };
  for (const auto& c : cases) {
    pt_leg l(30, c.limit, 2);
    float exit[2];
    nav_direct(l.fix(), float(c.exit_m), float(100 * DEG), exit);
    nav_pt_dims dm;
    nav_pt_calc_dims(V, l.b, 1000, c.id2, exit, &dm);
    EXPECT_NEAR(dm.outbound, c.want, 1.0) << c.limit << " " << c.id2 << " " << c.exit_m;
    EXPECT_NEAR(dm.p2_dst, 2 * M_SQRT2 * R_STD, 0.01);
    EXPECT_NEAR(dm.radius, R_STD, 0.01);
    EXPECT_FLOAT_EQ(dm.lead, 3000.0f);
  }
}

TEST_F(NavPt, PointsOfTheTurnOnEachSide) {
  const struct {
    uint8_t turn;
    double side;
  } cases[] = {{2, 1}, {1, -1}, {0, -1}};
  for (const auto& c : cases) {
    pt_leg l(30, 20000, c.turn);
    nav_pt_rec g;
    nav_pt_calc_geom(V, l.b, 7, 7, l.fix(), &g);
    EXPECT_EQ(memcmp(g.fix, l.fix(), 8), 0);
    EXPECT_NEAR(g.radius, R_STD, 0.01);
    const struct {
      const float *a, *b;
      double d, crs;
      const char* what;
    } legs[] = {
        {g.fix, g.p1, LEAD, 30 + 45 * c.side, "P1"},
        {g.p1, g.p2, 2 * M_SQRT2 * R_STD, 30 + 45 * c.side, "P2"},
        {g.p1, g.p3, LEAD, 30, "P3"},
        {g.p3, g.p4, R_STD, 30 + 90 * c.side, "P4"},
        {g.p4, g.p5, R_STD, 30 + 90 * c.side, "P5"},
    };
    for (const auto& s : legs) {
      EXPECT_NEAR(navt::dist(s.a, s.b), s.d, 1.0) << s.what << " " << int(c.turn);
      EXPECT_NEAR(navt::wrap_deg(navt::crs_deg(s.a, s.b) - s.crs), 0, 0.05) << s.what << " " << int(c.turn);
    }
  }
}

int32_t i32_at(const uint8_t* p, uint32_t at) { return static_cast<int32_t>(utl_get_le32(p + at)); }

TEST_F(NavPt, PathRecordOfThreeLinesAndTheArc) {
  pt_leg l(-120, 15000, 2);
  nav_pt_rec g;
  nav_pt_calc_geom(V, l.b, 7, 7, l.fix(), &g);
  uint8_t path[NAV_PT_PATH_SIZE];
  memset(path, 0xAA, sizeof path);
  nav_pt_calc_path(V, l.b, 7, 7, l.fix(), path);
  EXPECT_EQ(utl_get_le16(path), 0);
  EXPECT_EQ(utl_get_le16(path + 2), 0);
  EXPECT_EQ(utl_get_le16(path + 4), 4);
  const float* pts[4][2] = {{g.fix, g.p1}, {g.p1, g.p3}, {g.p3, g.p5}, {g.p5, g.p2}};
  const uint8_t* s = path + NAV_PT_PATH_SEGS;
  for (int i = 0; i < 4; ++i) {
    const uint8_t* seg = s + 32 * i;
    EXPECT_EQ(seg[0], i == 2 ? NAV_PATH_SEG_ARC : NAV_PATH_SEG_LINE) << i;
    int32_t a[2], b[2];
    geo_posn_rad_to_scir_pair(a, pts[i][0]);
    geo_posn_rad_to_scir_pair(b, pts[i][1]);
    EXPECT_EQ(i32_at(seg, 4), a[0]) << i;
    EXPECT_EQ(i32_at(seg, 8), a[1]) << i;
    EXPECT_EQ(i32_at(seg, 20), b[0]) << i;
    EXPECT_EQ(i32_at(seg, 24), b[1]) << i;
  }
  int32_t c[2];
  geo_posn_rad_to_scir_pair(c, g.p4);
  EXPECT_EQ(i32_at(s + 64, 12), c[0]);
  EXPECT_EQ(i32_at(s + 64, 16), c[1]);
  EXPECT_EQ(s[65], 2);
  EXPECT_EQ(utl_get_le32(s + 64 + 28), uint32_t(R_STD * 107.17318796639678 + 0.5));
}

}  // namespace
