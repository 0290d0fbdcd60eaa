// Route edits with route 0 kept on its leg: inserts and deletes around the active leg, legs that
// go with the deleted one, plan activation, procedure removal and loading, approach activation,
// the tuning to the approach navaid, and the airports the procedure pages offer. The database
// manager's stand-in carries out the requests on the route store.
#include "udb_rte_edit.h"

#include <algorithm>
#include <memory>

#include "nav_fixture.h"
#include "proc_sel.h"
#include "rte_mngr.h"
#include "rte_store.h"
#include "udb_rte_mngr_sim.h"
#include "utl_bytes.h"

namespace {

constexpr float TWO_PI = 6.2831855f;

class RteEditSync : public NavTest {
 protected:
  std::unique_ptr<rte_store> store;
  std::unique_ptr<mngr_sim> mngr;
  rte_mngr db;
  uint8_t* nav = nullptr;

  void SetUp() override {
    NavTest::SetUp();
    udb_intf_reset_mapping();
    store = std::make_unique<rte_store>();
    mngr = std::make_unique<mngr_sim>(*store);
    kf::reg_del(NAV_XFILL_TAG);
    db.install();
    db.on_rqst = [this](const kf::bytes& rq) { return mngr->apply(rq); };
    kf::set_ms(100000);
  }
  void TearDown() override {
    udb_intf_reset_mapping();
    NavTest::TearDown();
  }
  rte_store& st_() { return *store; }
  // Route 0 with legs to waypoints 1001.. and the navigation task on leg `actv` in `state`.
  void fly(uint8_t legs, uint8_t actv, uint8_t state = 1, uint8_t ptk = 0) {
    std::vector<uint32_t> fixes;
    for (uint32_t i = 0; i < legs; ++i) fixes.push_back(1001 + i);
    st_().route(0, fixes);
    nav = route(legs, actv);
    kf::put_u8(nav, NAV_OFS_RTE_STATE, state);
    kf::put_u8(nav, NAV_OFS_PTK_ENBL, ptk);
    kf::put_f32(nav, NAV_OFS_PTK_OFST, ptk ? 1852.0f : 0.0f);
  }
  // Route 0 from fixes with the slot flags given (0 en route), and the navigation task on it.
  void fly_legs(const std::vector<std::pair<uint32_t, uint8_t>>& legs, uint8_t actv, uint8_t state = 1,
                uint8_t ptk = 0) {
    std::vector<uint32_t> fixes;
    for (auto& l : legs) fixes.push_back(l.first);
    fly(static_cast<uint8_t>(legs.size()), actv, state, ptk);
    st_().route(0, fixes);
    for (uint32_t j = 0; j < legs.size(); ++j) st_().slot(0, j)[RTE_SLOT_FLAGS] = legs[j].second;
  }
  void set_arvl(uint32_t apt) {
    uint8_t* r = st_().rec(0);
    r[RTE_REC_ARVL_KIND1] = r[RTE_REC_ARVL_KIND1 + 1] = 0;
    kf::put_u32(r, RTE_REC_ARVL_APT, apt);
  }
  static uint8_t b(const kf::bytes& r, uint32_t at) { return r.at(at); }
  std::vector<uint16_t> codes() const {
    std::vector<uint16_t> v;
    for (const kf::bytes& q : db.rqsts) v.push_back(utl_get_le16(q.data()));
    return v;
  }
};

// Inserting a waypoint moves the active leg with its leg; at the active leg in route state 1
// the navigation task has no leg left to fly; a refused insert moves nothing.
TEST_F(RteEditSync, InsertAroundTheActiveLeg) {
  struct {
    uint8_t actv, state, ptk, j;
    uint32_t status;
    uint8_t want_actv, want_ptk;
  } cases[] = {
      {3, 1, 1, 2, 0, 4, 1},     // before the active leg: one up
      {3, 1, 1, 3, 0, 255, 0},   // at it, on the route: no active leg, parallel track off
      {3, 2, 1, 3, 0, 4, 0},     // at it in a direct-to a route leg: one up, parallel track off
      {3, 1, 1, 4, 0, 3, 1},     // after it: nothing moves
      {3, 1, 1, 2, 9, 3, 1},     // refused: nothing moves
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.j) << " state " << int(c.state) << " status " << c.status);
    fly(6, c.actv, c.state, c.ptk);
    db.forced_status = c.status ? int32_t(c.status) : -1;
    EXPECT_EQ(udb_intf_rte_ins_wpt(0, c.j, 2001, 0), c.status);
    kf::bytes r = stored_sync();
    ASSERT_EQ(r.size(), NAV_SYNC_SIZE);
    EXPECT_EQ(b(r, NAV_SYNC_ACTV_LEG), c.want_actv);
    EXPECT_EQ(b(r, NAV_SYNC_PTK_ENBL), c.want_ptk);
    EXPECT_EQ(b(r, NAV_SYNC_RTE_STATE), c.state);
    EXPECT_EQ(b(r, NAV_SYNC_CHG), 1);   // counter raised even when the edit was refused
    kf::reg_del(NAV_XFILL_TAG);
  }
}

