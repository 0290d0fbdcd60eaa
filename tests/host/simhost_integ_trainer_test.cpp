// The demo unit wired with its integrated units on the running trainer, as run.sh sets a unit up
// (multi-function display 1 with the demo data card) in the normal mode: its traffic system is
// installed as the demo unit's, and none is on the bus.
#include <gtest/gtest.h>

#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "CSimulatorWnd.h"
#include "host_map_trainer.h"
#include "host_trainer.h"

// The font library keeps its caches until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __asan_default_options() { return "detect_odr_violation=1"; }

namespace {

using host_test::capture;
using host_test::scrn_rect;

const bool g_dummy_audio = setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;
const auto* g_env = ::testing::AddGlobalTestEnvironment(new host_test::Env(1920, 1200));

// The middle of TRAFFIC MAP's view, where the state text stands under the own aircraft.
constexpr scrn_rect TRFC_MIDDLE = {487, 376, 200, 50};

// ENGINE's full page (the demo airframe's): the glyph rows of its range readout before "NM" and
// of its economy readout's first digits (the invalid economy's shorter "NMPG" begins right of
// them), above the line on which an invalid readout's underscores stand.
constexpr scrn_rect RANGE_DIGITS = {860, 595, 70, 16}, ECON_DIGITS = {860, 621, 45, 16};
constexpr uint32_t SKEY_1_BIT = 0, WHITE = 0xFFFFFF;
constexpr int PAGE_WAIT_MS = 30000, FLOW_WAIT_MS = 120000;

// Digits are taller than the row or two of an invalid readout's underscores.
constexpr int DIGIT_ROWS_MIN = 8;

// A fuel box's readout shows a value: white digits, not the underscores of an invalid one.
bool value_shown(const capture& c, const scrn_rect& r) {
  const std::vector<uint32_t> px = c.area(r);
  int rows = 0;
  for (int y = 0; y < r.h; ++y)
    rows += std::any_of(px.begin() + y * r.w, px.begin() + (y + 1) * r.w, [](uint32_t p) { return p == WHITE; });
  return rows >= DIGIT_ROWS_MIN;
}

}  // namespace

// TRAFFIC MAP, one inner-knob step from NAVIGATION MAP, shows the state of an installed traffic
// system that sends nothing: "FAIL" and "UNRESTRICTED" in its state boxes, as on the demo unit,
// and "NO DATA" under the own aircraft.
TEST(IntegTrainer, TheTrafficMapShowsTheStateOfTheSilentTrafficSystem) {
  if (!have_tool("convert") || !have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  map_trainer::run_on_demo_unit([](CSimulatorWnd& w) {
    capture c;
    ASSERT_TRUE(map_trainer::step(w, Qt::Key_Right, &c)) << "the inner knob did not change the page";
    map_trainer::expect_area("map_trfc_title", map_trainer::TITLE, &c);
    map_trainer::expect_area("map_trfc_top", host_test::PAGE_TOP, &c);
    map_trainer::expect_area("map_trfc_no_data", TRFC_MIDDLE, &c);
  });
}

// In demo mode the unit's engine/airframe unit feeds its fuel flow and tanks as the demo unit's
// does: ENGINE's page reckons the range and the economy from them (without the fuel installation
// both stayed invalid).
TEST(IntegTrainer, TheEnginePageReckonsTheRangeAndTheEconomyInFlight) {
  map_trainer::run_on_demo_unit([](CSimulatorWnd& w) {
    capture c;
    ASSERT_TRUE(host_test::take_capture(&c));
    const std::vector<uint32_t> before = c.area(map_trainer::PAGE);
    EXPECT_TRUE(host_test::press_until(
        w, SKEY_1_BIT, [&] { return host_test::take_capture(&c) && c.area(map_trainer::PAGE) != before; }, 3,
        PAGE_WAIT_MS))
        << "ENGINE did not open the engine page";
    EXPECT_TRUE(host_test::poll_until(
        [&] { return host_test::take_capture(&c) && value_shown(c, RANGE_DIGITS) && value_shown(c, ECON_DIGITS); },
        FLOW_WAIT_MS))
        << "the range or the economy is not shown";
    host_test::write_host(std::filesystem::path(TRAINER_PICTURE_DIR) / "integ_engine_page.bmp", c.bytes);
  }, true);
}
