// The map page group on the running trainer: the demo unit as it comes from the factory
// (configured for no airframe and no traffic system, as multi-function display 1 with the demo
// data card), powered up on the offscreen host. After ENT on the power-up
// page the multi-function display shows the group's first page, NAVIGATION MAP; the FMS inner
// knob steps it through the group's other pages (TRAFFIC MAP, WEATHER RADAR, the lightning page,
// WEATHER DATA LINK, TERRAIN PROXIMITY) and back; SHW CHRT, inert without charts, leaves the
// navigation map as it is. Without a position fix, a traffic system, a
// radar, a lightning sensor or a data-link receiver, the pages show their empty forms. Each page
// is captured from the kernel's screen capture and compared with its reviewed reference picture
// (ImageMagick, no pixel differing): its title in the status box, its page area and its softkeys. The first
// softkey, ENGINE, opens the ENGINE page over the whole window and brings the map back; the map
// is then as it was, its softkeys too, and so after CHKLIST and back. The small popups draw only
// themselves, and the map is whole on the first screen without them. The range knob steps the
// navigation map out to its largest range, each step showing the basemap's land, sea and features
// to the window's edges. At the demo airport the navigation map names the river north of it
// along its line. The unit stays quiet meanwhile: no fault line, no record for the error log.
#include <gtest/gtest.h>

#include <QTest>
#include <cstdio>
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

using host_test::capture;
using host_test::poll_until;
using host_test::scrn_rect;
using host_test::take_capture;
namespace fs = std::filesystem;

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

// The eleventh and twelfth softkeys of the bar (SHW CHRT and CHKLIST on the navigation map).
constexpr uint32_t SKEY_11_BIT = 18, SKEY_12_BIT = 26;
// The bezel keys MENU, DIRECT-TO, ENT and CLR.
constexpr uint32_t MENU_BIT = 37, DRCT_BIT = 51, ENT_BIT = 53, CLR_BIT = 36;
// The navigation map's PAGE MENU popup (three items), and a small popup of a title row over the
// middle of the page window (DIRECT TO without a waypoint, MAP SETUP).
constexpr scrn_rect NAV_MENU = {364, 227, 296, 88}, SMALL_POP = {364, 379, 296, 40};
// The demo airport's runway under the navigation map's centre, in the page window's coordinates:
// its dashes may show in another phase when the map is drawn again.
const map_trainer::dash_box RUNWAY = {{564, 236, 40, 215}, {0x000000, 0xFFFFFF, 0xFFFF00}};

// The Kansas River's name on the navigation map at the demo airport, and the river's blue.
constexpr scrn_rect RIVER_NAME = {265, 120, 160, 70};
constexpr uint32_t RIVER_BLUE = 0x0000FF;

// The group's pages in the order of the inner knob, as the demo unit shows them.
const char* const MAP_PAGES[] = {"nav_map", "map_trfc", "map_wx_rdr", "map_strm", "map_dl_wx", "map_terr"};
constexpr int MAP_PAGE_CNT = sizeof MAP_PAGES / sizeof MAP_PAGES[0];

// Where the capture's area first differs from the pixels it had, as text; empty when it does not.
std::string first_difference(const capture& c, const scrn_rect& r, const std::vector<uint32_t>& had) {
  const std::vector<uint32_t> now = c.area(r);
  for (size_t i = 0; i < now.size() && i < had.size(); ++i) {
    if (now[i] == had[i]) continue;
    char at[96];
    std::snprintf(at, sizeof at, "pixel %d,%d is %06X, was %06X; ", r.x + static_cast<int>(i % r.w),
                  r.y + static_cast<int>(i / r.w), now[i], had[i]);
    return at;
  }
  return "";
}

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

