// The simulation process (22) on the kernel in demo mode with I/O processes B (8) and C (11) and a
// stand-in of the position task (40): the simulated units' packets (the engine's among them) are
// stored by B and C as if they had come over the bus, C hands the GPS states on to the position task, the integrated units
// are online by simulation, a failure notice stops a unit's packets at once, and the aircraft
// covers its airspeed's distance in each second of the kernel's clock, at the host's time scales
// as well.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "demo_sttng.h"
#include "fil_krnl.h"
#include "fil_pvg.h"
#include "hwm_hsdb_krnl.h"
#include "hwm_hsdb_pvg.h"
#include "iohub_dru_intf.h"
#include "iohub_pkt_intf.h"
#include "iop_ap_intf.h"
#include "iop_gps_state.h"
#include "iop_tcas_intf.h"
#include "iop_xpdr_intf.h"
#include "krnl_fixture.h"
#include "krnl_operator.h"
#include "mem_pvg.h"
#include "plat_thread.h"
#include "pvt_intf.h"
#include "pvt_io_prj.h"
#include "reg_krnl.h"
#include "reg_pvg.h"
#include "sim_fake_host.h"
#include "sys_krnl.h"
#include "sys_pvg.h"
#include "tsk_proc_hdrs.h"
#include "utl_bytes.h"

extern "C" const char* __asan_default_options() { return "detect_odr_violation=1"; }

