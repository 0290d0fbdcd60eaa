// The nearest page group on the running trainer: the demo unit as run.sh sets it up (multi-function
// display 1 with the demo data card), powered up on the offscreen host. In the normal mode,
// without a position fix, each page of the group keeps its map window whole when a small popup
// over it (DIRECT TO, PAGE MENU) closes again. In demo mode, once the fix has come, the rows of
// the lists end inside their boxes.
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

namespace {

// The list panel of every nearest page on the screen: its rows' left end, the column where the
// numbers at their right ends end, the lists' scroll-bar strip, the boxes' fill two columns inside
// their right edge and that edge; the list's first row and the rows' height.
constexpr int32_t PANEL_X = 151 + 604, NUM_END_X = PANEL_X + 249, BAR_X = PANEL_X + 256,
                  FILL_X = 151 + 597 + 270 - 2, EDGE_X = 151 + 597 + 270, LIST_Y = 56 + 38, ROW_H = 30;
// Where the edge of the list's box is looked at for its colour: beside its title, above the rows.
constexpr int32_t EDGE_REF_Y = LIST_Y - 4;
// The airport's name in NEAREST AIRPORTS' INFORMATION box, blank until an airport is listed, and
// the page's FREQUENCIES box.
constexpr scrn_rect APT_NAME = {PANEL_X, 56 + 226, 250, 22}, APT_FREQS = {151 + 597 - 4, 56 + 408 - 12, 280, 120};
// The INFORMATION box's second line: the airport's city, cut after its last whole character where
// it is longer than its room, and the elevation at the line's end.
constexpr scrn_rect APT_CITY = {PANEL_X, 56 + 256, 250, 22};
// NEAREST AIRPORTS' RUNWAYS box: the runway selector's designator between its arrows, the surface.
constexpr scrn_rect APT_RNWYS = {151 + 597 - 4, 56 + 310 - 12, 280, 90};
constexpr int32_t APT_FREQ_Y = 56 + 422;
// The identifiers of the first rows of NEAREST AIRPORTS (two) and NEAREST INTERSECTIONS (six),
// from the current row's marker to the symbols.
constexpr scrn_rect APT_IDENTS = {PANEL_X + 20, LIST_Y, 76, 2 * ROW_H},
                    INT_IDENTS = {PANEL_X + 20, LIST_Y, 76, 6 * ROW_H};

// The rightmost column of the panel left of the scroll-bar strip where a pixel of the band of
// rows differs from the boxes' fill (-1: none).
int32_t last_ink_x(const capture& c, int32_t y0, int32_t h) {
  for (int32_t x = BAR_X - 1; x >= PANEL_X; --x)
    for (int32_t y = y0; y < y0 + h; ++y)
      if (c.rgb(x, y) != c.rgb(FILL_X, y)) return x;
  return -1;
}

// Whether the list shows rows: something right of the course column (where "NONE WITHIN 200" does
// not reach).
bool listed_rows(const capture& c, int rows) {
  for (int r = 0; r < rows; ++r)
    if (last_ink_x(c, LIST_Y + r * ROW_H, ROW_H) >= PANEL_X + 200) return true;
  return false;
}

// Of the first rows rows from y0, how many show something; each of those must end where the
// numbers end, and the box's right edge beside it must be whole. What differs goes to *out.
int rows_whole(const capture& c, int32_t y0, int rows, std::string* out) {
  const uint32_t edge = c.rgb(EDGE_X, EDGE_REF_Y);
  int shown = 0;
  for (int r = 0; r < rows; ++r) {
    const int32_t top = y0 + r * ROW_H, end = last_ink_x(c, top, ROW_H);
    if (end < 0) continue;
    ++shown;
    if (end > NUM_END_X || end < NUM_END_X - 6)
      *out += "row " + std::to_string(r) + " ends at " + std::to_string(end) + "; ";
    for (int32_t y = top; y < top + ROW_H; ++y)
      if (c.rgb(EDGE_X, y) != edge) {
        *out += "the box's edge is broken beside row " + std::to_string(r) + "; ";
        break;
      }
  }
  return shown;
}

}  // namespace

