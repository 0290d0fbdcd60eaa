// The integrated unit's configuration leaving on the kernel's data bus: inside a user and network
// namespace of its own, where the units' fixed addresses exist on lo, I/O process B runs as
// process 8 on the kernel of PFD1 (172.16.10.33) with its bus through the host's port 0 in its
// UDP form, and MFD1 (172.16.10.3) is a peer on its own socket. A test task running under task id
// 3 sends the configuration request 0x8013 (load, product 6) naming a file on the RAM file
// system; with hardware register 1 reading 1 (no unit attached) the chain ends DONE. A tshark
// capture of the bus's UDP ports is read by a script, which joins the display's bus packets into
// frames and takes every CFG_PXO_1_SET packet out of them: each carries the 2,428 bytes that the
// registry holds for the unit after the chain.
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "fil_krnl.h"
#include "fil_pvg.h"
#include "hsdb_capture.h"
#include "hsdb_udp_link.h"
#include "hwm_hsdb_krnl.h"
#include "hwm_krnl.h"
#include "krnl_fixture.h"
#include "pxo_load_rqst.h"
#include "krnl_operator.h"
#include "netns_main.h"
#include "reg_krnl.h"
#include "reg_pvg.h"
#include "sys_krnl.h"
#include "sys_pvg.h"
#include "tsk_pvg.h"
#include "utl_bytes.h"

// The host's port code is compiled into this programme beside the kernel library, which holds
// some of the same globals; only a global of two different sizes would be a fault.
extern "C" const char* __asan_default_options() { return "detect_odr_violation=1"; }

// The host's answers: hardware register 1 (request 19) reads 1, as in the trainer.
extern "C" uint32_t SIM_proc_rqst(uint32_t rqst) { return rqst == 19 ? 1 : 0; }

int main(int argc, char** argv) { return netns_test_main(argc, argv); }

namespace {

// This kernel is PFD1; the peer is MFD1.
constexpr const char* PFD1_IP = "172.16.10.33";
constexpr const char* MFD1_IP = "172.16.10.3";
constexpr uint32_t PFD1 = 0x1, MFD1 = 0x4;
constexpr uint32_t REC = 2428, TAG_PXO_1 = 6118, PKT_CFG_PXO_1_SET = 8;
// The units installed (tag 6005): both displays and the integrated unit, whose packets the
// store's enabling pass makes active.
constexpr uint32_t TAG_LRUS = 6005, PXO_1 = 0x100, INSTALLED = PFD1 | MFD1 | PXO_1;
constexpr uint32_t RUN_MAX_MS = 20000;
const char MNGR_RGN[] = "/shr_mem/iohub_cnfg_mngr_intf.shr";

std::atomic<uint32_t> g_cmd{0};
std::atomic<int32_t> g_result{1};
uint32_t g_pair[2];
std::string g_rgn;
uint8_t g_rec[REC];

void operator_main() {
  serve_operator_cmds(g_cmd, g_result, [](uint32_t cmd) -> int32_t {
    switch (cmd) {
      case 1: return TSK_pvg_create_process("sys_iohub_b.exe", 0, g_pair);
      case 2: {
        int32_t r = start_registry_as_integrity_task();
        const uint32_t installed = INSTALLED;
        return r != 0 ? r : REG_write(TAG_LRUS, &installed, sizeof installed);
      }
      case 3: g_rgn = read_task_file(MNGR_RGN); return 0;
      case 4: return REG_read(TAG_PXO_1, g_rec, REC);
    }
    return 0;
  });
}

// The sender: on its start, the load request of product 6 with the file's name.
void sender_main() {
  for (;;)
    if (wait_task_event() & 0x200) pxo_load::send_rqst();
}

class PxoCnfgOnTheKernelsBus : public KernelTest {
 protected:
  void SetUp() override {
    if (!in_own_namespace()) GTEST_SKIP() << "no user and network namespace of its own here (unshare -rn refused)";
    add_unit_addresses(PFD1_IP, MFD1_IP);
    if (HasFatalFailure()) return;
    KernelTest::SetUp();
    bus_unit_kernel_setup(PFD1);
    if (HasFatalFailure()) return;
    op_desc_[0] = test_desc(operator_main, 40, "operator");
    op_desc_[0].cls = 2;
    op_hdr_ = test_hdr(17, 1, op_ids_, op_desc_);
    load(17, &op_hdr_);
    snd_desc_[0] = test_desc(sender_main, 35, "sender");
    snd_hdr_ = test_hdr(16, 1, snd_ids_, snd_desc_);
    load(16, &snd_hdr_);
    boot();
    start(1);
    start(3);
    start(HWM_HSDB_TASK);
    ASSERT_TRUE(idle());
    ASSERT_EQ(command(2), 0);
  }
  void TearDown() override {
    KernelTest::TearDown();   // the tasks end before the link and the port go
    hwm_hsdb_set_link(nullptr);
    delete g_port;
    g_port = nullptr;
  }
  int32_t command(uint32_t cmd) { return run_operator_cmd(g_cmd, g_result, cmd); }
  uint8_t mngr_state() {
    command(3);
    return g_rgn.size() > 12 ? static_cast<uint8_t>(g_rgn[12]) : 0xFF;
  }

