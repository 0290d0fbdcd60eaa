// The running trainer's diagnostic pages: on the demo unit with the demo data card in the first
// slot and the offscreen host, the power key pressed with the rightmost softkey held starts the
// configuration application, whose OEM DIAGNOSTICS page shows the diagnostics task's frame below
// its 22-pixel title bar: the card's page with its select lists and tables (a reference picture). FMS
// PRESS puts the cursor on the first list, drawn inverse, and one inner-knob detent moves its
// chosen entry on by one (reference pictures again).
//
// The script console: this program's I/O process D names the script console (function code 7)
// on port 0 of MFD 1's unit record; the host's COM1 is one end of a socat pty pair and a
// python3-serial peer on the other end runs a line interactively and then checked uploads.
#include <gtest/gtest.h>

#include <QSettings>
#include <QTest>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "CSimulatorWnd.h"
#include "host_page_turn.h"
#include "host_test_proc.h"
#include "host_trainer.h"
#include "ref_picture.h"
#include "socat_pty.h"
#include "sys_krnl.h"
#include "task_fixture.h"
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
constexpr int CONSOLE_MS = 100000;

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

// This program's I/O process D: when the console test asks for it, MFD 1's unit record (tag
// 6096) names the script console on port 0 (baud code 8, format code 4); otherwise it only waits,
// as the idle process would. Its class 2 holds the record's write level.
enum : uint32_t { IOHUB_D_PROC = 12, IOHUB_D_TASK = 28, MFD1_REC_TAG = 6096, REC_SIZE = 24, PORT0 = 12,
                  CONSOLE_FUNCTION = 7, TRY_MS = 100 };
std::atomic<bool> g_console_wanted{false};
std::atomic<int32_t> g_rec_written{0};   // 1 done; negative: the write's result - 1000

void console_rec_main() {
  TSK_pvg_set_proc_status(RUNNING);
  while (!g_console_wanted.load()) TSK_pvg_suspend(TRY_MS);
  uint8_t rec[REC_SIZE] = {};
  if (fixture_tag_read(MFD1_REC_TAG, rec, REC_SIZE) != 0) memset(rec, 0, sizeof rec);
  rec[PORT0] = CONSOLE_FUNCTION;
  rec[PORT0 + 1] = 0;
  rec[PORT0 + 2] = 8;
  rec[PORT0 + 3] = 4;
  const int32_t w = fixture_tag_write(MFD1_REC_TAG, rec, REC_SIZE);
  g_rec_written.store(w == 0 ? 1 : -1000 + w);
  for (;;) {
    uint32_t bits = 0;
    TSK_pvg_wait_evnt(&bits);
  }
}

const int32_t CONSOLE_PROC_IDS[] = {IOHUB_D_TASK};
const tsk_desc_type CONSOLE_PROC_DESCS[] = {host_test::test_proc_desc(console_rec_main, "CONSOLE FIXTURE", 16384, 2)};

}  // namespace

extern "C" {
extern const tsk_hdr_type tsk_iohub_d_hdr;
const tsk_hdr_type tsk_iohub_d_hdr = {TSK_HDR_MAGIC, IOHUB_D_PROC,       1, IOHUB_D_TASK, CONSOLE_PROC_IDS,
                                      CONSOLE_PROC_DESCS, "8.20au", "TEST", "CONSOLE FIXTURE"};
}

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

// The console on the running unit: the first prompt once port 0 is the console's, "1+1" answered
// 2, reinit to upload mode with the exit-code line, an upload that prints, one whose script
// fails (its report and exit code 3) and one whose check is spoilt (nothing run, exit code 0).
TEST(DiagTrainer, TheSerialConsoleRunsALineAndCheckedUploadsFromTheMaintenancePort) {
  if (!have_tool("socat")) GTEST_SKIP() << "socat is needed";
  ASSERT_TRUE(fs::is_directory(DEMO_UNIT_DIR)) << DEMO_UNIT_DIR;
  ASSERT_EQ(host_test::copy_unit(DEMO_UNIT_DIR), "");
  host_test::set_mfd1();
  set_setting("TestMode", 0);
  // The diagnostics task runs only with a data card in.
  std::error_code ec;
  fs::copy_file(DEMO_DATACARD, fs::path(dir()) / "datacard1.img", fs::copy_options::overwrite_existing, ec);
  ASSERT_FALSE(ec) << ec.message();
  set_setting("DatacardIn", 1);
  set_setting("DatacardIn2", 0);

  const std::string line_dir = (fs::path(dir()) / "line").string();
  socat_pty line;
  ASSERT_TRUE(line.open("", "com1", "maint", line_dir));
  setenv("ORL_COM1", line.com_path.c_str(), 1);
  QSettings(QSettings::IniFormat, QSettings::UserScope, "TAVRIK International", "simhost")
      .setValue("Simulator Settings/Default/port1", "COM1");
  const std::string said_path = line_dir + "/said.txt";
  const std::string cmd = "(/usr/bin/python3 " DIAG_CONSOLE_PEER_SCRIPT " " + line.peer_path + " > " + said_path +
                          " 2>&1; echo exit=$? >> " + said_path + ")";
  FILE* peer = popen(cmd.c_str(), "r");
  ASSERT_NE(peer, nullptr);
  const auto said = [&] {
    std::ifstream in(said_path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };

  testing::internal::CaptureStderr();
  {
    CSimulatorWnd w({"simhost"}, true);
    w.show();
    ASSERT_EQ(host_test::power_up_in_configuration_mode(w, START_MS), "");
    ASSERT_TRUE(poll_until([] { return TSK_pvg_proc_status(DIAG_PROC) == RUNNING; }, START_MS))
        << "the diagnostics task did not start";
    g_console_wanted.store(true);
    ASSERT_TRUE(poll_until([] { return g_rec_written.load() != 0; }, START_MS));
    ASSERT_EQ(g_rec_written.load(), 1) << "the unit record was not written";
    // The peer's six steps: done once it has said its exit code (within the test's bound).
    EXPECT_TRUE(poll_until([&] { return said().find("exit=") != std::string::npos; }, CONSOLE_MS)) << said();
    w.close();
  }
  pclose(peer);
  const std::string out = said();
  EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
  EXPECT_NE(out.find("b'2\\njs>'"), std::string::npos) << out;
  EXPECT_NE(out.find("up 42\\n"), std::string::npos) << out;
  EXPECT_NE(out.find("ReferenceError: abc is not defined"), std::string::npos) << out;
  EXPECT_NE(out.find("exit_code=3\\xff"), std::string::npos) << out;
  EXPECT_EQ(out.find("never"), std::string::npos) << out;
  line.close();
  unsetenv("ORL_COM1");
  EXPECT_EQ(TSK_sch_running, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.find("serial port COM1"), std::string::npos) << err;
  EXPECT_EQ(host_test::fault_lines(err), "") << "the unit stays quiet with the console running";
}
