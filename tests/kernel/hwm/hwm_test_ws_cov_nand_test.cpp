// The hardware coverage run's NAND cases on a scratch system flash (a simulated chip in a file of
// the test's own directory, the flash file system mounted on it): case 0 writes back only what
// it read where it read it, so the file is left byte for byte as it was (checked with cmp); case
// 2's refusals are the device table's and the flash driver's own, and no request erases it.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fil_jffs_fixture.h"
#include "hwm_test_pvg.h"
#include "krnl_reports.h"
#include "krnl_settings.h"
#include "sys_krnl.h"

namespace {

class HwmTestWsCovNandTest : public JffsTest {
 protected:
  void SetUp() override {
    JffsTest::SetUp();
    ASSERT_EQ(hwm_dev_make_nodes(), 0);
    sys_var_init();
    SYS_set_mode(SYS_TEST);
    ASSERT_EQ(krnl_settings_test_set("self_test_volumes", "1"), 0);
    FIL_vfs_sync_all();
    copy_ = dir_ + "/before";
    std::filesystem::copy_file(path_, copy_);
  }
  void TearDown() override {
    krnl_settings_test_clear();
    SYS_set_mode(SYS_NORMAL);
    remove(copy_.c_str());
    JffsTest::TearDown();
  }
  bool same_as_before() {
    FIL_vfs_sync_all();
    return system(("cmp -s '" + path_ + "' '" + copy_ + "'").c_str()) == 0;
  }
  std::string copy_;
};

TEST_F(HwmTestWsCovNandTest, CaseZeroLeavesTheFlashFileByteIdentical) {
  ASSERT_EQ(system("command -v cmp >/dev/null"), 0) << "cmp is needed";
  EXPECT_EQ(HWM_test_ws_cov(31), 0);
  EXPECT_TRUE(same_as_before());
}

TEST_F(HwmTestWsCovNandTest, CaseTwoRefusesTheUnknownRequestAndErasesNothing) {
  const uint32_t before = hwm_err_rpt_count();
  EXPECT_EQ(HWM_test_ws_cov(33), 0);
  EXPECT_TRUE(same_as_before());
  EXPECT_EQ(krnl_reports_from(before, "hwm_nand"), 0) << "the unknown request is refused without a report";
}

}  // namespace
