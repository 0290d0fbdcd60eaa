// The second 2D data-field test page on the kernel test double: reached from the first page by
// test 27 and left by test 999 with the page-stack move back, its lists and gauge records, and
// the numbered tests that change values and the embedded range descriptors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "cdp_fld_int.h"
#include "cdp_fld_leg.h"
#include "cdp_fld_struct.h"
#include "disptest_fixture.h"
#include "disptest_pages.h"
#include "nav_sync.h"
#include "rte_mngr.h"
#include "sys_usr.h"

namespace {

using disptest_test::TestCodeApp;

enum : uint32_t { ROW_2DF = 13, ROW_3D_FLDS = 42, ROW_3D_POPUP = 43, ROW_FLDS_2 = 47, ROW_HELPER = 48 };
enum : uint8_t { CMD_DONE = 10 };

class Flds2dPage2 : public TestCodeApp {
 protected:
  void open_page() {
    start();
    inner(static_cast<int8_t>(ROW_2DF) - static_cast<int8_t>(TST_ROW_PICTURE_VIEWER));
    ASSERT_EQ(top_row(), static_cast<int32_t>(ROW_2DF));
    run_test(27);
    update();
    ASSERT_EQ(top_row(), static_cast<int32_t>(ROW_FLDS_2));
  }
  static tst_2df2_page_data* data() { return static_cast<tst_2df2_page_data*>(ctx()->top->data); }
  static void run_test(uint32_t n) {
    char digits[12];
    snprintf(digits, sizeof digits, "%u", n);
    for (const char* c = digits; *c; ++c) skey(static_cast<uint8_t>(*c - '0'));
    skey(CMD_DONE);
  }
};

TEST_F(Flds2dPage2, OpensWithItsListsAndGaugeRecords) {
  SYS_set_alt_units(29);
  open_page();
  tst_2df2_page_data* d = data();
  EXPECT_STREQ(d->title, "CDP 2D FIELDS TEST PAGE 2");
  EXPECT_EQ(SYS_get_alt_units(), 12);
  EXPECT_EQ(d->reg_cnt, 8u) << "the angle fields, the two range entry fields and the list";
  EXPECT_EQ(ctx()->top->fld_state[0], &d->angles[0]);
  EXPECT_EQ(d->angles[4], 0.15f);
  // Title, number, five angles, twenty gauges, the graph, the scroll bar, the selector label
  // and the pick list (D31's type has no handler).
  EXPECT_EQ(d->dspl_cnt, 31u);
  for (const cdp_utl_gauge_rec& g : d->gauges) {
    EXPECT_EQ(g.min, 0.0f);
    EXPECT_EQ(g.lo_warn_end, 1.5f);
    EXPECT_EQ(g.hi_warn_end, 10.0f);
  }
  EXPECT_EQ(d->gauges[2].ptr_val[0], 9.99f);
  EXPECT_EQ(d->gauges[18].rdout_val[2], 8.7f);
  EXPECT_STREQ(d->gauges[17].name[1], "R");
  const auto* e5 = reinterpret_cast<const cdp_fld_int_rng_desc*>(d->e5);
  EXPECT_EQ(e5->max, 100);
  EXPECT_EQ(d->e5_val, 4);
  EXPECT_EQ(d->e6_val, 3.1f);
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(Flds2dPage2, NumberedTestsChangeTheirValuesAndDescriptors) {
  open_page();
  tst_2df2_page_data* d = data();
  run_test(3);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(d->angles[i], 9.9e24f) << i;
  run_test(4);
  EXPECT_EQ(d->angles[4], -0.15f);
  run_test(10);
  EXPECT_EQ(d->scrl[0], 5);
  EXPECT_EQ(d->scrl[2], 2);
  run_test(20);
  EXPECT_EQ(d->gauges[15].valid[1], 1);
  run_test(21);
  const auto* e5 = reinterpret_cast<const cdp_fld_int_rng_desc*>(d->e5);
  EXPECT_EQ(e5->base.fmt, 0x120);
  EXPECT_EQ(e5->max, 359);
  EXPECT_EQ(e5->wrap, 1);
  run_test(1);
  run_test(50);  // not a test of this page
  EXPECT_EQ(top_row(), static_cast<int32_t>(ROW_FLDS_2));
  EXPECT_TRUE(kf::kills().empty());
}

// The list's initialiser, as the list field asks it while drawing the page: no items until test
// 16, then items numbered from 1; a second test 16 empties it again.
TEST_F(Flds2dPage2, TheListHasItemsOnlyWhileTestSixteenHasTurnedItOn) {
  open_page();
  const auto* st = reinterpret_cast<const cdp_fld_list_state*>(data()->e7_state);
  EXPECT_NE(st->rt, nullptr) << "the list was opened through its embedded record";
  auto items = [] {
    cdp_page_inst* was = ctx()->cur;
    ctx()->cur = ctx()->top;
    std::vector<int32_t> out;
    for (int32_t i = 0; i < 10; ++i) {
      int32_t item = 0;
      if (cdp_pg_test_list2_init(ctx(), &item, i)) out.push_back(item);
    }
    ctx()->cur = was;
    return out;
  };
  EXPECT_TRUE(items().empty());
  run_test(16);
  EXPECT_EQ(items(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  run_test(16);
  EXPECT_TRUE(items().empty());
  EXPECT_TRUE(kf::kills().empty());
}

// D27: nine bars of one group each from 0 to 100, the field's own copy of the values made at
// open; tests 6 and 7 move the highlight to the bars of groups 7 and 8.
TEST_F(Flds2dPage2, TheGraphOpensWithItsBarsAndTestsSixAndSevenMoveItsHighlight) {
  open_page();
  update();
  const cdp_utl_gauge_cyl_rec& g = data()->graph;
  EXPECT_EQ(g.groups, 9);
  EXPECT_EQ(g.bars, 1);
  EXPECT_EQ(g.max, 100.0f);
  ASSERT_NE(g.values, nullptr) << "the open message reached the graph";
  EXPECT_NE(g.values, data()->graph_init);
  for (uint32_t i = 0; i < 9; ++i) EXPECT_EQ(g.values[i], 10.0f * float(i + 1)) << i;
  EXPECT_EQ(g.peak[8], 100.0f);
  EXPECT_EQ(*g.selected, 1);
  run_test(6);
  EXPECT_EQ(*g.selected, 7);
  run_test(7);
  EXPECT_EQ(*g.selected, 8);
  update();
  EXPECT_TRUE(kf::kills().empty());
}

// Test 0 ends with the entry-position message 1 to a group of two number fields: the group's
// record then selects its second position.
TEST_F(Flds2dPage2, TestZeroGivesTheGroupItsEntryPosition) {
  open_page();
  const auto* st = reinterpret_cast<const cdp_fld_grp_state*>(data()->grp_state);
  EXPECT_EQ(st->sel, 0);
  run_test(0);
  EXPECT_EQ(st->sel, 1);
  EXPECT_EQ(data()->grp_val, 1);
  EXPECT_TRUE(kf::kills().empty());
}

// The embedded fields take their descriptors' own positions, the registered fields': after test
// 16 the list's items are drawn at (964, 394), none at the page's corner.
TEST_F(Flds2dPage2, TheListIsDrawnAtItsRegisteredFieldsPlace) {
  open_page();
  run_test(16);
  update();
  const cdp_page_inst* p = ctx()->top;
  ASSERT_NE(p->bitmap, nullptr);
  const size_t stride = (size_t(p->w) + 255) & ~size_t(255);
  const uint8_t bg = p->bitmap[size_t(740) * stride + 300];  // the blank page there
  auto lit = [&](int x0, int y0, int x1, int y1) {
    size_t n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += p->bitmap[size_t(y) * stride + size_t(x)] != bg;
    return n;
  };
  EXPECT_EQ(lit(0, 0, 20, 20), 0u) << "nothing of the list at the corner";
  EXPECT_GT(lit(964, 394, 1024, 520), 0u) << "the list's rows at its place";
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(Flds2dPage2, EveryTestDrawsWithoutAFault) {
  open_page();
  for (uint32_t n = 0; n <= 90; ++n) {
    if (n == 8 || n == 19 || n == 88) continue;  // open other pages
    run_test(n);
    update();
    ASSERT_EQ(top_row(), static_cast<int32_t>(ROW_FLDS_2)) << n;
  }
  EXPECT_TRUE(kf::kills().empty());
}

// The database manager's requests of test 17 as (request code, route).
std::vector<std::pair<uint16_t, uint8_t>> route_rqsts(const rte_mngr& db) {
  std::vector<std::pair<uint16_t, uint8_t>> out;
  for (const kf::bytes& rq : db.rqsts)
    if (rq.size() > 4) out.push_back({static_cast<uint16_t>(rq[0] | rq[1] << 8), rq[4]});
  return out;
}

TEST_F(Flds2dPage2, TestSeventeenPutsTheActiveRouteBackAfterLoadingTheApproach) {
  rte_mngr db;
  db.install();
  open_page();
  run_test(17);
  const auto rq = route_rqsts(db);
  ASSERT_FALSE(rq.empty());
  EXPECT_EQ(rq.front(), (std::pair<uint16_t, uint8_t>{0x8001, 0})) << "the active route copied aside first";
  const auto load = std::find(rq.begin(), rq.end(), std::pair<uint16_t, uint8_t>{0x800E, 0});
  ASSERT_NE(load, rq.end()) << "the approach loaded into the active route";
  const auto back = std::find(load, rq.end(), std::pair<uint16_t, uint8_t>{0x8001, 100});
  ASSERT_NE(back, rq.end()) << "the route copied back after the load";
  EXPECT_EQ(rq.back(), (std::pair<uint16_t, uint8_t>{0x8005, 100})) << "and the copy aside cleared";
  EXPECT_EQ(top_row(), static_cast<int32_t>(ROW_FLDS_2));
  const auto* st = reinterpret_cast<const cdp_fld_wpt_id_state*>(data()->e4_rec);
  EXPECT_EQ(st->kind, CDP_WPT_ID_WPT);
  EXPECT_EQ(st->ref.id, 0x3FFFFu);

  // A route that cannot be copied aside is not changed at all.
  db.rqsts.clear();
  db.forced_status = 4;
  run_test(17);
  for (const auto& r : route_rqsts(db)) EXPECT_NE(r.first, 0x800E) << "no approach loaded";
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(Flds2dPage2, PageTestsOpenTheirPages) {
  const struct {
    uint32_t n, row;
  } rows[] = {{999, ROW_2DF}, {8, ROW_3D_FLDS}, {88, ROW_3D_POPUP}, {19, ROW_HELPER}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.n);
    kf::reset();
    SetUp();
    open_page();
    run_test(r.n);
    update();
    EXPECT_EQ(top_row(), static_cast<int32_t>(r.row));
  }
}

}  // namespace
