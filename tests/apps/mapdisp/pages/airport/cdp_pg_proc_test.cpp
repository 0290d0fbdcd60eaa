// The ARRIVAL and DEPARTURE pages on the demo airport: the arrival's enroute transition and
// common route, the departure's runway part expanded into its runway end and the common route's
// last fix, the route requests of a load, an airport without procedures, the three pages as the
// airport page's APR, STAR and DP views, and the two pages as drawn.
#include <string>

#include "cdp_pg_apt_info.h"
#include "mpm_task_fake.h"
#include "page_picture.h"
#include "sys_usr.h"
#include "proc_pages_fixture.h"

using namespace proc_pages;

namespace {

using ArvlDprtPage = ProcPage;

TEST_F(ArvlDprtPage, TheDemoArrivalItsEnrouteTransitionAndCommonRouteLoadedIntoTheActivePlan) {
  cdp_main_goto_page(ctx(), 0, row("ARRIVAL"), 0);
  run();
  cdp_proc_view v{};
  ASSERT_TRUE(cdp_pg_proc_view_of(ctx()->top, &v));
  EXPECT_EQ(v.handed, 0) << "nothing before the hand-over";
  proc_load(apt, 0, 0);
  ASSERT_TRUE(cdp_pg_proc_view_of(ctx()->top, &v));
  ASSERT_EQ(v.proc_cnt, 1);
  EXPECT_STREQ(v.procs[0], "DEMO1A");
  ASSERT_EQ(v.trans_cnt, 1);
  EXPECT_STREQ(v.trans[0], "DMW");
  EXPECT_EQ(v.sel.enrt_kind, CDP_PART_ENRT);
  EXPECT_EQ(v.sel.rnwy_kind, CDP_PART_COMMON) << "no runway parts: the common route";
  EXPECT_EQ(v.leg_cnt, 2) << "the preview route's legs";
  EXPECT_EQ(v.prvw.kind, CDP_PROC_ARVL);
  EXPECT_EQ(v.prvw.part[2], CDP_PART_COMMON);
  EXPECT_EQ(ctx()->top->fld_sel, CDP_PROC_FLD_LOAD) << "no list offers a choice: on to LOAD?";
  mngr.rqsts.clear();
  key(KEY_ENT);
  const kf::bytes* rq = nullptr;
  for (const kf::bytes& r : mngr.rqsts)
    if (utl_get_le16(r.data()) == 0x8011) rq = &r;
  ASSERT_NE(rq, nullptr);
  EXPECT_EQ((*rq)[4], 0) << "the active flight plan";
  EXPECT_EQ(utl_get_le32(rq->data() + 8), apt);
  const uint8_t want[5] = {0, CDP_PART_ENRT, 0, CDP_PART_COMMON, 0};
  EXPECT_EQ(memcmp(rq->data() + 12, want, 5), 0);
  EXPECT_NE(cdp_main_find_page(ctx(), row("ACTIVE FLIGHT PLAN")), nullptr);
  EXPECT_EQ(cdp_apt_get_sel_wpt(0), apt);
}

TEST_F(ArvlDprtPage, TheDemoDepartureExpandsItsRunwayPartAndNamesTheCommonRoutesLastFix) {
  cdp_main_goto_page(ctx(), 0, row("DEPARTURE"), 0);
  run();
  proc_fpl(0);
  proc_load(apt, 0, 0);
  cdp_proc_view v{};
  ASSERT_TRUE(cdp_pg_proc_view_of(ctx()->top, &v));
  ASSERT_EQ(v.proc_cnt, 1);
  EXPECT_STREQ(v.procs[0], "DEMO2D");
  ASSERT_EQ(v.rnwy_cnt, 1);
  EXPECT_STREQ(v.rnwys[0], "RW18L");
  const uint32_t rw = v.rnwy_recs[0].wpt;
  EXPECT_NE(rw, NONE) << "the runway end's waypoint";
  ASSERT_EQ(v.trans_cnt, 1);
  EXPECT_STREQ(v.trans[0], "DEMOE") << "no enroute transition: the common route's last fix";
  EXPECT_EQ(ctx()->top->fld_flags[CDP_PROC_FLD_THIRD], 3);
  EXPECT_EQ(v.prvw.kind, CDP_PROC_DPRT);
  EXPECT_EQ(v.prvw.rnwy, rw);
  mngr.rqsts.clear();
  result = 0;
  ctx()->cur = ctx()->top;
  cdp_pg_dprt_load(ctx());
  const kf::bytes* rq = nullptr;
  for (const kf::bytes& r : mngr.rqsts)
    if (utl_get_le16(r.data()) == 0x8010) rq = &r;
  ASSERT_NE(rq, nullptr);
  const uint8_t want[5] = {0, CDP_PART_RNWY, 0, CDP_PART_COMMON, 0};
  EXPECT_EQ(memcmp(rq->data() + 12, want, 5), 0);
  EXPECT_EQ(utl_get_le32(rq->data() + 20), rw);
  EXPECT_EQ(cdp_apt_grp_state.dp_sel[2], 0);
}

TEST_F(ArvlDprtPage, AProcedureAirportWithoutProceduresListsNone) {
  for (const char* t : {"ARRIVAL", "DEPARTURE"}) {
    SCOPED_TRACE(t);
    while (ctx()->top->handler != mfd::H(0)) {
      cdp_main_goto_page(ctx(), 1, nullptr, 0);
      run();
    }
    cdp_main_goto_page(ctx(), 0, row(t), 0);
    run();
    proc_load(find_wpt(ADB_CLS_APT, "XDM3"), 0, 0);
    cdp_proc_view v{};
    ASSERT_TRUE(cdp_pg_proc_view_of(ctx()->top, &v));
    EXPECT_STREQ(v.procs[0], "NONE");
    EXPECT_STREQ(v.trans[0], "NONE");
    EXPECT_STREQ(v.rnwys[0], "NONE");
    EXPECT_EQ(ctx()->top->fld_flags[CDP_PROC_FLD_LOAD], 0);
    EXPECT_EQ(ctx()->top->fld_flags[CDP_PROC_FLD_PROCS], 2);
    EXPECT_EQ(ctx()->top->fld_sel, CDP_PROC_FLD_IDENT);
  }
}

// The two pages as drawn for the demo airport, after their hand-over to the active flight plan: the
// airport's identifier, name and city, the procedure, transition and runway boxes, the preview
// map's window, the sequence of legs and LOAD?.
TEST_F(ArvlDprtPage, TheArrivalAndDeparturePagesAsDrawn) {
  const struct {
    const char* row;
    const char* picture;
  } pages[] = {{"ARRIVAL", "apt_arvl"}, {"DEPARTURE", "apt_dprt"}};
  for (const auto& c : pages) {
    SCOPED_TRACE(c.row);
    while (ctx()->top->handler != mfd::H(0)) {
      cdp_main_goto_page(ctx(), 1, nullptr, 0);
      run();
    }
    cdp_main_goto_page(ctx(), 0, row(c.row), 0);
    run();
    proc_fpl(0);
    proc_load(apt, 0, 0);
    apt_picture::expect_page_picture(PROC_TAB_REF_DIR, PROC_TAB_OUT_DIR, c.picture);
  }
}

// The airport page's views 0, 1 and 3 are the three pages in information mode: each shows the demo
// airport's first procedure and draws the legs of its preview route in its leg list.
TEST_F(ArvlDprtPage, TheAirportPagesApproachArrivalAndDepartureViewsShowTheirProcedureAndLegs) {
  const struct {
    uint8_t view;
    const char* title;
    const char* first;
    int32_t legs_y;   // the leg list's top in the page window
  } views[] = {{CDP_APT_VIEW_APR, "APPROACH INFORMATION", "ILS IL18L", 438},
               {CDP_APT_VIEW_STAR, "ARRIVAL INFORMATION", "DEMO1A", 370},
               {CDP_APT_VIEW_DP, "DEPARTURE INFORMATION", "DEMO2D", 370}};
  constexpr int32_t PAGE_X = 151, COL = 604, LEGS_W = 200, TWO_ROWS = 60;
  for (const auto& c : views) {
    SCOPED_TRACE(c.title);
    while (ctx()->top) {
      cdp_main_goto_page(ctx(), 1, nullptr, 0);
      run();
    }
    cdp_apt_grp_state.root_view = cdp_apt_grp_state.stk_view = c.view;
    cdp_apt_set_sel_wpt(0, apt);
    cdp_main_goto_page(ctx(), -1, row("AIRPORT INFORMATION"), 0);
    run();
    ASSERT_NE(ctx()->top, nullptr);
    ASSERT_EQ(ctx()->top->handler, row("AIRPORT INFORMATION"));
    EXPECT_STREQ(ctx()->top->title, c.title);
    uint16_t legs = 0;
    std::string first;
    if (c.view == CDP_APT_VIEW_APR) {
      cdp_appr_view v{};
      ASSERT_TRUE(cdp_pg_appr_view_of(ctx()->top, &v));
      EXPECT_EQ(v.loading, 0);
      first = v.appr_cnt ? v.apprs[0] : "";
      legs = v.leg_cnt;
    } else {
      cdp_proc_view v{};
      ASSERT_TRUE(cdp_pg_proc_view_of(ctx()->top, &v));
      EXPECT_EQ(v.loading, 0);
      first = v.proc_cnt ? v.procs[0] : "";
      legs = v.leg_cnt;
    }
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(legs, 2) << "the preview route's two legs";
    // The two leg rows hold drawn text: pixels unlike the list's background.
    GFX_bm* scr = cdp_main_screen();
    ASSERT_NE(scr, nullptr);
    const int32_t x0 = PAGE_X + COL + 4, y0 = c.legs_y + 2;
    const uint8_t bg = scr->pixels[static_cast<size_t>(y0) * scr->stride + x0];
    int32_t drawn = 0;
    for (int32_t y = y0; y < y0 + TWO_ROWS; ++y)
      for (int32_t x = x0; x < x0 + LEGS_W; ++x) drawn += scr->pixels[static_cast<size_t>(y) * scr->stride + x] != bg;
    EXPECT_GT(drawn, 100) << "the leg rows are drawn";
  }
}

// Each procedure page opens its preview map's view of the map task at its open and gives it back
// at its close: the airport page's APR, STAR and DP views, and the three loading pages closed
// before any hand-over.
TEST_F(ArvlDprtPage, EachProcedurePageOpensItsPreviewMapAndGivesItBackAtItsClose) {
  auto open_views = [] {
    std::vector<uint8_t> ids;
    for (uint8_t i = 0; i < mpmf::VIEWS; ++i)
      if (mpmf::view_at(i).open) ids.push_back(i);
    return ids;
  };
  auto close_all = [this] {
    for (int i = 0; i < 8 && ctx()->top; ++i) {
      cdp_main_goto_page(ctx(), 1, nullptr, 0);
      run();
    }
  };
  const struct {
    const char* name;
    uint8_t view;   // an airport page view, or 255: the page's own row
    const char* row;
  } pages[] = {{"APR", CDP_APT_VIEW_APR, nullptr},   {"STAR", CDP_APT_VIEW_STAR, nullptr},
               {"DP", CDP_APT_VIEW_DP, nullptr},     {"APPROACH", 255, "APPROACH"},
               {"ARRIVAL", 255, "ARRIVAL"},          {"DEPARTURE", 255, "DEPARTURE"}};
  for (const auto& c : pages) {
    SCOPED_TRACE(c.name);
    close_all();
    mpmf::install();
    if (c.row) {
      cdp_main_goto_page(ctx(), 0, row(c.row), 0);
    } else {
      cdp_apt_grp_state.root_view = cdp_apt_grp_state.stk_view = c.view;
      cdp_apt_set_sel_wpt(0, apt);
      cdp_main_goto_page(ctx(), -1, row("AIRPORT INFORMATION"), 0);
    }
    run();
    ASSERT_NE(ctx()->top, nullptr);
    const std::vector<uint8_t> ids = open_views();
    ASSERT_EQ(ids.size(), 1u) << "one view for the preview map";
    EXPECT_EQ(mpmf::view_at(ids[0]).owner, mfd::TASK);
    close_all();
    EXPECT_TRUE(open_views().empty()) << "the view is given back";
  }
}

// The view switches keep the airport: from the APR view that follows the nearest airport, the INFO
// softkey and then the INFO view's APR softkey show the same airport. (The INFO view's map window
// asks the map task, whose stand-in answers.)
TEST_F(ArvlDprtPage, TheViewSwitchesBetweenTheApproachAndInfoViewsKeepTheAirport) {
  mpmf::install();
  prx.set_list(0, {apt});
  cdp_apt_grp_state.follow_nrst = 1;   // as the start-up call leaves it
  cdp_apt_grp_state.start_apt = cdp_apt_get_sel_wpt(0);
  cdp_apt_grp_state.root_view = CDP_APT_VIEW_APR;
  cdp_main_goto_page(ctx(), -1, row("AIRPORT INFORMATION"), 0);
  run();
  cdp_appr_view a{};
  ASSERT_TRUE(cdp_pg_appr_view_of(ctx()->top, &a));
  EXPECT_EQ(a.sel.apt, apt);
  auto press = [](uint8_t skey_row) {
    uint8_t m[12] = {};
    m[8] = skey_row;   // the row at offset 8
    to_page(0x805D, m, sizeof m);
    run();
  };
  // The status line names the view shown: "WPT - " and the title that the view sent.
  auto status_title = [&] {
    uint16_t id = 0;
    sys_usr_get_titles(&id, nullptr);
    const char* t = ctx()->top ? ctx()->top->title : nullptr;
    return std::to_string(id) + " " + (t ? t : "(none)");
  };
  EXPECT_EQ(status_title(), "4426 APPROACH INFORMATION");
  press(51);   // INFO
  cdp_apt_info_view v{};
  ASSERT_TRUE(cdp_pg_apt_info_view_of(ctx()->top, &v));
  EXPECT_EQ(v.apt, apt);
  EXPECT_EQ(status_title(), "4426 AIRPORT INFORMATION");
  press(54);   // the INFO view's APR
  ASSERT_TRUE(cdp_pg_appr_view_of(ctx()->top, &a));
  EXPECT_EQ(a.sel.apt, apt);
  EXPECT_EQ(status_title(), "4426 APPROACH INFORMATION");
}

}  // namespace

