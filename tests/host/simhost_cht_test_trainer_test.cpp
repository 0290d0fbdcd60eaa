// The chart test pages and the data-link receiver's test page on the running trainer: the demo
// unit as run.sh sets it up, in test mode with the test code asked for, powered up on the
// offscreen host as multi-function display 1, the demo data card in slot 1. The inner FMS knob
// turns from PICTURE VIEWER (row 2) to row 39, each turn seen on the screen; the page shows its
// prompt. ENT starts the tests at index 0: the clipping-region test draws its title and shapes on
// every update, as reviewed, and writes its log to the card; on the next page mtools reads the
// log back from the card's image equal to the expected log. On another start the knob turns to
// WYK12 Intf. TEST (row 22), whose test 1 passes (test 2 ends the application, which starts
// again on PICTURE VIEWER), and on to MRVDRV TEST (row 40), which lists
// "NONE". CHT TEST (row 41) steps through the chart index's charts and pauses on a key; MPM TEST
// (row 16) shows the map task's view at full and half size. The unit stays quiet.
// Built with CHART_SOURCE_RASTER, the program runs CHT TEST alone on the same unit with the raster
// charts of the data card (feature 61 = 2).
#include <gtest/gtest.h>

#include <QTest>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CSimulatorWnd.h"
#include "host_map_trainer.h"
#include "host_test_mode.h"
#include "host_trainer_program.h"
#include "host_trainer.h"

namespace {

namespace fs = std::filesystem;

using host_test::poll_until;
using map_trainer::ENT_BIT;
using map_trainer::DRAW_WAIT_MS;
using map_trainer::PAGE_WAIT_MS;

using test_mode::press_until_changed;
using test_mode::expect_screen;
using test_mode::TEST_CODE_PROC;
constexpr uint32_t RUNNING = host_test::PROC_RUNNING;
using test_mode::SCREEN;
using test_mode::KEY_HOLD_MS;
using test_mode::ROW_PICTURE_VIEWER;
constexpr int ROW_MPM = 16, ROW_WYK12 = 22, ROW_CHT_MF = 39, ROW_MRVDRV = 40, ROW_CHT_TPC = 41;
constexpr uint32_t MENU_BIT = 37;
// Presses a key is given before its page is taken not to have seen it.
constexpr int TRIES = 3;
// The softkeys' key bits by position 1 to 12: "1" is at position 2, DONE at 11.
constexpr uint32_t SKEY_BITS[12] = {0, 8, 16, 24, 1, 9, 17, 25, 2, 10, 18, 26};
constexpr int POS_DIGIT_1 = 2, POS_DONE = 11;

[[maybe_unused]] std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

#ifdef CHART_SOURCE_RASTER
constexpr const char* ILS_REF = "cht_tpc_test_ils_raster";
#define CHT_TEST_TRAINER RasterChtTestTrainer
#else
constexpr const char* ILS_REF = "cht_tpc_test_ils";
#define CHT_TEST_TRAINER ChtTestTrainer
#endif

}  // namespace

