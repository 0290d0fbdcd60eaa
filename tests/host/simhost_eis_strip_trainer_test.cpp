// The running trainer's engine strip: the unit DEMO_VARIANT_DIR (aircraft type
// DEMO_VARIANT_AIRFRAME) powered up on the offscreen host as multi-function display 1. Once ENT
// has ended the power-up page, the engine indication process runs and the strip beside the
// navigation map shows the page of the unit's airframe: the fallback page of a unit configured for
// no airframe (which, without the engine display thumbnail, has no tab: the map shows beside the
// strip's foot), or the engine strip of a piston airframe. Each is compared with its reviewed reference picture; the process is this trainer's
// own, so the log has no idle line for it. On a unit whose engine keys choose the strip's view,
// each view is compared too, and on a view of value boxes no two texts may run into each other.
// One program per unit, so that each process boots one unit.
#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "CSimulatorWnd.h"
#include "host_files.h"
#include "host_pkt_sender.h"
#include "host_trainer.h"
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
using host_test::take_capture;

const bool g_dummy_audio = setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;
const auto* g_env = ::testing::AddGlobalTestEnvironment(new host_test::Env(1920, 1200));

constexpr uint32_t EIS_PROC = 4, RUNNING = 5;
constexpr int START_MS = 60000, HOLD_MS = 300;
// How long the strip is given to draw all of its picture (a loaded machine under a sanitizer is slow).
constexpr int DRAW_MS = 60000;

constexpr scrn_rect MFD_AREA = {151, 56, 873, 686};
// The engine strip and, with the engine display thumbnail, its tab at the map's lower left edge.
constexpr scrn_rect STRIP = {0, 56, 151, 686}, TAB = {151, 524, 58, 218};

// Softkeys 1, 2 and 3: on the engine softkey style 0, ENGINE leads to the engine keys, where
// they are ENGINE, LEAN and SYSTEM.
constexpr uint32_t SKEY_1_BIT = 0, SKEY_2_BIT = 8, SKEY_3_BIT = 16;
constexpr scrn_rect BAR_AREA = {0, host_test::SCR_H - 26, host_test::SCR_W, 26};

// The views after the first that the engine keys choose: the key and the strip's reference, and
// for a view of value boxes the rows of the strip (from its top) whose texts must stand apart.
struct view_step {
  uint32_t key;
  const char* ref;
  int texts_y0 = 0, texts_y1 = 0;
};

// A view shown again while the engine units' packets are stored: the packets, the key and the
// strip's reference, and the rows whose texts must stand apart.
struct pkt_view {
  std::vector<host_test::unit_pkt> pkts;
  uint32_t key;
  const char* ref;
  int texts_y0 = 0, texts_y1 = 0;
};

// The tallest thing a view of value boxes draws alone: a readout's invalid box, 17 rows.
constexpr int TALLEST_TEXT = 17;

// The ink of the strip's rows y0..y1 (the strip's frame left out) in 8-connected pieces: any piece
// taller than TALLEST_TEXT is two texts of different lines run into each other. "" when none is,
// else where the tallest lies.
std::string texts_apart(const capture& c, int y0, int y1) {
  const scrn_rect r = {STRIP.x + 2, STRIP.y + y0, STRIP.w - 4, y1 - y0};
  const std::vector<uint32_t> px = c.area(r);
  std::map<uint32_t, size_t> count;
  for (uint32_t p : px) ++count[p];
  const uint32_t bg = std::max_element(count.begin(), count.end(), [](const auto& a, const auto& b) {
                        return a.second < b.second;
                      })->first;
  std::vector<uint8_t> seen(px.size());
  std::string out;
  int tallest = TALLEST_TEXT;
  for (size_t start = 0; start < px.size(); ++start) {
    if (px[start] == bg || seen[start]) continue;
    std::vector<size_t> todo = {start};
    seen[start] = 1;
    int top = r.h, bottom = -1, left = r.w, right = -1;
    while (!todo.empty()) {
      const size_t at = todo.back();
      todo.pop_back();
      const int x = static_cast<int>(at % r.w), y = static_cast<int>(at / r.w);
      top = std::min(top, y), bottom = std::max(bottom, y), left = std::min(left, x), right = std::max(right, x);
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= r.w || ny >= r.h) continue;
          const size_t n = static_cast<size_t>(ny) * r.w + nx;
          if (!seen[n] && px[n] != bg) seen[n] = 1, todo.push_back(n);
        }
    }
    if (bottom - top + 1 > tallest) {
      tallest = bottom - top + 1;
      out = std::to_string(tallest) + " rows of ink run together at x " + std::to_string(left + 2) + ".." +
            std::to_string(right + 2) + ", y " + std::to_string(top + y0) + ".." + std::to_string(bottom + y0);
    }
  }
  return out;
}

