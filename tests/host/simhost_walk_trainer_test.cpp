// The ways back on the running trainer: the demo unit as run.sh sets it up (multi-function
// display 1 with the demo data card), powered up on the offscreen host to NAVIGATION MAP. FPL
// opens ACTIVE FLIGHT PLAN with the standard softkeys (MAP brings up the map keys and BACK takes
// them away, as on the navigation map), and FPL again or CLR returns to the page before; the
// outer knob moves the page's cursor and leaves the way back as it was. The walk: from the first
// page of each of the four page groups (MAP, WPT, AUX, NRST), each bezel key and each softkey
// pressed in turn, and where it opened something, the way back the pages give (CLR, or the key
// again where it toggles a page) until the screen names the page before again; after a bezel
// key, with nothing over the page: its page area as it was, or, where the key left the picture
// changed, the inner knob still stepping from it to the next page of the group and back. A page
// is told by the status box's title row (group and page title) and the title band. On the
// intersection page, MENU and CLR leave the knobs stepping through the pages, and DRCT TO opens
// its framed window (against its reviewed reference) that CLR takes away. On WEATHER DATA LINK,
// "Weather Setup" opens DATA LINK SETUP with its help text inside the window. The unit stays quiet
// meanwhile: no fault line, no record for the error log. On TERRAIN PROXIMITY without a position
// "View Arc" draws the arc view against its reviewed reference, and "View 360°" the 360-degree
// picture again. On USER WPT INFORMATION "Create New User Waypoint" and CLR keep the map window
// drawn and leave the knobs stepping through the pages. In demo mode the NAV knob and swap key
// tune NAV1 to the frequency set as its standby, and on AIRPORT INFORMATION an airport spelled by
// the knobs shows its position with nothing of the one before.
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
using map_trainer::BAR;
using map_trainer::PAGE;
using map_trainer::PAGE_UPDATE_MS;
using map_trainer::PAGE_WAIT_MS;
using map_trainer::run_on_demo_unit;
using map_trainer::TITLE;

const bool g_dummy_audio = setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;
const auto* g_env = ::testing::AddGlobalTestEnvironment(new host_test::Env(1920, 1200));

// The status box's title row: the page group's name and the page's title.
constexpr scrn_rect STS_TITLE = {264, 28, 496, 28};
// The bezel keys FPL and CLR, the third softkey (MAP on a page with the standard keys) and the
// eleventh (BACK in the map keys' row).
constexpr uint32_t FPL_BIT = 59, CLR_BIT = 36, SKEY_MAP_BIT = 16, SKEY_BACK_BIT = 18;
// The bezel keys MENU and DRCT TO, and the screen area of the DIRECT TO window over a page of the
// waypoint group: its frame and what it holds.
constexpr uint32_t MENU_BIT = 37, DRCT_BIT = 51;
constexpr scrn_rect DRCT_WND = {364, 367, 296, 64};
// The foot of the DATA LINK SETUP window (728, 0, 296, 686 on the page, which starts at screen row
// 56), where its help text stands, and the bezel key ENT.
constexpr scrn_rect WX_SETUP_HELP = {728, 650, 296, 92};
constexpr uint32_t ENT_BIT = 53;
// How long a press is held, how long the kernel's clock runs on after it before the screen is
// judged (a page takes a key at its next message and draws at its next update), and how many
// presses a way back is given (a press a busy kernel's key scan missed is made again).
constexpr int HOLD_MS = 300, TRIES = 3;
constexpr uint32_t SETTLE_MS = PAGE_UPDATE_MS + 200;

