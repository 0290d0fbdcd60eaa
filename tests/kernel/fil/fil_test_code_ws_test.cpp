// The file layer's self-test entry points: the gate of the file-system runs (the test mode and the
// kernel setting), the memory-routine self-tests and the pattern-fill service they drive: the text
// each test leaves, its repeat, the refusals of the service, and the test mode as their gate.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fil_fixture.h"
#include "fil_test_pvg.h"
#include "hwm_krnl.h"
#include "krnl_reports.h"
#include "krnl_settings.h"
#include "mem_krnl.h"
#include "sys_krnl.h"
#include "utl_rpt.h"

namespace {

// Runs the self-test entry points in the test's own context and judges them by what stays behind:
// the caller's text, the files in "/shr_mem", the logged reports, the pages in use and the open
// files of process 0. Each test starts in the test mode with a fresh log and a mark in reports_,
// and a test that runs a selector in a loop takes a new mark per pass. Mode and setting are
// global, so both go back in TearDown.
class FilTestCodeTest : public FilTest {
 protected:
  void SetUp() override {
    FilTest::SetUp();
    sys_var_init();
    SYS_set_mode(SYS_TEST);
    hwm_err_log_reset();
    // Taken after the log reset and the base setup, so reports_from counts only what the test
    // itself causes.
    reports_ = hwm_err_rpt_count();
  }
  void TearDown() override {
    // An override left set would outlive the fixture: the test that expects "0" from the settings
    // file would then read another test's "1".
    krnl_settings_test_clear();
    SYS_set_mode(SYS_NORMAL);
    FilTest::TearDown();
  }
  int reports_from(const char* src, HWM_err_rprt_type* newest = nullptr) const {
    return krnl_reports_from(reports_, src, newest);
  }
  // The names in "/shr_mem", in the order the directory gives them.
  static std::vector<std::string> ram_listing() {
    std::vector<std::string> out;
    int32_t h = open_dir("/shr_mem");
    // A failed open gives a list of one bracketed code, which shows up in a failed comparison
    // instead of passing for an empty directory.
    if (h <= 0) return {"<" + std::to_string(h) + ">"};
    std::vector<uint8_t> buf(4096);
    int32_t n = FIL_vfs_read_dir_cnt(h, buf.data(), static_cast<uint32_t>(buf.size()), -1);
    for (int32_t off = 0; n > 0 && off < n;) {
      auto* e = reinterpret_cast<const fil_dirent*>(buf.data() + off);
      // The name starts 24 bytes into the record and ends at its zero byte.
      out.emplace_back(reinterpret_cast<const char*>(buf.data() + off + 24));
      // A record length of zero would leave off where it is and the loop would never end.
      if (!e->rec_len) break;
      off += static_cast<int32_t>(e->rec_len);
    }
    FIL_vfs_close(h);
    return out;
  }
  uint32_t reports_ = 0;
};

TEST_F(FilTestCodeTest, MemmoveLeavesHelloWorldAlsoOnASecondCall) {
  for (int call = 1; call <= 2; ++call) {
    SCOPED_TRACE(call);
    char text[40] = {};
    FIL_test_memmove(text);
    // Compares all 40 bytes, 11 of text and 29 zeros, so a write past the text fails too.
    EXPECT_EQ(std::string(text, sizeof text), std::string("Hello World") + std::string(29, '\0'));
    EXPECT_EQ(get("/shr_mem/HelloWorld2.txt"), "Hello World");
  }
  // The source is written at its current end on each call; the destination is overwritten from 0.
  EXPECT_EQ(get("/shr_mem/HelloWorld.txt"), "Hello World");
  EXPECT_EQ(reports_from("fil_vfs"), 0);
  // Two calls have run by now; a handle left open by either would still count here.
  EXPECT_EQ(fil_vfs_proc_open_cnt(0), 0u);
}

TEST_F(FilTestCodeTest, MemsetLeavesThePatternThreeTimesAndTheRefusedFillChangesNothing) {
  for (int call = 1; call <= 2; ++call) {
    SCOPED_TRACE(call);
    char text[40] = {};
    FIL_test_memset(text);
    EXPECT_EQ(std::string(text, sizeof text), std::string("TestTestTest") + std::string(28, '\0'));
    EXPECT_EQ(get("/shr_mem/Test.txt"), "TestTestTest");
  }
  EXPECT_EQ(reports_from("fil_vfs"), 0);
  EXPECT_EQ(fil_vfs_proc_open_cnt(0), 0u);
}

TEST_F(FilTestCodeTest, OutsideTheTestModeTheTestsDoNothing) {
  for (uint8_t mode : {SYS_NORMAL, SYS_CONFIG, SYS_SIMULATOR}) {
    // The cast prints the mode as a number; a uint8_t would print as a character.
    SCOPED_TRACE(int(mode));
    SYS_set_mode(mode);
    char text[40] = {};
    FIL_test_memmove(text);
    FIL_test_memset(text);
    EXPECT_EQ(std::string(text, sizeof text), std::string(40, '\0'));
    // The untouched text alone would not show that no file was made, so each file the two tests
    // use must be missing as well.
    for (const char* p : {"/shr_mem/HelloWorld.txt", "/shr_mem/HelloWorld2.txt", "/shr_mem/Test.txt"})
      EXPECT_EQ(get(p), "<" + std::to_string(ERR_NOENT) + ">") << p;
  }
}

TEST_F(FilTestCodeTest, MemsetWritesThePatternAcrossPiecesAtAnOffset) {
  put("/shr_mem/f", std::string(1100, '.'));
  int32_t h = FIL_vfs_open("/shr_mem/f", 6, 0);
  ASSERT_GT(h, 0);
  // 1030 bytes from offset 3: three pieces, the last one short, the pattern restarting with each.
  ASSERT_EQ(fil_vfs_memset(h, 3, 0x44434241, 1030), 0);
  FIL_vfs_close(h);
  std::string want = "...";
  for (uint32_t piece : {512u, 512u, 6u})
    for (uint32_t i = 0; i < piece; ++i) want += static_cast<char>('A' + i % 4);
  // The fill ends at 3 + 1030 = 1033, so the last 67 of the 1100 bytes must still be dots.
  want += std::string(1100 - want.size(), '.');
  EXPECT_EQ(get("/shr_mem/f"), want);
}

TEST_F(FilTestCodeTest, MemsetRefusesAFileNotOpenForWritingOrWithoutWriteOperation) {
  put("/shr_mem/f", "abcd");
  // Flags 4 open the file without write access; the 6 used further down includes it.
  int32_t r = FIL_vfs_open("/shr_mem/f", 4, 0);
  ASSERT_GT(r, 0);
  EXPECT_EQ(fil_vfs_memset(r, 0, 0x74736554, 4), ERR_BADF);
  HWM_err_rprt_type rep{};
  ASSERT_EQ(reports_from("fil_vfs", &rep), 1);
  EXPECT_STREQ(rep.msg, "pattern fill of a file not open for writing");

  int32_t w = FIL_vfs_open("/shr_mem/f", 6, 0);
  ASSERT_GT(w, 0);
  fil_file* f = fil_vfs_handle_file(w);
  ASSERT_NE(f, nullptr);
  // With write access granted, only the missing operations table can cause the refusal. The table
  // is put back before the file is closed.
  const fil_file_ops* ops = f->f_op;
  f->f_op = nullptr;
  EXPECT_EQ(fil_vfs_memset(w, 0, 0x74736554, 4), ERR_INVAL);
  f->f_op = ops;
  // Still the one report from the read-only handle: the missing operation is refused with
  // ERR_INVAL but logs nothing.
  EXPECT_EQ(reports_from("fil_vfs"), 1);
  FIL_vfs_close(w);
  FIL_vfs_close(r);
  EXPECT_EQ(get("/shr_mem/f"), "abcd");
}

TEST_F(FilTestCodeTest, TheVolumeSettingIsOffInTheSettingsFile) {
  EXPECT_STREQ(krnl_setting("self_test_volumes"), "0");
}

TEST_F(FilTestCodeTest, FileSystemRunsNeedTheTestModeAndTheVolumeSetting) {
  // The selector's low byte counts: 0x128 is 296, which leaves 40, the number in the logged text.
  // A closed setting is logged in the test mode only; in the other modes the call stays silent
  // whatever the setting.
  struct {
    uint8_t mode;
    const char* setting;   // null: the settings file's value
    uint32_t selector;
    const char* logged;    // null: nothing logged
  } cases[] = {
      {SYS_TEST, nullptr, 0x128, "self-test 40 refused"},
      {SYS_TEST, "0", 3, "self-test 3 refused"},
      {SYS_TEST, "yes", 0, "self-test 0 refused"},
      {SYS_TEST, "1", 42, nullptr},
      {SYS_TEST, "1", 41, nullptr},
      {SYS_NORMAL, nullptr, 40, nullptr},
      {SYS_CONFIG, "1", 40, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " selector " << c.selector);
    // Drops the previous case's override, so that a null setting really reads the settings file.
    krnl_settings_test_clear();
    if (c.setting) {
      ASSERT_EQ(krnl_settings_test_set("self_test_volumes", c.setting), 0);
    }
    SYS_set_mode(c.mode);
    hwm_err_log_reset();
    reports_ = hwm_err_rpt_count();
    FIL_test_ws(c.selector);
    std::vector<HWM_err_rprt_type> got = krnl_reports_since(reports_);
    if (!c.logged) {
      EXPECT_TRUE(got.empty());
      continue;
    }
    ASSERT_EQ(got.size(), 1u);
    EXPECT_STREQ(got[0].file_name, "NA");
    EXPECT_STREQ(got[0].msg, c.logged);
  }
}

TEST_F(FilTestCodeTest, SelectorFiveLeavesRamAsItWasAndEndsWithItsOwnFatalReport) {
  ASSERT_EQ(krnl_settings_test_set("self_test_volumes", "1"), 0);
  put("/shr_mem/keep.txt", "kept");
  const std::vector<std::string> ram = ram_listing();
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    // The first pass ends in a fatal report; the reset lets the second pass log its own as a first
    // one.
    hwm_err_log_reset();
    reports_ = hwm_err_rpt_count();
    FIL_test_ws(0x105);
    std::vector<HWM_err_rprt_type> got = krnl_reports_since(reports_);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_STREQ(got[0].file_name, "fil_test_code_ws");
    EXPECT_EQ(got[0].line_nmbr, 2625u);
    EXPECT_EQ(got[0].err, ERR_ASSERT);   // fatal: the calling process ends
    // The listing is unsorted, so a changed order fails as well as a name added or lost.
    EXPECT_EQ(ram_listing(), ram);
    EXPECT_EQ(fil_vfs_proc_open_cnt(0), 0u);
  }
  EXPECT_EQ(get("/shr_mem/keep.txt"), "kept");
}