// The unit powered up; the strip (and, given a name, the tab's place) compared with the references, then
// the strip in each further view that the engine keys choose, then, given packets, the strip in
// the view of their key while they are stored, for each set of packets in turn.
// In demo mode, given a body: the body runs on the powered-up unit in place of the comparisons.
void run_unit(const char* strip_ref, const char* tab_ref, const view_step* views = nullptr, size_t view_cnt = 0,
              const pkt_view* pkt_views = nullptr, size_t pkt_cnt = 1,
              const std::function<void(CSimulatorWnd&)>& demo_body = nullptr) {
  if (!have_tool("convert") || !have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  ASSERT_TRUE(fs::is_directory(DEMO_VARIANT_DIR)) << DEMO_VARIANT_DIR;
  ASSERT_EQ(host_test::copy_unit(DEMO_VARIANT_DIR), "");
  host_test::clear_settings();
  host_test::set_mfd1();
  if (demo_body) host_test::set_setting("DemoMode", 1);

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
  if (demo_body) {
    if (start.empty()) demo_body(w);
  } else if (start.empty()) {
    EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, strip_ref, STRIP, &cmp); }, DRAW_MS)) << cmp;
    if (tab_ref) {
      EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, tab_ref, TAB, &cmp); }, DRAW_MS)) << cmp;
    }
  }
  if (view_cnt && !::testing::Test::HasFailure()) {
    // ENGINE brings the engine keys to the bar; a press a busy kernel missed is made again.
    const std::vector<uint32_t> bar = c.area(BAR_AREA);
    EXPECT_TRUE(host_test::press_until(
        w, SKEY_1_BIT, [&] { return take_capture(&c) && c.area(BAR_AREA) != bar; }, 3, DRAW_MS, HOLD_MS))
        << "ENGINE did not bring the engine keys";
    for (size_t i = 0; i < view_cnt && !::testing::Test::HasFailure(); ++i) {
      EXPECT_TRUE(host_test::press_until(
          w, views[i].key, [&] { return take_capture(&c) && area_is_ref(c, views[i].ref, STRIP, &cmp); }, 3, DRAW_MS,
          HOLD_MS))
          << views[i].ref << ": " << cmp;
      if (views[i].texts_y1 > views[i].texts_y0) {
        EXPECT_EQ(texts_apart(c, views[i].texts_y0, views[i].texts_y1), "") << views[i].ref;
      }
    }
  }
  for (size_t k = 0; pkt_views && k < pkt_cnt && !::testing::Test::HasFailure(); ++k) {
#if defined(DEMO_VARIANT_PACKETS)
    const pkt_view* with_pkts = &pkt_views[k];
    // The packets are stored again every 50 ms, as the engine units send them, while the strip
    // is compared.
    host_test::g_send_pkts.store(&with_pkts->pkts);
    EXPECT_TRUE(host_test::press_until(
        w, with_pkts->key, [&] { return take_capture(&c) && area_is_ref(c, with_pkts->ref, STRIP, &cmp); }, 3,
        DRAW_MS, HOLD_MS))
        << with_pkts->ref << ": " << cmp;
    if (with_pkts->texts_y1 > with_pkts->texts_y0) {
      EXPECT_EQ(texts_apart(c, with_pkts->texts_y0, with_pkts->texts_y1), "") << with_pkts->ref;
    }
    host_test::g_send_pkts.store(nullptr);
    EXPECT_FALSE(host_test::g_pkt_failed.load()) << "a packet could not be stored";
    EXPECT_GT(host_test::g_pkt_rounds.load(), 0u) << "no packet was stored";
#else
    ADD_FAILURE() << "packets need the task fixture";
#endif
  }

  w.close();
  EXPECT_EQ(TSK_sch_running, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  if (::testing::Test::HasFailure()) std::fprintf(stdout, "error output of the run:\n%s\n", err.c_str());
  EXPECT_EQ(err.find("EIS D: not part of this trainer"), std::string::npos) << err;
  EXPECT_EQ(err.find("unknown process image"), std::string::npos) << err;
  EXPECT_EQ(host_test::fault_lines(err), "") << err;
}