// A key of the walk and whether its way back starts with the key again (a key that toggles a
// page or the cursor: FPL, the FMS knob press, a softkey that opens a page) rather than with CLR.
struct key {
  const char* name;
  uint32_t bit;
  bool again_first;
  bool bezel;
};
const key KEYS[] = {
    {"DRCT TO", 51, false, true}, {"MENU", 37, false, true},  {"FPL", 59, true, true},    {"PROC", 45, false, true},
    {"CLR", 36, false, true},     {"ENT", 53, false, true},   {"FMS press", 32, true, true},
    {"SOFT 1", 0, true, false},   {"SOFT 2", 8, true, false}, {"SOFT 3", 16, true, false}, {"SOFT 4", 24, true, false},
    {"SOFT 5", 1, true, false},   {"SOFT 6", 9, true, false}, {"SOFT 7", 17, true, false}, {"SOFT 8", 25, true, false},
    {"SOFT 9", 2, true, false},   {"SOFT 10", 10, true, false}, {"SOFT 11", 18, true, false},
    {"SOFT 12", 26, true, false}};

// What names the page on the screen: the status box's title row and the title band.
struct page_id {
  std::vector<uint32_t> sts, title;
  bool operator==(const page_id&) const = default;
};

page_id page_of(const capture& c) { return {c.area(STS_TITLE), c.area(TITLE)}; }

bool shows(const page_id& want, capture* c) { return take_capture(c) && page_of(*c) == want; }

// Lets the kernel's clock run on after a key, for the page to take it and draw.
void settle() { host_test::kernel_time_passes(SETTLE_MS, PAGE_WAIT_MS); }

void keep_screen(const capture& c, const std::string& name) {
  if (!c.bytes.empty()) host_test::write_host(fs::path(TRAINER_PICTURE_DIR) / ("walk_" + name + ".bmp"), c.bytes);
}

// The page named on the screen once it has settled: two captures a settle apart name the same
// page (five rounds at most), so that a page still drawing its title rows is not taken for it.
page_id settled_page(capture* c) {
  page_id last;
  if (take_capture(c)) last = page_of(*c);
  for (int i = 0; i < 5; ++i) {
    settle();
    if (!take_capture(c)) continue;
    const page_id now = page_of(*c);
    if (now == last) break;
    last = now;
  }
  return last;
}

// Presses the key until the screen shows the page (TRIES presses at most).
bool press_until_page(CSimulatorWnd& w, uint32_t bit, const page_id& want, capture* c) {
  return host_test::press_until(w, bit, [&] { return shows(want, c); }, TRIES, PAGE_WAIT_MS, HOLD_MS);
}

// Presses the key until the page named on the screen differs from the one given.
bool press_until_other(CSimulatorWnd& w, uint32_t bit, const page_id& from, capture* c) {
  return host_test::press_until(
      w, bit, [&] { return take_capture(c) && page_of(*c) != from; }, TRIES, PAGE_WAIT_MS, HOLD_MS);
}

// A knob turn until the page named on the screen is another than from (or, with back, is from
// again), TRIES turns at most.
bool turn_until(CSimulatorWnd& w, Qt::Key k, const page_id& from, bool back, capture* c) {
  for (int i = 0; i < TRIES; ++i) {
    settle();
    host_test::turn(w, k);
    if (poll_until([&] { return take_capture(c) && (page_of(*c) == from) == back; }, PAGE_WAIT_MS)) return true;
  }
  return false;
}

// The inner knob steps to another page of the group and back: the page on top is a page of a
// group with nothing over it.
bool inner_knob_steps(CSimulatorWnd& w, const page_id& home, capture* c) {
  return turn_until(w, Qt::Key_Right, home, false, c) && turn_until(w, Qt::Key_Left, home, true, c);
}

// Whether the page before is back on top: the screen names it. After a bezel key, which may have
// opened a popup over the page, also with nothing over it: its page area is as before, or (where
// the key left the page's picture changed) the inner knob steps from it to another page and back.
bool page_back(CSimulatorWnd& w, const key& k, const page_id& home, const std::vector<uint32_t>& page_before,
               capture* c) {
  if (!shows(home, c)) return false;
  if (!k.bezel || c->area(PAGE) == page_before) return true;
  return inner_knob_steps(w, home, c);
}

