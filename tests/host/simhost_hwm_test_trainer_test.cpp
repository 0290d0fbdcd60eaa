// The HWM TEST page on the running trainer: the demo unit in test mode boots on the offscreen host
// as multi-function display 1 and the inner knob turns to the page. Its coverage item, which calls
// the coverage run's selector without a run, shows "FAILED". With the host's serial ports on socat
// pty pairs, COM1 and COM2 (ORL_COM1, ORL_COM2) named by the settings "port1" and "port2", and a
// python3-serial reader on the far end of COM1, which carries UART 0: item 6's transmit test sends
// its text 1365 times, and every byte arrives in order before the case ends; the coverage key "5"
// (the hardware manager's UART run) sends the 36-character text, and its 16385-byte write arrives
// whole.
#include <gtest/gtest.h>

#include <QSettings>
#include <QTest>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CCommPort.h"
#include "CSimulatorWnd.h"
#include "host_files.h"
#include "host_map_trainer.h"
#include "host_test_mode.h"
#include "host_trainer_program.h"
#include "host_trainer.h"
#include "hwm_pvg.h"
#include "krnl_settings.h"
#include "socat_pty.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"
#include "utl_hooks.h"
#include "utl_rpt.h"

namespace {

namespace fs = std::filesystem;

using host_test::capture;
using host_test::poll_until;
using map_trainer::PAGE_WAIT_MS;
using map_trainer::TURNS;
using test_mode::SCREEN;

constexpr int ROW_HWM_TEST = 27, HWM_ITEM_TX = 6, HWM_ITEM_COV = 12;
constexpr uint32_t FMS_PRESS_BIT = 32;
// The bezel bits of softkeys 1 to 12, left to right.
constexpr uint32_t SKEY_BITS[12] = {0, 8, 16, 24, 1, 9, 17, 25, 2, 10, 18, 26};
constexpr int SKEY_HOLD_MS = 300;
// The console's NO key (CLR), pressed at most this often while the console run goes on (each
// press and look takes about half a second: at most about two minutes).
constexpr uint32_t CNSL_NO_BIT = 36;
constexpr int CNSL_PRESSES = 240;
// Item 6 sends its text, then waits 10000 ms of the kernel's clock before the case goes on.
constexpr int TX_TIMES = 1365, TX_WAIT_MS = 10000;
constexpr size_t LONG_WRITE = 16385;

const std::string TEXT = "abcdefghijklmnopqrstuvwxyz0123456789";
// The serial ports' start-up banner on port 0, line by line without line ends.
const std::string BANNER = "KVRXX System Software" "8.20au" "Simulated display unit";
// The loopback test's two bytes.
const std::string LPBK = "\x5A\x96";

std::string repeated(size_t n) {
  std::string s;
  while (s.size() < n) s += TEXT;
  return s.substr(0, n);
}

// The fault report's hooks, as the kernel binds them, except that while the UART coverage run is
// on, the serial service's fatal refusals are logged and return to the run (on this kernel a fatal
// refusal ends the calling process, which would stop the run at its first call on port 4, before
// its long write). The serial service's fatal reports are counted.
std::atomic<bool> g_serial_refusals_return{false};
std::atomic<uint32_t> g_comm_fatal{0};

bool report_caller(uint32_t* id, const char** name, uint32_t* ms_timer) {
  tsk_tcb_type* t = TSK_sch_running ? tsk_running() : nullptr;
  if (!t) return false;
  *id = t->id;
  *name = t->desc ? t->desc->name : nullptr;
  *ms_timer = tsk_ms_counter;
  return true;
}

void report_kill(int32_t err, const void* rec) {
  const auto* r = static_cast<const HWM_err_rprt_type*>(rec);
  const bool comm = r && strncmp(r->file_name, "hwm_comm", sizeof r->file_name) == 0;
  if (comm) {
    ++g_comm_fatal;
    if (g_serial_refusals_return) {
      HWM_pvg_log_err(rec);
      return;
    }
  }
  TSK_pvg_kill_process(TSK_PROC_CALLER, 1, err, rec);
}

bool have_python_serial() { return system("/usr/bin/python3 -c 'import serial' >/dev/null 2>&1") == 0; }

// The two lines and the reader on COM1's far end; what could not be set up, or nothing.
struct serial_lines {
  socat_pty com1, com2;
  std::string out, stop;
  FILE* reader = nullptr;

