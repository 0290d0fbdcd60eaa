// The simulated autopilot on the running trainer: the demo unit with its autopilot (the unit type
// of the integrated units' flight-control channel connected) boots as primary flight display 1 on
// the offscreen host in demo mode, with the demo data card beside it. This program's own I/O
// process D (which the trainer does not carry) stands in for the pilot: it selects 3000 ft and
// takes track mode 0 in the simulator settings, as the DEMO SETUP page would. The simulation's
// autopilot engages, and the status box's AFCS row shows "HDG", "AP", "ALT" and the altitude
// held; 4000 ft selected, "VS" at "500FPM" with "ALTS" armed (each row as reviewed); back in the
// manual track mode it disconnects, "AP" flashes yellow and the row empties. The unit
// stays quiet meanwhile: no fault line.
#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "CSimulatorWnd.h"
#include "host_map_trainer.h"
#include "host_test_proc.h"
#include "host_trainer.h"
#include "task_fixture.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"
#include "tsk_types.h"

// The font library keeps its caches until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __asan_default_options() { return "detect_odr_violation=1"; }

namespace fs = std::filesystem;

namespace {

using host_test::area_is_ref;
using host_test::capture;
using host_test::poll_until;
using host_test::pump_until;
using host_test::scrn_rect;
using host_test::set_setting;
using host_test::take_capture;

const bool g_dummy_audio = setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;
const auto* g_env = ::testing::AddGlobalTestEnvironment(new host_test::Env(1920, 1200));

enum : uint32_t {
  IOHUB_D_PROC = 12,
  IOHUB_D_TASK = 28,
  RUNNING = 5,
  PRIVILEGED = 2,
  PWRP_PROC = 9,
  AFD_PROC = 17,
  IOSIM_PROC = 22,
  ENT_BIT = 53,
  TAG_TRIES = 40,
  TAG_TRY_MS = 250,
  // The simulator's track mode (0 holds the track, with the autopilot engaged; 2 manual) and the
  // selected altitude (metres).
  TAG_TRK_MODE = 2053,
  TAG_ALT_SEL = 9125,
  TRK_HOLD = 0,
  TRK_MANUAL = 2,
};
constexpr float ALT_SEL_M = 914.4f, ALT_SEL_UP_M = 1219.2f;   // 3000 ft, 4000 ft
constexpr uint8_t FIXTURE_PRIO = 35;
constexpr int START_MS = 60000, ROW_WAIT_MS = 30000;
// The AFCS row of the status box at the top of the primary display: the lower of its two rows.
constexpr scrn_rect AFCS_ROW = {264, 28, 496, 28};
// Its AP item, between the first two separators, and the yellow of a disconnect's alert.
constexpr scrn_rect AP_ITEM = {264 + 131, 28, 60, 28};
constexpr uint32_t YELLOW = 0xFFFF00;

std::atomic<int32_t> g_trk_mode{-1};    // the track mode the test asks for
std::atomic<int32_t> g_written{-1};     // the track mode last written
std::atomic<float> g_alt_sel{ALT_SEL_M};   // the selected altitude the test asks for
std::atomic<float> g_alt_written{0.0f};    // the selected altitude last written

int32_t write_tag(uint32_t tag, const void* data, uint32_t size) {
  int32_t r = -1;
  for (uint32_t i = 0; i < TAG_TRIES && r != 0; ++i) {
    r = fixture_tag_write(tag, data, size);
    if (r != 0) TSK_pvg_suspend(TAG_TRY_MS);
  }
  return r;
}

// This program's I/O process D: reports itself running, then writes the selected altitude and the
// track mode the test asks for whenever they change, as the pilot's knob and the DEMO SETUP page
// would.
void fixture_main() {
  TSK_pvg_set_proc_status(RUNNING);
  for (;;) {
    const float alt = g_alt_sel.load();
    if (alt != g_alt_written.load() && write_tag(TAG_ALT_SEL, &alt, sizeof alt) == 0) g_alt_written.store(alt);
    const int32_t want = g_trk_mode.load();
    if (want >= 0 && want != g_written.load()) {
      const uint8_t mode = static_cast<uint8_t>(want);
      if (write_tag(TAG_TRK_MODE, &mode, sizeof mode) == 0) g_written.store(want);
    }
    TSK_pvg_suspend(TAG_TRY_MS);
  }
}

const int32_t FIXTURE_IDS[] = {IOHUB_D_TASK};
const tsk_desc_type FIXTURE_DESCS[] = {
    host_test::test_proc_desc(fixture_main, "AP FIXTURE", 16384, PRIVILEGED, FIXTURE_PRIO)};

// A fresh copy of the autopilot demo unit as primary flight display 1 in demo mode, with the
// demo data card beside it.
void set_up_pfd1_demo() {
  ASSERT_TRUE(fs::is_directory(DEMO_UNIT_DIR)) << DEMO_UNIT_DIR;
  ASSERT_EQ(host_test::copy_unit(DEMO_UNIT_DIR), "");
  set_setting("Sys_ID_1", 0);
  set_setting("Sys_ID_2", 0);
  set_setting("Sys_ID_3", 0);
  set_setting("TestMode", 0);
  set_setting("DemoMode", 1);
  std::error_code ec;
  fs::copy_file(DEMO_DATACARD, fs::path(host_test::dir()) / "datacard1.img", fs::copy_options::overwrite_existing, ec);
  ASSERT_FALSE(ec) << ec.message();
  set_setting("DatacardIn", 1);
  set_setting("DatacardIn2", 0);
}

}  // namespace

