// The WAYPOINT SELECTION popup in the multi-function display's task: the flight-plan, nearest
// and recent sources with the flight plan's leg types and "SAR-" names left out, the text of an
// empty source by class, the choice written into the asking field, the popup kept within the page
// below, and the airway source walked over a stand-in airway table that ends, loops and runs long.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "adb_awy.h"
#include "adb_hdr.h"
#include "adb_wpt.h"
#include "adb_wpt_img.h"
#include "cdp_fld.h"
#include "cdp_fld_wpt.h"
#include "cdp_pg_wpt.h"
#include "cdp_rcnt_list.h"
#include "mfd_pages_fixture.h"
#include "mpm_task_fake.h"
#include "prx_intf.h"
#include "prx_rgn_writer.h"
#include "pvt_intf.h"
#include "rte_leg.h"
#include "rte_store.h"
#include "udb_wpt_fake.h"
#include "wpt_ident.h"

using mfd::row;

namespace {

// The stand-in airway table: entry number -> waypoint, next and previous entry (0x3FFFF none).
struct awy_ent {
  uint32_t wpt, next, prev;
};
bool g_awy_on = false;
std::map<uint32_t, awy_ent> g_ents;
std::vector<uint32_t> g_refs;   // reference i -> entry

}  // namespace

extern "C" {
bool __real_adb_awy_get_wpt_ref(uint32_t i, adb_awy_ref* out);
bool __real_ADB_get_awy_wpt(uint32_t i, adb_awy_ent* out);
uint32_t __real_adb_awy_next_wpt(uint32_t i, bool obey, adb_awy_ent* out);
uint32_t __real_adb_awy_prev_wpt(uint32_t i, bool obey, adb_awy_ent* out);
bool __wrap_adb_awy_get_wpt_ref(uint32_t i, adb_awy_ref* out) {
  if (!g_awy_on) return __real_adb_awy_get_wpt_ref(i, out);
  if (i >= g_refs.size()) return false;
  out->ent = g_refs[i];
  out->flag = 0;
  return true;
}
bool __wrap_ADB_get_awy_wpt(uint32_t i, adb_awy_ent* out) {
  if (!g_awy_on) return __real_ADB_get_awy_wpt(i, out);
  auto it = g_ents.find(i);
  if (it == g_ents.end()) return false;
  memset(out, 0, sizeof *out);
  out->kind = ADB_AWY_WPT;
  out->u.wpt = it->second.wpt;
  return true;
}
static uint32_t step(uint32_t i, bool fwd, adb_awy_ent* out) {
  auto it = g_ents.find(i);
  if (it == g_ents.end()) return ADB_AWY_NONE;
  const uint32_t n = fwd ? it->second.next : it->second.prev;
  if (n == ADB_AWY_NONE || !__wrap_ADB_get_awy_wpt(n, out)) return ADB_AWY_NONE;
  return n;
}
uint32_t __wrap_adb_awy_next_wpt(uint32_t i, bool obey, adb_awy_ent* out) {
  return g_awy_on ? step(i, true, out) : __real_adb_awy_next_wpt(i, obey, out);
}
uint32_t __wrap_adb_awy_prev_wpt(uint32_t i, bool obey, adb_awy_ent* out) {
  return g_awy_on ? step(i, false, out) : __real_adb_awy_prev_wpt(i, obey, out);
}
}