namespace {

// Offsets in the GPS state record.
constexpr uint32_t GPS_ST_SIZE = sizeof(IOP_gps_state_data_type);
constexpr uint32_t GPS_ST_POSN = offsetof(IOP_gps_state_data_type, posn);
constexpr uint32_t GPS_ST_UTC = offsetof(IOP_gps_state_data_type, d48);   // UTC seconds of the day

constexpr double PI = 3.14159265358979323846;
constexpr float ALT = 914.4f;
constexpr float TAS = 56.58889f;
constexpr uint32_t POS_PROC = 18, POS_TASK = 40, POS_MSG = 204;

std::atomic<uint32_t> g_cmd{0};
std::atomic<int32_t> g_result{1};
uint32_t g_pair[2];

// What the operator read (command 5).
struct reads {
  uint8_t alt_state, mhdg_state, pitch1_state, pitch2_state, gps_state, dt_state, tach_state, fflow_state, nav_state, com_state;
  float alt, tach, fflow, fuel_used;
  uint16_t nav_sts, com_sts;
  uint32_t nav_khz, com_khz;
  uint8_t gps[GPS_ST_SIZE];
  uint32_t online;
  bool xpdr_ok, afcs_ok, d_sts_ok;
  uint8_t d_sts;
  IOP_xpdr_status_type xpdr;
  uint8_t afcs[IOP_AP_ANNUNC_SIZE];
};
reads g_reads;

// The stand-in of the position task: the last GPS state (0x8001) it got, and how many.
std::atomic<uint32_t> g_states{0};
uint8_t g_last_state[GPS_ST_SIZE];

// The position task's region as the task publishes it before it has a solution, so that I/O
// process C's agreement test finds it.
void publish_pvt_region() {
  static void* slot;
  static const mem_usr_share_desc d = {PVT_INTF_PATH, MEM_USR_SHARE_PRODUCER, PVT_INTF_SIZE, 0, &slot};
  auto* r = static_cast<uint8_t*>(mem_usr_share_owner_map(&d));
  if (!r || reinterpret_cast<intptr_t>(r) < 0) return;
  memset(r, 0, PVT_INTF_SIZE);
  utl_put_le16(r + PVT_OFS_FIX, PVT_NO_SOLN);
  mem_usr_share_is_valid(&d);
}

void pos_stand_in() {
  publish_pvt_region();
  for (;;) {
    if (!(wait_task_event() & TSK_EVNT_MSG)) continue;
    uint8_t m[POS_MSG];
    uint32_t from = 0;
    while (TSK_pvg_get_msg(m, &from) == TSK_OK) {
      if (utl_get_le16(m) != 0x8001) continue;
      memcpy(g_last_state, m + 8, GPS_ST_SIZE);
      g_states = g_states + 1;
    }
  }
}

void read_packets() {
  uint8_t b[8];
  g_reads.alt_state = iohub_b_pkt_get(70, b);
  memcpy(&g_reads.alt, b, 4);
  g_reads.mhdg_state = iohub_b_pkt_get(96, b);
  g_reads.pitch1_state = iohub_b_pkt_get(98, b);
  g_reads.pitch2_state = iohub_b_pkt_get(99, b);
  g_reads.gps_state = iohub_c_pkt_get(219, g_reads.gps);
  g_reads.dt_state = iohub_c_pkt_get(1, b);
  g_reads.tach_state = iohub_c_pkt_get(90, b);   // EAU_ENG_1_TACH
  memcpy(&g_reads.tach, b, 4);
  g_reads.fflow_state = iohub_c_pkt_get(80, b);  // EAU_ENG_1_FFLOW
  memcpy(&g_reads.fflow, b, 4);
  uint8_t nav[20] = {};
  g_reads.nav_state = iohub_b_pkt_get(176, nav);  // VLC_1_DATA
  g_reads.nav_sts = utl_get_le16(nav);
  g_reads.nav_khz = utl_get_le32(nav + 4);
  g_reads.com_state = iohub_c_pkt_get(538, b);   // COM_1_DATA
  g_reads.com_sts = utl_get_le16(b);
  g_reads.com_khz = utl_get_le32(b + 4);
  g_reads.online = HWM_pvg_hsdb_get_lrus_online();
  g_reads.fuel_used = -1;
  REG_read(10002, &g_reads.fuel_used, sizeof g_reads.fuel_used);   // the fuel totaliser's fuel used
  g_reads.xpdr_ok = IOP_get_xpdr_status(&g_reads.xpdr);   // I/O process D's store, the simulation's
  g_reads.d_sts_ok = iohub_d_get_pkt191(&g_reads.d_sts);
  iop_ap_intf_init();
  g_reads.afcs_ok = IOP_get_afcs_annunc_data(g_reads.afcs);
}

// The weather radar page's view of I/O process C's radar region, read as the page reads it every
// 40 ms: the status, and every slot whose radial it has collected.
struct radar_view {
  uint32_t time = 0;
  bool sts_ok = false;
  uint8_t sts[IOHUB_DRU_STS_SIZE] = {};
  bool seen[IOHUB_DRU_SLOTS] = {};
  uint32_t collected = 0;
};
radar_view g_radar;
iohub_dru_radial g_recs[IOHUB_DRU_SLOTS];

void read_radar() {
  g_radar.sts_ok = iohub_dru_get_status(g_radar.sts);
  if (iohub_dru_count_new(g_radar.time) < 2) return;
  uint32_t first = 0, last = 0;
  const uint32_t n = iohub_dru_get_radials(&g_radar.time, &first, &last, g_recs);
  g_radar.collected += n;
  for (uint32_t k = first; n && k <= last && k < IOHUB_DRU_SLOTS; ++k) g_radar.seen[k] |= g_recs[k].valid != 0;
}

// The weather radar's stored configuration: 540 range bins.
void configure_radar() {
  uint8_t rec[60] = {};
  utl_put_le16(rec + 2, 540);
  REG_write(6200, rec, sizeof rec);
}

// PXO1's stored configuration with the engine/airframe unit ZOK 1 on its first RS-485 port, whose
// channel 4 carries engine 1's fuel flow (input 20), as an installation wires it, and with a
// transponder (unit type 6) and the autopilot (unit type 4) connected.
void wire_fuel_flow_input() {
  static uint8_t rec[2428] = {};
  rec[728] = 6;
  rec[732] = 4;
  rec[760] = rec[761] = 1;
  rec[1232 + 2 * 4] = 20;
  REG_write(6118, rec, sizeof rec);
}

// The operator task: creates the processes, writes the settings, reads the stores.
void operator_main() {
  serve_operator_cmds(g_cmd, g_result, [](uint32_t cmd) -> int32_t {
    switch (cmd) {
      case 1: return TSK_pvg_create_process("sys_iohub_b.exe", 0, g_pair);
      case 2: return TSK_pvg_create_process("sys_iohub_c.exe", 0, g_pair);
      case 3: return TSK_pvg_create_process("sys_iosim.exe", 0, g_pair);
      case 4: return start_registry_as_integrity_task();
      case 5: read_packets(); return 0;
      case 6: {
        uint8_t fail[DEMO_FAIL_FLAGS];
        demo_get_2116(fail);
        fail[10] = 0;
        demo_set_2116(fail);
        return 0;
      }
      case 7:
        demo_set_2048(ALT);
        demo_set_2050(0, static_cast<float>(PI / 2), 0);
        demo_set_2054(TAS);
        demo_set_2053(2);
        {
          // The airframe's fuel-flow coefficients, which I/O process C's fuel totaliser reads.
          const float coeff[4] = {1, 0, 1, 0};
          REG_write(6117, coeff, sizeof coeff);
        }
        wire_fuel_flow_input();
        configure_radar();
        return 0;
      case 9: read_radar(); return 0;
      case 8: demo_set_2053(0); return 0;   // track mode 0: the autopilot engages
    }
    return 0;
  });
}

class IosimOnKernel : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    ASSERT_EQ(fil_vfs_init(), 0);
    sys_var_init();
    reg_state = REG_STATE_NONE;
    uint32_t mfd1 = 4;
    ASSERT_EQ(SYS_pvg_var_ctrl(SYS_VAR_SET_THIS_LRU, &mfd1), 0);
    uint32_t demo = 4;
    ASSERT_EQ(SYS_pvg_var_ctrl(SYS_VAR_SET_MODE, &demo), 0);
    hwm_hsdb_init();
    FIL_vfs_mkdir("/shr_mem", 0777);
    FIL_vfs_mkdir("/dev", 0x755);
    ASSERT_EQ(FIL_vfs_mkdir("/mnt/sys_nand0/usr", 0x755), 0);
    ASSERT_EQ(FIL_vfs_mkdir("/mnt/sys_nand0/usr/DEFAULT PROFILE", 0x755), 0);
    ASSERT_EQ(FIL_vfs_symlink("/mnt/sys_nand0/usr/DEFAULT PROFILE", "/symlinks/crnt_usr"), 0);
    op_desc_[0] = test_desc(operator_main, 40, "operator");
    op_desc_[0].cls = 2;
    op_hdr_ = test_hdr(17, 1, op_ids_, op_desc_);
    load(17, &op_hdr_);
    pos_desc_[0] = test_desc(pos_stand_in, 35, "pvt stand-in");
    pos_desc_[0].msg_size = POS_MSG;
    pos_desc_[0].q_depth = 32;
    pos_desc_[0].quotas = POS_QUOTAS;
    pos_desc_[0].quota_cnt = 1;
    pos_hdr_ = test_hdr(POS_PROC, 1, pos_ids_, pos_desc_);
    load(POS_PROC, &pos_hdr_);
    g_states = 0;
    boot();
    start(1);
    start(POS_TASK);
    ASSERT_TRUE(idle());
    ASSERT_EQ(run(4), 0);
    ASSERT_EQ(run(7), 0);
    ASSERT_EQ(run(1), 0);
    ASSERT_TRUE(runs_within(8, 3000));
    ASSERT_EQ(run(2), 0);
    ASSERT_TRUE(runs_within(11, 3000));
    ASSERT_EQ(run(3), 0);
    ASSERT_EQ(22u, g_pair[0]);
    ASSERT_TRUE(runs_within(22, 3000));
  }
  int32_t run(uint32_t cmd) { return run_operator_cmd(g_cmd, g_result, cmd); }
  bool runs_within(uint32_t proc, uint32_t ms) {
    for (uint32_t t = 0; t < ms && TSK_pvg_proc_status(proc) != 5; t += 100) step(100);
    return TSK_pvg_proc_status(proc) == 5;
  }
  // Steps the tick until the position task gets the next GPS state (a second and a bit at most);
  // the kernel's clock then.
  uint32_t step_to_next_gps_state() {
    const uint32_t was = g_states.load();
    for (uint32_t i = 0; i < 1100 && g_states.load() == was; ++i) step(1);
    return TSK_pvg_get_timer();
  }
  // Lets the host's timer run the kernel at this time scale until its clock has gone ms on.
  bool run_at_time_scale(int scale, uint32_t ms) {
    const uint32_t until = TSK_pvg_get_timer() + ms;
    g_fake_timescale = scale;
    // Bounded far beyond the real time it takes: the wait is judged by the kernel's clock.
    for (int i = 0; i < 120000 && static_cast<int32_t>(TSK_pvg_get_timer() - until) < 0; ++i) plat_sleep_ms(1);
    g_fake_timescale = 0;
    return idle() && static_cast<int32_t>(TSK_pvg_get_timer() - until) >= 0;
  }
  // East along the parallel of the state's latitude (m) from the longitude lon0.
  static double metres_east(const uint8_t* st, double lon0) {
    const double lat = f64_at(st, GPS_ST_POSN), lon = f64_at(st, GPS_ST_POSN + 8);
    // The prime-vertical radius of the ellipsoid at that latitude.
    const double s = std::sin(lat), n = 6378137.0 / std::sqrt(1 - 0.00669437999014 * s * s);
    return (lon - lon0) * n * std::cos(lat);
  }
  static double f64_at(const uint8_t* d, uint32_t at) {
    double v;
    memcpy(&v, d + at, 8);
    return v;
  }

 private:
  static constexpr tsk_quota_type POS_QUOTAS[1] = {{27, 16, {}}};
  int32_t op_ids_[1] = {1};
  tsk_desc_type op_desc_[1];
  tsk_hdr_type op_hdr_;
  int32_t pos_ids_[1] = {static_cast<int32_t>(POS_TASK)};
  tsk_desc_type pos_desc_[1];
  tsk_hdr_type pos_hdr_;
};

