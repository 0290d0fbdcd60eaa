// The navigation radios tuned to the navaid of route 0's approach by the selections of both
// sides and the second unit's presence, and the airports that the procedure pages offer.
#include <memory>

#include "adb_proc_fixture.h"
#include "cdp_freq_intf.h"
#include "iop_sensor_select.h"
#include "nav_intf.h"
#include "prx_task_run.h"
#include "proc_sel.h"
#include "rte_intf.h"
#include "rte_store.h"
#include "udb_rte_edit.h"

namespace {

constexpr uint32_t F = 109500;   // the approach's VOR
constexpr uint32_t N1A = 110100, N1S = 111100, N2A = 112100, N2S = 113100;

class RteTune : public AdbProcTest {
 protected:
  std::unique_ptr<rte_store> st;
  void SetUp() override {
    AdbProcTest::SetUp();
    grids = true;   // the procedure pages' nearest airport comes from the proximity task's search
    apt2_lat = 39.3;
    udb_intf_reset_mapping();
    nav_intf_reset_mapping();
    adbp::appr_hdr a;
    a.kind = 8, a.name = 0, a.ref_cls = 3;
    bytes tf = adbp::leg(RTE_LEG_IF, {static_cast<uint8_t>(3 << 4), 0, 0}, {0});
    load({{6, adbp::chain({adbp::appr(a, {adbp::seg(adbp::S(22), 0, 0xFFFF, {tf})})})}}, {"VOR1"});
    st = std::make_unique<rte_store>();
    set_u8_var(28, 4);   // demo mode: the radios take every frequency
  }
  void TearDown() override {
    udb_intf_reset_mapping();
    nav_intf_reset_mapping();
    AdbProcTest::TearDown();
  }
  using bytes = adbp::bytes;
  // Route 0 with the VOR approach of KAPT loaded.
  void with_appr() {
    uint8_t* r = st->route(0, {fix(), apt()});
    r[RTE_REC_APPR_LOADED] = 0;
    r[RTE_REC_APPR_IDX] = 0;
    kf::put_u32(r, RTE_REC_APPR_APT, apt());
  }
  static void radios(uint32_t n1a, uint32_t n1s, uint32_t n2a, uint32_t n2s) {
    cdp_freq_set_radio_freq(CDP_RADIO_NAV1, 1, n1a);
    cdp_freq_set_radio_freq(CDP_RADIO_NAV1, 0, n1s);
    cdp_freq_set_radio_freq(CDP_RADIO_NAV2, 1, n2a);
    cdp_freq_set_radio_freq(CDP_RADIO_NAV2, 0, n2s);
  }
  static std::vector<uint32_t> now() {
    return {cdp_freq_get_radio_freq(CDP_RADIO_NAV1, 1), cdp_freq_get_radio_freq(CDP_RADIO_NAV1, 0),
            cdp_freq_get_radio_freq(CDP_RADIO_NAV2, 1), cdp_freq_get_radio_freq(CDP_RADIO_NAV2, 0)};
  }
  static void sel(uint8_t own, uint8_t other) {
    kf::reg_set(USR_TAG_SIDE_SEL_PIL, {own});
    kf::reg_set(USR_TAG_SIDE_SEL_COPIL, {other});
  }
};

TEST_F(RteTune, TunesByTheSelectionsAndTheSecondUnit) {
  with_appr();
  struct {
    uint8_t s1, s2;
    uint32_t lrus;
    std::vector<uint32_t> want;   // NAV1 active, standby, NAV2 active, standby
  } cases[] = {
      {0, 0, 0, {F, N1A, N2A, N2S}},     // no selection: NAV1 active, its old active to standby
      {0, 0, 2, {F, N1A, F, N2A}},       // and NAV2 with the second unit
      {1, 0, 0, {N1A, F, N2A, N2S}},     // a selection, one unit: the selected side's standby
      {2, 0, 0, {N1A, N1S, N2A, F}},
      {1, 2, 2, {N1A, F, N2A, F}},       // both selected: both standbys
      {1, 0, 2, {N1A, F, F, N2A}},       // only 1: NAV1 standby, NAV2 active
      {0, 2, 2, {F, N1A, N2A, F}},       // only 2: NAV2 standby, NAV1 active
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.s1) << "/" << int(c.s2) << " lrus " << c.lrus);
    radios(N1A, N1S, N2A, N2S);
    sel(c.s1, c.s2);
    kf::var_set(25, &c.lrus, 4);
    udb_rte_tune_appr_freq();
    EXPECT_EQ(now(), c.want);
  }
}