namespace {

constexpr int32_t DEG = 11930465;
constexpr uint16_t KEY_ENT = 33, KEY_INNER = 56;
constexpr uint32_t NONE = 0x3FFFF;

// An airway of the waypoints in order, entries from first on; the references of each point.
void airway(uint32_t first, const std::vector<uint32_t>& w) {
  for (size_t k = 0; k < w.size(); ++k) {
    const uint32_t e = first + static_cast<uint32_t>(k);
    g_ents[e] = {w[k], k + 1 < w.size() ? e + 1 : NONE, k > 0 ? e - 1 : NONE};
    g_refs.push_back(e);
  }
}

class WptSel : public MfdTask {
 protected:
  adbw::wpt_img img;
  stand_in::prx_rgn prx;
  uint32_t* target = nullptr;
  void SetUp() override {
    MfdTask::SetUp();
    prx_intf_reset_mapping();
    prx.install();
    mpmf::install();
    g_awy_on = false;
    g_ents.clear();
    g_refs.clear();
    cdp_wpt_sel_clr_awy();
    udbf::set({{"SAR-01", 3 * DEG, 0}});   // user waypoint 0, made by a search pattern
    img.rgns = {"K3CENTRAL"};
    add(0, "KAAA", "KAAA");
    add(0, "ABC", "ABC");
    add(1, "FIXXY", "");
      add(3, "ABC", "ABC");
    kf::rgn_set(ADB_RGN, img.build());
    adb_init_hdr_cache();
    adb_hdr_start();
    uint8_t* pvt = kf::pvt_build_region();
    kf::put_u16(pvt, PVT_OFS_FIX, 3);
    cdp_main_goto_page(ctx(), 0, mfd::H(1), 0);
    run();
    ASSERT_EQ(ctx()->top->handler, mfd::H(1));
    cdp_page_inst* p = ctx()->top;
    p->x = 0, p->y = 0, p->w = 1024, p->h = 686;
    ctx()->cur = p;
    target = static_cast<uint32_t*>(cdp_main_alloc_page_data(ctx(), p, 16, 0));
    *target = NONE;
    mfd::clear();
  }
  void TearDown() override {
    g_awy_on = false;
    cdp_wpt_sel_clr_awy();
    udbf::set({});
    prx_intf_reset_mapping();
    MfdTask::TearDown();
  }
  void add(uint32_t tbl, const char* ident, const char* name) {
    adbw::wpt x;
    x.tbl = tbl, x.ident = ident, x.name = name, x.city = "TOWN";
    x.lat = static_cast<int32_t>(img.w.size() + 1) * DEG / 128 * 128;
    img.w.push_back(x);
  }
  uint32_t id(const char* ident, uint32_t tbl) const { return img.id_of(ident, tbl); }
  // The flight plan: KAAA (TF), ABC airport (CF), FIXXY (HF), SAR-01 (TF), ABC VOR (FA).
  void plan(rte_store& s) {
    s.route(0, {id("KAAA", 0), id("ABC", 0), id("FIXXY", 1), 0, id("ABC", 3)});
    s.set_leg(0, 0, RTE_LEG_TF, id("KAAA", 0));
    s.set_leg(0, 1, RTE_LEG_CF, id("ABC", 0));
    s.set_leg(0, 2, RTE_LEG_HF, id("FIXXY", 1));
    s.set_leg(0, 3, RTE_LEG_TF, 0);
    s.set_leg(0, 4, RTE_LEG_FA, id("ABC", 3));
  }
  void open(uint8_t cls, int16_t x = 100, int16_t y = 100) {
    cdp_fld_wpt_sel_rqst m;
    memset(&m, 0, sizeof m);
    m.op = CDP_WPT_EV_SEL_RQST;
    m.x = x;
    m.y = y;
    m.recent = 1;
    m.cls = cls;
    m.state = target;
    m.opener = cdp_main_page_ref(ctx()->top);
    queue(&m, sizeof m, true);
    cdp_main_goto_page(ctx(), 0, row("WAYPOINT SELECTION"), 0);
    run();
    ASSERT_EQ(ctx()->top->handler, row("WAYPOINT SELECTION"));
    ctx()->top->shown = 1;
  }
  static cdp_wpt_sel_view view() {
    cdp_wpt_sel_view v{};
    EXPECT_TRUE(cdp_pg_wpt_sel_view_of(ctx()->top, &v));
    return v;
  }
  static void drain() {
    for (int i = 0; i < 20 && kf::queued(mfd::TASK) > 0; ++i) run();
  }
};

TEST_F(WptSel, TheSourcesAreTheFlightPlanTheNearestAndTheRecent) {
  rte_store s;
  plan(s);
  prx.set_list(0, {id("ABC", 0), id("KAAA", 0)});
  cdp_rcnt_list_add(id("FIXXY", 1));
  open(ADB_CLS_ALL);
  char name[12] = {};
  adb_wpt_get_name(0, name);
  ASSERT_STREQ(name, "SAR-01");
  cdp_wpt_sel_view v = view();
  ASSERT_EQ(v.src_cnt, 3);
  EXPECT_EQ(v.srcs[0], CDP_WPT_SRC_FPL);
  EXPECT_EQ(v.srcs[1], CDP_WPT_SRC_NRST);
  EXPECT_EQ(v.srcs[2], CDP_WPT_SRC_RCNT);
  ASSERT_EQ(v.fpl_cnt, 2) << "no holding leg, no \"SAR-\" name, no FA leg";
  EXPECT_EQ(v.fpl[0], 0);
  EXPECT_EQ(v.fpl[1], 1);
  EXPECT_EQ(v.nrst_cnt, 2);
  EXPECT_EQ(v.rcnt_cnt, 1);
  EXPECT_EQ(v.rcnt[0], id("FIXXY", 1));
  EXPECT_EQ(cdp_wpt_sel_state.active, 1);
  // The selector steps to NRST; ENT on its second row writes KAAA into the field.
  key(KEY_INNER);
  drain();
  EXPECT_EQ(view().src_idx, 1);
  ctx()->top->fld_sel = 1;
  key(KEY_INNER);
  drain();
  ASSERT_EQ(view().crsr, 1);
  key(KEY_ENT);
  EXPECT_EQ(*target, id("KAAA", 0));
  EXPECT_EQ(ctx()->top->handler, mfd::H(1));
  EXPECT_EQ(seen(1, CDP_OP_WPT_DONE).size(), 1u);
  EXPECT_EQ(cdp_wpt_sel_state.active, 0);
}

TEST_F(WptSel, AnEmptySourceShowsTheTextOfItsClass) {
  struct {
    uint8_t cls;
    uint16_t txt;
  } const cases[] = {{ADB_CLS_ALL, 2919}, {ADB_CLS_APT, 2914}, {ADB_CLS_INT, 2915},
                     {ADB_CLS_NDB, 2916}, {ADB_CLS_VOR, 2918}, {ADB_CLS_USR, 2917}};
  for (const auto& c : cases) {
    open(c.cls);
    drain();
    const cdp_wpt_sel_view v = view();
    EXPECT_EQ(v.fpl_cnt, 0);
    EXPECT_EQ(v.none_id, c.txt) << int{c.cls};
    EXPECT_EQ(ctx()->top->fld_flags[1], 2) << "the list cannot take the cursor";
    EXPECT_EQ(ctx()->top->fld_flags[2], 3);
    key(32);   // CLR
    ASSERT_EQ(ctx()->top->handler, mfd::H(1));
  }
  EXPECT_EQ(*target, NONE);
  // The class filter holds for the flight plan: airports only.
  rte_store s;
  plan(s);
  open(ADB_CLS_VOR);
  EXPECT_EQ(view().fpl_cnt, 0) << "the FA leg's VOR is not offered";
  key(32);
  open(ADB_CLS_APT);
  EXPECT_EQ(view().fpl_cnt, 2);
}

TEST_F(WptSel, ThePopupStaysWithinThePageBelow) {
  struct {
    int16_t x, y, h0;
    int16_t want_x, want_y;
  } const cases[] = {
      {100, 100, 686, 100, 107},   // room below the field
      {100, 600, 686, 100, 411},   // too low: 196 up
      {1000, 100, 686, 894, 107},  // too far right
      {100, 150, 200, 100, 17},    // no room above either: the middle of the page
  };
  for (const auto& c : cases) {
    ctx()->top->h = c.h0;
    open(ADB_CLS_ALL, c.x, c.y);
    const cdp_wpt_sel_view v = view();
    EXPECT_EQ(v.x, c.want_x) << c.x << "," << c.y;
    EXPECT_EQ(v.y, c.want_y) << c.x << "," << c.y;
    EXPECT_EQ(ctx()->top->h, 167);
    key(32);
    ASSERT_EQ(ctx()->top->handler, mfd::H(1));
  }
}

TEST_F(WptSel, TheAirwayWalkEndsAtTheLegAtTheEndAfter20PointsOrWhereItLoops) {
  g_awy_on = true;
  airway(0, {10, 11, 12, 13});
  std::vector<uint32_t> longw;
  for (uint32_t k = 0; k < 30; ++k) longw.push_back(100 + k);
  airway(100, longw);
  // A broken airway that leads back to a point already listed.
  g_ents[200] = {20, 201, NONE};
  g_ents[201] = {21, 202, 200};
  g_ents[202] = {22, 201, 201};
  g_refs.push_back(200);
  g_ents[300] = {30, 301, NONE};
  g_ents[301] = {31, 302, 300};
  g_ents[302] = {32, 300, 301};
  g_refs.push_back(300);
  uint32_t out[20];
  struct {
    uint32_t w0, w1;
    std::vector<uint32_t> want;
  } const cases[] = {
      {10, 13, {11, 12, 13}},   // forward to the leg's point
      {13, 10, {12, 11, 10}},   // backward
      {10, 99, {11, 12, 13}},   // the leg's point is not on it: to the end
      {20, 99, {21, 22}},       // it comes back to 21: ends
      {30, 99, {31, 32}},       // it comes back to its start point: ends
  };
  for (const auto& c : cases) {
    const uint32_t n = cdp_wpt_sel_awy_walk(c.w0, c.w1, out, 20);
    EXPECT_EQ(std::vector<uint32_t>(out, out + n), c.want) << c.w0 << "->" << c.w1;
  }
  EXPECT_EQ(cdp_wpt_sel_awy_walk(100, 129, out, 20), 20u);
  EXPECT_EQ(out[19], 120u);
  EXPECT_EQ(cdp_wpt_sel_awy_walk(100, 129, out, 50), 20u) << "never more than 20";
}

TEST_F(WptSel, ALegOnAnAirwayListsTheAirwayFirstAndTheContextIsClearedOnClose) {
  g_awy_on = true;
  const uint32_t a = id("KAAA", 0), b = id("FIXXY", 1), c = id("ABC", 3);
  airway(0, {a, b, c});
  rte_store s;
  s.route(0, {a, c});
  cdp_wpt_sel_set_awy(0, 1);
  open(ADB_CLS_ALL);
  cdp_wpt_sel_view v = view();
  ASSERT_EQ(v.src_cnt, 4);
  EXPECT_EQ(v.srcs[0], CDP_WPT_SRC_AWY);
  ASSERT_EQ(v.awy_cnt, 2);
  EXPECT_EQ(v.awy[0], b);
  EXPECT_EQ(v.awy[1], c);
  ctx()->top->fld_sel = 1;
  key(KEY_ENT);
  EXPECT_EQ(*target, b);
  EXPECT_EQ(cdp_wpt_sel_state.awy_rte, CDP_WPT_SEL_NO_AWY);
  EXPECT_EQ(cdp_wpt_sel_state.awy_leg, CDP_WPT_SEL_NO_AWY);
  // Without a context (or on the first leg) there is no airway source.
  cdp_wpt_sel_set_awy(0, 0);
  open(ADB_CLS_ALL);
  EXPECT_EQ(view().src_cnt, 3);
}

}  // namespace
