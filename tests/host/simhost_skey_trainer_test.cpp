// The multi-function display's softkeys on the running trainer: the demo unit as run.sh sets it up
// (multi-function display 1 with the demo data card), powered up on the offscreen host, without a
// position fix, a traffic system, a radar, a lightning sensor, a data-link receiver or a
// terrain-awareness service. One boot per page group (map, nearest, waypoint) walks a table of
// softkey presses and reads each press's outcome from the screen capture: which keys show as
// chosen (the bar fills a chosen, selectable key), whether the bar went to another menu level or
// back to the one before, whether the page changed, or, for a key that is shown but not
// selectable on this unit, that the press changed nothing on the screen through two page updates.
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
using host_test::take_capture;
using map_trainer::BAR;
using map_trainer::DRAW_WAIT_MS;
using map_trainer::PAGE_UPDATE_MS;
using map_trainer::PAGE_WAIT_MS;

const bool g_dummy_audio = setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;
const auto* g_env = ::testing::AddGlobalTestEnvironment(new host_test::Env(1920, 1200));

// The bezel bits of softkeys 1 to 12, left to right.
constexpr uint32_t SKEY_BITS[12] = {0, 8, 16, 24, 1, 9, 17, 25, 2, 10, 18, 26};
constexpr int SKEY_CNT = 12, CELL_W = 85;
// A pixel of each softkey's cell, clear of its label, and the fill of a chosen key there.
constexpr int CELL_PX_X = 8, CELL_PX_Y = 744;
constexpr uint32_t CHOSEN = 0xFF00FF;

// The keys shown as chosen, one character a key: '1' chosen, '.' not.
std::string chosen_keys(const capture& c) {
  std::string s;
  for (int n = 0; n < SKEY_CNT; ++n) s += c.rgb(CELL_W * n + CELL_PX_X, CELL_PX_Y) == CHOSEN ? '1' : '.';
  return s;
}

// Whether the chosen keys are as expected, where '?' takes either.
bool chosen_as(const std::string& got, const char* want) {
  for (size_t i = 0; i < got.size(); ++i)
    if (want[i] != '?' && want[i] != got[i]) return false;
  return want[got.size()] == 0;
}

// What a press is expected to do to the bar.
enum class bar_is {
  same_level,   // the level stays; only the chosen keys may change
  new_level,    // another menu level than before the press
  level_of,     // the level of the row's bar mark again (remembered by a row with mark)
  untouched,    // nothing on the screen changes: the key is shown but not selectable
  page_changes, // the level stays and the page area changes
};

constexpr int KNOB = 0, LOOK = -1, OUTER = -2;

struct press_row {
  const char* what;
  int skey;            // 1..12; KNOB, OUTER: the FMS inner or outer knob one step on; LOOK: no press
  bar_is bar;
  const char* chosen;  // the chosen keys after the press (nullptr: not looked at)
  int mark;            // remember the bar after the press under this mark (0 none); level_of names it
};

