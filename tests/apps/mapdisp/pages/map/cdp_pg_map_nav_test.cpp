// The NAVIGATION MAP page in the multi-function display's task on the kernel test double, with
// the map task's stand-in: its window and map field per display size, declutter and its softkey
// and menu texts, measurement, the configuration's menu items, SHW CHRT from the chart
// availability, and Show Chart's hand-over of the pointed or the stored airport.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "adb_hdr.h"
#include "adb_wpt_img.h"
#include "cdp_apt_proc_tab.h"
#include "cdp_apt_sel.h"
#include "cdp_fld.h"
#include "cdp_pg_apt_chrt_apt.h"
#include "cdp_pg_apt_info.h"
#include "cdp_pg_map.h"
#include "cdp_skey.h"
#include "cht_intf.h"
#include "mfd_pages_fixture.h"
#include "mpm_task_fake.h"
#include "nav_intf.h"
#include "pvt_intf.h"
#include "rte_store.h"
#include "tsk_usr.h"

using mfd::row;

namespace {

constexpr uint8_t ROW_DCLTR = 50, ROW_CHART = 51;

class NavMap : public MfdTask {
 protected:
  adbw::wpt_img img;
  void SetUp() override {
    MfdTask::SetUp();
    mpmf::install();
    memset(&cdp_apt_grp_state, 0, sizeof cdp_apt_grp_state);
    cht_intf_clr_avbl();
  }
  void TearDown() override {
    cht_intf_clr_avbl();
    MfdTask::TearDown();
  }
  static void size(uint8_t s) { kf::var_set(12, &s, 1); }
  void open_nav() {
    cdp_main_goto_page(ctx(), -1, row("NAVIGATION MAP"), 0);
    run();
    ASSERT_NE(page(), nullptr);
    ASSERT_EQ(page()->handler, row("NAVIGATION MAP"));
    ASSERT_NE(page()->data, nullptr);
  }
  static cdp_page_inst* page() { return ctx()->top; }
  static cdp_fld_map_state* fld() { return static_cast<cdp_fld_map_state*>(page()->data); }
  static const cdp_skey_row& skey_row(uint8_t r) { return static_cast<const cdp_skey_row*>(page()->skey_rows)[r]; }
  static void to_page(uint16_t op, uint16_t word8) {
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = op;
    m.page = cdp_main_page_ref(page());
    memcpy(m.data, &word8, 2);
    queue(&m, sizeof m);
    run();
  }
  static void menu(uint16_t item) { to_page(0x804D, item); }
  static void skey(uint8_t r) { to_page(0x805D, r); }
  static uint16_t item_txt(int i) { return page()->menu_def->txt[i]; }
  static uint8_t item_flag(int i) { return page()->menu_def->flags[i]; }
  static std::vector<uint8_t> sent_on(uint16_t ch) {
    std::vector<uint8_t> v;
    for (const mpmf::ctrl& c : mpmf::ctrls())
      if (c.channel == ch) v.push_back(c.args.empty() ? 0 : c.args[0]);
    return v;
  }
  // An aviation database with two airports (and the extra ones) and an intersection.
  void database(const std::vector<const char*>& more = {}) {
    img.rgns = {"K3CENTRAL"};
    std::vector<const char*> apts = {"KAAA", "KBBB"};
    apts.insert(apts.end(), more.begin(), more.end());
    for (const char* a : apts) {
      adbw::wpt x;
      x.tbl = 0, x.ident = a, x.name = a, x.city = "TOWN";
      x.lat = static_cast<int32_t>(img.w.size()) * 128 * 1000;
      img.w.push_back(x);
    }
    adbw::wpt f;
    f.tbl = 1, f.ident = "FIXXY", f.name = "FIXXY";
    img.w.push_back(f);
    kf::rgn_set(ADB_RGN, img.build());
    adb_hdr_start();
    ASSERT_EQ(adb_hdr_get_state(), ADB_HDR_PRESENT);
  }
  // The chart task answers the database status and the availability question.
  static void charts(uint8_t sts, uint8_t avbl) {
    cht_intf_clr_avbl();
    kf::set_replier(CHT_TSK, [sts, avbl](const kf::bytes& rq, tsk_reply_type* rp) {
      const uint16_t op = static_cast<uint16_t>(rq[0] | rq[1] << 8);
      if (rp->size < 1) return 0u;
      static_cast<uint8_t*>(rp->buf)[0] = op == 0x800E ? sts : avbl;
      rp->size = 1;
      rp->result = 0;
      return 0u;
    });
  }
  static void charts_in_mode(bool on) {
    kf::ftr_set(61, on ? 1 : 0);
    const uint8_t mode = 1;
    kf::var_set(28, &mode, 1);
  }
  // The hand-overs that the airport page took, with their airport ids.
  // The airports handed to the airport page: the hand-overs a recording page saw, or the airport
  // that the airport page on top shows after taking its hand-over (on its info view, its airport
  // chart tab or a procedure tab).
  std::vector<uint32_t> handed_over() {
    std::vector<uint32_t> ids;
    for (const mfd::seen& s : mfd::g_seen)
      if (s.op == CDP_OP_APT_HAND_OVER) ids.push_back(u32_at(s.msg, 8));
    cdp_apt_info_view v{};
    if (ids.empty() && cdp_pg_apt_info_view_of(ctx()->top, &v) && v.prev_apt != CDP_APT_NONE) ids.push_back(v.apt);
    cdp_apt_chrt_tab_view t{};
    if (ids.empty() && cdp_pg_apt_chrt_tab_view_of(ctx()->top, &t) && t.prev_apt != CDP_APT_NONE) ids.push_back(t.apt);
    cdp_apt_proc_tab_view pt{};
    if (ids.empty() && cdp_apt_proc_tab_view_of(ctx()->top, &pt)) ids.push_back(pt.apt);
    return ids;
  }
  // The one hand-over the page sent: 16 bytes to the own task at the back of its queue, target
  // page 0, the airport, return handler 0; the map page kept below the airport page (move 0).
  static void expect_hand_over_at_back(uint32_t apt, const std::vector<cdp_page_hndlr>& before) {
    std::vector<const kf::sent*> hand_overs;
    for (const kf::sent& s : kf::sends())
      if (s.kind != kf::sent::EVNT && s.op() == CDP_OP_APT_HAND_OVER) hand_overs.push_back(&s);
    ASSERT_EQ(hand_overs.size(), 1u);
    const kf::sent& m = *hand_overs[0];
    EXPECT_EQ(m.to, mfd::TASK);
    EXPECT_EQ(m.mode, 1u) << "at the back";
    ASSERT_EQ(m.data.size(), 16u);
    EXPECT_EQ(m.data[2] | m.data[3] << 8, 0);
    EXPECT_EQ(m.u32(4), 0u) << "target page";
    EXPECT_EQ(m.u32(8), apt);
    EXPECT_EQ(m.u32(12), 0u) << "return handler";
    std::vector<cdp_page_hndlr> after = before;
    after.push_back(row("AIRPORT INFORMATION"));
    EXPECT_EQ(stack(), after) << "the map stays below the airport page";
  }
};

TEST_F(NavMap, OpensItsWindowAndMapFieldInEachDisplaySize) {
  struct {
    uint8_t size;
    int16_t x, w, h;
  } const rows[] = {{0, 151, 873, 686}, {1, 279, 745, 686}, {2, 279, 745, 714}};
  for (const auto& r : rows) {
    size(r.size);
    open_nav();
    EXPECT_EQ(page()->x, r.x);
    EXPECT_EQ(page()->y, 0);
    EXPECT_EQ(page()->w, r.w);
    EXPECT_EQ(page()->h, r.h);
    EXPECT_EQ(page()->wnd_mode & 3, CDP_WND_SCREEN_BM);
    EXPECT_EQ(fld()->kind, CDP_MAP_KIND_NAV);
    EXPECT_EQ(fld()->obj_focus, 0);
    ASSERT_NE(fld()->view_id, CDP_MAP_NO_VIEW) << "the field opened a view";
    EXPECT_TRUE(mpmf::view_at(fld()->view_id).open);
    // The view's window: the field's size at the page window's origin.
    bool window = false;
    for (const mpmf::ctrl& c : mpmf::ctrls())
      if (c.channel == 3 && c.args.size() >= 10) {
        int16_t w, h;
        memcpy(&w, c.args.data() + 6, 2);
        memcpy(&h, c.args.data() + 8, 2);
        window = w == r.w && h == r.h;
      }
    EXPECT_TRUE(window) << int{r.size};
    EXPECT_EQ(skey_row(ROW_DCLTR).label, 1089);
    EXPECT_EQ(skey_row(ROW_DCLTR).pos, 10);
    EXPECT_EQ(skey_row(ROW_CHART).label, 3784);
    EXPECT_EQ(skey_row(ROW_CHART).pos, 11);
    EXPECT_EQ(skey_row(ROW_CHART).state, 2);
    EXPECT_EQ(page()->menu_def->cnt, 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(item_txt(i), (std::vector<uint16_t>{2742, 1101, 2770, 896, 3778})[i]);
  }
}

TEST_F(NavMap, DeclutterStepsThroughTheMapTaskAndTheSoftkeyAndMenuFollow) {
  open_nav();
  struct {
    int8_t level;
    uint16_t label;
    uint8_t sel;
    uint16_t menu_txt;
  } const steps[] = {{-1, 1086, 1, 1098}, {-2, 1087, 1, 1099}, {-3, 1088, 1, 1100}, {0, 1089, 0, 1101}};
  int n = 0;
  for (const auto& s : steps) {
    mpmf::set_ctrl_reply(7, {static_cast<uint8_t>(s.level)});
    if (n++ % 2) skey(ROW_DCLTR); else menu(1);
    EXPECT_EQ(sent_on(7).size(), size_t(n));
    EXPECT_EQ(fld()->dclt, s.level);
    EXPECT_EQ(kf::reg_get(3129), kf::bytes{static_cast<uint8_t>(s.level)}) << "per-page setting 1";
    EXPECT_EQ(skey_row(ROW_DCLTR).label, s.label);
    EXPECT_EQ(skey_row(ROW_DCLTR).sel, s.sel);
    key(29);   // MENU: the texts are made before the menu opens
    EXPECT_EQ(item_txt(1), s.menu_txt);
  }
}

TEST_F(NavMap, MeasureFlipsItsItemAndTellsTheMapTask) {
  open_nav();
  // The map task answers the pointer switch (channel 37) with the pointer's new state.
  mpmf::set_ctrl_reply(37, {1});
  menu(2);
  EXPECT_EQ(item_txt(2), 3926);
  EXPECT_EQ(sent_on(32), std::vector<uint8_t>{1});
  EXPECT_EQ(page()->map_pan, 1) << "the pointer on";
  // The periodic update keeps the text while measuring.
  to_page(CDP_OP_UPDATE, 0);
  EXPECT_EQ(item_txt(2), 3926);
  mpmf::set_ctrl_reply(37, {0});
  menu(2);
  EXPECT_EQ(item_txt(2), 2770);
  EXPECT_EQ(sent_on(32), (std::vector<uint8_t>{1, 0}));
  EXPECT_EQ(page()->map_pan, 0);
}

TEST_F(NavMap, TheMenuListsTheLightningItemOnlyWithASensorAndShowChartByAvailability) {
  database();
  charts_in_mode(false);
  charts(0, 1);
  open_nav();
  key(29);
  EXPECT_EQ(item_flag(0), 3);
  EXPECT_EQ(item_flag(1), 3);
  EXPECT_EQ(item_flag(2), 3);
  EXPECT_EQ(item_flag(3), 0) << "no lightning sensor is configured";
  EXPECT_EQ(item_flag(4), 0) << "charts are off without feature 61";
  EXPECT_EQ(skey_row(ROW_CHART).state, 2);

  charts_in_mode(true);
  struct {
    uint8_t sts, avbl, skey, item;
  } const rows[] = {{0, 1, 0, 3}, {0, 0, 1, 2}, {11, 1, 2, 0}};
  for (const auto& r : rows) {
    open_nav();
    charts(r.sts, r.avbl);
    to_page(CDP_OP_UPDATE, 0);
    EXPECT_EQ(skey_row(ROW_CHART).state, r.skey) << int{r.sts} << " " << int{r.avbl};
    key(29);
    EXPECT_EQ(item_flag(4), r.item) << int{r.sts} << " " << int{r.avbl};
  }
}

TEST_F(NavMap, ShowChartHandsThePointedAirportToItsChartTab) {
  database();
  open_nav();
  const uint32_t apt = img.id_of("KBBB", 0);
  page()->map_pan = 1;
  fld()->crsr_obj[0] = 0;
  memcpy(fld()->crsr_obj + 8, &apt, 4);
  cdp_apt_grp_state.follow_nrst = 1;
  cdp_apt_grp_state.start_apt = cdp_apt_get_sel_wpt(0);   // no other page stored an airport
  mfd::clear();
  kf::clear_sends();
  const std::vector<cdp_page_hndlr> before = stack();
  menu(4);
  EXPECT_EQ(cdp_apt_grp_state.stk_view, 2);
  EXPECT_EQ(cdp_apt_grp_state.stk_tab, 5);
  expect_hand_over_at_back(apt, before);
  EXPECT_EQ(handed_over(), std::vector<uint32_t>{apt});
  EXPECT_EQ(cdp_apt_grp_state.follow_nrst, 1) << "kept for a pointed airport";
}

TEST_F(NavMap, ShowChartWithoutAPointedAirportTakesTheStoredAirport) {
  database();
  const uint32_t apt = img.id_of("KAAA", 0);
  cdp_apt_set_sel_wpt(0, apt);
  open_nav();
  // A pointed intersection is no airport.
  const uint32_t fix = img.id_of("FIXXY", 1);
  page()->map_pan = 1;
  fld()->crsr_obj[0] = 0;
  memcpy(fld()->crsr_obj + 8, &fix, 4);
  cdp_apt_grp_state.follow_nrst = 1;
  cdp_apt_grp_state.stk_tab = 3;
  mfd::clear();
  kf::clear_sends();
  const std::vector<cdp_page_hndlr> before = stack();
  skey(ROW_CHART);   // the press as the bar sends it
  expect_hand_over_at_back(apt, before);
  EXPECT_EQ(cdp_apt_grp_state.stk_view, 2);
  EXPECT_EQ(cdp_apt_grp_state.stk_tab, 5) << "no procedure airport: the airport chart tab";
  EXPECT_EQ(cdp_apt_grp_state.follow_nrst, 0);
  EXPECT_EQ(handed_over(), std::vector<uint32_t>{apt});
}

// In the air along the active route the chart client names the airport of the active leg's
// procedure; Show Chart opens that airport on the tab of its procedure.
TEST_F(NavMap, ShowChartWithoutAPointerOpensTheProcedureAirportOnItsTab) {
  database({"KDEP", "KARR", "KAPR"});
  const uint32_t dprt = img.id_of("KDEP", 0), arvl = img.id_of("KARR", 0), appr = img.id_of("KAPR", 0);
  pvt_intf_init();
  uint8_t* pvt = kf::pvt_build_region();
  kf::put_u16(pvt, PVT_OFS_FIX, PVT_THREE_D);
  pvt[PVT_OFS_MOTION_VALID] = pvt[PVT_OFS_GS_VALID] = 1;
  kf::put_f32(pvt, PVT_OFS_GS, 20.0f);   // airborne
  uint8_t* nav = kf::nav_build_region();
  rte_store store;
  // Two departure legs, an arrival leg and two approach legs, with all three procedures loaded.
  uint8_t* r = store.route(0, {dprt, 1, 2, 3, 4, 5});
  const uint8_t flags[] = {2, 2, 0, 4, 1, 1};
  for (uint32_t j = 0; j < 6; ++j) store.slot(0, j)[RTE_SLOT_FLAGS] = flags[j];
  r[RTE_REC_DPRT_KIND1] = r[RTE_REC_DPRT_KIND1 + 1] = 0;
  kf::put_u32(r, RTE_REC_DPRT_APT, dprt);
  r[RTE_REC_ARVL_KIND1] = r[RTE_REC_ARVL_KIND1 + 1] = 0;
  kf::put_u32(r, RTE_REC_ARVL_APT, arvl);
  r[RTE_REC_APPR_LOADED] = 0;
  r[RTE_REC_APPR_IDX] = 0;
  kf::put_u32(r, RTE_REC_APPR_APT, appr);
  cdp_apt_set_sel_wpt(0, img.id_of("KAAA", 0));
  const struct {
    const char* what;
    uint8_t leg;
    uint32_t apt;
    uint8_t tab;
  } cases[] = {
      {"on a departure leg: DP", 1, dprt, 3},
      {"on an approach leg: APR", 4, appr, 0},
      {"on an arrival leg: STAR", 3, arvl, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kf::put_u8(nav, NAV_OFS_RTE_STATE, 1);
    kf::put_u8(nav, NAV_OFS_MODE, 0);
    kf::put_u8(nav, NAV_OFS_ACTV_LEG, c.leg);
    kf::put_u32(nav, NAV_INTF_UPD_MS_OFST, tsk_usr_get_timer());   // the navigation task's last write
    open_nav();
    page()->map_pan = 0;
    cdp_apt_grp_state.follow_nrst = 1;
    cdp_apt_grp_state.stk_tab = 5;
    mfd::clear();
    menu(4);
    EXPECT_EQ(cdp_apt_grp_state.stk_view, 2);
    EXPECT_EQ(cdp_apt_grp_state.stk_tab, c.tab);
    EXPECT_EQ(cdp_apt_grp_state.follow_nrst, 0);
    EXPECT_EQ(handed_over(), std::vector<uint32_t>{c.apt});
  }
  nav_intf_reset_mapping();
  udb_intf_reset_mapping();
  pvt_intf_init();
}

TEST_F(NavMap, ViewEventsGoToTheFieldAndActivationGivesOn) {
  open_nav();
  for (uint16_t op : {0x8005, 0x8006, 0x8048, 0x8049, 0x804A}) {
    mfd::clear();
    to_page(op, 0);
    EXPECT_EQ(ctx()->dspch_state, CDP_DSPCH_HANDLED) << std::hex << op;
  }
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = CDP_OP_UNCOVERED;
  ctx()->msg = &m;
  ctx()->cur = page();
  cdp_pg_map_nav(ctx());
  EXPECT_EQ(ctx()->dspch_state, CDP_DSPCH_DELIVER);
  // Close releases the view.
  const uint8_t v = fld()->view_id;
  cdp_main_goto_page(ctx(), 1, row("MAP SETUP"), 0);
  run();
  EXPECT_FALSE(mpmf::view_at(v).open);
}

TEST_F(NavMap, ClearLightningRedrawsTheViewAndMapSetupOpensOnTop) {
  open_nav();
  menu(3);
  EXPECT_EQ(sent_on(11).size(), 1u) << "channel 11 after the sensor's data is cleared";
  menu(0);
  EXPECT_EQ(stack().back(), row("MAP SETUP"));
  EXPECT_EQ(stack().size(), 2u) << "move 0: the map stays below";
}

}  // namespace
