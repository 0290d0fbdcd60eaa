// The running trainer in configuration mode: on the demo unit and the offscreen host, the power
// key pressed with the rightmost softkey held (key bit 26) starts system mode 2 and the
// configuration application (process 15). Its first page, SYSTEM STATUS, shows this display
// (MFD1) lit and the two flight displays dark in "KVRS ONLINE" (a reference picture). After an
// inner-knob turn at the last page of the
// SYSTEM group the navigation box shows; once its time has passed it goes, and ImageMagick finds
// that the two screen captures differ only inside the box above the softkey bar.
#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <string>

#include "CSimulatorWnd.h"
#include "host_files.h"
#include "host_trainer.h"
#include "ref_picture.h"
#include "sys_krnl.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __asan_default_options() { return "detect_odr_violation=1"; }

namespace fs = std::filesystem;

namespace {

using host_test::capture;
using host_test::dir;
using host_test::poll_until;
using host_test::power_up;
using host_test::pump_until;
using host_test::scrn_rect;
using host_test::set_setting;
using host_test::take_capture;
using host_test::write_host;

const bool g_dummy_audio = setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;
const auto* g_env = ::testing::AddGlobalTestEnvironment(new host_test::Env(1920, 1200));

constexpr uint32_t MODE_CONFIG = 2;
constexpr int START_MS = 60000;
constexpr int BOX_GONE_MS = 5500;   // the box's 5001 ms and a redraw
constexpr int PAGE_READY_MS = 1400;
constexpr int SYSTEM_PAGES = 13;

// The box's frame between its two inner rectangles, 8 pixels in and 11 down from its corner at
// (694, 687), is lit while the box shows and black once it has gone.
bool box_lit(const capture& c) {
  const uint8_t* p = c.at(694 + 8, 687 + 11);
  return p[0] | p[1] | p[2];
}

// The corner right of the page title where the in-air banner stands while the lockout holds
// (SYSTEM STATUS and most pages leave it dark otherwise).
bool banner_corner_lit(const capture& c) {
  for (int y = 3; y < 29; ++y)
    for (int x = 860; x < 1003; ++x) {
      const uint8_t* p = c.at(x, y);
      if (p[0] | p[1] | p[2]) return true;
    }
  return false;
}

// An area of one colour.
bool plain(const capture& c, const scrn_rect& r) {
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x)
      if (memcmp(c.at(x, y), c.at(r.x, r.y), 3) != 0) return false;
  return true;
}

bool same_px(const capture& c, int x0, int y0, int x1, int y1) { return memcmp(c.at(x0, y0), c.at(x1, y1), 3) == 0; }

// The "KVRS ONLINE" box of SYSTEM STATUS (316 x 110 at (19, 32), its caption above the top edge).
constexpr scrn_rect KVRS = {17, 18, 320, 126};
// FILE MANAGER's volume, path and the rows "." and "..", attributes and names: the flash's files
// after them, their sizes and times change from start to start.
constexpr int FILE_MNGR_PAGE = 5;
constexpr scrn_rect FM = {17, 30, 300, 115};
// LIGHTING CONFIGURATION's unit field and the labels and fields of its display channel (the
// live readings right of them change with the host's inputs).
constexpr int LGHT_PAGE = 2;
constexpr scrn_rect LGHT = {17, 40, 378, 300};
// AUDIO ALERT CONFIGURATION, the page after it: its title and the AUDIO TEST box with both clips'
// boxes, each TEST VOLUME ATTEN whole before its entry and the second clip's box edge whole
// beside it.
constexpr int AUDIO_PAGE = 3;
constexpr scrn_rect AUDIO_TEST = {17, 0, 990, 318};
// DIAGNOSTICS TERMINAL, the page after FILE MANAGER: the LRU, SERVO and COMMAND boxes with this
// display's unit and the command entry, and the top of the OUTPUT box.
constexpr int TERM_PAGE = 6;
constexpr scrn_rect TERM = {17, 30, 990, 150};
// Its page menu, 296 wide, centred, a quarter down the page.
constexpr scrn_rect TERM_MENU = {360, 188, 304, 212};
constexpr uint32_t MENU_BIT = 37;
// SYSTEM SETUP's DISPLAY UNITS box: the units the airframe offers, each with its stored value.
constexpr int SETUP_PAGE = 11;
constexpr scrn_rect UNITS = {97, 180, 264, 275};
// SYSTEM DATA PATH CONFIGURATION: its headings and the first rows of the high-speed data bus
// view, one per present unit with its expected and its actual route.
constexpr int DPATH_PAGE = 10;
constexpr scrn_rect DPATH = {17, 16, 990, 200};
// The inside of the first row's lamp (12 x 12 at (192, 89) within its outline).
constexpr int DPATH_LAMP_X = 193, DPATH_LAMP_Y = 90;
// How long the data path page's bus view waits for the router's entry of the unit itself.
constexpr int ROUTER_ENTRY_MS = 30000;
// MANIFEST CONFIGURATION, the last page of SYSTEM: its box's caption, the system's part number
// and version, the column labels and the first rows.
constexpr scrn_rect MAN = {17, 30, 680, 330};

// Turns of the FMS knob's value ring (the inner knob) by the keyboard, each once the page it
// opened has had its first update (a page takes keys only then; the title pages update every
// second).
void inner_turn(CSimulatorWnd& w, int n) {
  for (int i = 0; i < n; ++i) {
    QTest::keyPress(&w, Qt::Key_Right);
    QTest::qWait(60);
    QTest::keyRelease(&w, Qt::Key_Right);
    QTest::qWait(PAGE_READY_MS);
  }
}