 private:
  int32_t op_ids_[1] = {1};
  tsk_desc_type op_desc_[1];
  tsk_hdr_type op_hdr_;
  int32_t snd_ids_[1] = {3};
  tsk_desc_type snd_desc_[1];
  tsk_hdr_type snd_hdr_;
};

TEST_F(PxoCnfgOnTheKernelsBus, TheLoadedRecordLeavesInItsSetPacketAndIsStored) {
  ASSERT_TRUE(pxo_load::write_file());

  capture cap;
  std::string why;
  if (!cap.start_filter("udp portrange 5001-5004 or udp portrange 6001-6004", &why)) GTEST_SKIP() << why;
  g_port = new CEthrPort(MFD1_IP, UNIT_RX, PEER_RX);
  g_port->start_threads();
  peer mfd1;
  mfd1.ip = MFD1_IP;
  mfd1.unit_ip = PFD1_IP;
  mfd1.bit = MFD1;
  ASSERT_TRUE(mfd1.open());

  ASSERT_EQ(command(1), 0);
  EXPECT_EQ(8u, g_pair[0]);
  // Time scale 1: one tick a millisecond of real time, so that the peer's probes and answers keep
  // their usual pace; the chain is judged by its state, never by this clock.
  const auto t0 = std::chrono::steady_clock::now();
  bool sent = false;
  uint8_t st = 0xFF;
  for (uint32_t ms = 0; ms < RUN_MAX_MS; ++ms) {
    if (ms % 100 == 0) mfd1.hello(tsk_ms_counter);
    step(1);
    mfd1.drain();
    if (!sent && ms >= 1000 && TSK_pvg_proc_status(8) == 5 && (HWM_pvg_hsdb_get_lrus_online() & MFD1)) {
      krnl_host_send(3, 0x200);
      sent = true;
    }
    if (sent && ms % 25 == 0) {
      st = mngr_state();
      if (st == 7 || st == 8) break;
    }
    std::this_thread::sleep_until(t0 + std::chrono::milliseconds(ms + 1));
  }
  ASSERT_TRUE(sent) << "process 8 state " << TSK_pvg_proc_status(8) << ", units online 0x" << std::hex
                    << HWM_pvg_hsdb_get_lrus_online();
  EXPECT_EQ(7, st) << "the chain ends DONE";
  std::this_thread::sleep_for(std::chrono::seconds(1));   // the last datagrams written out
  cap.stop();
  ASSERT_EQ(0, command(4));
  EXPECT_EQ(2, g_rec[22]);
  EXPECT_EQ(9, g_rec[24 + 9]);
  const std::string rec_path = cap.out + ".rec";
  std::ofstream(rec_path, std::ios::binary).write(reinterpret_cast<const char*>(g_rec), REC);

  std::string out;
  const int rc = run("python3 " IOHUB_TEST_DIR "/hsdb_capture_pkt.py " + std::to_string(PFD1) + " 0 " +
                         std::to_string(PKT_CFG_PXO_1_SET) + " " + cap.out + " " + rec_path,
                     &out);
  EXPECT_EQ(0, rc) << out;
  EXPECT_EQ(std::string::npos, out.find(" 0 copies")) << out;
  unlink(rec_path.c_str());
}

}  // namespace
