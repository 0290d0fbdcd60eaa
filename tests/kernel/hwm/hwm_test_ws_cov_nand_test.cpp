// The hardware coverage run's NAND cases on a scratch system flash (a simulated chip in a file of
// the test's own directory, the flash file system mounted on it): case 0 writes back only what
// it read where it read it, so the file is left byte for byte as it was (checked with cmp); case
// 2's refusals are the flash driver's own, and no request erases it; case 1, which erases the
// first block, runs only on such a test image.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fil_jffs_fixture.h"
#include "hwm_test_pvg.h"
#include "krnl_reports.h"
#include "krnl_settings.h"
#include "sys_krnl.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"
#include "utl_hooks.h"

namespace {

bool no_task_caller(uint32_t*, const char**, uint32_t*) { return false; }
// A fatal report is logged and returns, so that a run goes on with its next step.
void report_and_return(int32_t, const void* rec) { HWM_pvg_log_err(rec); }
void report_and_kill(int32_t err, const void* rec) { TSK_pvg_kill_process(TSK_PROC_CALLER, 1, err, rec); }
bool report_caller(uint32_t* id, const char** name, uint32_t* ms_timer) {
  tsk_tcb_type* t = TSK_sch_running ? tsk_running() : nullptr;
  if (!t) return false;
  *id = t->id;
  *name = t->desc ? t->desc->name : nullptr;
  *ms_timer = tsk_ms_counter;
  return true;
}

class HwmTestWsCovNandTest : public JffsTest {
 protected:
  void SetUp() override {
    utl_rpt_set_task_hooks(no_task_caller, report_and_return);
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
    utl_rpt_set_task_hooks(report_caller, report_and_kill);
  }
  bool same_as_before() {
    FIL_vfs_sync_all();
    return system(("cmp -s '" + path_ + "' '" + copy_ + "'").c_str()) == 0;
  }
  static std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::string copy_;
};

TEST_F(HwmTestWsCovNandTest, CaseZeroLeavesTheFlashFileByteIdentical) {
  ASSERT_EQ(system("command -v cmp >/dev/null"), 0) << "cmp is needed";
  EXPECT_EQ(HWM_test_ws_cov(31), 0);
  EXPECT_TRUE(same_as_before());
}

// Case 2: the copy numbered under major 251 is refused by the flash driver itself, for the open
// and for the erase request, so nothing is erased; the unknown request 100 is refused silently.
TEST_F(HwmTestWsCovNandTest, CaseTwoRefusesTheCopyAndTheUnknownRequestAndErasesNothing) {
  const uint32_t before = hwm_err_rpt_count();
  EXPECT_EQ(HWM_test_ws_cov(33), 0);
  EXPECT_TRUE(same_as_before());
  EXPECT_EQ(krnl_reports_from(before, "hwm_nand"), 2);
}

// The flash's device operations one by one, on the node's device number and on the copy's.
TEST_F(HwmTestWsCovNandTest, DeviceOperationsAnswerTheirCodesOneByOne) {
  const uint16_t node = hwm_devno(4, 0), copy = hwm_devno(251, 0);
  const struct {
    const char* what;
    int32_t code, reports;
    int32_t (*f)(uint16_t, uint16_t);
  } cases[] = {
      {"open the node", 0, 0, [](uint16_t n, uint16_t) { return hwm_nand_dev_open(n); }},
      {"open the copy", -33, 1, [](uint16_t, uint16_t c) { return hwm_nand_dev_open(c); }},
      {"erase request on the copy", -33, 1, [](uint16_t, uint16_t c) { return hwm_nand_dev_ctrl(c, 101, nullptr); }},
      {"request 100 on the node", -31, 0, [](uint16_t n, uint16_t) { return hwm_nand_dev_ctrl(n, 100, nullptr); }},
      {"a minor of the node's major", -33, 1, [](uint16_t n, uint16_t) { return hwm_nand_dev_open(static_cast<uint16_t>(n + 1)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const uint32_t before = hwm_err_rpt_count();
    EXPECT_EQ(c.f(node, copy), c.code);
    EXPECT_EQ(krnl_reports_from(before, "hwm_nand"), c.reports);
  }
  EXPECT_TRUE(same_as_before());
}

// Without a test image (the chip in the unit's own file) the erase-device request and the
// erasing case are refused with a report, and the flash is left alone.
TEST_F(HwmTestWsCovNandTest, OnTheUnitsFlashTheEraseRequestAndCaseOneAreRefused) {
  hwm_nand_sim_set_path(nullptr);   // the chip stays mapped; it now counts as the unit's
  ASSERT_FALSE(hwm_nand_sim_on_test_image());
  uint32_t before = hwm_err_rpt_count();
  EXPECT_EQ(hwm_nand_dev_ctrl(hwm_devno(4, 0), 101, nullptr), -34);
  EXPECT_EQ(krnl_reports_from(before, "hwm_nand"), 1);
  before = hwm_err_rpt_count();
  EXPECT_EQ(HWM_test_ws_cov(32), 0);
  std::vector<HWM_err_rprt_type> got = krnl_reports_since(before);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_STREQ(got[0].msg, "self-test 32 refused on the unit's flash");
  hwm_nand_sim_set_path(path_.c_str());
  EXPECT_TRUE(same_as_before());
}

// Case 1 on the test image: the chip's reads, request reads and writes and erases work on its
// first block only, which ends erased; every other byte of the image is as it was.
TEST_F(HwmTestWsCovNandTest, CaseOneErasesTheFirstBlockOfTheTestImageAndNothingElse) {
  const hwm_flash_info* f = hwm_nand_flash_info();
  ASSERT_NE(f, nullptr);
  const size_t block = size_t(1) << f->erase_shift, main = f->size;
  const size_t spare_per_block = (block >> f->page_shift) * f->spare_size;
  // Something in the first block to erase, in the image the rest is compared with.
  const std::string page(size_t(1) << f->page_shift, '\x5A');
  ASSERT_EQ(hwm_nand_program(const_cast<hwm_flash_info*>(f), 0, static_cast<uint32_t>(page.size()), page.data(), nullptr), 0);
  hwm_nand_sim_close();
  std::filesystem::copy_file(path_, copy_, std::filesystem::copy_options::overwrite_existing);
  hwm_nand_sim_open();
  ASSERT_NE(file_bytes(copy_).substr(0, page.size()), std::string(page.size(), '\xFF'));
  EXPECT_EQ(HWM_test_ws_cov(32), 0);
  FIL_vfs_sync_all();
  const std::string now = file_bytes(path_), was = file_bytes(copy_);
  ASSERT_EQ(now.size(), was.size());
  EXPECT_EQ(now.substr(0, block), std::string(block, '\xFF'));
  EXPECT_EQ(now.substr(main, spare_per_block), std::string(spare_per_block, '\xFF'));
  EXPECT_TRUE(now.compare(block, main - block, was, block, main - block) == 0) << "another block changed";
  const size_t rest = main + spare_per_block;
  EXPECT_TRUE(now.compare(rest, now.size() - rest, was, rest, was.size() - rest) == 0) << "another spare changed at " << [&] {
    for (size_t i = rest; i < now.size(); ++i)
      if (now[i] != was[i]) return i - rest;
    return size_t(0);
  }() << " of " << now.size() - rest;
}

}  // namespace