// A shift onto a hold moves the leg indexes of the hold entries that are in use.
TEST_F(RteEditSync, ShiftOntoAHoldMovesTheHoldEntries) {
  fly(6, 3);
  st_().set_leg(0, 3, RTE_LEG_HM, 1004);   // becomes leg 4 after the insert
  nav[1404] = 3;
  nav[1404 + 84] = 255;
  nav[1404 + 2 * 84] = 5;
  ASSERT_EQ(udb_intf_rte_ins_wpt(0, 1, 2001, 0), 0u);
  kf::bytes r = stored_sync();
  EXPECT_EQ(b(r, NAV_SYNC_ACTV_LEG), 4);
  EXPECT_EQ(b(r, NAV_SYNC_BLK), 4);
  EXPECT_EQ(b(r, NAV_SYNC_BLK + 84), 255);
  EXPECT_EQ(b(r, NAV_SYNC_BLK + 2 * 84), 6);
  // Not a hold: the entries stay.
  kf::reg_del(NAV_XFILL_TAG);
  fly(6, 3);
  nav[1404] = 3;
  ASSERT_EQ(udb_intf_rte_ins_wpt(0, 1, 2001, 0), 0u);
  EXPECT_EQ(b(stored_sync(), NAV_SYNC_BLK), 3);
}

// Deleting a leg: the leg after it that cannot stand alone is fixed or goes too.
TEST_F(RteEditSync, DeleteBeforeAnArcOrAHold) {
  for (uint8_t type : {RTE_LEG_AF, RTE_LEG_RF}) {
    SCOPED_TRACE(int(type));
    db.rqsts.clear();
    fly(6, 4);
    st_().set_leg(0, 3, type, 1004);
    ASSERT_EQ(udb_intf_rte_del_leg(0, 2), 0u);
    EXPECT_EQ(codes(), (std::vector<uint16_t>{0x801A, 0x800A}));
    EXPECT_EQ(db.rqsts[0][5], 3);
    EXPECT_EQ(db.rqsts[0][8 + RTE_LEG_OFS_TYPE], RTE_LEG_TF);
    EXPECT_EQ(udb_intf_get_rte_leg_cnt(0), 5);
    EXPECT_EQ(st_().leg(0, 2)[RTE_LEG_OFS_TYPE], RTE_LEG_TF);
    EXPECT_EQ(b(stored_sync(), NAV_SYNC_ACTV_LEG), 3);
  }
  // A hold at the deleted fix is deleted first, and each deletion moves the active leg.
  db.rqsts.clear();
  fly(6, 4);
  st_().set_leg(0, 3, RTE_LEG_HM, 0x3FFFF);
  ASSERT_EQ(udb_intf_rte_del_leg(0, 2), 0u);
  EXPECT_EQ(codes(), (std::vector<uint16_t>{0x800A, 0x800A}));
  EXPECT_EQ(db.rqsts[0][5], 3);
  EXPECT_EQ(db.rqsts[1][5], 2);
  EXPECT_EQ(udb_intf_get_rte_leg_cnt(0), 4);
  EXPECT_EQ(b(stored_sync(), NAV_SYNC_ACTV_LEG), 2);
  // The hold's deletion refused: the leg stays and so does the active leg.
  db.rqsts.clear();
  fly(6, 4);
  st_().set_leg(0, 3, RTE_LEG_HF, 1004);
  db.forced_status = 7;
  EXPECT_EQ(udb_intf_rte_del_leg(0, 2), 7u);
  EXPECT_EQ(codes(), (std::vector<uint16_t>{0x800A}));
  EXPECT_EQ(b(stored_sync(), NAV_SYNC_ACTV_LEG), 4);
}

