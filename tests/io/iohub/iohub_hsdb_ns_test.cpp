// I/O process B on the kernel's own data bus over the host's Ethernet port: the test programme
// enters a user and network namespace of its own, where the units' fixed addresses exist on lo
// (this display, MFD1, 172.16.10.3; its peer PFD1, 172.16.10.33). Process 8 runs on the kernel,
// every row of its store active and given a new value each tick; the bus's frames leave through
// the host's port object in its UDP form (received on 5001, sent to the peer's 6001), the peer
// announces itself with hello probes, and a tshark capture of UDP 5001-5004 and 6001-6004 is
// checked by the capture script: the bus packets joined into B's frames, the frames unpacked by
// the packet table, each periodic row once per period. Ten seconds at time scale 1. The periods
// are judged on the kernel's clock: each datagram the bus hands the port is logged with the
// kernel's millisecond count, and the script times the captured datagrams by that log, so a busy
// machine that delays the port's thread or the capture cannot move a frame out of its period.
#include <atomic>
#include <cstring>
#include <vector>

#include "fil_krnl.h"
#include "fil_pvg.h"
#include "hsdb_capture.h"
#include "hsdb_udp_link.h"
#include "hwm_hsdb_krnl.h"
#include "hwm_krnl.h"
#include "iohub_b.h"
#include "iohub_modules_fake.h"
#include "krnl_fixture.h"
#include "krnl_operator.h"
#include "netns_main.h"
#include "reg_krnl.h"
#include "reg_pvg.h"
#include "sys_krnl.h"
#include "sys_pvg.h"
#include "utl_bytes.h"

// The host's port code is compiled into this programme beside the kernel library, which holds
// some of the same globals; only a global of two different sizes would be a fault.
extern "C" const char* __asan_default_options() { return "detect_odr_violation=1"; }

int main(int argc, char** argv) { return netns_test_main(argc, argv); }

