// The USER WPT INFORMATION page in the multi-function display's task over a small waypoint
// database, the test's user waypoints (with the database manager's requests answered over them)
// and the navigation task's region: the questions and notices exactly, the capacity, waypoints in
// use (a stored flight plan, the active leg) neither changed nor deleted, delete-all skipping
// them, the list order with digits after "Z", the distance's formats and edit, NEW with the map
// pointer, and the positions from a radial and distance or from two radials against GeodSolve.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "adb_hdr.h"
#include "adb_wpt.h"
#include "adb_wpt_img.h"
#include "cdp_apt_sel.h"
#include "cdp_fld_num.h"
#include "cdp_fld_struct.h"
#include "cdp_mfd_pages.h"
#include "cdp_pg_popup.h"
#include "cdp_pg_wpt.h"
#include "cdp_skey.h"
#include "mfd_pages_fixture.h"
#include "mpm_task_fake.h"
#include "nav_intf.h"
#include "prx_intf.h"
#include "prx_task_run.h"
#include "pvt_intf.h"
#include "tool_batch.h"
#include "udb_intf_wpt.h"
#include "udb_wpt_fake.h"

using mfd::row;

namespace {

std::map<uint32_t, uint8_t> g_fpl;   // user waypoint -> stored flight plan using it
uint32_t g_creates = 0, g_deletes = 0, g_modifies = 0, g_renames = 0;
// Another writer makes the identifier just before the page's create: the manager answers status 8.
bool g_made_meanwhile = false;

double rad_of(int32_t sc) { return sc * M_PI / 2147483648.0; }
int32_t sc_of(double r) { return static_cast<int32_t>(std::lround(r / M_PI * 2147483648.0)); }

// The user waypoints kept in the database's order, ids their places.
void put_sorted(std::vector<udbf::wpt> w) {
  std::stable_sort(w.begin(), w.end(), [](const udbf::wpt& a, const udbf::wpt& b) {
    return cdp_wpt_usr_ident_cmp(a.ident.c_str(), b.ident.c_str()) < 0;
  });
  udbf::set(w);
}

udbf::wpt from_rec(const udb_wpt_rec* r) {
  udbf::wpt w{r->ident, sc_of(r->lat), sc_of(r->lon)};
  w.cmnt = r->cmnt;
  w.ref1 = r->ref1;
  w.ref2 = r->ref2;
  return w;
}

}  // namespace

// The database manager's requests over the test's user waypoints.
extern "C" {
uint8_t __wrap_udb_intf_find_wpt_rte(uint32_t id) {
  auto it = g_fpl.find(id);
  return it == g_fpl.end() ? 255 : it->second;
}
void __wrap_udb_intf_wpt_create(const udb_wpt_rec* rec, uint32_t* id, uint32_t* status) {
  ++g_creates;
  std::vector<udbf::wpt> w = udbf::get();
  w.push_back(from_rec(rec));
  put_sorted(w);
  *id = udb_intf_wpt_find(rec->ident);
  *status = g_made_meanwhile ? 8 : 0;
}
uint32_t __wrap_udb_intf_wpt_delete(uint32_t id) {
  ++g_deletes;
  std::vector<udbf::wpt> w = udbf::get();
  if (id >= w.size()) return 11;
  w.erase(w.begin() + id);
  udbf::set(w);
  return 0;
}
uint32_t __wrap_udb_intf_wpt_modify(uint32_t id, const udb_wpt_rec* rec) {
  ++g_modifies;
  std::vector<udbf::wpt> w = udbf::get();
  if (id >= w.size()) return 11;
  const std::string ident = w[id].ident;
  w[id] = from_rec(rec);
  w[id].ident = ident;
  udbf::set(w);
  return 0;
}
uint32_t __wrap_udb_intf_wpt_rename(uint32_t id, const udb_wpt_rec* rec, uint8_t* out) {
  ++g_renames;
  std::vector<udbf::wpt> w = udbf::get();
  if (id >= w.size()) return 11;
  w[id] = from_rec(rec);
  put_sorted(w);
  *out = 0;
  return 0;
}
}