// A copy of the demo unit as multi-function display 1 in the normal mode, without data cards.
void set_up_bench_unit() {
  ASSERT_TRUE(fs::is_directory(DEMO_UNIT_DIR)) << DEMO_UNIT_DIR;
  ASSERT_EQ(host_test::copy_unit(DEMO_UNIT_DIR), "");
  host_test::set_mfd1();
  set_setting("TestMode", 0);
  set_setting("DatacardIn", 0);
  set_setting("DatacardIn2", 0);
}

}  // namespace

TEST(CfgTrainer, ConfigurationKeyAtPowerStartsTheShellAndItsBoxComesAndGoes) {
  if (!have_tool("convert") || !have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  set_up_bench_unit();
  if (HasFatalFailure()) return;

  CSimulatorWnd w({"simhost"}, true);
  w.show();
  ASSERT_EQ(host_test::power_up_in_configuration_mode(w, START_MS), "");
  if (HasFatalFailure()) return;
  EXPECT_EQ(SYS_get_mode(), MODE_CONFIG);

  // SYSTEM STATUS: the indicator of MFD1 (at (81, 54)) lit, those of PFD1 and PFD2 dark.
  capture sts;
  const auto mfd_lit = [&] {
    return take_capture(&sts) && !same_px(sts, 87, 60, 87, 90) && same_px(sts, 87, 90, 87, 120) &&
           same_px(sts, 87, 90, 422, 60);
  };
  ASSERT_TRUE(poll_until(mfd_lit, 5000)) << "SYSTEM STATUS indicators";
  expect_reference_picture(CFG_TRAINER_REF_DIR, TRAINER_PICTURE_DIR, "cfg_sys_status_kvrs", KVRS.w, KVRS.h,
                           sts.rgba(KVRS));

  // LIGHTING CONFIGURATION, two pages on: this display chosen, its display channel's rows.
  QTest::qWait(PAGE_READY_MS);
  ASSERT_TRUE(host_test::turn_pages(w, LGHT_PAGE)) << "a turn did not move the page";
  capture lght;
  // The graph boxes are filled.
  const auto lght_shown = [&] { return take_capture(&lght) && !same_px(lght, 800, 200, 600, 740); };
  ASSERT_TRUE(poll_until(lght_shown, 5000)) << "LIGHTING CONFIGURATION";
  QTest::qWait(PAGE_READY_MS);
  ASSERT_TRUE(take_capture(&lght));
  expect_reference_picture(CFG_TRAINER_REF_DIR, TRAINER_PICTURE_DIR, "cfg_lght_rows", LGHT.w, LGHT.h,
                           lght.rgba(LGHT));

  // AUDIO ALERT CONFIGURATION, the next page: its AUDIO TEST box.
  ASSERT_TRUE(host_test::turn_pages(w, AUDIO_PAGE - LGHT_PAGE)) << "a turn did not move the page";
  capture audio;
  // The first clip's box drawn (its top edge).
  const auto audio_shown = [&] { return take_capture(&audio) && !same_px(audio, 200, 117, 600, 740); };
  ASSERT_TRUE(poll_until(audio_shown, 5000)) << "AUDIO ALERT CONFIGURATION";
  QTest::qWait(PAGE_READY_MS);
  ASSERT_TRUE(take_capture(&audio));
  expect_reference_picture(CFG_TRAINER_REF_DIR, TRAINER_PICTURE_DIR, "cfg_audio_test", AUDIO_TEST.w, AUDIO_TEST.h,
                           audio.rgba(AUDIO_TEST));

  // FILE MANAGER, five pages from the first: the volume, the path and the first rows of the flash.
  ASSERT_TRUE(host_test::turn_pages(w, FILE_MNGR_PAGE - AUDIO_PAGE)) << "a turn did not move the page";
  capture files;
  // The volume's name lit right of its label, and the list's "." row written (the list is read
  // after the page opens, later on a busy machine: until then its rows are one grey field).
  const auto lit_in = [&](int y0, int y1, int x0, int x1) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (!same_px(files, x, y, 600, 300)) return true;
    return false;
  };
  const auto text_in = [&](int y0, int y1, int x0, int x1) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (!same_px(files, x, y, x0, y0)) return true;
    return false;
  };
  const auto fm_shown = [&] { return take_capture(&files) && lit_in(48, 64, 160, 260) && text_in(95, 111, 20, 100); };
  const bool fm_ok = poll_until(fm_shown, 5000);
  if (!fm_ok) write_host(fs::path(TRAINER_PICTURE_DIR) / "cfg_file_mngr.bmp", files.bytes);
  ASSERT_TRUE(fm_ok) << "FILE MANAGER";
  QTest::qWait(PAGE_READY_MS);
  ASSERT_TRUE(take_capture(&files));
  expect_reference_picture(CFG_TRAINER_REF_DIR, TRAINER_PICTURE_DIR, "cfg_file_mngr_top", FM.w, FM.h,
                           files.rgba(FM));
  EXPECT_TRUE(lit_in(150, 170, 20, 300)) << "no entry of the flash listed";

  // To the last page of SYSTEM and one turn more: the knob cannot move, the box shows.
  ASSERT_TRUE(host_test::turn_pages(w, TERM_PAGE - FILE_MNGR_PAGE)) << "a turn did not move the page";
  capture term;
  // The command entry's text lit in its box.
  const auto term_shown = [&] {
    if (!take_capture(&term)) return false;
    for (int y = 52; y < 72; ++y)
      for (int x = 545; x < 640; ++x)
        if (!same_px(term, x, y, 600, 400)) return true;
    return false;
  };
  const bool term_ok = poll_until(term_shown, 5000);
  if (!term_ok) write_host(fs::path(TRAINER_PICTURE_DIR) / "cfg_term.bmp", term.bytes);
  ASSERT_TRUE(term_ok) << "DIAGNOSTICS TERMINAL";
  QTest::qWait(PAGE_READY_MS);
  ASSERT_TRUE(take_capture(&term));
  expect_reference_picture(CFG_TRAINER_REF_DIR, TRAINER_PICTURE_DIR, "cfg_term_top", TERM.w, TERM.h, term.rgba(TERM));

  // MENU opens the terminal's page menu over its OUTPUT box, its seven entries with the first
  // highlighted; MENU again closes it, and the box under it is clear again.
  capture menu;
  // The highlighted first entry's cyan bar (in either byte order of red and blue).
  const auto menu_frame_lit = [&] {
    if (!take_capture(&menu)) return false;
    const uint8_t* px = menu.at(TERM_MENU.x + 30, TERM_MENU.y + 28);
    return px[1] > 192 && ((px[0] < 64) != (px[2] < 64));
  };
  const bool menu_ok = host_test::press_until(w, MENU_BIT, menu_frame_lit, 3, 5000);
  if (!menu_ok) write_host(fs::path(TRAINER_PICTURE_DIR) / "cfg_term_menu.bmp", menu.bytes);
  ASSERT_TRUE(menu_ok) << "MENU opened no page menu";
  QTest::qWait(PAGE_READY_MS);
  ASSERT_TRUE(take_capture(&menu));
  expect_reference_picture(CFG_TRAINER_REF_DIR, TRAINER_PICTURE_DIR, "cfg_term_menu", TERM_MENU.w, TERM_MENU.h,
                           menu.rgba(TERM_MENU));
  ASSERT_TRUE(host_test::press_until(w, MENU_BIT, [&] { return !menu_frame_lit(); }, 3, 5000))
      << "MENU left the page menu open";
  QTest::qWait(PAGE_READY_MS);

  ASSERT_TRUE(host_test::turn_pages(w, SETUP_PAGE - TERM_PAGE)) << "a turn did not move the page";
  capture setup;
  // The values of DIS, SPD and ALT, VS lit at the right of their rows.
  const auto setup_shown = [&] {
    if (!take_capture(&setup)) return false;
    for (int y = 276; y < 322; ++y)
      for (int x = 280; x < 350; ++x)
        if (!same_px(setup, x, y, 600, 740)) return true;
    return false;
  };
  const bool setup_ok = poll_until(setup_shown, 5000);
  if (!setup_ok) write_host(fs::path(TRAINER_PICTURE_DIR) / "cfg_setup.bmp", setup.bytes);
  ASSERT_TRUE(setup_ok) << "SYSTEM SETUP";
  QTest::qWait(PAGE_READY_MS);
  ASSERT_TRUE(take_capture(&setup));
  expect_reference_picture(CFG_TRAINER_REF_DIR, TRAINER_PICTURE_DIR, "cfg_setup_units", UNITS.w, UNITS.h,
                           setup.rgba(UNITS));

  ASSERT_TRUE(host_test::turn_pages(w, SYSTEM_PAGES - 1 - SETUP_PAGE)) << "a turn did not move the page";
  capture man;
  // The column label "PART NUMBER" lit.
  const auto man_shown = [&] {
    if (!take_capture(&man)) return false;
    for (int y = 100; y < 118; ++y)
      for (int x = 200; x < 320; ++x)
        if (!same_px(man, x, y, 600, 400)) return true;
    return false;
  };
  ASSERT_TRUE(poll_until(man_shown, 5000)) << "MANIFEST CONFIGURATION";
  QTest::qWait(PAGE_READY_MS);
  ASSERT_TRUE(take_capture(&man));
  expect_reference_picture(CFG_TRAINER_REF_DIR, TRAINER_PICTURE_DIR, "cfg_manifest_top", MAN.w, MAN.h, man.rgba(MAN));
  // At the last page a turn cannot move: the box shows (a turn the page was not ready for takes
  // the box away instead, so the turn is made again, a few times at most).
  capture with, without;
  bool shown = false;
  for (int tries = 0; tries < 5 && !shown; ++tries) {
    inner_turn(w, 1);
    shown = poll_until([&] { return take_capture(&with) && box_lit(with); }, 2000);
  }
  ASSERT_TRUE(shown) << "no navigation box";
  // Its time passes, the next redraw takes it away.
  ASSERT_TRUE(poll_until([&] { return take_capture(&without) && !box_lit(without); }, 3 * BOX_GONE_MS));

  const fs::path a = fs::path(dir()) / "with.bmp", b = fs::path(dir()) / "without.bmp";
  const std::string diff = (fs::path(dir()) / "diff.png").string();
  ASSERT_TRUE(write_host(a, with.bytes));
  ASSERT_TRUE(write_host(b, without.bytes));
  std::string out;
  host_cmd("compare -metric AE " + sh_quote(a.string()) + " " + sh_quote(b.string()) +
              " -compose src -highlight-color white -lowlight-color black " + sh_quote(diff),
          &out);
  EXPECT_NE(out, "0") << "the captures do not differ";
  ASSERT_EQ(host_cmd("convert " + sh_quote(diff) + " -trim info:-", &out), 0) << out;
  // The box is 330 x 55 at (694, 687); its outermost band, three rows above and below the frame,
  // is black, so where the page under it is black there too the pixels that change start three
  // rows in: the change is the box's width and at least its 49 inner rows, within the box.
  int cw = 0, ch = 0, cx = 0, cy = 0;
  const size_t png = out.find(" PNG ");
  const bool parsed = png != std::string::npos &&
                      sscanf(out.c_str() + png, " PNG %dx%d %*dx%*d+%d+%d", &cw, &ch, &cx, &cy) == 4;
  EXPECT_TRUE(parsed) << out;
  const bool in_box = cw == 330 && cx == 694 && cy >= 687 && cy <= 690 && ch >= 49 && cy + ch <= 687 + 55;
  EXPECT_TRUE(in_box) << out;
  if (!in_box) {
    write_host(fs::path(TRAINER_PICTURE_DIR) / "cfg_trainer_with.bmp", with.bytes);
    write_host(fs::path(TRAINER_PICTURE_DIR) / "cfg_trainer_without.bmp", without.bytes);
  }
  w.close();
  EXPECT_EQ(TSK_sch_running, 0);
}


