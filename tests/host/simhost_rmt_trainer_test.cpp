// The running trainer with a remote keypad on its first serial port: the demo unit (as it comes
// from the factory, without charts) boots on the offscreen host as multi-function display 1,
// whose unit record (registry tag 6096) this program's own I/O process D rewrites to name the
// keypad (link code 2) on port 0, restarting I/O process B so that it takes the port up. The host's COM1 is one end of a socat pty pair
// (ORL_COM1); a python3-serial peer on the other end is the keypad. Its key record for MENU
// (message 0x7801) opens the navigation map's PAGE MENU popup just as the bezel's MENU key does
// (the reviewed reference picture of the bezel's popup).
#include <gtest/gtest.h>

#include <QSettings>
#include <QTest>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "CSimulatorWnd.h"
#include "host_files.h"
#include "host_test_proc.h"
#include "host_trainer.h"
#include "socat_pty.h"
#include "task_fixture.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"
#include "tsk_types.h"

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __asan_default_options() { return "detect_odr_violation=1"; }

namespace fs = std::filesystem;

namespace {

using host_test::area_is_ref;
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

constexpr uint32_t PWRP_PROC = 9, IOHUB_B_PROC = 8, RUNNING = 5;
constexpr uint32_t ENT_BIT = 53;
constexpr int START_MS = 60000, KEY_TRIES = 6;
// The navigation map's page title (in the status box) and the PAGE MENU popup over the map.
constexpr scrn_rect NAV_TITLE = host_test::PAGE_TITLE, NAV_MENU = {364, 227, 296, 88};

// This program's I/O process D: once process B runs, MFD 1's unit record names the keypad on
// port 0 (formats 2 both ways, the link's baud and parity codes) and process B's task restarts
// to take the port up; then it waits for ever as the idle process would. Its class 2 holds the
// record's write level.
enum : uint32_t { IOHUB_D_PROC = 12, IOHUB_D_TASK = 28, IOHUB_B_TASK = 26, MFD1_REC_TAG = 6096, REC_SIZE = 24,
                  PORT0 = 12, TRY_MS = 100, B_WAIT_TRIES = 600 };
std::atomic<int32_t> g_rec_written{0};   // 1 done; negative: the step that failed
std::atomic<uint32_t> g_restart{0xFFFFFFFFu};

void rmt_proc_main() {
  TSK_pvg_set_proc_status(RUNNING);
  for (uint32_t i = 0; i < B_WAIT_TRIES && TSK_pvg_proc_status(IOHUB_B_PROC) != RUNNING; ++i) TSK_pvg_suspend(TRY_MS);
  uint8_t rec[REC_SIZE] = {};
  if (fixture_tag_read(MFD1_REC_TAG, rec, REC_SIZE) != 0) memset(rec, 0, sizeof rec);
  rec[PORT0] = 2;
  rec[PORT0 + 1] = 2;
  rec[PORT0 + 2] = 8;
  rec[PORT0 + 3] = 4;
  const int32_t w = fixture_tag_write(MFD1_REC_TAG, rec, REC_SIZE);
  if (w != 0) {
    g_rec_written.store(-1000 - w);
  } else {
    g_restart.store(TSK_pvg_restart(IOHUB_B_TASK, 1));
    g_rec_written.store(1);
  }
  for (;;) {
    uint32_t bits = 0;
    TSK_pvg_wait_evnt(&bits);
  }
}

const int32_t RMT_PROC_IDS[] = {IOHUB_D_TASK};
const tsk_desc_type RMT_PROC_DESCS[] = {host_test::test_proc_desc(rmt_proc_main, "KEYPAD FIXTURE", 16384, 2)};

}  // namespace

extern "C" {
extern const tsk_hdr_type tsk_iohub_d_hdr;
const tsk_hdr_type tsk_iohub_d_hdr = {TSK_HDR_MAGIC, IOHUB_D_PROC, 1, IOHUB_D_TASK, RMT_PROC_IDS, RMT_PROC_DESCS,
                                      "8.20au", "TEST", "KEYPAD FIXTURE"};
}