// The way back after a key that opened something: CLR, or the key again where it toggles what
// it opened (each tried after the other).
bool way_back(CSimulatorWnd& w, const key& k, const page_id& home, const std::vector<uint32_t>& page_before,
              capture* c) {
  const uint32_t first = k.again_first ? k.bit : CLR_BIT, second = k.again_first ? CLR_BIT : k.bit;
  for (uint32_t back : {first, second}) {
    host_test::press(w, back, HOLD_MS);
    settle();
    if (page_back(w, k, home, page_before, c)) return true;
  }
  return false;
}

// Each key in turn on the group's first page, with its way back where it opened something: a
// page in place of the group's (the screen names another), or, for a bezel key, anything over
// the page. A softkey that changed only the softkeys or the picture of the page (a softkey
// level, an overlay, a declutter step) left the page where it was.
void walk(CSimulatorWnd& w, const std::string& grp, const page_id& home, capture* c) {
  settle();
  for (const key& k : KEYS) {
    SCOPED_TRACE(grp + ", " + k.name);
    ASSERT_TRUE(take_capture(c));
    const std::vector<uint32_t> page_before = c->area(PAGE), bar_before = c->area(BAR);
    host_test::press(w, k.bit, HOLD_MS);
    settle();
    ASSERT_TRUE(take_capture(c));
    const bool other_page = page_of(*c) != home;
    const bool covered = k.bezel && (c->area(PAGE) != page_before || c->area(BAR) != bar_before);
    if (!other_page && !covered) continue;
    const bool back = way_back(w, k, home, page_before, c);
    if (!back) keep_screen(*c, grp + "_" + k.name);
    ASSERT_TRUE(back) << "neither CLR nor the key again returned to the page";
    settle();
  }
}

}  // namespace

TEST(WalkTrainer, FplOpensTheActiveFlightPlanAndFplOrClrReturnsToTheNavigationMap) {
  if (!have_tool("convert")) GTEST_SKIP() << "ImageMagick is needed";
  run_on_demo_unit([](CSimulatorWnd& w) {
    capture c;
    const page_id map = settled_page(&c);
    // FPL opens ACTIVE FLIGHT PLAN, FPL again returns to the map.
    ASSERT_TRUE(press_until_other(w, FPL_BIT, map, &c)) << "FPL did not open a page";
    const page_id fpl = settled_page(&c);
    EXPECT_TRUE(press_until_page(w, FPL_BIT, map, &c)) << "FPL again did not return to the navigation map";
    keep_screen(c, "fpl_again");
    // FPL, then CLR.
    ASSERT_TRUE(press_until_page(w, FPL_BIT, fpl, &c));
    settle();
    EXPECT_TRUE(press_until_page(w, CLR_BIT, map, &c)) << "CLR did not return to the navigation map";
    keep_screen(c, "fpl_clr");
    // FPL, the outer knob (the page's cursor), then FPL.
    ASSERT_TRUE(press_until_page(w, FPL_BIT, fpl, &c));
    settle();
    host_test::turn(w, Qt::Key_Down);
    settle();
    EXPECT_TRUE(shows(fpl, &c)) << "the outer knob left the page";
    EXPECT_TRUE(press_until_page(w, FPL_BIT, map, &c)) << "FPL after the outer knob did not return to the map";

    // On the flight plan page MAP brings up the map keys, and BACK in their row the page's own
    // keys again.
    ASSERT_TRUE(press_until_page(w, FPL_BIT, fpl, &c));
    settle();
    const std::vector<uint32_t> fpl_bar = c.area(BAR);
    EXPECT_TRUE(host_test::press_until(
        w, SKEY_MAP_BIT, [&] { return take_capture(&c) && c.area(BAR) != fpl_bar; }, TRIES, PAGE_WAIT_MS, HOLD_MS))
        << "MAP did nothing on the flight plan page";
    keep_screen(c, "fpl_map_keys");
    settle();
    EXPECT_TRUE(host_test::press_until(
        w, SKEY_BACK_BIT, [&] { return take_capture(&c) && c.area(BAR) == fpl_bar; }, TRIES, PAGE_WAIT_MS, HOLD_MS))
        << "BACK did not bring the page's keys back";
    EXPECT_TRUE(press_until_page(w, CLR_BIT, map, &c)) << "CLR did not return to the navigation map";
  });
}