// Already on the approach frequency, without an approach, or with an approach whose navaid has
// no frequency: the radios stay.
TEST_F(RteTune, NothingToTune) {
  uint32_t lrus = 2;
  kf::var_set(25, &lrus, 4);
  with_appr();
  radios(N1A, N1S, F, N2S);
  udb_rte_tune_appr_freq();
  EXPECT_EQ(now(), (std::vector<uint32_t>{N1A, N1S, F, N2S}));
  radios(F, N1S, N2A, N2S);
  udb_rte_tune_appr_freq();
  EXPECT_EQ(now(), (std::vector<uint32_t>{F, N1S, N2A, N2S}));
  radios(N1A, N1S, N2A, N2S);
  st->rec(0)[RTE_REC_APPR_IDX] = 5;
  udb_rte_tune_appr_freq();
  st->rec(0)[RTE_REC_APPR_IDX] = 0;
  st->rec(0)[RTE_REC_APPR_LOADED] = RTE_NONE;
  udb_rte_tune_appr_freq();
  EXPECT_EQ(now(), (std::vector<uint32_t>{N1A, N1S, N2A, N2S}));
}

// The procedure pages' airport: the route's procedure airport, else its destination airport;
// for route 0 an airport flown to directly that the route does not already offer.
TEST_F(RteTune, AirportsForTheProcedurePages) {
  const uint32_t NONE = 0x3FFFF;
  uint8_t* nav = kf::nav_build_region();
  uint8_t* r3 = st->route(3, {fix(), apt()});
  EXPECT_EQ(proc_sel_appr_apt(3), apt());
  EXPECT_EQ(proc_sel_arvl_apt(3), apt());
  st->route(3, {apt(), fix()});
  EXPECT_EQ(proc_sel_appr_apt(3), NONE);
  r3[RTE_REC_APPR_LOADED] = 0;
  kf::put_u32(r3, RTE_REC_APPR_APT, apt2());
  EXPECT_EQ(proc_sel_appr_apt(3), apt2());
  r3[RTE_REC_ARVL_KIND1] = r3[RTE_REC_ARVL_KIND1 + 1] = 0;
  kf::put_u32(r3, RTE_REC_ARVL_APT, apt2());
  EXPECT_EQ(proc_sel_arvl_apt(3), apt2());

  // Route 0 to KAPT with its approach.
  uint8_t* r0 = st->route(0, {fix(), apt()});
  r0[RTE_REC_APPR_LOADED] = 0;
  kf::put_u32(r0, RTE_REC_APPR_APT, apt());
  struct {
    uint8_t state;
    uint32_t dto, want;
  } cases[] = {
      {3, apt2(), apt2()},   // direct-to another airport
      {3, apt(), apt()},     // direct-to the approach airport
      {3, fix(), apt()},     // direct-to a fix
      {2, apt2(), apt2()},   // direct-to a route leg at another airport
      {2, apt(), apt()},
      {1, apt2(), apt()},    // on the route the direct-to waypoint does not count
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.state) << " " << c.dto);
    kf::put_u8(nav, NAV_OFS_RTE_STATE, c.state);
    kf::put_u32(nav, NAV_OFS_DTO_WPT, c.dto);
    kf::put_u32(nav, NAV_OFS_TO_WPT, c.dto);
    kf::nav_stamp();
    EXPECT_EQ(proc_sel_appr_apt(0), c.want);
  }
}

TEST_F(RteTune, DepartureAirportForTheProcedurePages) {
  const uint32_t NONE = 0x3FFFF;
  uint8_t* nav = kf::nav_build_region();
  uint8_t* r = st->route(3, {fix(), apt2()});
  EXPECT_EQ(proc_sel_dprt_apt(3), NONE);   // no airport, no nearest list
  st->route(3, {apt2(), fix()});
  EXPECT_EQ(proc_sel_dprt_apt(3), apt2());   // the origin
  r[RTE_REC_DPRT_KIND1] = r[RTE_REC_DPRT_KIND1 + 1] = 0;
  kf::put_u32(r, RTE_REC_DPRT_APT, apt());
  EXPECT_EQ(proc_sel_dprt_apt(3), apt());    // the departure's airport
  // One leg: the destination, for route 0 only while the navigation task has no route.
  st->route(3, {apt2()});
  EXPECT_EQ(proc_sel_dprt_apt(3), apt2());
  st->route(0, {apt2()});
  kf::put_u8(nav, NAV_OFS_RTE_STATE, 0);
  kf::nav_stamp();
  EXPECT_EQ(proc_sel_dprt_apt(0), apt2());
  kf::put_u8(nav, NAV_OFS_RTE_STATE, 3);
  kf::put_u32(nav, NAV_OFS_DTO_WPT, apt2());
  kf::nav_stamp();
  EXPECT_EQ(proc_sel_dprt_apt(0), NONE);
  // Still no airport: the nearest one.
  prx_run::prx_task prx;
  kf::reg_set(3026, {3, 0, 0, 0, 0, 0, 0, 0});   // airports of any surface and length
  prx_run::prx_task::posn(39.1, -95.0);
  prx.start();
  prx.cycle();
  EXPECT_EQ(proc_sel_dprt_apt(0), apt());
  st->route(3, {fix(), apt2()});
  EXPECT_EQ(proc_sel_dprt_apt(3), apt());
  // Nearer KBBB (18 NM north of KAPT) once the task has searched again.
  prx_run::prx_task::posn(39.2, -95.0);
  prx.cycle();
  EXPECT_EQ(proc_sel_dprt_apt(3), apt2());
  prx_intf_reset_mapping();
}

}  // namespace