// The navigation map at the demo airport's position (the stored position, 39 N 95 W, at 5 NM)
// names the Kansas River north of the airport along its line: the name's part of the screen
// equals its reviewed reference, and its blue strokes rise to the right as the river does.
TEST(MapTrainer, TheNavigationMapAtTheDemoAirportNamesTheRiverAlongItsLine) {
  if (!have_tool("convert") || !have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  run_on_demo_unit([](CSimulatorWnd&) {
    capture c;
    std::string cmp;
    EXPECT_TRUE(poll_until(
        [&] { return take_capture(&c) && host_test::area_is_ref(c, "nav_map_river_name", RIVER_NAME, &cmp, false); },
        DRAW_WAIT_MS))
        << cmp;
    // The least-squares slope of the name's blue pixels (y down): rising to the right, by about
    // the river's 8 degrees there.
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int y = RIVER_NAME.y; y < RIVER_NAME.y + RIVER_NAME.h; ++y)
      for (int x = RIVER_NAME.x; x < RIVER_NAME.x + RIVER_NAME.w; ++x)
        if (c.rgb(x, y) == RIVER_BLUE) n += 1, sx += x, sy += y, sxx += double(x) * x, sxy += double(x) * y;
    ASSERT_GT(n, 100) << "the river's name and line";
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    EXPECT_LT(slope, -0.05);
    EXPECT_GT(slope, -0.3);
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

// ENGINE and ENGINE again, and CHKLIST and CHKLIST again, leave the navigation map as it was
// before: the whole page window (the engine page's strip at its left included, where the map
// draws nothing) and its softkeys ENGINE, MAP, DCLTR, SHW CHRT and CHKLIST.
TEST(MapTrainer, TheEngineAndChecklistPagesLeaveTheMapAsItWasWhenTheyClose) {
  run_on_demo_unit([](CSimulatorWnd& w) {
    capture c;
    expect_page("nav_map", &c);
    const std::vector<uint32_t> map_title = c.area(TITLE), map_wnd = host_test::settled_area(&c, MFD_WND),
                                map_bar = c.area(BAR);
    auto map_title_shown = [&] { return take_capture(&c) && c.area(TITLE) == map_title; };
    std::string cmp;
    auto map_as_before = [&] {
      return take_capture(&c) && map_trainer::area_is_but_dash_phase(c, map_wnd, MFD_WND, {RUNWAY}, &cmp) &&
             c.area(BAR) == map_bar;
    };
    for (const uint32_t bit : {SKEY_1_BIT, SKEY_12_BIT}) {
      SCOPED_TRACE(bit == SKEY_1_BIT ? "ENGINE" : "CHKLIST");
      // The page opened covers the map's window; its first softkey draws in the bar. A press a
      // busy kernel missed is made again.
      ASSERT_TRUE(host_test::press_until(
          w, bit, [&] { return take_capture(&c) && c.area(MFD_WND) != map_wnd; }, TURNS, PAGE_WAIT_MS, SKEY_HOLD_MS))
          << "the softkey did not open its page";
      ASSERT_TRUE(host_test::kernel_time_passes(2 * map_trainer::PAGE_UPDATE_MS, PAGE_WAIT_MS));
      ASSERT_TRUE(host_test::press_until(w, bit, map_title_shown, TURNS, PAGE_WAIT_MS, SKEY_HOLD_MS))
          << "the navigation map did not come back";
      EXPECT_TRUE(poll_until(map_as_before, DRAW_WAIT_MS))
          << "the map page is not as it was: " << cmp << "; " << first_difference(c, BAR, map_bar);
      if (HasFailure()) {
        host_test::write_host(fs::path(TRAINER_PICTURE_DIR) / "map_after_page_screen.bmp", c.bytes);
        return;
      }
    }
  });
}

// The small popups over the navigation map, DIRECT TO (without a waypoint to offer) and MAP
// SETUP, each opened after PAGE MENU has been shown and closed: each shows its reviewed picture,
// with nothing in it of the page menu drawn before in the same memory, and the first screen
// without the popup shows the map page whole, as it was before the popup.
TEST(MapTrainer, ThePopupsDrawOnlyThemselvesAndTheMapIsWholeWhenTheyClose) {
  if (!have_tool("convert") || !have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  run_on_demo_unit([](CSimulatorWnd& w) {
    capture c;
    expect_page("nav_map", &c);
    const std::vector<uint32_t> map_wnd = host_test::settled_area(&c, MFD_WND), no_menu = c.area(NAV_MENU),
                                no_pop = c.area(SMALL_POP);
    std::string cmp;
    auto map_whole = [&] { return map_trainer::area_is_but_dash_phase(c, map_wnd, MFD_WND, {RUNWAY}, &cmp); };
    auto menu_shown = [&] { return take_capture(&c) && c.area(NAV_MENU) != no_menu; };
    auto pop_shown = [&] { return take_capture(&c) && c.area(SMALL_POP) != no_pop; };
    auto open_menu = [&] {
      ASSERT_TRUE(host_test::press_until(w, MENU_BIT, menu_shown, TURNS, PAGE_WAIT_MS)) << "PAGE MENU did not show";
      ASSERT_TRUE(host_test::kernel_time_passes(map_trainer::PAGE_UPDATE_MS, PAGE_WAIT_MS));
    };
    const struct {
      const char* name;
      bool from_menu;   // the popup is PAGE MENU's first item, chosen with ENT; else DIRECT-TO opens it
    } pops[] = {{"nav_map_dto_pop", false}, {"nav_map_setup_pop", true}};
    for (const auto& pop : pops) {
      SCOPED_TRACE(pop.name);
      // PAGE MENU first, with its highlight bar, closed by CLR.
      open_menu();
      if (HasFatalFailure()) return;
      ASSERT_TRUE(host_test::press_until(w, CLR_BIT, [&] { return take_capture(&c) && c.area(NAV_MENU) == no_menu; },
                                         TURNS, PAGE_WAIT_MS))
          << "PAGE MENU did not close";
      EXPECT_TRUE(poll_until([&] { return take_capture(&c) && map_whole(); }, DRAW_WAIT_MS))
          << "the map page is not whole once PAGE MENU has gone: " << cmp;
      ASSERT_TRUE(host_test::kernel_time_passes(map_trainer::PAGE_UPDATE_MS, PAGE_WAIT_MS));
      if (pop.from_menu) {
        open_menu();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(host_test::press_until(w, ENT_BIT, pop_shown, TURNS, PAGE_WAIT_MS)) << "the popup did not show";
      } else {
        ASSERT_TRUE(host_test::press_until(w, DRCT_BIT, pop_shown, TURNS, PAGE_WAIT_MS)) << "the popup did not show";
      }
      map_trainer::expect_area(pop.name, SMALL_POP, &c);
      ASSERT_TRUE(host_test::kernel_time_passes(map_trainer::PAGE_UPDATE_MS, PAGE_WAIT_MS));
      ASSERT_TRUE(take_capture(&c));
      const std::vector<uint32_t> pop_area = c.area(SMALL_POP);
      // The first capture in which the popup has gone shows the map page whole.
      ASSERT_TRUE(host_test::press_until(w, CLR_BIT, [&] { return take_capture(&c) && c.area(SMALL_POP) != pop_area; },
                                         TURNS, PAGE_WAIT_MS))
          << "the popup did not close";
      EXPECT_TRUE(map_whole()) << "the map page is not whole once the popup has gone: " << cmp;
      if (HasFailure()) {
        host_test::write_host(fs::path(TRAINER_PICTURE_DIR) / (std::string(pop.name) + "_closed_screen.bmp"), c.bytes);
        return;
      }
    }
  });
}

// MENU on each page of the group opens its PAGE MENU with the first item under the cursor bar
// (which blinks off once a second while no key is pressed), and CLR takes it away. WEATHER RADAR,
// with no radar on this unit, has every item hidden: MENU opens nothing there, and the inner knob
// still steps on to the next page.
TEST(MapTrainer, EachMapPagesMenuOpensWithItsFirstItemUnderTheCursorBar) {
  constexpr int ROW_TOP = 8, ROW_H = 24;   // the menu's margin and row pitch
  const scrn_rect first_row = {NAV_MENU.x, NAV_MENU.y + ROW_TOP, NAV_MENU.w, ROW_H},
                  second_row = {NAV_MENU.x, NAV_MENU.y + ROW_TOP + ROW_H, NAV_MENU.w, ROW_H};
  constexpr uint32_t CYAN = 0x00FFFF;
  constexpr size_t BAR_MIN = 2000, TEXT_MAX = 1000;   // a lit bar's cyan pixels; a row's text has fewer
  const auto cyan_in = [](const capture& c, const scrn_rect& r) {
    size_t n = 0;
    for (uint32_t px : c.area(r)) n += px == CYAN;
    return n;
  };
  run_on_demo_unit([&](CSimulatorWnd& w) {
    capture c;
    // The page's own cyan where the menu's first row comes (the data-link map has some there).
    size_t base = 0;
    const auto menu_shown = [&] { return take_capture(&c) && cyan_in(c, first_row) > base + 100; };
    for (int i = 0; i < MAP_PAGE_CNT; ++i) {
      SCOPED_TRACE(MAP_PAGES[i]);
      if (i > 0) {
        ASSERT_TRUE(step(w, Qt::Key_Right, &c)) << "the inner knob did not change the page";
      }
      ASSERT_TRUE(host_test::kernel_time_passes(map_trainer::PAGE_UPDATE_MS, PAGE_WAIT_MS));
      ASSERT_TRUE(take_capture(&c));
      base = cyan_in(c, first_row);
      if (std::string(MAP_PAGES[i]) == "map_wx_rdr") {
        host_test::press(w, MENU_BIT, SKEY_HOLD_MS);
        ASSERT_TRUE(host_test::kernel_time_passes(2 * map_trainer::PAGE_UPDATE_MS, PAGE_WAIT_MS));
        EXPECT_FALSE(menu_shown()) << "a menu with every item hidden";
        continue;   // the next step of the inner knob shows that nothing holds the knob
      }
      ASSERT_TRUE(host_test::press_until(w, MENU_BIT, menu_shown, TURNS, PAGE_WAIT_MS)) << "PAGE MENU did not show";
      size_t lit = 0, next = 0;
      EXPECT_TRUE(poll_until([&] {
        if (!take_capture(&c)) return false;
        lit = cyan_in(c, first_row), next = cyan_in(c, second_row);
        return lit >= BAR_MIN;
      }, PAGE_WAIT_MS)) << "no cursor bar on the first item: " << lit << " cyan pixels";
      EXPECT_LT(next, TEXT_MAX) << "the cursor bar on the second item";
      if (HasFailure())
        host_test::write_host(fs::path(TRAINER_PICTURE_DIR) / (std::string("menu_") + MAP_PAGES[i] + ".bmp"), c.bytes);
      // CLR closes it: the next step of the inner knob (which a popup would hold) shows it gone.
      host_test::press(w, CLR_BIT, SKEY_HOLD_MS);
      ASSERT_TRUE(host_test::kernel_time_passes(2 * map_trainer::PAGE_UPDATE_MS, PAGE_WAIT_MS));
    }
    ASSERT_TRUE(step(w, Qt::Key_Left, &c)) << "the last page's menu did not close";
  });
}
