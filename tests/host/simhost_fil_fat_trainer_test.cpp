// The FAT data-card run on the running trainer: the test-mode demo unit as run.sh sets it up, with
// the demo data card and the kernel's self-test volume setting turned on for the test. FIL TEST's
// softkey "FAT" runs the card run; the page then takes its level keys again and shows itself as
// it opened, the card holds the run's extended directory with its files and no file of its
// root-filling step, the unit stays quiet, and once the window has closed fsck.fat finds the
// card image clean.
#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "CSimulatorWnd.h"
#include "host_map_trainer.h"
#include "host_test_mode.h"
#include "host_trainer.h"
#include "host_trainer_program.h"
#include "krnl_settings.h"

namespace {

namespace fs = std::filesystem;

using host_test::capture;
using host_test::poll_until;
using host_test::take_capture;
using map_trainer::PAGE_WAIT_MS;
using map_trainer::TURNS;
using test_mode::SCREEN;

constexpr int ROW_FIL_TEST = 18;
constexpr int KEY_HOLD_MS = 300;
// The bezel bits of softkeys 1 ("1-10"), 11 ("FAT") and 12 (the number level's "BACK").
constexpr uint32_t SKEY_1_BIT = 0, SKEY_11_BIT = 18, SKEY_BACK_BIT = 26;
// The bound of the card run.
constexpr int FAT_RUN_MS = 240000;
// The file manager writes the card's buffers back every 4 s: a window closed sooner cuts the
// power before the freeing of a deleted file's clusters reaches the card (which loses them,
// harmlessly, by the order of the card's writes).
constexpr uint32_t WRITE_BACK_MS = 5000;

// The names mdir gives for a card image's folder, one a line, or nothing when it is not there.
std::string card_names(const std::string& card, const std::string& path) {
  std::string out;
  if (host_cmd("MTOOLS_SKIP_CHECK=1 mdir -b -i " + sh_quote(card) + " " + sh_quote("::" + path), &out) != 0) return "";
  return out;
}

// A press made again until the screen changes; false when it never did within the bound.
template <class Press>
bool changes_within(Press press, capture* c, int bound_ms) {
  const std::vector<uint32_t> was = c->area(SCREEN);
  for (int k = 0; k < bound_ms / PAGE_WAIT_MS; ++k) {
    press();
    if (poll_until([&] { return take_capture(c) && c->area(SCREEN) != was; }, PAGE_WAIT_MS)) return true;
  }
  return false;
}

}  // namespace

TEST(FilFatTrainer, KeyFatRunsTheCardRunAndTheCardStaysClean) {
  if (!have_tool("convert") || !have_tool("compare") || !have_tool("mdir") || !have_tool("fsck.fat"))
    GTEST_SKIP() << "ImageMagick, mtools and dosfstools are needed";
  ASSERT_EQ(krnl_settings_test_set("self_test_volumes", "1"), 0);
  std::string card;
  test_mode::run_quiet([&](CSimulatorWnd& w, capture& c) {
    card = (fs::path(host_test::dir()) / "datacard1.img").string();
    ASSERT_EQ(test_mode::turn_to_row(w, test_mode::ROW_PICTURE_VIEWER, ROW_FIL_TEST, &c), -1);
    test_mode::expect_screen("test_code_fil_test", &c);
    ASSERT_EQ(card_names(card, "/vfat_delete"), "") << "the demo card holds the run's folder already";
    // "FAT", then "1-10" until the page takes it: the display task runs the card run before it
    // reads a key again. "BACK" returns to the top level. Made again when a busy kernel's key
    // scan missed the press of "FAT": the run's folder is not on the card.
    bool ran = false;
    for (int i = 0; i < TURNS && !ran; ++i) {
      host_test::press(w, SKEY_11_BIT, KEY_HOLD_MS);
      ASSERT_TRUE(changes_within([&] { host_test::press(w, SKEY_1_BIT, KEY_HOLD_MS); }, &c, FAT_RUN_MS))
          << "the page did not take its level key after the run";
      ASSERT_TRUE(changes_within([&] { host_test::press(w, SKEY_BACK_BIT, KEY_HOLD_MS); }, &c, PAGE_WAIT_MS * TURNS))
          << "the level did not take BACK";
      test_mode::expect_screen("test_code_fil_test", &c);
      ran = poll_until([&] { return !card_names(card, "/vfat_delete").empty(); }, PAGE_WAIT_MS, 500);
    }
    ASSERT_TRUE(ran) << "softkey FAT did not run the card run";
    EXPECT_EQ(TSK_pvg_proc_status(test_mode::TEST_CODE_PROC), host_test::PROC_RUNNING);
    const uint32_t at = tsk_ms_counter;
    EXPECT_TRUE(poll_until([&] { return tsk_ms_counter - at >= WRITE_BACK_MS && FIL_vfs_has_dirty_data() == 0; },
                           PAGE_WAIT_MS * TURNS))
        << "the file manager wrote nothing back";
  });
  krnl_settings_test_clear();
  if (card.empty()) return;
  std::string out;
  EXPECT_EQ(host_cmd("fsck.fat -n " + sh_quote(card), &out), 0) << out;
  // The extended directory with its files, the first fourteen (the last one's create is
  // refused with the first data sector out of range); no file of the root-filling step.
  std::vector<std::string> want;
  for (int n = 0; n <= 13; ++n) want.push_back("::/vfat_delete/EXTEND" + std::to_string(n) + ".TXT");
  const std::string names = card_names(card, "/vfat_delete");
  for (const std::string& n : want) EXPECT_NE(names.find(n + "\n"), std::string::npos) << n << " in\n" << names;
  EXPECT_EQ(names.find("EXTEND14.TXT"), std::string::npos) << names;
  EXPECT_EQ(card_names(card, "/").find("MANYMANYFILES"), std::string::npos);
}
