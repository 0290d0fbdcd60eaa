// The airport page's procedure chart tabs in the multi-function display's task, over the demo
// aviation database (XDM1: approaches IL18L and RN36R, arrival DEMO1A, departure DEMO2D), a route
// store holding the flight plan's procedures and the chart task's stand-in: the flight plan's
// chart opens the chart list once and CLR confirms it; the load request and the procedure page;
// PROFILE only with a profile; a loaded chart fitted; the approach chart that NEAREST AIRPORTS
// asks for; the full-screen windows and the list without charts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "adb_hdr.h"
#include "adb_wpt.h"
#include "cdp_apt_chrt_view.h"
#include "cdp_apt_proc_tab.h"
#include "cdp_fld_cht.h"
#include "cdp_mfd_pages.h"
#include "cdp_pg_appr.h"
#include "cdp_pg_apt.h"
#include "cdp_pg_apt_chrt_apt.h"
#include "cdp_skey.h"
#include "cht_task_stand_in.h"
#include "iop_wyk12_intf.h"
#include "mfd_pages_fixture.h"
#include "mpm_task_fake.h"
#include "page_picture.h"
#include "nav_intf.h"
#include "proc_pages_fixture.h"
#include "prx_intf.h"
#include "prx_rgn_writer.h"
#include "res_bank.h"
#include "rte_store.h"

using mfd::row;
using proc_pages::find_wpt;

