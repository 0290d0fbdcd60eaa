// Pages of the unit that run.sh starts, on the offscreen host: the demo unit (multi-function
// display 1 with the demo data card). With TOPO on, the navigation map fills its window down to
// the softkeys beside the engine strip: the demo airframe has no engine display thumbnail, so the
// strip has no tab over the map's lower left corner, whatever the barometric setting (its
// reviewed reference in the normal mode, where the map stands still; in demo mode, flying, the
// corner shows the map's ground, not a black block). In configuration mode SYSTEM STATUS names the
// demo card's basemap whole inside its DATA box (its reviewed reference). The unit stays quiet
// meanwhile: no fault line, no record for the error log.
#include <gtest/gtest.h>

#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "CSimulatorWnd.h"
#include "host_map_trainer.h"
#include "host_trainer.h"

// The font library keeps its caches until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __asan_default_options() { return "detect_odr_violation=1"; }

namespace {

namespace fs = std::filesystem;
using host_test::capture;
using host_test::poll_until;
using host_test::scrn_rect;
using host_test::take_capture;
using map_trainer::DRAW_WAIT_MS;
using map_trainer::PAGE_WAIT_MS;
using map_trainer::run_on_demo_unit;

const bool g_dummy_audio = setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;
const auto* g_env = ::testing::AddGlobalTestEnvironment(new host_test::Env(1920, 1200));

// The navigation map's MAP softkey, and on its level TOPO (both the third key).
constexpr uint32_t SKEY_MAP_BIT = 16, SKEY_TOPO_BIT = 16;
constexpr int SKEY_HOLD_MS = 300, TRIES = 3;
// Where the engine strip's tab would stand (58 x 218 at its lower right, beside CHT and EGT),
// and the map's lower left corner around it: the strip's foot, the tab's place and the map right
// of it, down to the softkeys.
constexpr scrn_rect TAB = {151, 524, 58, 218}, CORNER = {100, 460, 260, 282};
// Black, the colour of the engine window where its 151-pixel page draws nothing.
constexpr uint32_t BLACK = 0x000000;
// A few black pixels of a map feature are no block.
constexpr size_t BLACK_MAX = 100;

size_t black_in(const capture& c, const scrn_rect& r) {
  size_t n = 0;
  for (uint32_t px : c.area(r)) n += (px & 0xFFFFFF) == BLACK;
  return n;
}

// MAP, then TOPO: the softkey bar changes at each press (a press a busy kernel missed is made again).
void topo_on(CSimulatorWnd& w, capture* c) {
  for (uint32_t bit : {SKEY_MAP_BIT, SKEY_TOPO_BIT}) {
    ASSERT_TRUE(take_capture(c));
    const std::vector<uint32_t> bar = c->area(map_trainer::BAR);
    ASSERT_TRUE(host_test::press_until(
        w, bit, [&] { return take_capture(c) && c->area(map_trainer::BAR) != bar; }, TRIES, PAGE_WAIT_MS,
        SKEY_HOLD_MS))
        << "softkey bit " << bit << " did not change the bar";
  }
}

}  // namespace

// In the normal mode (no position, the map standing still at the home field) TOPO colours the
// map's ground, and the corner beside the strip's foot shows it to the softkeys, as reviewed;
// before, the strip's tab stood there black while the barometric setting was off the standard.
TEST(RunUnitTrainer, WithTopoOnTheMapShowsBesideTheEngineStripsFoot) {
  if (!have_tool("convert")) GTEST_SKIP() << "ImageMagick is needed";
  run_on_demo_unit([](CSimulatorWnd& w) {
    capture c;
    topo_on(w, &c);
    EXPECT_TRUE(poll_until([&] { return take_capture(&c) && black_in(c, TAB) < BLACK_MAX; }, DRAW_WAIT_MS))
        << black_in(c, TAB) << " black pixels where the strip's tab stood";
    map_trainer::expect_area("nav_map_topo_corner", CORNER, &c);
  });
}

// In demo mode, as run.sh starts the trainer, flying with a fix: the same corner shows the map.
TEST(RunUnitTrainer, InDemoModeWithTopoOnNoBlockStandsOverTheMapsCorner) {
  if (!have_tool("convert")) GTEST_SKIP() << "ImageMagick is needed";
  run_on_demo_unit([](CSimulatorWnd& w) {
    capture c;
    topo_on(w, &c);
    EXPECT_TRUE(poll_until([&] { return take_capture(&c) && black_in(c, TAB) < BLACK_MAX; }, DRAW_WAIT_MS))
        << black_in(c, TAB) << " black pixels where the strip's tab stood";
    // Some seconds of flight later the corner still shows the map.
    EXPECT_TRUE(host_test::kernel_time_passes(5000, PAGE_WAIT_MS * 4));
    ASSERT_TRUE(take_capture(&c));
    EXPECT_LT(black_in(c, TAB), BLACK_MAX);
    if (::testing::Test::HasFailure())
      host_test::write_host(fs::path(TRAINER_PICTURE_DIR) / "run_unit_topo_demo.bmp", c.bytes);
  }, true);
}

// Configuration mode on the same unit: SYSTEM STATUS with this display selected (the first row of
// its list) shows its database rows; the demo card's basemap, "DEMO DATA - NOT FOR NAVIGATION
// BASEMAP 1.00", stands whole inside the DATA box (the row and the box's right edge as reviewed),
// where in the value font it ran 4 pixels past the edge.
TEST(RunUnitTrainer, SystemStatusNamesTheDemoBasemapWholeInsideItsBox) {
  if (!have_tool("convert")) GTEST_SKIP() << "ImageMagick is needed";
  map_trainer::set_up_demo_unit();
  if (::testing::Test::HasFatalFailure()) return;
  testing::internal::CaptureStderr();
  CSimulatorWnd w({"simhost"}, true);
  w.show();
  const uint32_t reports = hwm_err_rpt_count();
  [&] {
    ASSERT_EQ(host_test::power_up_in_configuration_mode(w, map_trainer::START_MS), "");
    // The BASEMAP DB VERSION row from its label's end to the screen's right edge.
    constexpr scrn_rect BASEMAP_ROW = {505, 536, 519, 24};
    capture c;
    map_trainer::expect_area("cfg_sys_sts_basemap", BASEMAP_ROW, &c);
  }();
  const uint32_t reports_after = hwm_err_rpt_count();
  w.close();
  EXPECT_EQ(TSK_sch_running, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(host_test::fault_lines(err), "");
  EXPECT_EQ(reports_after, reports) << "records handed to the error log";
  if (::testing::Test::HasFailure()) std::fprintf(stdout, "error output of the run:\n%s\n", err.c_str());
}
