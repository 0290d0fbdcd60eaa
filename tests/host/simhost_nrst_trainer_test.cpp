// The nearest page group on the running trainer: the demo unit as run.sh sets it up (multi-function
// display 1 with the demo data card), powered up on the offscreen host in the normal mode, without
// a position fix. Each page of the group keeps its map window whole when a small popup over it
// (DIRECT TO, PAGE MENU) closes again.
#include <gtest/gtest.h>

#include <QTest>
#include <cstdlib>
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
using map_trainer::PAGE_UPDATE_MS;
using map_trainer::PAGE_WAIT_MS;
using map_trainer::TURNS;

const bool g_dummy_audio = setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;
const auto* g_env = ::testing::AddGlobalTestEnvironment(new host_test::Env(1920, 1200));

// The bezel keys MENU, DIRECT-TO and CLR.
constexpr uint32_t MENU_BIT = 37, DRCT_BIT = 51, CLR_BIT = 36;
// The inside of every nearest page's map window (588 x 686 at the page window's origin, 151, 56,
// within its frame) and the demo airport's runway under its centre, in the area's coordinates:
// its dashes may show in another phase when the map is drawn again.
constexpr scrn_rect MAP_WND = {153, 58, 584, 682};
const map_trainer::dash_box RUNWAY = {{280, 230, 30, 225}, {0x000000, 0xFFFFFF}};

// The group's pages in the inner knob's order from NEAREST AIRPORTS, and whether MENU opens a
// PAGE MENU on them.
const struct {
  const char* name;
  bool menu;
} PAGES[] = {{"NEAREST AIRPORTS", true}, {"NEAREST INTERSECTIONS", false}, {"NEAREST NDB", false},
             {"NEAREST VOR", true},      {"NEAREST USER WPTS", false},     {"NEAREST FREQUENCIES", true},
             {"NEAREST AIRSPACES", true}};

}  // namespace

// On each page of the group a small popup over the map window (DIRECT TO, and PAGE MENU where the
// page has one) is opened and closed with CLR: the page draws its background again, which clears
// the map window, and the map shows again whole, as it was before the popup (but for the phase of
// the runway's dashes).
TEST(NrstTrainer, EachPagesMapIsWholeAgainOnceASmallPopupOverItHasClosed) {
  if (!have_tool("convert")) GTEST_SKIP() << "ImageMagick is needed";
  map_trainer::run_on_demo_unit([](CSimulatorWnd& w) {
    capture c;
    // The outer knob through the waypoint and auxiliary groups to the nearest group.
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(map_trainer::step(w, Qt::Key_Down, &c)) << "the outer knob did not change the page";
    }
    for (size_t i = 0; i < std::size(PAGES); ++i) {
      SCOPED_TRACE(PAGES[i].name);
      if (i > 0) {
        ASSERT_TRUE(map_trainer::step(w, Qt::Key_Right, &c)) << "the inner knob did not change the page";
      }
      const std::vector<uint32_t> map = host_test::settled_area(&c, MAP_WND);
      std::string cmp;
      auto map_whole = [&] { return map_trainer::area_is_but_dash_phase(c, map, MAP_WND, {RUNWAY}, &cmp); };
      for (uint32_t bit : {DRCT_BIT, MENU_BIT}) {
        if (bit == MENU_BIT && !PAGES[i].menu) continue;
        const char* pop = bit == MENU_BIT ? "PAGE MENU" : "DIRECT TO";
        SCOPED_TRACE(pop);
        auto pop_shown = [&] { return take_capture(&c) && !map_whole(); };
        ASSERT_TRUE(host_test::press_until(w, bit, pop_shown, TURNS, PAGE_WAIT_MS)) << "the popup did not show";
        ASSERT_TRUE(host_test::kernel_time_passes(PAGE_UPDATE_MS, PAGE_WAIT_MS));
        ASSERT_TRUE(take_capture(&c));
        const std::vector<uint32_t> shown = c.area(MAP_WND);
        ASSERT_TRUE(host_test::press_until(w, CLR_BIT, [&] { return take_capture(&c) && c.area(MAP_WND) != shown; },
                                           TURNS, PAGE_WAIT_MS))
            << "the popup did not close";
        EXPECT_TRUE(poll_until([&] { return take_capture(&c) && map_whole(); }, map_trainer::DRAW_WAIT_MS))
            << "the map window is not whole once the popup has gone: " << cmp;
        if (HasFailure()) {
          const std::string name = "nrst_map_" + std::to_string(i) + "_closed_screen.bmp";
          host_test::write_host(fs::path(TRAINER_PICTURE_DIR) / name, c.bytes);
          return;
        }
      }
    }
  });
}