namespace {

constexpr uint32_t NONE = 0x3FFFF;
constexpr uint16_t KEY_INNER = 0x38;

class ProcTab : public MfdTask {
 protected:
  stand_in::prx_rgn prx;
  stand_in::cht_task cht;
  std::optional<rte_store> store;
  uint32_t apt = NONE;
  void SetUp() override {
    MfdTask::SetUp();
    prx_intf_reset_mapping();
    iop_wyk12_reset_mapping();
    cht_intf_reset_map();
    cht_intf_clr_avbl();
    prx.install();
    mpmf::install();
    kf::rgn_set(6, proc_pages::demo_db());
    adb_init_hdr_cache();
    adb_hdr_start();
    memset(&cdp_apt_grp_state, 0, sizeof cdp_apt_grp_state);
    apt = find_wpt(ADB_CLS_APT, "XDM1");
    ASSERT_NE(apt, NONE);
    prx.set_list(0, {apt});
    store.emplace();
    store->route(0, {apt});
    kf::nav_build_region();
    kf::nav_stamp();
    // The start-up call resets the tabs' memory.
    direct(CDP_OP_INIT_CALL);
    charts({"CHT A", "CHT B", "CHT C"});
    chart_for("CHT B");
    procs_on_chart({"IL18L"});
    cht.answer_code(0x8004, stand_in::cht_task::i32(0));
    cht.answer_code(0x8003, {1});
    cht.answer_code(0x8007, {0});
    cht.answer_code(0x8005, {1});
    cdp_apt_set_sel_wpt(0, apt);
  }
  void TearDown() override {
    prx_intf_reset_mapping();
    iop_wyk12_reset_mapping();
    cht_intf_reset_map();
    MfdTask::TearDown();
  }
  // The chart task's procedure charts of the airport (chart numbers 200 and up).
  void charts(const std::vector<std::string>& names) {
    uint8_t* r = cht.region();
    for (size_t i = 0; i < names.size(); ++i) {
      uint8_t* e = r + 142 * i;
      memset(e, 0, 142);
      utl_put_le32(e + 2, static_cast<uint32_t>(200 + i));
      snprintf(reinterpret_cast<char*>(e + 6), 26, "%s", names[i].c_str());
      snprintf(reinterpret_cast<char*>(e + 32), 109, "TITLE OF %s", names[i].c_str());
      e[141] = 1;   // the own-ship symbol may be shown
    }
    cht.answer_code(0x8002, stand_in::cht_task::i32(static_cast<int32_t>(names.size())));
  }
  // The chart that shows a procedure (0x8008).
  void chart_for(const char* name) {
    kf::bytes b(26, 0);
    memcpy(b.data(), name, strlen(name));
    cht.answer_code(0x8008, b);
  }
  // The procedures that a chart shows (0x8009).
  void procs_on_chart(const std::vector<std::string>& names) {
    uint8_t* r = cht.region();
    for (size_t i = 0; i < names.size(); ++i) {
      memset(r + CHT_OFS_IDENTS + CHT_IDENT_SIZE * i, 0, CHT_IDENT_SIZE);
      memcpy(r + CHT_OFS_IDENTS + CHT_IDENT_SIZE * i, names[i].data(), names[i].size());
    }
    kf::bytes b(16, 0);   // the count, then words the tabs do not read
    utl_put_le32(b.data(), static_cast<uint32_t>(names.size()));
    cht.answer_code(0x8009, b);
  }
  // The flight plan's approach at the airport.
  void fpl_approach(const char* name) {
    uint8_t* r = store->rec(0);
    r[RTE_REC_APPR_IDX] = 0;
    r[RTE_REC_APPR_LOADED] = 0;
    kf::put_u32(r, RTE_REC_APPR_APT, apt);
    rte_store::sixbit(r + RTE_REC_APPR_NAME, 4, name, 5);
  }
  // The chart task reports chart i of the list loaded and geo-referenced.
  void loaded(uint32_t i, const char* name) {
    uint8_t* r = cht.region();
    memset(r + CHT_OFS_SHOWN_NAME, 0, CHT_NAME_LEN);
    memcpy(r + CHT_OFS_SHOWN_NAME, name, strlen(name));
    utl_put_le32(r + CHT_OFS_OPEN_REQ, 200 + i);
    r[CHT_OFS_OPEN_REQ + 4] = 0;
    utl_put_le32(r + CHT_OFS_SHOWN_REF, 200 + i);
    to_page(CDP_CHT_EV_LOOKED_UP);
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
  static cdp_apt_proc_tab_view view() {
    cdp_apt_proc_tab_view v{};
    EXPECT_TRUE(cdp_apt_proc_tab_view_of(ctx()->top, &v));
    return v;
  }
  // A message handed to the top page at once, the task's queue left as the page leaves it.
  static void direct(uint16_t op, const void* payload = nullptr, size_t n = 0) {
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = op;
    if (payload) memcpy(m.data, payload, n);
    cdp_ctx* c = ctx();
    cdp_msg* const was = c->msg;
    cdp_page_inst* const cur = c->cur;
    c->msg = &m;
    c->cur = c->top;
    c->dspch_state = CDP_DSPCH_DELIVER;
    if (op == CDP_OP_INIT_CALL)
      cdp_pg_apt_chrt(c);
    else
      cdp_pg_apt_hndlr(c);
    c->msg = was;
    c->cur = cur;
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
  // The queued messages with op.
  static std::vector<kf::bytes> queued(uint16_t op) {
    std::vector<kf::bytes> r;
    for (size_t i = 0; i < kf::queued(mfd::TASK); ++i) {
      kf::bytes m = kf::queue_at(mfd::TASK, i);
      if ((m[0] | m[1] << 8) == op) r.push_back(m);
    }
    return r;
  }
  // The synthetic inner-knob step that opens the chart list is queued.
  static bool list_opening_queued() {
    for (const kf::bytes& k : queued(CDP_OP_KEY))
      if (k.size() >= 12 && (k[8] | k[9] << 8) == 1 && (k[10] | k[11] << 8) == KEY_INNER) return true;
    return false;
  }
  static void expect_page_picture(const char* name, int32_t page_h = apt_picture::PAGE_H) {
    apt_picture::expect_page_picture(PROC_TAB_REF_DIR, PROC_TAB_OUT_DIR, name, page_h);
  }
  void view_fpl_chart() {
    const uint16_t item = 0;
    direct(0x804D, &item, sizeof item);
  }
};

TEST_F(ProcTab, FlightPlanChartOpensTheListOnceAndClrConfirmsIt) {
  fpl_approach("IL18L");
  open_tab(CDP_APT_TAB_APR);
  cdp_apt_proc_tab_view v = view();
  EXPECT_EQ(v.member, CDP_APT_PROC_APPR);
  EXPECT_EQ(v.apt, apt);
  EXPECT_EQ(v.count, 3);
  EXPECT_STREQ(v.first_title, "TITLE OF CHT A");
  EXPECT_EQ(v.index, 1) << "the chart of the procedure page's approach";
  EXPECT_STREQ(ctx()->top->title, "APPROACH INFORMATION");
  EXPECT_EQ(v.list_state, CDP_APT_LIST_NOT_DONE);
  EXPECT_EQ(v.menu_flags[0], 3) << "the route holds an approach";
  EXPECT_EQ(v.menu_flags[1], 3) << "the chart is loadable";
  EXPECT_EQ(v.menu_flags[11], 0) << "a root instance does not go back";
  // Viewing the flight plan's chart the first time: the list opens with the cursor on it.
  ctx()->top->fld_sel = 0xFF;
  view_fpl_chart();
  v = view();
  EXPECT_EQ(v.list_state, CDP_APT_LIST_OPENED);
  EXPECT_EQ(v.index, 1);
  EXPECT_EQ(ctx()->top->fld_sel, 3);
  EXPECT_TRUE(list_opening_queued());
  run();
  // The pilot closes the list (CLR): the chart is confirmed.
  to_page(0x8044);
  v = view();
  EXPECT_EQ(v.list_state, CDP_APT_LIST_CONFIRMED);
  EXPECT_EQ(v.confirmed_index, 1);
  EXPECT_EQ(ctx()->top->fld_sel, 0xFF);
  // Viewing it again opens nothing.
  view_fpl_chart();
  EXPECT_EQ(view().list_state, CDP_APT_LIST_CONFIRMED);
  EXPECT_FALSE(list_opening_queued());
  run();
  // Another approach in the flight plan: its chart, and the list opens again.
  fpl_approach("RN36R");
  chart_for("CHT C");
  view_fpl_chart();
  v = view();
  EXPECT_EQ(v.index, 2);
  EXPECT_EQ(v.list_state, CDP_APT_LIST_OPENED);
  EXPECT_TRUE(list_opening_queued());
  run();
  // A choice in the list confirms too.
  ctx()->top->fld_sel = 3;
  uint8_t choice[4] = {0, 0, 0, 0};   // index 0 at offset 10
  to_page(0x8047, choice, sizeof choice);
  v = view();
  EXPECT_EQ(v.list_state, CDP_APT_LIST_CONFIRMED);
  EXPECT_EQ(v.confirmed_index, 0);
  EXPECT_EQ(v.index, 0);
  EXPECT_EQ(v.option, CDP_APT_OPT_ALL);
  EXPECT_EQ(cdp_apt_grp_state.tab_mem[0], 0);
}

TEST_F(ProcTab, NoListOpenedOffRouteOutsideMode1) {
  fpl_approach("IL18L");
  uint8_t* nav = kf::nav_build_region();
  nav[NAV_OFS_RTE_STATE] = 3;
  nav[NAV_OFS_MODE] = 0;
  kf::nav_stamp();
  open_tab(CDP_APT_TAB_APR);
  view_fpl_chart();
  EXPECT_EQ(view().list_state, CDP_APT_LIST_NOT_DONE);
  EXPECT_FALSE(list_opening_queued());
  EXPECT_EQ(view().index, 1) << "the flight plan's chart is still shown";
  run();
  // In mode 1 it opens.
  nav[NAV_OFS_MODE] = 1;
  kf::nav_stamp();
  view_fpl_chart();
  EXPECT_EQ(view().list_state, CDP_APT_LIST_OPENED);
  EXPECT_TRUE(list_opening_queued());
  run();
}

TEST_F(ProcTab, LoadQueuesTheProcedureAndOpensItsPage) {
  // Approach: the chart's names looked up in the database, transition 255.
  procs_on_chart({"XYZ", "RN36R"});
  open_tab(CDP_APT_TAB_APR);
  EXPECT_EQ(cdp_apt_grp_state.appr_sel[0], 0);
  const uint16_t load = 1;
  direct(0x804D, &load, sizeof load);
  std::vector<kf::bytes> l = queued(CDP_OP_PROC_LOAD);
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0][8], 1) << "RN36R";
  EXPECT_EQ(l[0][9], 255);
  EXPECT_EQ(l[0][10], 0);
  EXPECT_EQ(l[0][11], 0);
  EXPECT_EQ(utl_get_le32(l[0].data() + 12), apt);
  run();
  EXPECT_EQ(ctx()->top->handler, row("APPROACH"));
  // Arrival: the airport's arrivals by name, transition 0; a chart naming none of them loads 0.
  procs_on_chart({"NOPE"});
  open_tab(CDP_APT_TAB_STAR);
  EXPECT_EQ(view().member, CDP_APT_PROC_ARVL);
  EXPECT_STREQ(ctx()->top->title, "ARRIVAL INFORMATION");
  EXPECT_EQ(view().menu_flags[1], 3);
  direct(0x804D, &load, sizeof load);
  l = queued(CDP_OP_PROC_LOAD);
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0][8], 0);
  EXPECT_EQ(l[0][9], 0);
  run();
  EXPECT_EQ(ctx()->top->handler, row("ARRIVAL"));
  // Departure: DEMO2D is departure 0; a chart choice lets the procedure page follow it.
  procs_on_chart({"DEMO2D"});
  open_tab(CDP_APT_TAB_DP);
  EXPECT_STREQ(ctx()->top->title, "DEPARTURE INFORMATION");
  cdp_apt_grp_state.dp_sel[2] = 7;
  ctx()->top->fld_sel = 3;
  uint8_t choice[4] = {0, 0, 2, 0};
  to_page(0x8047, choice, sizeof choice);
  EXPECT_EQ(view().index, 2);
  EXPECT_EQ(cdp_apt_grp_state.dp_sel[2], 0);
  direct(0x804D, &load, sizeof load);
  l = queued(CDP_OP_PROC_LOAD);
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0][8], 0);
  EXPECT_EQ(l[0][9], 0);
  run();
  EXPECT_EQ(ctx()->top->handler, row("DEPARTURE"));
}

