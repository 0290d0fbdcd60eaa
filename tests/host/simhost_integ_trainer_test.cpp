// The demo unit wired with its integrated units on the running trainer, as run.sh sets a unit up
// (multi-function display 1 with the demo data card) in the normal mode: its traffic system is
// installed as the demo unit's, and none is on the bus.
#include <gtest/gtest.h>

#include <QTest>
#include <cstdlib>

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