namespace {

constexpr uint32_t RUN_MS = 10000;
// A period may be missed by this much on the kernel's clock: one 25 ms step and the 12 ms
// tolerance.
constexpr uint32_t SLACK_MS = 25 + 12;

// ---- I/O process B's modules: every row active, a new value each tick ----

void enable_every_row() {
  hsdb_ctx* c = iohub_b_ctx();
  std::vector<iop_pkt_list_ent> list;
  for (uint16_t id = 0; id < c->id_cnt; ++id)
    if (iop_hsdb_lut(c, id) != HSDB_NO_ROW) list.push_back({id, 1, 0});
  list.push_back({0xFFFF, 0, 0});
  std::vector<uint8_t> claimed(c->id_cnt, 0);
  iop_pkt_list_apply(c, claimed.data(), list.data(), 1);
  iop_hsdb_tbl_chk(c);
}

std::atomic<uint32_t> g_ticks{0};
void put_every_row() {
  static uint8_t v[HSDB_TX_BUF_SIZE];
  memset(v, 0x5A, sizeof v);
  hsdb_ctx* c = iohub_b_ctx();
  uint32_t k = g_ticks++;
  uint32_t now = tsk_usr_get_timer();
  for (uint32_t n = 0; n < c->tx_cnt; ++n) {
    uint16_t id = c->tx_list[n];
    const pkt_info& r = c->tbl[iop_hsdb_lut(c, id)];
    // A row sent at the tick after its put gets a value once per period.
    if ((r.flags & PKT_FLG_TX_NEXT) && (25 * k) % r.period != 0) continue;
    if (r.var_size)
      iop_hsdb_put_var(c, id, r.size, 1, v, now);
    else
      iop_hsdb_put(c, id, 1, v, now);
  }
}

// ---- the operator: creates process 8, starts the registry ----

std::atomic<uint32_t> g_cmd{0};
std::atomic<int32_t> g_result{1};
uint32_t g_pair[2];

void operator_main() {
  serve_operator_cmds(g_cmd, g_result, [](uint32_t cmd) -> int32_t {
    switch (cmd) {
      case 1: return TSK_pvg_create_process("sys_iohub_b.exe", 0, g_pair);
      case 2: return start_registry_as_integrity_task();
      case 3: return TSK_pvg_create_process("sys_iohub_c.exe", 0, g_pair);
    }
    return 0;
  });
}

class IohubOnTheKernelsBus : public KernelTest {
 protected:
  void SetUp() override {
    if (!in_own_namespace()) GTEST_SKIP() << "no user and network namespace of its own here (unshare -rn refused)";
    add_unit_addresses(UNIT_IP, PEER_IP);
    if (HasFatalFailure()) return;
    KernelTest::SetUp();
    bus_unit_kernel_setup(OWN);
    if (HasFatalFailure()) return;
    iohub_fake::clear();
    iohub_fake::on_unit_watch_init(enable_every_row);
    iohub_fake::on_inputs_step(put_every_row);
    boot_with_operator(operator_main);
    start(HWM_HSDB_TASK);
    ASSERT_EQ(command(2), 0);
  }
  void TearDown() override {
    KernelTest::TearDown();   // the tasks end before the link and the port go
    hwm_hsdb_set_link(nullptr);
    delete g_port;
    g_port = nullptr;
    iohub_fake::clear();
  }
  int32_t command(uint32_t cmd) {
    return run_operator_cmd(g_cmd, g_result, cmd);
  }
};

TEST_F(IohubOnTheKernelsBus, PeriodicFramesLeaveOnTheHostsUdpPortsByThePacketTable) {
  capture cap;
  std::string why;
  if (!cap.start_filter("udp portrange 5001-5004 or udp portrange 6001-6004", &why)) GTEST_SKIP() << why;
  g_sent.clear();
  g_port = new CEthrPort(PEER_IP, UNIT_RX, PEER_RX);
  g_port->start_threads();
  peer pfd1;
  ASSERT_TRUE(pfd1.open());

  ASSERT_EQ(command(1), 0);
  EXPECT_EQ(8u, g_pair[0]);
  // Time scale 1: one tick a millisecond of real time (a late tick is caught up, never skipped),
  // so that the peer's probes and answers keep their usual pace; nothing is judged on this clock.
  auto t0 = std::chrono::steady_clock::now();
  uint32_t online_at = 0;
  for (uint32_t ms = 0; ms < RUN_MS; ++ms) {
    if (ms % 100 == 0) pfd1.hello(tsk_ms_counter);
    step(1);
    if (!online_at && (HWM_pvg_hsdb_get_lrus_online() & PEER)) online_at = ms;
    pfd1.drain();
    std::this_thread::sleep_until(t0 + std::chrono::milliseconds(ms + 1));
  }
  EXPECT_EQ(5u, TSK_pvg_proc_status(8));
  ASSERT_NE(0u, online_at) << "the peer never came online";
  EXPECT_GT(pfd1.answered, 5u) << "the display's probes did not reach the peer";
  ASSERT_GT(g_ticks.load(), 300u);
  std::this_thread::sleep_for(std::chrono::seconds(1));   // the last datagrams written out
  cap.stop();
  const std::string stamps = cap.out + ".sent";
  g_sent.write(stamps);

  std::string out;
  int rc = run("python3 " IOHUB_TEST_DIR "/hsdb_capture_check.py --bus " PKT_TBL_GEN " b " + std::to_string(OWN) +
                   " 1 " + std::to_string(PEER) + " " + std::to_string(SLACK_MS) + " " + cap.out + " " + stamps,
               &out);
  EXPECT_EQ(0, rc) << out;
}

// Process 11 beside process 8, in demo mode, where I/O process C's weather-radar pass makes the
// test's own list active: this display's status record (MFD 1, with its version block) leaves on
// C's pipe once a second, built by its row's callback.
TEST_F(IohubOnTheKernelsBus, DisplayStatusLeavesOnTheHostsUdpPortsFromProcessEleven) {
  static const iop_pkt_list_ent LIST[] = {{247, 1, 0}, {0xFFFF, 0, 0}};
  iohub_fake::dru_list_set(LIST);
  uint32_t demo = 4;
  ASSERT_EQ(SYS_pvg_var_ctrl(SYS_VAR_SET_MODE, &demo), 0);
  capture cap;
  std::string why;
  if (!cap.start_filter("udp portrange 5001-5004 or udp portrange 6001-6004", &why)) GTEST_SKIP() << why;
  g_sent.clear();
  g_port = new CEthrPort(PEER_IP, UNIT_RX, PEER_RX);
  g_port->start_threads();
  peer pfd1;
  ASSERT_TRUE(pfd1.open());

  ASSERT_EQ(command(1), 0);
  ASSERT_EQ(command(3), 0);
  EXPECT_EQ(11u, g_pair[0]);
  auto t0 = std::chrono::steady_clock::now();
  for (uint32_t ms = 0; ms < RUN_MS; ++ms) {
    if (ms % 100 == 0) pfd1.hello(tsk_ms_counter);
    step(1);
    pfd1.drain();
    std::this_thread::sleep_until(t0 + std::chrono::milliseconds(ms + 1));
  }
  EXPECT_EQ(5u, TSK_pvg_proc_status(11));
  std::this_thread::sleep_for(std::chrono::seconds(1));
  cap.stop();
  const std::string stamps = cap.out + ".sent";
  g_sent.write(stamps);

  std::string out;
  int rc = run("python3 " IOHUB_TEST_DIR "/hsdb_capture_check.py --bus " PKT_TBL_GEN " c " + std::to_string(OWN) +
                   " 4 " + std::to_string(PEER) + " " + std::to_string(SLACK_MS) + " " + cap.out + " " + stamps +
                   " 247",
               &out);
  EXPECT_EQ(0, rc) << out;
  EXPECT_NE(std::string::npos, out.find(", 1 ids,")) << out;
}

}  // namespace