TEST_F(ProcTab, LoadedChartFittedAndProfileOnlyWithAProfile) {
  open_tab(CDP_APT_TAB_APR);
  // A 400 x 900 chart page at zoom 1.0: upright, fitted by its width into the 574-pixel window.
  cht.answer_code(0x800D, [] {
    kf::bytes b(16, 0);
    const int32_t rect[4] = {0, 0, 400, 900};
    memcpy(b.data(), rect, sizeof rect);
    return b;
  }());
  cdp_apt_proc_tab_view v = view();
  EXPECT_EQ(v.fit_pending, 1);
  loaded(1, "CHT B");
  v = view();
  EXPECT_EQ(v.fit_pending, 0);
  EXPECT_DOUBLE_EQ(v.zoom, 1.25) << "1.25 x 400 = 500 fits 574, 1.5 x 400 = 600 does not";
  EXPECT_EQ(v.pan_x, 0);
  EXPECT_EQ(v.option, CDP_APT_OPT_ALL);
  EXPECT_EQ(cdp_skey_get_state(ctx(), 62), 1) << "no profile";
  EXPECT_EQ(cdp_skey_get_state(ctx(), 61), 0) << "PLAN on a geo-referenced chart";
  // With a profile PROFILE is offered; chosen, it stays while the chart has one ...
  cht.answer_code(0x8007, {1});
  const uint8_t opt = 50;
  to_page(0x805D, &opt, 1);
  EXPECT_EQ(cdp_skey_get_state(ctx(), 62), 0);
  const uint8_t prof = 62;
  to_page(0x805D, &prof, 1);
  EXPECT_EQ(view().option, CDP_APT_OPT_PROFILE);
  // ... and falls back to ALL when the refresh finds none.
  cht.answer_code(0x8007, {0});
  to_page(0x805D, &opt, 1);
  EXPECT_EQ(view().option, CDP_APT_OPT_ALL);
  EXPECT_EQ(cdp_skey_get_state(ctx(), 62), 1);
}

