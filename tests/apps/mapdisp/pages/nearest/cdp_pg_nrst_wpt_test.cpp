// The nearest waypoint pages in the multi-function display's task over a small waypoint database
// and the proximity task's stand-in: the list's window of 11, 16 or 17 rows by build, the empty
// list with the VOR page's softkeys shown but ignored, the cursor following its NDB and the extra
// row of one that left the list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "adb_hdr.h"
#include "adb_wpt.h"
#include "adb_wpt_img.h"
#include "cdp_fld_freq.h"
#include "cdp_fld_list.h"
#include "cdp_fld_struct.h"
#include "cdp_fld_utl.h"
#include "cdp_pg_nrst.h"
#include "cdp_skey.h"
#include "gfx_bm.h"
#include "mfd_pages_fixture.h"
#include "mpm_task_fake.h"
#include "nrst_scrn.h"
#include "nrst_wpt_db.h"
#include "prx_intf.h"
#include "prx_rgn_writer.h"
#include "pvt_intf.h"

using mfd::row;

namespace {

constexpr uint16_t KEY_FMS = 40, KEY_INNER = 56;
constexpr uint32_t NONE = 0x3FFFF;

class NrstWpt : public NrstWptDb {
 protected:
  void add_waypoints() override {
    add(2, "NDBA", 0.5);
    add(2, "NDBB", 1.0);
    add(2, "NDBC", 1.5);
    add(3, "VORA", 0.7);
    add(3, "VORB", 1.7);
  }
  static cdp_nrst_wpt_view view() {
    cdp_nrst_wpt_view v{};
    EXPECT_TRUE(cdp_pg_nrst_wpt_view_of(ctx()->top, &v));
    return v;
  }
  static void refresh() {
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = CDP_OP_UPDATE;
    m.page = cdp_main_page_ref(ctx()->top);
    queue(&m, sizeof m);
    run();
    drain();
  }
  static uint8_t skey_state(uint8_t r) {
    ctx()->cur = ctx()->top;
    return cdp_skey_get_state(ctx(), r);
  }
};

TEST_F(NrstWpt, TheListScrollsInAWindowOf11Or16Or17RowsByBuild) {
  prx.set_list(3, {id("VORA", 3), id("VORB", 3)});
  const uint16_t want[3] = {11, 16, 17};
  for (uint8_t s = 0; s < 3; ++s) {
    kf::var_set(12, &s, 1);
    open("NEAREST VOR");
    EXPECT_EQ(view().wnd_rows, want[s]) << int{s};
    cdp_fld_list_desc d;
    memcpy(&d, ctx()->top->fld_desc[0], sizeof d);
    EXPECT_EQ(d.rows, want[s]) << int{s};
    EXPECT_EQ(view().list.count, 2);
  }
}

TEST_F(NrstWpt, AnEmptyVorListShowsNoneWithin200AndItsSoftkeysAreIgnored) {
  kf::put_u16(pvt, PVT_OFS_FIX, PVT_NO_SOLN);
  prx.set_list(3, {id("VORA", 3)});
  open("NEAREST VOR");
  refresh();
  EXPECT_EQ(view().list.count, 0);
  EXPECT_EQ(view().sel, NONE);
  EXPECT_EQ(ctx()->top->fld_flags[1], 2) << "NONE WITHIN 200 is shown";
  EXPECT_EQ(static_cast<const char*>(ctx()->top->fld_state[1]), std::string("NONE WITHIN 200\x88"));
  EXPECT_EQ(skey_state(50), 1);
  EXPECT_EQ(skey_state(51), 1);
  // With no VOR the frequency box shows dashes, not a frequency of 0.
  EXPECT_EQ(*static_cast<const uint32_t*>(ctx()->top->fld_state[2]), CDP_FLD_FREQ_NONE);
  kf::put_u16(pvt, PVT_OFS_FIX, PVT_THREE_D);
  refresh();
  EXPECT_EQ(view().list.count, 1);
  EXPECT_EQ(view().sel, id("VORA", 3));
  EXPECT_EQ(ctx()->top->fld_flags[1], 0);
  EXPECT_EQ(skey_state(50), 0);
  EXPECT_EQ(skey_state(51), 0);
  // FREQ puts the cursor on the VOR's frequency.
  const uint8_t r = 51;
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = 0x805D;
  m.page = cdp_main_page_ref(ctx()->top);
  m.data[0] = r;
  queue(&m, sizeof m);
  run();
  EXPECT_EQ(ctx()->top->fld_sel, 2);
}

// A small popup that closes over a nearest page (no window page closed: the uncovered message's
// byte 8 is 0) brings the page's full redraw, whose background clears the map window: the page
// asks the map task for a new picture of its view (control channel 11, refresh), which the map
// field copies into the window when it comes. The page's first background, at open, asks none.
TEST_F(NrstWpt, EveryPageAsksItsMapForANewPictureOnceItsBackgroundClearedTheMapWindow) {
  constexpr uint16_t CH_REFRESH = 11;
  auto refreshes = [] {
    size_t n = 0;
    for (const mpmf::ctrl& c : mpmf::ctrls()) n += c.channel == CH_REFRESH;
    return n;
  };
  for (const char* page : {"NEAREST AIRPORTS", "NEAREST INTERSECTIONS", "NEAREST NDB", "NEAREST VOR",
                           "NEAREST USER WPTS", "NEAREST FREQUENCIES", "NEAREST AIRSPACES"}) {
    SCOPED_TRACE(page);
    const size_t before = refreshes();
    open(page);
    refresh();
    EXPECT_EQ(refreshes(), before) << "a refresh at open";
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = CDP_OP_UNCOVERED;
    m.page = cdp_main_page_ref(ctx()->top);
    queue(&m, sizeof m);
    run();
    drain();
    refresh();
    EXPECT_EQ(refreshes(), before + 1);
  }
}

// The broadcast text right of the frequency clears its box before it draws; on the NDB and VOR
// pages that box ends inside the FREQUENCY box, whose right edge stays whole in every build.
TEST_F(NrstWpt, TheFrequencyBoxsRightEdgeIsWholeOnTheNdbAndVorPagesInEveryBuild) {
  kf::put_u16(pvt, PVT_OFS_FIX, PVT_NO_SOLN);
  constexpr int32_t PAGE_X[3] = {151, 279, 279}, EDGE_X[3] = {597 + 270, 496 + 243, 496 + 243};
  // The FREQUENCY box's top by build: in the narrower builds below the list's box of 16 or 17 rows.
  constexpr int32_t BOX_YS[3] = {569, 608, 633}, BOX_H = 44;
  for (uint8_t s = 0; s < 3; ++s)
    for (const char* page : {"NEAREST NDB", "NEAREST VOR"}) {
      SCOPED_TRACE(std::string(page) + " build " + std::to_string(s));
      kf::var_set(12, &s, 1);
      open(page);
      refresh();
      const int32_t BOX_Y = BOX_YS[s];
      GFX_bm* scr = cdp_main_screen();
      ASSERT_NE(scr, nullptr);
      auto px = [&](int32_t x, int32_t y) { return scr->pixels[size_t(y) * scr->stride + PAGE_X[s] + x]; };
      const uint8_t edge = px(EDGE_X[s], BOX_Y + BOX_H - 4);
      ASSERT_NE(edge, px(EDGE_X[s] - 3, BOX_Y + BOX_H - 4)) << "no edge where the box ends";
      int broken = 0;
      for (int32_t y = BOX_Y + 8; y < BOX_Y + BOX_H - 2; ++y) broken += px(EDGE_X[s], y) != edge;
      EXPECT_EQ(broken, 0);
    }
}

// A navaid that broadcasts weather shows "WX BROADCAST" whole in the FREQUENCY box, right of the
// frequency, its last column two short of the box's right edge, which stays whole, in every build.
TEST_F(NrstWpt, TheBroadcastTextShowsWholeInsideTheFrequencyBoxInEveryBuild) {
  using namespace nrst_scrn;
  for (auto [tbl, ident, byte, bit] : {std::tuple{2u, "NDBW", 17, 0x80}, std::tuple{3u, "VORW", 7, 0x04}}) {
    adbw::wpt x;
    x.tbl = tbl, x.ident = ident, x.name = ident, x.city = "TOWN";
    x.lat = static_cast<int32_t>(0.2 * DEG) / 128 * 128;
    const int b = byte, m = bit;
    x.extra = [b, m](uint8_t* r) { r[b] = static_cast<uint8_t>(r[b] | m); };
    img.w.push_back(x);
  }
  kf::rgn_set(ADB_RGN, img.build());
  adb_init_hdr_cache();
  adb_hdr_start();
  prx.set_list(2, {id("NDBW", 2)});
  prx.set_list(3, {id("VORW", 3)});
  // The FREQUENCY box's top by build: in the narrower builds below the list's box of 16 or 17 rows.
  constexpr int32_t BOX_YS[3] = {569, 608, 633}, BOX_H = 44;
  for (uint8_t s = 0; s < BUILDS; ++s)
    for (const char* page : {"NEAREST NDB", "NEAREST VOR"}) {
      SCOPED_TRACE(std::string(page) + " build " + std::to_string(s));
      kf::var_set(12, &s, 1);
      open(page);
      refresh();
      const int32_t BOX_Y = BOX_YS[s];
      const int32_t y0 = BOX_Y + 12, y1 = BOX_Y + BOX_H - 3;
      // The text's ink right of the frequency: the broadcast text alone.
      const int32_t mid = PANEL_X[s] + 95;
      const int32_t first = first_ink_x(s, mid, y0, y1), last = last_ink_x(s, mid, y0, y1);
      ASSERT_GT(first, 0) << "no broadcast text";
      EXPECT_LE(last, BOX_END_X[s] - 3) << "the text reaches the box's edge";
      // "WX BROADCAST" is the page's widest text in its size: it fills about the measured width.
      const int32_t want = s ? 133 : 162;
      EXPECT_GE(last - first + 1, want - 4) << "the text is cut";
      const uint8_t edge = px(s, BOX_END_X[s], y1);
      int broken = 0;
      for (int32_t y = BOX_Y + 8; y < BOX_Y + BOX_H - 2; ++y) broken += px(s, BOX_END_X[s], y) != edge;
      EXPECT_EQ(broken, 0);
    }
}

// In the narrower builds the list's box holds its 16 or 17 rows, full here, and the boxes below it
// stand inside the window: the rows end inside their box, nothing is drawn between the boxes, and
// their right edge is whole wherever the left one is (the NDB's type line too).
TEST_F(NrstWpt, TheNarrowerBuildsHoldTheFullListInItsBoxAndTheBoxesInTheWindow) {
  using namespace nrst_scrn;
  std::vector<uint32_t> ints, ndbs;
  for (int i = 0; i < 17; ++i) {
    for (uint32_t tbl : {1u, 2u}) {
      adbw::wpt x;
      x.tbl = tbl, x.ident = (tbl == 1 ? "INT" : "NB") + std::string(1, char('A' + i)), x.name = x.ident;
      x.city = "TOWN";
      x.lat = static_cast<int32_t>((0.05 + 0.05 * i) * DEG) / 128 * 128;
      img.w.push_back(x);
    }
  }
  kf::rgn_set(ADB_RGN, img.build());
  adb_init_hdr_cache();
  adb_hdr_start();
  for (int i = 0; i < 17; ++i) {
    ints.push_back(id(("INT" + std::string(1, char('A' + i))).c_str(), 1));
    ndbs.push_back(id(("NB" + std::string(1, char('A' + i))).c_str(), 2));
  }
  prx.set_list(1, ints);
  prx.set_list(2, ndbs);
  for (uint8_t s = 1; s < BUILDS; ++s)
    for (const char* page : {"NEAREST INTERSECTIONS", "NEAREST NDB"}) {
      SCOPED_TRACE(std::string(page) + " build " + std::to_string(s));
      kf::var_set(12, &s, 1);
      open(page);
      refresh();
      ASSERT_EQ(view().list.count, 17);
      const GFX_bm* scr = cdp_main_screen();
      // The screen of the test double is 686 rows high: of the larger build's 714 its top part.
      const int32_t wnd_h = std::min<int32_t>(scr->height, s == 1 ? 686 : 714), left = BOX_END_X[s] - 243,
                    right = BOX_END_X[s];
      const uint8_t page_fill = px(s, left - 3, 2);
      // The page's frame lines at the window's top and bottom are no box.
      const std::vector<std::pair<int32_t, int32_t>> boxes = nrst_scrn::box_rows(s, left);
      ASSERT_EQ(boxes.size(), 3u);
      if (wnd_h == (s == 1 ? 686 : 714)) {
        EXPECT_LT(boxes.back().second, wnd_h - 1) << "the last box does not end inside the window";
      }
      int broken = 0, between = 0;
      for (const auto& b : boxes)
        for (int32_t y = b.first + 12; y <= b.second; ++y) broken += px(s, right, y) != px(s, left, y);
      for (size_t i = 1; i < boxes.size(); ++i)
        for (int32_t y = boxes[i - 1].second + 1; y < boxes[i].first; ++y)
          for (int32_t x = left; x <= right; ++x) between += px(s, x, y) != page_fill;
      EXPECT_EQ(broken, 0) << "the boxes' right edge is broken";
      EXPECT_EQ(between, 0) << "the list runs past its box";
      // The last visible row shows inside the list's box.
      const int32_t rows = s == 1 ? 16 : 17, last_y = 31 + (rows - 1) * 25;
      EXPECT_LT(last_y + 25, boxes[0].second);
      EXPECT_GT(ink_in(s, PANEL_X[s] + 20, PANEL_X[s] + 200, last_y, last_y + 25), 20) << "the last row is empty";
    }
}

// The distances of the rows end at their place, their unit after them, left of the scroll bar's
// strip, in every build; nothing of a row reaches the strip or the box's right edge.
TEST_F(NrstWpt, TheRowsDistancesEndAtTheirPlaceInsideTheBoxInEveryBuild) {
  using namespace nrst_scrn;
  prx.set_list(3, {id("VORA", 3), id("VORB", 3)});
  constexpr int32_t END_X[BUILDS] = {249, 222, 222}, ROW_H[BUILDS] = {30, 25, 25}, LIST_Y[BUILDS] = {38, 31, 31};
  for (uint8_t s = 0; s < BUILDS; ++s) {
    kf::var_set(12, &s, 1);
    open("NEAREST VOR");
    ASSERT_EQ(view().list.count, 2);
    for (int32_t r = 0; r < 2; ++r) {
      SCOPED_TRACE("build " + std::to_string(s) + ", row " + std::to_string(r));
      const int32_t y0 = LIST_Y[s] + r * ROW_H[s];
      const int32_t end = last_ink_x(s, PANEL_X[s] + 100, y0, y0 + ROW_H[s]);
      EXPECT_LE(end, PANEL_X[s] + END_X[s]);
      EXPECT_GE(end, PANEL_X[s] + END_X[s] - 6) << "the distance does not end at its place";
    }
  }
}

TEST_F(NrstWpt, TheCursorFollowsItsNdbAndAnNdbThatLeftStaysAsAnExtraRow) {
  prx.set_list(2, {id("NDBA", 2), id("NDBB", 2), id("NDBC", 2)});
  open("NEAREST NDB");
  ctx()->cur = ctx()->top;
  cdp_fld_list_step_sel(ctx(), 0, 0);
  ASSERT_EQ(ctx()->top->fld_sel, 0);
  key(KEY_INNER);
  drain();
  ASSERT_EQ(view().list_st.crsr, 1);
  ASSERT_EQ(view().sel, id("NDBB", 2));
  // The aircraft moves: NDBB becomes the nearest; the cursor follows it.
  prx.set_list_posn(static_cast<float>(1.0 * M_PI / 180), 0);
  refresh();
  cdp_nrst_wpt_view v = view();
  EXPECT_EQ(v.list.id[0], id("NDBB", 2));
  EXPECT_EQ(v.list_st.crsr, 0);
  EXPECT_EQ(v.sel, id("NDBB", 2));
  // It leaves the list: an extra last row, the cursor on it.
  prx.set_list(2, {id("NDBA", 2), id("NDBC", 2)});
  refresh();
  v = view();
  EXPECT_EQ(v.extra, 1);
  EXPECT_EQ(v.list_st.count, 3);
  EXPECT_EQ(v.list_st.crsr, 2);
  EXPECT_EQ(v.sel, id("NDBB", 2));
  EXPECT_LT(v.extra_dist, 1e24f);
  key(KEY_FMS);
  drain();
  v = view();
  EXPECT_EQ(v.extra, 0);
  EXPECT_EQ(v.list_st.count, 2);
  EXPECT_EQ(v.list_st.crsr, 1);
}

}  // namespace
