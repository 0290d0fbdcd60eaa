// The running trainer's diagnostic pages: on the demo unit with the demo data card in the first
// slot and the offscreen host, the power key pressed with the rightmost softkey held starts the
// configuration application, whose OEM DIAGNOSTICS page shows the diagnostics task's frame below
// its 22-pixel title bar: the card's page with its select lists and tables (a reference picture). FMS
// PRESS puts the cursor on the first list, drawn inverse, and one inner-knob detent moves its
// chosen entry on by one (reference pictures again).
#include <gtest/gtest.h>

#include <QTest>
#include <cstring>
#include <filesystem>
#include <string>

#include "CSimulatorWnd.h"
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
using host_test::write_host;

const bool g_dummy_audio = setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;
const auto* g_env = ::testing::AddGlobalTestEnvironment(new host_test::Env(1920, 1200));

constexpr uint32_t DIAG_PROC = 24, RUNNING = 5, MODE_CONFIG = 2;
constexpr uint32_t FMS_PRESS_BIT = 32;
constexpr int START_MS = 60000;
constexpr int FRAME_MS = 20000;
constexpr int SETTLE_MS = 1400;
// OEM DIAGNOSTICS, the ninth page of the SYSTEM group.
constexpr int OEM_DIAG_PAGE = 8;
// The frame stands below the page's top; its select lists and the unit data table, the rules
// and the discretes table.
constexpr int FRAME_X = 0, FRAME_Y = 22;
constexpr scrn_rect PAGE = {FRAME_X, FRAME_Y, 840, 280};
// The title bar above the frame, turned to from MAINTENANCE LOG.
constexpr scrn_rect TITLE_BAR = {0, 0, 1024, FRAME_Y};
// The first list's label box, white at its corner (5, 8) in the frame.
constexpr int LABEL_X = FRAME_X + 5, LABEL_Y = FRAME_Y + 8;
// Inside the first list's entry (at 10, 33 in the frame): black behind its text, cyan once the
// cursor is on it.
constexpr scrn_rect ENTRY = {FRAME_X + 12, FRAME_Y + 19, 40, 12};
// The first list's whole entry box, its text included: its entries ("DISPLAY 1", "DISPLAY 2", ...)
// can differ only in their last character.
constexpr scrn_rect ENTRY_BOX = {FRAME_X + 8, FRAME_Y + 16, 154, 20};
constexpr int STEP_MS = 10000;

bool white(const capture& c, int x, int y) {
  const uint8_t* p = c.at(x, y);
  return p[0] > 200 && p[1] > 200 && p[2] > 200;
}

// Pixels of the area whose green is lit (the cyan of the page's texts and of an inverse entry).
int lit_count(const capture& c, const scrn_rect& r) {
  int n = 0;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) n += c.at(x, y)[1] > 128;
  return n;
}

}  // namespace

TEST(DiagTrainer, OemDiagnosticsShowsTheCardsPageAndItsListsTakeTheKeys) {
  if (!have_tool("convert") || !have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  ASSERT_TRUE(fs::is_directory(DEMO_UNIT_DIR)) << DEMO_UNIT_DIR;
  ASSERT_EQ(host_test::copy_unit(DEMO_UNIT_DIR), "");
  host_test::set_mfd1();
  set_setting("TestMode", 0);
  std::error_code ec;
  fs::copy_file(DEMO_DATACARD, fs::path(dir()) / "datacard1.img", fs::copy_options::overwrite_existing, ec);
  ASSERT_FALSE(ec) << ec.message();
  set_setting("DatacardIn", 1);
  set_setting("DatacardIn2", 0);

  CSimulatorWnd w({"simhost"}, true);
  w.show();
  ASSERT_EQ(host_test::power_up_in_configuration_mode(w, START_MS), "");
  if (HasFatalFailure()) return;
  EXPECT_EQ(SYS_get_mode(), MODE_CONFIG);
  ASSERT_TRUE(poll_until([] { return TSK_pvg_proc_status(DIAG_PROC) == RUNNING; }, START_MS))
      << "the diagnostics task did not start";
  QTest::qWait(SETTLE_MS);
  ASSERT_TRUE(host_test::turn_pages(w, OEM_DIAG_PAGE)) << "a turn did not move the page";

  capture page;
  const auto page_shown = [&] { return take_capture(&page) && white(page, LABEL_X, LABEL_Y); };
  const bool shown = poll_until(page_shown, FRAME_MS);
  if (!shown) write_host(fs::path(TRAINER_PICTURE_DIR) / "diag_oem_page.bmp", page.bytes);
  ASSERT_TRUE(shown) << "no diagnostic page in the frame";
  QTest::qWait(SETTLE_MS);
  ASSERT_TRUE(take_capture(&page));
  expect_reference_picture(CFG_TRAINER_REF_DIR, TRAINER_PICTURE_DIR, "diag_oem_page", PAGE.w, PAGE.h,
                           page.rgba(PAGE));
  expect_reference_picture(CFG_TRAINER_REF_DIR, TRAINER_PICTURE_DIR, "diag_oem_title", TITLE_BAR.w, TITLE_BAR.h,
                           page.rgba(TITLE_BAR));
  const int unselected = lit_count(page, ENTRY);

  // FMS PRESS: the cursor on the first list, its entry inverse.
  capture sel;
  const auto selected = [&] { return take_capture(&sel) && lit_count(sel, ENTRY) > ENTRY.w * ENTRY.h / 2; };
  EXPECT_LT(unselected, ENTRY.w * ENTRY.h / 2);
  ASSERT_TRUE(host_test::press_until(w, FMS_PRESS_BIT, selected, 3, 5000)) << "FMS PRESS selected no list";
  QTest::qWait(SETTLE_MS);
  ASSERT_TRUE(take_capture(&sel));
  expect_reference_picture(CFG_TRAINER_REF_DIR, TRAINER_PICTURE_DIR, "diag_oem_page_sel", PAGE.w, PAGE.h,
                           sel.rgba(PAGE));

  // One inner-knob detent: the list's entry moves on by one ("DISPLAY 2"), the list still
  // selected. A detent that found the page busy changes nothing and is made again; one that the
  // page took always changes the box, so no detent is counted twice.
  const std::vector<uint32_t> before = sel.area(ENTRY_BOX);
  capture step;
  bool stepped = false;
  for (int tries = 0; tries < 3 && !stepped; ++tries) {
    QTest::keyPress(&w, Qt::Key_Right);
    QTest::qWait(60);
    QTest::keyRelease(&w, Qt::Key_Right);
    stepped = poll_until([&] { return take_capture(&step) && step.area(ENTRY_BOX) != before; }, STEP_MS);
  }
  ASSERT_TRUE(stepped) << "the inner knob chose no other entry";
  QTest::qWait(SETTLE_MS);
  ASSERT_TRUE(take_capture(&step));
  expect_reference_picture(CFG_TRAINER_REF_DIR, TRAINER_PICTURE_DIR, "diag_oem_page_step", PAGE.w, PAGE.h,
                           step.rgba(PAGE));
  w.close();
  EXPECT_EQ(TSK_sch_running, 0);
}