TEST_F(RteEditSync, DeleteTheActiveLegOrOneBeforeIt) {
  struct {
    uint8_t legs, actv, state, j;
    uint8_t want_actv, want_state, want_ptk;
  } cases[] = {
      {5, 3, 2, 3, 255, 1, 0},   // the active leg: none, on the route
      {5, 3, 1, 1, 2, 1, 1},     // before it: one down
      {2, 1, 1, 0, 0, 2, 1},     // one leg left: a direct-to that leg
      {5, 1, 1, 3, 1, 1, 1},     // after it: nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.legs) << "/" << int(c.actv) << " del " << int(c.j));
    fly(c.legs, c.actv, c.state, 1);
    ASSERT_EQ(udb_intf_rte_del_leg(0, c.j), 0u);
    kf::bytes r = stored_sync();
    EXPECT_EQ(b(r, NAV_SYNC_ACTV_LEG), c.want_actv);
    EXPECT_EQ(b(r, NAV_SYNC_RTE_STATE), c.want_state);
    EXPECT_EQ(b(r, NAV_SYNC_PTK_ENBL), c.want_ptk);
  }
}

// Another route than 0 is edited without touching the navigation task's legs.
TEST_F(RteEditSync, OtherRoutesLeaveTheActiveLeg) {
  fly(6, 3);
  st_().route(5, {1001, 1002, 1003, 1004});
  ASSERT_EQ(udb_intf_rte_ins_wpt(5, 0, 2001, 0), 0u);
  ASSERT_EQ(udb_intf_rte_del_leg(5, 0), 0u);
  EXPECT_EQ(b(stored_sync(), NAV_SYNC_ACTV_LEG), 3);
}

TEST_F(RteEditSync, DeleteAGroupAndLoadAnAirway) {
  struct {
    uint8_t actv, ptk, j;
    uint8_t want_actv, want_state, want_ptk;
  } cases[] = {
      {4, 1, 1, 2, 1, 1},     // after the group of two: two down
      {2, 1, 1, 255, 0, 0},   // within it with the parallel track: no route state
      {2, 0, 1, 255, 1, 0},   // within it without
      {1, 1, 2, 1, 1, 1},     // before it: nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.actv) << " group at " << int(c.j));
    fly(7, c.actv, 1, c.ptk);
    mngr->group = 2;
    ASSERT_EQ(udb_intf_rte_del_seg(0, c.j), 0u);
    kf::bytes r = stored_sync();
    EXPECT_EQ(b(r, NAV_SYNC_ACTV_LEG), c.want_actv);
    EXPECT_EQ(b(r, NAV_SYNC_RTE_STATE), c.want_state);
    EXPECT_EQ(b(r, NAV_SYNC_PTK_ENBL), c.want_ptk);
  }
  for (uint8_t actv : {uint8_t{2}, uint8_t{4}}) {
    fly(6, actv, 1, 1);
    ASSERT_EQ(udb_intf_rte_load_awy(0, 3, 3001, 3002), 0u);
    kf::bytes r = stored_sync();
    EXPECT_EQ(b(r, NAV_SYNC_ACTV_LEG), actv < 3 ? actv : 255);
    EXPECT_EQ(b(r, NAV_SYNC_PTK_ENBL), actv < 3 ? 1 : 0);
  }
}