// From the first page of each group: the outer knob steps there from the navigation map.
class WalkGroup : public ::testing::TestWithParam<int> {};

TEST_P(WalkGroup, EveryKeyOnTheGroupsFirstPageHasAWayBack) {
  if (!have_tool("convert")) GTEST_SKIP() << "ImageMagick is needed";
  static const char* const GROUPS[] = {"MAP", "WPT", "AUX", "NRST"};
  const int g = GetParam();
  run_on_demo_unit([g](CSimulatorWnd& w) {
    capture c;
    page_id home = settled_page(&c);
    for (int i = 0; i < g; ++i) {
      ASSERT_TRUE(turn_until(w, Qt::Key_Down, home, false, &c)) << "the outer knob did not step to the next group";
      home = settled_page(&c);
    }
    walk(w, GROUPS[g], home, &c);
  });
}

INSTANTIATE_TEST_SUITE_P(Groups, WalkGroup, ::testing::Values(0, 1, 2, 3));

// The intersection page, the second page of the waypoint group: MENU opens nothing there (its
// one menu item is for a page opened over another), and after MENU and CLR the inner knob still
// steps to the next page and back rather than starting an identifier entry. DRCT TO opens its
// window over the page, framed and filled, and CLR takes it away.
TEST(WalkTrainer, TheIntersectionPageStepsOnAfterMenuAndClrAndDirectToOpensItsWindow) {
  if (!have_tool("convert")) GTEST_SKIP() << "ImageMagick is needed";
  run_on_demo_unit([](CSimulatorWnd& w) {
    capture c;
    const page_id map = settled_page(&c);
    ASSERT_TRUE(turn_until(w, Qt::Key_Down, map, false, &c)) << "the outer knob did not step to the waypoint group";
    const page_id apt = settled_page(&c);
    ASSERT_TRUE(turn_until(w, Qt::Key_Right, apt, false, &c)) << "the inner knob did not step to the intersection page";
    const page_id isect = settled_page(&c);
    host_test::press(w, MENU_BIT, HOLD_MS);
    settle();
    host_test::press(w, CLR_BIT, HOLD_MS);
    settle();
    ASSERT_TRUE(shows(isect, &c));
    EXPECT_TRUE(inner_knob_steps(w, isect, &c)) << "after MENU and CLR the inner knob did not step on and back";
    keep_screen(c, "isect_menu_clr");

    settle();
    host_test::press(w, DRCT_BIT, HOLD_MS);
    map_trainer::expect_area("wpt_drct_window", DRCT_WND, &c);
    EXPECT_TRUE(press_until_page(w, CLR_BIT, isect, &c));
    settle();
    EXPECT_TRUE(inner_knob_steps(w, isect, &c)) << "after DRCT TO and CLR the inner knob did not step on and back";
  });
}

// WEATHER DATA LINK, the map group's fifth page: MENU and ENT on its first item, "Weather Setup",
// open DATA LINK SETUP, whose help text ("Press the FMS CRSR knob to return to base page") wraps
// onto two lines inside the window (against its reviewed reference) rather than running out of it.
TEST(WalkTrainer, TheDataLinkSetupsHelpTextWrapsInsideItsWindow) {
  if (!have_tool("convert")) GTEST_SKIP() << "ImageMagick is needed";
  run_on_demo_unit([](CSimulatorWnd& w) {
    capture c;
    page_id page = settled_page(&c);
    for (int i = 0; i < 4; ++i) {
      ASSERT_TRUE(turn_until(w, Qt::Key_Right, page, false, &c)) << "the inner knob did not step on";
      page = settled_page(&c);
    }
    host_test::press(w, MENU_BIT, HOLD_MS);
    settle();
    host_test::press(w, ENT_BIT, HOLD_MS);
    settle();
    map_trainer::expect_area("wx_setup_help", WX_SETUP_HELP, &c);
  });
}

