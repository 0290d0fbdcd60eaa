// The chart client's airport choice: on the ground or undecided the nearest airport; direct-to
// off route the active waypoint when it is an airport; along the active route the airport of
// the active leg's procedure, else of the first arrival or approach leg ahead, else the
// destination airport; the nearest airport whenever the route gives none.
#include <cstring>
#include <optional>

#include "adb_apt_img.h"
#include "adb_hdr.h"
#include "cht_intf.h"
#include "clients_fixture.h"
#include "nav_intf.h"
#include "prx_task_run.h"
#include "pvt_intf.h"
#include "rte_store.h"
#include "nav_intf_rqst.h"

namespace {

constexpr uint32_t USR_WPT = 5;   // a user waypoint: not an airport

class ChtApt : public ClientsTest {
 public:
  prx_run::prx_task prx;
  adbt::apt_db d;
  uint32_t nrst = 0, dprt = 0, arvl = 0, appr = 0, dest = 0, other = 0;
  uint8_t* nav = nullptr;
  uint8_t* pvt = nullptr;
  std::optional<rte_store> store;

  void SetUp() override {
    ClientsTest::SetUp();
    prx_intf_reset_mapping();
    nav_intf_reset_mapping();
    udb_intf_reset_mapping();
    pvt_intf_init();
    nrst = d.airport(1 << 28, 1 << 28);
    dprt = d.airport(2 << 28, 1 << 28);
    arvl = d.airport(3 << 28, 1 << 28);
    appr = d.airport(-(1 << 28), 1 << 28);
    dest = d.airport(-(2 << 28), 1 << 28);
    other = d.airport(-(3 << 28), 1 << 28);
    d.grids = true;
    kf::rgn_set(ADB_RGN, d.done());
    adb_init_hdr_cache();
    adb_hdr_start();
    nav = kf::nav_build_region();
    store.emplace();
    pvt = kf::pvt_build_region();
    airborne(true);
    // The proximity task finds the nearest airport around the aircraft, 5 NM from it.
    prx.pvt = pvt;
    prx.fix(22.5 + 5.0 / 60, 22.5);
    prx.start();
    prx.cycle();
  }
  void TearDown() override {
    prx_intf_reset_mapping();
    nav_intf_reset_mapping();
    udb_intf_reset_mapping();
    ClientsTest::TearDown();
  }
  // With a three-dimensional fix the ground speed decides: 20 m/s in the air, 0 on the ground.
  void airborne(bool air) {
    kf::put_u16(pvt, PVT_OFS_FIX, PVT_THREE_D);
    pvt[PVT_OFS_MOTION_VALID] = pvt[PVT_OFS_GS_VALID] = 1;
    kf::put_f32(pvt, PVT_OFS_GS, air ? 20.0f : 0.0f);
  }
  void nav_state(uint8_t rte_state, uint8_t mode, uint8_t leg, uint32_t to = 0x3FFFF) {
    kf::put_u8(nav, NAV_OFS_RTE_STATE, rte_state);
    kf::put_u8(nav, NAV_OFS_MODE, mode);
    kf::put_u8(nav, NAV_OFS_ACTV_LEG, leg);
    kf::put_u32(nav, NAV_OFS_TO_WPT, to);
    kf::put_u32(nav, NAV_OFS_DTO_WPT, to);
  }
  // Route 0 of six legs, with a departure, an arrival and an approach when procs is set; slot
  // flags per leg.
  void route(const std::vector<uint8_t>& flags, uint32_t last_fix, bool procs) {
    uint8_t* r = store->route(0, {dprt, 1, 2, 3, 4, last_fix});
    for (size_t j = 0; j < flags.size(); ++j) store->slot(0, static_cast<uint32_t>(j))[RTE_SLOT_FLAGS] = flags[j];
    if (!procs) return;
    r[RTE_REC_DPRT_KIND1] = r[RTE_REC_DPRT_KIND1 + 1] = 0;
    kf::put_u32(r, RTE_REC_DPRT_APT, dprt);
    r[RTE_REC_ARVL_KIND1] = r[RTE_REC_ARVL_KIND1 + 1] = 0;
    kf::put_u32(r, RTE_REC_ARVL_APT, arvl);
    r[RTE_REC_APPR_LOADED] = 0;
    r[RTE_REC_APPR_IDX] = 0;
    kf::put_u32(r, RTE_REC_APPR_APT, appr);
  }
  uint32_t choose(uint8_t* kind) {
    uint32_t id = 0;
    *kind = cht_intf_get_chrt_apt(&id);
    return id;
  }
};

TEST_F(ChtApt, OnTheGroundTheNearestAirport) {
  route({0, 0, 4, 4, 1, 1}, other, true);
  nav_state(1, 0, 2);
  airborne(false);
  uint8_t kind;
  EXPECT_EQ(choose(&kind), nrst);
  EXPECT_EQ(kind, CHT_APT_NRST);
}

TEST_F(ChtApt, DirectToTheActiveAirportElseTheNearest) {
  route({0, 0, 0, 0, 0, 0}, other, false);
  uint8_t kind;
  nav_state(3, 0, 255, other);
  EXPECT_EQ(choose(&kind), other);
  EXPECT_EQ(kind, CHT_APT_NRST);
  nav_state(3, 0, 255, USR_WPT);
  EXPECT_EQ(choose(&kind), nrst);
  EXPECT_EQ(kind, CHT_APT_NRST);
}

TEST_F(ChtApt, AlongTheRouteTheProcedureAirport) {
  const struct {
    const char* what;
    std::vector<uint8_t> flags;
    uint8_t rte_state, mode, leg;
    bool procs;
    uint32_t ChtApt::*want;
    uint8_t kind;
  } cases[] = {
      {"on a departure leg", {2, 2, 0, 4, 1, 1}, 1, 0, 1, true, &ChtApt::dprt, CHT_APT_DEP},
      {"on an arrival leg", {2, 2, 0, 4, 1, 1}, 1, 0, 3, true, &ChtApt::arvl, CHT_APT_ARR},
      {"on an approach leg", {2, 2, 0, 4, 1, 1}, 1, 0, 4, true, &ChtApt::appr, CHT_APT_APPR},
      {"arrival legs ahead", {2, 2, 0, 4, 1, 1}, 1, 0, 2, true, &ChtApt::arvl, CHT_APT_ARR},
      {"only approach legs ahead", {0, 4, 0, 0, 1, 1}, 1, 0, 2, true, &ChtApt::appr, CHT_APT_APPR},
      {"no procedure ahead: the destination", {0, 0, 0, 0, 0, 0}, 1, 0, 2, false, &ChtApt::dest, CHT_APT_NRST},
      {"destination not an airport", {0, 0, 0, 0, 0, 0}, 1, 0, 2, false, &ChtApt::nrst, CHT_APT_NRST},
      {"direct-to in OBS mode follows the route", {0, 0, 0, 4, 0, 0}, 3, 1, 2, true, &ChtApt::arvl, CHT_APT_ARR},
      {"no active leg", {2, 2, 0, 4, 1, 1}, 1, 0, 255, true, &ChtApt::nrst, CHT_APT_NRST},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    route(c.flags, c.procs ? USR_WPT : c.want == &ChtApt::dest ? dest : USR_WPT, c.procs);
    nav_state(c.rte_state, c.mode, c.leg);
    uint8_t kind;
    EXPECT_EQ(choose(&kind), this->*c.want);
    EXPECT_EQ(kind, c.kind);
  }
}

}  // namespace
