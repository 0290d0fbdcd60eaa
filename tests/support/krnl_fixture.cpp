// Kernel boot and time driving for tests.
#include "krnl_fixture.h"

#include <cstring>
#include <ctime>

#include "mem_user.h"
#include "plat_thread.h"
#include "sim_fake_host.h"

tsk_desc_type test_desc(tsk_entry_type entry, uint8_t prio, const char* name) {
  tsk_desc_type d{};
  d.entry = entry;
  d.stk_addr = TSK_STK_ALLOCATE;
  d.stk_size = 4096;
  d.data_addr = 0x60300000;
  d.data_size = 8192;
  d.prio = prio;
  d.ovr_prio = prio;
  d.cpu_share = TSK_SHARE_UNLIMITED;
  d.longest_run = -1;
  d.cls = 4;
  d.svc_mask = TSK_SVC_ALL;
  d.name = name;
  return d;
}

tsk_hdr_type test_hdr(uint32_t proc_idx, uint32_t count, const int32_t* ids, const tsk_desc_type* descs,
                      const char* name) {
  tsk_hdr_type h{};
  h.magic = TSK_HDR_MAGIC;
  h.proc_idx = proc_idx;
  h.tsk_cnt = count;
  h.main_tsk = static_cast<uint32_t>(ids[0]);
  h.tsk_ids = ids;
  h.descs = descs;
  h.sw_vrsn = "8.20au";
  h.part_nmbr = "TEST";
  strncpy(h.name, name, sizeof h.name - 1);
  return h;
}

void KernelTest::SetUp() {
  g_fake_timescale = 0;
  plat_own_code_add(reinterpret_cast<const void*>(&test_desc));
  ASSERT_EQ(mem_init(MEM_DESC_OFFSET, MEM_RAM_SIZE), 0);
  tsk_reset();
  tsk_load_hdr(0, &tsk_krnl_hdr);
}

void KernelTest::TearDown() {
  TSK_win_shutdown();
  TSK_sch_running = 0;   // as the host does after shutting the kernel down
}

void KernelTest::load(uint32_t idx, const tsk_hdr_type* hdr) { tsk_load_hdr(idx, hdr); }

void KernelTest::boot() {
  if (booted_) return;
  booted_ = true;
  tsk_boot_dispatch();
  ASSERT_TRUE(idle());
}

void KernelTest::send(uint32_t id, uint32_t bits) {
  uint32_t s = TSK_win_dsbl_int();
  tsk_evnt_send(nullptr, id, bits, true);
  tsk_preempt_check();
  if (s) TSK_win_enbl_int();
}

void KernelTest::step(uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) {
    tsk_win_step_ticks(1);
    ASSERT_TRUE(idle()) << "tasks did not settle after tick " << i;
  }
}

static bool only_background_ready(void*) {
  uint32_t s = TSK_win_dsbl_int();
  bool quiet = TSK_sch_running != 0;
  for (int32_t id = 1; id < TSK_TSK_CNT && quiet; ++id)
    if (tsk_tcb[id].in_rdy) quiet = false;
  if (s) TSK_win_enbl_int();
  return quiet;
}

bool KernelTest::idle() { return eventually(only_background_ready, nullptr); }

bool eventually(bool (*pred)(void*), void* arg) {
  for (int i = 0; i < 100000; ++i) {   // at most about ten seconds
    if (pred(arg)) return true;
    struct timespec ts{0, 100000};
    nanosleep(&ts, nullptr);
  }
  return pred(arg);
}