// TERRAIN PROXIMITY, the map group's last page, without a position: MENU and ENT on its first
// item, "View Arc", draw the arc view (against its reviewed reference) with nothing over the
// "NO GPS POSITION" line, rather than leaving the 360-degree picture with the map's loading box
// over it; MENU and "View 360°" bring the 360-degree picture back.
TEST(WalkTrainer, TheTerrainPagesViewsDrawWithoutAPosition) {
  if (!have_tool("convert")) GTEST_SKIP() << "ImageMagick is needed";
  run_on_demo_unit([](CSimulatorWnd& w) {
    capture c;
    page_id page = settled_page(&c);
    for (int i = 0; i < 8 && turn_until(w, Qt::Key_Right, page, false, &c); ++i) page = settled_page(&c);
    settle();
    ASSERT_TRUE(shows(page, &c));
    const std::vector<uint32_t> full = c.area(PAGE);
    host_test::press(w, MENU_BIT, HOLD_MS);
    settle();
    host_test::press(w, ENT_BIT, HOLD_MS);
    map_trainer::expect_area("terr_arc", PAGE, &c);
    settle();
    host_test::press(w, MENU_BIT, HOLD_MS);
    settle();
    host_test::press(w, ENT_BIT, HOLD_MS);
    EXPECT_TRUE(poll_until([&] { return take_capture(&c) && c.area(PAGE) == full; }, PAGE_WAIT_MS))
        << "\"View 360°\" did not bring the 360-degree picture back";
    if (::testing::Test::HasFailure()) keep_screen(c, "terr_360_again");
  });
}

// USER WPT INFORMATION, the waypoint group's fifth page, with no user waypoint: MENU and ENT on
// its first offered item, "Create New User Waypoint", keep the map window's picture, and so does
// CLR, which ends the creation; after CLR the knobs step through the pages again.
TEST(WalkTrainer, CreatingAUserWaypointKeepsTheMapAndClrLeavesTheKnobsToThePages) {
  static constexpr scrn_rect MAP_WND = {215, 90, 500, 560};   // the map window, right of the engine strip
  const auto map_drawn = [](const capture& c) {
    size_t lit = 0;
    for (uint32_t px : c.area(MAP_WND)) lit += (px & 0xFFFFFF) != 0;
    return lit > 1000;
  };
  run_on_demo_unit([&](CSimulatorWnd& w) {
    capture c;
    const page_id map = settled_page(&c);
    ASSERT_TRUE(turn_until(w, Qt::Key_Down, map, false, &c)) << "the outer knob did not step to the waypoint group";
    page_id page = settled_page(&c);
    for (int i = 0; i < 4; ++i) {
      ASSERT_TRUE(turn_until(w, Qt::Key_Right, page, false, &c)) << "the inner knob did not step on";
      page = settled_page(&c);
    }
    host_test::press(w, MENU_BIT, HOLD_MS);
    settle();
    host_test::press(w, ENT_BIT, HOLD_MS);
    settle();
    settle();
    EXPECT_TRUE(poll_until([&] { return take_capture(&c) && map_drawn(c); }, PAGE_WAIT_MS))
        << "the map window stays black after \"Create New User Waypoint\"";
    host_test::press(w, CLR_BIT, HOLD_MS);
    settle();
    settle();
    EXPECT_TRUE(poll_until([&] { return take_capture(&c) && map_drawn(c); }, PAGE_WAIT_MS))
        << "the map window stays black after CLR";
    // The group's last page: the inner knob steps back to the page before and on again.
    EXPECT_TRUE(turn_until(w, Qt::Key_Left, page, false, &c) && turn_until(w, Qt::Key_Right, page, true, &c))
        << "after CLR the inner knob did not step back and on";
    if (::testing::Test::HasFailure()) keep_screen(c, "usr_create_clr");
  });
}