// Activating a stored plan starts it from no leg and, when it has procedures, asks the pilot to
// check them.
TEST_F(RteEditSync, ActivatingAPlan) {
  fly(4, 2, 2, 1);
  kf::put_u8(nav, NAV_OFS_MODE, 1);
  kf::put_u8(nav, 818, 0);
  st_().route(3, {1001, 1002, 1003});
  ASSERT_EQ(udb_intf_rte_copy(3, 0, 0), 0u);
  kf::bytes r = stored_sync();
  EXPECT_EQ(b(r, NAV_SYNC_ACTV_LEG), 255);
  EXPECT_EQ(b(r, NAV_SYNC_RTE_STATE), 1);
  EXPECT_EQ(b(r, NAV_SYNC_MODE), 0);
  EXPECT_EQ(b(r, NAV_SYNC_SUSP), 2);
  EXPECT_EQ(b(r, NAV_SYNC_PTK_ENBL), 0);
  EXPECT_TRUE(kf::alerts().empty());
  // With a loaded arrival.
  uint8_t* p = st_().rec(3);
  p[RTE_REC_ARVL_KIND1] = p[RTE_REC_ARVL_KIND1 + 1] = 0;
  p[RTE_REC_ARVL_FLAGS] = p[RTE_REC_ARVL_FLAGS + 1] = 1;
  ASSERT_EQ(udb_intf_rte_copy(3, 0, 0), 0u);
  ASSERT_EQ(kf::alerts().size(), 1u);
  EXPECT_EQ(kf::alerts()[0].id(), 2102);
  EXPECT_EQ(kf::alerts()[0].main_txt(), "DB CHANGE");
  EXPECT_EQ(kf::alerts()[0].desc_txt(), "Database changed. Verify user modified procedures.");
  // Copying into another route leaves the navigation task alone.
  kf::reg_del(NAV_XFILL_TAG);
  ASSERT_EQ(udb_intf_rte_copy(0, 7, 0), 0u);
  EXPECT_EQ(b(stored_sync(), NAV_SYNC_ACTV_LEG), 2);
}

TEST_F(RteEditSync, ClearingRouteZero) {
  for (uint8_t ptk : {uint8_t{0}, uint8_t{1}}) {
    fly(4, 2, 1, ptk);
    kf::put_u8(nav, 818, 0);
    ASSERT_EQ(udb_intf_rte_clr(0), 0u);
    kf::bytes r = stored_sync();
    EXPECT_EQ(b(r, NAV_SYNC_ACTV_LEG), 255);
    EXPECT_EQ(b(r, NAV_SYNC_SUSP), 2);
    EXPECT_EQ(b(r, NAV_SYNC_RTE_STATE), ptk ? 0 : 1);
    EXPECT_EQ(b(r, NAV_SYNC_PTK_ENBL), 0);
    EXPECT_EQ(udb_intf_get_rte_leg_cnt(0), 0);
  }
}

// Route 0 edits wait for the navigation record's semaphore; without it nothing is sent.
TEST_F(RteEditSync, BusyRecordRefusesRouteZeroEdits) {
  fly(4, 2);
  kf::smphr_hold(NAV_SMPHR2, 3);
  EXPECT_EQ(udb_intf_rte_ins_wpt(0, 1, 2001, 0), UDB_RTE_NOT_DONE);
  EXPECT_TRUE(db.rqsts.empty());
  EXPECT_TRUE(stored_sync().empty());
  EXPECT_EQ(udb_intf_rte_ins_wpt(4, 0, 2001, 0), 0u);   // another route: sent, nothing stored
  EXPECT_EQ(db.rqsts.size(), 1u);
  EXPECT_TRUE(stored_sync().empty());
  kf::smphr_hold(NAV_SMPHR2, -1);
}

constexpr uint32_t APT = 1500;
constexpr uint8_t A = RTE_SLOT_ARVL, P = RTE_SLOT_APPR, D = RTE_SLOT_DPRT;

