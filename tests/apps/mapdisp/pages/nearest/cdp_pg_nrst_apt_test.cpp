// The NEAREST AIRPORTS page in the multi-function display's task over a small aviation database
// image and the proximity task's stand-in: the list held to 25 airports within 200 NM, the empty
// list without a position fix, the cursor following its airport while the list reorders, the
// extra row of an airport that dropped out, the approach loading, the frequency information
// request and the chart softkey's states.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "adb_apt_img.h"
#include "adb_hdr.h"
#include "cdp_apt_sel.h"
#include "cdp_fld.h"
#include "cdp_fld_utl.h"
#include "cdp_mfd_pages.h"
#include "cdp_pg_apt_info.h"
#include "cdp_pg_nrst.h"
#include "cdp_skey.h"
#include "mfd_pages_fixture.h"
#include "gfx.h"
#include "gfx_bm.h"
#include "mpm_task_fake.h"
#include "nrst_scrn.h"
#include "prx_intf.h"
#include "prx_rgn_writer.h"
#include "pvt_intf.h"

using mfd::row;

namespace {

int32_t g_appr_cnt = -1;
uint8_t g_cht_sts = 1, g_cht_avbl = 1, g_charts = 1;

}  // namespace

extern "C" {
uint32_t __real_adb_apt_get_appr_cnt(uint32_t apt);
uint32_t __wrap_adb_apt_get_appr_cnt(uint32_t apt) {
  return g_appr_cnt >= 0 ? static_cast<uint32_t>(g_appr_cnt) : __real_adb_apt_get_appr_cnt(apt);
}
uint8_t __wrap_cht_intf_get_db_sts(void) { return g_cht_sts; }
uint8_t __wrap_cht_intf_chk_avbl(void) { return g_cht_avbl; }
uint8_t __wrap_sys_usr_ftr61_in_mode(void) { return g_charts; }
// The messages queued at the front of the own queue, as sent.
std::vector<kf::bytes> g_first;
uint32_t __real_cdp_main_send_msg_first(cdp_ctx* ctx, const void* msg, uint32_t len);
uint32_t __wrap_cdp_main_send_msg_first(cdp_ctx* ctx, const void* msg, uint32_t len) {
  const auto* b = static_cast<const uint8_t*>(msg);
  if (b) g_first.emplace_back(b, b + len);
  return __real_cdp_main_send_msg_first(ctx, msg, len);
}
}

