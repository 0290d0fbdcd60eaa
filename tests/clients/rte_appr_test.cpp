// The route approach look-ups: the airport of a route's loaded approach under semaphore 47
// (released on every path, never released when it was not had), and the highest service level of
// an approach record with and without its restriction.
#include "adb_appr_srvc.h"
#include "rte_store_fixture.h"

namespace {

constexpr uint32_t NONE = 0x3FFFF;
constexpr uint32_t SMPHR = 47;

class RteAppr : public RteStoreTest {
 protected:
  void with_appr(uint32_t n, uint8_t slot, uint32_t apt) {
    uint8_t* r = store->route(n, {1001, 1002});
    r[RTE_REC_APPR_IDX] = slot;
    kf::put_u32(r, RTE_REC_APPR_APT, apt);
  }
};

TEST_F(RteAppr, TheApproachAirportOfARoute) {
  with_appr(0, 2, 1234);
  with_appr(1, 255, 1234);
  struct { uint8_t n; uint32_t want; } cases[] = {{0, 1234}, {1, NONE}, {7, NONE}, {200, NONE}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.n));
    const size_t before = kf::smphr_reserves().size();
    EXPECT_EQ(udb_intf_get_rte_appr_apt(c.n), c.want);
    ASSERT_GT(kf::smphr_reserves().size(), before);
    EXPECT_EQ(kf::smphr_reserves().back().n, SMPHR);
    EXPECT_EQ(kf::smphr_reserves().back().timeout, 60000);
    EXPECT_EQ(kf::smphr_holder(SMPHR), -1) << "released";
  }
}

TEST_F(RteAppr, ASemaphoreNotHadGivesNoneAndIsNotReleased) {
  with_appr(0, 2, 1234);
  kf::smphr_hold(SMPHR, 30);
  EXPECT_EQ(udb_intf_get_rte_appr_apt(0), NONE);
  EXPECT_EQ(kf::smphr_holder(SMPHR), 30) << "the holder keeps it";
  kf::smphr_hold(SMPHR, -1);
}

TEST(ApprLevels, TheHighestLevelWithAndWithoutTheRestriction) {
  struct { adb_appr_lvl_rec rec; uint8_t flag; uint8_t want; } cases[] = {
      {{1, 0, {3, 1, 15, 2}}, 1, 3},  {{1, 1, {3, 1, 15, 2}}, 0, 3},  {{1, 1, {3, 1, 15, 2}}, 1, 1},
      {{0, 0, {3, 1, 15, 2}}, 1, 15}, {{1, 0, {15, 3, 2, 1}}, 0, 15}, {{1, 1, {2, 3, 15, 0}}, 1, 15},
      {{1, 0, {0, 15, 3, 3}}, 0, 0},  {{1, 1, {2, 0, 1, 3}}, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::vector<int>{c.rec.has_lvls, c.rec.restrict_, c.rec.lvl[0], c.rec.lvl[1],
                                                         c.rec.lvl[2], c.rec.lvl[3], c.flag}));
    EXPECT_EQ(adb_appr_max_srvc_lvl_rec(&c.rec, c.flag), c.want);
  }
  // Four levels without a 15 are all read, and nothing after them.
  struct {
    adb_appr_lvl_rec rec;
    uint8_t after;
  } four = {{1, 0, {1, 2, 0, 3}}, 9};
  EXPECT_EQ(adb_appr_max_srvc_lvl_rec(&four.rec, 0), 3);
  EXPECT_EQ(adb_appr_max_srvc_lvl_rec(nullptr, 0), 15);
}

TEST(ApprLevels, TheSummaryCarriesNoRestriction) {
  adb_appr_info a{};
  const uint8_t l[4] = {3, 1, 15, 2};
  memcpy(a.lvl, l, 4);
  EXPECT_EQ(adb_appr_max_srvc_lvl(&a, 1), 3);
  EXPECT_EQ(adb_appr_max_srvc_lvl(&a, 0), 3);
}

}  // namespace
