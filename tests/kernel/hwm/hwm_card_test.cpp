// The data-card slots: presence from the host, the insertion state machine step by step
// (debounce, a card that cannot be opened, removal), and the mount that leaves no mount point
// behind when it fails.
#include "anlg_rpt.h"
#include "fil_fixture.h"
#include "hwm_krnl.h"
#include "sim_fake_intf.h"
#include "utl_err.h"

namespace {

// The host's answers: card presence by slot.
uint32_t g_card_in[2];

uint32_t card_rqst(uint32_t rqst) {
  if (rqst == 17) return g_card_in[0];
  if (rqst == 18) return g_card_in[1];
  return 204;
}

bool dir_exists(const char* path) {
  int32_t h = FIL_vfs_open(path, 260, 0);   // a directory, for reading
  if (h < 0) return false;
  FIL_vfs_close(h);
  return true;
}

class CardTest : public FilTest {
 protected:
  void SetUp() override {
    FilTest::SetUp();
    g_card_in[0] = g_card_in[1] = 0;
    sim_fake_rqst_set(card_rqst);
    hwm_card_det_init();
  }
  void TearDown() override {
    sim_fake_rqst_set(nullptr);
    FilTest::TearDown();
  }
  // Steps the poll and answers slot 0's state after each step.
  std::vector<int> poll(int n) {
    std::vector<int> v;
    for (int i = 0; i < n; ++i) {
      hwm_card_poll();
      v.push_back(hwm_card_state(0));
    }
    return v;
  }
};

}  // namespace

TEST_F(CardTest, PresenceIsTheHostsAnswerOfOne) {
  struct {
    uint32_t answer;
    bool present;
  } const rows[] = {{0, false}, {1, true}, {2, false}, {204, false}};
  for (const auto& r : rows) {
    g_card_in[1] = r.answer;
    EXPECT_EQ(hwm_card_present(1), r.present) << r.answer;
  }
  // Each fatal report halts the unit: every call is made on a unit switched on again.
  hwm_err_log_reset();
  uint32_t before = hwm_err_rpt_count();
  EXPECT_FALSE(hwm_card_present(2));
  hwm_err_log_reset();
  EXPECT_EQ(hwm_card_reopen(2), -1);
  EXPECT_EQ(anlg::reports_since(before), (std::vector<std::string>{"hwm_card", "hwm_card"}));
}

TEST_F(CardTest, EmptySlotsSettleAndStayWatching) {
  EXPECT_EQ(poll(3), (std::vector<int>{2, 2, 2}));
  EXPECT_EQ(hwm_card_state(1), 2);
  EXPECT_FALSE(hwm_card_mounted(0));
}

TEST_F(CardTest, CardInsertedAndRemovedWithinTheDebounceIsNotMounted) {
  poll(1);
  g_card_in[0] = 1;
  EXPECT_EQ(poll(1), (std::vector<int>{3}));   // seen: debounce
  g_card_in[0] = 0;
  EXPECT_EQ(poll(3), (std::vector<int>{2, 2, 2}));   // gone again: nothing happens
  EXPECT_FALSE(hwm_card_mounted(0));
  EXPECT_FALSE(dir_exists("/mnt/card0"));
}

// A card whose device does not open (no card image behind the slot) is tried again and again
// through the debounce, never mounted.
TEST_F(CardTest, CardThatCannotBeOpenedIsRetried) {
  poll(1);
  g_card_in[0] = 1;
  EXPECT_EQ(poll(7), (std::vector<int>{3, 4, 2, 3, 4, 2, 3}));
  EXPECT_FALSE(hwm_card_mounted(0));
  EXPECT_FALSE(dir_exists("/mnt/card0"));
}

TEST_F(CardTest, FailedMountLeavesNoMountPoint) {
  EXPECT_LT(hwm_card_mount(0), 0);   // no file system of type "fat" here
  EXPECT_FALSE(hwm_card_mounted(0));
  EXPECT_FALSE(dir_exists("/mnt/card0"));
  ASSERT_EQ(FIL_vfs_mkdir("/mnt/card1", 0x755), 0);
  EXPECT_EQ(hwm_card_mount(1), ERR_INVAL);   // an existing mount point is left alone
  EXPECT_TRUE(dir_exists("/mnt/card1"));
}
