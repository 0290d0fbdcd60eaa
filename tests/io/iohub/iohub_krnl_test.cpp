// I/O processes B and C on the kernel: the kernel's weak references bind their process headers,
// the process manager's calls create processes 8 and 11, C waits for B to run, and both publish
// their packet stores with the packet table and id table in place; each start-up asks both
// transponders for their configuration through a stand-in of I/O process D; each process, ended
// by a fault and started again, maps a fresh store without a report, and C does so also while it
// records the weather radar.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "fil_krnl.h"
#include "fil_pvg.h"
#include "hwm_arnc_krnl.h"
#include "hwm_hsdb_krnl.h"
#include "iop_air_intf.h"
#include "hwm_krnl.h"
#include "iohub_pkt_intf.h"
#include "mem_pvg.h"
#include "sys_pvg.h"
#include "krnl_fixture.h"
#include "krnl_operator.h"
#include "reg_krnl.h"
#include "reg_pvg.h"
#include "sys_krnl.h"
#include "tsk_proc_hdrs.h"
#include "utl_bytes.h"

extern "C" const char* __asan_default_options() { return "detect_odr_violation=1"; }

namespace {

constexpr uint32_t HDR = 12;
const char* const STORES[] = {"/shr_mem/iohub_b_pkt_intf.shr", "/shr_mem/iohub_c_pkt_intf.shr"};

std::atomic<uint32_t> g_cmd{0};
// This display's (MFD 1) unit record, written by command 6: an air data computer of the first
// position (format 3) on ARINC 429 input port 0; the airspeed command 7 read.
constexpr uint32_t TAG_MFD1_CNFG = 6096;
std::atomic<float> g_ias{0.0f};
std::atomic<bool> g_ias_ok{false};
std::atomic<int32_t> g_result{1};
uint32_t g_pair[2];
std::string g_store[2];

// What the stand-in of I/O process D got: sender, code, packet id and the first two data bytes
// of each packet message (0x8000), sender, code and id of each transmit request (0x8001).
struct d_msg {
  uint32_t from;
  uint16_t code, id;
  uint8_t b0, b1;
  bool operator==(const d_msg& o) const {
    return from == o.from && code == o.code && id == o.id && b0 == o.b0 && b1 == o.b1;
  }
};
std::ostream& operator<<(std::ostream& os, const d_msg& m) {
  return os << "{" << m.from << " 0x" << std::hex << m.code << std::dec << " " << m.id << " " << int(m.b0) << " "
            << int(m.b1) << "}";
}
constexpr uint32_t D_PROC = 12, D_TASK = 28, D_MSGS = 64;
d_msg g_d_msgs[D_MSGS];
std::atomic<uint32_t> g_d_cnt{0};
void* g_d_store;

// I/O process D's store as its process would publish it, with only the transponders' two-byte
// command packets (210 and 223, in slots 0 and 1).
void make_d_store() {
  static const mem_usr_share_desc d = {IOHUB_D_PKT_PATH, MEM_USR_SHARE_PRODUCER, IOHUB_D_PKT_SIZE, 0, &g_d_store};
  auto* s = static_cast<uint8_t*>(mem_usr_share_owner_map(&d));
  if (!s || reinterpret_cast<intptr_t>(s) < 0) return;
  const iohub_pkt_layout& l = IOHUB_D_PKT_LAYOUT;
  memset(s + l.slot_of_id, 0xFF, 2 * l.ids);
  const uint16_t ids[2] = {210, 223};
  for (uint16_t slot = 0; slot < 2; ++slot) {
    utl_put_le16(s + l.slot_of_id + 2 * ids[slot], slot);
    s[l.enabled + slot] = 1;
    auto* st = reinterpret_cast<iohub_pkt_slot_sts*>(s + l.status) + slot;
    st->cur_size = 2;
    auto* desc = reinterpret_cast<iohub_pkt_desc*>(s + l.desc) + slot;
    desc->size = 2;
    desc->data_ofst = 2u * slot;
  }
  mem_usr_share_is_valid(&d);
}

// The stand-in of I/O process D's task: publishes the store and notes every message it gets.
void iohub_d_stand_in() {
  make_d_store();
  for (;;) {
    if (!(wait_task_event() & TSK_EVNT_MSG)) continue;
    uint8_t m[sizeof(iop_pkt_msg)];
    uint32_t from = 0;
    while (TSK_pvg_get_msg(m, &from) == TSK_OK) {
      uint32_t n = g_d_cnt.load();
      if (n >= D_MSGS) continue;
      const uint16_t code = utl_get_le16(m);
      g_d_msgs[n] = {from, code, utl_get_le16(m + (code == IOP_MSG_PKT ? 10 : 4)), code == IOP_MSG_PKT ? m[16] : uint8_t{0},
                     code == IOP_MSG_PKT ? m[17] : uint8_t{0}};
      g_d_cnt = n + 1;
    }
  }
}

// The operator task: creates a process, reads the stores, starts the registry or ends a process
// to be started again (as a fatal fault report ends it), on the command in g_cmd when woken with
// bit 0x200.
void operator_main() {
  serve_operator_cmds(g_cmd, g_result, [](uint32_t cmd) -> int32_t {
    switch (cmd) {
      case 1: return TSK_pvg_create_process("sys_iohub_b.exe", 0, g_pair);
      case 2: return TSK_pvg_create_process("sys_iohub_c.exe", 0, g_pair);
      case 3:
        for (int i = 0; i < 2; ++i) g_store[i] = read_task_file(STORES[i]);
        return 0;
      case 4: return start_registry_as_integrity_task();
      case 6: {
        uint8_t rec[24] = {};
        rec[4] = 1;   // entry 0: its line setting, then format 3
        rec[5] = 3;
        return REG_write(TAG_MFD1_CNFG, rec, sizeof rec);
      }
      case 7: {
        float v = 0.0f;
        g_ias_ok = iop_air_get_ias(&v);
        g_ias = v;
        return 0;
      }
      case 8:
      case 11: return TSK_pvg_kill_process(cmd, 1, 0, nullptr);
    }
    return 0;
  });
}

class IohubOnKernel : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    ASSERT_EQ(fil_vfs_init(), 0);
    sys_var_init();
    reg_state = REG_STATE_NONE;
    uint32_t mfd1 = 4;   // a multi-function display 1
    ASSERT_EQ(SYS_pvg_var_ctrl(SYS_VAR_SET_THIS_LRU, &mfd1), 0);
    hwm_hsdb_init();   // the data bus, as the boot starts it
    FIL_vfs_mkdir("/shr_mem", 0777);
    FIL_vfs_mkdir("/dev", 0x755);
    ASSERT_EQ(FIL_vfs_mkdir("/mnt/sys_nand0/usr", 0x755), 0);
    ASSERT_EQ(FIL_vfs_mkdir("/mnt/sys_nand0/usr/DEFAULT PROFILE", 0x755), 0);
    ASSERT_EQ(FIL_vfs_symlink("/mnt/sys_nand0/usr/DEFAULT PROFILE", "/symlinks/crnt_usr"), 0);
    // The operator as privileged as I/O process B, so that it may end either I/O process.
    op_desc_[0] = test_desc(operator_main, 40, "operator");
    op_desc_[0].cls = 2;
    op_hdr_ = test_hdr(17, 1, op_ids_, op_desc_);
    load(17, &op_hdr_);
    // I/O process D, which is not part of this system, stood in for by a task that takes the
    // packet messages and transmit requests of both I/O processes.
    d_desc_[0] = test_desc(iohub_d_stand_in, 30, "iohub d");
    d_desc_[0].msg_size = sizeof(iop_pkt_msg);
    d_desc_[0].q_depth = 32;
    d_desc_[0].quotas = D_QUOTAS;
    d_desc_[0].quota_cnt = 2;
    d_hdr_ = test_hdr(D_PROC, 1, d_ids_, d_desc_);
    load(D_PROC, &d_hdr_);
    g_d_cnt = 0;
    boot();
    start(1);
    start(D_TASK);
    ASSERT_TRUE(idle());
    ASSERT_EQ(run(4), 0);
  }
  int32_t run(uint32_t cmd) {
    return run_operator_cmd(g_cmd, g_result, cmd);
  }
  // Steps 100 ms at a time until the process runs (at most the given time).
  bool runs_within(uint32_t proc, uint32_t ms) {
    for (uint32_t t = 0; t < ms && TSK_pvg_proc_status(proc) != 5; t += 100) step(100);
    return TSK_pvg_proc_status(proc) == 5;
  }
  static bool published(const std::string& s, uint32_t size) { return s.size() == HDR + size && s[9] == 0; }
  static uint32_t generation(const std::string& s) { return s.size() >= HDR ? utl_get_le32(s.data()) : 0; }

  // The messages of one sender that the stand-in of I/O process D got.
  static std::vector<d_msg> d_msgs_from(uint32_t from) {
    std::vector<d_msg> v;
    const uint32_t n = under_lock([] { return g_d_cnt.load(); });
    for (uint32_t i = 0; i < n; ++i)
      if (g_d_msgs[i].from == from) v.push_back(g_d_msgs[i]);
    return v;
  }

 private:
  static constexpr tsk_quota_type D_QUOTAS[2] = {{26, 8, {}}, {27, 8, {}}};
  int32_t op_ids_[1] = {1};
  tsk_desc_type op_desc_[1];
  tsk_hdr_type op_hdr_;
  int32_t d_ids_[1] = {D_TASK};
  tsk_desc_type d_desc_[1];
  tsk_hdr_type d_hdr_;
};