// A route that only held its arrival: navigation goes straight to the arrival airport.
TEST_F(RteEditSync, RemovingTheArrivalOfARouteLeftEmpty) {
  fly_legs({{1301, A}, {1302, A}, {APT, A}}, 1);
  set_arvl(APT);
  ASSERT_EQ(udb_intf_rte_rmv_arvl(0), 0u);
  EXPECT_EQ(udb_intf_get_rte_leg_cnt(0), 0);
  kf::bytes r = stored_sync();
  EXPECT_EQ(utl_get_le32(r.data() + NAV_SYNC_WPT), APT);
  EXPECT_EQ(b(r, NAV_SYNC_RTE_STATE), 3);
  EXPECT_EQ(b(r, NAV_SYNC_ACTV_LEG), 255);
}

TEST_F(RteEditSync, RemovingTheArrivalBeforeAnApproach) {
  struct {
    uint8_t actv, want;
  } cases[] = {{5, 3}, {3, 255}, {2, 255}, {1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.actv));
    fly_legs({{1001, 0}, {1002, 0}, {1301, A}, {1302, A}, {1401, P}, {1402, P}}, c.actv, 1, 1);
    set_arvl(APT);
    ASSERT_EQ(udb_intf_rte_rmv_arvl(0), 0u);
    kf::bytes r = stored_sync();
    EXPECT_EQ(b(r, NAV_SYNC_ACTV_LEG), c.want);
    // The parallel track ends when the active leg was one of the arrival's.
    EXPECT_EQ(b(r, NAV_SYNC_PTK_ENBL), c.actv >= 2 && c.actv <= 4 ? 0 : 1);
  }
}

TEST_F(RteEditSync, RemovingTheDeparture) {
  struct {
    uint8_t actv, state, want_actv, want_ptk;
  } cases[] = {{3, 1, 1, 1}, {2, 1, 255, 1}, {1, 2, 255, 0}, {4, 2, 2, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.actv));
    fly_legs({{1201, D}, {1202, D}, {1003, 0}, {1004, 0}, {1005, 0}}, c.actv, c.state, 1);
    ASSERT_EQ(udb_intf_rte_rmv_dprt(0), 0u);
    kf::bytes r = stored_sync();
    EXPECT_EQ(b(r, NAV_SYNC_ACTV_LEG), c.want_actv);
    EXPECT_EQ(b(r, NAV_SYNC_PTK_ENBL), c.want_ptk);
  }
}

TEST_F(RteEditSync, RemovingTheApproach) {
  // On the approach in route state 1: no active leg and no vertical target; the arrival ends at
  // its airport again.
  fly_legs({{1001, 0}, {1301, A}, {1401, P}, {1402, P}}, 3);
  set_arvl(APT);
  ASSERT_EQ(udb_intf_rte_rmv_appr(0), 0u);
  EXPECT_EQ(codes(), (std::vector<uint16_t>{0x8006, 0x800D}));
  EXPECT_EQ(db.rqsts[1][5], 2);
  EXPECT_EQ(db.rqsts[1][12], RTE_SLOT_ARVL);
  EXPECT_EQ(udb_intf_get_rte_wpt(0, 2), APT);
  kf::bytes r = stored_sync();
  EXPECT_EQ(b(r, NAV_SYNC_ACTV_LEG), 255);
  EXPECT_EQ(f32_at(r.data(), 76), 1e25f);
  EXPECT_EQ(b(r, 60), 0);
  EXPECT_EQ(b(r, 61), 1);
  // A direct-to an approach fix stays as a direct-to off the route.
  db.rqsts.clear();
  fly_legs({{1001, 0}, {1002, 0}, {1401, P}, {1402, P}}, 3, 2);
  ASSERT_EQ(udb_intf_rte_rmv_appr(0), 0u);
  EXPECT_EQ(codes(), (std::vector<uint16_t>{0x8006}));
  r = stored_sync();
  EXPECT_EQ(b(r, NAV_SYNC_RTE_STATE), 3);
  EXPECT_EQ(b(r, NAV_SYNC_ACTV_LEG), 255);
  EXPECT_EQ(b(r, 61), 1);
  // Before the approach nothing changes.
  fly_legs({{1001, 0}, {1002, 0}, {1401, P}, {1402, P}}, 1);
  ASSERT_EQ(udb_intf_rte_rmv_appr(0), 0u);
  EXPECT_EQ(b(stored_sync(), NAV_SYNC_ACTV_LEG), 1);
}