TEST_F(ProcTab, TheChartTaskIsAskedAboutTheLookedUpChartAtTheWindowsWholeSize) {
  open_tab(CDP_APT_TAB_APR);
  loaded(1, "CHT B");
  // The chart task's lookup gave the window's chart another number than the list record holds.
  utl_put_le32(cht.region() + CHT_OFS_OPEN_REQ, 377);
  utl_put_le32(cht.region() + CHT_OFS_SHOWN_REF, 377);
  to_page(CDP_CHT_EV_LOOKED_UP);
  ASSERT_EQ(ctx()->top->handler, page());
  const kf::bytes rect(16, 0);
  cht.answer_code(0x800D, rect);
  cht.log.clear();
  const uint8_t fit = 64;
  to_page(0x805D, &fit, 1);
  // The tab's own request comes first, before the chart window shows the fitted chart.
  const kf::bytes* rq = nullptr;
  for (const kf::bytes& r : cht.log)
    if (!rq && r.size() >= 24 && utl_get_le16(r.data()) == 0x800D) rq = &r;
  ASSERT_NE(rq, nullptr);
  EXPECT_EQ(utl_get_le32(rq->data() + 4), 377u);
  const cdp_apt_proc_tab_view v = view();
  EXPECT_EQ(utl_get_le32(rq->data() + 20), uint32_t(v.lay.wnd_h) << 16 | uint32_t(v.lay.wnd_w))
      << "height << 16 | width, as the chart window field gives it";
}

