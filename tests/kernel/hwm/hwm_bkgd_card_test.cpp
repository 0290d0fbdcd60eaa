// The background task's card poll: a card that the host reports inserted is mounted within the
// slot's debounce, on the background task's own periods, and its files can be read.
#include "../fil/fat_card_fixture.h"
#include "krnl_fixture.h"
#include "reg_pvg.h"

using namespace fatcard;

namespace {

constexpr uint32_t kBkgd = 23;
constexpr uint32_t kPeriodMs = 500;

class BkgdCardTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    char tmpl[] = "/tmp/bkgdcard.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    img_ = dir_ + "/card.img";
    set_texts(img_, dir_ + "/");
    g_host.card_in[0] = 0;
    ASSERT_EQ(sh("mkfs.fat -C -F 16 -n BKGDCARD " + img_ + " 20480"), 0);
    write_host_file(dir_ + "/local.bin", "flight plan");
    ASSERT_EQ(sh("mcopy -i " + img_ + " " + dir_ + "/local.bin ::/plan.txt"), 0);
    tsk_cur_proc = 0;
    hwm_dev_reset();
    hwm_card_det_init();
    hwm_simdev_register();
    ASSERT_EQ(fil_vfs_init(), 0);
    ASSERT_FALSE(hwm_card_mounted(0));
    boot();
    reg_state = REG_STATE_READY;   // the background task waits for the registry
    start(kBkgd);
    ASSERT_TRUE(idle());
  }
  void TearDown() override {
    KernelTest::TearDown();
    reg_state = REG_STATE_NONE;
    g_host.card_in[0] = 0;
    for (uint32_t p = 0; p < FIL_PROC_CNT; ++p) fil_close_proc_files(p);
    hwm_simdev_close_all();
    sh("rm -rf " + dir_);
  }
  // Runs one of the background task's periods.
  void period() { step(kPeriodMs); }
  std::string dir_, img_;
};

}  // namespace

TEST_F(BkgdCardTest, ACardInsertedThroughTheHostMountsOnTheBackgroundTasksPolls) {
  for (int i = 0; i < 3; ++i) period();
  EXPECT_FALSE(hwm_card_mounted(0));   // no card: nothing to mount
  g_host.card_in[0] = 1;
  int periods = 0;
  while (!hwm_card_mounted(0) && periods < 10) {
    period();
    ++periods;
  }
  ASSERT_TRUE(hwm_card_mounted(0));
  // Seen, debounced, opened, mounted: one poll each.
  EXPECT_LE(periods, 5);
  EXPECT_EQ(CardTest::get("/mnt/card0/plan.txt"), "flight plan");
}
