// The running trainer with charts as a pilot sees them: the demo unit with the chart feature on
// (the demo data card's vector chart database) powered up on the offscreen host as
// multi-function display 1, with its own power-up page and the chart service. This program's own
// I/O process D (which the trainer does not carry) stands in for a GPS receiver and an attitude
// unit: a fix on the home field's reference point and a heading of 90 degrees. The outer knob
// opens the airport information group on its INFO view of the airport it follows (the nearest,
// once the proximity task has published it: the home field XDM1) and CHRT switches it to chart
// mode: the airport chart tab of that airport shows the field's airport diagram, which the chart
// service draws, in its chart window with the scroll bars and the scale beside it, the chart's
// title in the chart selection and the runway and frequency panel. The unit's airframe has no
// engine display thumbnail, so the strip has no tab and the chart window takes the page's whole
// width. The tab and the softkey bar are compared with their reviewed reference pictures. Built with CHART_FROM_MAP (a program of its own, as each process boots one unit),
// the navigation map's SHW CHRT, pressed as soon as the first page takes keys (the proximity task
// has not built its list of the airports that meet the criteria yet), opens the same tab of the
// nearest airport, the home field; and so once more after the power key has switched the unit
// off and on again in the same program, with the error output quiet.
#include <gtest/gtest.h>

#include <QTest>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <atomic>
#include <cmath>

#include "CSimulatorWnd.h"
#include "host_files.h"
#include "host_test_proc.h"
#include "host_trainer.h"
#include "task_fixture.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"
#include "tsk_types.h"

// The font library keeps its caches until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
// Every task library the host links exports its own tsk_app_hdr_ptr: one name of one size in
// each library, which only a difference of size would make a fault.
extern "C" const char* __asan_default_options() { return "detect_odr_violation=1"; }

namespace fs = std::filesystem;

namespace {

using host_test::area_is_ref;
using host_test::capture;
using host_test::poll_until;
using host_test::power_up;
using host_test::pump_until;
using host_test::scrn_rect;
using host_test::SCR_H;
using host_test::SCR_W;
using host_test::take_capture;

const bool g_dummy_audio = setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;
const auto* g_env = ::testing::AddGlobalTestEnvironment(new host_test::Env(1920, 1200));

constexpr uint32_t CHT_PROC = 25, RUNNING = 5;
constexpr int START_MS = 60000, HOLD_MS = 300, KNOB_MS = 100;
// How long a page is given to draw all of its picture (a loaded machine under a sanitizer is slow).
constexpr int DRAW_MS = 60000;
constexpr uint32_t TITLE_UPDATE_MS = 1000;
// The airport page's CHRT softkey (the fourth of the bar), the navigation map's SHW CHRT (the
// eleventh).
constexpr uint32_t SKEY_4_BIT = 24, SKEY_11_BIT = 18;

constexpr scrn_rect MFD_AREA = {151, 56, 873, 686}, BAR_AREA = {0, SCR_H - 26, SCR_W, 26};
constexpr scrn_rect PAGE_TITLE_ROW = host_test::PAGE_TITLE;
// The chart tab's page below its top rows: the chart window with its frame and scroll bars,
// and the panel.
constexpr scrn_rect TAB_AREA = {151, 80, 873, 662};
// The airport at the centre of the INFO view's map window: its identifier's box and its symbol
// with what stands beside them, without the runway's dashes above and below, which the map draws
// on from where its last drawing left them.
constexpr scrn_rect APT_MAP_APT = {380, 373, 140, 35};

enum : uint32_t {
  IOHUB_D_PROC = 12,
  IOHUB_D_TASK = 28,
  PRIVILEGED = 2,
  // The fix and the heading are renewed four times a second for ten minutes of the kernel's
  // clock; the test is over long before.
  RENEW_MS = 250,
  RENEWALS = 2400,
};
// The aircraft stands on the home field's reference point heading east.
constexpr double HOME_LAT = 39.0 * M_PI / 180.0, HOME_LON = -95.0 * M_PI / 180.0;
constexpr int32_t HDG_EAST_SCIR = 0x40000000;

std::atomic<bool> g_fixed{false};   // the fix and the heading stand

// This program's I/O process D: reports itself running (the start goes on only once every process
// runs), stands in for a GPS receiver and an attitude unit with a fix and a heading, and reads the
// unit's files for the test's thread.
void fixture_main() {
  TSK_pvg_set_proc_status(RUNNING);
  for (uint32_t i = 0; i < RENEWALS; ++i) {
    if (fixture_posn_fix(HOME_LAT, HOME_LON) && fixture_ahrs_hdg(HDG_EAST_SCIR)) g_fixed.store(true);
    host_test::unit_reader_suspend(RENEW_MS);
  }
  for (;;) host_test::unit_reader_suspend(RENEW_MS);
}

const int32_t FIXTURE_IDS[] = {IOHUB_D_TASK};
const tsk_desc_type FIXTURE_DESCS[] = {host_test::test_proc_desc(fixture_main, "GPS FIXTURE", 16384, PRIVILEGED)};

// A key that a busy kernel's key scan missed (the area not changed) is pressed again, at most
// three times.
bool press_changing(CSimulatorWnd& w, capture& c, uint32_t bit, const scrn_rect& area) {
  if (!take_capture(&c)) return false;
  const std::vector<uint32_t> before = c.area(area);
  return host_test::press_until(w, bit, [&] { return take_capture(&c) && c.area(area) != before; }, 3, 8000, HOLD_MS);
}

}  // namespace

