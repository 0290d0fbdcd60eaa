// The running trainer's SYSTEM UPLOAD page: on the demo unit and the offscreen host, with a FAT
// data card made by mkfs.fat and mcopy holding "/cfg/demo.ini" in slot 1, the configuration
// application started by the power key with the rightmost softkey held, four inner-knob turns
// from SYSTEM STATUS open SYSTEM UPLOAD, whose source field shows "Configuration Files" (the
// card's "cfg" folder holds configuration files only); once that source is chosen (the knob's
// push, its list opened by the inner knob, ENT) the file field shows the file's description.
// Each of those keys is confirmed by the screen before the next. Reference pictures of the
// page's top.
#include <gtest/gtest.h>

#include <QSettings>
#include <QTest>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "CSimulatorWnd.h"
#include "host_files.h"
#include "host_page_turn.h"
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

const bool g_dummy_audio = setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;
const auto* g_env = ::testing::AddGlobalTestEnvironment(new host_test::Env(1920, 1200));

constexpr int START_MS = 60000, PAGE_READY_MS = 1400;
// The page's title and its source and file rows.
constexpr scrn_rect TOP = {0, 0, 680, 115};   // left of the in-air banner

// The page's source row, its file row, and the area below the source row where its list opens.
constexpr scrn_rect SRC_ROW = {250, 45, 500, 30}, FILE_ROW = {250, 80, 430, 30}, BELOW_SRC = {0, 78, 690, 320};
constexpr int KEY_TRIES = 3, KEY_WAIT_MS = 5000, KEY_HOLD = 60;

// A key of the keyboard pressed until the area of the screen differs from its look before the
// first press: a press that came before the page was ready for it is made again, a few times
// at most. False when the area never changed.
bool press_until_changed(CSimulatorWnd& w, Qt::Key k, const scrn_rect& r) {
  capture before, now;
  if (!take_capture(&before)) return false;
  const std::vector<uint32_t> was = before.area(r);
  for (int t = 0; t < KEY_TRIES; ++t) {
    QTest::keyPress(&w, k);
    QTest::qWait(KEY_HOLD);
    QTest::keyRelease(&w, k);
    if (poll_until([&] { return take_capture(&now) && now.area(r) != was; }, KEY_WAIT_MS)) return true;
  }
  return false;
}

// Lit pixels in a band of rows (the text of a row of the page).
int lit_in(const capture& c, int y0, int y1, int x0, int x1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const uint8_t* p = c.at(x, y);
      n += (p[0] | p[1] | p[2]) != 0;
    }
  return n;
}

}  // namespace

TEST(CfgUploadTrainer, TheCardsConfigurationFilesAreTheSourceAndTheChosenFileShowsItsDescription) {
  if (!have_tool("convert") || !have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  if (!have_tool("mkfs.fat") || !have_tool("mcopy")) GTEST_SKIP() << "dosfstools and mtools are needed";
  ASSERT_TRUE(fs::is_directory(DEMO_UNIT_DIR)) << DEMO_UNIT_DIR;
  ASSERT_EQ(host_test::copy_unit(DEMO_UNIT_DIR), "");
  std::error_code ec;
  const std::string img = (fs::path(dir()) / "upload_card.img").string();
  const std::string ini = (fs::path(dir()) / "demo.ini").string();
  fs::remove(img, ec);
  std::ofstream(ini, std::ios::binary) << "[CONTENTS]\r\ndescription=Demo airframe set\r\naudio=1\r\n";
  std::string out;
  ASSERT_EQ(host_cmd("mkfs.fat -C -F 16 -n UPLOAD " + sh_quote(img) + " 20480", &out), 0) << out;
  ASSERT_EQ(host_cmd("mmd -i " + sh_quote(img) + " ::/cfg", &out), 0) << out;
  ASSERT_EQ(host_cmd("mcopy -i " + sh_quote(img) + " " + sh_quote(ini) + " ::/cfg/demo.ini", &out), 0) << out;
  host_test::set_mfd1();
  set_setting("TestMode", 0);
  QSettings(QSettings::IniFormat, QSettings::UserScope, "TAVRIK International", "simhost")
      .setValue("Simulator Settings/Default/DatacardPathName", QString::fromStdString(img));
  set_setting("DatacardIn", 1);
  set_setting("DatacardIn2", 0);

  CSimulatorWnd w({"simhost"}, true);
  w.show();
  ASSERT_EQ(host_test::power_up_in_configuration_mode(w, START_MS), "");
  QTest::qWait(3 * PAGE_READY_MS);
  ASSERT_TRUE(host_test::turn_pages(w, 4)) << "a turn did not move the page";
  // The source row (y 45..75 right of x 250) holds text once the page has drawn.
  capture cap;
  ASSERT_TRUE(poll_until([&] { return take_capture(&cap) && lit_in(cap, 45, 75, 250, 750) > 50; }, 10000))
      << "no source on SYSTEM UPLOAD";
  QTest::qWait(PAGE_READY_MS);
  ASSERT_TRUE(take_capture(&cap));
  expect_reference_picture(CFG_TRAINER_REF_DIR, TRAINER_PICTURE_DIR, "cfg_upload_source", TOP.w, TOP.h,
                           cap.rgba(TOP));
  // The knob's push puts the cursor on the source field (its bar flashes), the inner knob opens
  // its list below it, and ENT chooses the one source: the file field shows the description.
  ASSERT_TRUE(press_until_changed(w, Qt::Key_Space, SRC_ROW)) << "no cursor on the source field";
  QTest::qWait(PAGE_READY_MS);
  ASSERT_TRUE(press_until_changed(w, Qt::Key_Right, BELOW_SRC)) << "the source list did not open";
  QTest::qWait(PAGE_READY_MS);
  ASSERT_TRUE(press_until_changed(w, Qt::Key_Return, FILE_ROW)) << "the file field did not change";
  QTest::qWait(PAGE_READY_MS);
  // The file field's cursor bar flashes: the picture is taken while it is lit (right of the text).
  ASSERT_TRUE(poll_until([&] { return take_capture(&cap) && cap.at(660, 95)[1] > 128; }, 10000))
      << "the file field's cursor bar is not lit";
  expect_reference_picture(CFG_TRAINER_REF_DIR, TRAINER_PICTURE_DIR, "cfg_upload_file", TOP.w, TOP.h,
                           cap.rgba(TOP));
  w.close();
  EXPECT_EQ(TSK_sch_running, 0);
}