// In demo mode (as run.sh starts the trainer) the NAV frequency knob and the NAV swap key tune
// NAV1: a step of the knob's MHz ring sets the standby frequency to 109.00, and the swap makes it
// the active one, which the simulated receiver then reports, with 117.95 as the new standby
// (NAV1's row of the navigation bar against its reviewed reference), rather than the receiver
// staying on 117.95 because the bar's tune request was refused.
TEST(WalkTrainer, InDemoModeTheNavSwapTunesNav1ToItsStandbyFrequency) {
  if (!have_tool("convert")) GTEST_SKIP() << "ImageMagick is needed";
  static constexpr scrn_rect NAV1_ROW = {0, 0, 264, 28};
  // The NAV swap key (key bit 6) and the MHz ring of the NAV frequency knob (knob code position
  // 24), turned one step forward by a click on its right half.
  static constexpr uint32_t NAV_SWAP_BIT = 6, NAV_MHZ_POS = 24, STEP_UP = 3;
  run_on_demo_unit([](CSimulatorWnd& w) {
    capture c;
    ASSERT_TRUE(poll_until([&] { return take_capture(&c) && host_test::page_titled(c); }, PAGE_WAIT_MS));
    settle();
    const std::vector<uint32_t> before = c.area(NAV1_ROW);
    const sim_knob_def* mhz = nullptr;
    for (const sim_knob_def& k : sim_knob_tbl)
      if (k.pos == NAV_MHZ_POS && k.code == STEP_UP) mhz = &k;
    ASSERT_NE(mhz, nullptr);
    host_test::press_at(w, host_test::key_centre(mhz->rc), HOLD_MS / 2);
    ASSERT_TRUE(poll_until([&] { return take_capture(&c) && c.area(NAV1_ROW) != before; }, PAGE_WAIT_MS))
        << "the knob did not change the standby frequency";
    settle();
    host_test::press(w, NAV_SWAP_BIT, HOLD_MS);
    settle();
    map_trainer::expect_area("nav1_swapped", NAV1_ROW, &c);
  }, true);
}

// AIRPORT INFORMATION, the waypoint group's first page, in demo mode: the FMS press puts the
// cursor on the identifier, the inner knob's first turn opens the entry on "XDM1" and the next
// steps its first character to "Y", which completes to YABA. The AIRPORT box then shows YABA's
// data whole (against its reviewed references): the position's "E" and "S" stand alone in their
// cells, with nothing of the "W" and "N" drawn there before, and the runway selector's "__-__"
// (YABA has no runway data) stands between its arrows with nothing of XDM1's "18L-36R". CLR then
// ends the entry and XDM1 is shown again, its FREQUENCIES box as at the first showing: the
// APPROACH row's dot with nothing of the plain diamond that YABA's rows drew there.
TEST(WalkTrainer, AnAirportSpelledByTheKnobShowsItsPositionWithNothingOfTheOneBefore) {
  if (!have_tool("convert")) GTEST_SKIP() << "ImageMagick is needed";
  static constexpr scrn_rect APT_BOX = {745, 72, 279, 230}, RNWY_ROW = {745, 330, 279, 34},
                             FREQ_BOX = {745, 470, 279, 235};
  static constexpr uint32_t FMS_PRESS_BIT = 32;
  run_on_demo_unit([](CSimulatorWnd& w) {
    capture c;
    const page_id map = settled_page(&c);
    ASSERT_TRUE(turn_until(w, Qt::Key_Down, map, false, &c)) << "the outer knob did not step to the waypoint group";
    settled_page(&c);
    host_test::press(w, FMS_PRESS_BIT, HOLD_MS);
    settle();
    for (int i = 0; i < 2; ++i) {
      host_test::turn(w, Qt::Key_Right);
      settle();
    }
    map_trainer::expect_area("apt_info_yaba", APT_BOX, &c);
    map_trainer::expect_area("apt_info_yaba_rnwy", RNWY_ROW, &c);
    host_test::press(w, CLR_BIT, HOLD_MS);
    settle();
    map_trainer::expect_area("apt_info_xdm1_freqs", FREQ_BOX, &c);
  }, true);
}
