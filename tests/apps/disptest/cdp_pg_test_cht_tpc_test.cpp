// The CHT TEST page on the kernel test double, with the demo aviation database, a small chart
// index in region 38 and a stand-in of the chart task that lists, names and draws charts as the
// chart task answers them: without an index or without the charts the list is "NONE" and nothing
// steps; a whole pass through both airports' charts passes; each disagreement ends the
// application at its line; any key pauses; the option level and the scroll bars follow the chart.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "adb_hdr.h"
#include "cdp_pg_test_cht_tpc.h"
#include "cdp_skey.h"
#include "disptest_fixture.h"
#include "disptest_krnl_stubs.h"
#include "tpc_rgn.h"
#include "utl_bytes.h"

namespace {

using disptest_test::TestCodeApp;

enum : uint32_t { ROW_CHT_TPC = 41, CHART_TASK = 17, FTR_CHARTS = 61, VAR_MODE = 28 };

kf::bytes load(const char* path) {
  std::ifstream f(path, std::ios::binary);
  return kf::bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

struct index_apt {
  const char* ident;
  uint16_t charts;
};

// A chart index: directory at 256, the airports at 512, each airport's list head at 1024 + 1024 i
// with its chart count, and two chart records in the first list (the index check steps to the
// second).
kf::bytes index_img(const std::vector<index_apt>& apts) {
  kf::bytes b(1024 + 1024 * apts.size(), 0);
  utl_put_le32(b.data(), 256);
  b[21] = 'e';
  utl_put_le16(b.data() + 22, 1);
  memcpy(b.data() + 24, "417-P6142-01", 12);
  utl_put_le32(b.data() + 141, 1);
  const uint32_t dir[4][3] = {{256, 4, 12}, {512, uint32_t(apts.size()), 10}, {1024, uint32_t(apts.size()), 14}, {0, 0, 12}};
  for (uint32_t i = 0; i < 4; ++i)
    for (uint32_t k = 0; k < 3; ++k) utl_put_le32(b.data() + 256 + 12 * i + 4 * k, dir[i][k]);
  for (size_t i = 0; i < apts.size(); ++i) {
    memcpy(b.data() + 512 + 10 * i, apts[i].ident, strlen(apts[i].ident));
    const uint32_t list = uint32_t(1024 + 1024 * i);
    utl_put_le32(b.data() + 512 + 10 * i + 6, list);
    utl_put_le16(b.data() + list, apts[i].charts);
    for (uint32_t c = 0, at = list + 14; c < 2; ++c, at += 32) {
      b[at] = uint8_t(c + 1);
      b[at + 25] = 4;
      memcpy(b.data() + at + 28, "CHRT", 4);
    }
  }
  return b;
}

struct chart {
  std::string name, title;
  std::vector<std::string> items;   // the chart task's items of the chart
  std::string named;                // the chart the task names for the first item ("" = name)
};
using chart_key = std::tuple<std::string, uint8_t>;

// What the chart task stand-in lists: the charts of an airport and category.
std::map<chart_key, std::vector<chart>> g_charts;
std::string g_last_items_chart;
uint8_t* g_rgn;

std::string text_at(const kf::bytes& b, size_t at, size_t n) {
  std::string s(reinterpret_cast<const char*>(b.data() + at), n);
  return s.substr(0, s.find('\0'));
}

uint32_t answer(tsk_reply_type* rp, const void* data, uint32_t n) {
  const uint32_t k = n < rp->size ? n : rp->size;
  memcpy(rp->buf, data, k);
  rp->size = k;
  rp->result = 0;
  return 0;
}

const chart* find_chart(const std::string& apt, uint8_t cat, const std::string& name) {
  for (const chart& c : g_charts[{apt, cat}])
    if (c.name == name) return &c;
  return nullptr;
}

uint32_t chart_task(const kf::bytes& rq, tsk_reply_type* rp) {
  const uint16_t op = uint16_t(rq[0] | rq[1] << 8);
  const std::string apt = rq.size() > 11 ? text_at(rq, 4, 7) : "";
  const uint8_t cat = rq.size() > 11 ? rq[11] : 0;
  uint8_t out[32] = {};
  switch (op) {
    case 0x8002: {   // the charts of an airport and category into the region
      const auto& list = g_charts[{apt, cat}];
      for (size_t i = 0; i < list.size(); ++i) {
        cht_chrt_ent e{};
        e.kind = cat;
        e.ref = int32_t(100 * cat + i + 1);
        snprintf(e.name, sizeof e.name, "%s", list[i].name.c_str());
        snprintf(e.text, sizeof e.text, "%s", list[i].title.c_str());
        memcpy(g_rgn + CHT_OFS_ENTRIES + sizeof e * i, &e, sizeof e);
      }
      utl_put_le32(out, uint32_t(list.size()));
      return answer(rp, out, 4);
    }
    case 0x8009: {   // the items of a chart
      const chart* c = find_chart(apt, cat, text_at(rq, 23, 26));
      const size_t n = c ? c->items.size() : 0;
      for (size_t i = 0; i < n; ++i) {
        memset(g_rgn + CHT_OFS_IDENTS + CHT_IDENT_SIZE * i, 0, CHT_IDENT_SIZE);
        memcpy(g_rgn + CHT_OFS_IDENTS + CHT_IDENT_SIZE * i, c->items[i].c_str(), c->items[i].size());
      }
      utl_put_le32(out, uint32_t(n));
      return answer(rp, out, 16);
    }
    case 0x8008: {   // the chart an item names
      const std::string item = text_at(rq, 12, 11);
      for (const chart& c : g_charts[{apt, cat}])
        for (const std::string& i : c.items)
          if (i == item) {
            const std::string& n = c.named.empty() ? c.name : c.named;
            memcpy(out, n.c_str(), n.size());
            return answer(rp, out, 26);
          }
      return answer(rp, out, 26);
    }
    case 0x800D: {   // the chart's extent
      const int32_t rect[4] = {0, 0, 1500, 600};
      return answer(rp, rect, 16);
    }
    case 0x8004:
      return answer(rp, out, 4);
    case 0x8005:   // no chart has sections
      return answer(rp, out, 1);
    default:   // availability, database status, sections and the rest: 1
      out[0] = 1;
      return answer(rp, out, 1);
  }
}

class ChtTpcPage : public TestCodeApp {
 protected:
  void SetUp() override {
    TestCodeApp::SetUp();
    g_charts.clear();
    g_key_pressed_after = 0xFFFFFFFFu;
    kf::rgn_set(ADB_RGN, load(ORL_DEMO_DB));
    adb_hdr_start();
  }
  void TearDown() override {
    g_key_pressed_after = 0xFFFFFFFFu;
    kf::set_replier(CHART_TASK, nullptr);
    TestCodeApp::TearDown();
    adb_hdr_start();
  }
  static void charts_on() {
    kf::ftr_set(FTR_CHARTS, 2);
    const uint8_t mode = 1;
    kf::var_set(VAR_MODE, &mode, sizeof mode);
    g_rgn = kf::iop_build_region(CHT_INTF_PATH, CHT_INTF_SIZE);
    ASSERT_NE(g_rgn, nullptr);
    memset(g_rgn, 0, CHT_INTF_SIZE);
    kf::set_replier(CHART_TASK, chart_task);
  }
  // XDM1: two approach charts (the second a continuation of the first), an arrival, a departure
  // and an airport diagram; XDM3: an airport diagram only.
  static void demo_charts() {
    g_charts[{"XDM1", 0}] = {{"xdm1_il18l", "ILS RWY 18L", {"IL18L"}, ""},
                             {"xdm1_il18l_c", "ILS RWY 18L CONT", {"IL18L"}, "xdm1_il18l"}};
    g_charts[{"XDM1", 1}] = {{"xdm1_demo1a", "DEMO ONE ARRIVAL", {"NOSUCH", "DEMO1A"}, ""}};
    g_charts[{"XDM1", 2}] = {{"xdm1_demo2d", "DEMO TWO DEPARTURE", {"DEMO2D"}, ""}};
    g_charts[{"XDM1", 3}] = {{"xdm1_apt", "AIRPORT DIAGRAM", {}, ""}};
    g_charts[{"XDM3", 3}] = {{"xdm3_apt", "AIRPORT DIAGRAM", {}, ""}};
  }
  static void show() {
    start();
    open(ROW_CHT_TPC);
    update();
    ASSERT_EQ(top_row(), int32_t(ROW_CHT_TPC));
  }
  static const tst_cht_tpc_page_data* data() { return cdp_pg_test_cht_tpc_data(); }
  // The chart task's side of the chart view: each chart opened is looked up, each drawing drawn.
  // The names of the charts opened, in order.
  static std::vector<std::string> serve() {
    std::vector<std::string> opened;
    for (int round = 0; round < 4; ++round) {
      std::vector<kf::sent> todo;
      for (const auto& s : kf::sends())
        if (s.to == CHART_TASK && (s.op() == 0x8006 || s.op() == 0x800A)) todo.push_back(s);
      kf::clear_sends();
      if (todo.empty()) break;
      for (const auto& s : todo) {
        cdp_msg m;
        memset(&m, 0, sizeof m);
        if (s.op() == 0x8006) {
          opened.push_back(text_at(s.data, 4, 26));
          memcpy(g_rgn + CHT_OFS_SHOWN_NAME, s.data.data() + 4, CHT_NAME_LEN);
          memcpy(g_rgn + CHT_OFS_OPEN_REQ, s.data.data() + 30, 5);
          memcpy(g_rgn + CHT_OFS_SHOWN_REF, s.data.data() + 30, 4);
          m.op = CDP_CHT_EV_LOOKED_UP;
        } else {
          memcpy(g_rgn + CHT_OFS_SHOWN_REF, s.data.data() + 4, 4);
          memcpy(g_rgn + CHT_OFS_SHOWN_SCALE, s.data.data() + 12, 8);
          g_rgn[CHT_OFS_SHOWN_KIND] = s.data[8];
          g_rgn[CHT_OFS_SHOWN_PAGE] = s.data[24];
          g_rgn[CHT_OFS_STS] = 1;
          m.op = CDP_CHT_EV_DRAWN;
        }
        m.page = cdp_main_page_ref(ctx()->top);   // the chart task's events reach the page shown
        send(m);
      }
    }
    return opened;
  }
  static uint32_t fatal_line() { return kf::kills().empty() ? 0 : kf::kills()[0].rec.line_nmbr; }
  // Updates, each chart served, until the pass is complete or a fault was reported (bounded).
  static std::vector<std::string> run_pass(int max_updates = 200) {
    std::vector<std::string> opened = serve();
    for (int i = 0; i < max_updates && !data()->pass_complete && kf::kills().empty(); ++i) {
      update();
      for (auto& n : serve()) opened.push_back(n);
    }
    return opened;
  }
};

// Without a chart index, or with one but the charts off, the list is the single "NONE": the
// page never steps by itself, and a chart view that never finishes is no fault.
TEST_F(ChtTpcPage, WithoutAnIndexOrChartsTheListIsNoneAndNothingSteps) {
  struct { const char* what; bool index; bool on; } const cases[] = {
      {"no index, charts on", false, true}, {"index, charts off", true, false}, {"neither", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kf::reset();
    SetUp();
    if (c.on) {
      charts_on();
      demo_charts();
    }
    if (c.index) kf::rgn_set(TPC_RGN, index_img({{"XDM1", 5}}));
    show();
    ASSERT_NE(data(), nullptr);
    EXPECT_EQ(data()->apt_cnt, 0u);
    EXPECT_EQ(data()->apt_id, uint32_t(TST_CHT_TPC_APT_NONE));
    EXPECT_EQ(data()->chrt_cnt, 0);
    EXPECT_STREQ(cdp_pg_test_cht_tpc_text(0), "NONE");
    for (int i = 0; i < 30; ++i) update();
    EXPECT_EQ(data()->chrt_idx, 0);
    EXPECT_EQ(data()->category, 0);
    EXPECT_TRUE(kf::kills().empty()) << "line " << fatal_line();
    for (uint8_t r = TST_CHT_TPC_ROW_ALL; r <= TST_CHT_TPC_ROW_FIT; ++r) EXPECT_NE(cdp_skey_get_state(ctx(), r), 0) << int(r);
    TearDown();
  }
}

// A whole pass: every chart of both airports is opened once, in category order, each checked
// (the continuation chart by the chart before it); the pass wraps to the first airport.
TEST_F(ChtTpcPage, APassOpensEveryChartOnceAndWrapsToTheFirstAirport) {
  charts_on();
  demo_charts();
  kf::rgn_set(TPC_RGN, index_img({{"XDM1", 5}, {"XDM3", 1}}));
  show();
  ASSERT_NE(data(), nullptr);
  EXPECT_EQ(data()->apt_cnt, 2u);
  EXPECT_STREQ(data()->apt_ident, "XDM1");
  EXPECT_NE(data()->apt_id, uint32_t(TST_CHT_TPC_APT_NONE));
  EXPECT_STREQ(cdp_pg_test_cht_tpc_text(0), "ILS RWY 18L");
  const std::vector<std::string> opened = run_pass();
  EXPECT_TRUE(kf::kills().empty()) << "line " << fatal_line();
  EXPECT_EQ(data()->pass_complete, 1);
  const std::vector<std::string> want = {"xdm1_il18l", "xdm1_il18l_c", "xdm1_demo1a", "xdm1_demo2d", "xdm1_apt",
                                         "xdm3_apt",   "xdm1_il18l"};
  EXPECT_EQ(opened, want);
  EXPECT_EQ(data()->apt_idx, 0);
  EXPECT_EQ(data()->category, 0);
}

// An airport whose charts lie only in the last category opens the page on its first chart, with
// nothing counted before it: the pass from it agrees with the index's counts. Charts of the index
// that the chart task does not list are a fault once.
TEST_F(ChtTpcPage, EmptyCategoriesArePassedOverOnOpen) {
  charts_on();
  demo_charts();
  // The index check steps to the first airport's second chart: XDM3 lists two here.
  g_charts[{"XDM3", 3}].push_back({"xdm3_apt_c", "AIRPORT DIAGRAM CONT", {}, ""});
  kf::rgn_set(TPC_RGN, index_img({{"XDM3", 2}, {"XDM1", 5}}));
  show();
  EXPECT_STREQ(data()->apt_ident, "XDM3");
  EXPECT_EQ(data()->category, 3);
  const std::vector<std::string> opened = run_pass();
  EXPECT_TRUE(kf::kills().empty()) << "line " << fatal_line();
  EXPECT_EQ(data()->pass_complete, 1);
  EXPECT_EQ(opened.front(), "xdm3_apt");

  // The chart task lists none of the index's charts: the open's search through the categories
  // ends at the first airport's count.
  kf::reset();
  SetUp();
  charts_on();
  kf::rgn_set(TPC_RGN, index_img({{"XDM1", 2}, {"XDM3", 0}}));
  show();
  for (int i = 0; i < 5; ++i) update();
  EXPECT_EQ(fatal_line(), uint32_t(TST_CHT_TPC_LINE_COUNT));
  EXPECT_EQ(kf::kills().size(), 1u);
}

// Each disagreement is a fatal report of the page at its line, and nothing is checked after it.
TEST_F(ChtTpcPage, EachDisagreementEndsTheApplicationAtItsLine) {
  struct fault {
    const char* what;
    std::vector<index_apt> index;
    void (*spoil)();
    uint32_t line;
  } const cases[] = {
      {"an airport missing from the aviation database", {{"XDM1", 5}, {"QQZZ", 1}}, [] {}, TST_CHT_TPC_LINE_APT},
      {"charts shown differ from the index's count", {{"XDM1", 6}, {"XDM3", 1}}, [] {}, TST_CHT_TPC_LINE_COUNT},
      {"no item names a procedure", {{"XDM1", 5}, {"XDM3", 1}},
       [] { g_charts[{"XDM1", 2}][0].items = {"NOSUCH"}; }, TST_CHT_TPC_LINE_NO_MATCH},
      {"the chart task names another chart", {{"XDM1", 5}, {"XDM3", 1}},
       [] { g_charts[{"XDM1", 1}][0].named = "xdm1_other"; }, TST_CHT_TPC_LINE_NAME},
      {"a chart not a continuation named as the one before", {{"XDM1", 5}, {"XDM3", 1}},
       [] { g_charts[{"XDM1", 0}][1].title = "ILS RWY 18L PAGE 2"; }, TST_CHT_TPC_LINE_NAME},
      {"items of a chart of the fourth category", {{"XDM1", 5}, {"XDM3", 1}},
       [] { g_charts[{"XDM3", 3}][0].items = {"IL18L"}; }, TST_CHT_TPC_LINE_CATEGORY},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kf::reset();
    SetUp();
    charts_on();
    demo_charts();
    c.spoil();
    kf::rgn_set(TPC_RGN, index_img(c.index));
    show();
    run_pass();
    ASSERT_EQ(kf::kills().size(), 1u);
    EXPECT_STREQ(kf::kills()[0].rec.file_name, "cdp_pg_test_cht_tpc");
    EXPECT_EQ(fatal_line(), c.line);
    EXPECT_EQ(kf::kills()[0].flags, 1u);
    for (int i = 0; i < 5; ++i) update();
    EXPECT_EQ(kf::kills().size(), 1u) << "one report only";
    TearDown();
  }
}

// A chart the view does not finish within 20 updates is a fault at line 2544; the 20th is not.
TEST_F(ChtTpcPage, AChartNotDrawnWithinTwentyUpdatesIsAFault) {
  charts_on();
  demo_charts();
  kf::rgn_set(TPC_RGN, index_img({{"XDM1", 5}, {"XDM3", 1}}));
  show();
  kf::clear_sends();
  // The open's update counted one wait already.
  for (uint32_t i = data()->wait; i < TST_CHT_TPC_WAIT_MAX; ++i) update();
  EXPECT_TRUE(kf::kills().empty());
  update();
  EXPECT_EQ(fatal_line(), uint32_t(TST_CHT_TPC_LINE_NOT_READY));
}

// The chart index check runs on open: an index whose first airport lists one chart fails it with
// the check's own fatal report, which ends the application.
TEST_F(ChtTpcPage, AFailedIndexCheckOnOpenIsAFault) {
  charts_on();
  demo_charts();
  kf::bytes img = index_img({{"XDM1", 5}});
  utl_put_le16(img.data() + 1024, 1);
  kf::rgn_set(TPC_RGN, img);
  start();
  open(ROW_CHT_TPC);
  update();
  ASSERT_FALSE(kf::kills().empty());
  EXPECT_STREQ(kf::kills()[0].rec.file_name, "TPC_test");
  EXPECT_EQ(fatal_line(), 283u);
}

// A key down seen by the step pauses it (and waits 500 ms); the next resumes it.
TEST_F(ChtTpcPage, AKeyDownPausesAndResumesTheStepping) {
  charts_on();
  demo_charts();
  kf::rgn_set(TPC_RGN, index_img({{"XDM1", 5}, {"XDM3", 1}}));
  show();
  serve();
  static uint32_t pauses;
  pauses = 0;
  kf::on_suspend([](uint32_t ms) { pauses += ms == TST_CHT_TPC_PAUSE_MS; });
  g_key_pressed_after = 0;
  update();
  g_key_pressed_after = 0xFFFFFFFFu;
  kf::on_suspend(nullptr);
  EXPECT_EQ(data()->paused, 1);
  EXPECT_GE(pauses, 1u) << "the step waited 500 ms";
  const int16_t at = data()->chrt_idx;
  const uint8_t cat = data()->category;
  for (int i = 0; i < 10; ++i) {
    update();
    serve();
  }
  EXPECT_EQ(data()->chrt_idx, at);
  EXPECT_EQ(data()->category, cat);
  g_key_pressed_after = 0;
  update();
  g_key_pressed_after = 0xFFFFFFFFu;
  EXPECT_EQ(data()->paused, 0);
  for (int i = 0; i < 4; ++i) {
    update();
    serve();
  }
  EXPECT_NE(std::make_tuple(data()->chrt_idx, data()->category), std::make_tuple(at, cat));
  EXPECT_TRUE(kf::kills().empty());
}

// CHRT OPT's level with a chart of no sections: ALL selected and selectable, PLAN not; a section
// command remembers its key and resets the zoom and pan. The scroll bars follow the chart's
// extent: the vertical one fits (drawn by the page at the area's size), the horizontal one not.
TEST_F(ChtTpcPage, TheOptionLevelAndTheScrollBarsFollowTheChart) {
  charts_on();
  demo_charts();
  kf::rgn_set(TPC_RGN, index_img({{"XDM1", 5}, {"XDM3", 1}}));
  show();
  serve();
  g_key_pressed_after = 0;   // paused on the first chart
  update();
  g_key_pressed_after = 0xFFFFFFFFu;
  ASSERT_EQ(data()->paused, 1);
  skey(TST_CHT_TPC_ROW_OPT);
  EXPECT_EQ(cdp_skey_get_state(ctx(), TST_CHT_TPC_ROW_ALL), 0);
  EXPECT_EQ(cdp_skey_get_state(ctx(), TST_CHT_TPC_ROW_FIT), 0);
  EXPECT_NE(cdp_skey_get_state(ctx(), TST_CHT_TPC_ROW_PLAN), 0);
  EXPECT_TRUE(cdp_skey_is_sel(ctx(), TST_CHT_TPC_ROW_ALL));
  EXPECT_EQ(data()->section_key, TST_CHT_TPC_ROW_ALL);
  skey(TST_CHT_TPC_ROW_MINIMUMS);
  EXPECT_EQ(data()->section_key, TST_CHT_TPC_ROW_MINIMUMS);
  EXPECT_EQ(data()->zoom, 1.0);
  EXPECT_EQ(data()->pan_x, 0);
  serve();
  update();
  uint16_t bars[6] = {};
  cdp_pg_test_cht_tpc_bars(bars);
  const uint16_t want[6] = {TST_CHT_TPC_VIEW_H, TST_CHT_TPC_VIEW_H, 0, 1499, 959, 270};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(bars[i], want[i]) << i;
  EXPECT_TRUE(kf::kills().empty());
}

// Nothing of the page lies under the softkey bar's rows at the foot of the screen: the horizontal
// scroll bar is drawn in the 14 rows just above them, and the rows below are ground.
TEST_F(ChtTpcPage, TheScrollBarsAndTheChartAreaEndAboveTheSoftkeyBar) {
  charts_on();
  demo_charts();
  kf::rgn_set(TPC_RGN, index_img({{"XDM1", 5}, {"XDM3", 1}}));
  show();
  serve();
  update();
  const GFX_bm* bm = ctx()->cnvs.bm;
  ASSERT_NE(bm, nullptr);
  ASSERT_EQ(bm->bpp, 8);
  ASSERT_EQ(bm->height, int16_t(TST_PAGE_H));
  auto px = [&](int x, int y) { return bm->pixels[y * bm->stride + x]; };
  const int bar_top = int(TST_SKEY_BAR_TOP) - 14, ground = px(2, int(TST_PAGE_H) - 1);
  int bar_px = 0, below_px = 0;
  for (int y = bar_top; y < int(TST_PAGE_H); ++y)
    for (int x = 0; x < int(TST_PAGE_W); ++x) {
      if (px(x, y) == ground) continue;
      if (y < int(TST_SKEY_BAR_TOP)) ++bar_px;
      else ++below_px;
    }
  EXPECT_GT(bar_px, 972 * 4) << "no horizontal scroll bar above the softkey bar";
  EXPECT_EQ(below_px, 0);
  EXPECT_EQ(int(58 + TST_CHT_TPC_VIEW_H) + 4, bar_top);
  EXPECT_TRUE(kf::kills().empty());
}

}  // namespace