// The map page group's softkeys, from NAVIGATION MAP on. The overlay keys follow the map's
// overlay rules: TERRAIN and NEXRAD, and STRMSCP and NEXRAD or XM LTNG, exclude each other.
const press_row MAP_ROWS[] = {
    {"NAVIGATION MAP", LOOK, bar_is::same_level, "............", 1},
    {"MAP opens the overlay level", 3, bar_is::new_level, "............", 0},
    {"TRAFFIC on", 1, bar_is::same_level, "1...........", 0},
    {"TOPO on", 3, bar_is::same_level, "1.1.........", 0},
    {"TERRAIN on", 4, bar_is::same_level, "1.11........", 0},
    {"NEXRAD on turns TERRAIN off", 7, bar_is::same_level, "1.1...1.....", 0},
    {"STRMSCP on turns NEXRAD off", 6, bar_is::same_level, "1.1..1......", 0},
    {"XM LTNG on turns STRMSCP off", 8, bar_is::same_level, "1.1....1....", 0},
    {"AIRWAYS to AIRWY ON", 5, bar_is::same_level, "1.1.1..1....", 0},
    {"AIRWAYS to AIRWY LO", 5, bar_is::same_level, "1.1.1..1....", 0},
    {"AIRWAYS to AIRWY HI", 5, bar_is::same_level, "1.1.1..1....", 0},
    {"AIRWAYS back to off", 5, bar_is::same_level, "1.1....1....", 0},
    {"TRAFFIC off", 1, bar_is::same_level, "..1....1....", 0},
    {"TOPO off", 3, bar_is::same_level, ".......1....", 0},
    {"XM LTNG off", 8, bar_is::same_level, "............", 0},
    {"RADAR without a radar", 10, bar_is::untouched, nullptr, 0},
    {"BACK", 11, bar_is::level_of, "............", 1},
    {"DCLTR-1", 10, bar_is::same_level, ".........1..", 0},
    {"DCLTR-2", 10, bar_is::same_level, ".........1..", 0},
    {"DCLTR-3", 10, bar_is::same_level, ".........1..", 0},
    {"DCLTR back to all shown", 10, bar_is::same_level, "............", 0},
    {"TRAFFIC MAP", KNOB, bar_is::new_level, "............", 0},
    {"TAS without a traffic system", 3, bar_is::untouched, nullptr, 0},
    {"TIS without a traffic system", 4, bar_is::untouched, nullptr, 0},
    {"MUTE without a traffic system", 5, bar_is::untouched, nullptr, 0},
    {"TEST without a traffic system", 8, bar_is::untouched, nullptr, 0},
    {"TNA MUTE without a traffic system", 9, bar_is::untouched, nullptr, 0},
    {"ALT MODE without a traffic system", 10, bar_is::untouched, nullptr, 0},
    {"WEATHER RADAR", KNOB, bar_is::new_level, "............", 0},
    {"WX ALRT without the weather alert", 11, bar_is::untouched, nullptr, 0},
    {"STORMSCOPE", KNOB, bar_is::new_level, "............", 3},
    {"MAP on the lightning page", 3, bar_is::untouched, nullptr, 0},
    {"MODE opens CELL and STRIKE", 5, bar_is::new_level, "....1.......", 0},
    {"BACK", 11, bar_is::level_of, "............", 3},
    {"VIEW opens 360 and ARC", 6, bar_is::new_level, ".....1......", 0},
    {"BACK", 11, bar_is::level_of, "............", 3},
    {"WEATHER DATA LINK", KNOB, bar_is::new_level, "............", 4},
    {"MORE WX opens its level", 11, bar_is::new_level, nullptr, 0},
    {"BACK", 11, bar_is::level_of, "............", 4},
    {"TERRAIN PROXIMITY", KNOB, bar_is::new_level, "............", 5},
    {"MAP on the terrain page", 3, bar_is::untouched, nullptr, 0},
    {"DEBUG outside diagnostics", 7, bar_is::untouched, nullptr, 0},
    {"LOG outside diagnostics", 8, bar_is::untouched, nullptr, 0},
    {"INHIBIT without a terrain service", 9, bar_is::untouched, nullptr, 0},
    {"GO BACK without a page to go back to", 11, bar_is::untouched, nullptr, 0},
    {"VIEW opens 360 and ARC", 6, bar_is::new_level, ".....1......", 0},
    {"BACK", 11, bar_is::level_of, "............", 5},
};

