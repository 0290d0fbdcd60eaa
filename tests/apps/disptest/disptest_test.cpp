// The test-code application's shell on the kernel test double: its process header and build
// constants, the 49-row page table and its two groups, the first page, the inner knob's steps
// (held at the ends of the test group, over disabled pages, never on a popup), the outer knob,
// the empty softkey bar of a page without softkeys, and the page list rebuilt at every start.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cdp_fld.h"
#include "cdp_fld_3d.h"
#include "cdp_fld_utl.h"
#include "cdp_utl_gauge_types.h"
#include "cdp_skey.h"
#include "disptest.h"
#include "disptest_fixture.h"
#include "krnl_fake.h"
#include "res_bank.h"
#include "tsk_types.h"
#include "utl_rpt.h"

// Checks the application's constant tables as they stand, then runs the shell and watches it from
// outside. The behaviour tests first call start(), feed in knob turns, page opens or kernel
// events, and read back the top row, the page list's current handler and what the kernel double
// recorded. Rows of tst_page_tbl tie these together: the shell reports a row number, while the
// page list is addressed by that row's handler. Knob steps add up within a test, so the order of
// the calls matters.
extern "C" const tsk_hdr_type tsk_cdp_test_code_hdr;

namespace {

using disptest_test::TestCodeApp;
// Adds nothing to the fixture. Google Test names a suite after its fixture class, so this gives
// the shell's tests a suite of their own.
class TestCodeShell : public TestCodeApp {};

TEST_F(TestCodeShell, HeaderTasksAndBuildConstants) {
  const tsk_hdr_type& h = tsk_cdp_test_code_hdr;
  EXPECT_EQ(h.magic, TSK_HDR_MAGIC);
  EXPECT_EQ(h.proc_idx, 21u);
  EXPECT_EQ(h.tsk_cnt, 2u);
  EXPECT_EQ(h.main_tsk, 16u);
  EXPECT_EQ(h.tsk_ids[0], 16);
  EXPECT_EQ(h.tsk_ids[1], 43);
  EXPECT_STREQ(h.sw_vrsn, "8.20au");
  EXPECT_STREQ(h.part_nmbr, "417-K4853-6A");
  EXPECT_STREQ(h.name, "KVR TEST CODE APP");
  const struct {
    const char* name;
    uint32_t packed, msg_size, data_addr, data_size, share, period, cls;
  } rows[] = {{"CDP_test_code", 0x004F1B06u, 204, 0x61200000u, 102400, 500, 66, 2},
              {"TST_main", 0x00651A01u, 1, 0x61280000u, 4096, 9000, 5000, 8}};
  for (uint32_t i = 0; i < 2; ++i) {
    const tsk_desc_type& d = h.descs[i];
    SCOPED_TRACE(rows[i].name);
    EXPECT_STREQ(d.name, rows[i].name);
    uint32_t packed = 0;
    // Four bytes from quota_cnt on are read as one word, so the fields behind it are checked too
    // and the expected values depend on byte order. On a little-endian build 0x004F1B06 starts
    // with byte 06, six pairs, which puts quotas[4] below inside the list.
    memcpy(&packed, &d.quota_cnt, sizeof packed);
    EXPECT_EQ(packed, rows[i].packed) << "pair count, priority and priority limit";
    EXPECT_EQ(d.stk_addr, TSK_STK_ALLOCATE);
    EXPECT_EQ(d.stk_size, 4096u);
    EXPECT_EQ(d.msg_size, rows[i].msg_size);
    EXPECT_EQ(d.q_depth, 256u);
    EXPECT_EQ(d.data_addr, rows[i].data_addr);
    EXPECT_EQ(d.data_size, rows[i].data_size);
    EXPECT_EQ(d.cpu_share, rows[i].share);
    EXPECT_EQ(d.longest_run, 20000);
    EXPECT_EQ(d.phase, 10u);
    EXPECT_EQ(d.period, rows[i].period);
    // Compared with the period column on purpose: both tasks have a window as long as their
    // period.
    EXPECT_EQ(d.window, rows[i].period);
    EXPECT_EQ(d.cls, rows[i].cls);
    EXPECT_EQ(d.svc_mask, 0x3FFu);
  }
  // Only the display task may send itself the init call; other codes take class 2 senders.
  const tsk_msg_fltr_type* f = h.descs[0].fltr;
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->dflt_mask, 2u);
  ASSERT_EQ(f->rng_cnt, 1u);
  // Equal ends make a range of one code, so 0x8052 alone gets the wider mask 3 and every other
  // code falls to dflt_mask.
  EXPECT_EQ(f->rng[0].lo, 0x8052u);
  EXPECT_EQ(f->rng[0].hi, 0x8052u);
  EXPECT_EQ(f->rng[0].cls_mask, 3u);
  ASSERT_EQ(f->rng[0].id_cnt, 1u);
  EXPECT_EQ(f->rng[0].ids[0], 16);
  EXPECT_EQ(h.descs[1].fltr, nullptr);
  EXPECT_EQ(h.descs[0].quotas[4].tsk_id, 16);
  EXPECT_EQ(h.descs[0].quotas[4].allowance, 25u);
  EXPECT_EQ(h.descs[1].quotas[0].tsk_id, 16);
  EXPECT_EQ(h.descs[1].quotas[0].allowance, 3u);

