// The memory manager's coverage run on a data card made by mkfs.fat: the page-cache case that
// writes, cuts and deletes a file of the card while it is open leaves the card as it was, as
// mdir and fsck.fat see it.
#include "../fil/fat_card_fixture.h"
#include "fil_krnl.h"
#include "krnl_reports.h"
#include "krnl_settings.h"
#include "mem_test_pvg.h"
#include "sys_krnl.h"
#include "utl_err.h"

using namespace fatcard;

namespace {

class MemCovCardTest : public CardTest {
 protected:
  void SetUp() override {
    CardTest::SetUp();
    make_image(16, 32768);
    mcopy("a test file\n", "/testfile.txt");
    sys_var_init();
    SYS_set_mode(SYS_TEST);
    boot();
    ASSERT_TRUE(hwm_card_mounted(0));
    ASSERT_EQ(krnl_settings_test_set("self_test_volumes", "1"), 0);
  }
  void TearDown() override {
    krnl_settings_test_clear();
    SYS_set_mode(SYS_NORMAL);
    CardTest::TearDown();
  }
};

// Selector 34, twice: no file is left behind, the card's own file is unchanged, fsck.fat finds
// the card clean and nothing is reported.
TEST_F(MemCovCardTest, CardFileCaseLeavesTheCardAsItWas) {
  const uint32_t reports = hwm_err_rpt_count();
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(MEM_test_ws_cov(34), 0);
    EXPECT_EQ(get("/mnt/card0/MEM_test.txt"), "<" + std::to_string(ERR_NOENT) + ">");
  }
  fil_close_proc_files(0);
  ASSERT_EQ(FIL_vfs_sync_all(), 0);
  EXPECT_TRUE(krnl_reports_since(reports).empty());
  EXPECT_EQ(mdir("/"), "::/testfile.txt\n");
  EXPECT_EQ(mtype("/testfile.txt"), "a test file\n");
  std::string report;
  EXPECT_EQ(fsck(&report), 0) << report;
  // The case's open makes the file: the card takes it, as a second open of the same kind shows.
  int32_t h = FIL_vfs_open("/mnt/card0/MEM_test.txt", 14, 0x777);
  EXPECT_GT(h, 0);
  FIL_vfs_close(h);
  EXPECT_EQ(FIL_vfs_delete("/mnt/card0/MEM_test.txt"), 0);
}

}  // namespace