TEST_F(IosimOnKernel, UnitsReachTheStoresAndThePositionTask) {
  step(3000);
  ASSERT_EQ(run(5), 0);
  EXPECT_EQ(1, g_reads.alt_state);
  EXPECT_NEAR(ALT, g_reads.alt, 1e-3);
  EXPECT_EQ(1, g_reads.mhdg_state);
  EXPECT_EQ(1, g_reads.gps_state);
  EXPECT_EQ(1, g_reads.dt_state);
  EXPECT_EQ(0x300u, g_reads.online & 0x300u);
  // The engine of the trimmed aircraft at 110 kt and 3000 ft.
  EXPECT_EQ(1, g_reads.tach_state);
  EXPECT_NEAR(2109, g_reads.tach, 2);
  EXPECT_EQ(1, g_reads.fflow_state);
  EXPECT_NEAR(0.007747, g_reads.fflow, 2e-5);
  // NAV 1 on the stored active frequency, 117.95 MHz, without a VOR (no database here).
  EXPECT_EQ(1, g_reads.nav_state);
  EXPECT_EQ(0x30F, g_reads.nav_sts);
  EXPECT_EQ(117950u, g_reads.nav_khz);
  // COM 1 on its stored active frequency, no site in range without a database.
  EXPECT_EQ(1, g_reads.com_state);
  EXPECT_EQ(0x7, g_reads.com_sts);
  EXPECT_GE(g_reads.com_khz, 118000u);
  EXPECT_LE(g_reads.com_khz, 136990u);
  ASSERT_GT(g_states.load(), 0u);
  // The state the position task got last is the one C holds.
  uint8_t last[GPS_ST_SIZE];
  under_lock([&] {
    memcpy(last, g_last_state, sizeof last);
    return 0;
  });
  EXPECT_EQ(0, memcmp(last, g_reads.gps, GPS_ST_SIZE));
  EXPECT_NEAR(39.0, f64_at(g_reads.gps, GPS_ST_POSN) * 180 / PI, 1e-6);
}

