// The zip-archive suite on the running trainer: the test-mode demo unit as run.sh sets it up, with
// the demo data card, whose "/zip_test/input" holds the suite's input set. FIL TEST's softkey "13"
// runs the suite over the card's input and output folders; it passes: the page takes the level's
// "BACK" after it and shows itself as it opened (a failed step would end the test-code
// application with a fatal report), the next test chosen on the page shows its result (the
// screen kept as fil_zip_suite_passed.bmp beside the program), the archives the suite wrote are
// whole on the card, and the unit stays quiet.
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
constexpr uint32_t FMS_PRESS_BIT = 32;
// The bezel bits of softkeys 2 ("11-20" on the top level), 3 ("13" on that level) and 12 (its
// "BACK").
constexpr uint32_t SKEY_2_BIT = 8, SKEY_3_BIT = 16, SKEY_BACK_BIT = 26;
// The bound of the suite's run.
constexpr int SUITE_MS = 180000;

// An act made again until the screen changes (at most TURNS times), then a page update waited.
template <class Act>
bool changes(Act act, capture* c) {
  const std::vector<uint32_t> was = c->area(SCREEN);
  bool moved = false;
  for (int i = 0; i < TURNS && !moved; ++i) {
    act();
    moved = poll_until([&] { return take_capture(c) && c->area(SCREEN) != was; }, PAGE_WAIT_MS);
  }
  QTest::qWait(test_mode::PAGE_UPDATE_MS);
  take_capture(c);
  return moved;
}

// The card image's file at a path, copied out by mtools: what failed, or nothing.
std::string card_file(const std::string& card, const std::string& path, const fs::path& to) {
  std::string out;
  if (host_cmd("MTOOLS_SKIP_CHECK=1 mcopy -n -i " + sh_quote(card) + " " + sh_quote("::" + path) + " " +
                   sh_quote(to.string()), &out))
    return path + ": " + out;
  return "";
}

// True when the card image's folder is there, as mtools reads it.
bool card_dir_made(const std::string& card, const std::string& path) {
  std::string out;
  return host_cmd("MTOOLS_SKIP_CHECK=1 mdir -b -i " + sh_quote(card) + " " + sh_quote("::" + path), &out) == 0;
}

}  // namespace

TEST(FilZipTrainer, KeyThirteenPassesTheSuiteOnTheDemoCard) {
  if (!have_tool("convert") || !have_tool("compare") || !have_tool("unzip")) GTEST_SKIP() << "ImageMagick and unzip are needed";
  test_mode::run_quiet([&](CSimulatorWnd& w, capture& c) {
    ASSERT_EQ(test_mode::turn_to_row(w, test_mode::ROW_PICTURE_VIEWER, ROW_FIL_TEST, &c), -1);
    test_mode::expect_screen("test_code_fil_test", &c);
    const std::string card = (fs::path(host_test::dir()) / "datacard1.img").string();
    const fs::path got = fs::path(host_test::dir()) / "zip_out";
    std::error_code ec;
    fs::create_directories(got, ec);
    // "11-20" (the level's "BACK" is shown), "13", then "BACK" until the top level is shown
    // again: the page takes it once the suite has run. Made again when a busy kernel's key scan
    // missed the press of "13": the suite's output folder is not on the card.
    bool ran = false;
    for (int i = 0; i < TURNS && !ran; ++i) {
      ASSERT_TRUE(test_mode::press_until_changed([&] { host_test::press(w, SKEY_2_BIT, KEY_HOLD_MS); }, &c))
          << "softkey 2 did not open the level 11-20";
      host_test::press(w, SKEY_3_BIT, KEY_HOLD_MS);
      const std::vector<uint32_t> level = c.area(SCREEN);
      bool back = false;
      for (int k = 0; k < SUITE_MS / PAGE_WAIT_MS && !back; ++k) {
        host_test::press(w, SKEY_BACK_BIT, KEY_HOLD_MS);
        back = poll_until([&] { return take_capture(&c) && c.area(SCREEN) != level; }, PAGE_WAIT_MS);
      }
      ASSERT_TRUE(back) << "the page did not take BACK after the suite";
      // The page as it opened: the suite passed (a failed step ends the application, which
      // starts again on PICTURE VIEWER).
      std::string cmp;
      ASSERT_TRUE(poll_until([&] { return take_capture(&c) && host_test::area_is_ref(c, "test_code_fil_test", SCREEN, &cmp); },
                             PAGE_WAIT_MS))
          << "not the page as it opened: " << cmp;
      ran = poll_until([&] { return card_dir_made(card, "/zip_test/output"); }, PAGE_WAIT_MS, 500);
    }
    ASSERT_TRUE(ran) << "softkey 13 did not run the suite";
    // The page runs on: "WRITE" chosen in the entry list and run shows its result.
    ASSERT_TRUE(changes([&] { host_test::press(w, FMS_PRESS_BIT, KEY_HOLD_MS); }, &c)) << "FMS PRESS selected no list";
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(changes([&] { host_test::turn(w, Qt::Key_Right); }, &c)) << "detent " << i;
    test_mode::expect_screen("test_code_fil_test_write_chosen", &c);
    ASSERT_TRUE(changes([&] { host_test::turn(w, Qt::Key_Return, KEY_HOLD_MS); }, &c)) << "ENT ran no test";
    test_mode::expect_screen("test_code_fil_test_write", &c);
    host_test::write_host(fs::path(TRAINER_PICTURE_DIR) / "fil_zip_suite_passed.bmp", c.bytes);
    EXPECT_EQ(TSK_pvg_proc_status(test_mode::TEST_CODE_PROC), host_test::PROC_RUNNING);
    // What the suite wrote, on the card's image as mtools reads it.
    for (const char* n : {"unzip_test1.zip", "unzip_test_no_compr.zip", "unzip_test_zip_in_zip.zip", "unzip_bad_test1.zip"}) {
      SCOPED_TRACE(n);
      std::string copied, out;
      ASSERT_TRUE(poll_until([&] { return (copied = card_file(card, std::string("/zip_test/output/") + n, got / n)).empty(); },
                             PAGE_WAIT_MS, 500))
          << copied;
      EXPECT_EQ(host_cmd("unzip -tq " + sh_quote((got / n).string()), &out), 0) << out;
    }
    EXPECT_EQ(card_file(card, "/zip_test/output/unzip_test_empty.zip", got / "empty.zip"), "");
    EXPECT_EQ(fs::file_size(got / "empty.zip", ec), 22u) << "every entry of the copy deleted";
  });
}
