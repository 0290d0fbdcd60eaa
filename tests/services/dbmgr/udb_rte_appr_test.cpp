// Approaches loaded into a route on the kernel test double, from a small aviation database: the
// refused selections, a transition with the final part behind it, and vectors to final, whose
// vector leg GeodSolve checks on the sphere; the course-reversal pass on its own.
#include <gtest/gtest.h>

#include <cmath>

#include "adb_proc_fixture.h"
#include "adb_wpt_chk.h"
#include "nav_intf_rqst.h"
#include "rte_leg.h"
#include "tool_batch.h"
#include "udb_rgn.h"
#include "udb_rte.h"
#include "udb_rte_appr.h"
#include "udb_rte_support.h"
#include "udb_rte_vtf.h"

namespace {

using adbp::bytes;
using adbp::leg;

enum : uint16_t { N_RN18, N_ALPHA };
constexpr uint16_t NO_NAME = 0xFFFF;

bytes to_fix(uint8_t type, uint8_t cls, uint8_t role) {
  return leg(type, {static_cast<uint8_t>(cls << 4 | role << 1), 0, 0}, {0});
}
bytes seg_a(uint16_t name, const std::vector<bytes>& legs) { return adbp::seg(adbp::S(22), 0, name, legs); }

class UdbRteAppr : public AdbProcTest {
 protected:
  void SetUp() override {
    AdbProcTest::SetUp();
    adbp::appr_hdr a0;
    a0.kind = 1, a0.name = N_RN18;
    adbp::appr_hdr a1 = a0;
    a1.kind = 8;
    std::map<uint32_t, bytes> lists;
    // Approach 0: the final part alone; approach 1: transition ALPHA (MKC, FIXAA) and its final part.
    lists[6] = adbp::chain({
        adbp::appr(a0, {seg_a(NO_NAME, {to_fix(RTE_LEG_TF, 3, 0), to_fix(RTE_LEG_IF, 1, 2), to_fix(RTE_LEG_TF, 3, 3)})}),
        adbp::appr(a1, {seg_a(N_ALPHA, {to_fix(RTE_LEG_IF, 3, 1), to_fix(RTE_LEG_TF, 1, 0)}),
                        seg_a(NO_NAME, {to_fix(RTE_LEG_IF, 1, 2), to_fix(RTE_LEG_TF, 3, 3)})}),
    });
    load(lists, {"RN18", "ALPHA"});
    kf::set_caller(20);
    ASSERT_TRUE(udb_init());
    udb_intf_reset_mapping();
  }
  static float f32(const udb_rte_work& w, uint32_t j, uint32_t at) {
    float v;
    memcpy(&v, w.leg(j) + at, 4);
    return v;
  }
  // GeodSolve's initial azimuth on the sphere from waypoint a to b, 0..360.
  static double sphere_azi(uint32_t a, uint32_t b) {
    double p[2], q[2];
    adb_wpt_get_posn(0, a, p);
    adb_wpt_get_posn(0, b, q);
    char line[128];
    snprintf(line, sizeof line, "%.12f %.12f %.12f %.12f", p[0] * 180 / M_PI, p[1] * 180 / M_PI, q[0] * 180 / M_PI,
             q[1] * 180 / M_PI);
    const auto rows = geod_solve("-i -e 6378137 0", {line});
    if (rows.empty() || rows[0].empty()) return NAN;
    return rows[0][0] < 0 ? rows[0][0] + 360 : rows[0][0];
  }
  static double deg(float rad) {
    double d = rad * 180 / M_PI;
    return d < 0 ? d + 360 : d;
  }
};

TEST_F(UdbRteAppr, SelectionsThatDoNotExistAreRefused) {
  const struct {
    uint32_t apt;
    uint8_t a, t;
  } rows[] = {{fix(), 0, 255}, {apt(), 2, 255}, {apt(), 1, 1}, {apt(), 0, 0}, {apt2(), 0, 255}};
  for (const auto& r : rows) {
    EXPECT_EQ(udb_rte_load_appr(3, r.apt, r.a, r.t), UDB_RTE_REFUSED) << int(r.a) << " " << int(r.t);
    EXPECT_EQ(rtet::route(3).b[0], UDB_RTE_EMPTY);
  }
}

TEST_F(UdbRteAppr, VectorsToFinalMakeTheFirstKind2LegACourseLegAlongTheFinal) {
  ASSERT_TRUE(have_geod_solve());
  EXPECT_EQ(udb_rte_load_appr(2, apt(), 0, 255), 0u);
  const udb_rte_work w = rtet::route(2);
  ASSERT_EQ(rtet::wpts(2), (std::vector<uint32_t>{fix(), vor()}));
  EXPECT_EQ(w.type(0), 3);
  EXPECT_FLOAT_EQ(f32(w, 0, 32), UDB_VTF_DIST_M);
  EXPECT_NEAR(deg(f32(w, 0, 28)), sphere_azi(fix(), vor()), 0.01);
  EXPECT_EQ(w.flags(0), UDB_PROC_APPR);
  EXPECT_EQ(w.awy_pt(0), UDB_PT_NONE);
  EXPECT_EQ(w.b[UDB_RTE_APPR_IDX], 0);
  EXPECT_EQ(w.b[UDB_RTE_APPR_TRANS], 255);
  EXPECT_EQ(w.b[UDB_RTE_APPR_KIND], 1);
  EXPECT_EQ(utl_get_le32(w.b + UDB_RTE_APPR_APT), apt());
  EXPECT_EQ(kf::reg_get(udb_rte_tag(2)), rtet::slot_bytes(2));
  // With a transition, the course becomes the closest final course of the transitions: ALPHA
  // ends with a leg from MKC to FIXAA.
  EXPECT_EQ(udb_rte_load_appr(4, apt(), 1, 255), 0u);
  const udb_rte_work v = rtet::route(4);
  ASSERT_EQ(rtet::wpts(4), (std::vector<uint32_t>{fix(), vor()}));
  EXPECT_EQ(v.type(0), 3);
  EXPECT_NEAR(deg(f32(v, 0, 28)), sphere_azi(vor(), fix()), 0.01);
}

TEST_F(UdbRteAppr, TransitionLegsComeFirstAndTheFinalPartMergesAtTheirLastFix) {
  EXPECT_EQ(udb_rte_load_appr(5, apt(), 1, 0), 0u);
  const udb_rte_work w = rtet::route(5);
  EXPECT_EQ(rtet::wpts(5), (std::vector<uint32_t>{vor(), fix(), vor()}));
  for (uint32_t j = 0; j < 3; ++j) EXPECT_TRUE(w.flags(j) & UDB_PROC_APPR) << j;
  EXPECT_EQ(w.kind(1), 2);   // the final part begins at the merged fix
  uint8_t ref[8] = {};
  adb_wpt_make_ref(vor(), ref);
  EXPECT_EQ(memcmp(w.b + 116, ref, 7), 0);   // the transition's anchor fix
  EXPECT_EQ(w.b[UDB_RTE_APPR_TRANS], 0);
}

TEST_F(UdbRteAppr, ReversalPassFoldsAHoldWithItsReturnAndKeepsKindsGrowing) {
  udb_rte_work w;
  udb_rte_make_empty(&w, 6);
  const struct {
    uint32_t wpt;
    uint8_t type, kind;
  } legs[] = {{0x10, 17, 1}, {0x11, 12, 2}, {0x12, 14, 0}, {0x11, 17, 0}, {0x13, 17, 1}, {0x14, 17, 8}};
  for (const auto& l : legs) {
    uint8_t L[48];
    udb_rte_plain_leg(l.wpt, L);
    L[0] = l.type;
    L[5] = l.kind;
    udb_rte_slot_ins(&w, 6, w.cnt(), L, UDB_PROC_APPR, UDB_PT_NONE);
  }
  w.leg(3)[6] = 42;
  udb_rte_reversal_pass(&w);
  ASSERT_EQ(w.cnt(), 4u);
  EXPECT_EQ(w.wpt(1), 0x11u);
  EXPECT_EQ(w.leg(1)[6], 42);   // the hold took the return leg's attributes
  const uint8_t kinds[] = {1, 2, 0, 8};
  for (uint32_t j = 0; j < 4; ++j) EXPECT_EQ(w.kind(j), kinds[j]) << j;
}

}  // namespace