#ifndef CHART_SOURCE_RASTER
TEST(ChtTestTrainer, InnerKnobReachesTheWrapperTestsAndEntRunsTheClippingTest) {
  if (!have_tool("convert") || !have_tool("compare") || !have_tool("mtype")) GTEST_SKIP() << "ImageMagick and mtools are needed";
  test_mode::run_quiet([&](CSimulatorWnd& w, host_test::capture& c) {
    ASSERT_EQ(test_mode::turn_to_row(w, ROW_PICTURE_VIEWER, ROW_CHT_MF, &c), -1) << "the inner knob did not leave that row";
    expect_screen("cht_test_prompt", &c);
    ASSERT_TRUE(press_until_changed([&] { host_test::press(w, ENT_BIT, KEY_HOLD_MS); }, &c)) << "ENT ran no test";
    expect_screen("cht_test_clip_rgn", &c);
    EXPECT_EQ(TSK_pvg_proc_status(TEST_CODE_PROC), RUNNING);
    // On the next page the test no longer rewrites its log: the card's image, as mtools reads it
    // once the card's blocks are written, holds the last run's log whole.
    ASSERT_TRUE(press_until_changed([&] { host_test::turn(w, Qt::Key_Right); }, &c)) << "the inner knob did not leave the page";
    const std::string golden = slurp(CHT_GOLDEN_DIR "/cht_mf_test_clip_rgn.txt");
    ASSERT_FALSE(golden.empty());
    std::string typed;
    const std::string card = (fs::path(host_test::dir()) / "datacard1.img").string();
    const bool on_card = poll_until([&] {
      return host_cmd("MTOOLS_SKIP_CHECK=1 mtype -i " + sh_quote(card) + " ::cht_mf_test_clip_rgn.txt", &typed) == 0 &&
             typed == golden;
    }, PAGE_WAIT_MS, 500);
    EXPECT_TRUE(on_card) << typed;
  });
}