TEST_F(IohubOnKernel, ProcessCWaitsForBAndBothPublishTheirStores) {
  ASSERT_NE(&tsk_iohub_b_hdr, nullptr) << "the kernel's reference to I/O process B's header is not bound";
  ASSERT_NE(&tsk_iohub_c_hdr, nullptr) << "the kernel's reference to I/O process C's header is not bound";
  ASSERT_EQ(run(2), 0);
  EXPECT_EQ(11u, g_pair[0]);
  EXPECT_EQ(27u, g_pair[1]);
  EXPECT_FALSE(runs_within(11, 2000)) << "I/O process C ran before process 8";
  ASSERT_EQ(run(1), 0);
  EXPECT_EQ(8u, g_pair[0]);
  EXPECT_EQ(26u, g_pair[1]);
  ASSERT_TRUE(runs_within(8, 3000));
  ASSERT_TRUE(runs_within(11, 3000));
  step(500);   // both tick on the bus
  ASSERT_EQ(run(3), 0);

  const std::string& b = g_store[0];
  ASSERT_TRUE(published(b, 107684)) << b.size();
  EXPECT_STREQ("RGN_NOTIFICATION", b.data() + HDR + 0x160B0);
  EXPECT_EQ(20u, utl_get_le16(b.data() + HDR + 0x160B0 + 26));
  EXPECT_EQ(0xFFFFu, utl_get_le16(b.data() + HDR + 0x1A11C + 2 * 53));
  EXPECT_EQ(53u, utl_get_le16(b.data() + HDR + 0x1A11C + 2 * 62));   // ids 53..61 have no row
  EXPECT_EQ(255, uint8_t(b[HDR + 0xDC + 2]));                         // priority after the table check

  const std::string& c = g_store[1];
  ASSERT_TRUE(published(c, 196116)) << c.size();
  EXPECT_EQ(0xFFFFu, utl_get_le16(c.data() + HDR + 191516 + 2 * 905));
  EXPECT_STREQ("PFD_1_STATUS", c.data() + HDR + 104420 + 76 * 243);   // the row of id 246
  EXPECT_EQ(144u, utl_get_le16(c.data() + HDR + 104420 + 76 * 243 + 26));
  EXPECT_EQ(5u, TSK_pvg_proc_status(8));
  EXPECT_EQ(5u, TSK_pvg_proc_status(11));
}

