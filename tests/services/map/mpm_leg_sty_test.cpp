// Leg styles of a route by segment and active leg, and the parts of holds and procedure turns.
#include "mpm_leg_sty.h"

#include <vector>

#include "fake_fixture.h"

namespace {

class MpmLegSty : public FakeKernelTest {};

std::vector<uint8_t> seg_rec() { return std::vector<uint8_t>(MPM_SEG_SIZE, MPM_SEG_NONE); }

TEST_F(MpmLegSty, AnEnrouteOnlyRouteDrawsEveryLegAfterTheFirstInUse) {
  auto s = seg_rec();
  s[MPM_SEG_ENR_FIRST] = 0, s[MPM_SEG_ENR_LAST] = 5, s[MPM_SEG_LEG_CNT] = 6;
  s[MPM_SEG_ACTV_FIRST] = 0, s[MPM_SEG_ACTV_LAST] = 5;
  for (uint8_t d : {1, 3, 5}) {
    EXPECT_EQ(mpm_leg_style(s.data(), 0, d, 1), MPM_LEG_HIDDEN) << "the first leg: the start point";
    for (uint8_t i = 1; i < 6; ++i) EXPECT_EQ(mpm_leg_style(s.data(), i, d, 1), MPM_LEG_IN_USE) << int{i};
  }
}

TEST_F(MpmLegSty, SegmentsBeforeAndAfterTheActiveOne) {
  // Departure 0..2, enroute 3..5, arrival 6..7, approach 8..10 up to the missed-approach point
  // 10, missed approach 11..12.
  auto s = seg_rec();
  s[MPM_SEG_DEP_FIRST] = 0, s[MPM_SEG_DEP_LAST] = 2, s[MPM_SEG_ENR_FIRST] = 3, s[MPM_SEG_ENR_LAST] = 5;
  s[MPM_SEG_ARR_FIRST] = 6, s[MPM_SEG_ARR_LAST] = 7, s[MPM_SEG_APPR_FIRST] = 8, s[MPM_SEG_APPR_LAST] = 10;
  s[MPM_SEG_MISS_FIRST] = 11, s[MPM_SEG_MISS_LAST] = 12, s[MPM_SEG_LEG_CNT] = 13;
  s[MPM_SEG_ACTV_FIRST] = 3, s[MPM_SEG_ACTV_LAST] = 5;   // flying the enroute legs
  const uint8_t d = 4;
  struct {
    uint8_t i, type, style;
  } cases[] = {{1, 1, MPM_LEG_OTHER}, {4, 1, MPM_LEG_IN_USE}, {6, 1, MPM_LEG_OTHER},
               {9, 1, MPM_LEG_OTHER},  {11, 1, MPM_LEG_OTHER}, {13, 1, MPM_LEG_HIDDEN}};
  for (auto& c : cases) EXPECT_EQ(mpm_leg_style(s.data(), c.i, d, c.type), c.style) << int{c.i};
  // On the approach: the arrival's legs are flown, the missed approach is drawn in use only once
  // the missed-approach point is passed.
  s[MPM_SEG_ACTV_FIRST] = 8, s[MPM_SEG_ACTV_LAST] = 12;
  EXPECT_EQ(mpm_leg_style(s.data(), 9, 9, 1), MPM_LEG_IN_USE);
  EXPECT_EQ(mpm_leg_style(s.data(), 8, 9, 1), MPM_LEG_HIDDEN);
  EXPECT_EQ(mpm_leg_style(s.data(), 8, 9, 3), MPM_LEG_IN_USE) << "a course-to-fix first leg";
  EXPECT_EQ(mpm_leg_style(s.data(), 11, 9, 1), MPM_LEG_OTHER);
  EXPECT_EQ(mpm_leg_style(s.data(), 11, 11, 1), MPM_LEG_IN_USE);
  EXPECT_EQ(mpm_leg_style(s.data(), 9, 11, 1), MPM_LEG_OTHER);
  EXPECT_EQ(mpm_leg_style(s.data(), 11, MPM_SEG_NONE, 1), MPM_LEG_OTHER);
}

TEST_F(MpmLegSty, HoldAndProcedureTurnParts) {
  uint8_t a, b, c;
  mpm_hold_styles(MPM_LEG_ACTIVE, true, &a, &b);
  EXPECT_EQ(a, MPM_LEG_IN_USE);
  EXPECT_EQ(b, MPM_LEG_ACTIVE);
  mpm_hold_styles(MPM_LEG_IN_USE, true, &a, &b);
  EXPECT_EQ(a, MPM_LEG_IN_USE);
  EXPECT_EQ(b, MPM_LEG_SECOND);
  mpm_hold_styles(MPM_LEG_ACTIVE, false, &a, &b);
  EXPECT_EQ(a, MPM_LEG_ACTIVE);
  EXPECT_EQ(b, 0);
  mpm_pt_styles(MPM_LEG_ACTIVE, true, &a, &b, &c);
  EXPECT_EQ(a, MPM_LEG_IN_USE);
  EXPECT_EQ(b, MPM_LEG_ACTIVE);
  EXPECT_EQ(c, MPM_LEG_SPECIAL);
  mpm_pt_styles(MPM_LEG_OTHER, true, &a, &b, &c);
  EXPECT_EQ(a, MPM_LEG_OTHER);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(c, 0);
}

}  // namespace