extern "C" {
extern const tsk_hdr_type tsk_iohub_d_hdr;
const tsk_hdr_type tsk_iohub_d_hdr = {TSK_HDR_MAGIC, IOHUB_D_PROC, 1, IOHUB_D_TASK, FIXTURE_IDS, FIXTURE_DESCS,
                                      "8.20au", "TEST", "GPS FIXTURE"};
}

namespace {

// The power key pressed while the unit runs switches it off; true once the scheduler has stopped
// and the host waits for the next press.
bool power_down(CSimulatorWnd& w) {
  constexpr int POWER_DOWN_MS = 30000;
  const QPoint pwr = host_test::key_centre(sim_key_tbl[SIM_PWR_KEY_ROW].rc);
  QTest::mousePress(w.view(), Qt::LeftButton, Qt::NoModifier, pwr);
  const bool off = pump_until([] { return TSK_sch_running == 0; }, POWER_DOWN_MS);
  QTest::mouseRelease(w.view(), Qt::LeftButton, Qt::NoModifier, pwr);
  return off && pump_until(sim_awaiting_power_key, POWER_DOWN_MS);
}

// Boots the unit (with power_cycle: boots it, lets the chart process open the database, switches
// it off with the power key and boots it again, in the same program), opens the chart tab and
// compares it with its references; the run's error output stays free of fault lines.
void chart_tab_shown(bool power_cycle) {
  if (!have_tool("convert") || !have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  ASSERT_TRUE(fs::is_directory(DEMO_UNIT_CHARTS_DIR)) << DEMO_UNIT_CHARTS_DIR;
  ASSERT_EQ(host_test::copy_unit(DEMO_UNIT_CHARTS_DIR), "");
  std::error_code ec;
  fs::copy_file(DEMO_DATACARD, fs::path(host_test::dir()) / "datacard1.img", fs::copy_options::overwrite_existing, ec);
  ASSERT_FALSE(ec) << ec.message();
  host_test::clear_settings();
  host_test::set_mfd1();

  testing::internal::CaptureStderr();
  CSimulatorWnd w({"simhost"}, true);
  w.show();
  if (!QTest::qWaitForWindowExposed(&w) || !pump_until([] { return TSK_sch_running == 0; }, 5000) || !power_up(w)) {
    w.close();
    testing::internal::GetCapturedStderr();
    FAIL() << "the unit did not power up";
  }
  if (power_cycle) {
    const bool chart_up = poll_until([] { return TSK_pvg_proc_status(CHT_PROC) == RUNNING; }, START_MS);
    const bool time_passed = chart_up && host_test::kernel_time_passes(5000, 30000);
    if (!chart_up || !time_passed || !power_down(w) || !power_up(w)) {
      w.close();
      testing::internal::GetCapturedStderr();
      FAIL() << "the power key did not switch the unit off and on again";
    }
  }
  capture c;
  const std::string start = host_test::end_power_up_page(w, MFD_AREA, &c, START_MS, HOLD_MS);
  EXPECT_EQ(start, "");
  EXPECT_TRUE(poll_until([] { return TSK_pvg_proc_status(CHT_PROC) == RUNNING; }, START_MS))
      << "chart process state " << TSK_pvg_proc_status(CHT_PROC);
  EXPECT_TRUE(poll_until([] { return g_fixed.load(); }, START_MS)) << "no position fix or heading";
#if !defined(CHART_FROM_MAP)
  // The airport group follows the nearest airport once the proximity task has published its
  // first list of airports (the demo airport nearest the stored position, 39 N 95 W). SHW CHRT
  // is pressed without waiting for it, as a pilot presses it right after the start, while the
  // proximity task has built its list of all airports but not yet that of the airports that
  // meet the criteria.
  {
    constexpr uint32_t PRX_SIZE = 0x57C, LIST5 = 12 + 200 + 5 * 128;
    std::vector<uint8_t> prx(12 + PRX_SIZE);
    EXPECT_TRUE(poll_until([&] {
      return host_test::read_unit_file("/shr_mem/prx_intf.shr", prx.data(), static_cast<uint32_t>(prx.size())) &&
             (prx[LIST5] | prx[LIST5 + 1] << 8) > 0;
    }, START_MS));
    // The pages' nearest airport (list 0) follows on the task's later cycles.
    EXPECT_TRUE(host_test::kernel_time_passes(10000, 30000));
  }
#endif
  if (start.empty() && !::testing::Test::HasFailure()) {
#if defined(CHART_FROM_MAP)
    // The first page, the navigation map, takes keys from its first update on; SHW CHRT opens
    // the airport information group in its chart mode on the airport chart tab of the nearest
    // airport, the home field.
    EXPECT_TRUE(host_test::kernel_time_passes(TITLE_UPDATE_MS + 500, 10000));
    EXPECT_TRUE(press_changing(w, c, SKEY_11_BIT, TAB_AREA)) << "SHW CHRT did not open the chart";
#else
    // The first page takes keys from its first update on; the outer knob (the down arrow key)
    // then opens the airport information group in its INFO view, a turn that a busy kernel
    // missed being made again.
    EXPECT_TRUE(host_test::kernel_time_passes(TITLE_UPDATE_MS + 500, 10000));
    ASSERT_TRUE(take_capture(&c));
    const std::vector<uint32_t> first = c.area(PAGE_TITLE_ROW);
    bool moved = false;
    for (int i = 0; i < 3 && !moved; ++i) {
      host_test::turn(w, Qt::Key_Down, KNOB_MS);
      moved = poll_until([&] { return take_capture(&c) && c.area(PAGE_TITLE_ROW) != first; }, 8000);
    }
    EXPECT_TRUE(moved) << "the outer knob did not change the page";
    // The INFO view's map window, centred on the airport, names it once: boxed above its symbol,
    // under the own-ship symbol where the aircraft stands.
    {
      std::string cmp;
      EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, "apt_info_map_apt", APT_MAP_APT, &cmp); },
                             DRAW_MS))
          << cmp;
    }
    EXPECT_TRUE(host_test::kernel_time_passes(TITLE_UPDATE_MS + 500, 10000));
    // The group opens on its INFO view; CHRT: its chart mode, the airport chart tab.
    EXPECT_TRUE(press_changing(w, c, SKEY_4_BIT, TAB_AREA)) << "CHRT did not switch to chart mode";