// The simulation makes I/O process D's store, where the transponder's status and the process's
// status byte read; the autopilot's annunciations reach I/O process C's store and engage in track
// mode 0.
TEST_F(IosimOnKernel, TransponderStatusReadsFromStoreDAndTheAutopilotEngagesInTrackModeZero) {
  step(1500);
  ASSERT_EQ(run(5), 0);
  ASSERT_TRUE(g_reads.xpdr_ok);
  const auto squawk = g_reads.xpdr.squawk;   // a member of a packed record: read by value
  EXPECT_EQ(1200u, squawk);
  ASSERT_TRUE(g_reads.d_sts_ok);   // the process's status byte beside them
  EXPECT_EQ(2, g_reads.d_sts);
  ASSERT_TRUE(g_reads.afcs_ok);
  EXPECT_EQ(0, g_reads.afcs[4]);   // AP off in the manual mode
  ASSERT_EQ(run(8), 0);
  step(1500);
  ASSERT_EQ(run(5), 0);
  ASSERT_TRUE(g_reads.afcs_ok);
  EXPECT_EQ(1, g_reads.afcs[4]);
  EXPECT_EQ(2, g_reads.afcs[11]);   // HDG
  EXPECT_EQ(5, g_reads.afcs[7]);    // ALT
}

// I/O process C's fuel totaliser adds up the simulated flow of the wired fuel-flow input: after
// 20 s of the kernel's clock its fuel used holds the flow of the trimmed engine over its saves.
TEST_F(IosimOnKernel, TheFuelTotaliserGrowsWithTheSimulatedFlow) {
  constexpr float FLOW = 0.007747f;   // l/s, the trimmed engine's
  step(21000);
  ASSERT_EQ(run(5), 0);
  EXPECT_GT(g_reads.fuel_used, FLOW * 10);
  EXPECT_LT(g_reads.fuel_used, FLOW * 22);
}

