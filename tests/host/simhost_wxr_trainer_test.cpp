// The running trainer in demo mode on the demo unit with a weather radar (its stored radar
// configuration of 540 range bins, the aircraft starting on a heading of 315 true towards the
// storm cell 30 NM north-west of its start). The simulated radar sweeps in weather mode at 40 NM:
// the WEATHER RADAR page, two steps of the inner knob from NAVIGATION MAP, paints the storm ahead
// at three quarters of its radius in the four colours of its scale, with nothing near the
// aircraft, its mode label reading "WEATHER" and its control panel the radar's settings as
// reviewed. The simulated data-link receiver's mosaic of the same storm reaches WEATHER DATA
// LINK, two steps further: this program's own I/O process D counts the receiver among the units
// present, as an installation that has one does. The radar is among the units present of the
// unit's installation: failing the radar item on the simulator stops its status, and the page
// shows "RADAR FAIL" in its status box until the radar is repaired and paints again. The unit
// stays quiet: no fault line, no record for the error log.
#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <atomic>
#include <cstdlib>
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

namespace {

using host_test::capture;
using host_test::poll_until;
using host_test::scrn_rect;
using host_test::take_capture;
using map_trainer::expect_area;
using map_trainer::PAGE;
using map_trainer::PAGE_WAIT_MS;
using map_trainer::run_on_demo_unit;

const bool g_dummy_audio = setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;
const auto* g_env = ::testing::AddGlobalTestEnvironment(new host_test::Env(1920, 1200));

enum : uint32_t {
  IOHUB_D_PROC = 12,
  IOHUB_D_TASK = 28,
  RUNNING = 5,
  PRIVILEGED = 2,
  // The receiver is counted among the units present four times a second for ten minutes of the
  // kernel's clock: the display manager sets the units present at its start.
  RENEW_MS = 250,
  RENEWALS = 2400,
  LRU_DATALINK = 0x800,
  LRU_RADAR = 0x400,
  FAIL_ITEM_RADAR = 24,   // the simulator's failure item of the weather radar
};

// The radar page's window on the screen starts at (151, 56); its picture's origin, the aircraft,
// stands at (436, 40 + 540) in it. The storm's core 30 of 40 NM ahead lies 405 pixels above.
constexpr int WND_X = 151, WND_Y = 56, ORIGIN_X = WND_X + 436, ORIGIN_Y = WND_Y + 580, CORE_Y = ORIGIN_Y - 405;
constexpr scrn_rect STORM = {ORIGIN_X - 150, CORE_Y - 120, 300, 240};
// Its sides, 20 pixels and more left and right of the nose: both painted once a whole sweep has
// passed over the storm since the page opened.
constexpr scrn_rect STORM_LEFT = {ORIGIN_X - 150, CORE_Y - 120, 130, 240}, STORM_RIGHT = {ORIGIN_X + 20, CORE_Y - 120, 130, 240};
// The storm's right edge, 10 degrees right of the nose and more.
constexpr scrn_rect STORM_EDGE = {ORIGIN_X + 45, CORE_Y - 120, 105, 240};
// Two of the radar's sweeps, with time to spare.
constexpr uint32_t SWEEPS_MS = 4500;
// The first 15 NM ahead of the aircraft, clear of the storm.
constexpr scrn_rect NEAR_AHEAD = {ORIGIN_X - 100, ORIGIN_Y - 200, 200, 190};
// The mode label's box at the window's top left, and the control panel at its lower right.
constexpr scrn_rect MODE_BOX = {WND_X, WND_Y, 147, 30}, PANEL = {WND_X + 621, WND_Y + 499, 240, 145};
// The status box's two rows, centred above the aircraft between the 20 and 30 NM rings: the
// radar's state and a count below it.
constexpr scrn_rect STATUS_BOX = {ORIGIN_X - 90, WND_Y + 282, 180, 50};
// Its first row's text, above the pieces of the 20 NM ring that pass beside and below the box.
constexpr scrn_rect STATUS_TEXT = {STATUS_BOX.x, STATUS_BOX.y, STATUS_BOX.w, 29};
// The stabilisation label's box at the window's top right.
constexpr scrn_rect STAB_BOX = {WND_X + 768, WND_Y, 105, 30};
// The page menu over the middle of the window (four rows), and its rows' cyan.
constexpr scrn_rect MENU_ROWS = {WND_X + 213, WND_Y + 171, 296, 112};
constexpr uint32_t CYAN = 0x00FFFF;
// The bezel keys MENU and CLR.
constexpr uint32_t MENU_BIT = 37, CLR_BIT = 36;
constexpr uint32_t GREEN = 0x00FF00, YELLOW = 0xFFFF00, RED = 0xFF0000, MAGENTA = 0xFF00FF;
constexpr size_t LEVEL_MIN = 50;
// The inner knob's steps from NAVIGATION MAP: TRAFFIC MAP, WEATHER RADAR, the lightning page,
// WEATHER DATA LINK.
constexpr int STEPS_TO_RADAR = 2, STEPS_TO_DL_WX = 2;

size_t pixels_of(const std::vector<uint32_t>& px, uint32_t clr) {
  size_t n = 0;
  for (uint32_t p : px) n += p == clr;
  return n;
}

bool storm_painted(const capture& c) {
  const std::vector<uint32_t> px = c.area(STORM);
  for (uint32_t clr : {GREEN, YELLOW, RED, MAGENTA})
    if (pixels_of(px, clr) < LEVEL_MIN) return false;
  for (const scrn_rect& side : {STORM_LEFT, STORM_RIGHT}) {
    const std::vector<uint32_t> s = c.area(side);
    if (pixels_of(s, RED) < LEVEL_MIN || pixels_of(s, GREEN) < LEVEL_MIN) return false;
  }
  return true;
}

// Whether a menu's cyan rows show.
bool menu_shown(const capture& c) { return pixels_of(c.area(MENU_ROWS), CYAN) > 100; }

size_t radar_colours(const std::vector<uint32_t>& px) {
  size_t n = 0;
  for (uint32_t clr : {GREEN, YELLOW, RED, MAGENTA}) n += pixels_of(px, clr);
  return n;
}

// WEATHER DATA LINK's legend: the precipitation product's title and, below its age, the colour
// scales of rain and mix inside the legend's frame, whose rain row gives the mosaic's colours.
constexpr scrn_rect LEGEND_NEXRAD = {926, 137, 98, 18}, LEGEND_SCALE = {926, 200, 98, 80};
constexpr scrn_rect RAIN_ROW = {947, 221, 56, 12};
// At the page's first range of 300 NM the storm's mosaic lies a few pixels north-west of the
// aircraft (at about (588, 398)); the range knob's steps in bring it nearer.
constexpr scrn_rect MOSAIC_300NM = {540, 350, 48, 48};
constexpr int RANGE_STEPS = 4;

// Pixels of the area in one of the legend's rain colours.
size_t rain_cells(const capture& c, const scrn_rect& r) {
  std::vector<uint32_t> rain = c.area(RAIN_ROW);
  std::sort(rain.begin(), rain.end());
  rain.erase(std::unique(rain.begin(), rain.end()), rain.end());
  rain.erase(std::remove(rain.begin(), rain.end(), 0u), rain.end());
  size_t n = 0;
  for (uint32_t p : c.area(r)) n += std::binary_search(rain.begin(), rain.end(), p);
  return n;
}

// One step of the range knob in (the keypad's plus key): the range box changes. A turn that a busy
// kernel's key scan missed is made again.
bool range_in(CSimulatorWnd& w, capture* c) {
  if (!take_capture(c)) return false;
  const std::vector<uint32_t> before = c->area(map_trainer::RANGE_BOX);
  auto moved = [&] { return take_capture(c) && c->area(map_trainer::RANGE_BOX) != before; };
  for (int i = 0; i < map_trainer::TURNS; ++i) {
    QTest::keyPress(&w, Qt::Key_Plus, Qt::KeypadModifier);
    host_test::hold_by_kernel_clock(map_trainer::KNOB_HOLD_MS);
    QTest::keyRelease(&w, Qt::Key_Plus, Qt::KeypadModifier);
    if (poll_until(moved, PAGE_WAIT_MS)) return true;
  }
  return false;
}

std::atomic<uint32_t> g_lrus{0};   // the units present as last renewed
// The radar's failure item as the test asks for it (-1: left as it is) and as last set.
std::atomic<int32_t> g_radar_want{-1}, g_radar_set{-1};

// This program's I/O process D: reports itself running (the start goes on only once every process
// runs), counts the data-link receiver among the units present and sets the radar's failure item
// as the test asks, then waits for ever as the idle process would.
void fixture_main() {
  TSK_pvg_set_proc_status(RUNNING);
  for (uint32_t i = 0; i < RENEWALS; ++i) {
    g_lrus.store(fixture_datalink_present());
    const int32_t want = g_radar_want.load();
    if (want >= 0 && want != g_radar_set.load() && fixture_demo_item_works(FAIL_ITEM_RADAR, want == 1))
      g_radar_set.store(want);
    TSK_pvg_suspend(RENEW_MS);
  }
  map_trainer::wait_for_ever();
}

// The radar's failure item set by this program's I/O process D.
bool set_radar_works(bool works) {
  g_radar_want.store(works ? 1 : 0);
  return poll_until([&] { return g_radar_set.load() == (works ? 1 : 0); }, PAGE_WAIT_MS);
}

const int32_t FIXTURE_IDS[] = {IOHUB_D_TASK};
// The units-present variable takes writes from the privileged classes only.
const tsk_desc_type FIXTURE_DESCS[] = {host_test::test_proc_desc(fixture_main, "WXR FIXTURE", 16384, PRIVILEGED)};

}  // namespace