#endif
    // The whole tab: the airport diagram in its chart window, with the own-ship symbol where
    // the aircraft stands (on runway 18-36 at the field's reference point, nose east), the
    // chart's title in the chart selection, runway and frequency panel, the scale box.
    // After a power cycle the tab is the same as after the first boot, the airport symbol of the
    // panel's AIRPORT box in its own orange among it.
    std::string cmp;
    EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, "chart_apt_info_tab", TAB_AREA, &cmp); },
                           DRAW_MS))
        << cmp;
    EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, "chart_apt_info_tab_skeys", BAR_AREA, &cmp); },
                           DRAW_MS))
        << cmp;
  }

  w.close();
  EXPECT_EQ(TSK_sch_running, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  if (::testing::Test::HasFailure()) std::fprintf(stdout, "error output of the run:\n%s\n", err.c_str());
  EXPECT_EQ(err.find("CHARTS: not part of this trainer, idle"), std::string::npos) << err;
  EXPECT_EQ(host_test::fault_lines(err), "") << err;
}

}  // namespace

#if defined(CHART_FROM_MAP)
TEST(ChartPageTrainer, ShwChrtOnTheNavigationMapShowsTheHomeFieldsAirportDiagramInTheAirportChartTab) {
  chart_tab_shown(false);
}
// Every task library lives in the one program: the second boot starts the chart process with the
// libraries' memory as the first boot left it, the database open in the chart renderer.
TEST(ChartPageTrainer, AfterAPowerCycleWithThePowerKeyShwChrtShowsTheAirportDiagramAndTheChartTaskStaysQuiet) {
  chart_tab_shown(true);
}
#else
TEST(ChartPageTrainer, ChrtOnTheInfoViewShowsTheHomeFieldsAirportDiagramInTheAirportChartTab) { chart_tab_shown(false); }
#endif