// Both start-ups reset the transponder interface, which asks each transponder, through I/O
// process D, for its main configuration (item 50): packets 210 and 223, each sent and asked to be
// transmitted.
TEST_F(IohubOnKernel, EachStartUpAsksBothTranspondersForTheirConfiguration) {
  ASSERT_EQ(run(1), 0);
  ASSERT_TRUE(runs_within(8, 3000));
  ASSERT_EQ(run(2), 0);
  ASSERT_TRUE(runs_within(11, 3000));
  step(100);
  const std::vector<d_msg> want = [] {
    std::vector<d_msg> v;
    for (uint16_t id : {210, 223}) {
      v.push_back({0, IOP_MSG_PKT, id, 9, 50});
      v.push_back({0, IOP_MSG_TX_RQST, id, 0, 0});
    }
    return v;
  }();
  for (uint32_t from : {26u, 27u}) {
    SCOPED_TRACE(from);
    std::vector<d_msg> got = d_msgs_from(from);
    for (d_msg& m : got) m.from = 0;
    EXPECT_EQ(got, want);
  }
}

// Every task library lives in the one program, so a restarted process finds its store's slot as
// the previous run left it: the kernel empties it when the process's memory goes, and the new run
// maps its store afresh instead of unmapping a mapping that no longer exists (a fatal report that
// ended the process again at every start).
TEST_F(IohubOnKernel, EachProcessEndedByAFaultStartsAgainWithoutAReport) {
  ASSERT_EQ(run(1), 0);
  ASSERT_TRUE(runs_within(8, 3000));
  ASSERT_EQ(run(2), 0);
  ASSERT_TRUE(runs_within(11, 3000));
  step(500);
  const uint32_t sizes[2] = {107684, 196116};
  for (uint32_t which = 0; which < 2; ++which) {
    const uint32_t proc = which == 0 ? 8 : 11;
    SCOPED_TRACE(proc);
    const uint32_t reports = hwm_err_rpt_count();
    ASSERT_EQ(run(proc), 0);
    EXPECT_TRUE(runs_within(proc, 3000));
    step(2000);   // a process that fails at its start would have been ended and started again by now
    EXPECT_EQ(hwm_err_rpt_count(), reports);
    EXPECT_EQ(TSK_pvg_proc_status(8), 5u);
    EXPECT_EQ(TSK_pvg_proc_status(11), 5u);
    ASSERT_EQ(run(3), 0);
    EXPECT_TRUE(published(g_store[which], sizes[which])) << g_store[which].size();
    EXPECT_EQ(generation(g_store[which]), 2u);
  }
}