// A twin's demo-flight checks: the red of a cross or an alert box, and the white of readouts.
[[maybe_unused]] constexpr uint32_t RED = 0xFF0000, WHITE = 0xFFFFFF;
[[maybe_unused]] constexpr size_t STRAY_RED = 10;
// The DA40D's electrical and fuel views at cruise: the red of their scales' ends and of the
// readings that the simulated unit does not send.
[[maybe_unused]] constexpr scrn_rect DA40D_HEAD_ROW = {0, STRIP.y + 305, 151, 25};
[[maybe_unused]] constexpr size_t DA40D_ELEC_RED_MAX = 1100, DA40D_FUEL_RED_MAX = 230;

[[maybe_unused]] size_t pixels_of(const std::vector<uint32_t>& px, uint32_t clr) {
  return static_cast<size_t>(std::count(px.begin(), px.end(), clr));
}

// In demo mode, as run.sh starts it, the unit flies at the demo settings' cruise: once the engine
// has settled (it starts warm at the power of the start; 20 s of the kernel's clock) the strip
// shows no more red than its arcs and marks draw at cruise (a reading in its warning zone draws its
// box red, an invalid one its red cross): the DA40D's load, coolant, gearbox and fuel temperatures
// read, and the counts leave room for no cross but those of the A36's alternator load and of the
// A36 and B58 fuel-flow bars. The screen is kept for a person to look at.
[[maybe_unused]] void run_demo_cruise(const char* picture, size_t red_max) {
  run_unit(nullptr, nullptr, nullptr, 0, nullptr, 0, [=](CSimulatorWnd&) {
    capture c;
    EXPECT_TRUE(host_test::kernel_time_passes(20000, DRAW_MS));
    EXPECT_TRUE(poll_until([&] { return take_capture(&c) && pixels_of(c.area(STRIP), RED) <= red_max; }, DRAW_MS))
        << "red in the strip: " << pixels_of(c.area(STRIP), RED);
    host_test::write_host(fs::path(TRAINER_PICTURE_DIR) / picture, c.bytes);
  });
}

}  // namespace

