// The running trainer in demo mode, as run.sh starts it: the demo unit with the host's DemoMode
// setting on the offscreen host. The simulation process (22) runs beside the unit's own; its GPS
// receivers give the position task a fix, so the navigation map moves under the flying aircraft
// (two pictures of the page 5 s of the kernel's clock apart differ), "NO GPS POSITION" is gone
// and the status box's ground speed and track are no longer the underscores of a unit without a
// fix. The host hands the simulation the flight controls: without a mapping file the keys fly the
// aircraft, Ctrl-J held sets its key bit (the bezel ignores it) and letting go clears it, and the
// record carries the host's clock. The engine strip beside the map shows the simulated engine's
// readings (no red cross over the engine speed) and its speed follows the throttle key. The demo
// airframe's engine/airframe unit is wired as an installation wires it, so the strip's fuel flow
// is read too and follows the throttle, and ENGINE's full page shows the fuel used and remaining
// of the totaliser and the range in nautical miles. With every reading live, each of ENGINE's
// readouts stands clear of the others: the cylinder labels of both rows, the oil dial's two
// readouts, the electrical bars' readouts within their frame, and the density altitude in feet
// with one unit after it. The simulated traffic system and lightning sensor reach the pages: the
// navigation map's traffic overlay and TRAFFIC MAP show the proximate targets, the lightning page
// the storm's strikes. The unit stays quiet meanwhile: no fault line, no record for the error
// log.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "CSimulatorWnd.h"
#include "host_map_trainer.h"
#include "host_trainer.h"
#include "sim_ctrls.h"

// The font library keeps its caches until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __asan_default_options() { return "detect_odr_violation=1"; }