namespace {

constexpr int32_t DEG = 11930465;   // semicircles per degree
constexpr double RAD = M_PI / 180.0;
constexpr uint16_t KEY_MENU = 29, KEY_ENT = 33, KEY_FMS = 40, KEY_INNER = 56;

class NrstApt : public MfdTask {
 protected:
  adbt::apt_db db;
  stand_in::prx_rgn prx;
  std::vector<uint32_t> apts;   // airports 0.4 degrees apart north of the equator
  uint32_t far_apt = 0;          // 3.6 degrees north: beyond 200 NM
  uint8_t* pvt = nullptr;
  void SetUp() override {
    MfdTask::SetUp();
    prx_intf_reset_mapping();
    pvt_intf_init();
    prx.install();
    mpmf::install();
    memset(&cdp_apt_grp_state, 0, sizeof cdp_apt_grp_state);
    g_appr_cnt = 0;
    g_cht_sts = 1;
    g_cht_avbl = 1;
    g_charts = 1;
    labels(50, {"HARD", "CONCRETE", "ASPHALT"});
    labels(51, {"ATIS", "TOWER", "GROUND", "UNICOM"});
    for (int k = 1; k <= 6; ++k) apts.push_back(db.airport(static_cast<int32_t>(0.4 * k * DEG), 0));
    far_apt = db.airport(static_cast<int32_t>(3.6 * DEG), 0);
    adbt::rnwy a, b;
    a.num = 16;
    a.len_ft = 6000;
    b.num = 9;
    adbt::freq f0, f1;
    f0.code = 1002, f0.type = 0;
    f1.code = 1005, f1.type = 1;
    f1.ext = {static_cast<uint8_t>(1 | 1 << 5), 90, 180, 0};   // a sector: a row with detail items
    db.detail(apts[0], {{ADB_LIST_RNWY, adbt::rnwy_list({a, b}, db.sizes)},
                        {ADB_LIST_FREQ, adbt::freq_list({f0, f1}, db.sizes)}});
    kf::rgn_set(ADB_RGN, db.done());
    adb_init_hdr_cache();
    adb_hdr_start();
    fix(PVT_THREE_D, 0, 0);
    prx.set_list_posn(0, 0);
  }
  void TearDown() override {
    const uint8_t size = 0;
    kf::var_set(12, &size, 1);
    prx_intf_reset_mapping();
    pvt_intf_init();
    MfdTask::TearDown();
  }
  void labels(uint32_t sec, const std::vector<std::string>& names) {
    adbt::vec b(20 * names.size(), 0);
    for (size_t i = 0; i < names.size(); ++i) memcpy(b.data() + 20 * i, names[i].data(), names[i].size());
    db.section(sec, 20, static_cast<uint32_t>(names.size()), b);
  }
  void fix(uint8_t f, double lat_deg, double lon_deg) {
    if (!pvt) pvt = kf::pvt_build_region();
    kf::put_u16(pvt, PVT_OFS_FIX, f);
    kf::put_f64(pvt, PVT_OFS_LAT, lat_deg * RAD);
    kf::put_f64(pvt, PVT_OFS_LON, lon_deg * RAD);
  }
  static cdp_page_hndlr page() { return row("NEAREST AIRPORTS"); }
  void open() {
    cdp_main_goto_page(ctx(), -1, page(), 0);
    run();
    ASSERT_EQ(ctx()->top->handler, page());
    ctx()->top->shown = 1;
  }
  static cdp_nrst_apt_view view() {
    cdp_nrst_apt_view v{};
    EXPECT_TRUE(cdp_pg_nrst_apt_view_of(ctx()->top, &v));
    return v;
  }
  static void to_page(uint16_t op, const void* payload = nullptr, size_t n = 0) {
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = op;
    m.page = cdp_main_page_ref(ctx()->top);
    if (payload) memcpy(m.data, payload, n);
    queue(&m, sizeof m);
    run();
  }
  static void refresh() { to_page(CDP_OP_UPDATE); }
  static void skey(uint8_t r) { to_page(0x805D, &r, 1); }
  static uint8_t skey_state(uint8_t r) {
    ctx()->cur = ctx()->top;
    return cdp_skey_get_state(ctx(), r);
  }
  static uint8_t flag(uint8_t f) { return ctx()->top->fld_flags[f]; }
  // Lets every queued message run (bounded).
  static void drain() {
    for (int i = 0; i < 20 && kf::queued(mfd::TASK) > 0; ++i) run();
  }
};

TEST_F(NrstApt, TheListHoldsAtMost25AirportsWithin200NmNearestFirst) {
  std::vector<uint32_t> many;
  for (int k = 0; k < 25; ++k) many.push_back(db.airport(static_cast<int32_t>((0.1 * k + 0.05) * DEG), 0));
  kf::rgn_set(ADB_RGN, db.done());
  adb_init_hdr_cache();
  adb_hdr_start();
  std::vector<uint32_t> rev(many.rbegin(), many.rend());
  prx.set_list(0, rev);
  open();
  cdp_nrst_apt_view v = view();
  ASSERT_EQ(v.list.count, 25);
  for (int i = 0; i < 25; ++i) {
    EXPECT_EQ(v.list.id[i], many[i]) << i;
    EXPECT_LE(v.list.dist[i], PRX_NO_LIMIT_M);
    if (i) {
      EXPECT_GT(v.list.dist[i], v.list.dist[i - 1]);
    }
  }
  // An airport beyond 370380.96875 m ends the list.
  prx.set_list(0, {apts[2], far_apt, apts[0]});
  refresh();
  v = view();
  ASSERT_EQ(v.list.count, 2);
  EXPECT_EQ(v.list.id[0], apts[0]);
  EXPECT_EQ(v.list.id[1], apts[2]);
  EXPECT_EQ(v.list.id[2], PRX_NO_WPT);
  EXPECT_NEAR(v.list.dist[0], 0.4 * RAD * 6371000, 1500);
  EXPECT_EQ(flag(CDP_NRST_FLD_EMPTY), 0);
}

TEST_F(NrstApt, WithoutAFixTheListIsEmptyTheNameBlankAndAptInert) {
  prx.set_list(0, {apts[0], apts[1]});
  open();
  ASSERT_EQ(view().list.count, 2);
  skey(CDP_NRST_SKEY_APT);
  ASSERT_EQ(ctx()->top->fld_sel, CDP_NRST_FLD_APT);
  fix(PVT_NO_SOLN, 0, 0);
  refresh();
  const cdp_nrst_apt_view v = view();
  EXPECT_EQ(v.list.count, 0);
  EXPECT_EQ(v.sel, PRX_NO_WPT);
  EXPECT_EQ(v.apt.ident[0], 0) << "no name or city";
  EXPECT_EQ(ctx()->top->fld_sel, CDP_FLD_NONE);
  EXPECT_EQ(flag(CDP_NRST_FLD_EMPTY), 2) << "NONE WITHIN 200 is shown";
  EXPECT_EQ(static_cast<const char*>(ctx()->top->fld_state[CDP_NRST_FLD_EMPTY]), std::string("NONE WITHIN 200\x88"));
  EXPECT_EQ(flag(CDP_NRST_FLD_APT), 2);
  EXPECT_EQ(skey_state(CDP_NRST_SKEY_APT), 1);
  skey(CDP_NRST_SKEY_APT);
  EXPECT_EQ(ctx()->top->fld_sel, CDP_FLD_NONE) << "APT is inert";
  // Airports again: the list can be selected only after APT.
  fix(PVT_THREE_D, 0, 0);
  refresh();
  EXPECT_EQ(view().list.count, 2);
  EXPECT_EQ(flag(CDP_NRST_FLD_APT), 2);
  EXPECT_EQ(skey_state(CDP_NRST_SKEY_APT), 0);
  skey(CDP_NRST_SKEY_APT);
  EXPECT_EQ(ctx()->top->fld_sel, CDP_NRST_FLD_APT);
}

// Lists that need no scroll bar leave its strip at the boxes' right edges in the boxes' own fill:
// the empty airport list, and the frequency and approach lists of no airport.
TEST_F(NrstApt, ListsThatNeedNoScrollBarLeaveItsStripInTheBoxFill) {
  fix(PVT_NO_SOLN, 0, 0);
  open();
  drain();
  ASSERT_EQ(view().list.count, 0);
  GFX_bm* s = cdp_main_screen();
  ASSERT_NE(s, nullptr);
  constexpr int32_t PAGE_X = 151, STRIP_X = 604 + 256, STRIP_W = 5, FILL_X = 597 + 270 - 2;
  auto px = [&](int32_t x, int32_t y) { return s->pixels[size_t(y) * s->stride + PAGE_X + x]; };
  struct {
    const char* list;
    int32_t top, bottom;
  } const strips[] = {{"airports", 45, 180}, {"frequencies", 430, 505}, {"approaches", 558, 635}};
  for (const auto& st : strips) {
    int off = 0;
    for (int32_t y = st.top; y < st.bottom; ++y)
      for (int32_t x = STRIP_X; x < STRIP_X + STRIP_W; ++x) off += px(x, y) != px(FILL_X, y);
    EXPECT_EQ(off, 0) << st.list;
  }
}

// The distances of the airport rows and the frequencies of the frequency rows end at their
// place, their unit after them, left of the scroll bar's strip, in every build; nothing of a row
// reaches the strip or the boxes' right edge. The flag character of the second frequency stands
// whole just before its frequency.
TEST_F(NrstApt, TheRowsNumbersEndAtTheirPlaceInsideTheBoxesInEveryBuild) {
  using namespace nrst_scrn;
  prx.set_list(0, {apts[0], apts[1]});
  constexpr int32_t END_X[BUILDS] = {249, 222, 222}, ROW_H[BUILDS] = {30, 25, 25}, APT_Y[BUILDS] = {38, 31, 31},
                    FREQ_Y[BUILDS] = {422, 363, 363};
  // Where a frequency row's flag may start: right of its marker.
  constexpr int32_t FLAG_FROM = 150;
  for (uint8_t s = 0; s < BUILDS; ++s) {
    SCOPED_TRACE("build " + std::to_string(s));
    kf::var_set(12, &s, 1);
    open();
    drain();
    ASSERT_EQ(view().list.count, 2);
    ASSERT_EQ(view().freq_total, 2);
    const int32_t h = ROW_H[s], px0 = PANEL_X[s];
    for (int32_t list_y : {APT_Y[s], FREQ_Y[s]})
      for (int32_t r = 0; r < 2; ++r) {
        SCOPED_TRACE("list at " + std::to_string(list_y) + ", row " + std::to_string(r));
        const int32_t y0 = list_y + r * h;
        const int32_t end = last_ink_x(s, px0 + 100, y0, y0 + h);
        EXPECT_LE(end, px0 + END_X[s]);
        EXPECT_GE(end, px0 + END_X[s] - 6) << "the number does not end at its place";
      }
    // The first frequency has no flag: its first ink right of the marker is the frequency's.
    const int32_t fy = FREQ_Y[s];
    const int32_t freq_x = first_ink_x(s, px0 + FLAG_FROM, fy, fy + h);
    ASSERT_GT(freq_x, px0 + FLAG_FROM);
    EXPECT_GT(ink_in(s, px0 + FLAG_FROM, freq_x - 2, fy + h, fy + 2 * h), 8) << "no flag before the frequency";
    EXPECT_EQ(ink_in(s, freq_x - 2, freq_x, fy + h, fy + 2 * h), 0) << "the flag touches the frequency";
  }
}

// The narrower builds lay the page out for their 745-column window: the five boxes stacked within
// its height, each list's rows (an airport with two frequencies and more approaches than rows)
// inside its box, the scroll-bar strips left of the boxes' right edge, which is whole wherever
// the left one is, nothing right of that edge, and the elevation and the runway's surface inside
// the INFORMATION and RUNWAYS boxes.
TEST_F(NrstApt, TheNarrowerBuildsLayTheBoxesAndTheirFieldsOutInsideTheWindow) {
  using namespace nrst_scrn;
  g_appr_cnt = 8;
  prx.set_list(0, {apts[0], apts[1]});
  for (uint8_t s = 1; s < BUILDS; ++s) {
    SCOPED_TRACE("build " + std::to_string(s));
    kf::var_set(12, &s, 1);
    open();
    drain();
    ASSERT_EQ(view().freq_total, 2);
    const GFX_bm* scr = cdp_main_screen();
    // The screen of the test double is 686 rows high: of the larger build's 714 its top part.
    const int32_t wnd_w = 745, wnd_h = std::min<int32_t>(scr->height, s == 1 ? 686 : 714), left = BOX_END_X[s] - 243,
                  right = BOX_END_X[s];
    const uint8_t page_fill = px(s, left - 3, 2);
    // The page's frame lines at the window's top and bottom are no box.
    const std::vector<std::pair<int32_t, int32_t>> boxes = nrst_scrn::box_rows(s, left);
    ASSERT_EQ(boxes.size(), 5u);
    if (wnd_h == (s == 1 ? 686 : 714)) {
      EXPECT_LT(boxes.back().second, wnd_h - 1) << "the last box does not end inside the window";
    }
    int broken = 0, outside = 0, between = 0;
    for (const auto& b : boxes)
      for (int32_t y = b.first + 12; y <= b.second; ++y) broken += px(s, right, y) != px(s, left, y);
    for (int32_t y = 2; y < wnd_h - 2; ++y)
      for (int32_t x = right + 1; x < wnd_w - 2; ++x) outside += px(s, x, y) != page_fill;
    // Between the boxes (below the first), and right of them but for the window's frame: the
    // page's fill only.
    for (size_t i = 1; i < boxes.size(); ++i)
      for (int32_t y = boxes[i - 1].second + 1; y < boxes[i].first; ++y)
        for (int32_t x = left; x <= right; ++x) between += px(s, x, y) != page_fill;
    for (int32_t y = boxes.back().second + 1; y < wnd_h - 3; ++y)
      for (int32_t x = left; x <= right; ++x) between += px(s, x, y) != page_fill;
    EXPECT_EQ(broken, 0) << "the boxes' right edge is broken";
    EXPECT_EQ(outside, 0) << "something is drawn right of the boxes";
    EXPECT_EQ(between, 0) << "a list runs past its box";
    // The elevation and the surface end in the right quarter of their boxes.
    for (size_t i : {1u, 2u}) {
      const int32_t y0 = boxes[i].first + 12, y1 = boxes[i].second - 2;
      EXPECT_GT(ink_in(s, right - 60, right - 2, y0, y1), 8) << "nothing at the right end of box " << i;
    }
  }
}

// The runway selector's designator ("18L-36R", the widest kind with a suffix at both ends) shows
// whole between its two arrows in every build, a few blank columns either side of it, and the
// right arrow stands clear of the runway's surface at the box's right end.
TEST_F(NrstApt, TheRunwayDesignatorStandsClearOfItsArrowsInEveryBuild) {
  using namespace nrst_scrn;
  adbt::rnwy lr, other;
  lr.num = 18;
  lr.sfx = 2;   // L at the near end, R at the far one
  other.num = 9;
  db.detail(apts[1], {{ADB_LIST_RNWY, adbt::rnwy_list({lr, other}, db.sizes)}});
  kf::rgn_set(ADB_RGN, db.done());
  adb_init_hdr_cache();
  adb_hdr_start();
  prx.set_list(0, {apts[0], apts[1]});
  prx.set_list_posn(static_cast<float>(0.8 * RAD), 0);
  constexpr int32_t RNWY_Y[BUILDS] = {340, 296, 296};
  constexpr uint32_t STYLE[BUILDS] = {0x1026, 0x0826, 0x0826};
  // Free columns between the designator and each arrow, and between the arrow and the surface.
  constexpr int32_t APART = 3;
  for (uint8_t s = 0; s < BUILDS; ++s) {
    SCOPED_TRACE("build " + std::to_string(s));
    kf::var_set(12, &s, 1);
    open();
    drain();
    ASSERT_STREQ(view().rnwy_txt, "18L-36R");
    // The designator's line, below the box's title tab; its ink by column, left to right:
    // the left arrow, the designator in the text's colour, the right arrow in the lit arrow's
    // colour, then the surface.
    const int32_t y0 = RNWY_Y[s] - 17, y1 = RNWY_Y[s] + 4, fill_x = BOX_END_X[s] - 2;
    auto ink = [&](int32_t x, int32_t* c) {
      for (int32_t y = y0; y < y1; ++y)
        if (px(s, x, y) != px(s, fill_x, y)) {
          *c = px(s, x, y);
          return true;
        }
      return false;
    };
    int32_t x = PANEL_X[s] - 5, c = -1;   // right of the box's left edge
    while (x < fill_x && !ink(x, &c)) ++x;
    int32_t left_end = x;
    while (x < fill_x && ink(x, &c)) left_end = x++;
    while (x < fill_x && !ink(x, &c)) ++x;
    const int32_t text_x = x, text_clr = c;
    // Per column whether it holds the designator's colour and whether it holds another.
    auto text_at = [&](int32_t at) {
      for (int32_t y = y0; y < y1; ++y)
        if (px(s, at, y) == text_clr) return true;
      return false;
    };
    auto other_at = [&](int32_t at) {
      for (int32_t y = y0; y < y1; ++y)
        if (px(s, at, y) != text_clr && px(s, at, y) != px(s, fill_x, y)) return true;
      return false;
    };
    int32_t arrow_x = text_x;
    while (arrow_x < fill_x && !other_at(arrow_x)) ++arrow_x;
    int32_t arrow_end = arrow_x;
    while (arrow_end + 1 < fill_x && other_at(arrow_end + 1)) ++arrow_end;
    int32_t surf_x = arrow_end + 1;
    while (surf_x < fill_x && text_at(surf_x)) ++surf_x;   // the designator where it runs past
    while (surf_x < fill_x && !text_at(surf_x)) ++surf_x;
    int32_t text_end = surf_x - 1;
    while (text_end > text_x && !text_at(text_end)) --text_end;
    if (surf_x >= fill_x) surf_x = -1;
    if (arrow_x >= fill_x) arrow_x = -1;
    ASSERT_GT(arrow_x, 0) << "no right arrow";
    ASSERT_GT(surf_x, 0) << "no surface";
    const int32_t text_w = GFX_text_width(cdp_fld_get_font(STYLE[s])->font2, "18L-36R", 0);
    EXPECT_GE(text_end - text_x + 1, text_w - 3) << "the designator is not whole";
    EXPECT_GE(text_x - left_end - 1, APART) << "the designator touches its left arrow";
    EXPECT_GE(arrow_x - text_end - 1, APART) << "the designator runs under its right arrow";
    EXPECT_GE(surf_x - arrow_end - 1, APART) << "the right arrow touches the surface";
    // The details drawn again on their own (a map event) leave the arrow whole.
    const int arrow_ink = ink_in(s, arrow_x, arrow_end + 1, y0, y1);
    to_page(0x8005);
    EXPECT_EQ(ink_in(s, arrow_x, arrow_end + 1, y0, y1), arrow_ink) << "the surface's box covers the arrow";
  }
}

// Airports that come after an empty list take the place of its "NONE WITHIN 200" text whole:
// the airport box then shows as on a page that had them from its opening.
TEST_F(NrstApt, AirportsAfterAnEmptyListLeaveNothingOfItsNoneText) {
  using namespace nrst_scrn;
  constexpr int32_t BOX_X = 597, BOX_Y = 24, BOX_W = 270, BOX_H = 164;
  auto box = [] {
    std::vector<uint8_t> b;
    for (int32_t y = BOX_Y; y < BOX_Y + BOX_H; ++y)
      for (int32_t x = BOX_X; x < BOX_X + BOX_W; ++x) b.push_back(px(0, x, y));
    return b;
  };
  prx.set_list(0, {apts[0], apts[1]});
  open();
  drain();
  const std::vector<uint8_t> listed = box();
  fix(PVT_NO_SOLN, 0, 0);
  refresh();
  drain();
  ASSERT_EQ(flag(CDP_NRST_FLD_EMPTY), 2);
  ASSERT_NE(box(), listed);
  fix(PVT_THREE_D, 0, 0);
  refresh();
  drain();
  ASSERT_EQ(view().list.count, 2);
  const std::vector<uint8_t> now = box();
  int differ = 0;
  for (size_t i = 0; i < now.size(); ++i) differ += now[i] != listed[i];
  EXPECT_EQ(differ, 0) << "pixels of the airport box unlike the page's at its opening";
}

TEST_F(NrstApt, TheCursorFollowsItsAirportWhenItBecomesTheFirst) {
  prx.set_list(0, {apts[0], apts[1], apts[2], apts[3]});
  open();
  skey(CDP_NRST_SKEY_APT);
  key(KEY_INNER);
  key(KEY_INNER);
  drain();
  cdp_nrst_apt_view v = view();
  ASSERT_EQ(v.apt_list.crsr, 2);
  ASSERT_EQ(v.sel, apts[2]);
  // The aircraft moves north past the third airport: it becomes the nearest.
  prx.set_list_posn(static_cast<float>(1.2 * RAD), 0);
  refresh();
  v = view();
  EXPECT_EQ(v.list.id[0], apts[2]);
  EXPECT_EQ(v.apt_list.crsr, 0);
  EXPECT_EQ(v.sel, apts[2]) << "the details stay";
  EXPECT_EQ(v.extra, 0);
  // With the cursor off the details follow the airport at the current row.
  ctx()->top->fld_sel = CDP_FLD_NONE;
  prx.set_list_posn(static_cast<float>(0.4 * RAD), 0);
  refresh();
  v = view();
  EXPECT_EQ(v.list.id[0], apts[0]);
  EXPECT_EQ(v.sel, apts[0]);
  EXPECT_EQ(v.rnwy_cnt, 2);
}

TEST_F(NrstApt, ADroppedAirportStaysAsAnExtraRowUntilItReturns) {
  prx.set_list(0, {apts[0], apts[1], apts[2]});
  open();
  skey(CDP_NRST_SKEY_APT);
  key(KEY_INNER);
  drain();
  ASSERT_EQ(view().sel, apts[1]);
  fix(PVT_THREE_D, 0.1, 0);
  prx.set_list(0, {apts[0], apts[2]});
  refresh();
  cdp_nrst_apt_view v = view();
  EXPECT_EQ(v.list.count, 2);
  EXPECT_EQ(v.extra, 1);
  EXPECT_EQ(v.apt_list.count, 3);
  EXPECT_EQ(v.apt_list.crsr, 2) << "the extra row is current";
  EXPECT_EQ(v.sel, apts[1]);
  // Its course and distance are from the present position (0.1 degrees north).
  EXPECT_NEAR(v.extra_dist, 0.7 * RAD * 6371000, 3000);
  EXPECT_NEAR(v.extra_crs, 0, 0.01);
  refresh();
  EXPECT_EQ(view().extra, 1) << "the extra row stays while the airport is away";
  // It returns: the cursor follows it to its row.
  prx.set_list(0, {apts[0], apts[1], apts[2]});
  refresh();
  v = view();
  EXPECT_EQ(v.extra, 0);
  EXPECT_EQ(v.apt_list.count, 3);
  EXPECT_EQ(v.apt_list.crsr, 1);
  // Dropped again, then the FMS knob press removes the extra row.
  prx.set_list(0, {apts[0], apts[2]});
  refresh();
  ASSERT_EQ(view().extra, 1);
  key(KEY_FMS);
  v = view();
  EXPECT_EQ(v.extra, 0);
  EXPECT_EQ(v.apt_list.count, 2);
  EXPECT_EQ(v.apt_list.crsr, 1);
}

TEST_F(NrstApt, LoadApproachWaitsForAprThenOpensTheApproachPageWithTheMessages) {
  g_appr_cnt = 3;
  prx.set_list(0, {apts[0]});
  open();
  EXPECT_EQ(skey_state(CDP_NRST_SKEY_LD_APR), 1);
  skey(CDP_NRST_SKEY_LD_APR);
  EXPECT_EQ(ctx()->top->handler, page()) << "LD APR is inert before APR";
  skey(CDP_NRST_SKEY_APT + 3);
  ASSERT_EQ(ctx()->top->fld_sel, CDP_NRST_FLD_APPR);
  EXPECT_EQ(skey_state(CDP_NRST_SKEY_LD_APR), 0);
  key(KEY_INNER);
  drain();
  ASSERT_EQ(view().appr_list.crsr, 1);
  mfd::clear();
  skey(CDP_NRST_SKEY_LD_APR);
  EXPECT_EQ(ctx()->top->handler, row("APPROACH"));
  EXPECT_EQ(cdp_apt_grp_state.stk_view, CDP_APT_VIEW_APR);
  std::vector<mfd::seen> fpl, load;
  for (const mfd::seen& s : mfd::g_seen) {
    if (s.op == CDP_OP_PROC_FPL) fpl.push_back(s);
    if (s.op == CDP_OP_PROC_LOAD) load.push_back(s);
  }
  ASSERT_EQ(fpl.size(), 1u);
  ASSERT_EQ(load.size(), 1u);
  EXPECT_EQ(fpl[0].msg.data[0], 0) << "the active flight plan";
  cdp_proc_load_msg m;
  memcpy(&m, &load[0].msg, sizeof m);
  EXPECT_EQ(m.proc, 1);
  EXPECT_EQ(m.trans, 255);
  EXPECT_EQ(m.rwy, 0);
  EXPECT_EQ(m.flag, 1);
  EXPECT_EQ(m.apt, apts[0]);
}

TEST_F(NrstApt, EntOnAFrequencyRowWithDetailsAsksForTheFrequencyInformation) {
  prx.set_list(0, {apts[0]});
  open();
  ASSERT_EQ(view().freq_total, 2);
  skey(CDP_NRST_SKEY_APT + 2);
  ASSERT_EQ(ctx()->top->fld_sel, CDP_NRST_FLD_FREQ);
  // Row 0 is a plain frequency: nothing is asked.
  g_first.clear();
  key(KEY_ENT);
  EXPECT_EQ(stack().size(), 1u);
  EXPECT_EQ(view().freq_pend, 0);
  // Row 1 has a sector.
  key(KEY_INNER);
  drain();
  ASSERT_EQ(view().freq_list.crsr, 1);
  g_first.clear();
  key(KEY_ENT);
  ASSERT_EQ(stack().size(), 2u);
  EXPECT_EQ(stack().back(), row("FREQUENCY INFORMATION"));
  const kf::bytes* rq = nullptr;
  for (const kf::bytes& b : g_first)
    if (b.size() >= 16 && (b[0] | b[1] << 8) == CDP_OP_FREQ_INFO) rq = &b;
  ASSERT_NE(rq, nullptr);
  ASSERT_EQ(rq->size(), 16u);
  EXPECT_EQ((*rq)[8], 1) << "the frequency row";
  uint32_t apt = 0;
  memcpy(&apt, rq->data() + 12, 4);
  EXPECT_EQ(apt, apts[0]);
  cdp_nrst_apt_view v{};
  ASSERT_TRUE(cdp_pg_nrst_apt_view_of(ctx()->top->below, &v));
  EXPECT_EQ(v.freq_pend, 1);
  // Back on the page the pending flag is cleared.
  cdp_main_goto_page(ctx(), 1, nullptr, 0);
  run();
  EXPECT_EQ(view().freq_pend, 0);
}

TEST_F(NrstApt, ShowChartStatesByTheChartDatabaseStatus) {
  struct {
    uint8_t charts, sts, avbl;
    bool empty;
    uint8_t want, menu;
  } const cases[] = {
      {0, 1, 1, false, 2, 0},  {1, 1, 1, false, 0, 3},  {1, 1, 0, false, 2, 0}, {1, 6, 1, false, 1, 2},
      {1, 10, 1, false, 1, 2}, {1, 11, 1, false, 2, 0}, {1, 13, 1, false, 2, 0}, {1, 1, 1, true, 1, 2},
      {1, 12, 1, true, 2, 0},
  };
  for (const auto& c : cases) {
    g_charts = c.charts;
    g_cht_sts = c.sts;
    g_cht_avbl = c.avbl;
    prx.set_list(0, c.empty ? std::vector<uint32_t>{} : std::vector<uint32_t>{apts[0]});
    open();
    drain();
    EXPECT_EQ(skey_state(CDP_NRST_SKEY_CHRT), c.want) << int{c.charts} << " " << int{c.sts} << " " << c.empty;
    key(KEY_MENU);
    const cdp_nrst_apt_view v = view();
    EXPECT_EQ(v.menu_flags[5], c.menu) << int{c.charts} << " " << int{c.sts} << " " << c.empty;
    EXPECT_EQ(v.menu_flags[0], c.empty ? 2 : 3) << "the airport window follows APT";
    EXPECT_EQ(v.menu_flags[4], 2) << "Load Approach waits for APR";
  }
}

}  // namespace