#if DEMO_VARIANT_AIRFRAME == 38
TEST(EngineStripTrainer, AUnitForNoAirframeShowsTheFallbackPageInTheStripAndTheMapBesideItsFoot) {
  run_unit("eis_fallback_strip", "eis_fallback_map_corner");
}
#elif DEMO_VARIANT_AIRFRAME == 3 && defined(DEMO_SHIPPED_UNIT)
TEST(EngineStripTrainer, TheDemoUnitShowsItsAirframesEngineStrip) { run_unit("eis_demo_strip", nullptr); }
#elif DEMO_VARIANT_AIRFRAME == 3
TEST(EngineStripTrainer, AnAirframe3UnitShowsTheSr2xFamilysStrip) { run_unit("eis_afrm3_strip", nullptr); }
#elif DEMO_VARIANT_AIRFRAME == 14
TEST(EngineStripTrainer, ACessna172sUnitShowsThe172Strip) { run_unit("eis_c172s_strip", nullptr); }
// At cruise the 172S reads its engine speed in the green, its fuel in both wings, its vacuum and
// both batteries' currents (S, the standby battery, at 0.0): the red is that of the arcs alone,
// about 1,030 pixels, which leaves no room for a cross (about 150 pixels each). A speed past the
// scale's top drew its readout's box red, uncounted wing tanks drew the fuel gauge's crosses,
// and the vacuum and the standby battery were crossed while the simulated unit did not send them.
TEST(EngineStripTrainer, ACessna172sUnitInDemoModeCruisesInTheGreen) { run_demo_cruise("c172s_demo_cruise.bmp", 1100); }
#elif DEMO_VARIANT_AIRFRAME == 12
// Then the engine unit's oil packets, in the electrical, gearbox and oil view: 75 degrees C and
// 250000 Pa, both in a green band, shown in the units their boxes name ("75" under the degree
// sign and C, "2.5" under "BAR", the unit being configured in degrees Celsius and bar) under
// titles in the normal colour.
TEST(EngineStripTrainer, ADa40dUnitShowsTheDa40dStripInEachView) {
  const view_step views[] = {{SKEY_2_BIT, "eis_da40d_strip1"}, {SKEY_3_BIT, "eis_da40d_strip2", 330, 684},
                             {SKEY_1_BIT, "eis_da40d_strip0"}};
  const pkt_view oil = {{host_test::f32_pkt(89, 75), host_test::f32_pkt(88, 250000)},
                        SKEY_2_BIT, "eis_da40d_pkt_strip1", 560, 684};
  run_unit("eis_da40d_strip0", nullptr, views, 3, &oil);
}

TEST(EngineStripTrainer, ADa40dUnitInDemoModeCruisesInTheGreen) { run_demo_cruise("da40d_demo_cruise.bmp", 1000); }