namespace {

using host_test::area_is_ref;
using host_test::capture;
using host_test::dir;
using host_test::poll_until;
using host_test::scrn_rect;
using host_test::take_capture;
using map_trainer::PAGE;
using map_trainer::PAGE_WAIT_MS;
using map_trainer::RUNNING;
using map_trainer::run_on_demo_unit;

const bool g_dummy_audio = setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;
const auto* g_env = ::testing::AddGlobalTestEnvironment(new host_test::Env(1920, 1200));

constexpr uint32_t IOSIM_PROC = 22;
constexpr uint32_t FLY_MS = 5000;
constexpr uint32_t FIX_WAIT_MS = 60000;
constexpr uint32_t YELLOW = 0xFFFF00;
// "NO GPS POSITION" on the navigation map without a fix: its band within the page's picture.
constexpr scrn_rect NO_POSN_BAND = {268, 308, 220, 26};
// The status box's ground-speed and track cells on the screen, and the box's own left edge.
constexpr scrn_rect GS_CELL = {299, 11, 51, 14}, TRK_CELL = {545, 11, 35, 14};
constexpr int STS_BOX_X = 264;

// The engine strip at the screen's left edge and, within it, the engine speed's readout, the
// digits at its right end (clear of the cross over the power dial above it while the power is not
// computed) and the manifold pressure's readout: each crossed out in red while its reading is invalid.
constexpr scrn_rect STRIP = {0, 56, 151, 686}, RPM_CELL = {95, 119, 55, 18}, RPM_DIGITS = {135, 119, 16, 18},
                    MAP_CELL = {111, 143, 40, 18};
// The fuel flow's bar in the strip (crossed out while its reading is invalid) and its readout's
// digits above the bar's right end.
constexpr scrn_rect FFLOW_BAR = {7, 231, 136, 21}, FFLOW_DIGITS = {112, 218, 31, 12};
// ENGINE's full page: the digits of its fuel boxes' readouts on the screen, in rows 26 pixels
// apart: the fuel at the destination (its underscores, as no route is active), used and remaining.
constexpr scrn_rect FUEL_DEST = {880, 495, 50, 22}, FUEL_USED = {880, 521, 50, 22}, FUEL_REM = {880, 547, 50, 22};
// Its range two rows below: the digits before "NM", and left of them where a figure of five digits
// or more would reach (the demo airframe's range in nautical miles has at most four).
constexpr scrn_rect RANGE_DIGITS = {880, 599, 50, 22}, RANGE_WIDE = {840, 599, 34, 22};
// Its air data box's outside air temperature in degrees F, where a reading beyond the slot's
// limit shows the empty fail box instead of its figure.
constexpr scrn_rect OAT_F = {768, 703, 44, 24};
constexpr size_t FAIL_BOX_W = 25;
constexpr uint32_t SKEY_1_BIT = 0;
constexpr uint32_t RED = 0xFF0000, WHITE = 0xFFFFFF;
// A few red pixels of an anti-aliased edge nearby are no cross.
constexpr size_t CROSS_MIN = 10;
constexpr uint32_t THR_HOLD_MS = 3000;

// The pixels (0xRRGGBB, row by row) of an area of a reviewed reference picture, by ImageMagick.
std::vector<uint32_t> ref_pixels(const char* name, const scrn_rect& r) {
  const std::string raw = (std::filesystem::path(dir()) / (std::string(name) + ".rgb")).string();
  const std::string crop = std::to_string(r.w) + "x" + std::to_string(r.h) + "+" + std::to_string(r.x) + "+" +
                           std::to_string(r.y);
  std::string out;
  if (host_cmd("convert " + sh_quote(std::string(TRAINER_REF_DIR) + "/" + name + ".png") + " -crop " + crop +
                   " +repage -alpha off -depth 8 rgb:" + sh_quote(raw),
               &out))
    return {};
  const std::string b = host_read(raw);
  std::vector<uint32_t> v;
  for (size_t i = 0; i + 2 < b.size(); i += 3)
    v.push_back(uint32_t{uint8_t(b[i])} << 16 | uint32_t{uint8_t(b[i + 1])} << 8 | uint8_t(b[i + 2]));
  return v;
}

scrn_rect on_screen(const scrn_rect& in_page) { return {PAGE.x + in_page.x, PAGE.y + in_page.y, in_page.w, in_page.h}; }
scrn_rect in_box(const scrn_rect& cell) { return {cell.x - STS_BOX_X, cell.y, cell.w, cell.h}; }

scrn_rect in_strip(const scrn_rect& r) { return {STRIP.x + r.x, STRIP.y + r.y, r.w, r.h}; }

size_t pixels_of(const std::vector<uint32_t>& px, uint32_t clr) {
  size_t n = 0;
  for (uint32_t p : px) n += p == clr;
  return n;
}

// The speed and the manifold pressure shown: no cross over them, the speed's digits in white.
bool engine_shown(const capture& c) {
  const std::vector<uint32_t> digits = c.area(in_strip(RPM_DIGITS));
  return pixels_of(digits, RED) < CROSS_MIN && pixels_of(digits, WHITE) > 20 &&
         pixels_of(c.area(in_strip(MAP_CELL)), RED) < CROSS_MIN;
}

// The fuel flow shown: no cross over its bar, its readout's digits in white.
bool fuel_flow_shown(const capture& c) {
  return pixels_of(c.area(in_strip(FFLOW_BAR)), RED) < CROSS_MIN &&
         pixels_of(c.area(in_strip(FFLOW_DIGITS)), WHITE) > 20;
}

// A fuel box's readout shows a value: digits, not the destination box's underscores.
bool fuel_value_shown(const capture& c, const scrn_rect& r) {
  return pixels_of(c.area(r), WHITE) > 20 && c.area(r) != c.area(FUEL_DEST);
}

// A readout's figure in white: glyphs, whose strokes are short, not the fail box's outline that
// spans the box's width.
bool figure_shown(const capture& c, const scrn_rect& r) {
  const std::vector<uint32_t> px = c.area(r);
  size_t longest = 0;
  for (size_t y = 0; y < size_t(r.h); ++y) {
    size_t run = 0;
    for (size_t x = 0; x < size_t(r.w); ++x) {
      run = px[y * r.w + x] == WHITE ? run + 1 : 0;
      longest = std::max(longest, run);
    }
  }
  return pixels_of(px, WHITE) > 20 && longest < FAIL_BOX_W - 5;
}

// How many of the reference's yellow pixels of the band are yellow in the capture too.
size_t still_yellow(const capture& c, const std::vector<uint32_t>& ref) {
  const std::vector<uint32_t> now = c.area(on_screen(NO_POSN_BAND));
  size_t n = 0;
  for (size_t i = 0; i < ref.size() && i < now.size(); ++i) n += ref[i] == YELLOW && now[i] == YELLOW;
  return n;
}

// ENGINE's full page on the screen (its page origin) and, within it, the cylinder gauges: each
// bar's centre and the bands of the two rows of labels above the bars, the lower row with the
// leader lines of the upper row's labels passing between its own.
constexpr int ENGN_X = 0, ENGN_Y = 56;
constexpr float CHT_BAR0 = 98.25f, EGT_BAR0 = 450.25f, BAR_PITCH = 26.25f;
constexpr int UPPER_ROW_Y = 247, LOWER_ROW_Y = 273, ROW_H = 13;
// The oil dial's centre line and the band of its two readouts below the centre.
constexpr int OIL_CX = 926, OIL_RDOUT_Y = 149, OIL_RDOUT_H = 12, OIL_SIDE_W = 36;
// The strip between the temperatures' frame and the electrical frame, and the band under the
// electrical bars where their readouts stand.
constexpr scrn_rect FRAMES_GAP = {680, 226, 10, 172}, ELEC_RDOUTS = {695, 373, 315, 13};
// The density altitude's row of the air data box.
constexpr scrn_rect DA_ROW = {745, 614, 265, 22};

scrn_rect on_engn(const scrn_rect& r) { return {ENGN_X + r.x, ENGN_Y + r.y, r.w, r.h}; }

// A pixel of text or of a line on the page's black or dark background.
bool lit(uint32_t px) { return (px >> 16 & 0xFF) >= 0x80 || (px >> 8 & 0xFF) >= 0x80 || (px & 0xFF) >= 0x80; }

// Whether an area of the page holds no text or line.
bool dark(const capture& c, const scrn_rect& r) {
  for (uint32_t px : c.area(on_engn(r)))
    if (lit(px)) return false;
  return true;
}

// How many texts stand side by side in a band of the page: runs of columns with lit pixels
// apart by at least min_gap dark columns.
int text_runs(const capture& c, const scrn_rect& r, int min_gap) {
  const std::vector<uint32_t> px = c.area(on_engn(r));
  int runs = 0, gap = min_gap;
  for (int x = 0; x < r.w; ++x) {
    bool col = false;
    for (int y = 0; y < r.h && !col; ++y) col = lit(px[size_t(y) * r.w + x]);
    if (col && gap >= min_gap) ++runs;
    gap = col ? 0 : gap + 1;
  }
  return runs;
}

// A cylinder gauge's labels stand apart: above the bars without a label in the upper row the
// upper row is dark, and beside each leader line passing the lower row a column is dark.
std::string bar_labels_apart(const capture& c, float bar0) {
  std::string bad;
  for (int j = 0; j < 6; ++j) {
    const int x = static_cast<int>(std::lround(bar0 + BAR_PITCH * j));
    if (j % 2 == 0 && !dark(c, {x - 1, UPPER_ROW_Y, 3, ROW_H})) bad += " upper row over bar " + std::to_string(j + 1);
    if (j % 2 == 1)
      for (int side : {-4, 4})
        if (!dark(c, {x + side, LOWER_ROW_Y, 1, ROW_H})) bad += " lower row on the line of bar " + std::to_string(j + 1);
  }
  return bad;
}

// The oil dial's two readouts: both shown, one on each side of the centre line, which stays dark.
bool oil_rdouts_apart(const capture& c) {
  const scrn_rect left = {OIL_CX - 2 - OIL_SIDE_W, OIL_RDOUT_Y, OIL_SIDE_W, OIL_RDOUT_H};
  const scrn_rect right = {OIL_CX + 3, OIL_RDOUT_Y, OIL_SIDE_W, OIL_RDOUT_H};
  return dark(c, {OIL_CX - 1, OIL_RDOUT_Y, 3, OIL_RDOUT_H}) && !dark(c, left) && !dark(c, right);
}

// The engine strip's rows, in the strip's own place (the strip stands at the page's origin):
// the power dial's readout right of its title, the RPM row's label side under the dial, the fuel
// flow bar's title line, the part of the Gal Dest row between its label and its value, the
// essential bus readout's place on its title's line over its bar's end, the rows between it and
// its bar, and the row between the bar and the hottest cylinder's label under it.
constexpr scrn_rect PWR_RDOUT = {100, 98, 24, 14}, RPM_LABEL_SIDE = {48, 116, 40, 14};
constexpr scrn_rect GAL_DEST_GAP = {92, 196, 18, 18}, FFLOW_TITLE_ROW = {7, 217, 135, 12};
constexpr scrn_rect ESS_RDOUT = {110, 427, 35, 10}, ESS_BAR_GAP = {100, 439, 40, 2};
constexpr scrn_rect ESS_CHT_GAP = {8, 462, 45, 1};
// The oil pressure bar's title ("Oil PSI") centred above the bar, in the strip; and
// on ENGINE's full page the oil dial's title ("PSI") in the right half's top corner. Both take the
// colours of the reading's zone, which the simulated pressure gives while the engine runs.
constexpr scrn_rect OIL_PSI_TITLE = {50, 324, 50, 13}, OIL_DIAL_TITLE = {929, 131, 22, 12};

TEST(DemoTrainer, TheSimulationRunsAndTheHostHandsItTheControls) {
  run_on_demo_unit([](CSimulatorWnd& w) {
    EXPECT_EQ(RUNNING, TSK_pvg_proc_status(IOSIM_PROC));
    const uint32_t at = tsk_ms_counter;
    EXPECT_TRUE(poll_until([&] { return tsk_ms_counter - at >= FLY_MS; }, PAGE_WAIT_MS * 4))
        << "the kernel's clock did not pass " << FLY_MS << " ms";
    EXPECT_EQ(RUNNING, TSK_pvg_proc_status(IOSIM_PROC));

    // The fix: "NO GPS POSITION" goes, the status box shows a ground speed and a track.
    const std::vector<uint32_t> band = ref_pixels("nav_map_page", NO_POSN_BAND);
    size_t yellow = 0;
    for (uint32_t px : band) yellow += px == YELLOW;
    EXPECT_EQ(1908u, yellow) << "the reference's \"NO GPS POSITION\"";
    const std::vector<uint32_t> gs_none = ref_pixels("trainer_status_box", in_box(GS_CELL));
    const std::vector<uint32_t> trk_none = ref_pixels("trainer_status_box", in_box(TRK_CELL));
    ASSERT_FALSE(gs_none.empty() || trk_none.empty());
    capture c;
    EXPECT_TRUE(poll_until([&] {
      return take_capture(&c) && still_yellow(c, band) < 100 && c.area(GS_CELL) != gs_none && c.area(TRK_CELL) != trk_none;
    }, FIX_WAIT_MS)) << "still yellow " << still_yellow(c, band) << ", ground speed and track cells as without a fix "
                     << (c.area(GS_CELL) == gs_none) << " " << (c.area(TRK_CELL) == trk_none);
    // The map moves under the flying aircraft.
    ASSERT_TRUE(take_capture(&c));
    const std::vector<uint32_t> before = c.area(PAGE);
    const uint32_t from = tsk_ms_counter;
    EXPECT_TRUE(poll_until([&] { return tsk_ms_counter - from >= FLY_MS; }, PAGE_WAIT_MS * 4));
    EXPECT_TRUE(poll_until([&] { return take_capture(&c) && c.area(PAGE) != before; }, PAGE_WAIT_MS * 2))
        << "the navigation map did not move";
    // The screen flying, for a person to look at.
    host_test::write_host(std::filesystem::path(TRAINER_PICTURE_DIR) / "demo_flying.bmp", c.bytes);

    sim_ctrls_blk b = sim_ctrls_now();
    EXPECT_EQ(sizeof(sim_ctrls_blk), b.size);
    EXPECT_EQ(1, b.use_kbd) << "without a mapping file the keys fly the aircraft";
    EXPECT_EQ(0, b.bound);
    const double now = QDateTime::currentMSecsSinceEpoch() / 1000.0;
    EXPECT_NEAR(now, b.utc_secs, 60.0);
    QTest::keyPress(&w, Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(SIM_KEY_AIL_LEFT, sim_ctrls_now().keys);
    QTest::keyRelease(&w, Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(0, sim_ctrls_now().keys);
    QTest::keyPress(&w, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(SIM_KEY_THR_UP, sim_ctrls_now().keys);
    w.release_all();
    EXPECT_EQ(0, sim_ctrls_now().keys) << "letting go of everything lets go of the controls";
  }, true);
}

TEST(DemoTrainer, TheEngineStripShowsTheSimulatedEngineAndItsSpeedFollowsTheThrottleKey) {
  run_on_demo_unit([](CSimulatorWnd& w) {
    // The reviewed strip of the unit without engine data: both readings crossed out.
    ASSERT_GT(pixels_of(ref_pixels("eis_demo_strip", RPM_DIGITS), RED), 50u);
    ASSERT_GT(pixels_of(ref_pixels("eis_demo_strip", MAP_CELL), RED), 50u);
    capture c;
    EXPECT_TRUE(poll_until([&] { return take_capture(&c) && engine_shown(c); }, FIX_WAIT_MS))
        << "the engine readings are still crossed out: " << pixels_of(c.area(in_strip(RPM_DIGITS)), RED) << " "
        << pixels_of(c.area(in_strip(MAP_CELL)), RED);
    const std::vector<uint32_t> before = c.area(in_strip(RPM_CELL));
    host_test::write_host(std::filesystem::path(TRAINER_PICTURE_DIR) / "demo_engine_trim.bmp", c.bytes);
    // Ctrl-Up held for some seconds of the kernel's clock opens the throttle: the speed changes.
    QTest::keyPress(&w, Qt::Key_Up, Qt::ControlModifier);
    const uint32_t from = tsk_ms_counter;
    EXPECT_TRUE(poll_until([&] { return tsk_ms_counter - from >= THR_HOLD_MS; }, PAGE_WAIT_MS * 4));
    w.release_all();
    EXPECT_TRUE(poll_until([&] {
      return take_capture(&c) && engine_shown(c) && c.area(in_strip(RPM_CELL)) != before;
    }, PAGE_WAIT_MS * 2)) << "the engine speed did not follow the throttle";
    host_test::write_host(std::filesystem::path(TRAINER_PICTURE_DIR) / "demo_engine_open.bmp", c.bytes);
  }, true);
}

TEST(DemoTrainer, TheStripsFuelFlowFollowsTheThrottleKeyAndTheEnginePageShowsTheFuelUsedAndLeft) {
  run_on_demo_unit([](CSimulatorWnd& w) {
    // The reviewed strip of the unit without engine data: the fuel flow's bar crossed out.
    ASSERT_GT(pixels_of(ref_pixels("eis_demo_strip", FFLOW_BAR), RED), 50u);
    capture c;
    EXPECT_TRUE(poll_until([&] { return take_capture(&c) && engine_shown(c) && fuel_flow_shown(c); }, FIX_WAIT_MS))
        << "the fuel flow is still crossed out: " << pixels_of(c.area(in_strip(FFLOW_BAR)), RED);
    const std::vector<uint32_t> before = c.area(in_strip(FFLOW_DIGITS));
    host_test::write_host(std::filesystem::path(TRAINER_PICTURE_DIR) / "demo_fuel_trim.bmp", c.bytes);
    // Ctrl-Up held for some seconds of the kernel's clock opens the throttle: the flow changes.
    QTest::keyPress(&w, Qt::Key_Up, Qt::ControlModifier);
    const uint32_t from = tsk_ms_counter;
    EXPECT_TRUE(poll_until([&] { return tsk_ms_counter - from >= THR_HOLD_MS; }, PAGE_WAIT_MS * 4));
    w.release_all();
    EXPECT_TRUE(poll_until([&] {
      return take_capture(&c) && fuel_flow_shown(c) && c.area(in_strip(FFLOW_DIGITS)) != before;
    }, PAGE_WAIT_MS * 2)) << "the fuel flow did not follow the throttle";
    // ENGINE opens the full page, whose fuel used and remaining come from the totaliser.
    const std::vector<uint32_t> strip = c.area(STRIP);
    EXPECT_TRUE(host_test::press_until(w, SKEY_1_BIT, [&] { return take_capture(&c) && c.area(STRIP) != strip; }, 3,
                                       PAGE_WAIT_MS * 2))
        << "ENGINE did not open the engine page";
    EXPECT_TRUE(poll_until([&] {
      return take_capture(&c) && pixels_of(c.area(FUEL_DEST), WHITE) > 20 && fuel_value_shown(c, FUEL_USED) &&
             fuel_value_shown(c, FUEL_REM);
    }, PAGE_WAIT_MS * 2)) << "the fuel used and remaining are not shown";
    host_test::write_host(std::filesystem::path(TRAINER_PICTURE_DIR) / "demo_fuel_page.bmp", c.bytes);
    // The range follows from the fuel remaining, in nautical miles as its box says.
    // While the engine settles after the throttle key the flow is still low and the range long, so
    // the range is waited for until it also fits the nautical miles' digits.
    EXPECT_TRUE(poll_until([&] {
      return take_capture(&c) && fuel_value_shown(c, RANGE_DIGITS) && pixels_of(c.area(RANGE_WIDE), WHITE) == 0;
    }, PAGE_WAIT_MS * 2)) << "the range is not shown, or has more digits than nautical miles would";
    // The outside air temperature of the standard atmosphere at 3000 ft, about 48 degrees F, is
    // within the slot's limit: its figure is shown.
    EXPECT_TRUE(poll_until([&] { return take_capture(&c) && figure_shown(c, OAT_F); }, PAGE_WAIT_MS * 2))
        << "the outside air temperature is not shown in degrees F";
  }, true);
}

TEST(DemoTrainer, EveryReadoutOfTheEnginePageStandsClearOfTheOthers) {
  run_on_demo_unit([](CSimulatorWnd& w) {
    capture c;
    EXPECT_TRUE(poll_until([&] { return take_capture(&c) && engine_shown(c) && fuel_flow_shown(c); }, FIX_WAIT_MS))
        << "the engine readings are still crossed out";
    const std::vector<uint32_t> strip = c.area(STRIP);
    EXPECT_TRUE(host_test::press_until(w, SKEY_1_BIT, [&] { return take_capture(&c) && c.area(STRIP) != strip; }, 3,
                                       PAGE_WAIT_MS * 2))
        << "ENGINE did not open the engine page";
    // Every reading shown: the cylinder labels of both rows, both oil readouts and the five
    // electrical readouts (the second alternator is not installed: its bar is crossed out).
    const auto all_shown = [&] {
      return !dark(c, {65, UPPER_ROW_Y, 180, ROW_H}) && !dark(c, {417, UPPER_ROW_Y, 180, ROW_H}) &&
             !dark(c, {OIL_CX - 40, OIL_RDOUT_Y, 80, OIL_RDOUT_H}) && !dark(c, ELEC_RDOUTS);
    };
    EXPECT_TRUE(poll_until([&] { return take_capture(&c) && all_shown(); }, PAGE_WAIT_MS * 2))
        << "the engine page's readings are not all shown";
    host_test::write_host(std::filesystem::path(TRAINER_PICTURE_DIR) / "demo_engine_page.bmp", c.bytes);
    EXPECT_EQ("", bar_labels_apart(c, CHT_BAR0)) << "the cylinder head temperatures";
    EXPECT_EQ("", bar_labels_apart(c, EGT_BAR0)) << "the exhaust gas temperatures";
    EXPECT_TRUE(oil_rdouts_apart(c)) << "the oil temperature and pressure readouts meet at the dial's centre";
    EXPECT_FALSE(dark(c, OIL_DIAL_TITLE)) << "the oil pressure dial's title is not shown";
    EXPECT_TRUE(dark(c, FRAMES_GAP)) << "a readout reaches out of the electrical frame";
    EXPECT_EQ(5, text_runs(c, ELEC_RDOUTS, 5)) << "the electrical readouts run into each other";
    // The density altitude of the standard atmosphere at 3000 ft in feet, "FT" after it and no
    // unit of its own, as reviewed.
    std::string cmp;
    EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, "demo_engn_density_alt", on_engn(DA_ROW), &cmp); },
                           PAGE_WAIT_MS * 2))
        << cmp;
  }, true);
}