  std::string open() {
    const fs::path d = fs::path(host_test::dir());
    if (!com1.open("", "com1", "far1", (d / "line1").string())) return "socat made no pty pair for COM1";
    if (!com2.open("", "com2", "far2", (d / "line2").string())) return "socat made no pty pair for COM2";
    setenv("ORL_COM1", com1.com_path.c_str(), 1);
    setenv("ORL_COM2", com2.com_path.c_str(), 1);
    QSettings s(QSettings::IniFormat, QSettings::UserScope, "TAVRIK International", "simhost");
    s.setValue("Simulator Settings/Default/port1", "COM1");
    s.setValue("Simulator Settings/Default/port2", "COM2");
    const fs::path rx = d / "rx";
    std::error_code ec;
    fs::remove_all(rx, ec);
    fs::create_directories(rx, ec);
    out = (rx / "com1.bin").string();
    stop = (rx / "STOP").string();
    host_write(out, "");
    reader = popen(("/usr/bin/python3 " UART_FAR_END_SCRIPT " " + sh_quote(com1.peer_path) + " " + sh_quote(out)).c_str(), "r");
    return reader ? "" : "the reader did not start";
  }
  std::string bytes() const { return host_read(out); }
  // Ends the reader: what it said.
  std::string close() {
    std::string said;
    if (reader) {
      std::ofstream(stop) << "\n";
      char buf[256];
      while (fgets(buf, sizeof buf, reader)) said += buf;
      pclose(reader);
      reader = nullptr;
    }
    com1.close();
    com2.close();
    unsetenv("ORL_COM1");
    unsetenv("ORL_COM2");
    return said;
  }
  ~serial_lines() { close(); }
};

// The test-mode unit, with both lines when `lines` is given, booted in a window of its own;
// body(w, c) run on HWM TEST; the window closed: the scheduler stops and the unit stayed quiet but
// for the serial service's own reports.
template <class Body>
void run_on_hwm_test(serial_lines* lines, Body body) {
  if (!have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  if (lines && !have_tool("socat")) GTEST_SKIP() << "socat is needed (tools/install-deps.sh)";
  if (lines && !have_python_serial()) GTEST_SKIP() << "python3-serial is needed (tools/install-deps.sh)";
  ASSERT_EQ(test_mode::set_up_unit(), "");
  if (lines) {
    ASSERT_EQ(lines->open(), "");
  }
  utl_rpt_set_task_hooks(report_caller, report_kill);
  testing::internal::CaptureStderr();
  {
    CSimulatorWnd w({"simhost"}, true);
    w.show();
    [&] {
      capture c;
      ASSERT_EQ(test_mode::power_up(w, &c), "");
      ASSERT_EQ(test_mode::turn_to_row(w, test_mode::ROW_PICTURE_VIEWER, ROW_HWM_TEST, &c), -1);
      test_mode::expect_screen("test_code_hwm_test", &c);
      body(w, c);
    }();
    w.close();
  }
  if (lines) {
    const std::string said = lines->close();
    EXPECT_NE(said.find("read "), std::string::npos) << said;
  }
  EXPECT_EQ(TSK_sch_running, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(host_test::fault_lines(err, "hwm_comm"), "") << err;
  EXPECT_EQ(err.find("software error"), std::string::npos) << err;
}

// FMS PRESS selects the entry list; the first inner-knob detent opens it, `item` more choose the
// item; each seen on the screen.
void choose_item(CSimulatorWnd& w, capture& c, int item) {
  ASSERT_TRUE(test_mode::press_until_changed([&] { host_test::press(w, FMS_PRESS_BIT, SKEY_HOLD_MS); }, &c));
  for (int i = 0; i <= item; ++i)
    ASSERT_TRUE(test_mode::press_until_changed([&] { host_test::turn(w, Qt::Key_Right); }, &c)) << "detent " << i;
}

// A press made again (at most TURNS times) until COM1's far end has more than `have` bytes.
template <class Press>
bool press_until_sent(Press press, const serial_lines& lines, size_t have) {
  for (int i = 0; i < TURNS; ++i) {
    press();
    if (poll_until([&] { return lines.bytes().size() > have; }, PAGE_WAIT_MS)) return true;
  }
  return false;
}

}  // namespace

// Item 6 ("Test HWM 6"): the 1365 texts arrive at the far end whole and in order while the case
// still waits, before it goes on to its loopback and its read into memory that is not the task's,
// which the serial service refuses with its fatal report: the process starts again on PICTURE
// VIEWER.
TEST(HwmTestTrainer, ItemSixsTextArrivesInOrderBeforeTheRestart) {
  serial_lines lines;
  run_on_hwm_test(&lines, [&](CSimulatorWnd& w, capture& c) {
    choose_item(w, c, HWM_ITEM_TX);
    if (::testing::Test::HasFatalFailure()) return;
    const size_t have = lines.bytes().size();
    const uint32_t fatal_before = g_comm_fatal;
    ASSERT_TRUE(press_until_sent([&] { host_test::turn(w, Qt::Key_Return, SKEY_HOLD_MS); }, lines, have))
        << "ENT sent nothing on COM1";
    const std::string want = repeated(TEXT.size() * TX_TIMES);
    ASSERT_TRUE(poll_until([&] { return lines.bytes().size() >= have + want.size(); }, PAGE_WAIT_MS))
        << "COM1's far end read " << lines.bytes().size() - have << " of " << want.size() << " bytes";
    const std::string got = lines.bytes();
    EXPECT_EQ(got.compare(have, want.size(), want), 0) << "the texts arrived out of order";
    EXPECT_EQ(g_comm_fatal.load(), fatal_before) << "the case ended before its text had arrived";
    // The case goes on after its wait: the loopback's two bytes and the text once more follow.
    ASSERT_TRUE(poll_until([&] { return lines.bytes().size() >= have + want.size() + LPBK.size() + TEXT.size(); },
                           PAGE_WAIT_MS + TX_WAIT_MS));
    EXPECT_EQ(lines.bytes().compare(have + want.size(), LPBK.size() + TEXT.size(), LPBK + TEXT), 0);
    ASSERT_TRUE(poll_until([&] { return g_comm_fatal.load() == fatal_before + 1; }, PAGE_WAIT_MS))
        << "the read into memory that is not the task's was not refused";
    test_mode::expect_screen("test_code_picture_viewer_restarted", &c);
    EXPECT_EQ(TSK_pvg_proc_status(test_mode::TEST_CODE_PROC), host_test::PROC_RUNNING);
  });
}

// Coverage key "5" (selector 4) with the kernel's volume setting on: case 0's banner and case 1's
// 36 characters on port 0, the loopback's two bytes, then case 4's 16385-byte write whole; port 1
// runs on COM2, and the four fatal refusals of port 4 were the serial service's own.
TEST(HwmTestTrainer, CoverageUartRunSendsItsTextAndTheLongWriteWhole) {
  ASSERT_EQ(krnl_settings_test_set("self_test_volumes", "1"), 0);
  serial_lines lines;
  run_on_hwm_test(&lines, [&](CSimulatorWnd& w, capture& c) {
    // Softkey "1-10" opens the bank of coverage runs 0 to 9.
    ASSERT_TRUE(test_mode::press_until_changed([&] { host_test::press(w, SKEY_BITS[0], SKEY_HOLD_MS); }, &c));
    const size_t have = lines.bytes().size();
    const uint32_t fatal_before = g_comm_fatal;
    g_serial_refusals_return = true;
    ASSERT_TRUE(press_until_sent([&] { host_test::press(w, SKEY_BITS[4], SKEY_HOLD_MS); }, lines, have))
        << "softkey 5 sent nothing on COM1";
    const std::string want = BANNER + TEXT + LPBK + repeated(LONG_WRITE);
    EXPECT_TRUE(poll_until([&] { return lines.bytes().size() >= have + want.size(); }, PAGE_WAIT_MS))
        << "COM1's far end read " << lines.bytes().size() - have << " of " << want.size() << " bytes";
    EXPECT_TRUE(poll_until([&] { return g_comm_fatal.load() - fatal_before >= 4; }, PAGE_WAIT_MS));
    g_serial_refusals_return = false;
    const std::string got = lines.bytes();
    EXPECT_EQ(got.compare(have, want.size(), want), 0)
        << "read " << got.size() - have << " bytes: " << got.substr(have, 120);
    EXPECT_EQ(g_comm_fatal.load() - fatal_before, 4u) << "port 4's read, busy test, loopback and write";
    ASSERT_NE(sim_comm_port(1), nullptr);
    EXPECT_TRUE(sim_comm_port(1)->is_open()) << sim_comm_name(1);
    EXPECT_EQ(TSK_pvg_proc_status(test_mode::TEST_CODE_PROC), host_test::PROC_RUNNING);
  });
  g_serial_refusals_return = false;
  krnl_settings_test_clear();
}

// Coverage keys "11-20" and "1" (selector 10, the console cases) with the kernel's volume setting
// on: the console's first question is shown in place of the page, over what the console held. The
// tester then presses CLR (the NO key) now and then: it answers each question and ends each prompt
// that does not end by its own time-out (page breaks end by theirs), and once the run has ended,
// the console is off and the HWM TEST page is shown again with the bank of the run open.
TEST(HwmTestTrainer, CoverageConsoleRunAsksOnTheConsoleAndGivesThePageBack) {
  ASSERT_EQ(krnl_settings_test_set("self_test_volumes", "1"), 0);
  run_on_hwm_test(nullptr, [&](CSimulatorWnd& w, capture& c) {
    ASSERT_TRUE(test_mode::press_until_changed([&] { host_test::press(w, SKEY_BITS[1], SKEY_HOLD_MS); }, &c));
    test_mode::expect_screen("test_code_hwm_test_bank_2", &c);
    ASSERT_TRUE(test_mode::press_until_changed([&] { host_test::press(w, SKEY_BITS[0], SKEY_HOLD_MS); }, &c));
    test_mode::expect_screen("test_code_hwm_cov_console_no", &c);
    std::string cmp;
    bool back = false;
    for (int i = 0; i < CNSL_PRESSES && !back; ++i) {
      host_test::press(w, CNSL_NO_BIT, SKEY_HOLD_MS);
      back = host_test::take_capture(&c) && host_test::area_is_ref(c, "test_code_hwm_test_bank_2", SCREEN, &cmp, false);
    }
    EXPECT_TRUE(back) << "the page did not come back: " << cmp;
    EXPECT_EQ(TSK_sch_running, 1);
    EXPECT_EQ(TSK_pvg_proc_status(test_mode::TEST_CODE_PROC), host_test::PROC_RUNNING);
  });
  krnl_settings_test_clear();
}

// Item 12 ("HWM SIMULATOR COVERAGE") calls the coverage run's selector 41, which has no run and
// answers 0, so the page shows "FAILED".
TEST(HwmTestTrainer, CoverageItemShowsFailed) {
  run_on_hwm_test(nullptr, [](CSimulatorWnd& w, capture& c) {
    choose_item(w, c, HWM_ITEM_COV);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(test_mode::press_until_changed([&] { host_test::turn(w, Qt::Key_Return, SKEY_HOLD_MS); }, &c))
        << "ENT ran no test";
    QTest::qWait(test_mode::PAGE_UPDATE_MS);
    test_mode::expect_screen("test_code_hwm_test_cov_failed", &c);
  });
}