// In demo mode, as run.sh starts the trainer, the simulated aircraft gets its fix and the nearest
// pages list what is near the demo field. On NEAREST AIRPORTS, INTERSECTIONS, NDB and VOR each row
// ends where its distance ends, left of the box's scroll-bar strip, and the box's right edge stays
// whole beside it; NEAREST AIRPORTS' FREQUENCIES box, the frequencies ending there too, and the
// identifiers of NEAREST AIRPORTS and INTERSECTIONS, each whole ("XDM1", "XDM2", "DEMOD" ...),
// and NEAREST AIRPORTS' RUNWAYS box, the designator clear of the selector's arrows, and its
// INFORMATION box's city line, the demo field's long city ending after a whole character ("NOT
// FOR NA") beside the elevation rather than cut through one by it, show as reviewed.
TEST(NrstTrainer, InDemoModeTheListsRowsEndInsideTheirBoxesOnceTheFixHasCome) {
  if (!have_tool("convert") || !have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  map_trainer::run_on_demo_unit(
      [](CSimulatorWnd& w) {
        capture c;
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(map_trainer::step(w, Qt::Key_Down, &c)) << "the outer knob did not step";
        // The fix comes within about a minute of the kernel's clock: the airport's name is looked
        // for every 5 s of it, at most 36 times.
        constexpr uint32_t LOOK_MS = 5000;
        constexpr int LOOKS = 36;
        auto named = [&] {
          for (uint32_t px : c.area(APT_NAME))
            if (px != c.rgb(FILL_X, APT_NAME.y + APT_NAME.h / 2)) return true;
          return false;
        };
        bool named_apt = false;
        for (int i = 0; i < LOOKS && !named_apt; ++i) {
          ASSERT_TRUE(host_test::kernel_time_passes(LOOK_MS, 4 * LOOK_MS));
          named_apt = take_capture(&c) && named();
        }
        ASSERT_TRUE(named_apt) << "no airport was listed";
        const struct {
          const char* name;
          int rows;
        } pages[] = {{"NEAREST AIRPORTS", 5}, {"NEAREST INTERSECTIONS", 11}, {"NEAREST NDB", 11}, {"NEAREST VOR", 11}};
        for (size_t i = 0; i < std::size(pages); ++i) {
          SCOPED_TRACE(pages[i].name);
          if (i > 0) {
            ASSERT_TRUE(map_trainer::step(w, Qt::Key_Right, &c)) << "the inner knob did not step";
          }
          // The proximity task lists each kind in its own time: the rows are looked for every
          // 2.5 s of the kernel's clock, at most 24 times.
          bool rows = false;
          for (int k = 0; k < 24 && !rows; ++k) {
            ASSERT_TRUE(host_test::kernel_time_passes(2500, 10000));
            rows = take_capture(&c) && listed_rows(c, pages[i].rows);
          }
          ASSERT_TRUE(rows) << "the list shows no row";
          ASSERT_TRUE(host_test::kernel_time_passes(2 * PAGE_UPDATE_MS, PAGE_WAIT_MS));
          ASSERT_TRUE(take_capture(&c));
          std::string bad;
          rows_whole(c, LIST_Y, pages[i].rows, &bad);
          if (i == 0) {
            EXPECT_EQ(rows_whole(c, APT_FREQ_Y, 3, &bad), 3) << "the airport's three frequency rows";
            map_trainer::expect_area("nrst_apt_freqs_demo", APT_FREQS, &c);
            // The second row is the airport next nearest to the flying aircraft: at the demo field
            // KMKC (about 20 NM) is nearer than XDM2 (about 26 NM), and the two change places as
            // the aircraft flies, so the list shows either, as the capture's moment falls.
            std::string idents_cmp, kmkc_cmp;
            EXPECT_TRUE(poll_until([&] {
              return take_capture(&c) &&
                     (host_test::area_is_ref(c, "nrst_apt_idents_demo", APT_IDENTS, &idents_cmp) ||
                      host_test::area_is_ref(c, "nrst_apt_idents_demo_kmkc", APT_IDENTS, &kmkc_cmp));
            }, map_trainer::DRAW_WAIT_MS)) << "nrst_apt_idents_demo: " << idents_cmp << "; nrst_apt_idents_demo_kmkc: " << kmkc_cmp;
            map_trainer::expect_area("nrst_apt_rnwy_demo", APT_RNWYS, &c);
            map_trainer::expect_area("nrst_apt_city_demo", APT_CITY, &c);
          }
          if (i == 1) map_trainer::expect_area("nrst_int_idents_demo", INT_IDENTS, &c);
          EXPECT_EQ(bad, "");
          if (HasFailure()) {
            host_test::write_host(fs::path(TRAINER_PICTURE_DIR) / ("nrst_rows_" + std::to_string(i) + "_screen.bmp"),
                                  c.bytes);
            return;
          }
        }
      },
      true);
}
