// The internal cases of the file layer's self-test on the running trainer: the test-mode demo unit
// as run.sh sets it up, with the demo data card (which carries the embedded loader's test images
// in "fil_elf test") and the kernel's self-test volume setting turned on for the test. FIL TEST's
// softkeys "1-10" and "3" run selector 2 on the display task. Its cases' fatal reports end the
// test-code process as on the unit: the run goes on after each report until its task next enters
// the kernel through a task-side service (the host request of case 14's card check, after the
// fatal reports of cases 8 and 13), and the process starts again. The run's reports are the
// kernel tests' first sixteen in their order, no other fault line comes, and once the window has
// closed the card holds what it held, its test images among it, and fsck.fat finds it clean.
#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "CSimulatorWnd.h"
#include "hwm_krnl.h"
#include "host_map_trainer.h"
#include "host_test_mode.h"
#include "host_trainer.h"
#include "host_trainer_program.h"
#include "krnl_reports.h"
#include "krnl_settings.h"
#include "tsk_krnl.h"
#include "utl_err.h"

#ifndef ELF_TEST_IMAGES_DIR
#define ELF_TEST_IMAGES_DIR ""   // not made: the demo card has no test images and the test skips
#endif

namespace {

namespace fs = std::filesystem;

using host_test::capture;
using host_test::poll_until;
using host_test::take_capture;
using map_trainer::PAGE_WAIT_MS;
using map_trainer::TURNS;
using test_mode::TEST_CODE_PROC;

constexpr int ROW_FIL_TEST = 18;
constexpr int KEY_HOLD_MS = 300;
// The bezel bits of softkeys 1 ("1-10") and 3 (the number level's "3").
constexpr uint32_t SKEY_1_BIT = 0, SKEY_3_BIT = 16;
// The bound of the run and of the process's new start after it.
constexpr int RUN_MS = 240000;
// The test-code process's display task, which runs the cases: its fault lines are the run's.
constexpr uint32_t RUN_TASK = 16;

// The names mdir gives for a card image's folder, bare and sorted, one a line, or nothing when
// it is not there.
std::string card_names(const std::string& card, const std::string& path) {
  std::string out;
  if (host_cmd("MTOOLS_SKIP_CHECK=1 mdir -b -i " + sh_quote(card) + " " + sh_quote("::" + path) +
                   " | sed 's|/$||; s|.*/||' | sort",
               &out) != 0)
    return "";
  return out;
}

// A card listing without the airframe information file, which the unit writes on each card.
std::string but_airframe_info(std::string names) {
  const std::string info = "airframe_info.xml\n";
  const size_t at = names.find(info);
  if (at != std::string::npos) names.erase(at, info.size());
  return names;
}

uint32_t restarts_of_test_code() {
  uint32_t s = tsk_lock();
  const uint32_t n = tsk_proc[TEST_CODE_PROC].restarts;
  tsk_unlock(s);
  return n;
}

}  // namespace

TEST(FilVfsTrainer, KeyThreeRunsTheInternalCasesUntilTheirFatalReportsEndTheProcess) {
  if (!have_tool("convert") || !have_tool("compare") || !have_tool("mdir") || !have_tool("fsck.fat"))
    GTEST_SKIP() << "ImageMagick, mtools and dosfstools are needed";
  if (std::string(ELF_TEST_IMAGES_DIR).empty()) GTEST_SKIP() << "the loader's test images are not made";
  std::string images;
  ASSERT_EQ(host_cmd("ls " + sh_quote(ELF_TEST_IMAGES_DIR) + " | sort", &images), 0);
  ASSERT_EQ(krnl_settings_test_set("self_test_volumes", "1"), 0);
  std::string card, root;
  std::vector<std::string> reports;
  const uint32_t provoked = test_mode::run_quiet([&](CSimulatorWnd& w, capture& c) {
    card = (fs::path(host_test::dir()) / "datacard1.img").string();
    ASSERT_EQ(card_names(card, "/fil_elf test"), images) << "the demo card's loader test images";
    root = card_names(card, "/");
    ASSERT_TRUE(test_mode::screen_drawn(c));
    ASSERT_EQ(test_mode::turn_to_row(w, test_mode::ROW_PICTURE_VIEWER, ROW_FIL_TEST, &c), -1);
    test_mode::expect_screen("test_code_fil_test", &c);
    ASSERT_TRUE(test_mode::press_until_changed([&] { host_test::press(w, SKEY_1_BIT, KEY_HOLD_MS); }, &c))
        << "the page did not take 1-10";
    // "3": the display task runs the cases before it reads a key again. Made again when a busy
    // kernel's key scan missed the press: the quiet unit has reported nothing since (the first
    // case reports at once).
    const uint32_t restarts = restarts_of_test_code();
    const uint32_t mark = hwm_err_rpt_count();
    bool ran = false;
    for (int i = 0; i < TURNS && !ran; ++i) {
      host_test::press(w, SKEY_3_BIT, KEY_HOLD_MS);
      ran = poll_until([&] { return hwm_err_rpt_count() != mark; }, PAGE_WAIT_MS);
    }
    ASSERT_TRUE(ran) << "softkey 3 did not run the cases";
    ASSERT_TRUE(poll_until([&] {
      return restarts_of_test_code() > restarts && TSK_pvg_proc_status(TEST_CODE_PROC) == host_test::PROC_RUNNING;
    }, RUN_MS)) << "the test-code process did not start again; state " << TSK_pvg_proc_status(TEST_CODE_PROC);
    EXPECT_TRUE(poll_until([&] { return take_capture(&c) && test_mode::screen_drawn(c); }, PAGE_WAIT_MS))
        << "the process drew nothing after its new start";
    for (const HWM_err_rprt_type& r : krnl_reports_since(mark)) {
      EXPECT_EQ(r.tsk_id, RUN_TASK) << r.file_name << " " << r.msg;
      reports.push_back(std::string(r.file_name) + " " + r.msg + (r.err == ERR_ASSERT ? " (fatal)" : ""));
    }
  }, (" task " + std::to_string(RUN_TASK) + " ").c_str());
  krnl_settings_test_clear();
  EXPECT_EQ(provoked, reports.size());
  // Cases 1 to 13 as in the kernel tests: counts of a record, the internal unlink of a mount
  // point, a command outside the range, the lookup of no handle; the internal rename and unlink
  // on local records; an ioctl request out of range; the common write routine (its negative
  // length fatal); a record given back at a count of 0; the 41st open of one file (fatal).
  const std::string beyond = "fil_read_write write beyond the largest file";
  const std::vector<std::string> expected = {
      "fil_files open file released more often than taken",
      "fil_delete_rename unlink of a mount point",
      "fil_ioctl unknown file command",
      "fil_vfs handle not of this process",
      "fil_delete_rename rename between a directory and a file",
      "fil_delete_rename directory cannot rename",
      "fil_delete_rename unlink of a mount point",
      "fil_ioctl unknown file command",
      "fil_read_write negative count (fatal)", beyond, beyond, "fil_read_write unreadable source", beyond, beyond,
      "fil_files open file released more often than taken",
      "fil_vfs process has all its files open (fatal)",
  };
  EXPECT_EQ(reports, expected);
  if (card.empty()) return;
  std::string out;
  EXPECT_EQ(host_cmd("fsck.fat -n " + sh_quote(card), &out), 0) << out;
  // The card file of case 3 is deleted again; the run ended before the cases that leave files.
  EXPECT_EQ(but_airframe_info(card_names(card, "/")), but_airframe_info(root));
  EXPECT_EQ(card_names(card, "/fil_elf test"), images);
}