TEST_F(RteEditSync, LoadingADeparture) {
  // The airport is not the origin: it is inserted first and the navigation task starts over.
  mngr->dprt = {1201};
  fly_legs({{1001, 0}, {1002, 0}, {1003, 0}}, 2);
  ASSERT_EQ(udb_intf_rte_load_dprt(0, APT, 0, 0, 0, 1, 0, 0x3FFFF), 0u);
  EXPECT_EQ(codes(), (std::vector<uint16_t>{0x8008, 0x800D, 0x8010}));
  EXPECT_EQ(udb_intf_get_rte_wpt(0, 0), APT);
  kf::bytes r = stored_sync();
  EXPECT_EQ(b(r, NAV_SYNC_ACTV_LEG), 255);
  EXPECT_EQ(b(r, NAV_SYNC_RTE_STATE), 1);
  // From the origin: the legs added in front of the active one move it.
  db.rqsts.clear();
  fly_legs({{APT, 0}, {1002, 0}, {1003, 0}}, 2);
  kf::put_u8(nav, 803, 2);
  ASSERT_EQ(udb_intf_rte_load_dprt(0, APT, 0, 0, 0, 1, 0, 0x3FFFF), 0u);
  EXPECT_EQ(codes(), (std::vector<uint16_t>{0x8008, 0x8010}));
  EXPECT_EQ(b(stored_sync(), NAV_SYNC_ACTV_LEG), 3);
  // The load refused after a failed insert: the insert's status, nothing moved.
  db.rqsts.clear();
  fly_legs({{1001, 0}, {1002, 0}}, 1);
  db.forced_status = 6;
  EXPECT_EQ(udb_intf_rte_load_dprt(0, APT, 0, 0, 0, 1, 0, 0x3FFFF), 6u);
  EXPECT_EQ(b(stored_sync(), NAV_SYNC_ACTV_LEG), 1);
}

TEST_F(RteEditSync, LoadingAnArrival) {
  // A direct-to the airport becomes a direct-to its leg of the new arrival.
  mngr->arvl = {1301, 1302};
  fly_legs({{1001, 0}, {1002, 0}}, 255, 3);
  kf::put_u32(nav, NAV_OFS_TO_WPT, APT);
  ASSERT_EQ(udb_intf_rte_load_arvl(0, APT, 0, 0, 0, 1, 0), 0u);
  EXPECT_EQ(codes(), (std::vector<uint16_t>{0x8009, 0x8011, 0x8012}));
  EXPECT_EQ(udb_intf_get_rte_wpt(0, 2), APT);
  kf::bytes r = stored_sync();
  EXPECT_EQ(b(r, NAV_SYNC_ACTV_LEG), 2);
  EXPECT_EQ(b(r, NAV_SYNC_RTE_STATE), 2);
  // On the approach: moved by the legs the arrival added.
  fly_legs({{1001, 0}, {1002, 0}, {1401, P}, {1402, P}}, 3);
  ASSERT_EQ(udb_intf_rte_load_arvl(0, APT, 0, 0, 0, 1, 0), 0u);
  EXPECT_EQ(b(stored_sync(), NAV_SYNC_ACTV_LEG), 5);
}