  EXPECT_EQ(cdp_app_cnst_rec.tick_ms, 66);
  EXPECT_EQ(cdp_app_cnst_rec.page_w, 1024);
  EXPECT_EQ(cdp_app_cnst_rec.page_h, 768);
  EXPECT_EQ(cdp_app_cnst_rec.pool_size, 4194308u);
}

TEST_F(TestCodeShell, PageTableOf49RowsInTwoGroups) {
  EXPECT_EQ(tst_page_cnt, 49u);
  const struct {
    uint32_t row;
    const char* title;
  } named[] = {{0, "3D GAUGES"},  {2, "PICTURE VIEWER"}, {5, "SYNOPTICS"},         {8, "IOP TEST"},
               {15, "REG TEST"},  {19, "RTL TEST"},      {22, "WYK12 Intf. TEST"}, {29, "SYS TEST"},
               {35, "TSK TEST"},  {41, "CHT TEST"},      {44, "CONFIRM"},          {45, "LIST PAGE"},
               {46, "LIST PAGE"}, {48, "CDP HELPER 1"}};
  for (const auto& n : named) EXPECT_STREQ(tst_page_tbl[n.row].title, n.title) << "row " << n.row;
  // Rows 0 to 41 are group 0 and rows 42 to 48 group 1. Handlers are compared pair by pair because
  // the page list is given handlers, not rows: two rows sharing one could not be told apart.
  for (uint32_t r = 0; r < TST_PAGE_CNT; ++r) {
    EXPECT_EQ(tst_page_tbl[r].group, r <= 41 ? 0 : 1) << "row " << r;
    EXPECT_LT(strlen(tst_page_tbl[r].title), 43u);
    ASSERT_NE(tst_page_tbl[r].handler, nullptr);
    for (uint32_t s = 0; s < r; ++s) EXPECT_NE(tst_page_tbl[s].handler, tst_page_tbl[r].handler) << r << " " << s;
  }
  EXPECT_EQ(tst_grp_tbl[0].group, 0);
  EXPECT_EQ(tst_grp_tbl[0].chptr, 0);
  EXPECT_EQ(tst_grp_tbl[0].title_txt, 2973);
  EXPECT_EQ(tst_grp_tbl[1].group, 1);
  EXPECT_EQ(tst_grp_tbl[1].chptr, 0xFF);
  EXPECT_EQ(tst_grp_tbl[1].title_txt, 2973);
}

TEST_F(TestCodeShell, StartsOnPictureViewerWithAnEmptySoftkeyBar) {
  start();
  EXPECT_EQ(kf::proc_status(TST_PROC), 5u);
  EXPECT_EQ(ctx()->tick_ms, 66);
  EXPECT_EQ(ctx()->page_w, 1024);
  EXPECT_EQ(ctx()->page_h, 768);
  EXPECT_EQ(top_row(), 2);
  // The first page is shown without becoming the group's current page: the top row is 2 while the
  // group still holds row 0. The two agree only after a knob step.
  EXPECT_EQ(cdp_test_page_list_get_crnt_page(TST_GRP_TEST), tst_page_tbl[0].handler);
  cdp_skey_bar_msg bar;
  // Must stop the test on failure, since bar has no contents of its own until last_bar fills it.
  ASSERT_TRUE(last_bar(&bar)) << "the page's bar was not sent";
  for (const cdp_skey_row& s : bar.slots) EXPECT_EQ(static_cast<uint16_t>(s.label), CDP_SKEY_NO_LABEL);
  // The test runner has its start event.
  bool started = false;
  // Looks through all recorded sends, so the event may come at any point of the start; its bits
  // must be exactly 0x10.
  for (const kf::sent& s : kf::sends()) started = started || (s.kind == kf::sent::EVNT && s.to == TST_MAIN_TASK && s.bits == 0x10);
  EXPECT_TRUE(started);
  // Every type of the data fields, the 3D fields and the gauges is in the field-type table, with
  // its own handler.
  const struct {
    const cdp_fld_type_row* rows;
    uint32_t n;
  } tbls[] = {{cdp_fld_mfd_type_tbl, CDP_FLD_MFD_TYPES},
              {cdp_fld_3d_type_rows, cdp_fld_3d_type_row_cnt},
              {cdp_utl_gauge_type_rows, cdp_utl_gauge_type_row_cnt}};
  for (const auto& t : tbls)
    for (uint32_t i = 0; i < t.n; ++i) {
      // Looked up by type, so a type listed in two tables with different handlers would fail for
      // one of them.
      const cdp_fld_type_ent* e = cdp_fld_type_get(t.rows[i].type);
      ASSERT_NE(e, nullptr) << "type " << int(t.rows[i].type);
      EXPECT_EQ(e->handler, t.rows[i].handler) << "type " << int(t.rows[i].type);
    }
}