TEST_F(IosimOnKernel, FailureNoticeStopsTheUnitsPacketsAtOnce) {
  step(1000);
  ASSERT_EQ(run(6), 0);
  step(300);
  ASSERT_EQ(run(5), 0);
  EXPECT_NE(1, g_reads.pitch1_state) << "the failed unit's pitch still reads";
  EXPECT_EQ(1, g_reads.pitch2_state);
}

TEST_F(IosimOnKernel, EachKernelSecondCoversTheAirspeedsDistance) {
  step(2000);
  ASSERT_EQ(run(5), 0);
  const double lon0 = f64_at(g_reads.gps, GPS_ST_POSN + 8);
  step(10000);
  ASSERT_EQ(run(5), 0);
  EXPECT_NEAR(TAS * 10, metres_east(g_reads.gps, lon0), TAS * 10 * 0.01);
}

// The host's time scale sets how fast the kernel's clock runs; the aircraft flies by that clock,
// so a kernel second covers the airspeed's distance at half and at four times real time. Each
// end is the kernel tick of a GPS put, so the distance and the kernel's time are of the same span.
TEST_F(IosimOnKernel, EachKernelSecondCoversTheAirspeedsDistanceAtTheHostsTimeScales) {
  struct Case {
    int scale;
    uint32_t ms;   // kernel time run at that scale
  };
  const Case cases[] = {{400, 8000}, {50, 2000}};
  step(2000);
  for (const Case& c : cases) {
    const uint32_t t0 = step_to_next_gps_state();
    ASSERT_EQ(run(5), 0);
    const double lon0 = f64_at(g_reads.gps, GPS_ST_POSN + 8), utc0 = f64_at(g_reads.gps, GPS_ST_UTC);
    ASSERT_TRUE(run_at_time_scale(c.scale, c.ms)) << "the kernel's clock did not run at scale " << c.scale;
    const uint32_t t1 = step_to_next_gps_state();
    ASSERT_EQ(run(5), 0);
    const double secs = (t1 - t0) / 1000.0;
    ASSERT_GE(secs, c.ms / 1000.0);
    // The states' own clock ran with the kernel's.
    EXPECT_NEAR(secs, f64_at(g_reads.gps, GPS_ST_UTC) - utc0, secs * 0.01) << "at scale " << c.scale;
    EXPECT_NEAR(TAS * secs, metres_east(g_reads.gps, lon0), TAS * secs * 0.01) << "at scale " << c.scale;
  }
}

}  // namespace

// The simulated weather radar's radials reach I/O process C's region, where the page's reads at
// its 40 ms collect every one of them within two sweeps; the status shows weather mode at 40 NM.
TEST_F(IosimOnKernel, TheWeatherRadarsRadialsReachTheRegionAndThePagesReadsCollectEveryOne) {
  g_radar = radar_view{};
  for (int i = 0; i < 150; ++i) {   // 6 s
    step(40);
    ASSERT_EQ(run(9), 0);
  }
  ASSERT_TRUE(g_radar.sts_ok);
  EXPECT_EQ(8, g_radar.sts[20]);
  EXPECT_EQ(16, g_radar.sts[21]);
  uint32_t seen = 0;
  for (bool b : g_radar.seen) seen += b;
  EXPECT_EQ(IOHUB_DRU_SLOTS, seen) << "collected " << g_radar.collected;
}
