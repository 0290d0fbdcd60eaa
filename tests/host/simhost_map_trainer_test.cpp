// The map page group on the running trainer: the demo unit as run.sh sets it up (multi-function
// display 1 with the demo data card), powered up on the offscreen host. After ENT on the power-up
// page the multi-function display shows the group's first page, NAVIGATION MAP; the FMS inner
// knob steps it through the group's other pages (TRAFFIC MAP, WEATHER RADAR, the lightning page,
// WEATHER DATA LINK, TERRAIN PROXIMITY) and back; SHW CHRT, inert without charts, leaves the
// navigation map as it is. Without a position fix, a traffic system, a
// radar, a lightning sensor or a data-link receiver, the pages show their empty forms. Each page
// is captured from the kernel's screen capture and compared with its reviewed reference picture
// (ImageMagick, no pixel differing): its title in the status box, its page area and its softkeys. The first
// softkey, ENGINE, opens the ENGINE page over the whole window and brings the map back. The range
// knob steps the navigation map out to its largest range, each step showing the basemap's land,
// sea and features to the window's edges. The unit stays quiet meanwhile: no fault line, no
// record for the error log.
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

using host_test::capture;
using host_test::poll_until;
using host_test::scrn_rect;
using host_test::take_capture;

const bool g_dummy_audio = setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;
const auto* g_env = ::testing::AddGlobalTestEnvironment(new host_test::Env(1920, 1200));

using map_trainer::BAR;
using map_trainer::DRAW_WAIT_MS;
using map_trainer::expect_page;
using map_trainer::MFD_WND;
using map_trainer::PAGE_WAIT_MS;
using map_trainer::run_on_demo_unit;
using map_trainer::SKEY_1_BIT;
using map_trainer::SKEY_HOLD_MS;
using map_trainer::step;
using map_trainer::TITLE;
using map_trainer::TURNS;

// The eleventh softkey of the bar (SHW CHRT on the navigation map).
constexpr uint32_t SKEY_11_BIT = 18;

// The group's pages in the order of the inner knob, as the demo unit shows them.
const char* const MAP_PAGES[] = {"nav_map", "map_trfc", "map_wx_rdr", "map_strm", "map_dl_wx", "map_terr"};
constexpr int MAP_PAGE_CNT = sizeof MAP_PAGES / sizeof MAP_PAGES[0];

}  // namespace