namespace {

// The INFO view's "View Departure Airport" by the active route's origin: without a route it
// offers the nearest airport; an airport origin is offered and shown; a route that starts at a
// VOR leaves the item shown but not selectable.
TEST_F(ArvlDprtPage, TheInfoViewOffersTheRouteOriginAsDepartureAirportOnlyWhenItIsAnAirport) {
  mpmf::install();
  const uint32_t xdm3 = find_wpt(ADB_CLS_APT, "XDM3"), dmv = find_wpt(ADB_CLS_VOR, "DMV");
  ASSERT_NE(xdm3, NONE);
  ASSERT_NE(dmv, NONE);
  prx.set_list(0, {apt});
  struct {
    std::vector<uint32_t> route;
    uint8_t flag;
    uint32_t shown;   // the airport after the item was chosen
  } const cases[] = {
      {{}, 3, apt},            // no route: the nearest airport
      {{xdm3, dmv}, 3, xdm3},  // an airport origin
      {{dmv, xdm3}, 2, apt},   // a VOR origin: greyed
  };
  for (const auto& c : cases) {
    store->route(0, c.route);
    memset(&cdp_apt_grp_state, 0, sizeof cdp_apt_grp_state);
    cdp_apt_grp_state.root_view = CDP_APT_VIEW_INFO;
    cdp_apt_set_sel_wpt(0, apt);
    cdp_main_goto_page(ctx(), -1, row("AIRPORT INFORMATION"), 0);
    run();
    key(29);   // MENU recomputes the items' states
    const cdp_page_inst* p = ctx()->top;
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->menu_def, nullptr);
    EXPECT_EQ(p->menu_def->txt[0], 4289);
    EXPECT_EQ(p->menu_def->flags[0], c.flag) << c.route.size();
    if (c.flag == 3) {
      const uint16_t item = 0;
      to_page(0x804D, &item, 2);
    }
    cdp_apt_info_view v{};
    ASSERT_TRUE(cdp_pg_apt_info_view_of(ctx()->top, &v));
    EXPECT_EQ(v.apt, c.shown);
    cdp_main_goto_page(ctx(), -1, mfd::H(0), 0);
    run();
  }
}

}  // namespace