TEST_F(FilTestCodeTest, SelectorNineGivesBackEveryPageAndLeavesRamAsItWas) {
  ASSERT_EQ(krnl_settings_test_set("self_test_volumes", "1"), 0);
  put("/shr_mem/keep.txt", "kept");
  const std::vector<std::string> ram = ram_listing();
  // Read after keep.txt is written, so that its pages belong to the baseline.
  const uint32_t used = mem_pool.used;
  std::vector<std::string> after_first;
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    hwm_err_log_reset();
    reports_ = hwm_err_rpt_count();
    FIL_test_ws(9);
    // Must hold even when the link stays behind, so the link may not cost a page of the pool.
    EXPECT_EQ(mem_pool.used, used);
    EXPECT_EQ(fil_vfs_proc_open_cnt(0), 0u);
    EXPECT_EQ(get("/shr_mem/memtest.fil"), "<" + std::to_string(ERR_NOENT) + ">");
    // The link made with no page free is the one thing the run may leave, and only once.
    std::vector<std::string> now = ram_listing();
    std::vector<std::string> extra;
    for (const std::string& n : now)
      if (std::find(ram.begin(), ram.end(), n) == ram.end()) extra.push_back(n);
    EXPECT_TRUE(extra.empty() || extra == std::vector<std::string>{"symlink"});
    if (run == 1) after_first = now;
    // Trivial in the first pass; in the second it demands the same names in the same order, so
    // leftovers cannot pile up.
    EXPECT_EQ(now, after_first);
    for (const HWM_err_rprt_type& r : krnl_reports_since(reports_))
      ADD_FAILURE() << r.file_name << ":" << r.line_nmbr << " " << r.msg;
  }
  EXPECT_EQ(get("/shr_mem/keep.txt"), "kept");
}

TEST_F(FilTestCodeTest, SelectorSevenLeavesTheMappingWithItsOwnPagesOnly) {
  ASSERT_EQ(krnl_settings_test_set("self_test_volumes", "1"), 0);
  put("/shr_mem/keep.txt", std::string(5000, 'k'));
  const std::vector<std::string> ram = ram_listing();
  const uint32_t used = mem_pool.used;
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    hwm_err_log_reset();
    reports_ = hwm_err_rpt_count();
    FIL_test_ws(7);
    EXPECT_TRUE(krnl_reports_since(reports_).empty());
    // The names were taken before the first run, so the run's own test.fil must be gone again.
    EXPECT_EQ(ram_listing(), ram);
    EXPECT_EQ(mem_pool.used, used);
    EXPECT_EQ(fil_vfs_proc_open_cnt(0), 0u);
  }
  // The case's file written again is whole: its mapping lists only its own pages.
  put("/shr_mem/test.fil", "1234567890");
  // Written only after both passes, since the new file would upset the listing and the page count
  // compared there.
  EXPECT_EQ(get("/shr_mem/test.fil"), "1234567890");
  EXPECT_EQ(get("/shr_mem/keep.txt"), std::string(5000, 'k'));
}

}  // namespace