TEST_F(ProcTab, TheScaleLocatesTheAirportByItsLatitudeAndLongitudeInRadians) {
  // The chart task reads the position of a position-to-point request as two 64-bit floats in
  // radians at 24 and 32; the scale is the distance between the conversions of the airport's
  // point and the point the reference length below it.
  adb_apt_info a;
  adb_apt_get_info(apt, &a);
  kf::bytes pt(24, 0);
  pt[0] = 1;
  utl_put_le16(pt.data() + 2, 120);
  utl_put_le16(pt.data() + 4, 200);
  cht.answer_code(0x800F, pt);
  kf::bytes conv(24, 0);
  const double first[2] = {1500.0, 0.0};
  memcpy(conv.data() + 8, first, sizeof first);
  cht.answer_code(0x8010, conv);
  cht.log.clear();
  const cht_chrt_hdr hdr = {377, 1, 1.0, 672 << 16 | 515};
  EXPECT_DOUBLE_EQ(cdp_apt_chrt_scale_val(&hdr, apt, 248, true), 0.0) << "both conversions gave the same point";
  ASSERT_EQ(cht.log.size(), 3u);
  const kf::bytes& rq = cht.log[0];
  ASSERT_EQ(utl_get_le16(rq.data()), 0x800F);
  double lat = 0, lon = 0;
  memcpy(&lat, rq.data() + 24, 8);
  memcpy(&lon, rq.data() + 32, 8);
  EXPECT_DOUBLE_EQ(lat, a.lat);
  EXPECT_DOUBLE_EQ(lon, a.lon);
  EXPECT_NEAR(lat, 39.0 * M_PI / 180.0, 1e-6);
  // The two conversions ask for the located point and the one the reference length below it.
  EXPECT_EQ(utl_get_le32(cht.log[1].data() + 40), 200u << 16 | 120u);
  EXPECT_EQ(utl_get_le32(cht.log[2].data() + 40), 448u << 16 | 120u);
}

TEST_F(ProcTab, NearestAirportsApproachChartAndFullScreenWindows) {
  open_tab(CDP_APT_TAB_APR);
  // 0x8072 with approach 1 (RN36R): the chart that shows it.
  chart_for("CHT C");
  uint8_t m[12] = {};
  memcpy(m, &apt, 4);
  m[8] = 1;
  to_page(CDP_OP_APPR_CHRT_HAND_OVER, m, sizeof m);
  EXPECT_EQ(view().index, 2);
  // Without a chart for it the approach index is taken as the chart index.
  chart_for("NO SUCH");
  to_page(CDP_OP_APPR_CHRT_HAND_OVER, m, sizeof m);
  EXPECT_EQ(view().index, 1);
  // Full screen: the approach tab's window is one pixel wider than the arrival tab's.
  ctx()->top->fld_sel = 2;
  const uint8_t full = 65;
  to_page(0x805D, &full, 1);
  cdp_apt_proc_tab_view v = view();
  EXPECT_EQ(v.full, 1);
  EXPECT_EQ(v.lay.wnd_w, 859);
  EXPECT_EQ(v.lay.wnd_h, 622);
  EXPECT_EQ(ctx()->top->fld_cnt, 2u);
  EXPECT_EQ(ctx()->top->fld_sel, 0) << "the city becomes the identifier";
  EXPECT_EQ(ctx()->top->crsr, 0x80);
  open_tab(CDP_APT_TAB_STAR);
  EXPECT_EQ(view().full, 1);
  EXPECT_EQ(view().lay.wnd_w, 858);
  // Without charts: "NONE", the list not selectable, the options and the load item inert.
  charts({});
  kf::reg_set(3171, {0});
  open_tab(CDP_APT_TAB_DP);
  v = view();
  EXPECT_EQ(v.count, 0);
  EXPECT_STREQ(v.first_title, "NONE");
  EXPECT_EQ(ctx()->top->fld_flags[3], 2);
  EXPECT_EQ(ctx()->top->fld_flags[1], 2) << "the departure tab's airport name too";
  for (uint8_t r = 59; r <= 64; ++r) EXPECT_EQ(cdp_skey_get_state(ctx(), r), 1) << int(r);
  EXPECT_EQ(v.menu_flags[1], 2);
  EXPECT_EQ(v.menu_flags[0], 2) << "no departure in the flight plan";
}

