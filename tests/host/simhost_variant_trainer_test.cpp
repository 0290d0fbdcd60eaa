// The running trainer on the demo units configured as another airframe (the variant units of
// tools/demo_unit): the unit DEMO_VARIANT_DIR, made with aircraft type DEMO_VARIANT_AIRFRAME,
// powered up on the offscreen host as multi-function display 1. On the airframes with
// aircraft-systems pages (31 and 29) the unit starts with the turbine engine display, whose strip
// shows the airframe's page (the fallback page on 31, whose page is not carried yet; the TBM 850
// page on 29), the navigation map's bar shows SYSTEM where a piston airframe has ENGINE, and SYSTEM opens the airframe's first systems page beside the SYNOPTIC MAP popup.
// On a piston airframe of each engine page family (3, with the engine page tests' fixture gauge
// records, and 23, 1, 27, 15 and 8, with the records of their readings) ENGINE opens the family's
// full engine page instead of the
// invalid-configuration page of a unit fresh from the factory, and on airframe 23 ASSIST glides
// it onto its temperature panel (on airframe 3 it shows the Δ PEAK box); on the demo unit itself (airframe 3 with its own airframe's gauge
// records, DEMO_VARIANT_OWN_RECORDS) ENGINE opens the same family's page drawn with them. Without
// sensor inputs the readouts show invalid; each page is compared with its reviewed reference
// pictures. In demo mode the PA-46 and TBM 850 units fly from the demo settings with no crosstalk
// alert, and the piston units cruise with their readings in the green and their fuel read. One program per unit (each built with its unit's directory and type), so that each
// process boots one unit.
#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "CSimulatorWnd.h"
#include "host_files.h"
#include "host_pkt_sender.h"
#include "host_trainer.h"
#include "sys_alrt_pvg.h"
#include "sys_krnl.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"

// The airframe configuration cache of the system services (byte 0: the aircraft type).
extern "C" const uint8_t* iop_arfrm_cnfg;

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
using host_test::unit_pkt;
using host_test::f32_pkt;
#if defined(DEMO_VARIANT_PACKETS)
using host_test::g_pkt_failed;
using host_test::g_pkt_rounds;
using host_test::g_send_pkts;
#endif

const bool g_dummy_audio = setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;
const auto* g_env = ::testing::AddGlobalTestEnvironment(new host_test::Env(1920, 1200));

constexpr uint32_t EIS_PROC = 4, RUNNING = 5;
// Where the airframe configuration holds its first gauge record, and the band count of the first
// of the fixture gauge records (the airframe-3 unit's), of the demo airframe's own and of the other
// families' units' records of their readings (the first a manifold pressure's or a battery
// current's, each of two bands).
constexpr size_t GAUGE0_AT = 3820;
constexpr uint8_t FIXTURE_GAUGE0_BANDS = 4, OWN_GAUGE0_BANDS = 2, FAMILY_GAUGE0_BANDS = 2;
constexpr uint8_t UNIT_GAUGE0_BANDS = DEMO_VARIANT_AIRFRAME == 3 ? FIXTURE_GAUGE0_BANDS : FAMILY_GAUGE0_BANDS;
// Softkeys 1 (ENGINE or SYSTEM) and 6 (ASSIST on the airframe-23 page).
constexpr uint32_t SKEY_1_BIT = 0, SKEY_6_BIT = 9, NO_KEY = ~0u;
constexpr int START_MS = 60000, HOLD_MS = 300;
// How long a page is given to draw all of its picture (a loaded machine under a sanitizer is slow).
constexpr int DRAW_MS = 60000;

constexpr scrn_rect MFD_AREA = {151, 56, 873, 686}, BAR_AREA = {0, SCR_H - 26, SCR_W, 26};
// The engine strip beside the multi-function display's page.
constexpr scrn_rect STRIP = {0, 56, 151, 686};
// The engine display's tab at the multi-function display's lower left.
constexpr scrn_rect ENGN_TAB = {151, 524, 58, 218};
// The engine page's window: the whole width of the display.
constexpr scrn_rect ENGN_WND = {0, 56, SCR_W, 686};
// The multi-function display's first page is the navigation map: its page title (status box).
constexpr scrn_rect NAV_TITLE = host_test::PAGE_TITLE;

// What a unit's run checks.
struct unit_run {
  const char* page_ref;        // the page that the first softkey opens, and its bar
  const char* skeys_ref;
  scrn_rect page_area;
  bool turbine;                // the turbine engine display: SYSTEM, and its strip
  uint8_t gauge0_bands;        // the band count of the unit's first gauge record (0: none checked)
  uint32_t assist_bit;         // the page's lean-assist key, and its zoomed picture
  const char* assist_ref;
  const char* strip_ref;       // the turbine engine display's strip, or the engine family's beside the map
};

