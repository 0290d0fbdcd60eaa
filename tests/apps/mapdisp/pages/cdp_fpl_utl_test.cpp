// The flight-plan helpers on a route store of the test double: fix descriptions, the row record
// and its text cells, row names, the result popup's texts, the procedure hand-over without a
// procedure, the ACTIVE FLIGHT PLAN page's rows and the semaphore release.
#include <cstring>
#include <string>
#include <vector>

#include "cdp_mfd_pages.h"
#include "cdp_pg_popup.h"
#include "mfd_pages_fixture.h"
#include "mpm_task_fake.h"
#include "rte_store.h"
#include "tsk_pvg.h"
#include "tsk_types.h"

using mfd::row;

namespace {

// The map task's stand-in answers the map window of the ACTIVE FLIGHT PLAN page.
class FplUtl : public MfdTask {
 protected:
  void SetUp() override {
    MfdTask::SetUp();
    mpmf::install();
  }
};

TEST_F(FplUtl, FixDescriptionOfEachLegRole) {
  rte_store s;
  s.route(0, {1, 2, 3, 4, 5, 6});
  const char* want[] = {nullptr, "iaf", "faf", "map", "mahp", nullptr};
  for (uint8_t j = 0; j < 6; ++j) s.leg(0, j)[RTE_LEG_OFS_KIND] = j;
  for (uint8_t j = 0; j < 6; ++j) {
    const char* got = cdp_fpl_leg_fix_desc_txt(0, j);
    if (want[j]) {
      EXPECT_STREQ(got, want[j]) << int(j);
    } else {
      EXPECT_EQ(got, nullptr) << int(j);
    }
  }
  s.leg(0, 6)[RTE_LEG_OFS_KIND] = 1;   // past the leg count
  EXPECT_EQ(cdp_fpl_leg_fix_desc_txt(0, 6), nullptr);
  EXPECT_EQ(cdp_fpl_leg_fix_desc_txt(7, 0), nullptr);   // no such route
}

TEST_F(FplUtl, RowRecordAndTheCellsOfARow) {
  rte_store s;
  s.route(2, {11, 12});
  s.leg(2, 1)[RTE_LEG_OFS_KIND] = 2;
  cdp_fpl_rows rows;
  cdp_fpl_fill_rows(2, 1, &rows);
  ASSERT_EQ(rows.cnt, 2);
  EXPECT_EQ(rows.rte, 2);
  EXPECT_EQ(rows.rows[1].leg, 1);
  EXPECT_EQ(rows.rows[1].role, 2);
  EXPECT_EQ(rows.rows[0].wpt, 11u);

  // A row with a track and a distance, one without, and one past the count.
  strcpy(rows.rows[0].name, "ALPHA");
  rows.rows[0].crs = 1.5707964f;
  rows.rows[0].dst = 1852.0f * 12.5f;
  rows.rows[1].crs = 1e25f;
  rows.rows[1].dst = 1e25f;
  cdp_fpl_cell c[CDP_FPL_CELL_CNT];
  ASSERT_EQ(cdp_fpl_fmt_row(ctx(), &rows, 0, 5, c), 5u);
  EXPECT_STREQ(c[0].text, "ALPHA");
  EXPECT_STREQ(c[2].text, "090\xB0");
  EXPECT_STREQ(c[3].text, "12.5NM");
  EXPECT_EQ(c[0].attr, 0x1026u);
  ASSERT_EQ(cdp_fpl_fmt_row(ctx(), &rows, 1, 5, c), 5u);
  EXPECT_STREQ(c[1].text, "faf");
  EXPECT_STREQ(c[2].text, "___\xB0");
  EXPECT_STREQ(c[3].text, "____NM");
  memset(c, 0x55, sizeof c);
  ASSERT_EQ(cdp_fpl_fmt_row(ctx(), &rows, 2, 5, c), 1u);
  EXPECT_STREQ(c[0].text, " ");
  EXPECT_EQ(c[0].attr, 0x1026u);
  // A track of 0 is north, 360.
  rows.rows[0].crs = 0.0f;
  cdp_fpl_fmt_row(ctx(), &rows, 0, 3, c);
  EXPECT_STREQ(c[2].text, "360\xB0");
}

TEST_F(FplUtl, RowNameIsTheNameOrTheTwoIdentifiers) {
  cdp_fpl_rows* rows = cdp_fpl_actv_rows();
  memset(rows, 0, sizeof *rows);
  rows->cnt = 2;
  strcpy(rows->rows[0].name, "KSEA");
  strcpy(rows->rows[1].name, "   ");
  strcpy(rows->rows[1].id1, "ABC");
  strcpy(rows->rows[1].id2, "DEF");
  char out[24];
  fpl_row_name(0, out);
  EXPECT_STREQ(out, "KSEA");
  fpl_row_name(1, out);
  EXPECT_STREQ(out, "ABC / DEF");
  fpl_row_name(2, out);   // past the rows
  EXPECT_STREQ(out, "");
  strcpy(out, "keep");
  fpl_row_name(100, out);
  EXPECT_STREQ(out, "keep");
  fpl_row_name(100, nullptr);
  fpl_row_name(0, nullptr);
}

TEST_F(FplUtl, ResultPopupTexts) {
  const struct {
    uint32_t result;
    const char* text;
  } cases[] = {
      {2, "Flight plan is full. Remove unnecessary waypoints."},
      {5, "Flight plan has been truncated."},
      {1, "Invalid flight plan modification."},
      {9, "Invalid flight plan modification."},
  };
  for (const auto& c : cases) {
    SetUp();
    cdp_fpl_rslt_popup(ctx(), c.result);
    EXPECT_STREQ(cdp_pg_confirm_text_buf(), c.text);
    const kf::bytes m = kf::queue_at(mfd::TASK, kf::queued(mfd::TASK) - 1);
    EXPECT_EQ(m[0] | m[1] << 8, CDP_OP_CONFIRM_CREATE);
    EXPECT_EQ(m[8], 2);
    EXPECT_EQ(m[22], CDP_FPL_RSLT_ANSWER);
    TearDown();
  }
  SetUp();
  cdp_fpl_rslt_popup(ctx(), 0);
  EXPECT_EQ(kf::queued(mfd::TASK), 0u);
}

// Nothing loaded: the route's origin (departure) or destination, which have no procedures here.
TEST_F(FplUtl, ProcedureHandOverWithoutProcedure) {
  rte_store s;
  s.route(0, {1, 2});
  using fn = uint32_t (*)(cdp_ctx*, uint8_t);
  const struct {
    fn f;
    uint32_t apt;
  } cases[] = {{cdp_fpl_appr_msg, 2}, {cdp_fpl_dprt_msg, 1}, {cdp_fpl_arvl_msg, 2}};
  for (const auto& c : cases) {
    const fn f = c.f;
    kf::clear_sends();
    f(ctx(), 0);
    ASSERT_EQ(kf::sends().size(), 1u);
    const kf::sent& m = kf::sends()[0];
    ASSERT_EQ(m.data.size(), 20u);
    EXPECT_EQ(m.op(), CDP_OP_PROC_LOAD);
    EXPECT_EQ(m.mode, 1u);   // at the back
    cdp_proc_load_msg p;
    memcpy(&p, m.data.data(), sizeof p);
    EXPECT_EQ(p.proc, 255);
    EXPECT_EQ(p.trans, 255);
    EXPECT_EQ(p.apt, c.apt);
  }
}

TEST_F(FplUtl, ActiveFlightPlanShowsTheLegsAndFollowsTheRoute) {
  rte_store s;
  uint8_t* r = s.route(0, {1, 2, 3});
  cdp_main_goto_page(ctx(), 0, row("ACTIVE FLIGHT PLAN"), 0);
  run();
  cdp_page_inst* p = ctx()->top;
  ASSERT_EQ(p->handler, row("ACTIVE FLIGHT PLAN"));
  EXPECT_EQ(cdp_fpl_actv_rows()->cnt, 3);
  EXPECT_EQ(p->fld_flags[2], 3);
  EXPECT_EQ(p->fld_flags[3], 0);
  key(CDP_KEY_FMS_CRSR, 1);
  EXPECT_EQ(p->fld_sel, 0);
  key(CDP_KEY_FMS_CRSR, 9);
  EXPECT_EQ(p->fld_sel, 2);
  // The route grows: the next update shows the new legs.
  s.route(0, {1, 2, 3, 4, 5});
  r[RTE_REC_CHG]++;
  cdp_evnt_msg u = {CDP_OP_PAGE_UPDT, 0, cdp_main_page_ref(p)};
  queue(&u, sizeof u);
  run();
  EXPECT_EQ(cdp_fpl_actv_rows()->cnt, 5);
  EXPECT_EQ(p->fld_flags[4], 3);
}

// The map window's control requests of a channel, in order.
std::vector<kf::bytes> ctrl_args(uint16_t channel) {
  std::vector<kf::bytes> r;
  for (const mpmf::ctrl& c : mpmf::ctrls())
    if (c.channel == channel) r.push_back(c.args);
  return r;
}

TEST_F(FplUtl, ActiveFlightPlanMapShowsTheRouteAndFollowsTheCursor) {
  rte_store s;
  uint8_t* r = s.route(0, {1, 2, 3});
  cdp_main_goto_page(ctx(), 0, row("ACTIVE FLIGHT PLAN"), 0);
  run();
  cdp_page_inst* p = ctx()->top;
  ASSERT_EQ(p->handler, row("ACTIVE FLIGHT PLAN"));
  // The window at the page's top-left, 588 x 686, of the route view class 37; the route shown
  // is the active flight plan (highlight mode 2, route 0), fitted to its legs.
  const std::vector<kf::bytes> geo = ctrl_args(3);
  ASSERT_EQ(geo.size(), 1u);
  EXPECT_EQ(geo[0], (kf::bytes{37, 0, 0, 0, 0, 0, 0x4C, 0x02, 0xAE, 0x02}));
  const std::vector<kf::bytes> sel = ctrl_args(44);
  ASSERT_FALSE(sel.empty());
  EXPECT_EQ(sel.back(), (kf::bytes{2, 0, 0}));
  // Each leg that the cursor reaches is fitted into the view; a step that leaves the cursor on
  // its leg fits nothing, a change of the route fits again.
  struct step_case {
    int8_t steps;
    uint8_t sel;
    size_t new_fits;
  };
  const step_case cases[] = {{1, 0, 1}, {9, 2, 1}, {1, 2, 0}, {-1, 1, 1}};
  for (const step_case& c : cases) {
    const size_t before = ctrl_args(1).size();
    key(CDP_KEY_FMS_CRSR, c.steps);
    run();
    EXPECT_EQ(p->fld_sel, c.sel) << int(c.steps);
    EXPECT_EQ(ctrl_args(1).size() - before, c.new_fits) << int(c.steps);
  }
  const size_t before = ctrl_args(1).size();
  s.route(0, {1, 2, 3, 4});
  r[RTE_REC_CHG]++;
  cdp_evnt_msg u = {CDP_OP_PAGE_UPDT, 0, cdp_main_page_ref(p)};
  queue(&u, sizeof u);
  run();
  EXPECT_EQ(ctrl_args(1).size() - before, 1u);
  EXPECT_EQ(ctrl_args(44).back(), (kf::bytes{2, 0, 0}));
  // Closing the page gives its view back to the map task.
  constexpr uint8_t VIEW = 0;   // the stand-in's first view, the page's
  ASSERT_TRUE(mpmf::view_at(VIEW).open);
  cdp_main_goto_page(ctx(), 1, nullptr, 0);
  run();
  EXPECT_NE(ctx()->top->handler, row("ACTIVE FLIGHT PLAN"));
  EXPECT_FALSE(mpmf::view_at(VIEW).open);
}

// Each display size has its map window and as many leg rows as its panel holds.
TEST_F(FplUtl, ActiveFlightPlanLayoutByDisplaySize) {
  rte_store s;
  s.route(0, {1, 2});
  struct size_case {
    uint8_t size;
    uint16_t map_w, map_h;
    uint8_t rows;
  };
  const size_case cases[] = {{0, 588, 686, 21}, {1, 489, 686, 26}, {2, 489, 714, 27}};
  for (const size_case& c : cases) {
    kf::var_set(12, &c.size, sizeof c.size);
    cdp_main_goto_page(ctx(), 0, row("ACTIVE FLIGHT PLAN"), 0);
    run();
    cdp_page_inst* p = ctx()->top;
    ASSERT_EQ(p->handler, row("ACTIVE FLIGHT PLAN")) << int(c.size);
    EXPECT_EQ(p->fld_cnt, c.rows) << int(c.size);
    const std::vector<kf::bytes> geo = ctrl_args(3);
    ASSERT_FALSE(geo.empty());
    const kf::bytes want = {37, 0, 0, 0, 0, 0, uint8_t(c.map_w), uint8_t(c.map_w >> 8), uint8_t(c.map_h), uint8_t(c.map_h >> 8)};
    EXPECT_EQ(geo.back(), want) << int(c.size);
    cdp_main_goto_page(ctx(), 1, nullptr, 0);
    run();
  }
}

TEST_F(FplUtl, SemaphoreReleasedOnlyAfterASuccessfulReserve) {
  ASSERT_EQ(TSK_pvg_reserve_smphr(47, 0), TSK_OK);
  cdp_smphr_release_if(TSK_BUSY, 47);
  EXPECT_EQ(TSK_pvg_release_smphr(47), TSK_OK);   // still held: the failed reserve released nothing
  ASSERT_EQ(TSK_pvg_reserve_smphr(47, 0), TSK_OK);
  cdp_smphr_release_if(TSK_OK, 47);
  EXPECT_EQ(TSK_pvg_reserve_smphr(47, 0), TSK_OK);   // free again
  EXPECT_EQ(TSK_pvg_release_smphr(47), TSK_OK);
}

}  // namespace