// The flight plan's approach at an airport without approach charts opens no list to confirm.
TEST_F(ProcTab, NoChartsNoListToConfirm) {
  fpl_approach("IL18L");
  charts({});
  open_tab(CDP_APT_TAB_APR);
  view_fpl_chart();
  EXPECT_EQ(view().list_state, CDP_APT_LIST_NOT_DONE);
  EXPECT_FALSE(list_opening_queued());
  run();
  // The chart window says that there is no chart; it said "LOADING..." for ever.
  EXPECT_EQ(view().cht_loading, 0);
  EXPECT_EQ(view().cht_na, 1);
}

// 80 charts reported and 64 delivered: 64 listed; a title filling its field is terminated.
TEST_F(ProcTab, ChartListClampedAndTitlesTerminated) {
  std::vector<std::string> names;
  for (int i = 0; i < 64; ++i) names.push_back("C" + std::to_string(i));
  charts(names);
  cht.answer_code(0x8002, stand_in::cht_task::i32(80));
  memset(cht.region() + 32, 'T', 109);
  memset(cht.region() + 6, 'N', 26);
  open_tab(CDP_APT_TAB_DP);
  const cdp_apt_proc_tab_view v = view();
  EXPECT_EQ(v.count, 64);
  EXPECT_EQ(std::string(v.first_title), std::string(109, 'T'));
}

// The approach tab as drawn: the chart window (waiting for the chart task's drawing), its frame,
// the AIRPORT, APPROACH and SCALE boxes, the airport's identifier, name and city and the chart list.
TEST_F(ProcTab, TheApproachTabDrawsItsBoxesAirportAndChartList) {
  open_tab(CDP_APT_TAB_APR);
  to_page(CDP_OP_UPDATE);
  expect_page_picture("apt_appr_tab");
}

// Each member's page menu in its texts.
TEST_F(ProcTab, EachMembersPageMenuShowsItsTexts) {
  const struct {
    uint8_t tab;
    const char* item[12];
  } cases[] = {
      {CDP_APT_TAB_APR,
       {"View FPL Approach Chart", "Load Approach", "View Departure Airport", "View Destination Airport",
        "Show Info Page", "Show Departure Page", "Show Arrival Page", "Show Weather Page", "View NOTAMs",
        "Chart Mode Off", "Chart Setup", "Go Back To Previous Page"}},
      {CDP_APT_TAB_STAR,
       {"View FPL Arrival Chart", "Load Arrival", "View Departure Airport", "View Destination Airport",
        "Show Info Page", "Show Departure Page", "Show Approach Page", "Show Weather Page", "View NOTAMs",
        "Chart Mode Off", "Chart Setup", "Go Back To Previous Page"}},
      {CDP_APT_TAB_DP,
       {"View FPL Departure Chart", "Load Departure", "View Departure Airport", "View Destination Airport",
        "Show Info Page", "Show Arrival Page", "Show Approach Page", "Show Weather Page", "View NOTAMs",
        "Chart Mode Off", "Chart Setup", "Go Back To Previous Page"}},
  };
  for (const auto& k : cases) {
    open_tab(k.tab);
    const auto* m = static_cast<const cdp_pg_menu_def*>(ctx()->top->menu_def);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->cnt, 12u);
    for (uint32_t i = 0; i < 12; ++i) {
      const char* t = TXT_get_string(m->txt[i]);
      EXPECT_STREQ(t ? t : "", k.item[i]) << "tab " << int(k.tab) << " item " << i;
    }
  }
}