// The systems unit's first page and bar, and the piston unit's (each program uses one of them).
[[maybe_unused]] unit_run systems_run(const char* page_ref, const char* skeys_ref, const char* strip_ref) {
  return {page_ref, skeys_ref, MFD_AREA, true, 0, NO_KEY, nullptr, strip_ref};
}
[[maybe_unused]] unit_run engine_run(const char* page_ref, const char* skeys_ref, uint32_t assist_bit = NO_KEY,
                    const char* assist_ref = nullptr, const char* strip_ref = nullptr) {
  return {page_ref, skeys_ref, ENGN_WND, false, UNIT_GAUGE0_BANDS, assist_bit, assist_ref, strip_ref};
}

// The first softkey opens the unit's page, compared with its references; then, given a
// lean-assist key, that key turns lean assist on and the page glides onto its temperature
// panel, compared once the glide has ended.
void check_first_page(CSimulatorWnd& w, capture& c, const unit_run& u) {
  std::string cmp;
  // The first page is the NAVIGATION MAP, its page title as on the demo unit.
  EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, "nav_map_title", NAV_TITLE, &cmp); }, 10000))
      << cmp;
  // The engine family's strip beside the map, every reading invalid.
  if (!u.turbine && u.strip_ref) {
    EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, u.strip_ref, STRIP, &cmp); }, DRAW_MS))
        << cmp;
  }
  // On the systems airframes the bar reads SYSTEM first (the systems menu), then MAP, DCLTR,
  // SHW CHRT, CHKLIST.
  if (u.turbine) {
    EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, "syn31_nav_map_skeys", BAR_AREA, &cmp); },
                           10000))
        << cmp;
  }
  // The page has a title of its own; a press a busy kernel missed is made again.
  const std::vector<uint32_t> map_title = c.area(NAV_TITLE);
  EXPECT_TRUE(host_test::press_until(
      w, SKEY_1_BIT, [&] { return take_capture(&c) && c.area(NAV_TITLE) != map_title; }, 3, DRAW_MS, HOLD_MS))
      << "the first softkey did not change the page";
  EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, u.page_ref, u.page_area, &cmp); }, DRAW_MS))
      << cmp;
  // The status box names the page; no band lies over the page's own top rows.
  EXPECT_EQ(host_test::page_top_band_row(c), -1) << "a band lies across the page's top";
  EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, u.skeys_ref, BAR_AREA, &cmp); }, DRAW_MS))
      << cmp;
  if (u.assist_bit == NO_KEY || ::testing::Test::HasFailure()) return;
  // The key shows selected once the page has taken it (the page itself blinks meanwhile).
  const std::vector<uint32_t> bar = c.area(BAR_AREA);
  EXPECT_TRUE(host_test::press_until(
      w, u.assist_bit, [&] { return take_capture(&c) && c.area(BAR_AREA) != bar; }, 3, DRAW_MS, HOLD_MS))
      << "ASSIST was not selected";
  EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, u.assist_ref, u.page_area, &cmp); }, DRAW_MS))
      << cmp;
}

// The unit's run: powered up, its airframe configuration checked, its first page opened.
[[maybe_unused]] void run_unit(const unit_run& u) {
  if (!have_tool("convert") || !have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  ASSERT_TRUE(fs::is_directory(DEMO_VARIANT_DIR)) << DEMO_VARIANT_DIR;
  ASSERT_EQ(host_test::copy_unit(DEMO_VARIANT_DIR), "");
  // The unit is multi-function display 1.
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
  capture c;
  const std::string start = host_test::end_power_up_page(w, MFD_AREA, &c, START_MS, HOLD_MS);
  EXPECT_EQ(start, "");
  // The airframe configuration the unit runs with; the generator's gauge records are the unit's
  // (the first one's band count).
  ASSERT_NE(iop_arfrm_cnfg, nullptr);
  EXPECT_EQ(iop_arfrm_cnfg[0], DEMO_VARIANT_AIRFRAME);
  if (u.gauge0_bands) {
    EXPECT_EQ(iop_arfrm_cnfg[GAUGE0_AT], u.gauge0_bands);
  }
  // The engine display's process: the turbine one, with the airframe's strip.
  if (u.turbine) {
    EXPECT_TRUE(poll_until([] { return TSK_pvg_proc_status(EIS_PROC) == RUNNING; }, START_MS))
        << "engine display process state " << TSK_pvg_proc_status(EIS_PROC);
    std::string cmp;
    if (start.empty()) {
      EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, u.strip_ref, STRIP, &cmp); },
                             DRAW_MS))
          << cmp;
    }
  }
  if (start.empty()) check_first_page(w, c, u);

  w.close();
  EXPECT_EQ(TSK_sch_running, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  if (::testing::Test::HasFailure()) std::fprintf(stdout, "error output of the run:\n%s\n", err.c_str());
  // The turbine engine display is the real one, not an idle stand-in, and no process image was
  // unknown to the kernel.
  EXPECT_EQ(err.find("EIS C: not part of this trainer"), std::string::npos) << err;
  EXPECT_EQ(err.find("unknown process image"), std::string::npos) << err;
  EXPECT_EQ(err.find("cdp_mngr:"), std::string::npos) << err;
  // The engine page reports nothing on the unit's configuration.
  EXPECT_EQ(err.find("cdp_pg_eis_"), std::string::npos) << err;
}