TEST(MapTrainer, TheInnerKnobStepsThroughTheMapPagesAndBack) {
  if (!have_tool("convert") || !have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  run_on_demo_unit([](CSimulatorWnd& w) {
    capture c;
    std::vector<std::vector<uint32_t>> titles;
    for (int i = 0; i < MAP_PAGE_CNT; ++i) {
      SCOPED_TRACE(MAP_PAGES[i]);
      if (i > 0) {
        ASSERT_TRUE(step(w, Qt::Key_Right, &c)) << "the inner knob did not change the page";
      }
      expect_page(MAP_PAGES[i], &c);
      titles.push_back(c.area(TITLE));
      if (i == 0) {
        // SHW CHRT, the eleventh softkey, is inert on a unit without charts: a press leaves the
        // navigation map as it was, through two of its updates.
        host_test::press(w, SKEY_11_BIT, SKEY_HOLD_MS);
        EXPECT_TRUE(host_test::kernel_time_passes(2 * map_trainer::PAGE_UPDATE_MS, PAGE_WAIT_MS));
        ASSERT_TRUE(take_capture(&c));
        EXPECT_EQ(c.area(TITLE), titles[0]) << "SHW CHRT changed the page";
        expect_page(MAP_PAGES[0], &c);
      }
    }
    // Back, page by page, each page's title again, to the first page.
    for (int i = MAP_PAGE_CNT - 2; i >= 0; --i) {
      SCOPED_TRACE(MAP_PAGES[i]);
      ASSERT_TRUE(step(w, Qt::Key_Left, &c)) << "the inner knob did not change the page";
      EXPECT_TRUE(poll_until([&] { return take_capture(&c) && c.area(TITLE) == titles[i]; }, PAGE_WAIT_MS));
    }
  });
}

// The demo unit's first softkey, ENGINE, opens the ENGINE page over the whole window: the unit is
// configured for no airframe, so the page shows its configuration invalid, and the engine menu's
// ENGINE key brings the navigation map back.
TEST(MapTrainer, TheEngineKeyOpensTheEnginePageAndItsEngineKeyBringsTheMapBack) {
  if (!have_tool("convert") || !have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  run_on_demo_unit([](CSimulatorWnd& w) {
    capture c;
    expect_page("nav_map", &c);
    const std::vector<uint32_t> map_title = c.area(TITLE);
    // The ENGINE page has a title of its own; a press a busy kernel missed is made again.
    const bool opened = host_test::press_until(
        w, SKEY_1_BIT, [&] { return take_capture(&c) && c.area(TITLE) != map_title; }, TURNS, PAGE_WAIT_MS, SKEY_HOLD_MS);
    ASSERT_TRUE(opened) << "softkey 1 did not change the page";
    const struct {
      const char* name;
      scrn_rect r;
    } parts[] = {{"engn_invld_page", MFD_WND}, {"engn_invld_skeys", BAR}};
    for (const auto& p : parts) {
      std::string cmp;
      EXPECT_TRUE(poll_until([&] { return take_capture(&c) && host_test::area_is_ref(c, p.name, p.r, &cmp); },
                             DRAW_WAIT_MS))
          << p.name << ": " << cmp;
    }
    EXPECT_TRUE(host_test::press_until(
        w, SKEY_1_BIT, [&] { return take_capture(&c) && c.area(TITLE) == map_title; }, TURNS, PAGE_WAIT_MS, SKEY_HOLD_MS))
        << "the navigation map did not come back";
  });
}

// The range knob from the default 5 NM out to the largest range, 2000 NM (range index 28), step
// by step: once the range box shows the step and the picture has settled, the map window shows
// the basemap's land and its features at every step, never one field of water, and no straight
// edge between land and water where the basemap's data would end (a coastline is never straight
// for SHORE_STRAIGHT_MAX pixels along a row or a column); at the two largest ranges, whose views
// reach the Gulf of Mexico and the Atlantic, the basemap's sea as well. A map task slowed down by
// a loaded machine is given DRAW_WAIT_MS to show it.
constexpr int STEPS_TO_LARGEST = 28 - 12, SHORE_STRAIGHT_MAX = 60;
constexpr size_t FEATURES_MIN = 50;
TEST(MapTrainer, EveryRangeOutToTheLargestShowsTheBasemapsLandAndSea) {
  run_on_demo_unit([](CSimulatorWnd& w) {
    capture c;
    expect_page("nav_map", &c);
    const size_t all = static_cast<size_t>(map_trainer::PAGE.w) * map_trainer::PAGE.h;
    for (int i = 1; i <= STEPS_TO_LARGEST; ++i) {
      SCOPED_TRACE("range index " + std::to_string(12 + i));
      ASSERT_TRUE(map_trainer::range_out(w, &c)) << "the range knob did not step";
      const bool wide = i > STEPS_TO_LARGEST - 2;
      auto shows_the_basemap = [&](const map_trainer::map_look& m) {
        return m.land > all / 5 && m.features >= FEATURES_MIN && (!wide || m.water > all / 50) &&
               m.straight < SHORE_STRAIGHT_MAX;
      };
      map_trainer::map_look m =
          map_trainer::look_at_map(host_test::settled_area(&c, map_trainer::PAGE), map_trainer::PAGE);
      if (!shows_the_basemap(m))
        poll_until([&] {
          if (!take_capture(&c)) return false;
          m = map_trainer::look_at_map(c.area(map_trainer::PAGE), map_trainer::PAGE);
          return shows_the_basemap(m);
        }, DRAW_WAIT_MS);
      EXPECT_GT(m.land, all / 5) << "land";
      EXPECT_GE(m.features, FEATURES_MIN) << "features";
      if (wide) {
        EXPECT_GT(m.water, all / 50) << "sea";
      }
      EXPECT_LT(m.straight, SHORE_STRAIGHT_MAX)
          << "a straight edge of water along a " << (m.along_column ? "column" : "row") << " from " << m.at_x << ","
          << m.at_y << " (in the map window)";
      if (::testing::Test::HasFailure())
        host_test::write_host(std::string(TRAINER_PICTURE_DIR) + "/nav_map_range_" + std::to_string(12 + i) + "_screen.bmp",
                              c.bytes);
    }
  });
}