// The data-link receiver's test page and the test-chart files page on the same unit: test 1 of
// WYK12 Intf. TEST (softkeys "1", DONE) finds the receiver's regions unmapped, as this unit has no
// receiver, and passes; MRVDRV TEST without a test-chart directory on the card lists "NONE".
TEST(ChtTestTrainer, InnerKnobReachesTheDataLinkAndTestChartPages) {
  if (!have_tool("convert") || !have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  test_mode::run_quiet([&](CSimulatorWnd& w, host_test::capture& c) {
    ASSERT_EQ(test_mode::turn_to_row(w, ROW_PICTURE_VIEWER, ROW_WYK12, &c), -1) << "the inner knob did not leave that row";
    expect_screen("wyk12_test", &c);
    ASSERT_TRUE(press_until_changed([&] { host_test::press(w, SKEY_BITS[POS_DIGIT_1 - 1], KEY_HOLD_MS); }, &c))
        << "softkey 1 did not type its digit";
    ASSERT_TRUE(press_until_changed([&] { host_test::press(w, SKEY_BITS[POS_DONE - 1], KEY_HOLD_MS); }, &c))
        << "DONE ran no test";
    expect_screen("wyk12_test_1", &c);
    ASSERT_EQ(test_mode::turn_to_row(w, ROW_WYK12, ROW_MRVDRV, &c), -1) << "the inner knob did not leave that row";
    expect_screen("mrvdrv_test_none", &c);
    EXPECT_EQ(TSK_pvg_proc_status(TEST_CODE_PROC), RUNNING);
  });
}

// Test 2 of WYK12 Intf. TEST (softkeys "2", DONE) on the same unit: the page writes its line, the
// data-link client's range check ends the application with its fatal report (the only fault
// line), and the test code starts again on PICTURE VIEWER.
TEST(ChtTestTrainer, Wyk12TestTwoEndsTheApplicationAndItStartsAgainOnPictureViewer) {
  if (!have_tool("convert") || !have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  const uint32_t reports = test_mode::run_quiet([&](CSimulatorWnd& w, host_test::capture& c) {
    ASSERT_EQ(test_mode::turn_to_row(w, ROW_PICTURE_VIEWER, ROW_WYK12, &c), -1) << "the inner knob did not leave that row";
    expect_screen("wyk12_test", &c);
    ASSERT_TRUE(press_until_changed([&] { host_test::press(w, SKEY_BITS[POS_DIGIT_1], KEY_HOLD_MS); }, &c))
        << "softkey 2 did not type its digit";
    host_test::press(w, SKEY_BITS[POS_DONE - 1], KEY_HOLD_MS);
    // The softkey application keeps the empty bar's frames that it drew for the page's keys.
    expect_screen("test_code_picture_viewer_restarted", &c);
    EXPECT_EQ(TSK_pvg_proc_status(TEST_CODE_PROC), RUNNING);
  }, "iop_wyk12_intf");
  EXPECT_GE(reports, 1u) << "the data-link client made no fatal report";
}

// TEST2 of MRVDRV TEST (softkey 11) on the same unit: the chart task is told to stop, every chart
// request then fails (each failure a report of the chart client, the only fault lines), and the
// chart process runs again; the page and the test code go on.
TEST(ChtTestTrainer, MrvdrvTestTwoStopsTheChartProcessAndStartsItAgain) {
  if (!have_tool("convert") || !have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  constexpr uint32_t CHART_PROC = 25;
  constexpr int POS_TEST2 = 11;
  const uint32_t reports = test_mode::run_quiet([&](CSimulatorWnd& w, host_test::capture& c) {
    ASSERT_EQ(test_mode::turn_to_row(w, ROW_PICTURE_VIEWER, ROW_MRVDRV, &c), -1) << "the inner knob did not leave that row";
    expect_screen("mrvdrv_test_none", &c);
    ASSERT_TRUE(poll_until([&] { return TSK_pvg_proc_status(CHART_PROC) == RUNNING; }, PAGE_WAIT_MS)) << "no chart process";
    const uint32_t at = tsk_ms_counter;
    host_test::press(w, SKEY_BITS[POS_TEST2 - 1], KEY_HOLD_MS);
    // The test waits 2000 ms for the stop, then asks and restarts.
    bool went_down = false;
    poll_until([&] {
      went_down = went_down || TSK_pvg_proc_status(CHART_PROC) != RUNNING;
      return went_down && tsk_ms_counter - at >= 2500;
    }, PAGE_WAIT_MS, 5);
    EXPECT_TRUE(went_down) << "the chart process never stopped";
    EXPECT_TRUE(poll_until([&] { return TSK_pvg_proc_status(CHART_PROC) == RUNNING; }, PAGE_WAIT_MS))
        << "the chart process was not started again";
    expect_screen("mrvdrv_test_none", &c);
    EXPECT_EQ(TSK_pvg_proc_status(TEST_CODE_PROC), RUNNING);
  }, "cht_intf");
  EXPECT_GT(reports, 0u) << "the chart client reported no failed request";
}

#endif  // CHART_SOURCE_RASTER

// CHT TEST on the same unit: the chart index of the card's raster database names KMCI, whose two
// charts the chart task (the unit's vector charts) lists, one approach and one airport chart. The
// page steps through them by itself, checking each; a key held down pauses it. Paused on the
// approach chart, the screen is as reviewed and stays so; the unit reports nothing. With the raster
// charts the chart task lists the same two charts of KMCI from the card's raster database.
TEST(CHT_TEST_TRAINER, ChtTestStepsThroughTheChartIndexAndAKeyPausesIt) {
  if (!have_tool("convert") || !have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  test_mode::run_quiet([&](CSimulatorWnd& w, host_test::capture& c) {
    ASSERT_EQ(test_mode::turn_to_row(w, ROW_PICTURE_VIEWER, ROW_CHT_TPC, &c), -1) << "the inner knob did not leave that row";
    std::string cmp;
    auto shows = [&](const char* ref) { return host_test::take_capture(&c) && host_test::area_is_ref(c, ref, SCREEN, &cmp); };
    // A key seen held by the page's step toggles the pause. Paused, the screen stays as it is: no
    // change over four page updates of the kernel's clock, looked at all along, once a chart asked
    // for before the key has had two updates to arrive. Paused on the airport chart, the next press
    // resumes and the one after pauses again; a press that a slowed unit's step did not see leaves
    // the page stepping and is made again.
    auto stays = [&] {
      host_test::kernel_time_passes(2 * test_mode::PAGE_UPDATE_MS, PAGE_WAIT_MS);
      if (!host_test::take_capture(&c)) return false;
      const std::vector<uint32_t> seen = c.area(SCREEN);
      const uint32_t at = tsk_ms_counter;
      bool same = true;
      poll_until([&] {
        same = same && host_test::take_capture(&c) && c.area(SCREEN) == seen;
        return !same || tsk_ms_counter - at >= 4 * test_mode::PAGE_UPDATE_MS;
      }, PAGE_WAIT_MS, 100);
      return same;
    };
    bool paused_on_ils = false;
    for (int i = 0; i < 10 && !paused_on_ils; ++i) {
      host_test::press(w, ENT_BIT, KEY_HOLD_MS);
      paused_on_ils = stays() && shows(ILS_REF);
    }
    EXPECT_TRUE(paused_on_ils) << "the page never stayed paused on the approach chart: " << cmp;
    EXPECT_EQ(TSK_pvg_proc_status(TEST_CODE_PROC), RUNNING);
  });
}

#ifndef CHART_SOURCE_RASTER
// MPM TEST (row 16) on the same unit: the map task's view in the full window (5, 24, 1014 x 686);
// MENU (key 29) halves it to (259, 195, 507 x 343) in the middle of a black screen, and MENU again
// brings the full window back. The map follows the moving aircraft, so the window is checked by its
// place: map pixels inside, black around it.
TEST(ChtTestTrainer, MpmTestShowsTheMapViewFullAndHalfSize) {
  if (!have_tool("convert")) GTEST_SKIP() << "ImageMagick is needed";
  test_mode::run_quiet([&](CSimulatorWnd& w, host_test::capture& c) {
    ASSERT_EQ(test_mode::turn_to_row(w, ROW_PICTURE_VIEWER, ROW_MPM, &c), -1) << "the inner knob did not leave that row";
    auto drawn = [&](const host_test::scrn_rect& r) {
      for (uint32_t px : c.area(r))
        if ((px & 0xFFFFFF) != 0) return true;
      return false;
    };
    const host_test::scrn_rect half = {259, 195, 507, 343};
    const host_test::scrn_rect left_of_half = {0, 24, 250, 686}, above_half = {259, 24, 507, 160};
    ASSERT_TRUE(poll_until([&] { return host_test::take_capture(&c) && drawn(left_of_half) && drawn(above_half); },
                           PAGE_WAIT_MS)) << "no full map view";
    std::string seen;
    host_test::area_is_ref(c, "mpm_test_full_seen", SCREEN, &seen, false);   // written out for review
    // The page clears the screen at the update after the key: black around the half window shows
    // the key taken (a press that a busy unit's key scan missed is made again), and the map task
    // then draws its new view inside it in its own time.
    const host_test::scrn_rect below_half = {259, 545, 507, 160}, right_of_half = {775, 24, 240, 686};
    auto black_around = [&] {
      return host_test::take_capture(&c) && !drawn(left_of_half) && !drawn(above_half) && !drawn(below_half) &&
             !drawn(right_of_half);
    };
    const bool taken = host_test::press_until(w, MENU_BIT, black_around, TRIES, PAGE_WAIT_MS, KEY_HOLD_MS);
    const bool halved = taken && poll_until([&] { return black_around() && drawn(half); }, DRAW_WAIT_MS);
    host_test::area_is_ref(c, "mpm_test_half_seen", SCREEN, &seen, false);
    EXPECT_TRUE(taken) << "MENU did not clear the screen around the half window (see mpm_test_half_seen_got.png)";
    EXPECT_TRUE(!taken || halved) << "the half window stayed empty (see mpm_test_half_seen_got.png)";
    host_test::press(w, MENU_BIT, KEY_HOLD_MS);
    EXPECT_TRUE(poll_until([&] { return host_test::take_capture(&c) && drawn(left_of_half) && drawn(above_half); },
                           DRAW_WAIT_MS)) << "the full view did not come back";
    EXPECT_EQ(TSK_pvg_proc_status(TEST_CODE_PROC), RUNNING);
  });
}
#endif  // CHART_SOURCE_RASTER