// A unit whose engine display draws an engine strip of its own: powered up, the turbine engine
// display's process runs and its strip, every reading invalid, equals the reference (and the tab
// its reference). With packets, these are then stored in store C at every look and the strip
// and the tab compared with their second references.
[[maybe_unused]] void run_strip_unit(const char* strip_ref, const char* tab_ref = nullptr,
                                     const std::vector<unit_pkt>& pkts = {}, const char* pkt_strip_ref = nullptr,
                                     const char* pkt_tab_ref = nullptr) {
  if (!have_tool("convert") || !have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  ASSERT_TRUE(fs::is_directory(DEMO_VARIANT_DIR)) << DEMO_VARIANT_DIR;
  ASSERT_EQ(host_test::copy_unit(DEMO_VARIANT_DIR), "");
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
  capture c;
  const std::string start = host_test::end_power_up_page(w, MFD_AREA, &c, START_MS, HOLD_MS);
  EXPECT_EQ(start, "");
  ASSERT_NE(iop_arfrm_cnfg, nullptr);
  EXPECT_EQ(iop_arfrm_cnfg[0], DEMO_VARIANT_AIRFRAME);
  EXPECT_TRUE(poll_until([] { return TSK_pvg_proc_status(EIS_PROC) == RUNNING; }, START_MS))
      << "engine display process state " << TSK_pvg_proc_status(EIS_PROC);
  std::string cmp;
  EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, strip_ref, STRIP, &cmp); }, DRAW_MS)) << cmp;
  if (tab_ref) {
    EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, tab_ref, ENGN_TAB, &cmp); }, DRAW_MS))
        << cmp;
  }
#if defined(DEMO_VARIANT_PACKETS)
  // The packets are stored again every 50 ms, as the engine units send them, while the screen is
  // compared.
  g_send_pkts.store(&pkts);
  if (pkt_strip_ref) {
    EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, pkt_strip_ref, STRIP, &cmp); }, DRAW_MS))
        << cmp;
  }
  if (pkt_tab_ref) {
    EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, pkt_tab_ref, ENGN_TAB, &cmp); }, DRAW_MS))
        << cmp;
  }
  g_send_pkts.store(nullptr);
  EXPECT_FALSE(g_pkt_failed.load()) << "a packet could not be stored";
  EXPECT_GT(g_pkt_rounds.load(), 0u) << "no packet was stored";
#else
  EXPECT_TRUE(pkts.empty() && !pkt_strip_ref && !pkt_tab_ref) << "packets need the task fixture";
#endif
  w.close();
  EXPECT_EQ(TSK_sch_running, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  if (::testing::Test::HasFailure()) std::fprintf(stdout, "error output of the run:\n%s\n", err.c_str());
  EXPECT_EQ(err.find("EIS C: not part of this trainer"), std::string::npos) << err;
  EXPECT_EQ(err.find("unknown process image"), std::string::npos) << err;
  // The page reports nothing while it starts and runs on the unit's own configuration.
  EXPECT_EQ(err.find("cdp_pg_eis_"), std::string::npos) << err;
}

// Whether a system alert is up on the unit.
[[maybe_unused]] bool alert_up(uint16_t id) {
  SYS_alrt_hdr_type hdr{};
  hdr.id = id;
  SYS_enter_krnl();
  const bool set = SYS_pvg_alrt_id_is_set(&hdr, nullptr);
  SYS_exit_krnl();
  return set;
}

// "XTALK ERROR": the unit watch waits for an installed flight display it does not hear.
constexpr uint16_t XTALK_ALERT = 2038;
constexpr uint32_t IOSIM_PROC = 22, FLY_MS = 10000;
// The position task's region behind the region file's 12-byte header: the fix (3: 3-D), the
// ground speed's validity and the ground speed (m/s).
constexpr uint32_t RGN_HDR = 12, PVT_SIZE = 1540, PVT_FIX_AT = 1456, PVT_GS_VALID_AT = 1451, PVT_GS_AT = 1480;
constexpr uint8_t FIX_3D = 3;
// The demo settings' start at 110 kt (56.6 m/s): well above anything on the ground.
constexpr float GS_MIN_MPS = 45;