TEST(DemoTrainer, EveryReadoutOfTheEngineStripStandsClearOfTheOthers) {
  run_on_demo_unit([](CSimulatorWnd&) {
    capture c;
    EXPECT_TRUE(poll_until([&] { return take_capture(&c) && engine_shown(c) && fuel_flow_shown(c); }, FIX_WAIT_MS))
        << "the engine readings are still crossed out";
    EXPECT_TRUE(poll_until([&] { return take_capture(&c) && !dark(c, PWR_RDOUT); }, PAGE_WAIT_MS * 2))
        << "the power readout is not shown right of its title";
    host_test::write_host(std::filesystem::path(TRAINER_PICTURE_DIR) / "demo_engine_strip.bmp", c.bytes);
    EXPECT_TRUE(dark(c, RPM_LABEL_SIDE)) << "the power readout stands over the RPM row";
    EXPECT_TRUE(dark(c, GAL_DEST_GAP)) << "the fuel flow's readout stands over the Gal Dest row";
    EXPECT_EQ(3, text_runs(c, FFLOW_TITLE_ROW, 4)) << "the fuel flow's title (two words) and readout run into each other";
    EXPECT_FALSE(dark(c, ESS_RDOUT)) << "the essential bus readout is not shown over its bar's end";
    EXPECT_TRUE(dark(c, ESS_BAR_GAP)) << "the essential bus readout runs into its bar";
    EXPECT_TRUE(dark(c, ESS_CHT_GAP)) << "the cylinder label runs into the essential bus bar";
    EXPECT_FALSE(dark(c, OIL_PSI_TITLE)) << "the oil pressure bar's title is not shown";
  }, true);
}

