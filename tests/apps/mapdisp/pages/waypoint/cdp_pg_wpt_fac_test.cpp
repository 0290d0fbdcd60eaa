// The INTERSECTION, NDB and VOR INFORMATION pages in the multi-function display's task over a
// small waypoint database: each opens on its class's stored selection or the class's default
// (then stored), the nearest airport within reach of an NDB or VOR, the VOR frequency's cursor
// stop, GO BACK on a stacked page only, the return after a hand-over and the cancelled list popup,
// and the identifier spelled in place.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "adb_hdr.h"
#include "adb_wpt.h"
#include "adb_wpt_img.h"
#include "cdp_apt_sel.h"
#include "cdp_fld_utl.h"
#include "cdp_fld_wpt.h"
#include "cdp_mfd_pages.h"
#include "cdp_pg_wpt.h"
#include "cdp_skey.h"
#include "mfd_pages_fixture.h"
#include "mpm_task_fake.h"
#include "prx_intf.h"
#include "prx_task_run.h"
#include "pvt_intf.h"

using mfd::row;

namespace {

constexpr int32_t DEG = 11930465;
constexpr double RAD = M_PI / 180.0;
constexpr uint16_t KEY_CLR = 32, KEY_ENT = 33, KEY_INNER = 56;
constexpr uint32_t NONE = 0x3FFFF;

class WptFac : public MfdTask {
 protected:
  adbw::wpt_img img;
  prx_run::prx_task prx;
  void SetUp() override {
    MfdTask::SetUp();
    prx_intf_reset_mapping();
    mpmf::install();
    memset(&cdp_apt_grp_state, 0, sizeof cdp_apt_grp_state);
    img.rgns = {"K3CENTRAL"};
    add(0, "KNEAR", 1.5);
    add(0, "KFAR", 10.5);
    add(1, "FIXAA", 1.2);
    add(2, "NDBA", 1.0);
    add(2, "NDBB", 6.0);
    add(3, "VORA", 1.1);
    img.grids = true;   // the proximity task's searches walk the position grids
    kf::rgn_set(ADB_RGN, img.build());
    adb_init_hdr_cache();
    adb_hdr_start();
    prx.start();
    uint8_t* pvt = kf::pvt_build_region();
    kf::put_u16(pvt, PVT_OFS_FIX, PVT_THREE_D);
  }
  void TearDown() override {
    prx_intf_reset_mapping();
    MfdTask::TearDown();
  }
  void add(uint32_t tbl, const char* ident, double lat_deg) {
    adbw::wpt x;
    x.tbl = tbl, x.ident = ident, x.name = ident, x.city = "TOWN";
    x.lat = static_cast<int32_t>(lat_deg * DEG) / 128 * 128;
    img.w.push_back(x);
  }
  uint32_t id(const char* ident, uint32_t tbl) const { return img.id_of(ident, tbl); }
  static void open(const char* title, int32_t move = -1) {
    cdp_main_goto_page(ctx(), move, row(title), 0);
    run();
    ASSERT_EQ(ctx()->top->handler, row(title));
    ctx()->top->shown = 1;
    for (int i = 0; i < 20 && kf::queued(mfd::TASK) > 0; ++i) run();
  }
  static cdp_wpt_fac_view view() {
    cdp_wpt_fac_view v{};
    EXPECT_TRUE(cdp_pg_wpt_fac_view_of(ctx()->top, &v));
    return v;
  }
  static uint8_t skey_state(uint8_t r) {
    ctx()->cur = ctx()->top;
    return cdp_skey_get_state(ctx(), r);
  }
  // A typed character to the top page, its queued answers run.
  static void chr(char c) {
    ctx()->top->shown = 1;
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = 0x803F;
    uint8_t* b = reinterpret_cast<uint8_t*>(&m);
    b[CDP_FLD_KEY_STEPS] = 1;
    const uint16_t code = CDP_KEY_CHAR, ch = static_cast<uint8_t>(c);
    memcpy(b + CDP_FLD_KEY_CODE, &code, 2);
    memcpy(b + CDP_FLD_KEY_CHR, &ch, 2);
    queue(&m, sizeof m);
    run();
    for (int i = 0; i < 20 && kf::queued(mfd::TASK) > 0; ++i) run();
  }
};

TEST_F(WptFac, EachPageOpensOnItsStoredSelectionOrTheClassDefaultThenStored) {
  struct {
    const char* title;
    uint8_t cls;
    uint32_t tag;
  } const pages[] = {{"INTERSECTION INFORMATION", 1, 3028}, {"NDB INFORMATION", 2, 3029}, {"VOR INFORMATION", 3, 3031}};
  for (const auto& pg : pages) {
    EXPECT_EQ(cdp_apt_get_sel_wpt(pg.cls), NONE) << pg.title;
    open(pg.title);
    uint32_t cnt = 0, dflt = NONE;
    adb_wpt_get_dflt(pg.cls, &cnt, &dflt);
    ASSERT_NE(dflt, NONE);
    EXPECT_EQ(view().id, dflt) << pg.title;
    EXPECT_EQ(cdp_apt_get_sel_wpt(pg.cls), dflt) << "stored under tag " << pg.tag;
    EXPECT_TRUE(kf::reg_has(pg.tag)) << pg.tag;
  }
  // Another NDB viewed before: the page shows it again.
  cdp_apt_set_sel_wpt(2, id("NDBB", 2));
  open("NDB INFORMATION");
  EXPECT_EQ(view().id, id("NDBB", 2));
}

// Each member registers a main list that fits the fields it allocates: opening the page leaves
// no fault report behind.
TEST_F(WptFac, EachPageOpensWithoutAFaultReport) {
  const struct {
    const char* title;
    uint32_t flds;
  } pages[] = {{"INTERSECTION INFORMATION", 1}, {"NDB INFORMATION", 3}, {"VOR INFORMATION", 4}};
  for (const auto& pg : pages) {
    SCOPED_TRACE(pg.title);
    open(pg.title);
    EXPECT_EQ(ctx()->top->fld_cnt, pg.flds);
    EXPECT_TRUE(kf::kills().empty());
    ASSERT_TRUE(kf::logs().empty()) << std::string(kf::logs().back().msg, strnlen(kf::logs().back().msg, 100));
  }
}

TEST_F(WptFac, EachPageSwitchesOffItsMapSoftkeys) {
  // Map level rows: 10 TRAFFIC, 11 TOPO, 12 TERRAIN, 13 AIRWAYS, 14 STRMSCP, 15 NEXRAD, 16 XM LTNG.
  struct {
    const char* title;
    uint8_t traffic;
  } const pages[] = {{"INTERSECTION INFORMATION", 2}, {"NDB INFORMATION", 2}, {"VOR INFORMATION", 0}};
  for (const auto& pg : pages) {
    open(pg.title);
    EXPECT_EQ(skey_state(10), pg.traffic) << pg.title;
    for (uint8_t r : {12, 14, 15, 16}) EXPECT_EQ(skey_state(r), 2) << pg.title << " row " << int(r);
    for (uint8_t r : {11, 13}) EXPECT_EQ(skey_state(r), 0) << pg.title << " keeps row " << int(r);
    cdp_main_goto_page(ctx(), 1, nullptr, 0);
    run();
  }
}

// Intersections and NDBs show their map in the waypoint information mode (the map shows through
// the page's cut-out, the finer detail), a VOR in the VOR information mode.
TEST_F(WptFac, EachPageOpensItsMapInItsInformationMode) {
  struct {
    const char* title;
    uint32_t detail;
    bool cut;
  } const pages[] = {{"INTERSECTION INFORMATION", 129, true}, {"NDB INFORMATION", 129, true}, {"VOR INFORMATION", 133, false}};
  for (const auto& pg : pages) {
    open(pg.title);
    int open_views = 0;
    for (uint8_t i = 0; i < mpmf::VIEWS; ++i) {
      const mpmf::view& mv = mpmf::view_at(i);
      if (!mv.open || mv.owner != mfd::TASK) continue;
      ++open_views;
      EXPECT_EQ(mv.opts1, 0x0208408Cu) << pg.title;
      EXPECT_EQ(mv.opts2, pg.detail) << pg.title;
    }
    EXPECT_EQ(open_views, 1) << pg.title;
    EXPECT_EQ(ctx()->top->cut_w != 0, pg.cut) << pg.title;
  }
}

TEST_F(WptFac, NdbAndVorShowTheNearestAirportWithinReach) {
  cdp_apt_set_sel_wpt(2, id("NDBA", 2));
  open("NDB INFORMATION");
  cdp_wpt_fac_view v = view();
  EXPECT_EQ(v.ref_id, id("KNEAR", 0));
  EXPECT_NEAR(v.ref_dst, 0.5 * RAD * 6371000, 2000);
  EXPECT_NEAR(v.ref_crs, 0, 0.01) << "north to it";
  // 370397.8125 m is the reach: an NDB with airports only farther has none.
  cdp_apt_set_sel_wpt(2, id("NDBB", 2));
  open("NDB INFORMATION");
  v = view();
  EXPECT_EQ(v.ref_id, NONE);
  EXPECT_EQ(v.ref_dst, 9.9e24f);
  EXPECT_FLOAT_EQ(v.ref_crs, static_cast<float>(2 * M_PI));
  open("VOR INFORMATION");
  EXPECT_EQ(view().ref_id, id("KNEAR", 0));
  EXPECT_EQ(ctx()->top->fld_flags[3], 3) << "the frequency takes the cursor while a VOR is shown";
}

TEST_F(WptFac, TheVorFrequencyIsNoCursorStopWithoutAVor) {
  adbw::wpt_img none;
  none.rgns = {"K3CENTRAL"};
  adbw::wpt x;
  x.tbl = 0, x.ident = "KONLY", x.name = "KONLY", x.city = "TOWN";
  none.w.push_back(x);
  kf::rgn_set(ADB_RGN, none.build());
  adb_init_hdr_cache();
  adb_hdr_start();
  open("VOR INFORMATION");
  EXPECT_EQ(view().id, NONE);
  EXPECT_EQ(ctx()->top->fld_flags[3], 2);
  EXPECT_EQ(view().ref_dst, 9.9e24f);
}

TEST_F(WptFac, GoBackOnlyWhenStacked) {
  open("NDB INFORMATION");
  EXPECT_EQ(view().stacked, 0);
  EXPECT_EQ(skey_state(50), 2);
  ASSERT_NE(ctx()->top->menu_def, nullptr);
  EXPECT_EQ(ctx()->top->menu_def->flags[0], 0) << "the menu item is not shown";
  key(KEY_CLR);
  EXPECT_EQ(ctx()->top->handler, row("NDB INFORMATION")) << "CLR does nothing of the page's own";
  open("VOR INFORMATION", 0);
  EXPECT_EQ(view().stacked, 1);
  EXPECT_EQ(skey_state(50), 0);
  EXPECT_EQ(ctx()->top->menu_def->flags[0], 3);
  const uint8_t r = 50;
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = 0x805D;
  m.page = cdp_main_page_ref(ctx()->top);
  m.data[0] = r;
  queue(&m, sizeof m);
  run();
  EXPECT_EQ(ctx()->top->handler, row("NDB INFORMATION")) << "GO BACK closed the stacked page";
}

TEST_F(WptFac, AfterAHandOverClrReturnsToThePreviousWaypoint) {
  cdp_apt_set_sel_wpt(2, id("NDBA", 2));
  open("NDB INFORMATION");
  cdp_apt_hand_over_msg h = {CDP_OP_APT_HAND_OVER, 0, cdp_main_page_ref(ctx()->top), id("NDBB", 2),
                             cdp_main_hndlr_ref(row("NDB INFORMATION"))};
  queue(&h, sizeof h);
  run();
  EXPECT_EQ(view().id, id("NDBB", 2));
  EXPECT_EQ(view().prev_id, id("NDBA", 2));
  EXPECT_EQ(ctx()->top->fld_sel, CDP_FLD_NONE);
  key(KEY_CLR);
  EXPECT_EQ(view().id, id("NDBA", 2));
  EXPECT_EQ(view().rtn, 0u);
  EXPECT_EQ(cdp_apt_get_sel_wpt(2), id("NDBA", 2));
}

// A cancelled list popup puts a cursor that was on back on the first field; one that was off (the
// page menu opened with MENU and closed with CLR) stays off, and the inner knob is left to the
// page stepping instead of starting an identifier entry.
TEST_F(WptFac, ACancelledListPopupKeepsTheCursorOffWhenItWasOff) {
  const struct {
    const char* title;
    uint8_t sel_before, sel_after;
  } cases[] = {{"INTERSECTION INFORMATION", CDP_FLD_NONE, CDP_FLD_NONE},
               {"NDB INFORMATION", CDP_FLD_NONE, CDP_FLD_NONE},
               {"VOR INFORMATION", CDP_FLD_NONE, CDP_FLD_NONE},
               {"INTERSECTION INFORMATION", 0, 0},
               {"VOR INFORMATION", 2, 0}};
  for (const auto& cs : cases) {
    SCOPED_TRACE(std::string(cs.title) + ", cursor field " + std::to_string(cs.sel_before));
    open(cs.title);
    const uint32_t shown = view().id;
    ctx()->top->fld_sel = cs.sel_before;
    ctx()->top->crsr = 0x80;
    cdp_msg c;
    memset(&c, 0, sizeof c);
    c.op = CDP_OP_LIST_CANCEL;
    c.page = cdp_main_page_ref(ctx()->top);
    queue(&c, sizeof c);
    run();
    EXPECT_EQ(ctx()->top->fld_sel, cs.sel_after);
    if (cs.sel_after != CDP_FLD_NONE) continue;
    key(KEY_INNER);
    for (int i = 0; i < 20 && kf::queued(mfd::TASK) > 0; ++i) run();
    EXPECT_EQ(ctx()->top->handler, row(cs.title));
    EXPECT_EQ(ctx()->top->fld_sel, CDP_FLD_NONE) << "the knob started no entry";
    EXPECT_EQ(ctx()->top->crsr, 0x80);
    EXPECT_EQ(view().id, shown);
  }
}

// While a spelled identifier names no waypoint of the class, the page shows none but its map
// window stays on the waypoint shown before rather than going blank; a known identifier moves it.
TEST_F(WptFac, TheMapStaysOnTheLastWaypointWhileTheSpelledIdentifierNamesNone) {
  add(1, "FIXBB", 2.2);
  kf::rgn_set(ADB_RGN, img.build());
  adb_init_hdr_cache();
  adb_hdr_start();
  cdp_apt_set_sel_wpt(1, id("FIXAA", 1));
  open("INTERSECTION INFORMATION");
  ASSERT_EQ(view().map_id, id("FIXAA", 1));
  ctx()->top->fld_sel = 0;
  chr('Q');
  EXPECT_EQ(view().id, NONE) << "no intersection starts with Q";
  EXPECT_EQ(view().map_id, id("FIXAA", 1));
  key(KEY_CLR);
  for (int i = 0; i < 20 && kf::queued(mfd::TASK) > 0; ++i) run();
  ctx()->top->fld_sel = 0;
  for (const char* c = "FIXBB"; *c; ++c) chr(*c);
  EXPECT_EQ(view().id, id("FIXBB", 1));
  EXPECT_EQ(view().map_id, id("FIXBB", 1));
}

// The identifier is spelled in place on each page: every typed character completes the text and
// shows the waypoint it names, ENT keeps it as the class's selection, and no popup comes up; a
// counter-clockwise inner-knob step on the identifier offers WAYPOINT SELECTION.
TEST_F(WptFac, TheIdentifierIsSpelledInPlaceAndACounterClockwiseKnobStepOffersTheSelection) {
  add(1, "FIXBB", 2.2);
  add(3, "VORB", 2.1);
  kf::rgn_set(ADB_RGN, img.build());
  adb_init_hdr_cache();
  adb_hdr_start();
  cdp_fld_wpt_set_pop_pages(row("WAYPOINT INFORMATION"), row("WAYPOINT SELECTION"), row("DUPLICATE WPT"));
  struct {
    const char* title;
    uint8_t cls;
    const char *from, *to;
  } const pages[] = {{"INTERSECTION INFORMATION", 1, "FIXAA", "FIXBB"},
                     {"NDB INFORMATION", 2, "NDBA", "NDBB"},
                     {"VOR INFORMATION", 3, "VORA", "VORB"}};
  for (const auto& pg : pages) {
    cdp_apt_set_sel_wpt(pg.cls, id(pg.from, pg.cls));
    open(pg.title);
    ASSERT_EQ(view().id, id(pg.from, pg.cls)) << pg.title;
    ctx()->top->fld_sel = 0;
    for (const char* c = pg.to; *c; ++c) chr(*c);
    EXPECT_EQ(ctx()->top->handler, row(pg.title)) << pg.title << ": no popup for a typed character";
    EXPECT_EQ(view().id, id(pg.to, pg.cls)) << pg.title << " shows what the text names while it is spelled";
    key(KEY_ENT);
    for (int i = 0; i < 20 && kf::queued(mfd::TASK) > 0; ++i) run();
    EXPECT_EQ(ctx()->top->handler, row(pg.title)) << pg.title;
    EXPECT_EQ(cdp_apt_get_sel_wpt(pg.cls), id(pg.to, pg.cls)) << pg.title;
    ctx()->top->fld_sel = 0;
    ctx()->top->crsr = 0x80;
    key(KEY_INNER, -1);
    for (int i = 0; i < 20 && kf::queued(mfd::TASK) > 0; ++i) run();
    EXPECT_EQ(ctx()->top->handler, row("WAYPOINT SELECTION")) << pg.title;
    cdp_main_goto_page(ctx(), 1, nullptr, 0);
    run();
    cdp_main_goto_page(ctx(), 1, nullptr, 0);
    run();
  }
  cdp_fld_wpt_set_pop_pages(nullptr, nullptr, nullptr);
}

}  // namespace