// The inner knob steps through the test group, held at its ends, over disabled pages.
TEST_F(TestCodeShell, InnerKnobStepsThroughTheTestPagesWithoutWrapping) {
  start();
  const struct {
    int8_t steps;
    int32_t lands;
  } seq[] = {{1, 3}, {-1, 2}, {-2, 0}, {-1, 0}, {-5, 0}, {41, 41}, {1, 41}, {7, 41}, {-6, 35}, {-100, 0}, {100, 41}};
  // Each row starts where the last one landed, beginning at row 2. A step too long is cut to the
  // end, not refused: 35 with -100 lands on 0, and 0 with 100 on 41.
  for (const auto& s : seq) {
    inner(s.steps);
    EXPECT_EQ(top_row(), s.lands) << "after " << int(s.steps);
    EXPECT_EQ(cdp_test_page_list_get_crnt_page(TST_GRP_TEST), tst_page_tbl[s.lands].handler);
  }
  inner(-41);
  ASSERT_EQ(top_row(), 0);
  cdp_test_page_list_enable(tst_page_tbl[2].handler, 0);
  // From row 0 with row 2 disabled, three steps count rows 1, 3 and 4. Going back two from 4
  // counts 3 and 1.
  inner(3);
  EXPECT_EQ(top_row(), 4) << "the disabled row is skipped: three enabled rows on";
  inner(-2);
  EXPECT_EQ(top_row(), 1);
}

TEST_F(TestCodeShell, OuterKnobAndPopupsChangeNothing) {
  start();
  // Row 5 lies well inside the group, so a wrongly handled turn would show in either direction; at
  // an end it could be hidden by the stop.
  inner(3);
  ASSERT_EQ(top_row(), 5);
  for (int8_t n : {1, -1, 5}) {
    turn(TST_KEY_FMS_OUTER, n);
    update();
    EXPECT_EQ(top_row(), 5) << "outer knob " << int(n);
  }
  // Row 47 belongs to group 1 and has neighbours on both sides, so a step either way would be
  // seen.
  open(47);
  update();
  ASSERT_EQ(top_row(), 47);
  for (uint16_t k : {TST_KEY_FMS_INNER, TST_KEY_FMS_OUTER})
    for (int8_t n : {1, -1}) {
      turn(k, n);
      update();
      EXPECT_EQ(top_row(), 47) << "knob " << k << " by " << int(n) << " on a popup";
    }
}

// A start (and a re-initialise) builds the list again: group 0's current page is row 0's, every
// page is enabled and the first page is PICTURE VIEWER.
TEST_F(TestCodeShell, EveryStartRebuildsThePageList) {
  start();
  inner(33);
  ASSERT_EQ(top_row(), 35);
  // Row 3 is the one right after the first page: if it stayed disabled, the single step below
  // would land on 4 instead.
  cdp_test_page_list_enable(tst_page_tbl[3].handler, 0);
  kf::post(TST_DSPL_TASK, CDP_EVNT_REINIT);
  update();
  EXPECT_EQ(top_row(), 2);
  EXPECT_EQ(cdp_test_page_list_get_crnt_page(TST_GRP_TEST), tst_page_tbl[0].handler);
  inner(1);
  EXPECT_EQ(top_row(), 3) << "the page disabled before the start is enabled again";
  EXPECT_STREQ(tst_page_sttng[0].title, "MPM TEST");
  EXPECT_EQ(tst_page_sttng[0].b, 18);
  tst_page_sttng[0].b = 7;
  kf::post(TST_DSPL_TASK, CDP_EVNT_REINIT);
  // Read with no update() after the post, so this relies on the settings being copied while the
  // event is posted.
  EXPECT_EQ(tst_page_sttng[0].b, 18) << "the settings are copied afresh";
}

TEST_F(TestCodeShell, AHandlerOutsideTheTableIsAFatalReport) {
  start();
  // This handler is in no row of tst_page_tbl. The double records the kill and returns, which lets
  // the test go on and inspect it.
  cdp_test_page_list_set_crnt_page(cdp_test_title_pg_hndlr);
  ASSERT_EQ(kf::kills().size(), 1u);
  ASSERT_TRUE(kf::kills()[0].has_rec);
  EXPECT_STREQ(kf::kills()[0].rec.file_name, "cdp_page_list");
  EXPECT_EQ(kf::kills()[0].rec.line_nmbr, 735u);
  EXPECT_EQ(kf::kills()[0].flags, 1u) << "the process is restarted";
  // A plain lookup answers -1 for a handler it does not find.
  EXPECT_EQ(cdp_test_page_list_find_row(nullptr), -1);
}

TEST_F(TestCodeShell, TextLineAtItsLineOfTheCanvas) {
  start();
  // A copy of the canvas context, so the colours and cursor set by the call are read here and the
  // application's own context keeps its values.
  GFX_ctx c = ctx()->cnvs;
  nav_test_text_line(&c, FNT_get_fnt_hdr(14), "NAV Test", 3);
  EXPECT_EQ(c.fg_color, 0);
  EXPECT_EQ(c.bg_color, 16);
  EXPECT_EQ(c.cur_y, 20 + 30 * 3);
  EXPECT_GT(c.cur_x, 20) << "drawn left-aligned from x 20";
}

}  // namespace