namespace {

constexpr int32_t DEG = 11930465;
constexpr uint16_t KEY_MENU = 29, KEY_ENT = 33, KEY_FMS = 40, KEY_INNER = 56, KEY_OUTER = 57;
constexpr uint32_t NONE = 0x3FFFF;
constexpr uint8_t F_IDENT = 0, F_CMNT = 1, F_REF1 = 3, F_DST = 5, F_RAD2 = 7, F_LIST = 8;

class WptUsr : public MfdTask {
 protected:
  adbw::wpt_img img;
  prx_run::prx_task prx;
  uint8_t* nav = nullptr;
  void SetUp() override {
    MfdTask::SetUp();
    prx_intf_reset_mapping();
    pvt_intf_init();
    mpmf::install();
    memset(&cdp_apt_grp_state, 0, sizeof cdp_apt_grp_state);
    g_fpl.clear();
    g_creates = g_deletes = g_modifies = g_renames = 0;
    g_made_meanwhile = false;
    img.rgns = {"K3CENTRAL"};
    add(0, "KAPT", 0.2, 0.2);
    add(3, "VORA", 0.5, 0.0);
    add(3, "VORB", 0.0, 1.0);
    img.grids = true;   // the proximity task's searches walk the position grids
    kf::rgn_set(ADB_RGN, img.build());
    adb_init_hdr_cache();
    adb_hdr_start();
    prx.start();
    uint8_t* pvt = kf::pvt_build_region();
    kf::put_u16(pvt, PVT_OFS_FIX, PVT_THREE_D);
    nav_intf_reset_mapping();
    nav = kf::nav_build_region();
    kf::put_u8(nav, NAV_OFS_SETUP, 1);   // true courses
    kf::nav_stamp();
    put_sorted({{"ALPHA", 0, DEG / 2}, {"BRAVO", DEG / 4, DEG / 4}, {"CHARLY", DEG / 8, 0}});
  }
  void TearDown() override {
    udbf::set({});
    nav_intf_reset_mapping();
    prx_intf_reset_mapping();
    pvt_intf_init();
    MfdTask::TearDown();
  }
  void add(uint32_t tbl, const char* ident, double lat_deg, double lon_deg) {
    adbw::wpt x;
    x.tbl = tbl, x.ident = ident, x.name = ident, x.city = "TOWN";
    x.lat = static_cast<int32_t>(lat_deg * DEG) / 128 * 128;
    x.lon = static_cast<int32_t>(lon_deg * DEG) / 128 * 128;
    img.w.push_back(x);
  }
  uint32_t id(const char* ident, uint32_t tbl) const { return img.id_of(ident, tbl); }
  static uint32_t usr(const char* ident) { return udb_intf_wpt_find(ident); }
  static void drain() {
    for (int i = 0; i < 20 && kf::queued(mfd::TASK) > 0; ++i) run();
  }
  // The page is opened by its handler: the test application's row of that title records what
  // the other pages send it.
  static void open(int32_t move = -1) {
    cdp_main_goto_page(ctx(), move, cdp_pg_wpt_usr_hndlr, 0);
    run();
    ASSERT_EQ(ctx()->top->handler, cdp_pg_wpt_usr_hndlr);
    ctx()->top->shown = 1;
    drain();
  }
  static cdp_wpt_usr_view view() {
    cdp_wpt_usr_view v{};
    EXPECT_TRUE(cdp_pg_wpt_usr_view_of(ctx()->top, &v));
    return v;
  }
  static void send(uint16_t op, const void* data = nullptr, size_t n = 0) {
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = op;
    m.page = cdp_main_page_ref(ctx()->top);
    if (data) memcpy(m.data, data, n);
    queue(&m, sizeof m);
    run();
    drain();
  }
  static void skey(uint8_t r) { send(0x805D, &r, 1); }
  static void menu(uint16_t item) { send(0x804D, &item, 2); }
  static void show(uint32_t w) {
    send(0x806C, &w, 4);
  }
  // The question or notice now open, closed again; empty when none opened.
  static std::string notice() {
    if (ctx()->top->handler != row("CONFIRM")) return "";
    std::string t = cdp_pg_confirm_text_buf();
    cdp_main_goto_page(ctx(), 1, nullptr, 0);
    run();
    drain();
    return t;
  }
  static void answer(uint8_t code, bool yes) {
    const uint8_t a[2] = {uint8_t(yes ? 1 : 0), code};
    send(CDP_OP_CONFIRM_RESULT, a, 2);
  }
  static void chr(char c) {
    ctx()->top->shown = 1;
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = CDP_OP_KEY;
    uint8_t* b = reinterpret_cast<uint8_t*>(&m);
    b[CDP_FLD_KEY_STEPS] = 1;
    const uint16_t code = CDP_KEY_CHAR, ch = static_cast<uint8_t>(c);
    memcpy(b + CDP_FLD_KEY_CODE, &code, 2);
    memcpy(b + CDP_FLD_KEY_CHR, &ch, 2);
    queue(&m, sizeof m);
    run();
    drain();
  }
  // Types a name into the identifier field key by key (its completion runs on every key).
  static void type(const char* name) {
    ctx()->top->fld_sel = F_IDENT;
    for (; *name; ++name) chr(*name);
  }
  // ... and ENT.
  static void type_ent(const char* name) {
    type(name);
    key(KEY_ENT);
    drain();
  }
  // The value of the distance field, whose state chooses its format.
  static float* dst_val() {
    return static_cast<float*>(static_cast<cdp_fld_indir_state*>(ctx()->top->fld_state[F_DST])->state);
  }
};

TEST_F(WptUsr, ANewIdentifierAsksToCreateItAndYesCreatesItAtThePresentPositionFromTheNearestVor) {
  open();
  EXPECT_EQ(view().used, 3);
  EXPECT_EQ(view().free_cnt, 997);
  EXPECT_EQ(view().shown, usr("ALPHA")) << "the first user waypoint, stored";
  EXPECT_EQ(cdp_apt_get_sel_wpt(4), usr("ALPHA"));
  type_ent("NEWWP");
  EXPECT_EQ(notice(), "Are you sure you want to create the new user waypoint NEWWP?");
  EXPECT_EQ(g_creates, 0u);
  answer(CDP_USR_ASK_CREATE, true);
  ASSERT_EQ(g_creates, 1u);
  const uint32_t w = usr("NEWWP");
  ASSERT_NE(w, NONE);
  const udbf::wpt& made = udbf::get()[w];
  EXPECT_EQ(made.lat, 0);
  EXPECT_EQ(made.lon, 0);
  EXPECT_EQ(made.ref1, id("VORA", 3)) << "the nearest VOR";
  cdp_wpt_usr_view v = view();
  EXPECT_EQ(v.shown, w);
  EXPECT_EQ(v.used, 4);
  EXPECT_EQ(ctx()->top->fld_sel, F_REF1) << "the cursor lands on reference 1";
  EXPECT_EQ(cdp_apt_get_sel_wpt(4), w);

  // Blank names are refused, and NEW with no free slot.
  skey(50);
  ASSERT_EQ(view().creating, 1);
  type_ent("");
  EXPECT_EQ(notice(), "User waypoints cannot be created with blank identifiers.");
  EXPECT_EQ(g_creates, 1u);
}

// With no user waypoint yet, "Create New User Waypoint" from the page menu: the closing menu's
// full redraw clears the map window, and so does CLR, which ends the creation; each time the map
// is asked for a new picture. After CLR nothing is shown and the cursor is off, so the knobs step
// through the pages again.
TEST_F(WptUsr, CreatingFromTheMenuKeepsTheMapAndClrLeavesTheKnobsToThePages) {
  constexpr uint16_t CH_REFRESH = 11;
  auto refreshes = [] {
    size_t n = 0;
    for (const mpmf::ctrl& c : mpmf::ctrls()) n += c.channel == CH_REFRESH;
    return n;
  };
  udbf::set({});
  open();
  const size_t at_open = refreshes();
  menu(3);   // "Create New User Waypoint"
  ASSERT_EQ(view().creating, 1);
  ASSERT_EQ(ctx()->top->fld_sel, F_IDENT);
  send(CDP_OP_UNCOVERED);   // the menu closed
  EXPECT_EQ(refreshes(), at_open + 1) << "the map window cleared by the background stays black";
  key(CDP_KEY_CLR);
  drain();
  EXPECT_EQ(view().creating, 0);
  EXPECT_EQ(view().shown, NONE);
  EXPECT_EQ(refreshes(), at_open + 2) << "the map window cleared by the background stays black";
  EXPECT_EQ(ctx()->top->fld_sel, CDP_FLD_NONE) << "an unseen cursor on the blank identifier takes the knobs";
}

// The identifier was made by another writer between the page's look-up and its create: the
// manager answers status 8 with that waypoint's id, and the page shows it.
TEST_F(WptUsr, ACreateAnsweredWithAnExistingIdentifierShowsItsWaypoint) {
  open();
  type_ent("NEWWP");
  EXPECT_EQ(notice(), "Are you sure you want to create the new user waypoint NEWWP?");
  g_made_meanwhile = true;
  const size_t logs = kf::logs().size();
  answer(CDP_USR_ASK_CREATE, true);
  ASSERT_EQ(g_creates, 1u);
  const uint32_t w = usr("NEWWP");
  ASSERT_NE(w, NONE);
  EXPECT_EQ(view().shown, w);
  EXPECT_EQ(kf::logs().size(), logs) << "no fault: the waypoint exists";
}

TEST_F(WptUsr, TheCreatePathWaitsForTheIdentifierFieldToNameNoUserWaypoint) {
  open();
  const uint32_t bravo = usr("BRAVO");
  // NEW, then a name that the field completes to BRAVO: ENT shows BRAVO and creates nothing.
  skey(50);
  ASSERT_EQ(view().creating, 1);
  type("BR");
  EXPECT_EQ(view().shown, bravo) << "the field's completion";
  key(KEY_ENT);
  drain();
  EXPECT_EQ(notice(), "");
  EXPECT_EQ(g_creates, 0u);
  EXPECT_EQ(view().shown, bravo);
  EXPECT_EQ(view().creating, 0) << "the creation ended on the waypoint found";
  EXPECT_EQ(view().list.crsr, 1) << "the list on BRAVO";

  // A name that no user waypoint has: the field takes its old waypoint back and says so; the
  // page then shows none and keeps the typed name for the question.
  type("NEWWP");
  EXPECT_EQ(view().shown, NONE);
  key(KEY_ENT);
  drain();
  EXPECT_EQ(notice(), "Are you sure you want to create the new user waypoint NEWWP?");
  cdp_wpt_usr_view v = view();
  EXPECT_EQ(v.shown, NONE);
  EXPECT_EQ(v.typed_new, 1);
  EXPECT_EQ(v.creating, 0) << "asked, not yet creating";
  answer(CDP_USR_ASK_CREATE, false);
  EXPECT_EQ(view().typed_new, 0);
  EXPECT_EQ(g_creates, 0u);
  // ENT again asks again: the typed name stayed in the edit buffer; yes creates it.
  ctx()->top->fld_sel = F_IDENT;
  key(KEY_ENT);
  drain();
  EXPECT_EQ(notice(), "Are you sure you want to create the new user waypoint NEWWP?");
  EXPECT_EQ(g_creates, 0u);
  answer(CDP_USR_ASK_CREATE, true);
  EXPECT_EQ(g_creates, 1u);
  EXPECT_NE(usr("NEWWP"), NONE);
  EXPECT_EQ(udbf::get().size(), 4u) << "no second BRAVO";
}

TEST_F(WptUsr, AKnobStepIntoAnEmptyCommentStartsFromBlanksAndEntStoresTheComment) {
  open();
  ASSERT_EQ(udbf::get()[0].cmnt, "");
  cdp_page_inst* p = ctx()->top;
  p->fld_sel = F_CMNT;
  key(KEY_INNER);
  drain();
  EXPECT_EQ(p->crsr, 0) << "editing";
  EXPECT_EQ(std::string(p->fld_edit), std::string(25, '_')) << "not the automatic comment";
  chr('H');
  chr('I');
  key(KEY_ENT);
  drain();
  EXPECT_EQ(g_modifies, 1u);
  EXPECT_EQ(udbf::get()[0].cmnt, "HI");
  EXPECT_STREQ(view().cmnt, "HI");
  // A stored comment is edited from itself.
  key(KEY_INNER);
  drain();
  EXPECT_EQ(std::string(p->fld_edit), "HI" + std::string(23, '_'));
}

// CLR with the cursor on the list asks to delete the shown waypoint; while renaming it ends the
// renaming.
TEST_F(WptUsr, ClrOnTheListAsksToDeleteAndClrEndsARenaming) {
  open();
  cdp_page_inst* p = ctx()->top;
  p->fld_sel = F_LIST;
  key(CDP_KEY_CLR);
  drain();
  EXPECT_EQ(notice(), "Would you like to delete the user waypoint ALPHA?");
  EXPECT_EQ(g_deletes, 0u);
  p->fld_sel = CDP_FLD_NONE;
  menu(5);   // "Rename User Waypoint"
  ASSERT_EQ(view().renaming, 1);
  key(CDP_KEY_CLR);
  drain();
  EXPECT_EQ(view().renaming, 0);
  EXPECT_EQ(view().shown, usr("ALPHA"));
}

TEST_F(WptUsr, LeavingTheListBringsTheCursorBackOnTheIdentifier) {
  open();
  cdp_page_inst* p = ctx()->top;
  const struct {
    uint8_t from, to, aux, want;
  } cases[] = {
      {F_LIST, 0xFF, F_LIST, F_IDENT},   // cursor off on the list
      {F_CMNT, 0xFF, F_CMNT, F_CMNT},    // cursor off elsewhere
      {F_LIST, F_RAD2, 5, F_IDENT},      // moved off the list
      {F_DST, 6, 3, 3},                  // moved elsewhere
  };
  for (const auto& c : cases) {
    p->fld_sel = c.from;
    key(0);   // a key the page looks at and leaves
    drain();
    p->fld_sel = c.to;
    p->fld_sel_aux = c.aux;
    send(0x8039, &c.to, 1);
    EXPECT_EQ(p->fld_sel_aux, c.want) << int(c.from) << " -> " << int(c.to);
    EXPECT_STREQ(p->fld_edit, "______");
  }
}

TEST_F(WptUsr, ACreateRequestTakesItsNameAndPositionAndGoBackHandsTheNewWaypointDown) {
  cdp_main_goto_page(ctx(), -1, mfd::H(1), 0);
  run();
  open(0);
  ASSERT_EQ(stack().size(), 2u);
  EXPECT_EQ(view().stacked, 1);
  cdp_usr_wpt_create_msg m;
  memset(&m, 0, sizeof m);
  m.op = CDP_OP_USR_WPT_CREATE;
  m.lat = DEG / 10;
  m.lon = -DEG / 10;
  memcpy(m.name, "AB C", 4);
  send(CDP_OP_USR_WPT_CREATE, reinterpret_cast<const uint8_t*>(&m) + 8, sizeof m - 8);
  cdp_wpt_usr_view v = view();
  EXPECT_EQ(v.creating, 1);
  EXPECT_EQ(v.from_rqst, 1);
  EXPECT_EQ(v.shown, NONE);
  EXPECT_STREQ(ctx()->top->fld_edit, "AB_C__") << "blanks become underscores, padded to 6";
  EXPECT_EQ(ctx()->top->fld_sel, F_IDENT);
  EXPECT_NEAR(v.posn[0], rad_of(DEG / 10), 1e-9);
  EXPECT_NEAR(v.posn[1], rad_of(-DEG / 10), 1e-9);
  EXPECT_EQ(v.ref1, id("VORA", 3));
  // ENT creates it at once (the request was the question); GO BACK hands it to the page below.
  key(KEY_ENT);
  drain();
  EXPECT_EQ(notice(), "");
  const uint32_t w = usr("AB C");
  ASSERT_NE(w, NONE);
  EXPECT_EQ(udbf::get()[w].lat, DEG / 10);
  EXPECT_EQ(view().go_back, w);
  mfd::clear();
  skey(53);
  ASSERT_EQ(stack().size(), 1u);
  const std::vector<mfd::seen> r = seen(1, CDP_OP_USR_WPT_RTN);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(u32_at(r[0].msg, 8), w);
  // A name longer than an identifier is held to 6 characters.
  open(0);
  memcpy(m.name, "LONGNAME", 8);
  m.lat = m.lon = 0x7FFFFFFF;
  send(CDP_OP_USR_WPT_CREATE, reinterpret_cast<const uint8_t*>(&m) + 8, sizeof m - 8);
  EXPECT_STREQ(ctx()->top->fld_edit, "LONGNA");
  EXPECT_EQ(view().posn[0], 0.0) << "the present position";
}

TEST_F(WptUsr, TheDatabaseHolds1000AndACountAboveGivesNoFreeSlot) {
  for (size_t n : {size_t{1000}, size_t{1003}}) {
    std::vector<udbf::wpt> w;
    for (size_t i = 0; i < n; ++i) {
      char t[24];
      snprintf(t, sizeof t, "W%04zu", i);
      w.push_back({t, 0, 0});
    }
    udbf::set(w);
    open();
    EXPECT_EQ(view().free_cnt, 0) << n;
    skey(50);
    EXPECT_EQ(notice(), "User waypoint database is full.  Cannot create waypoint.") << n;
    EXPECT_EQ(view().creating, 0);
    type_ent("NEWWP");
    EXPECT_EQ(notice(), "User waypoint database is full.  Cannot create waypoint.") << n;
    EXPECT_EQ(g_creates, 0u);
    cdp_main_goto_page(ctx(), 1, nullptr, 0);
    run();
  }
}

TEST_F(WptUsr, WaypointsInUseAreNeitherModifiedRenamedNorDeleted) {
  open();
  const uint32_t alpha = usr("ALPHA"), bravo = usr("BRAVO");
  g_fpl[alpha] = 3;
  kf::put_u8(nav, NAV_OFS_RTE_STATE, 1);   // on a route, to BRAVO
  kf::put_u32(nav, NAV_OFS_TO_WPT, bravo);
  kf::nav_stamp();
  const struct {
    const char* ident;
    const char* del;
    const char* mod;
    const char* ren;
  } cases[] = {
      {"ALPHA", "The user waypoint ALPHA is a FPL waypoint and cannot be deleted.",
       "The user waypoint ALPHA is a FPL waypoint and cannot be modified.",
       "The user waypoint ALPHA is a FPL waypoint and cannot be renamed."},
      {"BRAVO", "The user waypoint BRAVO is active and cannot be deleted.",
       "The user waypoint BRAVO is active and cannot be modified.",
       "The user waypoint BRAVO is active and cannot be renamed."},
      {"CHARLY", "Would you like to delete the user waypoint CHARLY?", "", ""},
  };
  for (const auto& c : cases) {
    show(usr(c.ident));
    ASSERT_EQ(view().shown, usr(c.ident)) << c.ident;
    menu(4);   // "Delete User Waypoint"
    EXPECT_EQ(notice(), c.del);
    // A comment entered: stored only when free.
    ctx()->top->fld_sel = F_CMNT;
    key(KEY_ENT);
    drain();
    EXPECT_EQ(notice(), c.mod);
    skey(52);   // RENAME
    EXPECT_EQ(notice(), c.ren);
    EXPECT_EQ(view().renaming, c.ren[0] ? 0 : 1) << c.ident;
  }
  EXPECT_EQ(g_deletes, 0u);
  EXPECT_EQ(g_modifies, 1u) << "CHARLY's comment only";
  // Renaming CHARLY: to a used identifier, then to a new one.
  const uint32_t charly = usr("CHARLY");
  type_ent("ALPHA");
  EXPECT_EQ(notice(), "The user waypoint identifier ALPHA is already assigned.");
  EXPECT_EQ(view().renaming, 0);
  EXPECT_EQ(view().shown, charly) << "back on the waypoint being renamed";
  skey(52);
  type("ZULU");
  EXPECT_EQ(view().shown, charly) << "a new name shows the waypoint being renamed";
  key(KEY_ENT);
  drain();
  EXPECT_EQ(notice(), "Do you want to rename the user waypoint CHARLY to ZULU?");
  answer(CDP_USR_ASK_RENAME, true);
  EXPECT_EQ(g_renames, 1u);
  EXPECT_NE(usr("ZULU"), NONE);
  EXPECT_EQ(usr("CHARLY"), NONE);
  EXPECT_EQ(view().renaming, 0);

  // Delete all leaves the waypoints in use.
  g_fpl.clear();
  g_fpl[usr("ALPHA")] = 3;
  menu(0);
  EXPECT_EQ(notice(), "Are you sure you want to delete all user waypoints in the user waypoint list?");
  answer(CDP_USR_ASK_DEL_ALL, true);
  ASSERT_EQ(udbf::get().size(), 2u);
  EXPECT_EQ(udbf::get()[0].ident, "ALPHA");
  EXPECT_EQ(udbf::get()[1].ident, "BRAVO");
  EXPECT_EQ(view().used, 2);
  EXPECT_EQ(view().shown, usr("ALPHA")) << "the first user waypoint";
}

TEST_F(WptUsr, DigitsSortAfterZ) {
  const struct {
    const char *a, *b;
    int sign;
  } cases[] = {{"ZZZ", "0AB", -1}, {"A9", "AZ", 1}, {"AB", "ABC", -1}, {"9", "9", 0}, {"B", "A1", 1}};
  for (const auto& c : cases) {
    const int32_t r = cdp_wpt_usr_ident_cmp(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " " << c.b;
  }
  put_sorted({{"1ST", 0, 0}, {"ABC", 0, 0}, {"ZED", 0, 0}, {"A1", 0, 0}});
  ASSERT_EQ(udbf::get()[0].ident, "ABC");
  EXPECT_EQ(udbf::get()[1].ident, "A1");
  EXPECT_EQ(udbf::get()[3].ident, "1ST");
  EXPECT_EQ(cdp_wpt_usr_list_row("1ST", 4), 3u);
  EXPECT_EQ(cdp_wpt_usr_list_row("B", 4), 2u) << "between A1 and ZED";
  EXPECT_EQ(cdp_wpt_usr_list_row("9", 4), 4u) << "after 1ST";
}

TEST_F(WptUsr, ADistanceAbove999NmShowsWholeAndItsEditStartsFromZero) {
  std::vector<udbf::wpt> w = udbf::get();
  w[0].ref1 = id("VORA", 3);
  w[0].lat = 20 * DEG;   // about 1170 NM north of VORA
  udbf::set(w);
  open();
  cdp_wpt_usr_view v = view();
  ASSERT_EQ(v.ref1, id("VORA", 3));
  ASSERT_GT(v.dst, 999.9f * 1852.0f);
  EXPECT_EQ(v.dst_int, 1) << "no decimal";
  // The distance field is indirect: its state chooses one of the two formats.
  cdp_page_inst* p = ctx()->top;
  uint32_t type = 0;
  memcpy(&type, p->fld_desc[F_DST], sizeof type);
  EXPECT_EQ(type, 59u);
  auto fmt = [p] { return static_cast<const cdp_fld_num_desc*>(static_cast<cdp_fld_indir_state*>(p->fld_state[F_DST])->desc); };
  EXPECT_EQ(fmt()->width, 4);
  EXPECT_EQ(fmt()->decimals, 0);
  const uint32_t style = fmt()->style;   // copies: the descriptor is packed
  const int16_t box_w = fmt()->box_w;
  EXPECT_EQ(style, 0x5026u);
  EXPECT_EQ(box_w, 50);
  ctx()->top->fld_sel = F_DST;
  key(KEY_INNER);
  drain();
  const float old = v.dst;
  v = view();
  EXPECT_EQ(v.dst_int, 0) << "the decimal form while edited";
  EXPECT_EQ(fmt()->width, 5);
  EXPECT_EQ(fmt()->decimals, 1);
  EXPECT_EQ(v.saved_dst, old);
  EXPECT_LT(v.dst, 1852.0f) << "the edit starts from 0";
  // FMS with no change: the old distance is back.
  *dst_val() = 0;
  key(KEY_FMS);
  drain();
  EXPECT_EQ(view().dst, old);
}

TEST_F(WptUsr, TheMapSoftkeysTrafficTerrainStormscopeNexradAndLightningAreOff) {
  open();
  ctx()->cur = ctx()->top;
  for (uint8_t r : {10, 12, 14, 15, 16}) EXPECT_EQ(cdp_skey_get_state(ctx(), r), 2) << int(r);
  for (uint8_t r : {11, 13}) EXPECT_EQ(cdp_skey_get_state(ctx(), r), 0) << "TOPO and AIRWAYS stay, row " << int(r);
}

// The page's map is in the waypoint information mode: it shows through the page's cut-out with
// the finer detail of that mode.
TEST_F(WptUsr, TheMapOpensInTheWaypointInformationMode) {
  open();
  int open_views = 0;
  for (uint8_t i = 0; i < mpmf::VIEWS; ++i) {
    const mpmf::view& mv = mpmf::view_at(i);
    if (!mv.open || mv.owner != mfd::TASK) continue;
    ++open_views;
    EXPECT_EQ(mv.opts2, 129u);
  }
  EXPECT_EQ(open_views, 1);
  EXPECT_NE(ctx()->top->cut_w, 0);
}

TEST_F(WptUsr, NewWithTheMapPointerAsksTheMapToCreateIt) {
  open();
  ctx()->top->map_pan = 1;
  kf::clear_sends();
  skey(50);
  EXPECT_EQ(view().creating, 0) << "no creation on the page";
  bool sent = false;
  for (const kf::sent& s : kf::sends())
    if (s.to == 9 && s.data.size() >= 16 && s.op() == 0x807E) {
      sent = true;
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.data.data() + 8), 6), "______");
      EXPECT_EQ(s.mode, 1u) << "at the back";
    }
  EXPECT_TRUE(sent);
}