// The nearest group's softkeys, reached with the outer knob through the waypoint and auxiliary
// groups. Without a position fix every list is empty: the list keys are shown but not selectable,
// but for ALERTS, whose list always has three rows.
const press_row NRST_ROWS[] = {
    {"AIRPORT INFORMATION", OUTER, bar_is::new_level, "....1.......", 0},
    {"the auxiliary group", OUTER, bar_is::new_level, "............", 2},
    {"MAP on an auxiliary page", 3, bar_is::new_level, nullptr, 0},
    {"BACK", 11, bar_is::level_of, "............", 2},
    {"NEAREST AIRPORTS", OUTER, bar_is::new_level, "............", 1},
    {"APT without an airport", 5, bar_is::untouched, nullptr, 0},
    {"RNWY without an airport", 6, bar_is::untouched, nullptr, 0},
    {"FREQ without an airport", 7, bar_is::untouched, nullptr, 0},
    {"APR without an airport", 8, bar_is::untouched, nullptr, 0},
    {"LD APR without an airport", 10, bar_is::untouched, nullptr, 0},
    {"SHW CHRT without an airport", 11, bar_is::untouched, nullptr, 0},
    {"MAP opens the overlay level", 3, bar_is::new_level, nullptr, 0},
    {"BACK", 11, bar_is::level_of, "............", 1},
    {"NEAREST INTERSECTIONS", KNOB, bar_is::new_level, "............", 0},
    {"VOR on the intersections page", 5, bar_is::untouched, nullptr, 0},
    {"FREQ on the intersections page", 6, bar_is::untouched, nullptr, 0},
    {"NEAREST NDB", KNOB, bar_is::same_level, "............", 0},
    {"VOR on the NDB page", 5, bar_is::untouched, nullptr, 0},
    {"FREQ on the NDB page", 6, bar_is::untouched, nullptr, 0},
    {"NEAREST VOR", KNOB, bar_is::new_level, "............", 0},
    {"VOR without a VOR", 5, bar_is::untouched, nullptr, 0},
    {"FREQ without a VOR", 6, bar_is::untouched, nullptr, 0},
    {"NEAREST USER WPTS", KNOB, bar_is::new_level, "............", 0},
    {"VOR on the user waypoints page", 5, bar_is::untouched, nullptr, 0},
    {"FREQ on the user waypoints page", 6, bar_is::untouched, nullptr, 0},
    {"NEAREST FREQUENCIES", KNOB, bar_is::new_level, "............", 0},
    {"ARTCC without a centre", 6, bar_is::untouched, nullptr, 0},
    {"FSS without a station", 7, bar_is::untouched, nullptr, 0},
    {"NEAREST AIRSPACES", KNOB, bar_is::new_level, "............", 0},
    {"FREQ without an airspace", 8, bar_is::untouched, nullptr, 0},
    {"ALERTS puts the cursor on the alert list", 7, bar_is::page_changes, "............", 0},
};

// The waypoint group's softkeys. The airport view's tabs are chosen one at a time; its map
// level offers TOPO and AIRWAYS only; a waypoint page that is not stacked has no page to go
// back to; NEW on USER WPT INFORMATION starts a new waypoint's identifier.
const press_row WPT_ROWS[] = {
    {"AIRPORT INFORMATION", OUTER, bar_is::new_level, "....1.......", 1},
    {"INFO again", 5, bar_is::same_level, "....1.......", 0},
    {"DP", 6, bar_is::same_level, ".....1......", 0},
    {"STAR", 7, bar_is::same_level, "......1.....", 0},
    {"APR", 8, bar_is::same_level, ".......1....", 0},
    {"INFO", 5, bar_is::same_level, "....1.......", 0},
    {"WX without a data-link receiver", 9, bar_is::untouched, nullptr, 0},
    {"GO BACK on a page not stacked", 11, bar_is::untouched, nullptr, 0},
    {"MAP opens the overlay level", 3, bar_is::new_level, nullptr, 0},
    {"TRAFFIC on the airport view", 1, bar_is::untouched, nullptr, 0},
    {"TERRAIN on the airport view", 4, bar_is::untouched, nullptr, 0},
    {"STRMSCP on the airport view", 6, bar_is::untouched, nullptr, 0},
    {"NEXRAD on the airport view", 7, bar_is::untouched, nullptr, 0},
    {"XM LTNG on the airport view", 8, bar_is::untouched, nullptr, 0},
    {"TOPO on", 3, bar_is::same_level, "??1?????????", 0},
    {"TOPO off", 3, bar_is::same_level, "??.?????????", 0},
    {"BACK", 11, bar_is::level_of, "....1.......", 1},
    {"INTERSECTION INFORMATION", KNOB, bar_is::new_level, "............", 0},
    {"GO BACK on a page not stacked", 11, bar_is::untouched, nullptr, 0},
    {"the next waypoint page", KNOB, bar_is::same_level, "............", 0},
    {"the next waypoint page", KNOB, bar_is::same_level, "............", 0},
    {"USER WPT INFORMATION", KNOB, bar_is::new_level, "............", 0},
    {"GO BACK on a page not stacked", 11, bar_is::untouched, nullptr, 0},
    {"DELETE without a waypoint", 8, bar_is::untouched, nullptr, 0},
    {"RENAME without a waypoint", 9, bar_is::untouched, nullptr, 0},
    {"NEW starts a user waypoint", 5, bar_is::page_changes, "............", 0},
};