// In the electrical view at cruise the 14 V bus reads inside the VOLTS scale's green (a 28 V bus
// stood past its top and drew its box red), and in the fuel view TTL TIME IN SVC no longer draws
// its cross: it reads the hour meter that the simulation keeps for a unit without PFD 1, whole
// above the window's foot. The screens are kept for a person to look at.
TEST(EngineStripTrainer, ADa40dUnitInDemoModeReadsItsBusAndItsTimeInServiceInTheOtherViews) {
  const struct {
    uint32_t key;
    const char* picture;
    size_t red_max;
  } views[] = {{SKEY_2_BIT, "da40d_demo_cruise_strip1.bmp", DA40D_ELEC_RED_MAX},
               {SKEY_3_BIT, "da40d_demo_cruise_strip2.bmp", DA40D_FUEL_RED_MAX}};
  run_unit(nullptr, nullptr, nullptr, 0, nullptr, 0, [&](CSimulatorWnd& w) {
    capture c;
    EXPECT_TRUE(host_test::kernel_time_passes(20000, DRAW_MS));
    EXPECT_TRUE(take_capture(&c));
    const std::vector<uint32_t> bar = c.area(BAR_AREA);
    EXPECT_TRUE(host_test::press_until(
        w, SKEY_1_BIT, [&] { return take_capture(&c) && c.area(BAR_AREA) != bar; }, 3, DRAW_MS, HOLD_MS))
        << "ENGINE did not bring the engine keys";
    for (const auto& v : views) {
      // The row of the view's first title ("FFLOW GPH", "ELECTRICAL", "FUEL"): the readings above
      // and below it change by themselves.
      const std::vector<uint32_t> before = c.area(DA40D_HEAD_ROW);
      EXPECT_TRUE(host_test::press_until(
          w, v.key, [&] { return take_capture(&c) && c.area(DA40D_HEAD_ROW) != before; }, 3, DRAW_MS, HOLD_MS))
          << v.picture << ": the key did not change the view";
      EXPECT_TRUE(poll_until([&] { return take_capture(&c) && pixels_of(c.area(STRIP), RED) <= v.red_max; }, DRAW_MS))
          << v.picture << ": red in the strip: " << pixels_of(c.area(STRIP), RED);
      host_test::write_host(fs::path(TRAINER_PICTURE_DIR) / v.picture, c.bytes);
    }
  });
}
#elif DEMO_VARIANT_AIRFRAME == 18 && defined(DEMO_VARIANT_TIT)
// With the turbine inlet temperature probe the strip has its gauges in every view, the lower
// gauges and the system view's headers moved down, and the fuel-flow scale to "42 ".
TEST(EngineStripTrainer, AnA36UnitWithTheTurbineInletProbeShowsItsGaugesInEachView) {
  // The turbine inlet gauge at the system view's top is taller than a text: the texts under it.
  const view_step views[] = {{SKEY_2_BIT, "eis_a36tit_strip1"}, {SKEY_3_BIT, "eis_a36tit_strip2", 310, 684},
                             {SKEY_1_BIT, "eis_a36tit_strip0"}};
  run_unit("eis_a36tit_strip0", nullptr, views, 3);
}
#elif DEMO_VARIANT_AIRFRAME == 18
// Then the engine unit's packets, in the main view, as the demo flight reads: the cylinder heads
// at 160 degrees C, the oil at 88 degrees C and 50 psi. Each linear gauge's readouts, where shown,
// stand clear of its title ("159.0°C" ran into "CHT", "88.0°C" into "OIL TEMP", "50.2 PSI" into
// "OIL PRES"); the oil's values, which fit beside their centred titles at no size, stand at the
// gauges' right ends with the titles moved left (they were read by the needles alone).
TEST(EngineStripTrainer, AnA36UnitShowsTheA36StripInEachView) {
  const view_step views[] = {{SKEY_2_BIT, "eis_a36_strip1"}, {SKEY_3_BIT, "eis_a36_strip2", 280, 684},
                             {SKEY_1_BIT, "eis_a36_strip0"}};
  // Inputs 24 (manifold pressure), 30 (engine speed), 8 to 13 (cylinder heads), 29 and 28 (oil).
  std::vector<host_test::unit_pkt> live = {host_test::f32_pkt(84, 19.3f * 3386.389f), host_test::f32_pkt(90, 2110),
                                           host_test::f32_pkt(89, 88), host_test::f32_pkt(88, 50 * 6894.757f)};
  for (uint16_t c = 0; c < 6; ++c) live.push_back(host_test::f32_pkt(static_cast<uint16_t>(68 + c), 160));
  const pkt_view main_view = {live, SKEY_1_BIT, "eis_a36_pkt_strip0"};
  run_unit("eis_a36_strip0", nullptr, views, 3, &main_view);
}

