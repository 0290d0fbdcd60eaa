// The aviation data on the running trainer's NAVIGATION MAP: the demo unit as run.sh sets it up
// boots on the offscreen host, and this program's own I/O process D (which the trainer does not
// carry) stands in for a GPS, giving the position task's region a fix at 39 N 95 W. The map opens
// at its default range, 5 NM (range index 12), centred on the aircraft, and draws the demo data
// card's aviation database around it over the demo basemap's land: the airport there with its
// runway and identifier. Six steps of the range knob out, at 50 NM (range index 18), the map
// shows the basemap's state borders, interstates and city names (LAWRENCE, KANSAS CITY) under
// the airports and VORs around with their identifiers, the two airways between their navaids
// with their names and the airspaces. Then the aircraft moves east at 80 m/s with the track
// vector switched on for 10 minutes (settings 3074 and 3177): once the page has opened its view
// again, the symbol points east and the vector with its arrow head reaches 26 NM ahead. Each
// page area equals its reviewed reference, and the unit stays quiet: no fault line, no record
// for the error log.
#include <gtest/gtest.h>

#include <QTest>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "CSimulatorWnd.h"
#include "host_map_trainer.h"
#include "host_test_proc.h"
#include "host_trainer.h"
#include "task_fixture.h"
#include "task_fixture_ovl.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"
#include "tsk_types.h"

// The font library keeps its caches until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __asan_default_options() { return "detect_odr_violation=1"; }

namespace {

using host_test::capture;
using host_test::poll_until;
using host_test::take_capture;
using map_trainer::DRAW_WAIT_MS;
using map_trainer::PAGE;
using map_trainer::PAGE_WAIT_MS;

// The range knob's steps from 5 NM to 50 NM (range index 18).
constexpr int STEPS_TO_50NM = 6;

const bool g_dummy_audio = setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;
const auto* g_env = ::testing::AddGlobalTestEnvironment(new host_test::Env(1920, 1200));

enum : uint32_t {
  IOHUB_D_PROC = 12,
  IOHUB_D_TASK = 28,
  RUNNING = 5,
  PRIVILEGED = 2,
  // The fix is renewed four times a second for ten minutes of the kernel's clock; the test is
  // over long before.
  RENEW_MS = 250,
  RENEWALS = 2400,
  TAG_TRIES = 40,
  // The track vector's settings: on, and its time index 4 (600 s).
  TAG_TRK_VEC = 3074,
  TAG_TRK_VEC_TIME = 3177,
  TRK_VEC_600S = 4,
};
// The aircraft's motion once asked for: east at 80 m/s (the vector covers 48 km, 26 NM) at 320 m.
constexpr float MOVE_GS_MPS = 80.0f, MOVE_ALT_M = 320.0f;
constexpr float MOVE_TRK = static_cast<float>(M_PI / 2);

std::atomic<bool> g_fixed{false};    // the position fix stands
std::atomic<bool> g_move{false};     // the test asks for the motion and the track vector
std::atomic<bool> g_moving{false};   // the settings are stored and the fix moves
// The fix in motion east at 120 kt (61.733333 m/s) once asked for.
constexpr float CRUISE_GS_MPS = 61.733333f;
std::atomic<bool> g_cruise{false};
std::atomic<bool> g_cruising{false};

// The track vector's settings stored, each tried a few times while the registry is busy.
bool store_trk_vec_settings() {
  const uint8_t on = 1, time = TRK_VEC_600S;
  int32_t r = -1;
  for (uint32_t i = 0; i < TAG_TRIES && r != 0; ++i) {
    r = fixture_tag_write(TAG_TRK_VEC, &on, 1);
    if (r == 0) r = fixture_tag_write(TAG_TRK_VEC_TIME, &time, 1);
    if (r != 0) TSK_pvg_suspend(RENEW_MS);
  }
  return r == 0;
}

// This program's I/O process D: reports itself running (the start goes on only once every process
// runs), keeps the fix, then waits for ever as the idle process would.
void fixture_main() {
  TSK_pvg_set_proc_status(RUNNING);
  bool stored = false;
  for (uint32_t i = 0; i < RENEWALS; ++i) {
    const double lat = 39.0 * M_PI / 180.0, lon = -95.0 * M_PI / 180.0;
    if (g_cruise.load()) {
      if (fixture_posn_fix_3d(lat, lon, MOVE_ALT_M, MOVE_TRK, CRUISE_GS_MPS)) g_cruising.store(true);
    } else if (!g_move.load()) {
      if (fixture_posn_fix(lat, lon)) g_fixed.store(true);
    } else {
      if (!stored) stored = store_trk_vec_settings();
      if (stored && fixture_posn_fix_3d(lat, lon, MOVE_ALT_M, MOVE_TRK, MOVE_GS_MPS)) g_moving.store(true);
    }
    TSK_pvg_suspend(RENEW_MS);
  }
  map_trainer::wait_for_ever();
}

const int32_t FIXTURE_IDS[] = {IOHUB_D_TASK};
const tsk_desc_type FIXTURE_DESCS[] = {host_test::test_proc_desc(fixture_main, "GPS FIXTURE", 16384, PRIVILEGED)};

}  // namespace

