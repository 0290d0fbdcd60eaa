// The one title of the multi-function display's pages on the running trainer: the demo unit as
// run.sh sets it up (multi-function display 1 with the demo data card), powered up on the
// offscreen host, shows NAVIGATION MAP, and the FMS inner knob steps it through the map page
// group. On every page the status box's lower row names the page ("MAP - NAVIGATION MAP"), and
// nothing else names it: no band lies across the top of the page area, whose first rows show the
// page's own boxes whole (the NORTH UP and TRACK UP orientation boxes, the weather radar's mode
// and stabilisation boxes, the lightning page's mode and strike rate boxes), as their reviewed
// references. The unit stays quiet meanwhile: no fault line, no record for the error log.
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
using host_test::PAGE_TOP;
using host_test::poll_until;
using host_test::take_capture;
using map_trainer::DRAW_WAIT_MS;
using map_trainer::expect_area;
using map_trainer::run_on_demo_unit;
using map_trainer::step;
using map_trainer::TITLE;

const bool g_dummy_audio = setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;
const auto* g_env = ::testing::AddGlobalTestEnvironment(new host_test::Env(1920, 1200));

// The map group's pages in the order of the inner knob, as the demo unit shows them, and whether
// their top rows hold only the page's own boxes over the black ground. WEATHER DATA LINK opens at
// a range where its view's top rows show the basemap, which is not this test's matter.
const struct {
  const char* name;
  bool own_top;
} MAP_PAGES[] = {{"nav_map", true},    {"map_trfc", true},   {"map_wx_rdr", true},
                 {"map_strm", true},   {"map_dl_wx", false}, {"map_terr", true}};

}  // namespace

TEST(TitleTrainer, EveryMapPageIsNamedOnceAndShowsItsOwnTopRowsWhole) {
  if (!have_tool("convert") || !have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  run_on_demo_unit([](CSimulatorWnd& w) {
    capture c;
    for (const auto& page : MAP_PAGES) {
      SCOPED_TRACE(page.name);
      if (&page != &MAP_PAGES[0]) {
        ASSERT_TRUE(step(w, Qt::Key_Right, &c)) << "the inner knob did not change the page";
      }
      // The page's name, once: in the status box.
      expect_area(std::string(page.name) + "_title", TITLE, &c);
      if (!page.own_top) continue;
      // Its own first rows, whole, once the page has drawn them; no band over them meanwhile.
      int band = -1;
      std::string cmp;
      const std::string top = std::string(page.name) + "_top";
      const bool whole = poll_until([&] {
        if (!take_capture(&c)) return false;
        if (band < 0) band = host_test::page_top_band_row(c);
        return host_test::area_is_ref(c, top, PAGE_TOP, &cmp);
      }, DRAW_WAIT_MS);
      EXPECT_TRUE(whole) << top << ": " << cmp;
      EXPECT_EQ(band, -1) << "a band lies across the page's top at screen row " << band;
    }
  });
}