extern "C" {
extern const tsk_hdr_type tsk_iohub_d_hdr;
const tsk_hdr_type tsk_iohub_d_hdr = {TSK_HDR_MAGIC, IOHUB_D_PROC, 1, IOHUB_D_TASK, FIXTURE_IDS, FIXTURE_DESCS,
                                      "8.20au", "TEST", "AP FIXTURE"};
}

TEST(ApTrainer, TrackModeZeroEngagesTheAutopilotWhoseAnnunciationsTheStatusBoxShows) {
  if (!have_tool("convert") || !have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  ASSERT_NO_FATAL_FAILURE(set_up_pfd1_demo());
  testing::internal::CaptureStderr();
  CSimulatorWnd w({"simhost"}, true);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  ASSERT_TRUE(pump_until([] { return TSK_sch_running == 0; }, 5000));
  ASSERT_TRUE(host_test::power_up(w));
  // The power-up page, when it shows, ended with ENT (held until it has ended).
  ASSERT_TRUE(poll_until([] { return TSK_pvg_proc_status(PWRP_PROC) == RUNNING || TSK_pvg_proc_status(AFD_PROC) == RUNNING; },
                         START_MS))
      << "process states " << TSK_pvg_proc_status(PWRP_PROC) << " " << TSK_pvg_proc_status(AFD_PROC);
  if (TSK_pvg_proc_status(PWRP_PROC) == RUNNING) {
    ASSERT_TRUE(host_test::hold_key_until(w, ENT_BIT, [] { return TSK_pvg_proc_status(PWRP_PROC) != RUNNING; },
                                          host_test::PWRP_END_BOUND_MS))
        << "process 9 state " << TSK_pvg_proc_status(PWRP_PROC);
  }
  ASSERT_TRUE(poll_until([] { return TSK_pvg_proc_status(IOSIM_PROC) == RUNNING && g_alt_written.load() == ALT_SEL_M; },
                         START_MS))
      << "simulation " << TSK_pvg_proc_status(IOSIM_PROC) << ", altitude selected " << g_alt_written.load();

  // Track mode 0: "HDG", "AP" and "ALT" with the altitude held, 3000 ft, as reviewed.
  g_trk_mode.store(TRK_HOLD);
  capture c;
  std::string cmp;
  EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, "ap_afcs_row_hdg_alt", AFCS_ROW, &cmp); },
                         ROW_WAIT_MS))
      << cmp;

  // 4000 ft selected: "VS" at 500 ft/min towards it, with "ALTS" armed (white), as reviewed.
  g_alt_sel.store(ALT_SEL_UP_M);
  cmp.clear();
  EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, "ap_afcs_row_vs_alts", AFCS_ROW, &cmp); },
                         ROW_WAIT_MS))
      << cmp;

  // The manual mode disconnects it: "AP" flashes yellow for 5 s, then the row is empty.
  g_trk_mode.store(TRK_MANUAL);
  auto ap_yellow = [&] {
    if (!take_capture(&c)) return false;
    const std::vector<uint32_t> px = c.area(AP_ITEM);
    return std::count(px.begin(), px.end(), YELLOW) > 10;
  };
  EXPECT_TRUE(poll_until(ap_yellow, ROW_WAIT_MS)) << "no yellow AP after the disconnect";
  cmp.clear();
  EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, "ap_afcs_row_off", AFCS_ROW, &cmp); },
                         ROW_WAIT_MS))
      << cmp;
  EXPECT_EQ(g_written.load(), int32_t{TRK_MANUAL});

  w.close();
  EXPECT_EQ(TSK_sch_running, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(host_test::fault_lines(err), "") << err;
}