// SYSTEM STATUS of the demo unit on the bench: no air data, so the unit is on the ground and no
// in-air lockout banner shows; this display is listed once; its notice stays in the COPYRIGHT
// row (the SERIAL NUMBER row under it is empty); the navigation box names its groups whole, the
// current one ("SYSTEM") from 20 pixels into the box.
TEST(CfgTrainer, SystemStatusOnTheBenchShowsEachTextInItsPlace) {
  set_up_bench_unit();
  if (HasFatalFailure()) return;

  CSimulatorWnd w({"simhost"}, true);
  w.show();
  ASSERT_EQ(host_test::power_up_in_configuration_mode(w, START_MS), "");
  if (HasFatalFailure()) return;

  // The page's values written: this display's part number in the DATA box.
  capture sts;
  constexpr scrn_rect PART_NUMBER = {453, 178, 200, 20};
  ASSERT_TRUE(poll_until([&] { return take_capture(&sts) && !plain(sts, PART_NUMBER); }, START_MS)) << "SYSTEM STATUS";
  // Several periodic updates (one a second) later the corner is still dark.
  ASSERT_TRUE(host_test::kernel_time_passes(3000, 60000));
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(take_capture(&sts));
    EXPECT_FALSE(banner_corner_lit(sts)) << "in-air lockout banner, capture " << i;
    host_test::kernel_time_passes(400, 20000);
  }
  constexpr scrn_rect COPYRIGHT = {453, 294, 300, 26}, SERIAL = {453, 324, 300, 27};
  constexpr scrn_rect SECOND_UNIT = {30, 210, 140, 13};   // the LRU list's second row
  EXPECT_FALSE(plain(sts, COPYRIGHT)) << "no notice in the COPYRIGHT row";
  EXPECT_TRUE(plain(sts, SERIAL)) << "text in the SERIAL NUMBER row";
  EXPECT_TRUE(plain(sts, SECOND_UNIT)) << "a second unit listed";

  // The navigation box: turned back at the group's first page the inner knob cannot move and
  // the box shows (a turn the page was not ready for is made again, a few times at most).
  capture box;
  bool shown = false;
  for (int tries = 0; tries < 5 && !shown; ++tries) {
    QTest::keyPress(&w, Qt::Key_Left);
    QTest::qWait(60);
    QTest::keyRelease(&w, Qt::Key_Left);
    shown = poll_until([&] { return take_capture(&box) && box_lit(box); }, 2000);
  }
  ASSERT_TRUE(shown) << "no navigation box";
  // The current page's marker (the first) is filled in the current group's colour; the names'
  // row holds that colour from 20 pixels in (where "SYSTEM" begins) and none before.
  const uint8_t* current = box.at(694 + 122 + 3, 687 + 25);
  const auto current_cols = [&](int x0, int x1) {
    int n = 0;
    for (int x = x0; x < x1; ++x)
      for (int y = 687 + 13; y < 687 + 42; ++y) n += memcmp(box.at(694 + x, y), current, 3) == 0;
    return n;
  };
  EXPECT_EQ(current_cols(10, 20), 0) << "a group name begins before its place";
  EXPECT_GT(current_cols(20, 30), 0) << "the current group's name not from its place";
  if (HasFailure()) write_host(fs::path(TRAINER_PICTURE_DIR) / "cfg_sys_status_bench.bmp", box.bytes);
  w.close();
  EXPECT_EQ(TSK_sch_running, 0);
}

