// The airport page's own chart tabs (INFO and WX in chart mode) in the multi-function display's
// task with the chart task's stand-in: PLAN by default for the nearest airport without a route,
// ALL for another, "NONE" and inert option keys without charts, the full-screen window with the
// strip, the chart kept from the INFO tab on the WX tab, FULL SCN inert there, the chart list
// clamped and its titles terminated, and the WX tab's texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "adb_apt_img.h"
#include "adb_hdr.h"
#include "cdp_pg_apt.h"
#include "cdp_fld_cht.h"
#include "cdp_pg_apt_chrt_apt.h"
#include "cdp_skey.h"
#include "gfx.h"
#include "cht_task_stand_in.h"
#include "iop_wyk12_intf.h"
#include "mfd_pages_fixture.h"
#include "mpm_task_fake.h"
#include "prx_intf.h"
#include "prx_rgn_writer.h"
#include "res_bank.h"

using mfd::row;

namespace {

constexpr int32_t DEG = 11930465;

class AptChrtTab : public MfdTask {
 protected:
  adbt::apt_db db;
  stand_in::prx_rgn prx;
  stand_in::cht_task cht;
  uint32_t apt = 0, other = 0;
  void SetUp() override {
    MfdTask::SetUp();
    prx_intf_reset_mapping();
    iop_wyk12_reset_mapping();
    cht_intf_reset_map();
    cht_intf_clr_avbl();
    prx.install();
    mpmf::install();
    memset(&cdp_apt_grp_state, 0, sizeof cdp_apt_grp_state);
    cdp_apt_tab_hndlrs[CDP_APT_TAB_INFO] = cdp_pg_apt_chrt_info;
    cdp_apt_tab_hndlrs[CDP_APT_TAB_WX] = cdp_pg_apt_chrt_wx;
    apt = db.airport(40 * DEG, -100 * DEG);
    other = db.airport(41 * DEG, -100 * DEG);
    kf::rgn_set(ADB_RGN, db.done());
    adb_init_hdr_cache();
    adb_hdr_start();
    prx.set_list(0, {apt});
    // The start-up call resets the tabs' memory.
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = CDP_OP_INIT_CALL;
    cdp_msg* const task_msg = ctx()->msg;
    ctx()->msg = &m;
    cdp_pg_apt_chrt_info(ctx());
    cdp_pg_apt_chrt_wx(ctx());
    ctx()->msg = task_msg;
    charts(3);
    cht.answer_code(0x8004, stand_in::cht_task::i32(0));
  }
  void TearDown() override {
    prx_intf_reset_mapping();
    iop_wyk12_reset_mapping();
    cht_intf_reset_map();
    MfdTask::TearDown();
  }
  // n airport charts in the chart task's region (chart numbers 100 and up).
  void charts(int32_t n, int32_t reported = -1) {
    uint8_t* r = cht.region();
    for (int32_t i = 0; i < n && i < 64; ++i) {
      uint8_t* e = r + 142 * i;
      memset(e, 0, 142);
      e[0] = 3;
      utl_put_le32(e + 2, static_cast<uint32_t>(100 + i));
      snprintf(reinterpret_cast<char*>(e + 6), 26, "APT %d", i);
      snprintf(reinterpret_cast<char*>(e + 32), 109, "AIRPORT DIAGRAM %d", i);
    }
    cht.answer_code(0x8002, stand_in::cht_task::i32(reported < 0 ? n : reported));
  }
  static cdp_page_hndlr page() { return row("AIRPORT INFORMATION"); }
  void open_tab(uint8_t tab, int32_t move = -1) {
    cdp_apt_grp_state.root_view = cdp_apt_grp_state.stk_view = CDP_APT_VIEW_CHRT;
    cdp_apt_grp_state.root_tab = cdp_apt_grp_state.stk_tab = tab;
    cdp_main_goto_page(ctx(), move, page(), 0);
    run();
    ASSERT_NE(ctx()->top, nullptr);
    ASSERT_EQ(ctx()->top->handler, page());
  }
  static cdp_apt_chrt_tab_view view() {
    cdp_apt_chrt_tab_view v{};
    EXPECT_TRUE(cdp_pg_apt_chrt_tab_view_of(ctx()->top, &v));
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
};

TEST_F(AptChrtTab, PlanForTheNearestAirportWithoutARouteElseAll) {
  open_tab(CDP_APT_TAB_INFO);
  cdp_apt_chrt_tab_view v = view();
  EXPECT_EQ(v.apt, apt);
  EXPECT_EQ(v.wx, 0);
  EXPECT_EQ(v.count, 3);
  EXPECT_STREQ(v.first_title, "AIRPORT DIAGRAM 0");
  EXPECT_EQ(v.option, CDP_APT_OPT_PLAN);
  EXPECT_EQ(cdp_skey_get_state(ctx(), 0), 2) << "standard row 0 inert";
  EXPECT_EQ(ctx()->top->fld_flags[3], 3) << "the chart selection can be chosen";
  // A hand-over of another airport: its charts with ALL.
  cdp_apt_hand_over_msg m = {CDP_OP_APT_HAND_OVER, 0, cdp_main_page_ref(ctx()->top), other, 0};
  queue(&m, sizeof m);
  run();
  v = view();
  EXPECT_EQ(v.apt, other);
  EXPECT_EQ(v.prev_apt, apt);
  EXPECT_EQ(v.option, CDP_APT_OPT_ALL);
}

// The SCALE box is the same whether the chart task's lookup of a geo-referenced chart comes before
// the tab's first full draw (the ruler at once) or after it ("NOT TO SCALE" first, whose larger
// background the ruler replaces).
TEST_F(AptChrtTab, ScaleBoxIsTheSameWhicheverComesFirstTheLookupOrTheFirstDraw) {
  constexpr int32_t HANDLE = 7;
  constexpr int16_t BOX_X = 597, BOX_Y = 536, BOX_W = 270, BOX_H = 74;
  uint8_t* r = cht.region();
  r[141] = 1;   // the first chart may show the own ship: geo-referenced
  cht.answer_code(0x8005, {1});
  const auto scale_box = [] {
    std::vector<uint32_t> out;
    const cdp_page_inst* p = ctx()->top;
    const GFX_bm* scr = cdp_main_screen();
    if (!p || !scr) return out;
    for (int32_t y = BOX_Y; y <= BOX_Y + BOX_H; ++y)
      for (int32_t x = BOX_X; x <= BOX_X + BOX_W; ++x)
        out.push_back(scr->pixels[static_cast<size_t>(p->y + y) * scr->stride + p->x + x]);
    return out;
  };
  // The first draw before the lookup: "NOT TO SCALE"; then the lookup and the drawing.
  open_tab(CDP_APT_TAB_INFO);
  const std::vector<uint32_t> before = scale_box();
  memcpy(r + CHT_OFS_SHOWN_NAME, "APT 0", 6);
  utl_put_le32(r + CHT_OFS_OPEN_REQ, 100);
  r[CHT_OFS_OPEN_REQ + 4] = 3;
  utl_put_le32(r + CHT_OFS_SHOWN_REF, HANDLE);
  to_page(CDP_CHT_EV_LOOKED_UP);
  to_page(CDP_CHT_EV_DRAWN);
  const std::vector<uint32_t> after_lookup = scale_box();
  EXPECT_NE(after_lookup, before) << "the ruler replaces \"NOT TO SCALE\"";
  // Opened again, the chart is known at once: its first draw has the ruler.
  for (int i = 0; i < 8 && ctx()->top; ++i) {
    cdp_main_goto_page(ctx(), 1, nullptr, 0);
    run();
  }
  open_tab(CDP_APT_TAB_INFO);
  EXPECT_EQ(scale_box(), after_lookup);
}

TEST_F(AptChrtTab, NoneWithoutChartsAndTheOptionKeysInert) {
  charts(0);
  open_tab(CDP_APT_TAB_INFO);
  const cdp_apt_chrt_tab_view v = view();
  EXPECT_EQ(v.count, 0);
  EXPECT_STREQ(v.first_title, "NONE");
  EXPECT_EQ(v.option, CDP_APT_OPT_NONE);
  EXPECT_EQ(ctx()->top->fld_flags[3], 2) << "shown, not selectable";
  // The chart window says that there is no chart; it said "LOADING..." for ever.
  EXPECT_EQ(v.cht_loading, 0);
  EXPECT_EQ(v.cht_na, 1);
  for (uint8_t r = 59; r <= 64; ++r) EXPECT_EQ(cdp_skey_get_state(ctx(), r), 1) << int(r);
  // FIT WDTH and the options do nothing.
  const uint8_t fit = 64;
  to_page(0x805D, &fit, 1);
  EXPECT_DOUBLE_EQ(view().zoom, 1.0);
  // A failed list request is the same.
  cht.answer_code(0x8002, stand_in::cht_task::i32(5), 3);
  cdp_apt_hand_over_msg m = {CDP_OP_APT_HAND_OVER, 0, cdp_main_page_ref(ctx()->top), other, 0};
  queue(&m, sizeof m);
  run();
  EXPECT_EQ(view().count, 0);
  EXPECT_STREQ(view().first_title, "NONE");
  EXPECT_EQ(view().cht_loading, 0);
  EXPECT_EQ(view().cht_na, 1);
}

TEST_F(AptChrtTab, FullScreenWithTheStrip) {
  kf::ftr_set(42, 1);
  const uint8_t full = 1;
  kf::reg_set(3171, {full});
  open_tab(CDP_APT_TAB_INFO);
  cdp_apt_chrt_tab_view v = view();
  EXPECT_EQ(v.full, 1);
  EXPECT_EQ(v.strip, 1);
  EXPECT_EQ(v.lay.wnd_x, 59);
  EXPECT_EQ(v.lay.wnd_y, 36);
  EXPECT_EQ(v.lay.wnd_w, 799);
  EXPECT_EQ(v.lay.wnd_h, 622);
  EXPECT_EQ(v.lay.hbar_x, 59);
  EXPECT_EQ(ctx()->top->fld_cnt, 2u);
  // FULL SCN back to the normal layout: the chart selection stays selected (1 -> 3).
  ctx()->top->fld_sel = 1;
  const uint8_t row_full = 65;
  to_page(0x805D, &row_full, 1);
  v = view();
  EXPECT_EQ(v.full, 0);
  EXPECT_EQ(v.lay.wnd_w, 515);
  EXPECT_EQ(v.lay.wnd_h, 672);
  EXPECT_EQ(ctx()->top->fld_sel, 3);
  EXPECT_EQ(ctx()->top->fld_cnt, 7u);
  EXPECT_TRUE(kf::reg_has(3171));
}

// In each display build the panel's boxes below AIRPORT lie where that tab's table puts them:
// down the boxes' right edge, from between AIRPORT and INFO on, the frame's colour runs from each
// box's top to its bottom and nowhere else. The INFO tab's RUNWAYS box is lower than the WX tab's METAR box in the larger
// builds and its FREQUENCIES box taller, with the scale below it.
TEST_F(AptChrtTab, EachBuildDrawsEachTabsBoxesAtTheirPlaces) {
  struct box {
    int16_t y, h;
  };
  const struct {
    uint8_t size, tab;
    int16_t right;
    box boxes[5];
  } cases[] = {
      {0, CDP_APT_TAB_INFO, 867, {{24, 104}, {152, 44}, {220, 134}, {378, 134}, {536, 74}}},
      {0, CDP_APT_TAB_WX, 867, {{24, 104}, {152, 44}, {220, 134}, {378, 134}, {536, 74}}},
      {1, CDP_APT_TAB_INFO, 740, {{20, 87}, {127, 37}, {184, 112}, {316, 237}, {573, 62}}},
      {1, CDP_APT_TAB_WX, 740, {{20, 87}, {127, 37}, {184, 187}, {391, 187}, {598, 62}}},
      {2, CDP_APT_TAB_INFO, 740, {{20, 87}, {127, 37}, {184, 112}, {316, 262}, {598, 62}}},
      {2, CDP_APT_TAB_WX, 740, {{20, 87}, {127, 37}, {184, 187}, {391, 187}, {598, 62}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "build " << int(c.size) << " tab " << int(c.tab));
    kf::var_set(12, &c.size, 1);
    for (int i = 0; i < 8 && ctx()->top; ++i) {
      cdp_main_goto_page(ctx(), 1, nullptr, 0);
      run();
    }
    open_tab(c.tab);
    ASSERT_EQ(view().full, 0);
    const cdp_page_inst* p = ctx()->top;
    GFX_bm* scr = cdp_main_screen();
    ASSERT_NE(scr, nullptr);
    auto px = [&](int32_t y) { return scr->pixels[static_cast<size_t>(p->y + y) * scr->stride + p->x + c.right]; };
    const auto ink = px(c.boxes[1].y + c.boxes[1].h / 2);
    std::vector<std::pair<int32_t, int32_t>> runs;
    // The window's own frame takes its last two rows.
    for (int32_t y = c.boxes[0].y + c.boxes[0].h + 1; y < p->h - 2; ++y) {
      if (px(y) != ink) continue;
      if (!runs.empty() && runs.back().second == y - 1)
        runs.back().second = y;
      else
        runs.push_back({y, y});
    }
    std::vector<std::pair<int32_t, int32_t>> want;
    for (const box& b : c.boxes)
      if (&b != c.boxes) want.push_back({b.y, b.y + b.h});
    std::sort(want.begin(), want.end());
    EXPECT_EQ(runs, want);
  }
  const uint8_t dflt = 0;
  kf::var_set(12, &dflt, 1);
}

// Every softkey of the chart tab frame, the chart option level's among them, carries its label
// text.
TEST_F(AptChrtTab, EverySoftkeyOfTheFrameHasItsLabelText) {
  open_tab(CDP_APT_TAB_INFO);
  const struct {
    uint8_t row;
    const char* text;
  } rows[] = {{50, "CHRT OPT"}, {51, "CHRT"},     {52, "INFO"},     {53, "DP"},       {54, "STAR"},     {55, "APR"},
              {56, "WX"},       {57, "NOTAM"},    {58, "GO BACK"},  {59, "ALL"},      {60, "HEADER"},   {61, "PLAN"},
              {62, "PROFILE"},  {63, "MINIMUMS"}, {64, "FIT WDTH"}, {65, "FULL SCN"}, {66, "BACK"}};
  for (const auto& r : rows) {
    const int16_t id = cdp_skey_get_label(ctx(), r.row);
    const char* t = TXT_get_string(static_cast<uint16_t>(id));
    ASSERT_NE(t, nullptr) << int(r.row) << " label " << id;
    EXPECT_STREQ(t, r.text) << int(r.row) << " label " << id;
  }
}

TEST_F(AptChrtTab, ChosenChartIsRememberedAndTheWxTabHasNoFullScreen) {
  open_tab(CDP_APT_TAB_INFO);
  // The pilot chooses chart 2: it is drawn at zoom 1.0 with ALL and remembered for the tabs.
  ctx()->top->fld_sel = 3;
  const uint16_t chosen = 2;
  to_page(0x8047, &chosen, 2);
  cdp_apt_chrt_tab_view v = view();
  EXPECT_EQ(v.index, 2);
  EXPECT_EQ(v.option, CDP_APT_OPT_ALL);
  EXPECT_EQ(cdp_apt_grp_state.tab_mem[3], 2);
  // Without a data-link receiver the WX key is inert.
  EXPECT_EQ(cdp_skey_get_state(ctx(), 56), 2);
  const uint8_t wx = 56;
  to_page(0x805D, &wx, 1);
  EXPECT_EQ(view().wx, 0);
  // The WX tab: its title, six fields, FULL SCN shown but not pressable, the texts.
  open_tab(CDP_APT_TAB_WX);
  v = view();
  EXPECT_EQ(v.wx, 1);
  EXPECT_STREQ(ctx()->top->title, "WEATHER INFORMATION");
  EXPECT_EQ(cdp_skey_get_state(ctx(), 65), 1);
  EXPECT_EQ(ctx()->top->fld_cnt, 6u);
  EXPECT_STREQ(v.metar, "NONE\n");
  EXPECT_STREQ(v.taf, "NONE\n");
  const uint8_t full = 65;
  to_page(0x805D, &full, 1);
  EXPECT_EQ(view().full, 0);
  // Chart mode off goes to the WX view.
  const uint8_t chrt = 51;
  to_page(0x805D, &chrt, 1);
  EXPECT_EQ(cdp_apt_grp_state.root_view, CDP_APT_VIEW_WX);
}

TEST_F(AptChrtTab, ChartListClampedAndTitlesTerminated) {
  charts(64, 80);   // 80 reported, 64 delivered
  uint8_t* r = cht.region();
  memset(r + 32, 'T', 109);   // a title that fills its field
  open_tab(CDP_APT_TAB_INFO);
  const cdp_apt_chrt_tab_view v = view();
  EXPECT_EQ(v.count, 64);
  EXPECT_EQ(std::string(v.first_title), std::string(109, 'T'));
}

}  // namespace

// The rows of the AIRPORT box and the frequency list clear out over their boxes' right edges:
// each box keeps its whole edge, on the INFO and the WX tab, at open and after a step along the
// frequency list.
TEST_F(AptChrtTab, EveryBoxKeepsItsWholeRightEdgeBesideItsRows) {
  constexpr int32_t RIGHT = 867;
  const int16_t boxes[5][2] = {{24, 104}, {152, 44}, {220, 134}, {378, 134}, {536, 74}};
  const auto broken_rows = [&] {
    const cdp_page_inst* p = ctx()->top;
    GFX_bm* scr = cdp_main_screen();
    if (!p || !scr) return -1;
    auto px = [&](int32_t y) { return scr->pixels[static_cast<size_t>(p->y + y) * scr->stride + p->x + RIGHT]; };
    const auto ink = px(boxes[1][0] + boxes[1][1] / 2);
    int n = 0;
    for (const auto& b : boxes)
      for (int32_t y = b[0]; y <= b[0] + b[1]; ++y) n += px(y) != ink;
    return n;
  };
  for (uint8_t tab : {CDP_APT_TAB_INFO, CDP_APT_TAB_WX}) {
    SCOPED_TRACE(testing::Message() << "tab " << int(tab));
    open_tab(tab);
    ASSERT_EQ(view().full, 0);
    EXPECT_EQ(broken_rows(), 0) << "at open";
    if (tab != CDP_APT_TAB_INFO) continue;
    ctx()->top->fld_sel = 6;
    to_page(CDP_OP_UPDATE);
    key(56, 1);
    run();
    EXPECT_EQ(broken_rows(), 0) << "after a step along the frequency list";
  }
}