TEST(RmtTrainer, TheKeypadsMenuKeyOpensThePageMenuAsTheBezelsDoes) {
  if (!have_tool("compare") || !have_tool("socat")) GTEST_SKIP() << "ImageMagick and socat are needed";
  ASSERT_TRUE(fs::is_directory(DEMO_UNIT_DIR)) << DEMO_UNIT_DIR;
  ASSERT_EQ(host_test::copy_unit(DEMO_UNIT_DIR), "");
  host_test::set_mfd1();
  set_setting("TestMode", 0);
  set_setting("DatacardIn", 0);
  set_setting("DatacardIn2", 0);

  // The line: COM1 is one end of the pty pair, the keypad sits on the other.
  const std::string line_dir = (fs::path(dir()) / "line").string();
  socat_pty line;
  ASSERT_TRUE(line.open("", "com1", "keypad", line_dir));
  const std::string com1 = line.com_path, pad = line.peer_path;
  setenv("ORL_COM1", com1.c_str(), 1);
  QSettings(QSettings::IniFormat, QSettings::UserScope, "TAVRIK International", "simhost")
      .setValue("Simulator Settings/Default/port1", "COM1");
  const std::string cmd = "/usr/bin/python3 " RS232_KEY_PEER_SCRIPT " " + pad + " " + line_dir;
  FILE* peer = popen(cmd.c_str(), "r");
  ASSERT_NE(peer, nullptr);

  testing::internal::CaptureStderr();
  {
    CSimulatorWnd w({"simhost"}, true);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_TRUE(pump_until([] { return TSK_sch_running == 0; }, 5000));
    ASSERT_TRUE(power_up(w));
    ASSERT_TRUE(poll_until([] { return TSK_pvg_proc_status(PWRP_PROC) == RUNNING; }, START_MS))
        << "process 9 state " << TSK_pvg_proc_status(PWRP_PROC);
    ASSERT_TRUE(poll_until([] { return g_rec_written.load() != 0; }, START_MS));
    ASSERT_EQ(g_rec_written.load(), 1) << "the unit record was not written";
    EXPECT_EQ(g_restart.load(), 0u) << "process B's task did not restart";

    const bool ended =
        host_test::hold_key_until(w, ENT_BIT, [] { return TSK_pvg_proc_status(PWRP_PROC) != RUNNING; },
                                  host_test::PWRP_END_BOUND_MS);
    ASSERT_TRUE(ended) << "process 9 state " << TSK_pvg_proc_status(PWRP_PROC);
    capture c;
    std::string cmp;
    ASSERT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, "nav_map_title", NAV_TITLE, &cmp); }, 20000))
        << cmp;

    // The keypad's MENU: pressed again (at most six times: a loaded machine can drop a short
    // press) while no popup shows, judged against the settled map under it; a press that opened
    // it is not repeated, which would close it.
    const std::vector<uint32_t> no_menu = host_test::settled_area(&c, NAV_MENU);
    auto menu_shown = [&] { return take_capture(&c) && c.area(NAV_MENU) != no_menu; };
    const std::string press = line_dir + "/PRESS";
    for (int i = 0; i < KEY_TRIES && !menu_shown(); ++i) {
      std::ofstream(press) << "MENU\n";
      poll_until([&] { return !fs::exists(press); }, 5000);
      poll_until(menu_shown, 5000);
    }
    EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, "nav_map_menu", NAV_MENU, &cmp); }, 10000))
        << cmp;
    if (!c.bytes.empty()) host_test::write_host(fs::path(TRAINER_PICTURE_DIR) / "rmt_last_capture.bmp", c.bytes);
    w.close();
  }
  std::ofstream(line_dir + "/STOP") << "\n";
  std::string said;
  char buf[512];
  while (fgets(buf, sizeof buf, peer)) said += buf;
  pclose(peer);
  EXPECT_NE(said.find("pressed"), std::string::npos) << said;
  EXPECT_NE(said.find(" 0600"), std::string::npos) << "the display acknowledged nothing: " << said;
  line.close();
  unsetenv("ORL_COM1");
  EXPECT_EQ(TSK_sch_running, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.find("serial port COM1"), std::string::npos) << err;
}