// SYSTEM DATA PATH CONFIGURATION, ten pages on in SYSTEM: the third softkey (F3) shows the
// high-speed data bus view, a row per present unit with the route the airframe expects of it
// and the one the bus reports (a reference picture).
TEST(CfgTrainer, DataPathPageListsTheBusRoutesOfThePresentUnits) {
  if (!have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  set_up_bench_unit();
  if (HasFatalFailure()) return;

  CSimulatorWnd w({"simhost"}, true);
  w.show();
  ASSERT_EQ(host_test::power_up_in_configuration_mode(w, START_MS), "");
  if (HasFatalFailure()) return;
  QTest::qWait(PAGE_READY_MS);
  ASSERT_TRUE(host_test::turn_pages(w, DPATH_PAGE)) << "a turn did not move the page";
  capture dp;
  // The heading "STATUS" lit.
  const auto lit_in = [&](int y0, int y1, int x0, int x1) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (!same_px(dp, x, y, 600, 740)) return true;
    return false;
  };
  ASSERT_TRUE(poll_until([&] { return take_capture(&dp) && lit_in(50, 68, 368, 440); }, 5000))
      << "SYSTEM DATA PATH CONFIGURATION";
  QTest::qWait(PAGE_READY_MS);
  QTest::keyPress(&w, Qt::Key_F3);
  QTest::qWait(60);
  QTest::keyRelease(&w, Qt::Key_F3);
  // The "CHANNEL" heading goes in the bus view.
  const bool hsdb = poll_until([&] { return take_capture(&dp) && !lit_in(50, 68, 92, 200); }, 5000);
  if (!hsdb) write_host(fs::path(TRAINER_PICTURE_DIR) / "cfg_dpath.bmp", dp.bytes);
  ASSERT_TRUE(hsdb) << "no bus view";
  // The unit's one installed unit is this display itself. Its row stays dark, its status "---",
  // until the bus's router has an entry for it; then its lamp goes green with the routes it has (no
  // unit connected). A unit slowed by a sanitizer may not get there within the bound: the row is
  // then compared in its first state.
  const auto lamp_lit = [&] {
    const uint8_t* p = dp.at(DPATH_LAMP_X + 5, DPATH_LAMP_Y + 5);
    return p[0] == 0 && p[1] == 0xFF && p[2] == 0;
  };
  poll_until([&] { return take_capture(&dp) && lamp_lit(); }, ROUTER_ENTRY_MS);
  QTest::qWait(PAGE_READY_MS);
  ASSERT_TRUE(take_capture(&dp));
  const bool lit = lamp_lit();
  expect_reference_picture(CFG_TRAINER_REF_DIR, TRAINER_PICTURE_DIR, lit ? "cfg_dpath_hsdb" : "cfg_dpath_hsdb_dark",
                           DPATH.w, DPATH.h, dp.rgba(DPATH));
  // ImageMagick reads the lamp as one colour: green once lit, black before.
  const fs::path page = fs::path(dir()) / "dpath.bmp";
  ASSERT_TRUE(write_host(page, dp.bytes));
  std::string hist;
  ASSERT_EQ(host_cmd("convert " + sh_quote(page.string()) + " -crop 10x10+" + std::to_string(DPATH_LAMP_X) + "+" +
                         std::to_string(DPATH_LAMP_Y) + " -format %c histogram:info:",
                     &hist),
            0)
      << hist;
  EXPECT_EQ(std::count(hist.begin(), hist.end(), '\n'), 1) << hist;
  EXPECT_NE(hist.find(lit ? "(0,255,0)" : "(0,0,0)"), std::string::npos) << hist;
  if (HasFailure()) write_host(fs::path(TRAINER_PICTURE_DIR) / "cfg_dpath.bmp", dp.bytes);
  w.close();
  EXPECT_EQ(TSK_sch_running, 0);
}