extern "C" {
extern const tsk_hdr_type tsk_iohub_d_hdr;
const tsk_hdr_type tsk_iohub_d_hdr = {TSK_HDR_MAGIC, IOHUB_D_PROC, 1, IOHUB_D_TASK, FIXTURE_IDS, FIXTURE_DESCS,
                                      "8.20au", "TEST", "WXR FIXTURE"};
}

namespace {

TEST(WxrTrainer, TheWeatherRadarPagePaintsTheSimulatedStormAhead) {
  run_on_demo_unit([](CSimulatorWnd& w) {
    capture c;
    for (int i = 0; i < STEPS_TO_RADAR; ++i)
      ASSERT_TRUE(map_trainer::step(w, Qt::Key_Right, &c)) << "the inner knob did not change the page, step " << i;
    expect_area("map_wx_rdr_title", map_trainer::TITLE, &c);
    EXPECT_TRUE(poll_until([&] { return take_capture(&c) && storm_painted(c); }, PAGE_WAIT_MS))
        << "the storm's levels: " << radar_colours(c.area(STORM)) << " pixels";
    // Two sweeps later (by the kernel's clock) the whole storm stands painted, its far right edge
    // too, and still nothing near the aircraft.
    const uint32_t at = tsk_ms_counter;
    EXPECT_TRUE(poll_until([&] { return tsk_ms_counter - at >= SWEEPS_MS; }, PAGE_WAIT_MS));
    ASSERT_TRUE(take_capture(&c));
    host_test::write_host(std::filesystem::path(TRAINER_PICTURE_DIR) / "wxr_rdr_screen.bmp", c.bytes);
    EXPECT_TRUE(storm_painted(c));
    EXPECT_GE(pixels_of(c.area(STORM_EDGE), GREEN), LEVEL_MIN) << "the storm's right edge";
    EXPECT_EQ(0u, radar_colours(c.area(NEAR_AHEAD))) << "returns near the aircraft";
    expect_area("wxr_rdr_mode", MODE_BOX, &c);
    expect_area("wxr_rdr_stab", STAB_BOX, &c);
    expect_area("wxr_rdr_panel", PANEL, &c);
    // MENU opens the page's menu over the picture: in weather mode and horizontal scan, its
    // first item under the cursor bar; CLR takes it away.
    ASSERT_FALSE(menu_shown(c));
    ASSERT_TRUE(host_test::press_until(w, MENU_BIT, [&] { return take_capture(&c) && menu_shown(c); },
                                       map_trainer::TURNS, PAGE_WAIT_MS))
        << "MENU opened nothing";
    host_test::write_host(std::filesystem::path(TRAINER_PICTURE_DIR) / "wxr_rdr_menu_screen.bmp", c.bytes);
    expect_area("wxr_rdr_menu", MENU_ROWS, &c);
    ASSERT_TRUE(host_test::press_until(w, CLR_BIT, [&] { return take_capture(&c) && !menu_shown(c); },
                                       map_trainer::TURNS, PAGE_WAIT_MS))
        << "the menu did not close";
  }, true);
}

TEST(WxrTrainer, TheWeatherDataLinkPageShowsTheSimulatedReceiversMosaic) {
  run_on_demo_unit([](CSimulatorWnd& w) {
    ASSERT_TRUE(poll_until([] { return (g_lrus.load() & LRU_DATALINK) != 0; }, PAGE_WAIT_MS))
        << "units present " << g_lrus.load();
    capture c;
    for (int i = 0; i < STEPS_TO_RADAR + STEPS_TO_DL_WX; ++i)
      ASSERT_TRUE(map_trainer::step(w, Qt::Key_Right, &c)) << "the inner knob did not change the page, step " << i;
    expect_area("map_dl_wx_title", map_trainer::TITLE, &c);
    // The mosaic in the legend's rain colours where the storm lies, north-west of the aircraft.
    ASSERT_TRUE(poll_until([&] { return take_capture(&c) && rain_cells(c, MOSAIC_300NM) > 20; }, PAGE_WAIT_MS))
        << "no mosaic at 300 NM: " << rain_cells(c, MOSAIC_300NM);
    expect_area("wxr_dl_wx_nexrad", LEGEND_NEXRAD, &c);
    expect_area("wxr_dl_wx_scale", LEGEND_SCALE, &c);
    for (int i = 0; i < RANGE_STEPS; ++i) ASSERT_TRUE(range_in(w, &c)) << "the range knob did not change the range";
    EXPECT_TRUE(poll_until([&] { return take_capture(&c) && rain_cells(c, PAGE) > 2000; }, PAGE_WAIT_MS))
        << "the mosaic at the nearer range: " << rain_cells(c, PAGE);
    host_test::write_host(std::filesystem::path(TRAINER_PICTURE_DIR) / "wxr_dl_wx_screen.bmp", c.bytes);
  }, true);
}

// The radar among the units present fails: its status stops, I/O process C reports it lost after
// its time-out, and the page's status box shows "RADAR FAIL" in yellow; repaired, the status box
// clears and the sweep paints the storm again.
TEST(WxrTrainer, AFailedRadarShowsRadarFailUntilItIsRepaired) {
  run_on_demo_unit([](CSimulatorWnd& w) {
    ASSERT_TRUE(poll_until([] { return (g_lrus.load() & LRU_RADAR) != 0; }, PAGE_WAIT_MS))
        << "the radar is not among the units present: " << g_lrus.load();
    capture c;
    for (int i = 0; i < STEPS_TO_RADAR; ++i)
      ASSERT_TRUE(map_trainer::step(w, Qt::Key_Right, &c)) << "the inner knob did not change the page, step " << i;
    ASSERT_TRUE(poll_until([&] { return take_capture(&c) && storm_painted(c); }, PAGE_WAIT_MS));
    EXPECT_EQ(0u, pixels_of(c.area(STATUS_BOX), YELLOW)) << "a status shown while the radar works";
    ASSERT_TRUE(set_radar_works(false)) << "the radar's failure item was not set";
    EXPECT_TRUE(poll_until([&] { return take_capture(&c) && pixels_of(c.area(STATUS_BOX), YELLOW) > 0; }, PAGE_WAIT_MS))
        << "no status shown for the failed radar";
    expect_area("wxr_rdr_fail", STATUS_TEXT, &c);
    ASSERT_TRUE(set_radar_works(true)) << "the radar's failure item was not cleared";
    EXPECT_TRUE(poll_until([&] { return take_capture(&c) && pixels_of(c.area(STATUS_BOX), YELLOW) == 0; }, PAGE_WAIT_MS))
        << "the status stays after the repair";
    EXPECT_TRUE(poll_until([&] { return take_capture(&c) && storm_painted(c); }, PAGE_WAIT_MS))
        << "the repaired radar does not paint the storm: " << radar_colours(c.area(STORM)) << " pixels";
  }, true);
}

}  // namespace