// One boot of the demo unit; the rows' presses in turn from its first page, NAVIGATION MAP.
template <size_t N>
void walk(const press_row (&rows)[N]) {
  map_trainer::run_on_demo_unit([&](CSimulatorWnd& w) {
    capture c;
    std::vector<uint32_t> marks[8];
    for (const press_row& r : rows) {
      SCOPED_TRACE(r.what);
      // A page takes keys from its first update on.
      ASSERT_TRUE(host_test::kernel_time_passes(PAGE_UPDATE_MS + 500, PAGE_WAIT_MS));
      ASSERT_TRUE(take_capture(&c));
      const std::vector<uint32_t> before = c.area(BAR), page_before = c.area(map_trainer::PAGE),
                                  screen_before = c.area({0, 0, host_test::SCR_W, host_test::SCR_H});
      if (r.skey == KNOB || r.skey == OUTER) {
        ASSERT_TRUE(map_trainer::step(w, r.skey == KNOB ? Qt::Key_Right : Qt::Key_Down, &c))
            << "the knob did not change the page";
      } else if (r.skey != LOOK) {
        host_test::press(w, SKEY_BITS[r.skey - 1], map_trainer::SKEY_HOLD_MS);
      }
      if (r.bar == bar_is::untouched) {
        EXPECT_TRUE(host_test::kernel_time_passes(2 * PAGE_UPDATE_MS, PAGE_WAIT_MS));
        ASSERT_TRUE(take_capture(&c));
        EXPECT_TRUE(c.area({0, 0, host_test::SCR_W, host_test::SCR_H}) == screen_before)
            << "softkey " << r.skey << " changed the screen";
        continue;
      }
      auto shows = [&] {
        if (!take_capture(&c)) return false;
        const std::vector<uint32_t> now = c.area(BAR);
        if (r.chosen && !chosen_as(chosen_keys(c), r.chosen)) return false;
        if (r.bar == bar_is::new_level) return now != before;
        if (r.bar == bar_is::level_of) return now == marks[r.mark];
        if (r.bar == bar_is::page_changes) return now == before && c.area(map_trainer::PAGE) != page_before;
        return true;
      };
      EXPECT_TRUE(poll_until(shows, DRAW_WAIT_MS))
          << "softkey " << r.skey << ": chosen keys " << chosen_keys(c) << ", the bar "
          << (c.area(BAR) == before ? "unchanged" : "changed");
      // A bar to come back to is remembered once all its keys are drawn: a slowed unit shows
      // the chosen keys before it has drawn every label.
      if (r.mark && r.bar != bar_is::level_of) marks[r.mark] = host_test::settled_area(&c, BAR);
    }
  });
}

}  // namespace

TEST(SoftkeyTrainer, EachMapGroupSoftkeyDoesWhatItSaysOrIsInert) { walk(MAP_ROWS); }

TEST(SoftkeyTrainer, EachNearestGroupSoftkeyDoesWhatItSaysOrIsInert) { walk(NRST_ROWS); }

TEST(SoftkeyTrainer, EachWaypointGroupSoftkeyDoesWhatItSaysOrIsInert) { walk(WPT_ROWS); }