TEST_F(RteEditSync, LoadingAndActivatingAnApproach) {
  mngr->appr = {1401, 1402};
  // Activated with a transition: a direct-to the first approach fix.
  fly_legs({{1001, 0}, {1002, 0}, {1003, 0}}, 1);
  ASSERT_EQ(udb_intf_rte_load_appr(0, APT, 0, 1, 1, 0), 0u);
  EXPECT_EQ(codes(), (std::vector<uint16_t>{0x8006, 0x800E}));
  kf::bytes r = stored_sync();
  EXPECT_EQ(b(r, NAV_SYNC_ACTV_LEG), 3);
  EXPECT_EQ(b(r, NAV_SYNC_RTE_STATE), 2);
  EXPECT_EQ(utl_get_le32(r.data() + NAV_SYNC_WPT), 1401u);
  EXPECT_EQ(f32_at(r.data(), NAV_SYNC_CRS), TWO_PI);
  EXPECT_EQ(f32_at(r.data(), NAV_SYNC_POSN), TWO_PI);
  // Vectors to final: the final approach fix's leg, on the route.
  fly_legs({{1001, 0}, {1002, 0}, {1003, 0}}, 1);
  mngr->appr = {1401, 1402};
  db.on_rqst = [this](const kf::bytes& q) {
    int32_t st = mngr->apply(q);
    if (utl_get_le16(q.data()) == 0x800E) st_().leg(0, 4)[RTE_LEG_OFS_KIND] = 2;
    return st;
  };
  ASSERT_EQ(udb_intf_rte_load_appr(0, APT, 0, 255, 1, 0), 0u);
  r = stored_sync();
  EXPECT_EQ(b(r, NAV_SYNC_ACTV_LEG), 4);
  EXPECT_EQ(b(r, NAV_SYNC_RTE_STATE), 1);
  // Not asked and not on the approach: loaded only.
  fly_legs({{1001, 0}, {1002, 0}, {1003, 0}}, 1);
  ASSERT_EQ(udb_intf_rte_load_appr(0, APT, 0, 1, 0, 0), 0u);
  EXPECT_EQ(b(stored_sync(), NAV_SYNC_ACTV_LEG), 1);
}

TEST_F(RteEditSync, ApproachAfterAnArrivalAndWithoutAltitudes) {
  mngr->appr = {1401, 1402};
  // The arrival's closing leg to the airport goes unless it is being flown.
  fly_legs({{1001, 0}, {1301, A}, {APT, A}}, 1);
  set_arvl(APT);
  ASSERT_EQ(udb_intf_rte_load_appr(0, APT, 0, 1, 0, 1), 0u);
  EXPECT_EQ(codes(), (std::vector<uint16_t>{0x8004, 0x8006, 0x800E, 0x801A}));
  EXPECT_EQ(udb_intf_get_rte_wpt(0, 2), 1401u);
  const uint8_t* l = st_().leg(0, 2);
  EXPECT_EQ(l[RTE_LEG_OFS_ALT_KIND], RTE_LEG_ALT_NONE);
  EXPECT_EQ(rte_get_f32(l, RTE_LEG_OFS_ALT), 1e25f);
  EXPECT_EQ(rte_get_f32(l, RTE_LEG_OFS_ALT2), 1e25f);
  db.rqsts.clear();
  fly_legs({{1001, 0}, {1301, A}, {APT, A}}, 2);
  set_arvl(APT);
  ASSERT_EQ(udb_intf_rte_load_appr(0, APT, 0, 1, 0, 0), 0u);
  EXPECT_EQ(codes(), (std::vector<uint16_t>{0x8006, 0x800E}));
}

TEST_F(RteEditSync, ActivatingTheLoadedApproach) {
  fly_legs({{1001, 0}, {1002, 0}, {1401, P}, {1402, P}}, 1, 1, 1);
  ASSERT_EQ(udb_rte_actv_appr(0), 0u);
  kf::bytes r = stored_sync();
  EXPECT_EQ(b(r, NAV_SYNC_ACTV_LEG), 2);
  EXPECT_EQ(b(r, NAV_SYNC_RTE_STATE), 2);
  EXPECT_EQ(b(r, NAV_SYNC_PTK_ENBL), 0);
  EXPECT_TRUE(db.rqsts.empty());
}

}  // namespace