// A stacked instance closes on CLR with its cursor off, and on ENT or either knob with no field
// selected; a root instance stays.
TEST_F(ProcTab, AStackedInstanceClosesOnClrEntAndTheKnobsARootOneNever) {
  const uint16_t keys[] = {32, 33, 56, 57};
  for (uint16_t k : keys) {
    open_tab(CDP_APT_TAB_STAR);
    ctx()->top->crsr = 0x80;
    ctx()->top->fld_sel = 0xFF;
    key(k);
    ASSERT_EQ(ctx()->top->handler, page()) << "root, key " << k;
    cdp_main_goto_page(ctx(), 0, page(), 1);   // a second instance on top
    run();
    ASSERT_EQ(stack().size(), 2u) << k;
    ASSERT_EQ(view().stacked, 1) << k;
    ctx()->top->crsr = 0x80;
    ctx()->top->fld_sel = 0xFF;
    key(k);
    EXPECT_EQ(stack().size(), 1u) << "stacked, key " << k;
  }
}

// The INFO chart tab's panel over XDM1: two runways (the first with pilot-controlled lighting),
// five communication frequencies (the last with detail items) and a landing aid.
TEST_F(ProcTab, InfoTabShowsTheRunwaysAndFrequencies) {
  open_tab(CDP_APT_TAB_INFO);
  cdp_apt_chrt_tab_view v{};
  ASSERT_TRUE(cdp_pg_apt_chrt_tab_view_of(ctx()->top, &v));
  EXPECT_EQ(v.rnwy_cnt, 2);
  EXPECT_EQ(v.rnwy_idx, 0);
  const std::string first = v.rnwy_txt;
  EXPECT_NE(first, "__-__");
  EXPECT_EQ(v.comm_cnt, 5);
  EXPECT_EQ(v.freq_total, 6);
  cdp_page_inst* p = ctx()->top;
  ASSERT_EQ(p->fld_cnt, 7u);
  EXPECT_EQ(p->fld_flags[4], 3) << "the runway selector";
  EXPECT_EQ(p->fld_flags[5], 3) << "the lighting frequency of pilot-controlled lighting";
  EXPECT_EQ(p->fld_flags[6], 3) << "the frequency list";
  to_page(CDP_OP_UPDATE);
  expect_page_picture("apt_info_chrt_tab");
  // The inner knob on the runway selector shows the second runway, whose lighting is a text.
  p->fld_sel = 4;
  key(KEY_INNER, 1);
  ASSERT_TRUE(cdp_pg_apt_chrt_tab_view_of(ctx()->top, &v));
  EXPECT_EQ(v.rnwy_idx, 1);
  EXPECT_NE(std::string(v.rnwy_txt), first);
  EXPECT_EQ(cdp_apt_grp_state.rnwy_idx, 1);
  EXPECT_EQ(p->fld_flags[5], 0) << "no lighting frequency";
  // ENT on the frequency with detail items opens FREQUENCY INFORMATION with its row.
  p->fld_sel = 6;
  key(KEY_INNER, 4);
  key(33);
  ASSERT_EQ(stack().back(), row("FREQUENCY INFORMATION"));
  // Full screen and back: the panel is loaded again from the first runway.
  cdp_main_goto_page(ctx(), 1, nullptr, 0);
  run();
  ASSERT_EQ(ctx()->top->handler, page());
  const uint8_t full = 65;
  to_page(0x805D, &full, 1);
  EXPECT_EQ(ctx()->top->fld_cnt, 2u);
  to_page(0x805D, &full, 1);
  ASSERT_TRUE(cdp_pg_apt_chrt_tab_view_of(ctx()->top, &v));
  EXPECT_EQ(ctx()->top->fld_cnt, 7u);
  EXPECT_EQ(v.rnwy_idx, 0);
  EXPECT_EQ(v.freq_total, 6);
  EXPECT_EQ(ctx()->top->fld_flags[6], 3);
}

// The INFO chart tab of the two larger builds over XDM1: their own places, boxes and fonts (the
// test double's screen has the smaller builds' 686 rows).
TEST_F(ProcTab, TheLargerBuildsDrawTheInfoTabInTheirOwnLayouts) {
  const struct {
    uint8_t size;
    const char* name;
    int32_t page_h;
  } cases[] = {{1, "apt_info_chrt_tab_l", 686}, {2, "apt_info_chrt_tab_xl", 686}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kf::var_set(12, &c.size, 1);
    for (int i = 0; i < 8 && ctx()->top; ++i) {
      cdp_main_goto_page(ctx(), 1, nullptr, 0);
      run();
    }
    open_tab(CDP_APT_TAB_INFO);
    to_page(CDP_OP_UPDATE);
    expect_page_picture(c.name, c.page_h);
  }
  const uint8_t dflt = 0;
  kf::var_set(12, &dflt, 1);
}

}  // namespace
