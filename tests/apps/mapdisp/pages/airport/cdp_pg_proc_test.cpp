// The ARRIVAL and DEPARTURE pages on the demo airport: the arrival's enroute transition and
// common route, the departure's runway part expanded into its runway end and the common route's
// last fix, the route requests of a load, and an airport without procedures.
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

}  // namespace
