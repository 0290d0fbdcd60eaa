// The airport page's dispatchers in the multi-function display's task: which view or chart tab
// serves each view and tab byte, the small-window rule, the start-up call, the copies taken at
// open and close, and the switches that reopen the page; and the chart tab frame's fit to width,
// scroll bars, day and night, full screen and NOTAM request.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "adb_hdr.h"
#include "adb_wpt_img.h"
#include "cdp_pg_apt.h"
#include "cdp_pg_apt_info.h"
#include "mfd_pages_fixture.h"
#include "mpm_task_fake.h"
#include "prx_intf.h"
#include "prx_rgn_writer.h"

using mfd::row;

namespace {

// The recorders append here in call order, so an entry's index shows who was served first. It
// outlives a single test, which is why SetUp empties it and tests clear it before the step they
// want to watch.
std::vector<std::string> g_log;

// The dispatch tables hold plain function pointers, which cannot carry a name along, so the slot's
// name is picked by the template argument. Each instance logs its name, a colon and the op in
// decimal; rec<4> writes "tAPR:" and the number.
template <int I>
void rec(cdp_ctx* ctx) {
  static const char* const NAMES[] = {"APR", "STAR", "DP", "WX", "tAPR", "tSTAR", "tDP", "tWX", "tINFO"};
  g_log.push_back(std::string(NAMES[I]) + ":" + std::to_string(ctx->msg->op));
}

class AptPage : public MfdTask {
 protected:
  stand_in::prx_rgn prx;
  void SetUp() override {
    MfdTask::SetUp();
    prx_intf_reset_mapping();
    prx.install();
    mpmf::install();
    // Zeroed state means view byte 0 and tab byte 0 in the root, stacked and current copies alike;
    // tests set just the bytes they depend on.
    memset(&cdp_apt_grp_state, 0, sizeof cdp_apt_grp_state);
    // Both tables are saved before the first recorder goes in; saved later, TearDown would put
    // recorders back as if they were the application's handlers.
    memcpy(app_views, cdp_apt_view_hndlrs, sizeof app_views);
    memcpy(app_tabs, cdp_apt_tab_hndlrs, sizeof app_tabs);
    // The INFO view's slot gets no recorder, so that view really runs and leaves nothing in the
    // log; open_root recognises it by its view data instead.
    cdp_apt_view_hndlrs[CDP_APT_VIEW_APR] = rec<0>;
    cdp_apt_view_hndlrs[CDP_APT_VIEW_STAR] = rec<1>;
    cdp_apt_view_hndlrs[CDP_APT_VIEW_DP] = rec<2>;
    cdp_apt_view_hndlrs[CDP_APT_VIEW_WX] = rec<3>;
    cdp_apt_tab_hndlrs[CDP_APT_TAB_APR] = rec<4>;
    cdp_apt_tab_hndlrs[CDP_APT_TAB_STAR] = rec<5>;
    cdp_apt_tab_hndlrs[CDP_APT_TAB_DP] = rec<6>;
    cdp_apt_tab_hndlrs[CDP_APT_TAB_WX] = rec<7>;
    cdp_apt_tab_hndlrs[CDP_APT_TAB_INFO] = rec<8>;
    g_log.clear();
  }
  // The application's handlers, put back for the tests that follow.
  cdp_page_hndlr app_views[CDP_APT_VIEWS] = {}, app_tabs[CDP_APT_VIEWS] = {};
  void TearDown() override {
    memcpy(cdp_apt_view_hndlrs, app_views, sizeof app_views);
    memcpy(cdp_apt_tab_hndlrs, app_tabs, sizeof app_tabs);
    prx_intf_reset_mapping();
    MfdTask::TearDown();
  }
  static cdp_page_hndlr apt() { return row("AIRPORT INFORMATION"); }
  // Who served the open of the page as the only page.
  static std::string open_root() {
    // Entries from an earlier open would otherwise be found first by the search below and name the
    // wrong handler.
    g_log.clear();
    cdp_main_goto_page(ctx(), -1, apt(), 0);
    run();
    cdp_apt_info_view v;
    // INFO has to be asked for on its own because it logs nothing; without this the result would
    // be "?".
    if (cdp_pg_apt_info_view_of(ctx()->top, &v)) return "INFO";
    // Other ops may be logged around the open, such as the close of a previous instance, so the
    // search looks for the open op and returns the part of that entry before the colon.
    for (const std::string& s : g_log)
      if (s.find(":" + std::to_string(CDP_OP_OPEN)) != std::string::npos) return s.substr(0, s.find(':'));
    return "?";
  }
  // Hands one message straight to the page handler as the framework would.
  static void deliver(uint16_t op, cdp_page_inst* bottom) {
    // The message lives on this stack frame, so the context's old message pointer must be back in
    // place before returning, or it would dangle. The bottom pointer is restored too, since the
    // framework goes on using the same context.
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = op;
    cdp_msg* keep_msg = ctx()->msg;
    cdp_page_inst* keep_btm = ctx()->bottom;
    ctx()->msg = &m;
    // The handler tells its two cases apart by this pointer: null on a close means the last page,
    // which takes the root copy, and any page instance means the stacked copy.
    ctx()->bottom = bottom;
    cdp_pg_apt_hndlr(ctx());
    ctx()->msg = keep_msg;
    ctx()->bottom = keep_btm;
  }
};

TEST(AptRow, TheAirportPageIsRowSixOfThePageTable) {
  EXPECT_EQ(mfd::row("AIRPORT INFORMATION"), cdp_pg_apt_hndlr);
}

TEST_F(AptPage, EachViewByteOpensItsViewAndChartModeItsTab) {
  // The tab byte counts only with view 2. Tab bytes 2, 6 and 9 fall back to the APR tab, while
  // view bytes from 5 up fall back to INFO.
  struct {
    uint8_t view, tab;
    const char* served;
  } const cases[] = {
      {0, 0, "APR"}, {1, 0, "STAR"}, {3, 0, "DP"}, {4, 0, "WX"}, {5, 0, "INFO"}, {6, 0, "INFO"}, {200, 0, "INFO"},
      {2, 0, "tAPR"}, {2, 1, "tSTAR"}, {2, 2, "tAPR"}, {2, 3, "tDP"}, {2, 4, "tWX"}, {2, 5, "tINFO"}, {2, 6, "tAPR"},
      {2, 9, "tAPR"},
  };
  for (const auto& c : cases) {
    cdp_apt_grp_state.root_view = c.view;
    cdp_apt_grp_state.root_tab = c.tab;
    EXPECT_EQ(open_root(), c.served) << "view " << int{c.view} << " tab " << int{c.tab};
    // The byte is copied as stored, not as served: view 200 opens INFO, yet cur_view stays 200.
    EXPECT_EQ(cdp_apt_grp_state.cur_view, c.view);
  }
}

TEST_F(AptPage, TheSmallWindowRuleShowsInfoForChartMode) {
  // With mode 0, lru 1 and 0x20 are small by themselves, and lru 4 becomes small through state 1.
  // Modes 8 and 2 lift the rule even for lru 1, and state 2 with lru 0x40 does not trigger it.
  struct {
    uint32_t lru;
    uint8_t mode, state;
    bool small;
  } const cases[] = {{4, 0, 0, false}, {1, 0, 0, true}, {0x20, 0, 0, true}, {4, 0, 1, true},
                     {1, 8, 0, false}, {1, 2, 1, false}, {0x40, 0, 2, false}};
  for (const auto& c : cases) {
    kf::var_set(35, &c.lru, sizeof c.lru);
    kf::var_set(28, &c.mode, 1);
    kf::var_set(33, &c.state, 1);
    EXPECT_EQ(cdp_apt_small_wnd(), c.small) << c.lru << " " << int{c.mode} << " " << int{c.state};
    // Chart mode with the DP tab is stored for every row, so INFO can appear only because the
    // small window overrides the stored choice.
    cdp_apt_grp_state.root_view = CDP_APT_VIEW_CHRT;
    cdp_apt_grp_state.root_tab = CDP_APT_TAB_DP;
    EXPECT_EQ(open_root(), c.small ? "INFO" : "tDP");
  }
}

TEST_F(AptPage, StartUpFollowsTheNearestAirportAndResetsEveryTab) {
  // These starting values differ from the expected INFO view and tab, and the fill of 7 differs
  // from zero, so the checks pass only if the start-up call writes them.
  cdp_apt_grp_state.cur_view = 0;
  cdp_apt_grp_state.cur_tab = 0;
  memset(cdp_apt_grp_state.tab_mem, 7, sizeof cdp_apt_grp_state.tab_mem);
  deliver(CDP_OP_INIT_CALL, nullptr);
  const std::string init = ":" + std::to_string(CDP_OP_INIT_CALL);
  // The whole log is compared, so this fixes the order of the tabs, with INFO before WX, and also
  // shows that none of the recorded views receives the start-up call.
  EXPECT_EQ(g_log, (std::vector<std::string>{"tAPR" + init, "tSTAR" + init, "tDP" + init, "tINFO" + init, "tWX" + init}));
  EXPECT_EQ(cdp_apt_grp_state.cur_view, CDP_APT_VIEW_INFO);
  EXPECT_EQ(cdp_apt_grp_state.cur_tab, CDP_APT_TAB_INFO);
  // The page table's AIRPORT INFORMATION opens on its INFO view until a switch or an opener
  // chooses another view; the stacked copy is always set by the page that stacks the group.
  EXPECT_EQ(cdp_apt_grp_state.root_view, CDP_APT_VIEW_INFO);
  EXPECT_EQ(open_root(), "INFO");
  EXPECT_EQ(cdp_apt_grp_state.follow_nrst, 1);
  EXPECT_EQ(cdp_apt_grp_state.reopen_by_switch, 0);
  for (uint8_t b : cdp_apt_grp_state.tab_mem) EXPECT_EQ(b, 0);
  EXPECT_EQ(cdp_apt_grp_state.start_apt, cdp_apt_get_sel_wpt(0));
}

TEST_F(AptPage, CloseTakesTheRootCopyOnTheLastPageAndTheStackedCopyOtherwise) {
  // Three different views are stored so that the result tells which copy was taken.
  cdp_apt_grp_state.root_view = CDP_APT_VIEW_STAR;
  cdp_apt_grp_state.stk_view = CDP_APT_VIEW_WX;
  cdp_apt_grp_state.cur_view = CDP_APT_VIEW_APR;
  deliver(CDP_OP_CLOSE, nullptr);
  EXPECT_EQ(cdp_apt_grp_state.cur_view, CDP_APT_VIEW_STAR);
  EXPECT_EQ(g_log.back(), "APR:" + std::to_string(CDP_OP_CLOSE)) << "the view closing is told first";
  deliver(CDP_OP_CLOSE, ctx()->top);
  EXPECT_EQ(cdp_apt_grp_state.cur_view, CDP_APT_VIEW_WX);
  // The chart dispatcher takes its tab back the same way.
  cdp_apt_grp_state.cur_view = CDP_APT_VIEW_CHRT;
  cdp_apt_grp_state.root_tab = CDP_APT_TAB_STAR;
  cdp_apt_grp_state.stk_tab = CDP_APT_TAB_DP;
  // Both copies must name the chart view: the first close writes root_view into cur_view, and with
  // another view there the second close would no longer reach the chart dispatcher.
  cdp_apt_grp_state.root_view = cdp_apt_grp_state.stk_view = CDP_APT_VIEW_CHRT;
  deliver(CDP_OP_CLOSE, nullptr);
  EXPECT_EQ(cdp_apt_grp_state.cur_tab, CDP_APT_TAB_STAR);
  deliver(CDP_OP_CLOSE, ctx()->top);
  EXPECT_EQ(cdp_apt_grp_state.cur_tab, CDP_APT_TAB_DP);
}

TEST_F(AptPage, AnOpenFindingAnotherStoredAirportStopsFollowingTheNearest) {
  cdp_apt_grp_state.follow_nrst = 1;
  // The open compares this with the airport in slot 0; any value other than the one read there
  // counts as a change and ends the following.
  cdp_apt_grp_state.start_apt = 1234;   // no airport is stored: slot 0 reads none
  cdp_apt_grp_state.root_view = CDP_APT_VIEW_APR;
  open_root();
  EXPECT_EQ(cdp_apt_grp_state.follow_nrst, 0);
}

TEST_F(AptPage, ASwitchOfTheRootStoresTheRootCopyAndReopensThePage) {
  cdp_apt_grp_state.root_view = CDP_APT_VIEW_APR;
  open_root();
  cdp_page_inst* before = ctx()->top;
  cdp_apt_grp_state.follow_nrst = 1;
  before->crsr = CDP_APT_CRSR_OFF;
  cdp_apt_switch(ctx(), CDP_APT_VIEW_CHRT, CDP_APT_TAB_WX, CDP_OP_CHRT_HAND_OVER, 77, 0);
  EXPECT_EQ(cdp_apt_grp_state.root_view, CDP_APT_VIEW_CHRT);
  EXPECT_EQ(cdp_apt_grp_state.root_tab, CDP_APT_TAB_WX);
  EXPECT_EQ(cdp_apt_grp_state.reopen_by_switch, 1);
  EXPECT_EQ(cdp_apt_grp_state.follow_nrst, 1) << "the cursor byte was 0x80";
  // The queue is inspected before run(), because running would consume the messages and make the
  // check empty.
  for (uint16_t op : queued_ops()) EXPECT_NE(op, CDP_OP_CHRT_HAND_OVER) << "no hand-over for the root";
  g_log.clear();
  run();
  EXPECT_EQ(stack().size(), 1u);
  EXPECT_EQ(ctx()->top->handler, apt());
  EXPECT_EQ(g_log.at(0), "APR:" + std::to_string(CDP_OP_CLOSE)) << "the old instance closes first";
  EXPECT_EQ(g_log.at(1), "tWX:" + std::to_string(CDP_OP_OPEN));
}

TEST_F(AptPage, ASwitchOfAStackedInstanceQueuesTheHandOverWithTheAirport) {
  // An instance on top of another page reads the stacked copy, so this is the byte that decides
  // its view; root_view keeps the 0 from SetUp, which is checked after the switch.
  cdp_apt_grp_state.stk_view = CDP_APT_VIEW_APR;
  cdp_main_goto_page(ctx(), 0, apt(), 0);   // on top of test page 0
  run();
  ASSERT_EQ(stack().size(), 2u);
  cdp_apt_grp_state.follow_nrst = 1;
  // Unlike the 0x80 of the root test, this cursor value makes the switch clear follow_nrst.
  ctx()->top->crsr = 3;                     // the field cursor is off
  cdp_apt_switch(ctx(), CDP_APT_VIEW_DP, 0, CDP_OP_APT_HAND_OVER, 4321, 0);
  EXPECT_EQ(cdp_apt_grp_state.stk_view, CDP_APT_VIEW_DP);
  EXPECT_EQ(cdp_apt_grp_state.root_view, 0);
  EXPECT_EQ(cdp_apt_grp_state.follow_nrst, 0);
  bool found = false;
  for (size_t i = 0; i < kf::queued(mfd::TASK); ++i) {
    kf::bytes m = kf::queue_at(mfd::TASK, i);
    // The op is in the first two bytes, low byte first, and the airport in the four bytes from
    // offset 8; the size test keeps shorter messages from being read past their end.
    if (m.size() >= 16 && (m[0] | m[1] << 8) == CDP_OP_APT_HAND_OVER) {
      uint32_t a;
      memcpy(&a, m.data() + 8, 4);
      EXPECT_EQ(a, 4321u);
      found = true;
    }
  }
  EXPECT_TRUE(found);
  g_log.clear();
  run();
  EXPECT_EQ(stack().size(), 2u);
  EXPECT_EQ(g_log.at(0), "APR:" + std::to_string(CDP_OP_CLOSE)) << "the old instance closes first";
  EXPECT_EQ(g_log.at(1), "DP:" + std::to_string(CDP_OP_OPEN));
  bool handed = false;
  for (const std::string& s : g_log) handed |= s == "DP:" + std::to_string(CDP_OP_APT_HAND_OVER);
  EXPECT_TRUE(handed) << "the new instance receives the hand-over after its open";
}

// ---- the chart tab frame ----

TEST(AptChrtFrm, FitToWidthTakesTheLargestQuarterStepThatFits) {
  // The zoom rises in steps of 0.25 up to 2.75. For 213 the top step gives 585.75, which fits in
  // 588; for 100 a step of 3.0 would fit as well, but 2.75 is the ceiling.
  struct {
    uint32_t w, wnd;
    double zoom;
  } const cases[] = {
      {700, 588, 1.0},          // wider than the window
      {588, 588, 1.0},          // exactly the window at 1.0
      {213, 588, 2.75},         // at most window / 2.75
      {100, 588, 2.75},
      {392, 588, 1.5},          // 1.5 x 392 = 588 fits, 1.75 does not
      {336, 588, 1.75},
      {0, 588, 1.0},            // no width: stays at 1.0
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(cdp_apt_chrt_fit_zoom(c.w, c.wnd), c.zoom) << c.w;
  // The width is the right edge less the left, divided by the zoom: (600 - 0) / 2.0 = 300.
  EXPECT_EQ(cdp_apt_chrt_width(0, 600, 2.0), 300u);
  EXPECT_EQ(cdp_apt_chrt_width(-40, 600, 1.0), 600u) << "a left edge below 1 counts as 0";
  EXPECT_EQ(cdp_apt_chrt_width(10, 600, 0.0), 590u) << "a zoom below 1.0 counts as 1.0";
}

TEST(AptChrtFrm, ScrollBarThumbArrowsAndEnds) {
  // The thumb starts at 8 + 184 * first / total, but not before 9: for first 250 that is 8 + 46 =
  // 54. Its length is one less than its share of the track, 92 - 1 = 91, and at least 3. A first
  // beyond total - vis, such as 900, is placed like 500. An arrow's colour is 0 when there is
  // nothing further in its direction, otherwise 14.
  struct {
    uint16_t total, vis, first;
    int32_t thumb_x, thumb_len;
    uint8_t near_clr, far_clr, at_end;
  } const cases[] = {
      // A 200-pixel bar 14 thick: arrows 7, track from 8 to 192 (184 pixels).
      {1000, 500, 0, 9, 91, 0, 14, 0},
      {1000, 500, 250, 54, 91, 14, 14, 0},
      {1000, 500, 500, 100, 91, 14, 0, 1},     // F = N - V: at the end
      {1000, 500, 900, 100, 91, 14, 0, 1},
      {10000, 10, 0, 9, 3, 0, 14, 0},          // a thumb of 0 pixels is drawn 3 long
      {1000, 16, 10, 10, 3, 14, 14, 0},        // 2.9 pixels: 3
  };
  for (const auto& c : cases) {
    cdp_apt_scrl_geom g{64, 200, 14, 0, 300, c.total, c.vis, c.first};
    cdp_apt_scrl_plc p{};
    ASSERT_TRUE(cdp_apt_scrl_place(&g, false, &p));
    EXPECT_EQ(p.arrow, 7);
    EXPECT_EQ(p.trk_x, 8);
    EXPECT_EQ(p.trk_len, 184);
    EXPECT_EQ(p.thumb_len, c.thumb_len) << c.first;
    EXPECT_EQ(p.thumb_x, c.thumb_x) << c.first;
    EXPECT_EQ(p.near_clr, c.near_clr) << c.first;
    EXPECT_EQ(p.far_clr, c.far_clr) << c.first;
    EXPECT_EQ(p.at_end, c.at_end) << c.first;
    // The vertical bar is the same along y.
    cdp_apt_scrl_geom v{79, 14, 200, 300, 0, c.total, c.vis, c.first};
    cdp_apt_scrl_plc q{};
    ASSERT_TRUE(cdp_apt_scrl_place(&v, true, &q));
    EXPECT_EQ(q.thumb_x, p.thumb_x);
    EXPECT_EQ(q.thumb_len, p.thumb_len);
  }
  // The arrows and their margins take 16 pixels, as 200 - 184 shows, so a bar 16 long has a track
  // of 0 and the placement is refused.
  cdp_apt_scrl_geom tiny{64, 16, 14, 0, 0, 10, 5, 0};
  cdp_apt_scrl_plc p{};
  EXPECT_FALSE(cdp_apt_scrl_place(&tiny, false, &p)) << "no room for a track";
  cdp_apt_scrl_geom fits{64, 200, 14, 0, 0, 0, 0, 0};
  ASSERT_TRUE(cdp_apt_scrl_place(&fits, false, &p)) << "a zero extent divides nothing";
  EXPECT_EQ(p.at_end, 1);
}

TEST_F(AptPage, TheScrollBarTrackIsTheCheckerboardOfWhiteAndGrey) {
  cdp_main_goto_page(ctx(), -1, apt(), 0);
  run();
  GFX_bm* s = cdp_main_screen();
  ASSERT_NE(s, nullptr);
  GFX_init_ctx(&ctx()->cnvs, s, 0);
  GFX_set_clip(&ctx()->cnvs, 0, 0, 400, 400);
  const uint32_t* keep = ctx()->cnvs.pattern;
  cdp_apt_scrl_geom g{64, 200, 14, 10, 300, 1000, 100, 500};
  cdp_apt_draw_hscrl(ctx(), &g);
  EXPECT_EQ(ctx()->cnvs.pattern, keep) << "the canvas pattern is put back";
  // Two neighbouring track pixels away from the thumb differ: one white, one grey.
  const uint8_t a = s->pixels[static_cast<size_t>(305) * s->stride + 30];
  const uint8_t b = s->pixels[static_cast<size_t>(305) * s->stride + 31];
  EXPECT_NE(a, b);
  const uint8_t below = s->pixels[static_cast<size_t>(306) * s->stride + 30];
  EXPECT_EQ(below, b) << "the next row is shifted by one";
}

TEST_F(AptPage, DayOrNightFromTheChartSettingsAndTheBacklight) {
  // Mode 0 gives night and mode 1 day whatever the level is. Mode 2 compares, and a level equal to
  // the threshold is already day: 300 against 300 is day, 299 is night. Mode 7 acts like 0.
  struct {
    uint8_t mode;
    uint16_t thrsh, level;
    uint8_t day;
  } const cases[] = {{0, 0, 500, 0}, {1, 9000, 0, 1}, {2, 300, 300, 1}, {2, 300, 299, 0}, {7, 0, 500, 0}};
  for (const auto& c : cases) {
    kf::reg_set(3170, kf::bytes{c.mode});
    // The threshold is stored as two bytes, low byte first: 300 becomes 0x2C, 0x01.
    kf::reg_set(3172, kf::bytes{static_cast<uint8_t>(c.thrsh), static_cast<uint8_t>(c.thrsh >> 8)});
    kf::anlg_outp_set(0, c.level);
    EXPECT_EQ(cdp_apt_chrt_day_flag(), c.day) << int{c.mode} << " " << c.level;
  }
  // The argument is the current state; the call returns the opposite one and also stores it, so
  // both are checked in each direction.
  EXPECT_EQ(cdp_apt_chrt_toggle_full(0), 1);
  EXPECT_EQ(kf::reg_get(3171), kf::bytes{1});
  EXPECT_EQ(cdp_apt_chrt_toggle_full(1), 0);
  EXPECT_EQ(kf::reg_get(3171), kf::bytes{0});
}

}  // namespace

namespace {

class AptNotam : public AptPage {
 protected:
  adbw::wpt_img img;
  void SetUp() override {
    AptPage::SetUp();
    img.rgns = {"K3CENTRAL"};
    for (const char* id : {"KLMNO", "KAB"}) {
      adbw::wpt x;
      x.tbl = 0, x.ident = id, x.name = id, x.city = "TOWN";
      // The index at the time of adding spaces the airports apart: the first gets latitude 0, the
      // second 128000.
      x.lat = static_cast<int32_t>(img.w.size()) * 128 * 1000;
      img.w.push_back(x);
    }
    // The image goes in before adb_hdr_start() so that the start call works on this database.
    kf::rgn_set(ADB_RGN, img.build());
    adb_hdr_start();
  }
};

TEST_F(AptNotam, TheRequestCarriesAtMostFourIdentifierCharactersAndOpensTheNotamsPage) {
  struct {
    const char* ident;
    const char* sent;
  } const cases[] = {{"KLMNO", "KLMN"}, {"KAB", "KAB"}};
  for (const auto& c : cases) {
    cdp_main_goto_page(ctx(), -1, apt(), 0);
    run();
    // Counting from here leaves out messages queued before the request, so a match can only come
    // from this call.
    const size_t before = kf::queued(mfd::TASK);
    cdp_apt_notam_rqst(ctx(), img.id_of(c.ident, 0));
    bool found = false;
    for (size_t i = before; i < kf::queued(mfd::TASK); ++i) {
      kf::bytes m = kf::queue_at(mfd::TASK, i);
      if ((m[0] | m[1] << 8) != CDP_OP_NOTAM_RQST) continue;
      found = true;
      EXPECT_EQ(m.size(), 204u);
      EXPECT_EQ(m[2] | m[3] << 8, 0);
      EXPECT_EQ(m[4] | m[5] << 8 | m[6] << 16 | m[7] << 24, 0) << "target 0";
      // The text begins behind 8 header bytes: op, a zero half-word and the target. "KLMNO" is cut
      // to "KLMN", and the byte behind it must be zero for the receiver to find its end.
      EXPECT_STREQ(reinterpret_cast<const char*>(m.data() + 8), c.sent);
      EXPECT_EQ(m[8 + 4], 0) << "the zero behind at most 4 characters";
    }
    EXPECT_TRUE(found) << c.ident;
    run();
    EXPECT_EQ(ctx()->top->handler, row("NOTAMS PAGE"));
  }
}

TEST_F(AptNotam, AHandOverThatNamesNoAirportKeepsTheShownAirport) {
  cdp_apt_grp_state.root_view = CDP_APT_VIEW_INFO;
  // With the tab slots empty no recorder can take part; TearDown puts the application's tab table
  // back.
  memset(cdp_apt_tab_hndlrs, 0, sizeof cdp_apt_tab_hndlrs);
  cdp_main_goto_page(ctx(), -1, apt(), 0);
  run();
  cdp_apt_info_view v{};
  ASSERT_TRUE(cdp_pg_apt_info_view_of(ctx()->top, &v));
  const uint32_t shown = v.apt;
  // If no airport were shown to begin with, the comparisons below could pass without proving that
  // anything was kept.
  ASSERT_NE(shown, CDP_APT_NONE);
  for (uint32_t bad : {uint32_t{CDP_APT_NONE}, uint32_t{5}, uint32_t{0xFFFFFFFF}}) {
    // The page reference is taken anew for each message, so that it names the instance on top at
    // that moment.
    cdp_apt_hand_over_msg m = {CDP_OP_APT_HAND_OVER, 0, cdp_main_page_ref(ctx()->top), bad, 0};
    queue(&m, sizeof m);
    run();
    ASSERT_TRUE(cdp_pg_apt_info_view_of(ctx()->top, &v));
    EXPECT_EQ(v.apt, shown) << bad;
  }
}

}  // namespace