TEST_F(WptUsr, PositionsFromARadialAndDistanceOrTwoRadialsAgreeWithGeodSolve) {
  if (!have_geod_solve()) GTEST_SKIP() << "GeodSolve not installed";
  const uint32_t vora = id("VORA", 3), vorb = id("VORB", 3);
  std::vector<udbf::wpt> w = udbf::get();
  w[0].ref1 = vora;
  udbf::set(w);
  open();
  ASSERT_EQ(view().ref1, vora);
  const double a[2] = {rad_of(img.w[1].lat), rad_of(img.w[1].lon)}, b[2] = {rad_of(img.w[2].lat), rad_of(img.w[2].lon)};
  // Radial 40 degrees, 30 NM from VORA.
  cdp_page_inst* p = ctx()->top;
  *static_cast<float*>(p->fld_state[4]) = static_cast<float>(40 * M_PI / 180);
  *dst_val() = 30 * 1852.0f;
  p->fld_sel = F_DST;
  key(KEY_ENT);
  drain();
  const cdp_wpt_usr_view v = view();
  char line[128];
  snprintf(line, sizeof line, "%.9f %.9f 40 %.3f", a[0] * 180 / M_PI, a[1] * 180 / M_PI, 30 * 1852.0);
  const auto direct = geod_solve("-p 9", {line});
  ASSERT_EQ(direct.size(), 1u);
  ASSERT_GE(direct[0].size(), 2u);
  EXPECT_NEAR(v.posn[0], direct[0][0] * M_PI / 180, 2e-6);
  EXPECT_NEAR(v.posn[1], direct[0][1] * M_PI / 180, 2e-6);
  EXPECT_EQ(udbf::get()[0].lat, sc_of(v.posn[0])) << "stored";

  // Reference 2 VORB with radial 300: the crossing with radial 40 from VORA.
  *static_cast<uint32_t*>(p->fld_state[6]) = vorb;
  *static_cast<float*>(p->fld_state[4]) = static_cast<float>(40 * M_PI / 180);
  *static_cast<float*>(p->fld_state[7]) = static_cast<float>(-30 * M_PI / 180);
  p->fld_sel = F_RAD2;
  key(KEY_ENT);
  drain();
  const cdp_wpt_usr_view x = view();
  EXPECT_EQ(x.mode, CDP_USR_MODE_RADIALS);
  std::vector<std::string> in;
  for (const double* r : {a, b}) {
    snprintf(line, sizeof line, "%.9f %.9f %.9f %.9f", r[0] * 180 / M_PI, r[1] * 180 / M_PI, x.posn[0] * 180 / M_PI,
             x.posn[1] * 180 / M_PI);
    in.push_back(line);
  }
  const auto inv = geod_solve("-i -p 9", in);
  ASSERT_EQ(inv.size(), 2u);
  ASSERT_GE(inv[0].size(), 1u);
  auto wrap = [](double deg) { return std::remainder(deg, 360.0); };
  EXPECT_NEAR(wrap(inv[0][0] - 40), 0.0, 0.2) << "radial from VORA";
  EXPECT_NEAR(wrap(inv[1][0] + 30), 0.0, 0.2) << "radial from VORB";

  // Radials that do not cross: radial 2 cleared, the position stays.
  *static_cast<float*>(p->fld_state[4]) = static_cast<float>(180 * M_PI / 180);
  *static_cast<float*>(p->fld_state[7]) = static_cast<float>(90 * M_PI / 180);
  key(KEY_ENT);
  drain();
  EXPECT_EQ(view().rad2, 9.9e24f);
  EXPECT_EQ(view().posn[0], x.posn[0]);
}

}  // namespace