// The unit in demo mode, as run.sh starts it: after 10 s of the kernel's clock the simulated
// aircraft flies from the demo settings' start (a 3-D fix at cruise ground speed), not at rest on
// the ground, and the unit watch raises no "XTALK ERROR" (the unit's installed units name the
// display it runs as, so no flight display is waited for). The screen flying is kept for a person
// to look at, and given to the unit's own check of it.
[[maybe_unused]] void run_demo_flight(const char* picture, void (*check)(const capture&) = nullptr) {
  if (!have_tool("convert") || !have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  ASSERT_TRUE(fs::is_directory(DEMO_VARIANT_DIR)) << DEMO_VARIANT_DIR;
  ASSERT_EQ(host_test::copy_unit(DEMO_VARIANT_DIR), "");
  host_test::clear_settings();
  host_test::set_mfd1();
  host_test::set_setting("DemoMode", 1);

  testing::internal::CaptureStderr();
  CSimulatorWnd w({"simhost"}, true);
  w.show();
  if (!QTest::qWaitForWindowExposed(&w) || !pump_until([] { return TSK_sch_running == 0; }, 5000) || !power_up(w)) {
    w.close();
    testing::internal::GetCapturedStderr();
    FAIL() << "the unit did not power up";
  }
  capture c;
  EXPECT_EQ(host_test::end_power_up_page(w, MFD_AREA, &c, START_MS, HOLD_MS), "");
  EXPECT_TRUE(poll_until([] { return TSK_pvg_proc_status(IOSIM_PROC) == RUNNING; }, START_MS))
      << "simulation process state " << TSK_pvg_proc_status(IOSIM_PROC);
  EXPECT_TRUE(host_test::kernel_time_passes(FLY_MS, DRAW_MS * 2));
  // The fix and the ground speed, read until they show (the receivers take a while to a fix).
  std::vector<uint8_t> pvt(RGN_HDR + PVT_SIZE);
  float gs = 0;
  auto flying = [&] {
    if (!host_test::read_unit_file("/shr_mem/pvt_intf.shr", pvt.data(), static_cast<uint32_t>(pvt.size()), false))
      return false;
    std::memcpy(&gs, &pvt[RGN_HDR + PVT_GS_AT], sizeof gs);
    return pvt[RGN_HDR + PVT_FIX_AT] == FIX_3D && pvt[RGN_HDR + PVT_GS_VALID_AT] != 0 && gs > GS_MIN_MPS;
  };
  EXPECT_TRUE(poll_until(flying, DRAW_MS)) << "the aircraft is not flying: fix " << int(pvt[RGN_HDR + PVT_FIX_AT])
                                           << ", ground speed " << gs << " m/s";
  EXPECT_FALSE(alert_up(XTALK_ALERT)) << "\"XTALK ERROR\" is up";
  EXPECT_TRUE(take_capture(&c));
  host_test::write_host(fs::path(TRAINER_PICTURE_DIR) / picture, c.bytes);
  if (check) check(c);

  w.close();
  EXPECT_EQ(TSK_sch_running, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  if (::testing::Test::HasFailure()) std::fprintf(stdout, "error output of the run:\n%s\n", err.c_str());
  EXPECT_EQ(host_test::fault_lines(err), "") << err;
}

// The warning colours of a reading (white on red) and the red of a cross over an invalid one.
constexpr uint32_t RED = 0xFF0000;

[[maybe_unused]] size_t pixels_of(const std::vector<uint32_t>& px, uint32_t clr) {
  return static_cast<size_t>(std::count(px.begin(), px.end(), clr));
}

// A piston unit in demo mode, as run.sh starts it, flying at the demo settings' cruise once the
// engine has settled (the simulated engine starts warm at the power of the start; 20 s of the
// kernel's clock): the engine strip beside the map, and then the engine page that the first
// softkey opens, each shows no red beyond the given counts of the red in their arcs and marks (a
// reading in its warning zone draws its box red, an invalid reading its red cross): every reading
// that the simulated engine/airframe unit sends (fuel pressure, turbine inlet, load, trims among
// them) reads; the counts leave room only for the crosses of readings that no simulated unit
// measures (the PA-46's second alternator, the PA-32's standby alternator, the Columbia's second
// currents). The screens are kept for a person to look at.
constexpr size_t NO_PAGE = ~size_t{0};

[[maybe_unused]] void run_demo_cruise(const char* picture, size_t strip_red_max, size_t page_red_max = NO_PAGE) {
  if (!have_tool("convert") || !have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  ASSERT_TRUE(fs::is_directory(DEMO_VARIANT_DIR)) << DEMO_VARIANT_DIR;
  ASSERT_EQ(host_test::copy_unit(DEMO_VARIANT_DIR), "");
  host_test::clear_settings();
  host_test::set_mfd1();
  host_test::set_setting("DemoMode", 1);

  testing::internal::CaptureStderr();
  CSimulatorWnd w({"simhost"}, true);
  w.show();
  if (!QTest::qWaitForWindowExposed(&w) || !pump_until([] { return TSK_sch_running == 0; }, 5000) || !power_up(w)) {
    w.close();
    testing::internal::GetCapturedStderr();
    FAIL() << "the unit did not power up";
  }
  capture c;
  EXPECT_EQ(host_test::end_power_up_page(w, MFD_AREA, &c, START_MS, HOLD_MS), "");
  EXPECT_TRUE(poll_until([] { return TSK_pvg_proc_status(IOSIM_PROC) == RUNNING; }, START_MS))
      << "simulation process state " << TSK_pvg_proc_status(IOSIM_PROC);
  EXPECT_TRUE(host_test::kernel_time_passes(20000, DRAW_MS * 2));
  EXPECT_TRUE(poll_until([&] { return take_capture(&c) && pixels_of(c.area(STRIP), RED) <= strip_red_max; },
                         DRAW_MS))
      << "red in the strip: " << pixels_of(c.area(STRIP), RED);
  host_test::write_host(fs::path(TRAINER_PICTURE_DIR) / (std::string(picture) + "_strip.bmp"), c.bytes);
  const std::vector<uint32_t> map_title = c.area(NAV_TITLE);
  if (page_red_max != NO_PAGE) {
  EXPECT_TRUE(host_test::press_until(
      w, SKEY_1_BIT, [&] { return take_capture(&c) && c.area(NAV_TITLE) != map_title; }, 3, DRAW_MS, HOLD_MS))
      << "the first softkey did not change the page";
  EXPECT_TRUE(poll_until([&] { return take_capture(&c) && pixels_of(c.area(ENGN_WND), RED) <= page_red_max; },
                         DRAW_MS))
      << "red on the engine page: " << pixels_of(c.area(ENGN_WND), RED);
  host_test::write_host(fs::path(TRAINER_PICTURE_DIR) / (std::string(picture) + "_page.bmp"), c.bytes);
  }

  w.close();
  EXPECT_EQ(TSK_sch_running, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  if (::testing::Test::HasFailure()) std::fprintf(stdout, "error output of the run:\n%s\n", err.c_str());
  // The Columbia page reads the CO level's input, which no packet of the engine/airframe unit
  // carries: each look is reported (left to the page; it is so with or without this unit's items).
  uint32_t co_reads = 0;
  EXPECT_EQ(host_test::fault_lines(err, DEMO_VARIANT_AIRFRAME == 23 ? "NO PKT FOR TYPE 155" : nullptr, &co_reads), "")
      << err;
}

}  // namespace


#if defined(DEMO_VARIANT_ENGINE_RECORDS) && DEMO_VARIANT_AIRFRAME == 29
// Airframe 29 with its records and tables: the TBM 850 page's narrow layout, which the small
// display's 210-wide engine window takes: its dials, oil gauges, cabin, fuel, current and voltage
// boxes in the strip, the engine state text left of the strip's edge, and the elevator trim and
// flaps in the tab; no report at start.
// Then the engine unit's packets: torque 1869.3 N m (75 %), ITT 650, Ng 95 %, propeller 2000 rpm,
// oil 75 degrees C and 827371 Pa (120 psi, in its green band), fuel pressure 172369 Pa (25 psi),
// battery 12 A and generator 45 A: each current, voltage and cabin box's readout clear of the title
// of the box under it, and the last voltage box's readout inside the window.
TEST(EngineStripTrainer, AnAirframe29UnitWithItsRecordsDrawsTheTbm850Page) {
  const std::vector<unit_pkt> pkts = {f32_pkt(529, 1869.3f), f32_pkt(83, 650),     f32_pkt(528, 95),
                                      f32_pkt(527, 2000),    f32_pkt(89, 75),      f32_pkt(88, 827371),
                                      f32_pkt(82, 172369),   f32_pkt(64, 12),      f32_pkt(60, 45)};
  run_strip_unit("eis_tbm850_strip", "eis_tbm850_tab", pkts, "eis_tbm850_pkt_strip", "eis_tbm850_pkt_tab");
}

// In demo mode the TBM 850 flies from the demo settings (the sim gives its fuel flow), with no
// crosstalk alert in the page's CAS window.
TEST(EngineStripTrainer, AnAirframe29UnitInDemoModeFliesWithoutACrosstalkAlert) {
  run_demo_flight("tbm850_demo_flying.bmp");
}
#elif DEMO_VARIANT_AIRFRAME == 34
// Airframe 34: the Cessna 208 strip, torque, ITT, Ng and propeller speed over the engine page.
// Then the engine unit's packets: torque 2033.73 N m (1500 ft-lb), ITT 650, Ng 95 %, propeller
// 1900 rpm, oil 75 degrees C and 689476 Pa (100 psi), fuel flow 0.04701 l/s (300 lb/h of jet
// fuel), battery 12 A, the bus 28.2 V, and the wing tanks' level probes at 60 and 55 % (418 and
// 384 litres by the unit's calibration tables: 741 and 681 lb).
TEST(EngineStripTrainer, AnAirframe34UnitDrawsTheCessna208Strip) {
  const std::vector<unit_pkt> pkts = {f32_pkt(529, 2033.73f), f32_pkt(83, 650),      f32_pkt(528, 95),
                                      f32_pkt(527, 1900),     f32_pkt(89, 75),       f32_pkt(88, 689476),
                                      f32_pkt(80, 0.04701f),  f32_pkt(64, 12),       f32_pkt(65, 28.2f),
                                      f32_pkt(122, 60),       f32_pkt(127, 55)};
  run_strip_unit("eis_c208_strip", nullptr, pkts, "eis_c208_pkt_strip");
}
#elif DEMO_VARIANT_AIRFRAME == 33
// Airframe 33: the PA-46 page of the piston airframe in its narrow layout, as the small display's
// engine window takes it: the manifold pressure, engine speed and fuel flow dials, power, TIT and
// CHT, oil, the cabin and fuel boxes, vacuum, the currents and the voltage, all inside the strip.
// Then the engine unit's packets: manifold pressure 91432 Pa (27.0 inHg), 2400 rpm, oil 85 degrees
// C (185 F) and 413686 Pa (60 psi), the turbine inlet at 760 degrees C, the cylinder heads at 160 to
// 175, the alternators 20 and 15 A and the bus 28.0 V: each box's readout clear of the title of the
// box under it.
TEST(EngineStripTrainer, AnAirframe33UnitDrawsThePa46Page) {
  const std::vector<unit_pkt> pkts = {f32_pkt(84, 91432), f32_pkt(90, 2400), f32_pkt(89, 85), f32_pkt(88, 413686),
                                      f32_pkt(91, 760),   f32_pkt(68, 160),  f32_pkt(69, 165), f32_pkt(70, 170),
                                      f32_pkt(71, 175),   f32_pkt(72, 168),  f32_pkt(73, 163), f32_pkt(60, 20),
                                      f32_pkt(61, 15),    f32_pkt(65, 28.0f)};
  run_strip_unit("eis_pa46_strip", nullptr, pkts, "eis_pa46_pkt_strip");
}

// In demo mode the PA-46 flies on its simulated engine from the demo settings, with no crosstalk
// alert: its unit once stored the flight display it was made on among its installed units.
TEST(EngineStripTrainer, AnAirframe33UnitInDemoModeFliesWithoutACrosstalkAlert) {
  run_demo_flight("pa46_demo_flying.bmp");
}

// The PA-46's cabin reads from its altitude encoder: ALT FT at the aircraft's 3000 ft (its cabin
// at the outside's pressure low down) and DIFF PSI at 0.0, so that the red, about 735 pixels, is
// that of the oil gauges and of the second alternator's cross (about 150 pixels) alone.
TEST(EngineStripTrainer, AnAirframe33UnitInDemoModeCruisesInTheGreen) { run_demo_cruise("afrm33_demo_cruise", 820); }
#elif DEMO_VARIANT_AIRFRAME == 26
// Airframe 26: the Kodiak 100 strip, its four dials over the engine mode's gauges, every reading
// invalid.
// Then the engine's packets: propeller 2000 rpm, Ng 98 %, torque, ITT 720, oil 110 psi and 80
// degrees C, fuel pressure, both currents and voltages, flaps 10, fuel flow 0.04701 l/s (44.7 US
// gal/h) and the wing tanks' level probes at 60 and 55 %.
TEST(EngineStripTrainer, AnAirframe26UnitDrawsTheKodiak100Strip) {
  const std::vector<unit_pkt> pkts = {
      f32_pkt(527, 2000),  f32_pkt(528, 98),     f32_pkt(529, 2300),  f32_pkt(83, 720),   f32_pkt(88, 758423),
      f32_pkt(89, 80),     f32_pkt(82, 206843),  f32_pkt(60, 60),     f32_pkt(61, 20),    f32_pkt(65, 28.2f),
      f32_pkt(66, 28.0f),  f32_pkt(283, 10),     f32_pkt(80, 0.04701f), f32_pkt(122, 60),  f32_pkt(127, 55)};
  run_strip_unit("eis_kodiak100_strip", nullptr, pkts, "eis_kodiak100_pkt_strip");
}
#elif DEMO_VARIANT_AIRFRAME == 28
// Airframe 28: the King Air C90 page's narrow layout at the small display's window size, both
// engines' dials side by side in the strip under their row titles, the readouts right-aligned
// inside it; the tab stays empty; every reading invalid.
// Then both engines' packets: propellers 2000 and 2025 rpm, Ng 98 and 97 %, torques, ITT 700 and
// 690, oil pressures and temperatures, fuel flows 0.04701 and 0.047 l/s (300 lb/h of jet fuel).
TEST(EngineStripTrainer, AnAirframe28UnitDrawsTheKingAirC90Page) {
  const std::vector<unit_pkt> pkts = {
      f32_pkt(527, 2000), f32_pkt(528, 98),     f32_pkt(529, 2000), f32_pkt(530, 2025), f32_pkt(531, 97),
      f32_pkt(532, 2100), f32_pkt(83, 700),     f32_pkt(88, 758423), f32_pkt(89, 80),   f32_pkt(108, 690),
      f32_pkt(113, 744633), f32_pkt(114, 78),   f32_pkt(80, 0.04701f), f32_pkt(105, 0.047f)};
  run_strip_unit("eis_c90_strip", "eis_c90_tab", pkts, "eis_c90_pkt_strip", "eis_c90_pkt_tab");
}
#elif DEMO_VARIANT_AIRFRAME == 22
// Airframe 22: the Cessna Mustang page's reversionary layout, which the small display's 210-wide
// engine window takes: N1, ITT, N2, oil, fuel, electrical and cabin readouts in the strip; the tab
// stays empty; every reading invalid.
// Then the engine units' packets: N1 85 and 87 %, ITT 610 and 620, N2 90 %, oil 80 psi and 75
// degrees C, fuel flow, volts and amps of both generators, the battery, the take-off targets and
// the wing tanks' quantity sensors at 500 and 480 litres, and their alternate senders (packets
// 465 and 466), which the fuel columns show in pounds, at the same.
TEST(EngineStripTrainer, AnAirframe22UnitDrawsTheMustangPage) {
  const std::vector<unit_pkt> pkts = {
      f32_pkt(85, 0.85f),       f32_pkt(110, 0.87f),      f32_pkt(83, 610),        f32_pkt(108, 620),
      f32_pkt(86, 0.9f),        f32_pkt(111, 0.9f),       f32_pkt(88, 551580.7f),  f32_pkt(113, 551580.7f),
      f32_pkt(89, 75),          f32_pkt(114, 75),         f32_pkt(80, 0.05f),      f32_pkt(105, 0.05f),
      f32_pkt(452, 28.2f),      f32_pkt(453, 28.1f),      f32_pkt(60, 120),        f32_pkt(61, 118),
      f32_pkt(65, 27.5f),       f32_pkt(64, 12),          f32_pkt(582, 0.95f),     f32_pkt(583, 0.95f),
      unit_pkt{606, 1u << 11},  unit_pkt{609, 1u << 11},  f32_pkt(122, 500),       f32_pkt(127, 480),
      f32_pkt(465, 500),        f32_pkt(466, 480)};
  run_strip_unit("eis_mustang_strip", "eis_mustang_tab", pkts, "eis_mustang_pkt_strip", "eis_mustang_pkt_tab");
}
#elif DEMO_VARIANT_AIRFRAME == 31 && defined(DEMO_VARIANT_ENGINE_PAGE)
// Airframe 31, its engine page: the Embraer jet page's narrow layout, which the small display's
// 210-wide engine window takes: both engines' N1 and ITT dials side by side, the paired readouts,
// the fuel, electrical and cabin readouts (the single ones with their units after the number),
// landing gear, flaps and trims, all in the strip with no text over another; the tab stays empty;
// every reading invalid.
// Then the engine units' packets: N1 80 and 82 %, ITT 650 and 660, N2 88 %, oil, fuel flow, both
// batteries, the take-off rating (mode 4, bit 20: "TO" with "ATR"), the flaps 1 selection and the
// wing tanks' quantity sensors at 400 and 390 litres.
TEST(EngineStripTrainer, AnAirframe31UnitDrawsTheEmbraerJetPage) {
  const std::vector<unit_pkt> pkts = {
      f32_pkt(85, 0.8f),        f32_pkt(110, 0.82f),      f32_pkt(83, 650),        f32_pkt(108, 660),
      f32_pkt(86, 0.88f),       f32_pkt(111, 0.88f),      f32_pkt(88, 413685.5f),  f32_pkt(113, 413685.5f),
      f32_pkt(89, 80),          f32_pkt(114, 80),         f32_pkt(80, 0.04f),      f32_pkt(105, 0.04f),
      f32_pkt(65, 27.9f),       f32_pkt(66, 27.7f),       unit_pkt{373, 8u << 10}, unit_pkt{374, 8u << 10},
      unit_pkt{859, 1u << 20},  unit_pkt{902, 0},         f32_pkt(122, 400),       f32_pkt(127, 390)};
  run_strip_unit("eis_evlj_strip", "eis_evlj_tab", pkts, "eis_evlj_pkt_strip", "eis_evlj_pkt_tab");
}

// The strip's places of the FADEC flags ("FAIL" black on a yellow box, "OFF" on cyan) over the N1
// readouts and of the "FIRE" boxes (white on red) over the ITT readouts, engine 1 then engine 2.
constexpr scrn_rect N1_FLAGS[2] = {{22, STRIP.y + 60, 37, 21}, {103, STRIP.y + 60, 37, 21}};
constexpr scrn_rect ITT_FLAGS[2] = {{20, STRIP.y + 151, 37, 19}, {95, STRIP.y + 151, 37, 19}};
constexpr uint32_t YELLOW = 0xFFFF00, CYAN = 0x00FFFF, WHITE = 0xFFFFFF;

// In a healthy cruise no flag stands over the N1 and ITT readouts, which read (no red cross):
// where the readouts are, no yellow, cyan or red, and each readout's white digits.
void no_engine_flags(const capture& c) {
  for (uint32_t e = 0; e < 2; ++e) {
    for (const scrn_rect& r : {N1_FLAGS[e], ITT_FLAGS[e]}) {
      const std::vector<uint32_t> px = c.area(r);
      EXPECT_EQ(pixels_of(px, YELLOW) + pixels_of(px, CYAN) + pixels_of(px, RED), 0u)
          << "a flag or a cross over engine " << e + 1 << " at (" << r.x << ", " << r.y - STRIP.y << ")";
      EXPECT_GT(pixels_of(px, WHITE), 20u) << "no readout of engine " << e + 1 << " at (" << r.x << ", "
                                           << r.y - STRIP.y << ")";
    }
  }
}

// In demo mode the jet flies from the demo settings; its strip shows the engines' N1 and ITT
// readouts with no FADEC or fire flag over them.
TEST(EngineStripTrainer, AnAirframe31UnitInDemoModeFliesWithoutFlagsOverItsEngineReadouts) {
  run_demo_flight("evlj_demo_flying.bmp", no_engine_flags);
}
#elif DEMO_VARIANT_AIRFRAME == 31
// Airframe 31: STATUS beside the popup, its bar ENG SET, LFE, STATUS selected, ECS, ELEC, FUEL,
// DEICE, ENG MNT, BACK, CHKLIST; the strip is the Embraer jet page's narrow layout without the
// airframe's gauge records.
TEST(SynopticTrainer, AnAirframe31UnitStartsQuietlyWithTheTurbineEngineDisplayAndItsSystemSoftkey) {
  run_unit(systems_run("syn31_status_page", "syn31_status_skeys", "syn31_eis_strip"));
}
#elif DEMO_VARIANT_AIRFRAME == 29
// Airframe 29: its ELECTRICAL page beside the popup; the strip is the TBM 850 page's narrow
// layout without the airframe's gauge records, whose elevator trim and flaps show in the engine
// display's tab at the page's lower left.
TEST(SynopticTrainer, AnAirframe29UnitsSystemSoftkeyOpensItsElectricalPage) {
  run_unit(systems_run("syn29_elec_page", "syn29_elec_skeys", "eis_tbm850_norec_strip"));
}
#elif DEMO_VARIANT_AIRFRAME == 3 && defined(DEMO_VARIANT_OWN_RECORDS)
TEST(EngineTrainer, TheDemoUnitsEngineKeyOpensItsFamilysEnginePageWithItsOwnGauges) {
  unit_run u = engine_run("engn_demo_page", "engn_afrm3_skeys");
  u.gauge0_bands = OWN_GAUGE0_BANDS;
  run_unit(u);
}
#elif DEMO_VARIANT_AIRFRAME == 3
// ASSIST shows the Δ PEAK box right of the EGT gauge, its title above the box, clear of the
// invalid box that stands for its readout while no peak is known.
TEST(EngineTrainer, AnAirframe3UnitsEngineKeyOpensTheFamilysEnginePageAndAssistShowsTheDeltaPeakBox) {
  run_unit(engine_run("engn_afrm3_page", "engn_afrm3_skeys", SKEY_6_BIT, "engn_afrm3_assist"));
}
#elif DEMO_VARIANT_AIRFRAME == 23
TEST(EngineTrainer, AnAirframe23UnitsEngineKeyOpensTheFamilysEnginePageAndAssistZoomsOntoItsTemperatures) {
  run_unit(engine_run("engn_afrm23_page", "engn_afrm23_skeys", SKEY_6_BIT, "engn_afrm23_assist"));
}

TEST(EngineTrainer, AnAirframe23UnitInDemoModeCruisesInTheGreen) {
  run_demo_cruise("afrm23_demo_cruise", 900, 3500);
}
#elif DEMO_VARIANT_AIRFRAME == 1
TEST(EngineTrainer, AnAirframe1UnitsEngineKeyOpensTheFamilysEnginePage) {
  run_unit(engine_run("engn_afrm1_page", "engn_afrm1_skeys"));
}

TEST(EngineTrainer, AnAirframe1UnitInDemoModeCruisesInTheGreen) {
  run_demo_cruise("afrm1_demo_cruise", 950, 2700);
}
#elif DEMO_VARIANT_AIRFRAME == 27
TEST(EngineTrainer, AnAirframe27UnitsEngineKeyOpensTheFamilysEnginePage) {
  run_unit(engine_run("engn_afrm27_page", "engn_afrm27_skeys"));
}

TEST(EngineTrainer, AnAirframe27UnitInDemoModeCruisesInTheGreen) {
  run_demo_cruise("afrm27_demo_cruise", 500, 5000);
}
#elif DEMO_VARIANT_AIRFRAME == 15
// RANGE NM shows dashes while no range is known.
TEST(EngineTrainer, AnAirframe15UnitsEngineKeyOpensTheFamilysEnginePage) {
  run_unit(engine_run("engn_afrm15_page", "engn_afrm15_skeys", NO_KEY, nullptr, "engn_afrm15_strip"));
}

TEST(EngineTrainer, AnAirframe15UnitInDemoModeCruisesInTheGreen) {
  run_demo_cruise("afrm15_demo_cruise", 900, 2700);
}
#elif DEMO_VARIANT_AIRFRAME == 8
// The strip beside the map shows each dial's title on the line above what follows the dial.
TEST(EngineTrainer, AnAirframe8UnitsEngineKeyOpensTheFamilysEnginePage) {
  run_unit(engine_run("engn_afrm8_page", "engn_afrm8_skeys", NO_KEY, nullptr, "engn_afrm8_strip"));
}

TEST(EngineTrainer, AnAirframe8UnitInDemoModeCruisesInTheGreen) {
  run_demo_cruise("afrm8_demo_cruise", 500, 4700);
}
#endif