// How many traffic diamonds an area shows: white blobs (8-connected) in a square box 10 to 30
// pixels a side, about half filled, each a solid run across its middle row and a point at its
// top and bottom, as a square turned by 45 degrees is. The own aircraft's outline, the texts,
// the ring marks and the runway labels, all white too, are none.
int diamonds(const capture& c, const scrn_rect& r) {
  std::vector<uint32_t> px = c.area(r);
  const auto white = [&](int x, int y) { return px[size_t(y) * r.w + x] == WHITE; };
  int n = 0;
  std::vector<std::pair<int, int>> todo, blob;
  for (int y0 = 0; y0 < r.h; ++y0)
    for (int x0 = 0; x0 < r.w; ++x0) {
      if (!white(x0, y0)) continue;
      int x_lo = x0, x_hi = x0, y_lo = y0, y_hi = y0;
      todo.assign(1, {x0, y0});
      blob.clear();
      px[size_t(y0) * r.w + x0] = 1;
      while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        blob.push_back({x, y});
        x_lo = std::min(x_lo, x), x_hi = std::max(x_hi, x), y_lo = std::min(y_lo, y), y_hi = std::max(y_hi, y);
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= r.w || ny >= r.h || !white(nx, ny)) continue;
            px[size_t(ny) * r.w + nx] = 1;   // taken
            todo.push_back({nx, ny});
          }
      }
      const int bw = x_hi - x_lo + 1, bh = y_hi - y_lo + 1;
      if (bw < 10 || bw > 30 || std::abs(bw - bh) > 1) continue;
      const double fill = double(blob.size()) / (bw * bh);
      int top = 0, bottom = 0, middle = 0;
      for (const auto& [x, y] : blob) {
        top += y == y_lo, bottom += y == y_hi;
        middle += y == y_lo + bh / 2;
      }
      if (fill > 0.4 && fill < 0.65 && middle * 10 >= bw * 8 && top * 10 <= bw * 3 && bottom * 10 <= bw * 3) ++n;
    }
  return n;
}

