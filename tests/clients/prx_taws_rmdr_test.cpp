// The terrain-awareness region's further getters and requests, and the terrain settings with
// the terrain region's readiness.
#include <cmath>

#include "prx_set.h"
#include "prx_taws_intf.h"
#include "pvt_intf.h"
#include "rmdr_a_fixture.h"

namespace {

// Checks the terrain-awareness getters, the requests to task 39 and the register-backed terrain
// settings against the kernel test double. The tests write bytes at raw offsets into a region
// built by the double, then read them back through the client, which reserves semaphore 43 for the
// fields. The lists also need a position solution, so the position region takes part. The mapping
// is dropped before and after each test, so the tests with no region really start without one.
class TawsRmdr : public RmdrTest {
 protected:
  void SetUp() override {
    RmdrTest::SetUp();
    prx_taws_intf_reset_mapping();
    pvt_intf_init();
  }
  void TearDown() override {
    prx_taws_intf_reset_mapping();
    pvt_intf_init();
    RmdrTest::TearDown();
  }
};

TEST_F(TawsRmdr, WithoutTheRegionEveryGetterGivesItsDefault) {
  EXPECT_EQ(prx_taws_intf_get_u32_8(), 0x3FFFFu);
  EXPECT_EQ(prx_taws_intf_get_u32_12(), 0x3FFFFu);
  EXPECT_EQ(prx_taws_intf_get_u32_16(), 0x3FFFFu);
  for (float (*f)(void) : {prx_taws_intf_get_f32_20, prx_taws_intf_get_f32_24, prx_taws_intf_get_f32_256,
                           prx_taws_intf_get_f32_260, prx_taws_intf_get_f32_264, prx_taws_intf_get_f32_268,
                           prx_taws_intf_get_f32_280, prx_taws_intf_get_f32_296})
    EXPECT_EQ(f(), 1e25f);
  EXPECT_EQ(prx_taws_intf_get_byte275(), 5);
  EXPECT_EQ(prx_taws_intf_get_byte276(), 1);
  EXPECT_EQ(prx_taws_intf_get_byte302(), 5);
  EXPECT_EQ(prx_taws_intf_get_byte306(), 1);
  EXPECT_EQ(prx_taws_intf_get_byte307(), 1);
  uint8_t lists[PRX_TAWS_LISTS_SIZE];
  // The 0xEE fill shows that a refused call leaves the caller's buffer untouched.
  memset(lists, 0xEE, sizeof lists);
  EXPECT_FALSE(prx_taws_intf_get_lists(lists));
  EXPECT_EQ(lists[0], 0xEE);
  // With no region the getters answer before they reach the semaphore, so no reservation is
  // recorded.
  EXPECT_TRUE(kf::smphr_reserves().empty());
}

TEST_F(TawsRmdr, FieldsAreReadUnderTheSemaphoreAndTheListsOnlyWithASolution) {
  uint8_t* d = kf::iop_build_region(PRX_TAWS_INTF_PATH, PRX_TAWS_INTF_SIZE);
  // Each byte holds the low byte of its own offset, so a byte getter proves which offset it reads:
  // 275 gives 19 and 307 gives 51.
  for (uint32_t i = 0; i < PRX_TAWS_INTF_SIZE; ++i) d[i] = static_cast<uint8_t>(i);
  kf::put_u32(d, 8, 1001);
  kf::put_u32(d, 16, 7);
  kf::put_f32(d, 24, -2.5f);
  kf::put_f32(d, 296, 300.0f);
  EXPECT_EQ(prx_taws_intf_get_u32_8(), 1001u);
  EXPECT_EQ(prx_taws_intf_get_u32_16(), 7u);
  EXPECT_EQ(prx_taws_intf_get_f32_24(), -2.5f);
  EXPECT_EQ(prx_taws_intf_get_f32_296(), 300.0f);
  EXPECT_EQ(prx_taws_intf_get_byte275(), 275 & 0xFF);
  EXPECT_EQ(prx_taws_intf_get_byte307(), 307 & 0xFF);
  ASSERT_FALSE(kf::smphr_reserves().empty());
  EXPECT_EQ(kf::smphr_reserves().back().n, 43u);
  EXPECT_EQ(kf::smphr_reserves().back().timeout, 60000);
  EXPECT_EQ(kf::smphr_holder(43), -1) << "released";
  // Semaphore held elsewhere: the default, and nothing released that was not held.
  kf::smphr_hold(43, 10);
  // The region holds 20 here (276 & 0xFF), so a 1 can only be the default.
  EXPECT_EQ(prx_taws_intf_get_byte276(), 1);
  EXPECT_EQ(kf::smphr_holder(43), 10);
  kf::smphr_hold(43, -1);

  uint8_t lists[PRX_TAWS_LISTS_SIZE] = {};
  EXPECT_FALSE(prx_taws_intf_get_lists(lists)) << "no position region";
  uint8_t* p = kf::pvt_build_region();   // fix state 1: no solution
  EXPECT_FALSE(prx_taws_intf_get_lists(lists));
  EXPECT_EQ(lists[0], 0);
  // The fix state alone turns the refusal into a copy. The lists start at region offset 30, so
  // index 0 reads 30 and index 223 reads 253.
  kf::put_u16(p, PVT_OFS_FIX, 3);
  EXPECT_TRUE(prx_taws_intf_get_lists(lists));
  EXPECT_EQ(lists[0], 30);
  EXPECT_EQ(lists[223], (30 + 223) & 0xFF);
  // The lists wait at most 40 ms, against 60000 for the single field read above.
  EXPECT_EQ(kf::smphr_reserves().back().timeout, 40);
}

TEST_F(TawsRmdr, RequestsGoToTheTerrainTask) {
  prx_taws_intf_send_8003();
  prx_taws_intf_send_8008(4);
  prx_taws_intf_send_8009(9);
  std::vector<kf::sent> m = sent_to(39);
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(m[0].op(), 0x8003);
  EXPECT_EQ(m[0].data[2], 0);
  EXPECT_EQ(m[1].op(), 0x8008);
  EXPECT_EQ(m[1].data[2], 4);
  EXPECT_EQ(m[2].op(), 0x8009);
  EXPECT_EQ(m[2].data[2], 9);
  EXPECT_EQ(m[2].timeout, 10);
}

TEST_F(TawsRmdr, SettingsGiveTheirDefaultsWithoutWritingThem) {
  // The register holds a single byte. The second and third results come out as 3 instead of the 9
  // they were preloaded with.
  kf::reg_set(9087, {0});
  uint8_t three[3] = {9, 9, 9};
  prx_set_get_reg9087_9(three);
  EXPECT_EQ(three[0], 0);
  EXPECT_EQ(three[1], 3);
  EXPECT_EQ(three[2], 3);
  uint8_t v = 9;
  prx_set_get_sel(2, &v);
  EXPECT_EQ(v, 0);
  kf::reg_set(9080, {2});
  prx_set_get_sel(1, &v);
  EXPECT_EQ(v, 2);
  v = 9;
  prx_set_get_sel(3, &v);
  // Selector 3 leaves the output as it was.
  EXPECT_EQ(v, 9);
  struct {
    void (*get)(uint8_t*);
    uint32_t tag;
  } ones[] = {{prx_set_get_reg9076, 9076}, {prx_set_get_reg9077, 9077}, {prx_set_get_reg9085, 9085},
              {prx_set_get_reg9086, 9086}};
  for (const auto& o : ones) {
    v = 9;
    o.get(&v);
    EXPECT_EQ(v, 1) << o.tag;
    kf::reg_set(o.tag, {0});
    o.get(&v);
    EXPECT_EQ(v, 0) << o.tag;
  }
  // The loop left 0 in this register, so the 1 below is the default taken after the failed read,
  // not the stored value.
  kf::reg_inject_read(9077, -5);
  prx_set_get_reg9077(&v);
  EXPECT_EQ(v, 1) << "unreadable";
  EXPECT_TRUE(kf::reg_writes().empty());
  EXPECT_FALSE(kf::reg_has(9088));
}

TEST_F(TawsRmdr, TerrainRegionIsReadyWhenItsStatusIsZero) {
  EXPECT_FALSE(prx_terrain_rgn_ok());
  kf::rgn_set(23, kf::bytes(16, 0));
  EXPECT_TRUE(prx_terrain_rgn_ok());
}

}  // namespace