TEST(EngineStripTrainer, AnA36UnitInDemoModeCruisesInTheGreen) { run_demo_cruise("a36_demo_cruise.bmp", 3900); }
#elif DEMO_VARIANT_AIRFRAME == 19
// Then the engine unit's packets of both engines at 25 inHg and 2400 rpm, in the lean view: the
// values of the "MAN" and "RPM" boxes, clear of each other, of the boxes' titles and of the dials'
// scale labels. Then both engines' temperatures, pressures and loads as well, in the main view:
// the readouts over its gauges, where they fit beside the title, clear of it and of each other
// (they ran into "CHT", "OIL TEMP" and "ALT LOAD"), and the oil pressure's title in its colour.
TEST(EngineStripTrainer, AB58UnitShowsTheB58StripInEachView) {
  const view_step views[] = {{SKEY_2_BIT, "eis_b58_strip1"}, {SKEY_3_BIT, "eis_b58_strip2", 280, 684},
                             {SKEY_1_BIT, "eis_b58_strip0"}};
  // Inputs 24 and 49 (manifold pressure) and 30 and 55 (engine speed) of the left and right engine.
  constexpr float MAN_25_INHG = 25 * 3386.389f;
  std::vector<host_test::unit_pkt> speeds = {host_test::f32_pkt(84, MAN_25_INHG), host_test::f32_pkt(109, MAN_25_INHG),
                                             host_test::f32_pkt(90, 2400), host_test::f32_pkt(115, 2400)};
  // And the cylinder heads (inputs 8 to 13 and 33 to 38) at 180 degrees C, the oil (29 and 54) at
  // 90 degrees C and 60 psi (28 and 53), the alternator loads (1 and 2) at 40 %.
  std::vector<host_test::unit_pkt> all = speeds;
  for (uint16_t c = 0; c < 6; ++c) {
    all.push_back(host_test::f32_pkt(static_cast<uint16_t>(68 + c), 180));
    all.push_back(host_test::f32_pkt(static_cast<uint16_t>(93 + c), 180));
  }
  for (uint16_t id : {89, 114}) all.push_back(host_test::f32_pkt(id, 90));
  for (uint16_t id : {88, 113}) all.push_back(host_test::f32_pkt(id, 60 * 6894.757f));
  for (uint16_t id : {60, 61}) all.push_back(host_test::f32_pkt(id, 40));
  const pkt_view engines[] = {{speeds, SKEY_2_BIT, "eis_b58_pkt_strip1"}, {all, SKEY_1_BIT, "eis_b58_pkt_strip0"}};
  run_unit("eis_b58_strip0", nullptr, views, 3, engines, 2);
}

// In demo mode the twin flies from the demo unit's settings on both engines (the unit names its two
// engines, as the Diamond twins do): after some seconds of the kernel's clock the RPM box reads both
// engines' speeds, no dash and no red in its row (the second engine read invalid).
constexpr scrn_rect B58_RPM_ROW = {0, STRIP.y + 254, 151, 18}, B58_RPM_LEFT = {0, STRIP.y + 254, 66, 18},
                    B58_RPM_RIGHT = {80, STRIP.y + 254, 71, 18};
constexpr size_t B58_DIGITS_MIN = 60;

TEST(EngineStripTrainer, AB58UnitInDemoModeFliesOnBothEngines) {
  run_unit(nullptr, nullptr, nullptr, 0, nullptr, 0, [](CSimulatorWnd&) {
    capture c;
    auto both_read = [&] {
      return pixels_of(c.area(B58_RPM_ROW), RED) < STRAY_RED &&
             pixels_of(c.area(B58_RPM_LEFT), WHITE) > B58_DIGITS_MIN &&
             pixels_of(c.area(B58_RPM_RIGHT), WHITE) > B58_DIGITS_MIN;
    };
    EXPECT_TRUE(host_test::kernel_time_passes(10000, DRAW_MS));
    EXPECT_TRUE(poll_until([&] { return take_capture(&c) && both_read(); }, DRAW_MS))
        << "red " << pixels_of(c.area(B58_RPM_ROW), RED) << ", digits "
        << pixels_of(c.area(B58_RPM_LEFT), WHITE) << " " << pixels_of(c.area(B58_RPM_RIGHT), WHITE);
    // The screen flying, for a person to look at.
    host_test::write_host(fs::path(TRAINER_PICTURE_DIR) / "b58_demo_flying.bmp", c.bytes);
  });
}