// The page window right of the engine strip, and on the lightning page its part below the mode
// and strike-rate boxes; TRAFFIC MAP's state and altitude mode boxes at the window's top left
// corner, with nothing drawn over them (the north arrow of the heading-up page stands below).
constexpr scrn_rect MAP_WND = {152, 57, 872, 685}, STRM_BELOW_BOXES = {152, 135, 872, 607};
constexpr scrn_rect TRFC_BOXES = {151, 56, 140, 62};
// The value row of the lightning page's strike-rate box on the screen.
constexpr scrn_rect RATE_VALUE = {900, 80, 90, 20};
scrn_rect in_page(const scrn_rect& r) { return {r.x - PAGE.x, r.y - PAGE.y, r.w, r.h}; }
// The storm's strike symbols by their age: cyan, then dark green.
constexpr uint32_t CYAN = 0x00FFFF, DARK_GREEN = 0x008000;
// The navigation map's MAP softkey and, on its level, TRAFFIC.
constexpr uint32_t SKEY_MAP_BIT = 16, SKEY_TRAFFIC_BIT = 0;

// The simulated traffic system and lightning sensor reach the pages as run.sh shows them. With a
// fix, MAP and TRAFFIC switch the navigation map's traffic overlay on: its two proximate targets
// within 2 NM are drawn as diamonds. TRAFFIC MAP, the next page, shows them too, with its boxes
// reading "OPERATING" and "NORMAL" as reviewed (the empty page of a unit without traffic has
// none). The
// lightning page, two pages on, shows the storm's strikes (none on the empty page) and counts
// them in its strike rate.
TEST(DemoTrainer, TheTrafficMapShowsTheSimulatedTrafficAndTheLightningPageTheStorm) {
  run_on_demo_unit([](CSimulatorWnd& w) {
    capture c;
    const std::vector<uint32_t> gs_none = ref_pixels("trainer_status_box", in_box(GS_CELL));
    ASSERT_FALSE(gs_none.empty());
    ASSERT_TRUE(poll_until([&] { return take_capture(&c) && c.area(GS_CELL) != gs_none; }, FIX_WAIT_MS))
        << "no fix";
    EXPECT_EQ(0, diamonds(c, MAP_WND)) << "targets with the traffic overlay off";
    host_test::press(w, SKEY_MAP_BIT, map_trainer::SKEY_HOLD_MS);
    const uint32_t at = tsk_ms_counter;
    EXPECT_TRUE(poll_until([&] { return tsk_ms_counter - at >= map_trainer::PAGE_UPDATE_MS + 500; }, PAGE_WAIT_MS));
    host_test::press(w, SKEY_TRAFFIC_BIT, map_trainer::SKEY_HOLD_MS);
    EXPECT_TRUE(poll_until([&] { return take_capture(&c) && diamonds(c, MAP_WND) >= 2; }, PAGE_WAIT_MS * 2))
        << "the navigation map's traffic overlay shows " << diamonds(c, MAP_WND) << " targets";
    host_test::write_host(std::filesystem::path(TRAINER_PICTURE_DIR) / "demo_trfc_map.bmp", c.bytes);

    ASSERT_TRUE(map_trainer::step(w, Qt::Key_Right, &c)) << "the inner knob did not change the page";
    map_trainer::expect_area("map_trfc_title", map_trainer::TITLE, &c);
    std::string cmp;
    EXPECT_TRUE(poll_until([&] {
      return take_capture(&c) && diamonds(c, MAP_WND) >= 2 &&
             area_is_ref(c, "demo_trfc_boxes", TRFC_BOXES, &cmp);
    }, PAGE_WAIT_MS * 2)) << "TRAFFIC MAP shows " << diamonds(c, MAP_WND) << " targets; " << cmp;
    host_test::write_host(std::filesystem::path(TRAINER_PICTURE_DIR) / "demo_trfc_page.bmp", c.bytes);

    for (int i = 0; i < 2; ++i)
      ASSERT_TRUE(map_trainer::step(w, Qt::Key_Right, &c)) << "the inner knob did not change the page";
    map_trainer::expect_area("map_strm_title", map_trainer::TITLE, &c);
    ASSERT_EQ(0u, pixels_of(ref_pixels("map_strm_page", {0, 79, 815, 583}), CYAN)) << "the empty page's strikes";
    const auto strikes = [&] {
      const std::vector<uint32_t> px = c.area(STRM_BELOW_BOXES);
      return pixels_of(px, CYAN) + pixels_of(px, DARK_GREEN);
    };
    EXPECT_TRUE(poll_until([&] { return take_capture(&c) && strikes() > 100; }, PAGE_WAIT_MS * 2))
        << "the lightning page shows no strikes";
    // Its strike rate counts them: the rate box's value row no longer reads the empty page's "0".
    const std::vector<uint32_t> rate_zero = ref_pixels("map_strm_page", in_page(RATE_VALUE));
    ASSERT_FALSE(rate_zero.empty());
    EXPECT_TRUE(poll_until([&] { return take_capture(&c) && c.area(RATE_VALUE) != rate_zero; }, PAGE_WAIT_MS * 2))
        << "the strike rate stays 0";
    host_test::write_host(std::filesystem::path(TRAINER_PICTURE_DIR) / "demo_strm_page.bmp", c.bytes);
  }, true);
}

}  // namespace
