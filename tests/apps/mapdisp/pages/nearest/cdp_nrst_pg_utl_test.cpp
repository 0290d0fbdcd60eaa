// The row columns that the nearest airport and waypoint lists share, on the pages in the
// multi-function display's task over a small waypoint database and the proximity task's stand-in:
// every identifier the database can hold shows whole in every build, the symbol, course and
// distance after it each in a place of its own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "adb_hdr.h"
#include "adb_wpt.h"
#include "adb_wpt_img.h"
#include "cdp_fld_struct.h"
#include "cdp_pg_nrst.h"
#include "mfd_pages_fixture.h"
#include "mpm_task_fake.h"
#include "nrst_scrn.h"
#include "nrst_wpt_db.h"
#include "prx_intf.h"
#include "prx_rgn_writer.h"
#include "pvt_intf.h"

using mfd::row;

namespace {


class NrstRow : public NrstWptDb {
 protected:
  void add_waypoints() override {
    // Two airports and two NDBs whose identifiers differ in their last character only, and the
    // widest identifiers of their lengths.
    add(0, "XDM1", 0.1);
    add(0, "XDM2", 0.2);
    add(0, "WWWW", 0.3);
    add(0, "WWWM", 0.4);
    add(1, "DEMOD", 0.1);
    add(1, "DEMOA", 0.2);
    add(1, "WWWWW", 0.3);
    add(1, "WWWWM", 0.4);
  }
};

// Two identifiers that differ in their last character only are told apart in their rows: the
// rows differ left of the symbol, which begins after the identifier's ink with a blank column
// between; the widest identifiers of the database (four characters of airports, five of
// intersections here) too, all of a list in one size. The course and the distance after the
// symbol each stand apart from what is before them, and the row ends left of the scroll bar.
TEST_F(NrstRow, EveryIdentifierShowsWholeBeforeItsSymbolInEveryBuild) {
  using namespace nrst_scrn;
  prx.set_list(0, {id("XDM1", 0), id("XDM2", 0), id("WWWW", 0), id("WWWM", 0)});
  prx.set_list(1, {id("DEMOD", 1), id("DEMOA", 1), id("WWWWW", 1), id("WWWWM", 1)});
  constexpr int32_t ROW_H[BUILDS] = {30, 25, 25}, END_X[BUILDS] = {249, 222, 222};
  const struct {
    const char* page;
    int32_t list_y[BUILDS];
  } pages[] = {{"NEAREST AIRPORTS", {38, 38, 38}}, {"NEAREST INTERSECTIONS", {38, 31, 31}}};
  for (uint8_t s = 0; s < BUILDS; ++s)
    for (const auto& pg : pages) {
      SCOPED_TRACE(std::string(pg.page) + ", build " + std::to_string(s));
      kf::var_set(12, &s, 1);
      open(pg.page);
      const int32_t x0 = PANEL_X[s] + 20, x1 = PANEL_X[s] + END_X[s] + 1, h = ROW_H[s];
      // The bands of columns with ink of row r, left to right; a blank column ends a band.
      auto bands = [&](int r) {
        const int32_t y0 = pg.list_y[s] + r * h;
        std::vector<std::pair<int32_t, int32_t>> b;
        for (int32_t x = x0; x < x1; ++x) {
          if (ink_in(s, x, x + 1, y0, y0 + h) == 0) continue;
          if (!b.empty() && b.back().second == x - 1) b.back().second = x;
          else b.push_back({x, x});
        }
        return b;
      };
      for (int pair = 0; pair < 2; ++pair) {
        const int a = 2 * pair, b = a + 1;
        // The symbol: the first band from 40 columns right of the identifier's start that is
        // not a letter's (the symbols are wider than any glyph).
        const auto ba = bands(a);
        int32_t smbl_x = -1;
        for (const auto& band : ba)
          if (band.first > x0 + 20 && band.second - band.first >= 15) {
            smbl_x = band.first;
            break;
          }
        ASSERT_GT(smbl_x, 0) << "no symbol in row " << a;
        const int32_t ya = pg.list_y[s] + a * h, yb = pg.list_y[s] + b * h;
        int32_t last_diff = -1;
        for (int32_t x = x0; x < smbl_x; ++x)
          for (int32_t y = 0; y < h; ++y)
            if (px(s, x, ya + y) != px(s, x, yb + y)) last_diff = x;
        EXPECT_GT(last_diff, 0) << "rows " << a << " and " << b << " look alike left of the symbol";
        EXPECT_LT(last_diff, smbl_x - 1) << "the identifier of row " << a << " or " << b << " runs into the symbol";
        // The identifiers of the list in one size: their ink (right of the current row's marker,
        // below the box's title) as high in every row.
        auto ident_h = [&](int r) {
          const int32_t y0 = pg.list_y[s] + r * h + 3;
          int32_t top = -1, bottom = -1;
          for (int32_t y = y0; y < y0 + h - 3; ++y)
            if (ink_in(s, PANEL_X[s] + 26, smbl_x - 1, y, y + 1) > 0) {
              if (top < 0) top = y - y0;
              bottom = y - y0;
            }
          return bottom - top;
        };
        EXPECT_EQ(ident_h(a), ident_h(0)) << "row " << a;
        EXPECT_EQ(ident_h(b), ident_h(0)) << "row " << b;
        // Identifier, symbol, course and distance: at least four bands, the last ending at the
        // distance's place.
        for (int r : {a, b}) {
          const auto br = bands(r);
          ASSERT_GE(br.size(), 4u) << "row " << r;
          EXPECT_GE(br.back().second, PANEL_X[s] + END_X[s] - 6) << "row " << r;
        }
      }
    }
}

}  // namespace
