// End points of the conditional legs on the kernel test double, checked against GeodSolve's
// direct and inverse problems on WGS-84: an intercept of the next leg's course, a DME distance
// and a radial of a navaid; and how the route walk keeps them.
#include <gtest/gtest.h>

#include <cmath>

#include "adb_proc_fixture.h"
#include "nav_intf_rqst.h"
#include "nav_leg_end.h"
#include "tool_batch.h"
#include "udb_rgn.h"
#include "udb_rte.h"
#include "udb_rte_leg_ends.h"
#include "udb_rte_support.h"

namespace {

class UdbRteLegEnds : public AdbProcTest {
 protected:
  void SetUp() override {
    AdbProcTest::SetUp();
    load({});
    kf::set_caller(20);
    ASSERT_TRUE(udb_init());
    udb_intf_reset_mapping();
  }
  static std::vector<uint8_t> leg(uint8_t type, uint32_t wpt, double crs_deg, uint32_t nav = 0x3FFFF, float val = 0) {
    std::vector<uint8_t> l(48, 0);
    udb_rte_plain_leg(wpt, l.data());
    l[0] = type;
    const float c = static_cast<float>(crs_deg * M_PI / 180);
    memcpy(l.data() + 28, &c, 4);
    if (nav != 0x3FFFF) {
      utl_put_le32(l.data() + 32, nav);
      memcpy(l.data() + 36, &val, 4);
    }
    return l;
  }
  static std::string deg_pair(const double* p) {
    char s[64];
    snprintf(s, sizeof s, "%.10f %.10f", p[0] * 180 / M_PI, p[1] * 180 / M_PI);
    return s;
  }
  // GeodSolve's inverse from a to b: azimuth (0..360) and distance.
  static std::vector<double> inverse(const double* a, const double* b) {
    auto rows = geod_solve("-i", {deg_pair(a) + " " + deg_pair(b)});
    std::vector<double> r = rows.empty() ? std::vector<double>{} : rows[0];
    if (r.size() >= 3 && r[0] < 0) r[0] += 360;
    return r;
  }
  // How far b lies from the point GeodSolve reaches from a along azi for the distance a to b.
  static double off_line(const double* a, double azi, const double* b) {
    const std::vector<double> inv = inverse(a, b);
    if (inv.size() < 3) return 1e9;
    char line[128];
    snprintf(line, sizeof line, "%s %.10f %.4f", deg_pair(a).c_str(), azi, inv[2]);
    auto rows = geod_solve("", {line});
    if (rows.empty() || rows[0].size() < 2) return 1e9;
    const double q[2] = {rows[0][0] * M_PI / 180, rows[0][1] * M_PI / 180};
    const std::vector<double> miss = inverse(q, b);
    return miss.size() >= 3 ? miss[2] : 1e9;
  }
  double posn(uint32_t id, int k) const {
    double p[2];
    adb_wpt_get_posn(0, id, p);
    return p[k];
  }
};

TEST_F(UdbRteLegEnds, InterceptEndsOnBothCourses) {
  ASSERT_TRUE(have_geod_solve());
  udb_rte_work w;
  udb_rte_make_empty(&w, 4);
  const auto ci = leg(4, 0x3FFFF, 330), cf = leg(3, fix(), 270);
  udb_rte_slot_ins(&w, 4, 0, ci.data(), UDB_PROC_DPRT, UDB_PT_NONE);
  udb_rte_slot_ins(&w, 4, 1, cf.data(), UDB_PROC_DPRT, UDB_PT_NONE);
  const double start[2] = {posn(apt(), 0), posn(apt(), 1)};
  udb_rte_calc_leg_ends(&w, 4, start);
  float e[2];
  memcpy(e, w.leg(0) + 32, 8);
  const double end[2] = {e[0], e[1]};
  EXPECT_EQ(w.wpt(0), 0x2C000000u | 0u << 8 | 4u);
  EXPECT_LT(off_line(start, 330, end), 10.0);
  const double f[2] = {posn(fix(), 0), posn(fix(), 1)};
  EXPECT_LT(off_line(f, 90, end), 10.0);   // on the course into FIXAA, east of it
  EXPECT_EQ(w.wpt(1), fix());
}

TEST_F(UdbRteLegEnds, DmeAndRadialLegsEndOnTheirNavaidsCircleAndRadial) {
  ASSERT_TRUE(have_geod_solve());
  const double start[2] = {posn(apt(), 0), posn(apt(), 1)};
  const double nav[2] = {posn(vor(), 0), posn(vor(), 1)};
  const auto cd = leg(2, 0x3FFFF, 0, vor(), 25000.0f);
  const auto none = leg(24, 0x3FFFF, 0);
  double end[2];
  ASSERT_TRUE(nav_leg_end_posn(apt(), none.data(), cd.data(), none.data(), start, end));
  EXPECT_LT(off_line(start, 0, end), 10.0);
  const std::vector<double> to_nav = inverse(nav, end);
  ASSERT_EQ(to_nav.size() >= 3, true);
  EXPECT_NEAR(to_nav[2], 25000.0, 10.0);
  const auto cr = leg(5, 0x3FFFF, 0, vor(), static_cast<float>(300 * M_PI / 180));
  ASSERT_TRUE(nav_leg_end_posn(apt(), none.data(), cr.data(), none.data(), start, end));
  EXPECT_LT(off_line(start, 0, end), 10.0);
  EXPECT_LT(off_line(nav, 300, end), 10.0);
  // A course that never meets its circle ends nowhere.
  const auto far = leg(2, 0x3FFFF, 180, vor(), 1000.0f);
  EXPECT_FALSE(nav_leg_end_posn(apt(), none.data(), far.data(), none.data(), start, end));
  EXPECT_EQ(end[0], start[0]);
}

}  // namespace