TEST(EngineStripTrainer, AB58UnitInDemoModeCruisesInTheGreen) { run_demo_cruise("b58_demo_cruise.bmp", 1800); }
#elif DEMO_VARIANT_AIRFRAME == 21
// Then the engine unit's packets of 25 inHg and 2400 rpm, in the lean view and the main view:
// each dial's readout inside its dial, clear of the first row under it (the engine speed's stood
// on the fuel-flow row's title). Then the oil as well, in the system view: each value box shows the
// one engine's value beside its unit, with no second engine's cross, and the
// fuel calculation's titles read as two words ("GAL REM", "RANGE NM").
TEST(EngineStripTrainer, ATigerUnitShowsTheStripLaidOutFromItsInputsInEachView) {
  const view_step views[] = {{SKEY_2_BIT, "eis_tiger_strip1"}, {SKEY_3_BIT, "eis_tiger_strip2"},
                             {SKEY_1_BIT, "eis_tiger_strip0"}};
  // Inputs 24 (manifold pressure) and 30 (engine speed).
  const std::vector<host_test::unit_pkt> speeds = {host_test::f32_pkt(84, 25 * 3386.389f),
                                                   host_test::f32_pkt(90, 2400)};
  // And the oil (input 29) at 90 degrees C and (28) 60 psi; the texts of the value boxes between
  // the SYSTEM and FUEL CALC bars apart.
  std::vector<host_test::unit_pkt> sys = speeds;
  sys.push_back(host_test::f32_pkt(89, 90));
  sys.push_back(host_test::f32_pkt(88, 60 * 6894.757f));
  const pkt_view engine[] = {{speeds, SKEY_2_BIT, "eis_tiger_pkt_strip1"},
                             {speeds, SKEY_1_BIT, "eis_tiger_pkt_strip0"},
                             {sys, SKEY_3_BIT, "eis_tiger_pkt_strip2", 290, 400}};
  run_unit("eis_tiger_strip0", nullptr, views, 3, engine, 3);
}
#elif DEMO_VARIANT_AIRFRAME == 4
TEST(EngineStripTrainer, ADa42UnitShowsTheDa42StripInEachView) {
  const view_step views[] = {{SKEY_2_BIT, "eis_da42_strip1"}, {SKEY_3_BIT, "eis_da42_strip2"},
                             {SKEY_1_BIT, "eis_da42_strip0"}};
  run_unit("eis_da42_strip0", nullptr, views, 3);
}

// In demo mode the twin flies from the demo unit's settings, as the single does: after some
// seconds of the kernel's clock both engines' speeds read (no cross, no red alert box over either)
// and the two columns of the strip read alike.
// The strip's row of the two engines' speed readouts (the first engine's at the left edge, the
// second's at the right) and the red of a cross or an alert box.
constexpr scrn_rect RPM_ROW = {0, STRIP.y + 212, 151, 24}, RPM_LEFT = {0, STRIP.y + 212, 50, 24},
                    RPM_RIGHT = {101, STRIP.y + 212, 50, 24};
constexpr size_t DIGITS_MIN = 40;

bool both_speeds_read(const capture& c) {
  return pixels_of(c.area(RPM_ROW), RED) < STRAY_RED && pixels_of(c.area(RPM_LEFT), WHITE) > DIGITS_MIN &&
         pixels_of(c.area(RPM_RIGHT), WHITE) > DIGITS_MIN;
}

TEST(EngineStripTrainer, ADa42UnitInDemoModeFliesOnBothEngines) {
  run_unit(nullptr, nullptr, nullptr, 0, nullptr, 0, [](CSimulatorWnd&) {
    capture c;
    EXPECT_TRUE(host_test::kernel_time_passes(10000, DRAW_MS));
    EXPECT_TRUE(poll_until([&] { return take_capture(&c) && both_speeds_read(c); }, DRAW_MS))
        << "red " << pixels_of(c.area(RPM_ROW), RED) << ", digits " << pixels_of(c.area(RPM_LEFT), WHITE) << " "
        << pixels_of(c.area(RPM_RIGHT), WHITE);
    // The screen flying, for a person to look at.
    host_test::write_host(fs::path(TRAINER_PICTURE_DIR) / "da42_demo_flying.bmp", c.bytes);
  });
}
#elif DEMO_VARIANT_AIRFRAME == 17
TEST(EngineStripTrainer, ADa42lUnitShowsTheDa42lStripInEachView) {
  const view_step views[] = {{SKEY_2_BIT, "eis_da42l_strip1"}, {SKEY_3_BIT, "eis_da42l_strip2"},
                             {SKEY_1_BIT, "eis_da42l_strip0"}};
  run_unit("eis_da42l_strip0", nullptr, views, 3);
}
#endif