// In normal mode with the weather radar's recording file on the data card, process C runs with
// the file open; ended by a fault, its next run starts without a file of its own: the earlier
// run's handle went with that run (closing it again was a fault that ended every start anew).
TEST_F(IohubOnKernel, ProcessCRecordingTheRadarStartsAgainAfterAFault) {
  uint32_t normal = 1;
  ASSERT_EQ(SYS_pvg_var_ctrl(SYS_VAR_SET_MODE, &normal), 0);
  FIL_vfs_mkdir("/mnt/card0", 0x755);
  ASSERT_EQ(FIL_vfs_mkdir("/mnt/card0/dru_data", 0x755), 0);
  const int32_t h = FIL_vfs_open("/mnt/card0/dru_data/dru_data.bin", FIL_O_READ | FIL_O_WRITE | FIL_O_CREAT, 0x777);
  ASSERT_GE(h, 0);
  FIL_vfs_close(h);
  ASSERT_EQ(run(1), 0);
  ASSERT_TRUE(runs_within(8, 3000));
  ASSERT_EQ(run(2), 0);
  ASSERT_TRUE(runs_within(11, 3000));
  step(500);
  for (int restart = 1; restart <= 2; ++restart) {
    SCOPED_TRACE(restart);
    const uint32_t reports = hwm_err_rpt_count();
    ASSERT_EQ(run(11), 0);
    EXPECT_TRUE(runs_within(11, 3000));
    step(2000);   // a start that faults would have ended the process again by now
    EXPECT_EQ(hwm_err_rpt_count(), reports);
    EXPECT_EQ(TSK_pvg_proc_status(11), 5u);
  }
}

// A word of label 206 (computed airspeed, field at bits 14..29, 0.01607676 m/s a step), SSM 3,
// with odd parity.
uint32_t ias_word(float mps) {
  const uint32_t field = static_cast<uint32_t>(mps / 0.01607676f + 0.5f) & 0xFFFFu;
  uint32_t w = 0x61u | (field << 13) | (3u << 29);   // label 206 octal, bit-reversed
  if (!(__builtin_popcount(w) & 1)) w |= 0x80000000u;
  return w;
}

// The display's own air data computer: its words on ARINC port 0 reach I/O process B's tick,
// which decodes them and filters the airspeed that the client reads.
TEST_F(IohubOnKernel, OwnAirDataComputersWordsGiveTheFilteredAirspeed) {
  ASSERT_EQ(run(6), 0);
  ASSERT_EQ(run(1), 0);
  ASSERT_TRUE(runs_within(8, 3000));
  ASSERT_EQ(run(7), 0);
  EXPECT_FALSE(g_ias_ok.load()) << "no words yet";
  for (int i = 0; i < 40; ++i) {
    hwm_arnc_put_word(0, ias_word(100.0f));
    step(50);
  }
  ASSERT_EQ(run(7), 0);
  ASSERT_TRUE(g_ias_ok.load());
  EXPECT_NEAR(100.0f, g_ias.load(), 0.02f);
}

}  // namespace