// Keys that the page leaves to the display on an unstacked page with the cursor off (the FMS
// knob press that puts the cursor on, MENU that opens the page menu, the knobs that step the
// pages) reach the display's default handling, and so does an ENT that the page took on a field
// without ending there.
TEST_F(WptUsr, TheDisplayTakesTheKeysAnUnstackedPageLeaves) {
  open();
  ASSERT_EQ(view().stacked, 0);
  ASSERT_EQ(ctx()->top->fld_sel, CDP_FLD_NONE);
  const std::vector<uint16_t> left{KEY_FMS, KEY_MENU, KEY_INNER, KEY_OUTER};
  mfd::g_dflt_keys.clear();
  for (uint16_t k : left) {
    key(k);
    drain();
  }
  EXPECT_EQ(mfd::g_dflt_keys, left);
  EXPECT_EQ(ctx()->top->handler, cdp_pg_wpt_usr_hndlr);
  // ENT on the list is the page's own: the row's waypoint is shown and the cursor goes to the
  // identifier; ENT on the comment stores it and goes on to the next field.
  ctx()->top->fld_sel = F_LIST;
  mfd::g_dflt_keys.clear();
  key(KEY_ENT);
  drain();
  EXPECT_TRUE(mfd::g_dflt_keys.empty());
  EXPECT_EQ(ctx()->top->fld_sel, F_IDENT);
  ctx()->top->fld_sel = F_CMNT;
  key(KEY_ENT);
  drain();
  EXPECT_EQ(mfd::g_dflt_keys, std::vector<uint16_t>{KEY_ENT});
}