extern "C" {
extern const tsk_hdr_type tsk_iohub_d_hdr;
const tsk_hdr_type tsk_iohub_d_hdr = {TSK_HDR_MAGIC, IOHUB_D_PROC, 1, IOHUB_D_TASK, FIXTURE_IDS, FIXTURE_DESCS,
                                      "8.20au", "TEST", "GPS FIXTURE"};
}

// The lines whose dash or hatch phase follows what the map drew before: the home field's runway
// at 12 nm, and the hatched edge of the area at the lower right at 50 nm.
const map_trainer::dash_box RUNWAY_R12 = {{374, 230, 10, 178}, {0x000000, 0xFFFFFF}};
const map_trainer::dash_box HATCH_R18 = {{655, 562, 70, 100}, {0x000000, 0x3080FF}};
// While the aircraft moves, the map puts its centre ahead by the distance flown in the time its
// last drawing took, by the kernel's clock: a slower unit (a sanitizer's build, a busy machine)
// draws the view a fraction of a pixel further east. Lines keep their pixels; the edge of the
// lake at the top, a filled area, may step by a pixel between its water and the ground.
const map_trainer::dash_box LAKE_EDGE_MOVING = {{600, 0, 130, 24}, {0x000000, 0x0000FF}};

TEST(AvdTrainer, TheNavigationMapAt39N95WShowsTheDemoDatabasesAviationData) {
  if (!have_tool("convert") || !have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  map_trainer::run_on_demo_unit([](CSimulatorWnd& w) {
    ASSERT_TRUE(poll_until([] { return g_fixed.load(); }, PAGE_WAIT_MS)) << "no position fix";
    capture c;
    map_trainer::expect_area_but_dash_phase("avd_nav_map_r12", PAGE, {RUNWAY_R12}, &c);
    for (int i = 0; i < STEPS_TO_50NM; ++i) ASSERT_TRUE(map_trainer::range_out(w, &c)) << "the range knob did not step, step " << i;
    map_trainer::expect_area_but_dash_phase("avd_nav_map_r18", PAGE, {HATCH_R18}, &c);
    // In motion with the track vector on; the page opens its view again with the settings stored
    // when the inner knob leaves it and comes back.
    g_move.store(true);
    ASSERT_TRUE(poll_until([] { return g_moving.load(); }, PAGE_WAIT_MS)) << "the settings not stored";
    ASSERT_TRUE(map_trainer::step(w, Qt::Key_Right, &c)) << "the inner knob did not leave the page";
    ASSERT_TRUE(map_trainer::step(w, Qt::Key_Left, &c)) << "the inner knob did not come back";
    map_trainer::expect_area_but_dash_phase("avd_nav_map_trk_vec", PAGE, {HATCH_R18, LAKE_EDGE_MOVING}, &c);
  });
}

// With the fix at 39 N 95 W, inside the demo database's northern control centre, NEAREST
// FREQUENCIES (the nearest group's page five inner-knob steps after NEAREST AIRPORTS, three
// outer-knob steps from the map) fills its ARTCC window: the centre's name with its site's
// bearing and distance and the site's two frequencies; the FSS window the nearest station of the
// second site table, and the weather window the frequencies of the airports around.
const host_test::scrn_rect NRST_WINDOWS = {748, 72, 270, 624};

TEST(AvdTrainer, NearestFrequenciesListsTheControlCentreAroundTheAircraft) {
  if (!have_tool("convert") || !have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  map_trainer::run_on_demo_unit([](CSimulatorWnd& w) {
    ASSERT_TRUE(poll_until([] { return g_fixed.load(); }, PAGE_WAIT_MS)) << "no position fix";
    capture c;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(map_trainer::step(w, Qt::Key_Down, &c)) << "the outer knob did not step";
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(map_trainer::step(w, Qt::Key_Right, &c)) << "the inner knob did not step";
    // The proximity task builds the centre's list once a minute of the kernel's clock, so the
    // wait is two drawing waits.
    std::string cmp;
    EXPECT_TRUE(poll_until([&] { return take_capture(&c) && host_test::area_is_ref(c, "nrst_freq_artcc", NRST_WINDOWS, &cmp); },
                           2 * map_trainer::DRAW_WAIT_MS))
        << cmp;
  });
}

// With the fix at 39 N 95 W in motion east at 120 kt, the status box at the top of the map shows
// the ground speed, no desired track without a route, the track in degrees magnetic (090 true
// less the demo database's variation of 1.40 E there) and no time to go.
const host_test::scrn_rect STATUS_BOX = {264, 0, 496, 56};

TEST(AvdTrainer, TheStatusBoxShowsTheGroundSpeedAndTheMagneticTrack) {
  if (!have_tool("convert") || !have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  map_trainer::run_on_demo_unit([](CSimulatorWnd&) {
    g_cruise.store(true);
    ASSERT_TRUE(poll_until([] { return g_cruising.load(); }, PAGE_WAIT_MS)) << "no position fix in motion";
    capture c;
    std::string cmp;
    EXPECT_TRUE(poll_until([&] { return take_capture(&c) && host_test::area_is_ref(c, "avd_status_box", STATUS_BOX, &cmp); },
                           map_trainer::DRAW_WAIT_MS))
        << cmp;
  });
}