namespace {

// A turn of the FMS knob's outer ring (the down arrow key) to the next page group, confirmed by
// the page area changing; made again a few times when it came before the page took keys.
bool turn_group(CSimulatorWnd& w) {
  std::vector<uint8_t> before, now;
  if (!host_test::capture_screen(&before)) return false;
  for (int t = 0; t < host_test::TURN_TRIES; ++t) {
    QTest::keyPress(&w, Qt::Key_Down);
    QTest::qWait(60);
    QTest::keyRelease(&w, Qt::Key_Down);
    for (int k = 0; k < host_test::TURN_WAIT_MS / host_test::TURN_POLL_MS; ++k) {
      QTest::qWait(host_test::TURN_POLL_MS);
      if (host_test::capture_screen(&now) && host_test::page_area_differs(before, now)) {
        QTest::qWait(host_test::TURN_SETTLE_MS);
        return true;
      }
    }
  }
  return false;
}

}  // namespace

// SERIAL CONFIGURATION, the first page of the display units' group one outer-knob turn from
// SYSTEM STATUS: the RS-232 ports and ARINC 429 inputs of MFD1 with their SET choices beside the
// ACTIVE ones, black indicators (no port reports a status) and the SDI (a reference picture of
// the whole page once the navigation box has gone). Later pages of the group keep their labels
// whole beside their values.
TEST(CfgTrainer, SerialConfigurationShowsTheDisplayUnitsPortsAndChannels) {
  if (!have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  set_up_bench_unit();
  if (HasFatalFailure()) return;

  testing::internal::CaptureStderr();
  CSimulatorWnd w({"simhost"}, true);
  w.show();
  ASSERT_EQ(host_test::power_up_in_configuration_mode(w, START_MS), "");
  if (HasFatalFailure()) return;
  QTest::qWait(3 * PAGE_READY_MS);
  const scrn_rect page = {0, 0, 1024, 768};
  capture c;
  ASSERT_TRUE(turn_group(w)) << "the outer knob did not move from SYSTEM STATUS";
  const auto is_ref = [&] {
    return take_capture(&c) &&
           picture_is_reference(CFG_TRAINER_REF_DIR, TRAINER_PICTURE_DIR, "cfg_serl_dsp", page.w, page.h, c.rgba(page));
  };
  poll_until(is_ref, BOX_GONE_MS + 20000);
  expect_reference_picture(CFG_TRAINER_REF_DIR, TRAINER_PICTURE_DIR, "cfg_serl_dsp", page.w, page.h, c.rgba(page));

  // Further on in the group, DIAGNOSTICS: TASK, FAULT, POWER SECS and SW VERSION each whole
  // beside its value (the power seconds' value, which runs on, left out); then SERIAL / ETHERNET
  // I/O: XMT GOOD FRAMES whole beside the port list (the counters right of it, which run on,
  // left out).
  // DIAGNOSTICS is three pages after SERIAL CONFIGURATION (after KVR STATUS and its second page).
  static constexpr int DIAG_TURNS = 3;
  static constexpr scrn_rect DIAG_LABELS = {20, 470, 120, 118}, ETH_TOP = {17, 0, 860, 80};
  const auto shows = [&](const char* name, const scrn_rect& r) {
    return take_capture(&c) &&
           picture_is_reference(CFG_TRAINER_REF_DIR, TRAINER_PICTURE_DIR, name, r.w, r.h, c.rgba(r));
  };
  ASSERT_TRUE(host_test::turn_pages(w, DIAG_TURNS)) << "a turn did not move the page";
  poll_until([&] { return shows("cfg_diag_labels", DIAG_LABELS); }, 5000);
  expect_reference_picture(CFG_TRAINER_REF_DIR, TRAINER_PICTURE_DIR, "cfg_diag_labels", DIAG_LABELS.w,
                           DIAG_LABELS.h, c.rgba(DIAG_LABELS));
  ASSERT_TRUE(host_test::turn_pages(w, 1)) << "a turn did not move the page";
  poll_until([&] { return shows("cfg_eth_top", ETH_TOP); }, 5000);
  expect_reference_picture(CFG_TRAINER_REF_DIR, TRAINER_PICTURE_DIR, "cfg_eth_top", ETH_TOP.w, ETH_TOP.h,
                           c.rgba(ETH_TOP));
  w.close();
  EXPECT_EQ(TSK_sch_running, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  if (::testing::Test::HasFailure()) std::fprintf(stdout, "error output of the run:\n%s\n", err.c_str());
  EXPECT_EQ(host_test::fault_lines(err), "") << err;
}

#ifdef DEMO_INTEG_UNIT_DIR
namespace {

// A copy of the demo unit wired with its integrated units, as multi-function display 1 in the
// normal mode, without data cards.
void set_up_integ_unit() {
  ASSERT_TRUE(fs::is_directory(DEMO_INTEG_UNIT_DIR)) << DEMO_INTEG_UNIT_DIR;
  ASSERT_EQ(host_test::copy_unit(DEMO_INTEG_UNIT_DIR), "");
  host_test::set_mfd1();
  set_setting("TestMode", 0);
  set_setting("DatacardIn", 0);
  set_setting("DatacardIn2", 0);
}

}  // namespace

// The pages of the integrated units' groups on the demo unit wired with them: from SYSTEM STATUS
// the outer knob steps through the groups (PXO first, then the engine/airframe unit's ZOK, VAH,
// PYB, HUX, WYK and OTHER) and each group opens on its first page, which must equal its reviewed
// reference picture once the navigation box has gone. None of those units is on the bus: every reading is unknown and no
// ACTIVE value is shown but those that I/O process B holds; where a page has ACTIVE values that
// only a unit can report, their places stay dark from the page's first picture on.
TEST(CfgTrainer, IntegratedUnitPagesOpenTheirGroups) {
  if (!have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  set_up_integ_unit();
  if (HasFatalFailure()) return;

  CSimulatorWnd w({"simhost"}, true);
  w.show();
  ASSERT_EQ(host_test::power_up_in_configuration_mode(w, START_MS), "");
  if (HasFatalFailure()) return;
  QTest::qWait(PAGE_READY_MS);
  struct group_page {
    const char* ref;
    int groups;              // outer-knob steps from the page before
    scrn_rect unreported[2]; // the ACTIVE values of units that have not answered (empty: none)
  };
  // The gains page: the pitch and roll ACTIVE values of PXO 1 and of PXO 2.
  constexpr scrn_rect PXO1_ACTV = {450, 110, 90, 60}, PXO2_ACTV = {870, 110, 90, 60};
  // SERIAL CONFIGURATION of the integrated units: the RS-232 input and the ARINC 429 data ACTIVE
  // columns.
  constexpr scrn_rect SERL_RS232_ACTV = {362, 168, 190, 180}, SERL_A429_ACTV = {794, 440, 190, 240};
  static const group_page PAGES[] = {
      {"cfg_integ_serl", 2, {SERL_RS232_ACTV, SERL_A429_ACTV}},
      {"cfg_integ_zok", 1, {}},
      {"cfg_integ_inputs", 1, {}},
      {"cfg_integ_pyb", 1, {}},
      {"cfg_integ_hux", 1, {}},
      {"cfg_integ_wyk12", 1, {}},
      {"cfg_integ_stec", 1, {PXO1_ACTV, PXO2_ACTV}},
  };
  const scrn_rect screen = {0, 0, 1024, 768};
  const auto dark = [](const capture& c, const scrn_rect& r) {
    const std::vector<uint32_t> a = c.area(r);
    return std::all_of(a.begin(), a.end(), [](uint32_t px) { return px == 0; });
  };
  for (const group_page& pg : PAGES) {
    for (int g = 0; g < pg.groups; ++g) ASSERT_TRUE(turn_group(w)) << "the outer knob did not move from " << pg.ref;
    capture c;
    bool unreported_dark = true;
    const auto check_unreported = [&] {
      for (const scrn_rect& r : pg.unreported)
        if (r.w > 0 && !dark(c, r)) unreported_dark = false;
    };
    // The navigation box goes after its time; the page is then drawn whole.
    const auto is_ref = [&] {
      if (!take_capture(&c)) return false;
      check_unreported();
      return picture_is_reference(CFG_TRAINER_REF_DIR, TRAINER_PICTURE_DIR, pg.ref, screen.w, screen.h,
                                  c.rgba(screen));
    };
    poll_until(is_ref, BOX_GONE_MS + 5000);
    EXPECT_TRUE(unreported_dark) << pg.ref << ": an ACTIVE value was drawn that no unit has reported";
    expect_reference_picture(CFG_TRAINER_REF_DIR, TRAINER_PICTURE_DIR, pg.ref, screen.w, screen.h, c.rgba(screen));
  }
  w.close();
  EXPECT_EQ(TSK_sch_running, 0);
}

// PXO STATUS PAGE, four inner-knob turns after SERIAL CONFIGURATION in the PXO group of the demo
// unit wired with its integrated units. No integrated unit is on the bus, so no status packet
// comes: every lamp is black but "RX", "TX", "SYS ID PROG 1" and "2", which are red, and the
// readings are invalid (a reference picture); ImageMagick reads the inside of every lamp as one
// colour, (255, 0, 0) for those four and (0, 0, 0) for the others.
TEST(CfgTrainer, PxoStatusWithoutPacketsShowsTheDefaultLamps) {
  if (!have_tool("compare") || !have_tool("convert")) GTEST_SKIP() << "ImageMagick is needed";
  set_up_integ_unit();
  if (HasFatalFailure()) return;

  testing::internal::CaptureStderr();
  CSimulatorWnd w({"simhost"}, true);
  w.show();
  ASSERT_EQ(host_test::power_up_in_configuration_mode(w, START_MS), "");
  QTest::qWait(PAGE_READY_MS);
  for (int g = 0; g < 2; ++g) ASSERT_TRUE(turn_group(w)) << "the outer knob did not reach the PXO group";
  QTest::qWait(PAGE_READY_MS);
  ASSERT_TRUE(host_test::turn_pages(w, 4)) << "a turn did not move the page";
  const scrn_rect screen = {0, 0, 1024, 768};
  capture c;
  const auto is_ref = [&] {
    return take_capture(&c) && picture_is_reference(CFG_TRAINER_REF_DIR, TRAINER_PICTURE_DIR, "cfg_integ_pxo_stat",
                                                    screen.w, screen.h, c.rgba(screen));
  };
  poll_until(is_ref, BOX_GONE_MS + 20000);
  expect_reference_picture(CFG_TRAINER_REF_DIR, TRAINER_PICTURE_DIR, "cfg_integ_pxo_stat", screen.w, screen.h,
                           c.rgba(screen));
  // Each lamp's box is 12 x 12 at 153 right of its label and 10 above its baseline; its inside
  // 8 x 8 two pixels in.
  struct lamp_at {
    int x, y;
    bool red;
  };
  const lamp_at lamps[] = {
      {38, 137, false}, {284, 137, false}, {38, 155, false}, {284, 155, false},    // GPS
      {530, 137, false}, {776, 137, false}, {530, 155, false},                     // GS
      {38, 228, false}, {284, 228, false}, {38, 246, true}, {284, 246, true},      // COM
      {38, 264, false}, {284, 264, false}, {38, 282, false},
      {530, 228, false}, {530, 246, false}, {530, 264, false}, {530, 282, false},  // VLOC
      {38, 355, false}, {284, 355, false}, {530, 355, false}, {776, 355, false},   // MAIN
      {38, 373, false}, {284, 373, false}, {530, 373, false}, {776, 373, false},
      {38, 391, false}, {284, 391, false}, {530, 391, false}, {776, 391, false},
      {38, 409, false}, {284, 409, false}, {530, 409, false}, {776, 409, false},
      {38, 427, false}, {284, 427, false}, {530, 427, false},
      {38, 609, true}, {284, 609, true},                                           // DISCRETE
  };
  const fs::path page = fs::path(dir()) / "pxo_stat.bmp";
  ASSERT_TRUE(write_host(page, c.bytes));
  for (const lamp_at& l : lamps) {
    std::string hist;
    ASSERT_EQ(host_cmd("convert " + sh_quote(page.string()) + " -crop 8x8+" + std::to_string(l.x + 153 + 2) + "+" +
                           std::to_string(l.y - 10 + 2) + " -format %c histogram:info:",
                       &hist),
              0)
        << hist;
    EXPECT_EQ(std::count(hist.begin(), hist.end(), '\n'), 1) << l.x << "," << l.y << ": " << hist;
    EXPECT_NE(hist.find(l.red ? "(255,0,0)" : "(0,0,0)"), std::string::npos) << l.x << "," << l.y << ": " << hist;
  }
  static_assert(sizeof lamps / sizeof lamps[0] == 39);
  w.close();
  EXPECT_EQ(TSK_sch_running, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  if (::testing::Test::HasFailure()) std::fprintf(stdout, "error output of the run:\n%s\n", err.c_str());
  EXPECT_EQ(host_test::fault_lines(err), "") << err;
}

// PXO I/O CONFIGURATION, two inner-knob turns after SERIAL CONFIGURATION in the PXO group of the
// demo unit wired with its integrated units: the discrete inputs of PXO1 with their SET data types,
// polarities and debounce times from the stored record; no integrated unit is on the bus, so the
// ACTIVE columns stay blank and every assigned input's lamp is red (a reference picture).
TEST(CfgTrainer, PxoIoConfigurationShowsTheStoredDiscreteInputs) {
  if (!have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  set_up_integ_unit();
  if (HasFatalFailure()) return;

  testing::internal::CaptureStderr();
  CSimulatorWnd w({"simhost"}, true);
  w.show();
  ASSERT_EQ(host_test::power_up_in_configuration_mode(w, START_MS), "");
  QTest::qWait(PAGE_READY_MS);
  for (int g = 0; g < 2; ++g) ASSERT_TRUE(turn_group(w)) << "the outer knob did not reach the PXO group";
  QTest::qWait(PAGE_READY_MS);
  ASSERT_TRUE(host_test::turn_pages(w, 2)) << "a turn did not move the page";
  const scrn_rect screen = {0, 0, 1024, 768};
  capture c;
  const auto is_ref = [&] {
    return take_capture(&c) && picture_is_reference(CFG_TRAINER_REF_DIR, TRAINER_PICTURE_DIR, "cfg_integ_pxo_io",
                                                    screen.w, screen.h, c.rgba(screen));
  };
  poll_until(is_ref, BOX_GONE_MS + 20000);
  expect_reference_picture(CFG_TRAINER_REF_DIR, TRAINER_PICTURE_DIR, "cfg_integ_pxo_io", screen.w, screen.h,
                           c.rgba(screen));
  w.close();
  EXPECT_EQ(TSK_sch_running, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  if (::testing::Test::HasFailure()) std::fprintf(stdout, "error output of the run:\n%s\n", err.c_str());
  EXPECT_EQ(host_test::fault_lines(err), "") << err;
}

// VAH / KAZ CALIBRATION on the integrated unit with simulated units (DemoMode, register 1 = 1),
// the page after INPUTS in the VAH group: "PITCH / ROLL OFFSET" with its checklist ticked by ENT
// and CALIBRATE pressed; 2 s later the simulated unit is ready and the three statements show;
// ticked, ENT on "CONFIRM AIRCRAFT IS LEVEL", and 2 s later the first run's verdict "CALIBRATION
// ERROR". Each picture from x 151 on equals its reviewed reference (left of it variable 49 shows
// process 4's strip, whose readings change).
TEST(CfgTrainer, AttitudeCalibrationOfTheSimulatedUnitRunsThePitchAndRollCheck) {
  if (!have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  set_up_integ_unit();
  if (HasFatalFailure()) return;
  set_setting("DemoMode", 1);

  CSimulatorWnd w({"simhost"}, true);
  w.show();
  ASSERT_EQ(host_test::power_up_in_configuration_mode(w, START_MS), "");
  if (HasFatalFailure()) return;
  QTest::qWait(PAGE_READY_MS);
  // Past the display units', the PXO and the engine/airframe unit's ZOK group.
  for (int g = 0; g < 4; ++g) ASSERT_TRUE(turn_group(w)) << "the outer knob did not move to the VAH group";
  QTest::qWait(PAGE_READY_MS);
  ASSERT_TRUE(host_test::turn_pages(w, 1)) << "a turn did not move from INPUTS";
  QTest::qWait(BOX_GONE_MS);
  // A key made again until the area shows its effect (a press before the page was ready is lost).
  const auto press_changes = [&](Qt::Key k, const scrn_rect& r) {
    capture before, now;
    if (!take_capture(&before)) return false;
    const std::vector<uint32_t> was = before.area(r);
    for (int t = 0; t < 4; ++t) {
      QTest::keyPress(&w, k);
      QTest::qWait(60);
      QTest::keyRelease(&w, k);
      if (poll_until([&] { return take_capture(&now) && now.area(r) != was; }, 3000)) return true;
    }
    return false;
  };
  constexpr scrn_rect UNIT = {172, 66, 176, 36}, PROC = {376, 66, 216, 36}, ROW1 = {180, 146, 400, 24},
                      ROW2 = {180, 174, 400, 24}, CALIB = {180, 294, 160, 30}, STMTS = {180, 590, 400, 80},
                      PROMPT = {180, 726, 600, 34};
  constexpr scrn_rect PAGE = {151, 0, 873, 768};
  ASSERT_TRUE(press_changes(Qt::Key_Space, UNIT)) << "no cursor on the unit list";
  ASSERT_TRUE(press_changes(Qt::Key_Down, PROC)) << "the cursor did not reach the procedure list";
  ASSERT_TRUE(press_changes(Qt::Key_Down, ROW1)) << "the cursor did not reach the checklist";
  ASSERT_TRUE(press_changes(Qt::Key_Return, ROW2)) << "the first row was not ticked";
  ASSERT_TRUE(press_changes(Qt::Key_Return, CALIB)) << "CALIBRATE did not become selectable";
  ASSERT_TRUE(press_changes(Qt::Key_Return, STMTS)) << "CALIBRATE started nothing";
  // The statements, once the simulated unit is ready.
  capture c;
  const auto shows = [&](const char* ref) {
    return take_capture(&c) &&
           picture_is_reference(CFG_TRAINER_REF_DIR, TRAINER_PICTURE_DIR, ref, PAGE.w, PAGE.h, c.rgba(PAGE));
  };
  ASSERT_TRUE(host_test::kernel_time_passes(2500, 30000));
  poll_until([&] { return shows("cfg_vah_level_statements"); }, 5000);
  expect_reference_picture(CFG_TRAINER_REF_DIR, TRAINER_PICTURE_DIR, "cfg_vah_level_statements", PAGE.w, PAGE.h,
                           c.rgba(PAGE));
  for (int s = 0; s < 3; ++s) ASSERT_TRUE(press_changes(Qt::Key_Return, STMTS)) << "statement " << s;
  ASSERT_TRUE(press_changes(Qt::Key_Return, PROMPT)) << "the confirmation was not taken";
  ASSERT_TRUE(host_test::kernel_time_passes(2500, 30000));
  poll_until([&] { return shows("cfg_vah_level_error"); }, 5000);
  expect_reference_picture(CFG_TRAINER_REF_DIR, TRAINER_PICTURE_DIR, "cfg_vah_level_error", PAGE.w, PAGE.h,
                           c.rgba(PAGE));
  w.close();
  EXPECT_EQ(TSK_sch_running, 0);
}

#endif
